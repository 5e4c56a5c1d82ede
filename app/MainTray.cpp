#include "app/MainTray.h"

#include "app/ProgramFolders.h"
#include "app/SorvCore.h"
#include "app/UtilTray.h"
#include "engine/Scheduler.h"
#include "model/Config.h"
#include "platform/ErrorReport.h"
#include "platform/TrayHost.h"
#include "support/Folders.h"
#include "ui/MainEvents.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWindowStateChangeEvent>

TSorvMainForm *SorvMainForm = nullptr;

namespace {

const QString AppCaption = QStringLiteral("Sorv");

} // namespace

TSorvMainForm::TSorvMainForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SorvMainForm"));
    SorvMainForm = this;
    CreateTray();
    FormCreate();
}

TSorvMainForm::~TSorvMainForm()
{
    FormDestroy();
    if (SorvMainForm == this)
        SorvMainForm = nullptr;
}

void TSorvMainForm::CreateTray()
{
    ppTray = new QMenu(this);
    ppTray->setObjectName(QStringLiteral("ppTray"));
    auto addItem = [this](const char *name, const QString &caption, bool checkable) {
        QAction *item = ppTray->addAction(caption);
        item->setObjectName(QLatin1String(name));
        item->setCheckable(checkable);
        return item;
    };
    ppTrayOpen = addItem("ppTrayOpen", tr("Open"), false);
    N1 = ppTray->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    ppTrayDisable = addItem("ppTrayDisable", tr("Disable"), true);
    ppTrayMute = addItem("ppTrayMute", tr("Mute"), true);
    ppTrayN1 = ppTray->addSeparator();
    ppTrayN1->setObjectName(QStringLiteral("ppTrayN1"));
    ppTrayExit = addItem("ppTrayExit", tr("Exit"), false);
    connect(ppTray, &QMenu::triggered, this, &TSorvMainForm::ppTrayClick);

    TrayIcon = new QSystemTrayIcon(this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    const QIcon icon(QStringLiteral(":/sorv.png"));
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(icon);
    TrayIcon->setIcon(icon);
    TrayIcon->setContextMenu(ppTray);
    connect(TrayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick ||
                    (reason == QSystemTrayIcon::Trigger && TrayActivatesOnClick))
                    TrayIconDblClick();
            });
    AskSessionTrayActivatesOnClick(this, [this](bool OnClick) { TrayActivatesOnClick = OnClick; });
    // Shown from creation; on a desktop whose tray host starts later the icon
    // docks as soon as the host appears.
    TrayIcon->show();
}

void TSorvMainForm::FormCreate()
{
    setWindowTitle(AppCaption);
    // The program's title, for its message boxes and its About page. Not as a
    // display name: the desktop would append that to every window's own title.
    QApplication::setApplicationName(AppCaption);
    TrayIcon->setToolTip(windowTitle());
    SetBalloonTrayIcon(TrayIcon);
    ExitRequested = false;
    SessionEnding = false;
    FindFolders();
    Core = new TSorvCore(SettingsPath, TempFolder, this);
    CreateEventsWindow();
    CreateTrayAlert();
    qApp->installEventFilter(this);
}

void TSorvMainForm::FindFolders()
{
    SettingsPath = FindProgramFolders();
}

void TSorvMainForm::CreateEventsWindow()
{
    // Its creation restores its position and fills the list; then the schedule starts.
    MainEventsForm = new TMainEventsForm(Core->WindowServices(), this);
    Core->Start();
    // The tray menu shows and drives the scheduler, as the window does.
    TScheduler *scheduler = Core->Scheduler();
    connect(scheduler, &TScheduler::MuteSwitched, this, [this](bool on) {
        if (ppTrayMute->isChecked() != on)
            ppTrayMute->setChecked(on);
    });
    connect(scheduler, &TScheduler::DisableSwitched, this, [this](bool on) {
        if (ppTrayDisable->isChecked() != on)
            ppTrayDisable->setChecked(on);
    });
    connect(scheduler, &TScheduler::CloseRequested, ppTrayExit, &QAction::trigger);
    if (!AppConfig->StartMin)
        MainEventsForm->show();
}

