#pragma once

#include "model/RunRecord.h"
#include "ui/RCUtil.h"

#include <QDateTime>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QPlainTextEdit;
class QLabel;
class QListWidget;
class QMenu;
class QSpinBox;
class QSplitter;
class QPainter;
class QStyleOptionViewItem;
class QTabWidget;
class QTimer;
class QToolButton;
class TElidedLabel;
class TEventItem;
class TEventMediaItem;
class TEventList;
class TScheduler;
class THistoryPage;
class TOutputOptions;
class TChecksRunner;
class TClockSync;
class TSleepInhibitor;

// What the events window shows and drives. The program makes them and outlives the
// window (app/SorvCore.*); the window creates none of them.
struct TMainEventsServices
{
    TScheduler *Scheduler = nullptr;
    TChecksRunner *ChecksAhead = nullptr;
    TSleepInhibitor *SleepInhibitor = nullptr;
    TClockSync *ClockSync = nullptr;
};

// The events window: the event list with its commands, the Mute and Disable
// switches, the information pages; it shows and drives the scheduler that runs
// the events (TScheduler, handed to it with the other services).
// Created once at start-up; closing it only hides it.
//
// It passes on the scheduler's signals:
//  - MuteSwitched / DisableSwitched: the switches changed (by a click, the tray
//    menu or the scheduler's own setters);
//  - CloseRequested: a close or shutdown event (after stopping all channels) asks
//    the program to end, exactly as the tray menu's Exit does. The end must come
//    only when control returns to the event loop: the rest of the pass still runs.
class TMainEventsForm : public QWidget
{
    Q_OBJECT

public:
    explicit TMainEventsForm(const TMainEventsServices &Services, QWidget *Owner = nullptr);
    ~TMainEventsForm() override;

    // --- events list and commands
    void RefreshEventList();
    void UpdateButtons();
    void sbEventClick(QAbstractButton *Sender);
    void sbMoveClick(QAbstractButton *Sender);
    void lstEventListDblClick();
    // The list's keys: Delete deletes, Enter edits, Insert makes a new event, each
    // as its button does. Returns true when the key was one of them.
    bool lstEventListKeyDown(const QKeyEvent *Key);
    void lstEventListContextPopup(const QPoint &Pos);
    void sbHelpClick();
    // Index of the selected row, -1 when none.
    qint32 SelectedIndex() const;
    // The event a row refers to, or null when the row no longer mirrors the list
    // (a change not yet followed by RefreshEventList).
    TEventItem *RowEvent(qint32 Row) const;
    // Writes the settings and events file now; a failure goes to the error report.
    void SaveSettings();

    // --- scheduler (the window shows and drives Scheduler())
    TScheduler *Scheduler() const { return FScheduler; }
    // A tick of the scheduler, as its MyTimer gives one; what fails is reported.
    void MyTimerTimer();
    void ExecuteEvent(TEventItem *Event);
    void PlayMedia(qint32 Channel, const QString &FileName, qint32 Volume);
    void StopChannel(qint32 Channel);
    void StopAllChannels();
    void PauseAllChannels();
    void ResumeAllChannels();
    void ExecuteClose();
    void ExecuteShutdown();
    void StopEventPlayback(TEventItem *Event);
    void ApplyMasterVolume(qint32 Percent);
    void ApplyWaveVolume(qint32 Percent);
    void ApplySynthVolume(qint32 Percent);
    void UpdateStatusLabel();
    void cbDisableClick();
    void cbMuteClick();

    // --- plans and calendar (ui/MainEventsPlans.cpp)
    // The plan the list shows and new events go to.
    QString ShownPlan() const;
    void ShowPlan(const QString &Name);
    // Whether Event runs today (by the scheduler's clock): its plan is today's
    // plan and today is one of its weekdays.
    bool RunsToday(const TEventItem &Event) const;
    // Refills the plan chooser and the line about today.
    void UpdatePlanBar();
    // Rebuilds the list showing the plan of the event just stored (SelectPending).
    void ShowEditedEvent();
    void cbPlanChange();
    void UpdatePlanCommands();
    void sbCalendarClick();
    // The plan commands; the names come from the user, or from tests.
    void sbPlanNewClick();
    void sbPlanRenameClick();
    void sbPlanDeleteClick();
    bool AddPlanNamed(const QString &Name);
    bool RenameShownPlan(const QString &Name);
    void DeleteShownPlan();

