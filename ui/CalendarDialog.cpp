/*
 * Lets the user assign day plans to dates: one dialog shows a month, the calendar entries and a
 * preview of the chosen day, and a smaller one edits a single entry. The main dialog works on
 * FPlans, its own copy of the configured plans, and only reads the events from FConfig. Adding,
 * replacing, deleting and importing entries, and adding a plan, all change FPlans and end in
 * FillEntries, which sorts the entries and redraws everything that depends on them. Nothing
 * reaches FConfig before accept, so Cancel drops all of it, new plans included.
 */
#include "ui/CalendarDialog.h"

#include "engine/SchedulerClock.h"
#include "model/CalendarImport.h"
#include "model/Config.h"
#include "model/DayReport.h"
#include "model/EventList.h"
#include "model/Schedule.h"
#include "platform/MsgBox.h"
#include "ui/DateField.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTextCharFormat>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Repeating events of an imported calendar are taken from a year back to three
// years ahead: enough for a school year planned early, not a lifetime of rows.
constexpr int ImportYearsBack = 1;
// Counted from the scheduler's today: on 14 March 2026 an import covers 14 March 2025 to 14 March
// 2029.
constexpr int ImportYearsAhead = 3;

// A function and not a constant, so that the text is translated when it is needed, with the
// translator then installed.
QString Title()
{
    return TCalendarDialog::tr("Calendar");
}

// The object name lets findChild and style sheets reach the field. The same goes for the other
// names set in these dialogs.
TDateField *NewDateEdit(QWidget *Parent, const char *Name, const QDate &Date)
{
    auto *Edit = new TDateField(Date, Parent);
    Edit->setObjectName(QLatin1String(Name));
    return Edit;
}

// Push buttons in a QDialog are auto-default, so Enter could press one of these. With that turned
// off, Enter is left to the OK button of the button box.
QPushButton *NewButton(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *Button = new QPushButton(Caption, Parent);
    Button->setObjectName(QLatin1String(Name));
    Button->setAutoDefault(false);
    return Button;
}

// All four fields have to match exactly. An imported entry whose description was edited since is
// therefore a different one, and importing its file again adds the original beside it.
bool SameEntry(const TCalendarEntry &A, const TCalendarEntry &B)
{
    return A.First == B.First && A.Last == B.Last && A.Plan == B.Plan &&
           A.Description == B.Description;
}

} // namespace

TCalendarEntryDialog::TCalendarEntryDialog(const TDayPlans &Plans, const TCalendarEntry &Entry,
                                           QWidget *Parent)
    : QDialog(Parent)
{
    setObjectName(QStringLiteral("CalendarEntryDialog"));
    setWindowTitle(tr("Calendar entry"));
    auto *Form = new QFormLayout(this);
    edFirst = NewDateEdit(this, "edFirst", Entry.First);
    edLast = NewDateEdit(this, "edLast", Entry.Last);
    cbEntryPlan = new QComboBox(this);
    cbEntryPlan->setObjectName(QStringLiteral("cbEntryPlan"));
    for (const TDayPlan &Plan : Plans.Plans())
        cbEntryPlan->addItem(Plan.Name);
    // findText gives -1 for a plan that is not in the list; the first plan is then chosen instead
    // of leaving the box blank.
    cbEntryPlan->setCurrentIndex(std::max(0, cbEntryPlan->findText(Entry.Plan)));
    edDescription = new QLineEdit(Entry.Description, this);
    edDescription->setObjectName(QStringLiteral("edDescription"));
    edDescription->setPlaceholderText(tr("Christmas holidays"));
    Form->addRow(tr("&First day:"), edFirst);
    Form->addRow(tr("&Last day:"), edLast);
    Form->addRow(tr("&Plan:"), cbEntryPlan);
    Form->addRow(tr("&Description:"), edDescription);
    auto *Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Form->addRow(Buttons);
    // accept is virtual, so OK lands in the checks of TCalendarEntryDialog::accept and not
    // directly in the base class.
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected to the end of editing, so a date still being typed does not drag the last day
    // along.
    connect(edFirst, &TDateField::editingFinished, this, &TCalendarEntryDialog::edFirstChange);
}

