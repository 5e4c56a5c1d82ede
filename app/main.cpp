#include "app/DayCommand.h"
#include "app/InfoCommands.h"
#include "app/MainTray.h"
#include "app/RemoteControl.h"
#include "app/SingleInstance.h"
#include "app/SorvApplication.h"
#include "app/SorvCore.h"
#include "app/SorvService.h"
#include "app/UnixSignals.h"
#include "platform/Notifications.h"
#include "support/Translations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QSessionManager>
#include <QTextStream>

#include <memory>

namespace {

// How long the desktop shows that the service runs.
constexpr int ServiceNoticeMs = 15000;

// Answers "--help", "--version" and "--day DATE" without a display and without
// the running copy: returns -1 when the command line asks for something else.
int CommandLineAnswer(int argc, char *argv[])
{
    QStringList Arguments;
    for (int I = 0; I < argc; ++I)
        Arguments << QString::fromLocal8Bit(argv[I]);
    const QString Date = DayCommandArgument(Arguments);
    const bool Info = IsInfoCommand(Arguments);
    if (Date.isNull() && !Info)
        return -1;
    QCoreApplication app(argc, argv);
    InstallTranslations(QLocale::system(), TranslationsFolder());
    QTextStream Out(stdout);
    if (Info)
        return RunInfoCommand(Arguments, Out);
    QTextStream Err(stderr);
    return RunDayCommand(Date, DefaultSettingsFile(), Out, Err);
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int Done = CommandLineAnswer(argc, argv); Done >= 0)
        return Done;
    if (const QByteArray Request = RemoteRequest(argc, argv); !Request.isEmpty())
        return RunRemoteRequest(Request, argc, argv);
    if (IsServiceCommand(argc, argv))
        return RunService(argc, argv);
    TSorvApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorv"));
    // Names the desktop entry, so desktops (Wayland's app id) show its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.sorv.Sorv"));
    // The user's language, before any window exists.
    InstallTranslations(QLocale::system(), TranslationsFolder());
    QApplication::setQuitOnLastWindowClosed(false);

    // A second copy tells the first and ends before it touches any file.
    // Signals are caught before the socket answers: whoever sees this copy running
    // may end it, and the end must save.
    TUnixSignals signalHandler;
    TSingleInstance instance;
    if (instance.notifyRunningCopy())
        return 0;
    // The service runs the same settings with no display: one scheduler per settings
    // file, so this start gives way to it.
    if (TSingleInstance::serviceRuns()) {
        const QString text = QCoreApplication::translate(
            "main", "Sorv runs as a service for this user: stop it first (systemctl --user stop "
                    "sorv)");
        QTextStream(stderr) << text << '\n';
        ShowDesktopNotification(QStringLiteral("Sorv"), text, ServiceNoticeMs);
        return 1;
    }
    if (!instance.listen() && instance.notifyRunningCopy())
        return 0; // another copy started meanwhile and won
    auto mainForm = std::make_unique<TSorvMainForm>();
    instance.setAnswer([form = mainForm.get()](const QByteArray &Request) {
        return form->Core ? AnswerRemoteRequest(*form->Core, Request) : QString();
    });
    QObject::connect(&instance, &TSingleInstance::secondInstance, mainForm.get(),
                     &TSorvMainForm::SecondInstance);
    QObject::connect(&signalHandler, &TUnixSignals::sessionEnd, mainForm.get(),
                     &TSorvMainForm::EndSession);
    // The desktop asks whether the session may end: yes, and the end saves.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, mainForm.get(),
                     [form = mainForm.get()](QSessionManager &) { form->SessionEnding = true; });

    const int result = QApplication::exec();
    mainForm.reset();
    return result;
}
