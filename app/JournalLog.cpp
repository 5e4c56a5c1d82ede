/*
 * Takes over Qt's message output for the whole process once InstallJournalLog has run. A warning
 * of two lines, "a" and "b", comes out as "<4>a" and "<4>b".
 */
#include "app/JournalLog.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

void WriteToJournal(QtMsgType Type, const QMessageLogContext &, const QString &Message)
{
    const int priority = JournalPriority(Type);
    // The journal takes a line as one message: each line carries the priority.
    for (const QString &line : Message.split(QLatin1Char('\n')))
        std::fprintf(stderr, "<%d>%s\n", priority, line.toLocal8Bit().constData());
    std::fflush(stderr);
    // Ends the process only after the flush, so the fatal message is written out first.
    if (Type == QtFatalMsg)
        std::abort();
}

} // namespace

int JournalPriority(QtMsgType Type)
{
    switch (Type) {
    case QtDebugMsg:
        return 7;
    case QtInfoMsg:
        return 6;
    case QtWarningMsg:
        return 4;
    case QtCriticalMsg:
        return 3;
    case QtFatalMsg:
        return 2;
    }
    // Reached only by a value outside the kinds above, which then counts as information.
    return 6;
}

void InstallJournalLog()
{
    qInstallMessageHandler(WriteToJournal);
}