// With both days on 24 December, moving the first to the 27th moves the last there too. An
// unreadable date leaves the other field alone, and a last day set too early is not corrected here
// but refused in accept.
void TCalendarEntryDialog::edFirstChange()
{
    // A first day moved past the last one: the last follows, for a one-day entry.
    if (edFirst->date().isValid() && edLast->date().isValid() && edLast->date() < edFirst->date())
        edLast->setDate(edFirst->date());
}

// Takes the fields as they stand, so the dates are sure to be valid and in order only after accept
// has let the dialog close. simplified() trims the description and turns each run of white space,
// tabs included, into one space.
TCalendarEntry TCalendarEntryDialog::Entry() const
{
    return {edFirst->date(), edLast->date(), cbEntryPlan->currentText(),
            edDescription->text().simplified()};
}

// Reports only the first problem found. The order matters: the days are compared only once both
// are known to be valid. Equal days pass, as a one-day entry.
void TCalendarEntryDialog::accept()
{
    // Swapping the days would make a year-long entry of a slip of the finger.
    QString Problem;
    // Also serves as the flag: null after the checks means that nothing is wrong.
    TDateField *Wrong = nullptr;
    if (!edFirst->date().isValid()) {
        Problem =
            tr("The first day \"%1\" is not a date; write it as 2026-12-24.").arg(edFirst->text());
        Wrong = edFirst;
    } else if (!edLast->date().isValid()) {
        Problem =
            tr("The last day \"%1\" is not a date; write it as 2026-12-24.").arg(edLast->text());
        Wrong = edLast;
    } else if (edLast->date() < edFirst->date()) {
        Problem = tr("The last day (%1) comes before the first day (%2).")
                      .arg(edLast->text(), edFirst->text());
        Wrong = edLast;
    }
    if (Wrong) {
        ShowMsgBox(Problem, windowTitle(), MB_OK | MB_ICONEXCLAMATION);
        Wrong->setFocus();
        // Returning without QDialog::accept keeps the dialog open, with everything typed still in
        // it.
        return;
    }
    QDialog::accept();
}

// The order of the calls counts: the handlers are connected once all controls exist, and
// FillEntries already reads the calendar and fills the preview. ShowDate comes last and takes
// today from the scheduler's clock, which can be set, not from the system's.
TCalendarDialog::TCalendarDialog(TAppConfig &Config, QWidget *Parent, const QString &ShownPlan)
    : QDialog(Parent), FConfig(Config), FPlans(Config.Plans), FShownPlan(ShownPlan)
{
    setObjectName(QStringLiteral("CalendarDialog"));
    setWindowTitle(Title());
    CreateControls();
    ConnectHandlers();
    FillEntries();
    ShowDate(SchedulerNow().date());
}

void TCalendarDialog::CreateControls()
{
    auto *Columns = new QHBoxLayout;
    auto *Left = new QVBoxLayout;
    calMonth = new QCalendarWidget(this);
    calMonth->setObjectName(QStringLiteral("calMonth"));
    calMonth->setFirstDayOfWeek(Qt::Monday);
    calMonth->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Left->addWidget(calMonth);
    lbPreview = new QLabel(this);
    lbPreview->setObjectName(QStringLiteral("lbPreview"));
    Left->addWidget(lbPreview);
    lvPreview = new QTreeWidget(this);
    lvPreview->setObjectName(QStringLiteral("lvPreview"));
    // The order of the columns is that of the tab-separated fields of a day report line, which
    // PreviewFields puts into them by position. UpdatePreview also counts on the file being column
    // 5.
    lvPreview->setHeaderLabels(
        {tr("Time"), tr("Plan"), tr("Event"), tr("Channel"), tr("Level"), tr("File")});
    lvPreview->setRootIsDecorated(false);
    // A long name gives way in its middle, where names of one kind differ least.
    lvPreview->setTextElideMode(Qt::ElideMiddle);
    Left->addWidget(lvPreview, 1);
    Columns->addLayout(Left, 1);

    auto *Right = new QVBoxLayout;
    lvEntries = new QTreeWidget(this);
    lvEntries->setObjectName(QStringLiteral("lvEntries"));
    // FillEntries colours the plan by its column number, 2, so a column added before it has to
    // change that too.
    lvEntries->setHeaderLabels({tr("First day"), tr("Last day"), tr("Plan"), tr("Description")});
    lvEntries->setRootIsDecorated(false);
    Right->addWidget(lvEntries, 1);
    auto *Commands = new QHBoxLayout;
    sbEntryAdd = NewButton(this, "sbEntryAdd", tr("&Add..."));
    sbEntryEdit = NewButton(this, "sbEntryEdit", tr("&Edit..."));
    sbEntryDelete = NewButton(this, "sbEntryDelete", tr("&Delete"));
    sbImport = NewButton(this, "sbImport", tr("&Import..."));
    for (QPushButton *Button : {sbEntryAdd, sbEntryEdit, sbEntryDelete, sbImport})
        Commands->addWidget(Button);
    Right->addLayout(Commands);
    Columns->addLayout(Right, 1);

    // Setting this layout on the dialog gives the nested layouts their owner; until then they have
    // no parent. The widgets already belong to the dialog.
    auto *Rows = new QVBoxLayout(this);
    Rows->addLayout(Columns, 1);
    auto *Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Rows->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &TCalendarDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &TCalendarDialog::reject);
    resize(820, 480);
}

