/*
 * Each recorder installs a handler that captures this, and its destructor removes it again. Keep
 * one of a kind at a time, because the destructor sets nullptr and does not bring back an earlier
 * handler.
 */
#include "MsgBoxRecorder.h"

#include "platform/ErrorReport.h"
#include "platform/ShellOpen.h"

MsgBoxRecorder::MsgBoxRecorder(qint32 answer) : m_answer(answer)
{
    SetMsgBoxHandler([this](const QString &text, const QString &caption, quint16 flags) {
        m_calls.append({text, caption, flags});
        return m_answer;
    });
}

MsgBoxRecorder::~MsgBoxRecorder()
{
    SetMsgBoxHandler(nullptr);
}

ErrorReportRecorder::ErrorReportRecorder()
{
    SetErrorReportHandler([this](const QString &message) { m_messages.append(message); });
}

ErrorReportRecorder::~ErrorReportRecorder()
{
    SetErrorReportHandler(nullptr);
}

ShellOpenRecorder::ShellOpenRecorder()
{
    SetShellOpenHandler([this](const QUrl &url) { m_urls.append(url); });
}

ShellOpenRecorder::~ShellOpenRecorder()
{
    SetShellOpenHandler(nullptr);
}
