/*
 * Sends message boxes to a replaceable handler.
 */
#include "support/MsgBoxW.h"

namespace {
TMsgBoxHandler &msgBoxHandler()
{
    static TMsgBoxHandler handler;
    return handler;
}
} // namespace

void SetMsgBoxHandler(TMsgBoxHandler Handler)
{
    msgBoxHandler() = std::move(Handler);
}

qint32 ShowMsgBox(const QString &Text, const QString &Caption, quint16 Flags)
{
    if (msgBoxHandler())
        return msgBoxHandler()(Text, Caption, Flags);
    // Without a handler nothing is shown, and a yes/no question counts as declined.
    return (Flags & MB_YESNO) ? IDNO : IDOK;
}