void TCalendarDialog::ConnectHandlers()
{
    connect(calMonth, &QCalendarWidget::selectionChanged, this, &TCalendarDialog::UpdatePreview);
    connect(calMonth, &QCalendarWidget::currentPageChanged, this, &TCalendarDialog::MarkMonth);
    connect(lvEntries, &QTreeWidget::itemSelectionChanged, this, &TCalendarDialog::UpdateButtons);
    // The clicked item is not passed on: the handler asks SelectedEntry, just as for the Edit
    // button.
    connect(lvEntries, &QTreeWidget::itemDoubleClicked, this, &TCalendarDialog::sbEntryEditClick);
    connect(sbEntryAdd, &QPushButton::clicked, this, &TCalendarDialog::sbEntryAddClick);
    connect(sbEntryEdit, &QPushButton::clicked, this, &TCalendarDialog::sbEntryEditClick);
    connect(sbEntryDelete, &QPushButton::clicked, this, &TCalendarDialog::sbEntryDeleteClick);
    connect(sbImport, &QPushButton::clicked, this, &TCalendarDialog::sbImportClick);
}

// QCalendarWidget signals only real changes, and it starts out on the current date. For that date
// neither signal may come, so the marks and the preview are updated directly.
void TCalendarDialog::ShowDate(const QDate &Date)
{
    calMonth->setSelectedDate(Date);
    calMonth->setCurrentPage(Date.year(), Date.month());
    MarkMonth();
    UpdatePreview();
}

// Sorts FPlans.Entries itself and adds the rows in that order, so a row number is also an index
// into Entries; SelectedEntry relies on this. An index taken before the call may mean another
// entry afterwards. The sort is stable, so entries with the same first day keep their order.
void TCalendarDialog::FillEntries()
{
    // In date order, as people read a calendar.
    std::stable_sort(
        FPlans.Entries.begin(), FPlans.Entries.end(),
        [](const TCalendarEntry &A, const TCalendarEntry &B) { return A.First < B.First; });
    lvEntries->clear();
    for (const TCalendarEntry &Entry : FPlans.Entries) {
        auto *Item = new QTreeWidgetItem(lvEntries, {Entry.First.toString(Qt::ISODate),
                                                     Entry.Last.toString(Qt::ISODate), Entry.Plan,
                                                     Entry.Description});
        Item->setBackground(2, QColor(FPlans.ColourOf(Entry.Plan)));
    }
    lvEntries->header()->resizeSections(QHeaderView::ResizeToContents);
    // Clearing the list has dropped the selection, so this disables Edit and Delete until a row is
    // chosen again.
    UpdateButtons();
    MarkMonth();
    UpdatePreview();
}

void TCalendarDialog::MarkMonth()
{
    // The page shows up to six weeks around its month.
    const QDate First(calMonth->yearShown(), calMonth->monthShown(), 1);
    // The grid has 42 cells and starts at most a week before the 1st, so 7 days back to 45 ahead
    // covers it whatever weekday the month begins on.
    for (QDate Date = First.addDays(-7); Date <= First.addDays(45); Date = Date.addDays(1)) {
        // A day without an entry gets this empty format, which wipes the colour left by an entry
        // since deleted or moved. Other months are brought up to date when their page is turned
        // to.
        QTextCharFormat Format;
        if (FPlans.EntryOn(Date))
            Format.setBackground(QColor(FPlans.ColourOf(FPlans.PlanOn(Date))));
        calMonth->setDateTextFormat(Date, Format);
    }
}