void TSorvMainForm::FormDestroy()
{
    qApp->removeEventFilter(this);
    // The events window goes first: it stores its position.
    delete MainEventsForm;
    MainEventsForm = nullptr;
    CloseCore();
}

void TSorvMainForm::CloseCore()
{
    if (!Core)
        return;
    const QString failure = Core->Close();
    delete Core;
    Core = nullptr;
    if (failure.isEmpty())
        return;
    // The user who chose Exit learns that the save failed; the end of a desktop
    // session is never held up by a message box.
    if (SessionEnding)
        qWarning("%s", qPrintable(failure));
    else
        ReportError(failure);
}

void TSorvMainForm::RequestExit()
{
    ExitRequested = true;
    close();
}

void TSorvMainForm::EndSession()
{
    SessionEnding = true;
    close();
}

void TSorvMainForm::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    FormClose();
}

bool TSorvMainForm::FormCloseQuery()
{
    if (ExitRequested || SessionEnding)
        return true;
    MinimizeApplication();
    return false;
}

void TSorvMainForm::FormClose()
{
    if (!ExitRequested)
        MinimizeApplication();
    // The main window's close ends the application; its destruction saves.
    QCoreApplication::quit();
}

void TSorvMainForm::MinimizeApplication()
{
    ApplicationEventsMinimize();
}

void TSorvMainForm::ApplicationEventsMinimize()
{
    // Hiding a modal dialog would end it as if cancelled and lose what the user typed:
    // while one is open, the windows are only minimised.
    if (QApplication::activeModalWidget())
        return;
    // The program leaves the task bar and stays reachable through the tray icon.
    // Only the program's own windows go: the tray icon is a top-level window of
    // Qt's too, and hiding it would take Open and Exit away with it.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible() && IsOwnWindow(window))
            window->hide();
    }
    hide();
}

bool TSorvMainForm::IsOwnWindow(const QWidget *Window) const
{
    // The program's windows all descend from this one (the events window, and
    // the dialogs over it); Qt's tray icon, balloon and menus have no owner here.
    for (const QObject *owner = Window->parent(); owner; owner = owner->parent())
        if (owner == this)
            return !Window->inherits("QMenu");
    return false;
}

bool TSorvMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MainEventsForm)
        EventsWindowSeen(event);
    if (event->type() == QEvent::WindowStateChange && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow() && widget->isMinimized())
            ApplicationEventsMinimize();
    }
    return QWidget::eventFilter(watched, event);
}

void TSorvMainForm::SecondInstance()
{
    ShowBalloon(windowTitle(), tr("Already Running"));
    // Without a notification area the balloon and the Open item cannot be seen:
    // a second start is then the way to reach the events window.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        ppTrayOpen->trigger();
}

void TSorvMainForm::AskTrayKind(const QDBusConnection &Bus)
{
    AskTrayActivatesOnClick(Bus, this, [this](bool OnClick) { TrayActivatesOnClick = OnClick; });
}

void TSorvMainForm::TrayIconDblClick()
{
    ppTrayOpen->trigger();
}

void TSorvMainForm::ppTrayClick(QAction *Item)
{
    if (Item == ppTrayOpen) {
        if (MainEventsForm) {
            MainEventsForm->show();
            MainEventsForm->setWindowState(MainEventsForm->windowState() & ~Qt::WindowMinimized);
            MainEventsForm->raise();
            MainEventsForm->activateWindow();
        }
    } else if (Item == ppTrayMute) {
        if (Core)
            Core->Scheduler()->SetMuted(ppTrayMute->isChecked());
    } else if (Item == ppTrayDisable) {
        if (Core)
            Core->Scheduler()->SetDisabled(ppTrayDisable->isChecked());
    } else if (Item == ppTrayExit) {
        RequestExit();
    }
}
