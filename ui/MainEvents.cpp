/*
 * Runs the main window, where the user sees the events of one plan and edits, runs, moves or
 * deletes them. The constructor builds and connects the controls, then restores the window's place
 * and fills the list. Keys and double clicks press the tool buttons, whose handlers act on the
 * selected event and, after a change, rebuild the list and save the settings. Row numbers equal
 * positions in the configuration's event list, because rows of other plans are hidden and not left
 * out. Rows hold bare event addresses, so these are checked against the list before use.
 */
#include "ui/MainEvents.h"

#include "engine/ChecksRunner.h"
#include "engine/Scheduler.h"
#include "model/Config.h"
#include "platform/ErrorReport.h"
#include "platform/HelpOpener.h"
#include "platform/MsgBox.h"
#include "support/Folders.h"
#include "ui/EventForm.h"
#include "ui/ScreenFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

// Does not own the form; the destructor sets it back to null if it still points to the form being
// destroyed.
TMainEventsForm *MainEventsForm = nullptr;

namespace {

// Event icons in the order of their image-list positions.
const char *const kEventIcons[] = {
    "BTN_ICN_CLOCK",      "BTN_ICN_MEDIA",    "BTN_ICN_VOLUME", "BTN_ICN_STOP",
    "BTN_ICN_CLOSE",      "BTN_ICN_SHUTDOWN", "BTN_ICN_MEDIA1", "BTN_ICN_MEDIA2",
    "BTN_ICN_MEDIA3",     "BTN_ICN_MEDIA4",   "BTN_ICN_MEDIA5", "BTN_ICN_STOP1",
    "BTN_ICN_STOP2",      "BTN_ICN_STOP3",    "BTN_ICN_STOP4",  "BTN_ICN_STOP5",
    "BTN_ICN_VOLUMEWAVE", "BTN_ICN_DONE",     "BTN_ICN_SKIP",   "BTN_ICN_VOLUMESYNTH",
    "BTN_ICN_MISSED",     "BTN_ICN_FAILED"};

// A row's reference to its event (not owned: the event list owns its events).
constexpr int kEventRole = Qt::UserRole;

} // namespace

// Qt::Window keeps this a window of its own even when it has an owner.
TMainEventsForm::TMainEventsForm(const TMainEventsServices &Services, QWidget *Owner)
    : QWidget(Owner, Qt::Window), ChecksAhead(Services.ChecksAhead),
      SleepInhibitor(Services.SleepInhibitor), ClockSync(Services.ClockSync),
      FScheduler(Services.Scheduler)
{
    // The order matters: the handlers connect to controls that must exist by then, and FormCreate
    // fills those controls last.
    CreateControls();
    ConnectHandlers();
    ConnectScheduler();
    CreateAwakeWatch();
    FormCreate();
}

TMainEventsForm::~TMainEventsForm()
{
    // The place is stored first, while the window can still be asked for it.
    FormDestroy();
    if (MainEventsForm == this)
        MainEventsForm = nullptr;
}

TEventList &TMainEventsForm::Events()
{
    return AppConfig->Events;
}

void TMainEventsForm::FormCreate()
{
    // This moves the window only if a place is stored. The move sets WA_Moved, so the test below
    // skips a window that never had a place.
    RestorePosition();
    // A place stored on another monitor or at another scale is brought onto this screen.
    if (testAttribute(Qt::WA_Moved))
        FitIntoScreen(this);
    LoadGlyphs();
    FitButtonColumn();
    pcTop->setCurrentIndex(0);
    pcBottom->setCurrentIndex(0);
    LoadInfoTexts();
    ShowAbout();
    UpdatePlanBar();
    RefreshEventList();
    LoadOptions();
    UpdateStatusLabel();
}

void TMainEventsForm::RestorePosition()
{
    const QRect &Stored = AppConfig->WindowRect;
    // An empty size means that no place is stored; the window then keeps its default size and the
    // system chooses where it goes.
    if (Stored.width() == 0 || Stored.height() == 0)
        return;
    move(Stored.topLeft());
    resize(Stored.size());
}