// Turns a report line into the texts of one row: fields 2 and 3 go through DayReportFieldText, and
// field 5 is cut to the file's name, "/music/bell.wav" to "bell.wav". The size checks allow for
// lines with fewer fields.
QStringList TCalendarDialog::PreviewFields(const QString &Line)
{
    QStringList Fields = Line.split(u'\t');
    for (qsizetype I = 2; I < Fields.size() && I <= 3; ++I) // the kind and the channel
        Fields[I] = DayReportFieldText(Fields[I]);
    // The file's name: files of one folder differ there (its path is the hint).
    if (Fields.size() > 5 && Fields.at(5).contains(u'/'))
        Fields[5] = QFileInfo(Fields.at(5)).fileName();
    return Fields;
}

// Pairs the edited FPlans with the configured events, so the preview already shows what entries
// not yet confirmed with OK will do.
QStringList TCalendarDialog::PreviewLines() const
{
    return DayReportLines(FPlans, FConfig.Events, calMonth->selectedDate());
}

void TCalendarDialog::UpdatePreview()
{
    const QDate Date = calMonth->selectedDate();
    const TCalendarEntry *Entry = FPlans.EntryOn(Date);
    // Both texts go in with a single arg call, so a "%1" inside a plan's name is not taken for a
    // placeholder.
    QString Text = QStringLiteral("%1: %2").arg(QLocale().toString(Date, QLocale::LongFormat),
                                                FPlans.PlanOn(Date));
    if (Entry && !Entry->Description.isEmpty())
        Text += QStringLiteral(" (%1)").arg(Entry->Description);
    // Only these lines decide on "no events". A day whose sole events can never run gets that text
    // and still lists them, greyed, below.
    const QStringList Lines = PreviewLines();
    if (Lines.isEmpty())
        Text += tr(" - no events");
    lbPreview->setText(Text);
    lvPreview->clear();
    for (const QString &Line : Lines) {
        auto *Item = new QTreeWidgetItem(lvPreview, PreviewFields(Line));
        // Takes everything from field 5 on, uncut, whereas the cell shows only the file's name.
        Item->setToolTip(5, Line.section(u'\t', 5)); // the file's whole path
    }
    // Events of the day whose time is out of range: shown as never running, not as runs.
    for (const TEventItem *Event : NeverDueEventsOn(FPlans, FConfig.Events, Date)) {
        auto *Item = new QTreeWidgetItem(lvPreview, PreviewFields(DayReportLine(*Event)));
        const QString Reason = NeverDueReason(Event->Hour, Event->Minute);
        for (int Column = 0; Column < Item->columnCount(); ++Column) {
            Item->setForeground(Column, palette().brush(QPalette::Disabled, QPalette::Text));
            // Set on every column, so in these rows the reason takes the place of the file's path.
            Item->setToolTip(Column, Reason);
        }
        Item->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxWarning));
    }
    // The file takes the rest of the width.
    for (int Column = 0; Column + 1 < lvPreview->columnCount(); ++Column)
        lvPreview->resizeColumnToContents(Column);
}

void TCalendarDialog::UpdateButtons()
{
    const bool Selected = SelectedEntry() >= 0;
    sbEntryEdit->setEnabled(Selected);
    sbEntryDelete->setEnabled(Selected);
}

// Returns -1 when nothing is selected. The current item alone is not enough, as a tree can have a
// current item that is not selected.
qint32 TCalendarDialog::SelectedEntry() const
{
    QTreeWidgetItem *Item = lvEntries->currentItem();
    return Item && Item->isSelected() ? lvEntries->indexOfTopLevelItem(Item) : -1;
}

// Does not check the dates; the entry dialog has done so. As in ReplaceEntry and ImportFile, the
// plan's name goes through KnownName before it is stored.
void TCalendarDialog::AddEntry(const TCalendarEntry &Entry)
{
    TCalendarEntry Added = Entry;
    Added.Plan = FPlans.KnownName(Entry.Plan);
    FPlans.Entries.push_back(Added);
    FillEntries();
}

