#include "app/SorvService.h"

#include "app/JournalLog.h"
#include "app/ProgramFolders.h"
#include "app/RemoteControl.h"
#include "app/SingleInstance.h"
#include "app/SorvCore.h"
#include "app/UnixSignals.h"
#include "engine/ChecksRunner.h"
#include "engine/Scheduler.h"
#include "model/Alerts.h"
#include "model/Config.h"
#include "model/History.h"
#include "platform/ErrorReport.h"
#include "platform/Notifications.h"
#include "support/Folders.h"
#include "support/Translations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

#include <csignal>
#include <cstring>

namespace {

constexpr int NotificationMs = 15000;

} // namespace

TSorvService::TSorvService(const QString &SettingsPath, const QString &TempFolder, QObject *Parent)
    : QObject(Parent), FSettingsPath(SettingsPath),
      FCore(new TSorvCore(SettingsPath, TempFolder, this))
{
    // What no handler caught would go to a message box: here it is a failure in the log.
    SetErrorReportHandler([](const QString &Message) { qCritical("%s", qPrintable(Message)); });
    if (AppHistory) {
        connect(AppHistory, &THistory::Recorded, this, &TSorvService::LogRecord);
        connect(AppHistory, &THistory::Trouble, this, [](const QString &Text) {
            qCritical("%s", qPrintable(Text));
            ShowDesktopNotification(QStringLiteral("Sorv"), Text, NotificationMs);
        });
    }
    // A close event ends the service as it ends the desktop program.
    connect(FCore->Scheduler(), &TScheduler::CloseRequested, qApp, &QCoreApplication::quit,
            Qt::QueuedConnection);
}

TSorvService::~TSorvService()
{
    SetErrorReportHandler({});
}

void TSorvService::Start()
{
    FCore->Start();
    qInfo("Sorv runs the schedule of %s with no display", qPrintable(FSettingsPath));
}

void TSorvService::LogRecord(const TRunRecord &Record)
{
    if (Record.IsProblem()) {
        const QString line = ProblemLine(Record);
        qCritical("%s", qPrintable(line));
        ShowDesktopNotification(QStringLiteral("Sorv"), line, NotificationMs);
    } else if (Record.Result == TRunResult::Note) {
        qInfo("%s", qPrintable(Record.Reason));
    } else {
        qInfo("%s %s", qPrintable(QLocale().toString(Record.Ran.time(), QLocale::ShortFormat)),
              qPrintable(Record.Description));
    }
}

void TSorvService::Reload()
{
    if (!QFileInfo(FSettingsPath).isFile()) {
        qCritical("%s is not there: the schedule stays as it was", qPrintable(FSettingsPath));
        return;
    }
    try {
        AppConfig->Load();
    } catch (const std::exception &Error) {
        qCritical("%s could not be read: %s", qPrintable(FSettingsPath), Error.what());
        return;
    }
    AppConfig->Events.SortByTime();
    qInfo("Read %s again: %d events", qPrintable(FSettingsPath), int(AppConfig->Events.Count()));
    FCore->Scheduler()->UpdateStayAwake();
    FCore->ChecksAhead()->Run();
}

bool TSorvService::Close()
{
    const QString failure = FCore->Close();
    if (failure.isEmpty())
        return true;
    qCritical("%s", qPrintable(failure));
    return false;
}

bool IsServiceCommand(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--service") == 0)
            return true;
    return false;
}

int RunService(int argc, char *argv[])
{
    // The service takes the lock of no display, whatever the session's environment
    // says, so that the desktop program finds it there (TSingleInstance::serviceRuns).
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Sorv"));
    InstallJournalLog();
    InstallTranslations(QLocale::system(), TranslationsFolder());

    // As the desktop program: signals are caught before the lock is taken.
    TUnixSignals signalHandler;
    TSingleInstance instance;
    // One scheduler per settings file: the desktop program has it while it runs (the
    // unit's restarts bring the service back once it has ended).
    if (TSingleInstance::desktopRuns()) {
        qCritical("Sorv runs on the desktop for this user: this start ends");
        return 1;
    }
    if (instance.notifyRunningCopy() || (!instance.listen() && instance.notifyRunningCopy())) {
        qCritical("Sorv already runs for this user: this start ends");
        return 1;
    }
    QObject::connect(&instance, &TSingleInstance::secondInstance,
                     [] { qInfo("Another start of Sorv was refused: this one runs"); });

    const QString settings = FindProgramFolders(); // sets TempFolder too
    TSorvService service(settings, TempFolder);
    QObject::connect(&signalHandler, &TUnixSignals::sessionEnd, &service, [&service](int Number) {
        if (Number == SIGHUP)
            service.Reload();
        else
            QCoreApplication::quit();
    });
    instance.setAnswer([&service](const QByteArray &Request) {
        return AnswerRemoteRequest(*service.Core(), Request);
    });
    service.Start();
    const int result = QCoreApplication::exec();
    // The history's "Sorv ended" note, recorded at the close, is the log's last line.
    return service.Close() ? result : 1;
}
