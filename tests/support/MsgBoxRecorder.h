#pragma once

#include "platform/MsgBox.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// Answers ShowMsgBox instead of the real box for its lifetime and records every
// call, so no test ever waits on a modal box.
class MsgBoxRecorder
{
public:
    struct Call
    {
        QString Text;
        QString Caption; // after the empty-caption replacement
        quint16 Flags;
    };

    explicit MsgBoxRecorder(qint32 answer = IDOK);
    ~MsgBoxRecorder();
    MsgBoxRecorder(const MsgBoxRecorder &) = delete;
    MsgBoxRecorder &operator=(const MsgBoxRecorder &) = delete;

    void setAnswer(qint32 answer) { m_answer = answer; }
    const QList<Call> &calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

private:
    qint32 m_answer;
    QList<Call> m_calls;
};

// Records the application's error reports instead of showing them.
class ErrorReportRecorder
{
public:
    ErrorReportRecorder();
    ~ErrorReportRecorder();
    ErrorReportRecorder(const ErrorReportRecorder &) = delete;
    ErrorReportRecorder &operator=(const ErrorReportRecorder &) = delete;

    const QStringList &messages() const { return m_messages; }

private:
    QStringList m_messages;
};

// Records what the shell helpers (OpenDocument, OpenMailTo, OpenUrl) would open.
class ShellOpenRecorder
{
public:
    ShellOpenRecorder();
    ~ShellOpenRecorder();
    ShellOpenRecorder(const ShellOpenRecorder &) = delete;
    ShellOpenRecorder &operator=(const ShellOpenRecorder &) = delete;

    const QList<QUrl> &urls() const { return m_urls; }

private:
    QList<QUrl> m_urls;
};
