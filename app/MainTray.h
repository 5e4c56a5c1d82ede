#pragma once

#include <QString>
#include <QWidget>

class QAction;
class QDBusConnection;
class QMenu;
class QSystemTrayIcon;
class TSingleInstance;
class TSorvCore;
class TTrayAlert;

// The hidden main window: owns the tray icon and menu, the program's core (the
// settings, history, channels, scheduler and services, TSorvCore) and the events
// window over it, runs the start-up and the orderly end of the program.
class TSorvMainForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSorvMainForm(QWidget *parent = nullptr);
    ~TSorvMainForm() override;

    // Tray menu Exit, and the close and shutdown events: ends the program.
    void RequestExit();
    // The desktop session ends (log-off, shutdown, SIGTERM/SIGHUP/SIGINT): end in
    // the orderly way, never blocking the session.
    void EndSession();
    // Handler of the second-instance notice.
    void SecondInstance();

    void TrayIconDblClick();
    void ppTrayClick(QAction *Item);
    // Tray hosts of the D-Bus kind (KDE Plasma, GNOME's AppIndicator extension) send
    // one activation per click and never a double-click; asks Bus, without waiting,
    // whether such a host serves this session, so that a click opens the window there.
    void AskTrayKind(const QDBusConnection &Bus);
    bool TrayActivatesOnClick = false;
    void ApplicationEventsMinimize();
    // Whether Window is one of the program's own windows (not one Qt makes for
    // the tray icon, its balloon or its menu).
    bool IsOwnWindow(const QWidget *Window) const;

    bool ExitRequested = false;
    bool SessionEnding = false;
    QString SettingsPath;

    QSystemTrayIcon *TrayIcon = nullptr;
    QMenu *ppTray = nullptr;
    QAction *ppTrayOpen = nullptr;
    QAction *N1 = nullptr;
    QAction *ppTrayDisable = nullptr;
    QAction *ppTrayMute = nullptr;
    QAction *ppTrayN1 = nullptr;
    QAction *ppTrayExit = nullptr;
    // The tray hint (what comes next) and the warning when an event failed.
    TTrayAlert *TrayAlert = nullptr;
    // What the tray and the events window show and drive.
    TSorvCore *Core = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateTray();
    void FormCreate();
    void FormDestroy();
    bool FormCloseQuery();
    void FormClose();
    void FindFolders();
    void CreateEventsWindow();
    void MinimizeApplication();
    void CloseCore();
    // What the tray hint says when nothing is wrong, and whether the clock is kept right.
    QString HintState() const;
    void CreateTrayAlert();
    void EventsWindowSeen(QEvent *Event);
};

extern TSorvMainForm *SorvMainForm;