// An index out of range, -1 included, changes nothing. A new first day can move the entry to
// another row, so the index must not be used again afterwards.
void TCalendarDialog::ReplaceEntry(qint32 Index, const TCalendarEntry &Entry)
{
    if (Index < 0 || Index >= qint32(FPlans.Entries.size()))
        return;
    FPlans.Entries[size_t(Index)] = Entry;
    FPlans.Entries[size_t(Index)].Plan = FPlans.KnownName(Entry.Plan);
    FillEntries();
}

void TCalendarDialog::DeleteEntry(qint32 Index)
{
    if (Index < 0 || Index >= qint32(FPlans.Entries.size()))
        return;
    // Done without a question; until OK is pressed, Cancel still brings the entry back.
    FPlans.Entries.erase(FPlans.Entries.begin() + Index);
    FillEntries();
}

// Returns how many entries were added. That is 0 for a file that cannot be read or understood,
// which leaves FPlans as it was, and also for one that holds nothing new; the message box tells
// these apart.
qint32 TCalendarDialog::ImportFile(const QString &FileName, const QString &Plan)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly)) {
        ShowMsgBox(tr("Cannot read %1: %2").arg(FileName, File.errorString()), Title(),
                   MB_OK | MB_ICONHAND);
        return 0;
    }
    const QDate Today = SchedulerNow().date();
    const TCalendarImport Import =
        ImportCalendar(File.readAll(), FPlans.KnownName(Plan), Today.addYears(-ImportYearsBack),
                       Today.addYears(ImportYearsAhead));
    if (!Import.Ok()) {
        ShowMsgBox(tr("Nothing was imported from %1.\n%2").arg(FileName, Import.Error), Title(),
                   MB_OK | MB_ICONHAND);
        return 0;
    }
    qint32 Added = 0;
    // The search includes entries this loop has just added, so an entry that occurs twice in one
    // file is taken once. From five entries of which two are already held, Added becomes 3.
    for (const TCalendarEntry &Entry : Import.Entries) {
        // Importing the same file again adds nothing twice.
        if (std::any_of(FPlans.Entries.begin(), FPlans.Entries.end(),
                        [&](const TCalendarEntry &Held) { return SameEntry(Held, Entry); }))
            continue;
        FPlans.Entries.push_back(Entry);
        ++Added;
    }
    // Redrawn before the message box opens, so the new entries are visible behind it.
    FillEntries();
    QString Report;
    if (Import.Entries.empty())
        Report = tr("%1 has no whole-day events to import.").arg(FileName);
    else if (Added == 0)
        Report =
            tr("Nothing was imported: every calendar entry of %1 is already there.").arg(FileName);
    else
        // Two texts where one is counted, as the English one has no plural form of its own.
        Report =
            (Added == 1 ? tr("1 calendar entry imported for the plan \"%1\".")
                        : tr("%n calendar entries imported for the plan \"%1\".", nullptr, Added))
                .arg(FPlans.KnownName(Plan));
    // Added to whichever text came before: a file with four timed events only is reported as
    // having no whole-day events, followed by the four left out.
    if (Import.TimedEvents == 1)
        Report += QLatin1Char('\n') + tr("1 event with a time of day was left out.");
    else if (Import.TimedEvents > 1)
        Report += QLatin1Char('\n') +
                  tr("%n events with a time of day were left out.", nullptr, Import.TimedEvents);
    ShowMsgBox(Report, Title(), MB_OK | MB_ICONASTERISK);
    return Added;
}

void TCalendarDialog::sbEntryAddClick()
{
    const QDate Date = calMonth->selectedDate();
    // Offers the second plan of the list where there is one, else the normal plan. First and last
    // day both start as the date chosen in the calendar.
    const QString Plan = FPlans.Plans().size() > 1 ? FPlans.Plans()[1].Name : FPlans.NormalName();
    TCalendarEntryDialog Dialog(FPlans, {Date, Date, Plan, QString()}, this);
    if (Dialog.exec() == QDialog::Accepted)
        AddEntry(Dialog.Entry());
}

