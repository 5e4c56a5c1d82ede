// The events window's plans: the chooser of the plan the list shows, the line
// about today, the plan commands and the calendar.
#include "ui/MainEvents.h"

#include "engine/SchedulerClock.h"
#include "model/Config.h"
#include "platform/ErrorReport.h"
#include "platform/MsgBox.h"
#include "ui/CalendarDialog.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The locale's long date format without its year (today's line needs none), so the
// line reads as the user's language writes a date: "Donnerstag, 17. Dezember". A
// year in the middle of the format stays.
QString DayFormatWithoutYear()
{
    QString format = QLocale().dateFormat(QLocale::LongFormat);
    // Takes the year with the spaces, commas and quoted word before it: "dddd, d 'de' MMMM 'de'
    // yyyy" becomes "dddd, d 'de' MMMM", and "dddd, MMMM d, yyyy" becomes "dddd, MMMM d".
    static const QRegularExpression atEnd(QStringLiteral("(\\s*'[^']*')?[\\s,]*y+\\.?$"));
    // For formats that begin with the year. The two code points are the Chinese/Japanese and the
    // Korean character for "year", which would otherwise be left standing alone in front of the
    // month.
    static const QRegularExpression atStart(QStringLiteral("^y+[.\\x{5e74}\\x{b144}]?[\\s,]*"));
    format.remove(atEnd);
    format.remove(atStart);
    return format;
}

// Cancel gives a null string, which the callers test with isNull. An empty name confirmed with OK
// is not null and goes on to the plan code like any other name.
QString AskPlanName(QWidget *Parent, const QString &Title, const QString &Current)
{
    bool Ok = false;
    const QString Name = QInputDialog::getText(Parent, Title, TMainEventsForm::tr("Plan name:"),
                                               QLineEdit::Normal, Current, &Ok);
    return Ok ? Name : QString();
}

} // namespace

void TMainEventsForm::CreatePlanBar(QWidget *Bar)
{
    auto *rows = new QVBoxLayout(Bar);
    rows->setContentsMargins(0, 0, 0, 4);
    rows->setSpacing(2);
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    auto *label = new QLabel(tr("&Plan:"), Bar);
    cbPlan = new QComboBox(Bar);
    cbPlan->setObjectName(QStringLiteral("cbPlan"));
    cbPlan->setToolTip(tr("The plan the list shows; a date runs one plan"));
    label->setBuddy(cbPlan);
    sbPlans = new QToolButton(Bar);
    sbPlans->setObjectName(QStringLiteral("sbPlans"));
    sbPlans->setText(tr("Plans"));
    sbPlans->setPopupMode(QToolButton::InstantPopup);
    // The button owns the menu as its parent; setMenu alone would not take ownership.
    auto *menu = new QMenu(sbPlans);
    menu->addAction(tr("New plan..."), this, &TMainEventsForm::sbPlanNewClick);
    actPlanRename =
        menu->addAction(tr("Rename plan..."), this, &TMainEventsForm::sbPlanRenameClick);
    actPlanDelete =
        menu->addAction(tr("Delete plan..."), this, &TMainEventsForm::sbPlanDeleteClick);
    sbPlans->setMenu(menu);
    sbCalendar = new QToolButton(Bar);
    sbCalendar->setObjectName(QStringLiteral("sbCalendar"));
    sbCalendar->setText(tr("&Calendar..."));
    sbCalendar->setToolTip(tr("Which plan runs on which date"));
    line->addWidget(label);
    line->addWidget(cbPlan, 1);
    line->addWidget(sbPlans);
    line->addWidget(sbCalendar);
    rows->addLayout(line);
    lbToday = new QLabel(Bar);
    lbToday->setObjectName(QStringLiteral("lbToday"));
    rows->addWidget(lbToday);
    ConnectPlanHandlers();
}