    QComboBox *cbPlan = nullptr;
    QToolButton *sbPlans = nullptr;
    QAction *actPlanRename = nullptr; // disabled while "Normal" is shown
    QAction *actPlanDelete = nullptr;
    QToolButton *sbCalendar = nullptr;
    QLabel *lbToday = nullptr;

    // --- list drawing
    // A row's time ("07:45") and its description, the file given in full.
    static QString EventTimeText(const TEventItem &Event);
    QString EventDescription(const TEventItem &Event) const;
    // " (80%, Ch 2)": what a media row says after its file.
    static QString MediaVolumeText(const TEventMediaItem &Media);
    // "Ch 2", or "all channels" for 0.
    static QString ChannelText(qint32 Channel);
    void lstEventListMeasureItem(QWidget *Control, qint32 Index, qint32 &Height) const;
    void lstEventListDrawItem(QPainter *Canvas, const QStyleOptionViewItem &Option,
                              qint32 Index) const;

    // --- information and options pages
    void LoadInfoTexts();
    void ShowAbout();
    void LoadOptions();
    void sbPayPalClick(QAbstractButton *Sender);
    void lbEmailClick(QObject *Sender);
    void lblUrlHomepageClick(QObject *Sender);
    void cbStartWinClick();
    void cbStartMinClick();
    // The start-up entry could not be written: says so and unticks the box.
    void StartWinFailed();
    void seMissedMinutesChange();
    void cbKeepAwakeClick();
    // "Clock not synchronised" while timedated says so or cannot be asked; else empty.
    QString ClockNote() const;

    QSplitter *spPanels = nullptr; // between pnEvents and pnMenu
    QWidget *pnEvents = nullptr;
    QTabWidget *pcTop = nullptr;
    QWidget *tsEvents = nullptr;
    QListWidget *lstEventList = nullptr;
    QToolButton *sbMoveUp = nullptr;
    QToolButton *sbMoveDn = nullptr;
    QToolButton *sbEventRun = nullptr;
    QToolButton *sbEventStop = nullptr;
    QToolButton *sbHelp = nullptr;
    QToolButton *sbEventNew = nullptr;
    QToolButton *sbEventEdit = nullptr;
    QToolButton *sbEventDelete = nullptr;
    // The list's context menu: Edit, Execute, Delete and Duplicate.
    QMenu *pmEventList = nullptr;
    QAction *actEventEdit = nullptr;
    QAction *actEventRun = nullptr;
    QAction *actEventDelete = nullptr;
    QAction *actEventDuplicate = nullptr;
    QCheckBox *cbDisable = nullptr;
    QCheckBox *cbMute = nullptr;
    QLabel *lbStatus = nullptr;
    QWidget *pnMenu = nullptr;
    QTabWidget *pcBottom = nullptr;
    QWidget *tsAbout = nullptr;
    QWidget *tsDonate = nullptr;
    QWidget *tsEula = nullptr;
    QWidget *tsConfig = nullptr;
    THistoryPage *tsHistory = nullptr;
    TElidedLabel *lbAlert = nullptr; // what failed, or how many events will fail
    QLabel *lbClock = nullptr;       // "Clock not synchronised", while it is not
    // "The computer may suspend...", while keep-awake is on and logind refuses it.
    QLabel *lbAwake = nullptr;
    QLabel *lbKeepAwakeFailed = nullptr; // the same, beside the option's box
    TChecksRunner *ChecksAhead = nullptr;
    TImageList imWarnE; // the warning mark of a row whose event will fail
    TImageList imWarnD;
    // Why an event will fail, by the last checks ahead; empty when it will not.
    QString CheckWarning(const TEventItem *Event) const;
    void UpdateAlertLine();
    QFrame *bvAbout = nullptr;
    QLabel *ImgAppIcon = nullptr;
    QLabel *lblAppName_NT = nullptr;
    QLabel *lblVersion_NT = nullptr;
    QLabel *lblSupport = nullptr;
    QLabel *lbEmailSupport = nullptr;
    QLabel *lblHomepage = nullptr;
    QLabel *lblUrlHomepage = nullptr;
    QPlainTextEdit *mmDonate_NT = nullptr;
    QFrame *pnPayPal = nullptr;
    QLabel *imPayPal = nullptr;
    QToolButton *sbPayPalEUR = nullptr;
    QToolButton *sbPayPalUSD = nullptr;
    QPlainTextEdit *mmEULA_NT = nullptr;
    QCheckBox *cbStartWin = nullptr;
    QCheckBox *cbStartMin = nullptr;
    QSpinBox *seMissedMinutes = nullptr;
    QCheckBox *cbKeepAwake = nullptr;
    // Sorv's own wave and synth levels, where the sound card has no such control.
    QLabel *lbOwnLevels = nullptr;
    void UpdateOwnLevels();
    // The desktop services that keep the schedule on time, shown here: the sleep
    // inhibitor held while events are due, the clock's synchronisation.
    TSleepInhibitor *SleepInhibitor = nullptr;
    TClockSync *ClockSync = nullptr;
    TOutputOptions *gbOutputs = nullptr;
    TImageList imEventIconsE;
    TImageList imEventIconsD;

