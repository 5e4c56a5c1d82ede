#include "ProgramErrors.h"

#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Qt's messages as "warning: qt.qpa.xcb: text" or "warning: text".
const char *const MessagePattern = "%{type}: %{if-category}%{category}: %{endif}%{message}";

bool IsWarning(const QString &Line)
{
    static const QRegularExpression Warning(QStringLiteral(
        "^(warning|critical|fatal): "      // Qt, by the pattern above
        "|(WARNING|CRITICAL|ERROR) \\*\\*" // GLib and GStreamer: "(sorv:12): GLib-WARNING **"
        "|^ALSA lib "));                   // alsa-lib's own error handler
    return Warning.match(Line).hasMatch();
}

} // namespace

void TProgramErrors::Watch(QProcess &Process)
{
    QProcessEnvironment environment = Process.processEnvironment();
    if (environment.isEmpty())
        environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QString::fromLatin1(MessagePattern));
    Process.setProcessEnvironment(environment);
    if (Process.processChannelMode() != QProcess::SeparateChannels)
        Process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    // Qt reads the pipe while the test waits, and reports it here before the process
    // object can go; what is left of a last line comes with the end.
    const auto pending = std::make_shared<QByteArray>();
    connect(&Process, &QProcess::readyReadStandardError, this, [this, &Process, pending] {
        pending->append(Process.readAllStandardError());
        Take(*pending, false);
    });
    connect(&Process, &QProcess::finished, this, [this, &Process, pending] {
        pending->append(Process.readAllStandardError());
        Take(*pending, true);
    });
}

void TProgramErrors::Expect(const QRegularExpression &Pattern)
{
    FExpected.append(Pattern);
}

QString TProgramErrors::Report() const
{
    QStringList unexpected;
    for (const QString &line : FWarnings)
        if (std::none_of(FExpected.cbegin(), FExpected.cend(),
                         [&](const QRegularExpression &p) { return p.match(line).hasMatch(); }))
            unexpected.append(line);
    if (unexpected.isEmpty())
        return QString();
    return QStringLiteral("the program warned:\n") + unexpected.join(u'\n');
}

void TProgramErrors::Clear()
{
    FExpected.clear();
    FWarnings.clear();
}

void TProgramErrors::Take(QByteArray &Pending, bool Ended)
{
    if (Ended && !Pending.isEmpty() && !Pending.endsWith('\n'))
        Pending.append('\n');
    qsizetype end;
    while ((end = Pending.indexOf('\n')) >= 0) {
        const QByteArray line = Pending.left(end + 1);
        Pending.remove(0, end + 1);
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        const QString text = QString::fromLocal8Bit(line.chopped(1));
        if (IsWarning(text))
            FWarnings.append(text);
    }
}