void TMainEventsForm::ConnectPlanHandlers()
{
    // This signal also fires when code changes the selection, which is why ShowPlan and
    // UpdatePlanBar block it while they work on the box.
    connect(cbPlan, &QComboBox::currentIndexChanged, this, &TMainEventsForm::cbPlanChange);
    connect(sbCalendar, &QToolButton::clicked, this, &TMainEventsForm::sbCalendarClick);
    // At midnight today's plan may change: the line and the greyed rows follow.
    auto *dayWatch = new QTimer(this);
    dayWatch->setObjectName(QStringLiteral("PlanDayTimer"));
    dayWatch->setInterval(1000);
    connect(dayWatch, &QTimer::timeout, this, [this] {
        // UpdatePlanBar sets FPlanBarDay, so the work is done once for each new date and the other
        // ticks only compare. Testing for "different" and not "later" also catches a clock that is
        // set back.
        if (AppConfig && SchedulerNow().date() != FPlanBarDay) {
            UpdatePlanBar();
            lstEventList->viewport()->update();
        }
    });
    dayWatch->start();
}

// The combo box itself is the record of which plan is shown; no field repeats it. Code that
// empties the box has to read this first.
QString TMainEventsForm::ShownPlan() const
{
    const QString Name = cbPlan ? cbPlan->currentText() : QString();
    return AppConfig ? AppConfig->Plans.KnownName(Name) : Name;
}

void TMainEventsForm::ShowPlan(const QString &Name)
{
    // Refills the box first, so that a plan just added or renamed can be found in it below. With
    // the signal blocked cbPlanChange does not run, so its two steps follow here by hand.
    UpdatePlanBar();
    {
        const QSignalBlocker Blocker(cbPlan);
        cbPlan->setCurrentIndex(std::max(0, cbPlan->findText(AppConfig->Plans.KnownName(Name))));
    }
    UpdatePlanCommands();
    RefreshEventList();
}

void TMainEventsForm::ShowEditedEvent()
{
    for (qint32 I = 0; I < Events().Count(); ++I) {
        const TEventItem *Event = Events().Items(I);
        // The edited event may have moved to a plan that is not shown. The first such event
        // switches the list to its plan, and ShowPlan refreshes the list itself, hence the return.
        if (Event->SelectPending && Event->Plan != ShownPlan()) {
            ShowPlan(Event->Plan);
            return;
        }
    }
    RefreshEventList();
}

bool TMainEventsForm::RunsToday(const TEventItem &Event) const
{
    return AppConfig && AppConfig->Plans.RunsOn(Event, SchedulerNow().date());
}

void TMainEventsForm::UpdatePlanBar()
{
    if (!AppConfig)
        return;
    // Read before the box is cleared, or the selection would be lost. If the name is no longer in
    // the list, findText gives -1 and the first plan is selected.
    const QString Shown = ShownPlan();
    {
        const QSignalBlocker Blocker(cbPlan);
        cbPlan->clear();
        for (const TDayPlan &Plan : AppConfig->Plans.Plans())
            cbPlan->addItem(Plan.Name);
        cbPlan->setCurrentIndex(std::max(0, cbPlan->findText(Shown)));
    }
    // The date is taken once and used for the entry, the plan and the text, so the line cannot mix
    // two days around midnight.
    FPlanBarDay = SchedulerNow().date();
    const TCalendarEntry *Entry = AppConfig->Plans.EntryOn(FPlanBarDay);
    // Both values go in through one call of arg, so a plan name that contains "%1" is not taken
    // for a place marker.
    QString Text = tr("Today, %1: %2")
                       .arg(QLocale().toString(FPlanBarDay, DayFormatWithoutYear()),
                            AppConfig->Plans.PlanOn(FPlanBarDay));
    if (Entry && !Entry->Description.isEmpty())
        Text += QStringLiteral(" (%1)").arg(Entry->Description);
    lbToday->setText(Text);
    UpdatePlanCommands();
}

void TMainEventsForm::cbPlanChange()
{
    UpdatePlanCommands();
    RefreshEventList();
}

void TMainEventsForm::UpdatePlanCommands()
{
    // "Normal" runs on every date no entry covers: it is never renamed or deleted,
    // so the menu does not offer what it would refuse after a name was typed.
    const bool Normal = !AppConfig || AppConfig->Plans.IndexOf(ShownPlan()) <= 0;
    actPlanRename->setEnabled(!Normal);
    actPlanDelete->setEnabled(!Normal);
}