    // Fixed texts read by position.
    QStringList lstMsg;    // 0: the delete question
    QStringList lstEvents; // row descriptions, by EventType - 2

    // The date the line about today and the greyed rows were made for.
    QDate FPlanBarDay;

    // LoadOptions is setting the boxes from the stored options.
    bool FLoadingOptions = false;

Q_SIGNALS:
    void MuteSwitched(bool On);
    void DisableSwitched(bool On);
    void CloseRequested();

protected:
    void closeEvent(QCloseEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void moveEvent(QMoveEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    // The place to store: on Wayland the compositor places windows and a program never
    // learns where, so the place stored on a desktop that told it stays.
    QRect CurrentPlace() const;
    // Stores a moved or resized window's place a moment after the user let it go.
    void SavePlace();
    void SaveFile();
    QTimer *FPlaceSave = nullptr;
    void FormCreate();
    void FormDestroy();
    // Moves and sizes the window as stored, unless the stored width or height is 0.
    void RestorePosition();
    void CreateControls();
    void CreateEventsPage();
    void CreatePlanBar(QWidget *Bar);
    void ConnectPlanHandlers();
    qint32 VisibleRowNear(qint32 Row) const;
    void CreateButtonColumn(QWidget *Column);
    void FitButtonColumn();
    void CreateBottomStrip(QWidget *Strip);
    void CreateListMenu();
    void CreateInfoPages();
    void CreateInfoPageControls();
    void CreateHistoryPage();
    void CreateOutputOptions(QWidget *Options);
    void CreateOwnLevelsLine(QWidget *Options);
    TRunRecord FLastProblem;
    void CreateScheduleOptions(QWidget *Options);
    void CreateKeepAwakeOption(QWidget *Options);
    void CreateAwakeWatch();
    void ShowKeepAwakeProblem(const QString &Why);
    void ConnectHandlers();
    void LoadGlyphs();
    void ConnectScheduler();
    bool IsWindowDisabled() const;
    void NewEvent();
    void EditSelectedEvent();
    void DeleteSelectedEvent();
    void ExecuteSelectedEvent();
    // A copy of the selected event right after it, selected and saved.
    void DuplicateSelectedEvent();
    void StopAll();
    static TEventList &Events();
    static qint32 IndexOfEvent(const TEventItem *Event, quint64 Serial);

    TScheduler *FScheduler = nullptr;
};

extern TMainEventsForm *MainEventsForm;
