/*
 * Brings a caught exception to the user: RunReported and notify catch std::exception,
 * ReportException picks the text, and ReportError passes it to the installed handler or, without
 * one, to a message box. Other exception types pass through both guards.
 */
#include "support/ErrorReport.h"

#include "support/Exceptions.h"
#include "support/MsgBoxW.h"

namespace {
TErrorReportHandler &reportHandler()
{
    static TErrorReportHandler handler;
    return handler;
}
} // namespace

void SetErrorReportHandler(TErrorReportHandler Handler)
{
    reportHandler() = std::move(Handler);
}

void ReportError(const QString &Message)
{
    if (reportHandler()) {
        reportHandler()(Message);
        return;
    }
    ShowMsgBox(Message, QString(), MB_OK | MB_ICONHAND);
}

void ReportException(const std::exception &Error)
{
    // An ESorvError carries its text as a QString, which avoids decoding what() with the local
    // 8-bit encoding.
    if (const auto *own = dynamic_cast<const ESorvError *>(&Error))
        ReportError(own->Message);
    else
        ReportError(QString::fromLocal8Bit(Error.what()));
}

bool RunReported(const std::function<void()> &Action)
{
    try {
        Action();
        return true;
    } catch (const std::exception &e) {
        ReportException(e);
    }
    return false;
}

TSorvApplication::TSorvApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TSorvApplication::notify(QObject *Receiver, QEvent *Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception &e) {
        ReportException(e);
    }
    return false;
}
