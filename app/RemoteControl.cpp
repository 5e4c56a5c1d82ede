/*
 * Holds both ends of a command-line request. In the new process RemoteRequest finds the request
 * and RunRemoteRequest sends it; in the running one AnswerRemoteRequest acts on the scheduler and
 * returns the text that the new process prints.
 */
#include "app/RemoteControl.h"

#include "app/SingleInstance.h"
#include "app/SorvCore.h"
#include "app/StatusReport.h"
#include "engine/Scheduler.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstring>

namespace {

// The exit code when no Sorv runs, as systemctl's for a service that does not run.
constexpr int kNotRunning = 3;

// Written without the dashes, as they are sent. AnswerRemoteRequest compares with the same words,
// so a name added only here would be answered as unknown.
const char *const kRequests[] = {"status", "mute", "unmute", "disable", "enable", "stop-all"};

} // namespace

// Reads the raw arguments, so it needs no application object. The first match in argument order
// wins: "--mute --status" gives "mute".
QByteArray RemoteRequest(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        for (const char *request : kRequests)
            if (std::strncmp(argv[i], "--", 2) == 0 && std::strcmp(argv[i] + 2, request) == 0)
                return QByteArray(request);
    return {};
}

int RunRemoteRequest(const QByteArray &Request, int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TSingleInstance instance;
    QString answer;
    if (!instance.ask(Request, answer)) {
        QTextStream(stderr) << "Sorv does not run\n";
        return kNotRunning;
    }
    QTextStream(stdout) << answer;
    return 0;
}

QString AnswerRemoteRequest(TSorvCore &Core, const QByteArray &Request)
{
    TScheduler *scheduler = Core.Scheduler();
    // The comparison supplies the switch's value: "mute" passes true, "unmute" false.
    if (Request == "mute" || Request == "unmute")
        scheduler->SetMuted(Request == "mute");
    else if (Request == "disable" || Request == "enable")
        scheduler->SetDisabled(Request == "disable");
    else if (Request == "stop-all")
        scheduler->StopAllAndClearMarks();
    else if (Request != "status")
        return QStringLiteral("Unknown request: %1\n").arg(QString::fromUtf8(Request));
    return StatusReport(Core);
}