void TCalendarDialog::sbEntryEditClick()
{
    const qint32 Index = SelectedEntry();
    if (Index < 0)
        return;
    // The dialog is modal and copies the entry into its fields, so Index still means the same
    // entry when it closes.
    TCalendarEntryDialog Dialog(FPlans, FPlans.Entries[size_t(Index)], this);
    if (Dialog.exec() == QDialog::Accepted)
        ReplaceEntry(Index, Dialog.Entry());
}

void TCalendarDialog::sbEntryDeleteClick()
{
    // With nothing selected this passes -1, which DeleteEntry ignores.
    DeleteEntry(SelectedEntry());
}

// Asks for the file first and then the plan; cancelling either one imports nothing. A plan newly
// made on the way stays in FPlans even if the file then yields no entries.
void TCalendarDialog::sbImportClick()
{
    const QString FileName = QFileDialog::getOpenFileName(
        this, tr("Import calendar"), QString(), tr("iCalendar files (*.ics);;All files (*)"));
    if (FileName.isEmpty())
        return;
    const QString Plan = AskImportPlan();
    if (!Plan.isEmpty())
        ImportFile(FileName, Plan);
}

// The plans come in their own order, so a plan's index is also its place in the list, and "New
// plan..." stands at the index equal to their number. ImportPlanDefault depends on both.
QStringList TCalendarDialog::ImportPlanChoices() const
{
    QStringList Names;
    for (const TDayPlan &Plan : FPlans.Plans())
        Names << Plan.Name;
    return Names << tr("New plan...");
}

qint32 TCalendarDialog::ImportPlanDefault() const
{
    // Imported dates are mostly days off: never offer first a plan that rings.
    const QString Quiet = FPlans.QuietPlan(FConfig.Events, FShownPlan);
    // With three plans and no quiet one this gives 3, the place of "New plan...".
    return Quiet.isEmpty() ? qint32(FPlans.Plans().size()) : FPlans.IndexOf(Quiet);
}

// Returns an empty text when either question is cancelled or the new plan is refused, and the
// caller then imports nothing. A plan that is itself called "New plan..." cannot be told from the
// last choice by its text, so the existing plan is taken.
QString TCalendarDialog::AskImportPlan()
{
    const QStringList Choices = ImportPlanChoices();
    QInputDialog Ask(this);
    Ask.setObjectName(QStringLiteral("ImportPlanDialog"));
    Ask.setWindowTitle(tr("Import calendar"));
    Ask.setLabelText(tr("The plan the imported days run:"));
    Ask.setComboBoxItems(Choices);
    Ask.setComboBoxEditable(false);
    Ask.setTextValue(Choices[ImportPlanDefault()]);
    if (Ask.exec() != QDialog::Accepted)
        return QString();
    // The last choice is "New plan...", whatever the plans are called.
    if (Ask.textValue() != Choices.last() || FPlans.IndexOf(Choices.last()) >= 0)
        return Ask.textValue();
    bool Ok = false;
    const QString Name = QInputDialog::getText(this, tr("New plan"), tr("Plan name:"),
                                               QLineEdit::Normal, tr("Holidays"), &Ok);
    // The order matters: a cancelled question never reaches AddPlan, and KnownName is asked only
    // once the plan is in the list.
    return Ok && AddPlan(Name) ? FPlans.KnownName(Name) : QString();
}

// FPlans.AddPlan answers with an error text, empty on success. A refusal is shown to the user and
// leaves the display as it is.
bool TCalendarDialog::AddPlan(const QString &Name)
{
    const QString Error = FPlans.AddPlan(Name);
    if (!Error.isEmpty()) {
        ShowMsgBox(Error, tr("New plan"), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    FillEntries();
    return true;
}

void TCalendarDialog::accept()
{
    // Plans made here for an import come first: the entries name them.
    for (const TDayPlan &Plan : FPlans.Plans())
        if (FConfig.Plans.IndexOf(Plan.Name) < 0)
            FConfig.Plans.AddPlan(Plan.Name);
    // Replaces the whole list, so deleted and changed entries are carried over as well as new
    // ones. Plans, by contrast, are only ever added here.
    FConfig.Plans.Entries = FPlans.Entries;
    QDialog::accept();
}