void TMainEventsForm::sbCalendarClick()
{
    RunReported([this] {
        TCalendarDialog Dialog(*AppConfig, this, ShownPlan());
        if (Dialog.exec() != QDialog::Accepted)
            return;
        // Reached only when the dialog was accepted; after a cancel nothing is refreshed or saved.
        UpdatePlanBar();
        RefreshEventList();
        SaveSettings();
    });
}

void TMainEventsForm::sbPlanNewClick()
{
    const QString Name = AskPlanName(this, tr("New plan"), QString());
    if (!Name.isNull())
        AddPlanNamed(Name);
}

void TMainEventsForm::sbPlanRenameClick()
{
    const QString Name = AskPlanName(this, tr("Rename plan"), ShownPlan());
    if (!Name.isNull())
        RenameShownPlan(Name);
}

void TMainEventsForm::sbPlanDeleteClick()
{
    DeleteShownPlan();
}

bool TMainEventsForm::AddPlanNamed(const QString &Name)
{
    // The plan code answers with an error text, and an empty one means success. On an error the
    // list stays as it is and nothing is saved.
    const QString Error = AppConfig->Plans.AddPlan(Name);
    if (!Error.isEmpty()) {
        ShowMsgBox(Error, tr("New plan"), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    ShowPlan(Name);
    SaveSettings();
    return true;
}

bool TMainEventsForm::RenameShownPlan(const QString &Name)
{
    // The events are passed along because they refer to their plan by its name.
    const QString Error = AppConfig->Plans.RenamePlan(ShownPlan(), Name, Events());
    if (!Error.isEmpty()) {
        ShowMsgBox(Error, tr("Rename plan"), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    ShowPlan(Name);
    SaveSettings();
    return true;
}

void TMainEventsForm::DeleteShownPlan()
{
    TDayPlans &Plans = AppConfig->Plans;
    const QString Plan = ShownPlan();
    // The same test as in UpdatePlanCommands, made again so that this method does not depend on
    // the menu item being disabled.
    if (Plans.IndexOf(Plan) <= 0) {
        ShowMsgBox(tr("The plan \"%1\" cannot be deleted.").arg(Plan), tr("Delete plan"),
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const qint32 EventCount = Plans.EventCount(Plan, Events());
    const auto EntryCount = std::count_if(Plans.Entries.begin(), Plans.Entries.end(),
                                          [&](const TCalendarEntry &E) { return E.Plan == Plan; });
    // A plan with neither events nor calendar entries is deleted without a question. Otherwise
    // "No" is the default button, and any answer but "Yes" leaves everything unchanged.
    if (EventCount > 0 || EntryCount > 0) {
        const QString Question =
            tr("Delete the plan \"%1\"? Its events (%2) and calendar entries (%3) go with it.")
                .arg(Plan)
                .arg(EventCount)
                .arg(EntryCount);
        if (ShowMsgBox(Question, tr("Delete plan"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
            IDYES)
            return;
    }
    // Its media events stop, as a deleted event's do.
    for (qint32 I = Events().Count() - 1; I >= 0; --I)
        if (Events().Items(I)->Plan == Plan)
            StopEventPlayback(Events().Items(I));
    // Comes after the loop, which still needs the plan's events to stop their playback.
    Plans.DeletePlan(Plan, Events());
    ShowPlan(TDayPlans::NormalName());
    SaveSettings();
}

// Prefers the row itself or the next visible one below it, then the nearest above, and gives -1
// when none is visible. With five rows of which 2 to 4 are hidden, row 2 gives 1. A row past the
// end starts the upward search at the last row.
qint32 TMainEventsForm::VisibleRowNear(qint32 Row) const
{
    for (qint32 I = std::max(Row, 0); I < lstEventList->count(); ++I)
        if (!lstEventList->item(I)->isHidden())
            return I;
    for (qint32 I = std::min(Row, lstEventList->count() - 1); I >= 0; --I)
        if (!lstEventList->item(I)->isHidden())
            return I;
    return -1;
}
