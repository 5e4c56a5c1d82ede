#include "app/MainTray.h"
#include "app/SingleInstance.h"
#include "app/UnixSignals.h"
#include "support/ErrorReport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QSessionManager>

#include <memory>

int main(int argc, char *argv[])
{
    TSorvApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorv"));
    // Names the desktop entry, so desktops (Wayland's app id) show its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.sorv.Sorv"));
    QApplication::setQuitOnLastWindowClosed(false);

    // A second copy tells the first and ends before it touches any file.
    // Signals are caught before the socket answers: whoever sees this copy running
    // may end it, and the end must save.
    TUnixSignals signalHandler;
    TSingleInstance instance;
    if (instance.notifyRunningCopy())
        return 0;
    if (!instance.listen() && instance.notifyRunningCopy())
        return 0; // another copy started meanwhile and won
    auto mainForm = std::make_unique<TSorvMainForm>();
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