void TMainEventsForm::FormDestroy()
{
    // This changes the configuration in memory only; nothing is written to disk here. The
    // configuration may already be gone when the form is destroyed.
    if (AppConfig)
        AppConfig->WindowRect = CurrentPlace();
}

QRect TMainEventsForm::CurrentPlace() const
{
    // pos() includes the window frame and size() does not, which is just what move() and resize()
    // in RestorePosition expect back.
    QRect Place(pos(), size());
    // Wayland does not tell a window where it is on the screen, so the stored corner is kept and
    // only the size is renewed. This reads AppConfig, which both callers test first.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        Place.moveTopLeft(AppConfig->WindowRect.topLeft());
    return Place;
}

void TMainEventsForm::moveEvent(QMoveEvent *Event)
{
    QWidget::moveEvent(Event);
    // Moves made while the form is being built are not the user's and are skipped. Each start
    // begins the wait anew, so dragging the window does not save at every step.
    if (isVisible())
        FPlaceSave->start();
}

void TMainEventsForm::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    if (isVisible())
        FPlaceSave->start();
}

void TMainEventsForm::SavePlace()
{
    // An unchanged place writes nothing, so a window dragged away and back again causes no save.
    if (!AppConfig || !isVisible() || CurrentPlace() == AppConfig->WindowRect)
        return;
    AppConfig->WindowRect = CurrentPlace();
    // SaveFile and not SaveSettings: the place of the window has no effect on what the events will
    // do, so the checks need not run again.
    SaveFile();
}

void TMainEventsForm::LoadGlyphs()
{
    SetButtonGlyph(QStringLiteral("BTN_LIST_NEW"), sbEventNew);
    SetButtonGlyph(QStringLiteral("BTN_LIST_EDIT"), sbEventEdit);
    SetButtonGlyph(QStringLiteral("BTN_LIST_DEL"), sbEventDelete);
    SetButtonGlyph(QStringLiteral("BTN_MOVE_UP"), sbMoveUp);
    SetButtonGlyph(QStringLiteral("BTN_MOVE_DOWN"), sbMoveDn);
    SetButtonGlyph(QStringLiteral("BTN_EVENT_START"), sbEventRun);
    SetButtonGlyph(QStringLiteral("BTN_EVENT_STOP"), sbEventStop);
    SetButtonGlyph(QStringLiteral("BTN_HELP"), sbHelp);
    // Each name goes into both lists, so a picture has the same position in each. A name inserted
    // in the middle would shift the positions of all that follow.
    for (const char *name : kEventIcons)
        AddResImagePair(QLatin1String(name), &imEventIconsE, &imEventIconsD);
}

void TMainEventsForm::ConnectHandlers()
{
    // The button is captured by value, because the loop variable is gone by the time of the click.
    // It tells the shared handler which command is meant.
    for (QToolButton *button : {sbEventNew, sbEventEdit, sbEventDelete, sbEventRun, sbEventStop})
        connect(button, &QToolButton::clicked, this, [this, button] { sbEventClick(button); });
    for (QToolButton *button : {sbMoveUp, sbMoveDn})
        connect(button, &QToolButton::clicked, this, [this, button] { sbMoveClick(button); });
    connect(sbHelp, &QToolButton::clicked, this, &TMainEventsForm::sbHelpClick);
    connect(cbMute, &QCheckBox::toggled, this, &TMainEventsForm::cbMuteClick);
    connect(cbDisable, &QCheckBox::toggled, this, &TMainEventsForm::cbDisableClick);
    // A selection the user clears (Ctrl+click) disables the list commands too.
    connect(lstEventList, &QListWidget::itemSelectionChanged, this,
            &TMainEventsForm::UpdateButtons);
    // Mouse events arrive at the list's viewport but key events at the list itself, so the filter
    // is needed on both.
    lstEventList->viewport()->installEventFilter(this);
    lstEventList->installEventFilter(this);
    connect(lstEventList, &QListWidget::customContextMenuRequested, this,
            &TMainEventsForm::lstEventListContextPopup);
    // The menu goes through the buttons, and click() does nothing on a disabled one. Duplicating
    // has no button, so its action calls RunReported itself.
    connect(actEventEdit, &QAction::triggered, sbEventEdit, &QToolButton::click);
    connect(actEventRun, &QAction::triggered, sbEventRun, &QToolButton::click);
    connect(actEventDelete, &QAction::triggered, sbEventDelete, &QToolButton::click);
    connect(actEventDuplicate, &QAction::triggered, this,
            [this] { RunReported([this] { DuplicateSelectedEvent(); }); });
}

