#pragma once

// A private desktop session for running the installed program as a user would:
// an X server (Xvfb) with a window manager (openbox), a session bus of its own with the
// accessibility bus and a stand-in notification service, a tray host (trayer) that comes and goes,
// and home and XDG folders under a temporary folder. Every process it starts, it stops again by its
// process id.

#include "support/TestFiles.h"

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpressionMatch>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

// org.freedesktop.Notifications: records what it is asked to show.
class TNotificationRecorder : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notice
    {
        QString AppName, Summary, Body;
        int Timeout;
    };
    QList<Notice> Notices;

public Q_SLOTS:
    uint Notify(const QString &AppName, uint ReplacesId, const QString &AppIcon,
                const QString &Summary, const QString &Body, const QStringList &Actions,
                const QVariantMap &Hints, int Timeout);
    QStringList GetCapabilities();
    void CloseNotification(uint Id);
    QString GetServerInformation(QString &Vendor, QString &Version, QString &SpecVersion);
};

class TDesktop
{
public:
    TDesktop();
    ~TDesktop();

    // Starts the X server, the session bus, the accessibility bus and the window manager.
    bool Start(QString *Error);
    QString Root() const { return FDir.path(); }
    QString Display() const { return FDisplay; }
    QString SessionBusAddress() const { return FBusAddress; }
    QString AccessibilityBusAddress() const { return FA11yAddress; }
    const TNotificationRecorder &Notifications() const { return FNotifications; }

    bool StartTrayHost();
    void StopTrayHost();
    // The trayer panel's window id, or 0.
    QString TrayPanelWindow() const;
    // Screen rectangle of a window of class "sorv" docked in the tray panel.
    std::optional<QRect> DockedIcon() const;
    // Whether that icon's window is mapped (shown) in the panel.
    bool IconMapped() const;

    // The environment of a program of this session (X, buses, folders).
    QProcessEnvironment Environment() const;
    // Runs an X tool on this display; its standard output, or empty on failure.
    QString RunTool(const QString &Program, const QStringList &Arguments) const;
    void Click(QPoint ScreenPoint, int Button = 1) const;
    void Keys(const QStringList &Keys) const;
    // The title the window manager shows for Window.
    QString WindowName(const QString &Window) const;
    // Whether Window's program has hidden it (neither shown nor minimised).
    bool Withdrawn(const QString &Window) const;
    // Asks the window manager to minimise Window, as its title bar's button does.
    void Minimize(const QString &Window) const;
    // Visible top-level windows of class "sorv" with their screen rectangles.
    QList<QPair<QString, QRect>> VisibleProgramWindows() const;
    bool Screenshot(const QString &Window, const QString &File) const;

private:
    bool StartXServer(QString *Error);
    bool StartSessionBus(QString *Error);
    bool StartAccessibilityBus(QString *Error);
    bool StartWindowManager(QString *Error);
    // The docked icon's line of the panel's window tree: id, size and place.
    QRegularExpressionMatch DockedIconLine() const;
    static void Stop(QProcess &Process);

    TestFolder FDir;
    QString FDisplay;
    QString FBusAddress;
    QString FA11yAddress;
    QProcess FXServer;
    QProcess FSessionBus;
    QProcess FA11yLauncher;
    QProcess FWindowManager;
    std::unique_ptr<QProcess> FTrayHost;
    QString FBusName;
    TNotificationRecorder FNotifications;
};