bool TMainEventsForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // The double click is acted on but not swallowed; it still goes on to the list.
    if (Watched == lstEventList->viewport() && Event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent *>(Event)->button() == Qt::LeftButton)
        lstEventListDblClick();
    // A key that was handled stops here, so that the list does not act on it as well.
    if (Watched == lstEventList && Event->type() == QEvent::KeyPress &&
        lstEventListKeyDown(static_cast<QKeyEvent *>(Event)))
        return true;
    return QWidget::eventFilter(Watched, Event);
}

bool TMainEventsForm::lstEventListKeyDown(const QKeyEvent *Key)
{
    // The keypad flag is ignored, so Enter and Delete on the keypad work too. With Ctrl, Shift or
    // Alt held, the key is left to the list.
    if ((Key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QToolButton *button = nullptr;
    switch (Key->key()) {
    case Qt::Key_Delete:
        button = sbEventDelete;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        button = sbEventEdit;
        break;
    case Qt::Key_Insert:
        button = sbEventNew;
        break;
    default:
        return false;
    }
    if (button->isEnabled())
        button->click();
    // The key counts as handled even when its button is disabled, so it does not reach the list
    // with another meaning.
    return true;
}

void TMainEventsForm::lstEventListContextPopup(const QPoint &Pos)
{
    // A right click selects the row under it first, as a left click does.
    const bool selected = SelectedIndex() >= 0;
    for (QAction *action : {actEventEdit, actEventRun, actEventDelete, actEventDuplicate})
        action->setEnabled(selected);
    // The position is relative to the viewport, not to the list. popup() returns at once; the
    // chosen action arrives later through the connections made in ConnectHandlers.
    pmEventList->popup(lstEventList->viewport()->mapToGlobal(Pos));
}

void TMainEventsForm::closeEvent(QCloseEvent *Event)
{
    // Closing only hides the window; the program goes on in the tray.
    Event->accept();
}

bool TMainEventsForm::IsWindowDisabled() const
{
    // A modal dialog or message box over the program disables this window.
    const QWidget *modal = QApplication::activeModalWidget();
    return !isEnabled() || (modal && modal != this);
}

qint32 TMainEventsForm::SelectedIndex() const
{
    // The current row can stay current after Ctrl+click has cleared its selection, so being
    // current is not enough. The result is -1 when nothing usable is chosen.
    const QListWidgetItem *item = lstEventList->currentItem();
    // A row of another plan (the scheduler marks the row it runs) is not a choice.
    return item && item->isSelected() && !item->isHidden() ? lstEventList->row(item) : -1;
}

TEventItem *TMainEventsForm::RowEvent(qint32 Row) const
{
    const QListWidgetItem *item = lstEventList->item(Row);
    // A row may outlive its event until the next refresh, so the list can be shorter than the
    // rows. A negative row has already given a null item.
    if (!item || !AppConfig || Row >= Events().Count())
        return nullptr;
    auto *event = reinterpret_cast<TEventItem *>(item->data(kEventRole).value<quintptr>());
    // Compared, never dereferenced, until the list confirms it still holds it.
    return Events().Items(Row) == event ? event : nullptr;
}

qint32 TMainEventsForm::IndexOfEvent(const TEventItem *Event, quint64 Serial)
{
    // The address alone could be a later event's; the serial is never reused.
    const TEventList &events = Events();
    // The serial is read from the list's own event, never through the pointer passed in, which may
    // be dangling. If a new event with serial 8 sits at the address of a deleted one with serial
    // 7, the search for 7 gives -1.
    for (qint32 i = 0; i < events.Count(); ++i)
        if (events.Items(i) == Event && events.Items(i)->Serial == Serial)
            return i;
    return -1;
}

void TMainEventsForm::RefreshEventList()
{
    // Read before the rows are cleared. It is a position and not an event, so after sorting it may
    // stand for another one; a pending mark therefore goes first below.
    qint32 index = SelectedIndex();
    TEventList &events = Events();
    // Sorting must come before the rows are made, so that row i is event i. SelectedIndex and
    // RowEvent depend on it.
    events.SortByTime();
    const QString shown = ShownPlan();
    qint32 pending = -1;
    lstEventList->setUpdatesEnabled(false);
    {
        // Clearing and selecting would otherwise call UpdateButtons on a half-filled list. That is
        // why it is called by hand once the rows are complete.
        const QSignalBlocker blocker(lstEventList);
        lstEventList->clear();
        for (qint32 i = 0; i < events.Count(); ++i) {
            TEventItem *event = events.Items(i);
            auto *item =
                new QListWidgetItem(QStringLiteral("%1:%2").arg(event->Hour).arg(event->Minute));
            item->setData(kEventRole, QVariant::fromValue(reinterpret_cast<quintptr>(event)));
            // The row may show a shortened name; the whole path is a hover away.
            if (event->EventType == etMedia)
                item->setToolTip(static_cast<const TEventMediaItem *>(event)->MediaFile);
            lstEventList->addItem(item);
            // One plan at a time; the rows keep the list's numbering.
            item->setHidden(event->Plan != shown);
            // Only a row that is shown can take the mark; if several are marked, the last one
            // wins.
            if (event->SelectPending && !item->isHidden())
                pending = i;
        }
        lstEventList->setCurrentRow(pending >= 0 ? pending : VisibleRowNear(index));
    }
    lstEventList->setUpdatesEnabled(true);
    UpdateButtons();
    // The marks have done their work; left in place, they would pull the selection back at the
    // next refresh.
    events.ClearSelectPending();
}

void TMainEventsForm::UpdateButtons()
{
    const bool selected = SelectedIndex() >= 0;
    sbEventNew->setEnabled(true);
    for (QToolButton *button :
         {sbEventEdit, sbEventDelete, sbEventRun, sbEventStop, sbMoveUp, sbMoveDn})
        button->setEnabled(selected);
}

void TMainEventsForm::SaveSettings()
{
    SaveFile();
    // Every confirmed change is saved here: look again at what will fail.
    if (ChecksAhead)
        ChecksAhead->Run();
}

void TMainEventsForm::SaveFile()
{
    if (AppConfig)
        RunReported([this] {
            // A failure is noted in the history first and then thrown on, so that RunReported
            // still gets to handle it.
            try {
                AppConfig->Save();
            } catch (const std::exception &Error) {
                // Kept beside the runs, which follow the unsaved schedule from now on.
                FScheduler->RecordNote(
                    tr("The settings could not be saved: %1").arg(QString::fromUtf8(Error.what())));
                throw;
            }
        });
}

void TMainEventsForm::sbEventClick(QAbstractButton *Sender)
{
    RunReported([this, Sender] {
        if (Sender == sbEventNew)
            NewEvent();
        else if (Sender == sbEventEdit)
            EditSelectedEvent();
        else if (Sender == sbEventDelete)
            DeleteSelectedEvent();
        else if (Sender == sbEventRun)
            ExecuteSelectedEvent();
        else if (Sender == sbEventStop)
            StopAll();
    });
}

void TMainEventsForm::NewEvent()
{
    TEventItemForm dialog(this);
    // The new event starts in the plan on display, so that its row is not hidden at once.
    dialog.SetNewEventPlan(ShownPlan());
    // -1 stands for an event not yet in the list. Unless the dialog returns true, nothing is
    // refreshed or saved.
    if (dialog.EditEvent(-1)) {
        ShowEditedEvent();
        SaveSettings();
    }
}

void TMainEventsForm::EditSelectedEvent()
{
    const qint32 index = SelectedIndex();
    if (index < 0)
        return;
    StopEventPlayback(Events().Items(index));
    TEventItemForm dialog(this);
    if (dialog.EditEvent(index)) {
        ShowEditedEvent();
        SaveSettings();
    }
}

void TMainEventsForm::DeleteSelectedEvent()
{
    const qint32 index = SelectedIndex();
    if (index < 0)
        return;
    TEventItem *event = Events().Items(index);
    // Taken while the event surely exists. The list can change while the question is open, and
    // afterwards the pointer alone would not prove that it is the same event.
    const quint64 serial = event->Serial;
    StopEventPlayback(event);
    // The selection may just have moved to the event that ran: name the event.
    const QString question = lstMsg.value(0) + QLatin1Char('\n') + EventTimeText(*event) +
                             QStringLiteral("  ") + EventDescription(*event);
    // The second button is the default, so pressing Enter without reading answers No.
    if (ShowMsgBox(question, pcTop->tabText(pcTop->indexOf(tsEvents)),
                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    // Delete the event that was asked about, wherever it is now.
    const qint32 now = IndexOfEvent(event, serial);
    // If the event has gone in the meantime, nothing is deleted, but the list is still rebuilt to
    // show what is left.
    if (now >= 0)
        Events().Delete(now);
    RefreshEventList();
    SaveSettings();
}

void TMainEventsForm::ExecuteSelectedEvent()
{
    const qint32 index = SelectedIndex();
    if (index < 0)
        return;
    TEventItem *event = Events().Items(index);
    const quint64 serial = event->Serial;
    // One click would power the machine off: the user confirms first. (The
    // scheduled event asks nobody.)
    if (event->EventType == etShutdown &&
        ShowMsgBox(tr("Shut down the computer now?"), pcTop->tabText(pcTop->indexOf(tsEvents)),
                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    if (IndexOfEvent(event, serial) < 0)
        return; // deleted while the question was open
    FScheduler->ExecuteByHand(event);
}

void TMainEventsForm::DuplicateSelectedEvent()
{
    const qint32 index = SelectedIndex();
    if (index < 0)
        return;
    // Older marks are dropped first, as RefreshEventList would otherwise take them into account
    // when it picks the row to select.
    Events().ClearSelectPending();
    Events().Duplicate(index);
    RefreshEventList();
    SaveSettings();
}

void TMainEventsForm::StopAll()
{
    // This goes to the scheduler as a whole and does not depend on which row is selected.
    FScheduler->StopAllAndClearMarks();
}

void TMainEventsForm::sbMoveClick(QAbstractButton *Sender)
{
    RunReported([this, Sender] {
        // The index counts the hidden rows of other plans too, so it can be used for the event
        // list directly.
        const qint32 index = SelectedIndex();
        if (index < 0)
            return;
        if (Sender == sbMoveUp)
            Events().MoveUp(index);
        else if (Sender == sbMoveDn)
            Events().MoveDown(index);
        // The list is rebuilt and saved whether or not the event could move any further.
        RefreshEventList();
        SaveSettings();
    });
}

void TMainEventsForm::lstEventListDblClick()
{
    // A double click with nothing selected has no event to edit.
    if (SelectedIndex() >= 0 && sbEventEdit->isEnabled())
        sbEventEdit->click();
}

void TMainEventsForm::sbHelpClick()
{
    THelpOpener::Open(HelpFile, this);
}
