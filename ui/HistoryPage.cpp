// The History page: the records of the program's history in a table, newest first,
// and their export to a CSV file.
#include "ui/HistoryPage.h"

#include "model/RunWords.h"
#include "platform/MsgBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QSaveFile>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// The order here is the order of the table's columns, of the titles in headerData and of the cases
// in data. ColumnCount has to stay last, because its value is the number of columns. The tooltips
// also count on ColEvent and ColResult being the last two.
enum Column
{
    ColDate,
    ColDue,
    ColRan,
    ColEvent,
    ColResult,
    ColumnCount
};

// Choices of cbHistoryShow, in its order.
enum Show
{
    ShowAll,
    ShowProblems,
    ShowDay
};

// Indexed by a record's EventType. Type 0 marks a record without an event, and its empty word
// leaves the kind field of the export empty.
const char *const KindWords[] = {"",      "media",    "master volume", "stop",
                                 "close", "shutdown", "wave volume",   "synth volume"};

// A kind beyond the table is written as its number: 3 gives "stop", while 8, one past the last
// word, gives "8".
QString KindText(quint8 Kind)
{
    return Kind < std::size(KindWords) ? QLatin1String(KindWords[Kind]) : QString::number(Kind);
}

QString RanText(const TRunRecord &Record)
{
    // A run on another day than it fell due (late, after midnight) says so.
    const QString time = Record.Ran.toString(QStringLiteral("HH:mm:ss"));
    return Record.Ran.date() == Record.Day()
               ? time
               : Record.Ran.date().toString(Qt::ISODate) + QLatin1Char(' ') + time;
}

// Quotes a field only when a comma, a quote or a line break in it would otherwise split or end it.
// The text say "hi", now becomes "say ""hi"", now".
QString CsvField(QString Text)
{
    if (!Text.contains(QLatin1Char(',')) && !Text.contains(QLatin1Char('"')) &&
        !Text.contains(QLatin1Char('\n')) && !Text.contains(QLatin1Char('\r')))
        return Text;
    // The inner quotes are doubled before the outer pair is added; the other way round the outer
    // pair would be doubled too.
    Text.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + Text + QLatin1Char('"');
}

QString IsoTime(const QDateTime &Time, Qt::DateFormat Format)
{
    return Time.isValid() ? Time.toString(Format) : QString();
}

} // namespace

QString HistoryEventText(const TRunRecord &Record)
{
    if (Record.Result == TRunResult::Note)
        return RunReasonText(Record);
    // A run's event in the words of the moment, from what the record keeps of it; a
    // check's finding keeps the words of its check, made again at every check.
    if (Record.Result != TRunResult::Warning && Record.EventType != 0) {
        const QString text = RunEventText(Record.EventType, Record.MediaFile, Record.Volume);
        if (!text.isEmpty())
            return text;
    }
    // Reached by warnings, by records without an event type and by runs for which RunEventText has
    // no words.
    return Record.Description;
}

// Builds the text from the inside out: the word for the result, then the reason if there is one,
// then how the run was started. A failed run with the reason "no file" that was caught up later
// reads "Failed: no file (late)".
QString HistoryResultText(const TRunRecord &Record)
{
    QString text;
    switch (Record.Result) {
    case TRunResult::Played:
        text = THistoryPage::tr("Played");
        break;
    case TRunResult::PlayedMuted:
        text = THistoryPage::tr("Played muted");
        break;
    case TRunResult::Set:
        text = THistoryPage::tr("Set");
        break;
    case TRunResult::Stopped:
        text = THistoryPage::tr("Stopped");
        break;
    case TRunResult::Skipped:
        text = THistoryPage::tr("Skipped (disabled)");
        break;
    case TRunResult::Missed:
        text = THistoryPage::tr("Missed");
        break;
    case TRunResult::Failed:
        text = THistoryPage::tr("Failed");
        break;
    case TRunResult::Warning:
        text = THistoryPage::tr("Will fail");
        break;
    case TRunResult::OutputLost:
        text = THistoryPage::tr("Output lost");
        break;
    // A note has no result of its own; its words already stand in the Event column.
    case TRunResult::Note:
        return QString();
    }
    const QString reason = RunReasonText(Record);
    if (!reason.isEmpty())
        text = THistoryPage::tr("%1: %2").arg(text, reason);
    if (Record.Trigger == TRunTrigger::CatchUp)
        text = THistoryPage::tr("%1 (late)").arg(text);
    else if (Record.Trigger == TRunTrigger::Manual)
        text = THistoryPage::tr("%1 (by hand)").arg(text);
    return text;
}

QByteArray HistoryCsv(const QList<TRunRecord> &NewestFirst)
{
    // The byte order mark tells spreadsheets the file is UTF-8. The column names and the
    // words of kind, started and result stay English in every language: scripts read them.
    QString csv =
        QStringLiteral("\xFEFF"
                       "date,due,ran,event,kind,channel,file,volume,started,result,reason\r\n");
    // The list comes newest first and is walked backwards, so that the file runs from oldest to
    // newest.
    for (auto it = NewestFirst.crbegin(); it != NewestFirst.crend(); ++it) {
        const TRunRecord &r = *it;
        // Without an event the channel and the volume mean nothing, so their fields stay empty
        // instead of showing a number that looks real.
        const bool isEvent = r.EventType != 0;
        // These fields must match the names of the header row in number and order, eleven of each.
        // A note's reason is left out because HistoryEventText has already put it in the event
        // field.
        const QStringList fields = {
            r.Day().toString(Qt::ISODate),
            IsoTime(r.Due, Qt::ISODate),
            IsoTime(r.Ran, Qt::ISODateWithMs),
            HistoryEventText(r),
            KindText(r.EventType),
            isEvent ? QString::number(r.Channel) : QString(),
            r.MediaFile,
            isEvent ? QString::number(r.Volume) : QString(),
            RunTriggerText(r.Trigger),
            RunResultText(r.Result),
            r.Result == TRunResult::Note ? QString() : RunReasonText(r),
        };
        // Each field is quoted by itself before the join, so the commas between fields stay bare.
        QStringList quoted;
        for (const QString &field : fields)
            quoted << CsvField(field);
        csv += quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return csv.toUtf8();
}

void THistoryModel::SetRecords(QList<TRunRecord> Records)
{
    // The reset makes the view forget its rows, selection included. The records may only change
    // between the two calls, or the view could ask for rows that are gone.
    beginResetModel();
    FRecords = std::move(Records);
    endResetModel();
}

int THistoryModel::rowCount(const QModelIndex &Parent) const
{
    // Cells of a table have no children, so a valid parent has no rows; the same holds for
    // columnCount.
    return Parent.isValid() ? 0 : FRecords.size();
}

int THistoryModel::columnCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : ColumnCount;
}

QVariant THistoryModel::data(const QModelIndex &Index, int Role) const
{
    if (!Index.isValid() || Index.row() >= FRecords.size())
        return {};
    const TRunRecord &record = FRecords.at(Index.row());
    // The column is not looked at, so the whole row of a problem turns red.
    if (Role == Qt::ForegroundRole && IsShownAsProblem(record))
        return QColor(Qt::red);
    // The two text columns repeat their whole text as a tooltip, since the cell may show it
    // shortened. The columns before them fall through to the next test and get none.
    if (Role == Qt::ToolTipRole && Index.column() >= ColEvent)
        return Index.column() == ColEvent ? HistoryEventText(record) : HistoryResultText(record);
    if (Role != Qt::DisplayRole)
        return {};
    switch (Index.column()) {
    case ColDate:
        return record.Day().toString(Qt::ISODate);
    case ColDue:
        return record.Due.isValid() ? record.Due.toString(QStringLiteral("HH:mm")) : QString();
    case ColRan:
        return RanText(record);
    case ColEvent:
        return HistoryEventText(record);
    case ColResult:
        return HistoryResultText(record);
    default:
        return {};
    }
}

QVariant THistoryModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
        return {};
    // The titles are only marked for translation here and are translated at each call. Both places
    // must name the same context, THistoryPage, or the lookup finds nothing.
    static const char *const titles[] = {
        QT_TRANSLATE_NOOP("THistoryPage", "Date"), QT_TRANSLATE_NOOP("THistoryPage", "Due"),
        QT_TRANSLATE_NOOP("THistoryPage", "Ran"), QT_TRANSLATE_NOOP("THistoryPage", "Event"),
        QT_TRANSLATE_NOOP("THistoryPage", "Result")};
    return Section >= 0 && Section < ColumnCount ? THistoryPage::tr(titles[Section]) : QString();
}

THistoryPage::THistoryPage(QWidget *Parent) : QWidget(Parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto *row = new QHBoxLayout;
    layout->addLayout(row);

    cbHistoryShow = new QComboBox(this);
    cbHistoryShow->setObjectName(QStringLiteral("cbHistoryShow"));
    cbHistoryShow->addItems({tr("All"), tr("Problems only"), tr("On the day")});
    row->addWidget(cbHistoryShow);
    edHistoryDay = new QDateEdit(QDate::currentDate(), this);
    edHistoryDay->setObjectName(QStringLiteral("edHistoryDay"));
    edHistoryDay->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edHistoryDay->setCalendarPopup(true);
    // The choice starts at its first entry, all records, for which the day has no meaning.
    // ShowChoiceChanged enables the field when one day is chosen.
    edHistoryDay->setEnabled(false);
    row->addWidget(edHistoryDay);
    lbHistoryProblem = new QLabel(this);
    lbHistoryProblem->setObjectName(QStringLiteral("lbHistoryProblem"));
    QPalette red = lbHistoryProblem->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lbHistoryProblem->setPalette(red);
    // The label takes all the spare width, which keeps the export button at the right edge.
    row->addWidget(lbHistoryProblem, 1);
    sbHistoryExport = new QToolButton(this);
    sbHistoryExport->setObjectName(QStringLiteral("sbHistoryExport"));
    sbHistoryExport->setText(tr("Ex&port..."));
    sbHistoryExport->setToolTip(tr("Save these records as a CSV file"));
    sbHistoryExport->setAutoRaise(true);
    sbHistoryExport->setFocusPolicy(Qt::NoFocus);
    row->addWidget(sbHistoryExport);

    Model = new THistoryModel(this);
    tvHistory = new QTableView(this);
    tvHistory->setObjectName(QStringLiteral("tvHistory"));
    tvHistory->setModel(Model);
    tvHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvHistory->setWordWrap(false);
    // Files of one folder differ at their ends: a long text gives way in its middle
    // (the tooltip has it whole).
    tvHistory->setTextElideMode(Qt::ElideMiddle);
    tvHistory->verticalHeader()->hide();
    tvHistory->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    tvHistory->horizontalHeader()->setStretchLastSection(true);
    tvHistory->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The widths are measured from sample digits, so they follow the font. A run on another day
    // also shows its date and is wider than its column, which the user can drag wider.
    const int digits = fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00"));
    tvHistory->setColumnWidth(ColDate, digits + 12);
    tvHistory->setColumnWidth(ColDue,
                              fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 12);
    tvHistory->setColumnWidth(ColRan,
                              fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 12);
    tvHistory->setColumnWidth(ColEvent, 200);
    layout->addWidget(tvHistory, 1);

    // Connected only after the controls have their first values, so filling them reads nothing.
    // The first read comes with showEvent.
    connect(cbHistoryShow, &QComboBox::currentIndexChanged, this, &THistoryPage::ShowChoiceChanged);
    connect(edHistoryDay, &QDateEdit::dateChanged, this, &THistoryPage::Reload);
    connect(sbHistoryExport, &QToolButton::clicked, this, &THistoryPage::sbHistoryExportClick);
    // Without a history the page still works as an empty one: Reload, ShowProblem and ExportTo
    // each test for it again.
    if (!AppHistory)
        return;
    // A run's record comes in the middle of the schedule's pass, which must not wait
    // for the disk: the page follows once the history has read it back.
    connect(AppHistory, &THistory::Recorded, this, [this] {
        // A hidden page can skip the read, because showEvent reloads it when it appears.
        if (isVisible())
            ReloadLater();
    });
    connect(AppHistory, &THistory::Read, this, &THistoryPage::ShowRead);
    connect(AppHistory, &THistory::StateChanged, this, &THistoryPage::ShowProblem);
}

THistoryFilter THistoryPage::Filter() const
{
    THistoryFilter filter;
    filter.ProblemsOnly = cbHistoryShow->currentIndex() == ShowProblems;
    // The day is set for this choice alone; otherwise the date in the disabled field would narrow
    // the other choices as well.
    if (cbHistoryShow->currentIndex() == ShowDay)
        filter.Day = edHistoryDay->date();
    return filter;
}

void THistoryPage::ShowChoiceChanged()
{
    edHistoryDay->setEnabled(cbHistoryShow->currentIndex() == ShowDay);
    Reload();
}

void THistoryPage::Reload()
{
    // With the ticket at 0, ShowRead drops an answer still to come. It could hold older records,
    // or those of the previous choice, and would replace what is read here.
    FTicket = 0; // what is on its way was asked for before
    FAgain = false;
    Model->SetRecords(AppHistory ? AppHistory->Newest(ShownRecords, Filter())
                                 : QList<TRunRecord>());
    ShowProblem();
}

void THistoryPage::ReloadLater()
{
    if (!AppHistory)
        return;
    // If three records arrive while a read is out, FAgain is set three times but only one more
    // read follows, from ShowRead.
    if (FTicket) {
        FAgain = true; // one read at a time; the next covers them all
        return;
    }
    // The filter is taken at the moment of asking. A choice changed afterwards goes through
    // Reload, which gives up this ticket.
    FTicket = AppHistory->NewestLater(ShownRecords, Filter());
}

void THistoryPage::ShowRead(quint64 Ticket, const QList<TRunRecord> &Records)
{
    // Answers that Reload has given up, or that belong to another request, are ignored here.
    if (!FTicket || Ticket != FTicket)
        return;
    // Cleared before ReloadLater is called below; with the ticket still set, that call would only
    // set FAgain and never ask.
    FTicket = 0;
    Model->SetRecords(Records);
    ShowProblem();
    // Takes the flag and resets it in one step, so that one mark leads to one further read.
    if (std::exchange(FAgain, false))
        ReloadLater();
}

void THistoryPage::ShowProblem()
{
    lbHistoryProblem->setText(AppHistory ? AppHistory->Problem() : QString());
}

void THistoryPage::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    Reload();
    // Sent after the reload, so the current records are in the table when the page counts as seen.
    Q_EMIT Seen();
}

bool THistoryPage::ExportTo(const QString &FileName, QString *Error) const
{
    // Uses the same choice as the table, but without its limit of ShownRecords.
    const QList<TRunRecord> records =
        AppHistory ? AppHistory->Newest(INT_MAX, Filter()) : QList<TRunRecord>();
    // Written beside and then put in place: a failed export leaves no half file.
    QSaveFile file(FileName);
    // The steps run in this order and stop at the first failure. Only commit replaces the target,
    // so until then a file already there keeps its content.
    if (file.open(QIODevice::WriteOnly) && file.write(HistoryCsv(records)) >= 0 && file.commit())
        return true;
    if (Error)
        *Error = file.errorString();
    return false;
}

void THistoryPage::sbHistoryExportClick()
{
    const QString suggested = QDir::home().filePath(
        QStringLiteral("sorv-history-%1.csv").arg(QDate::currentDate().toString(Qt::ISODate)));
    const QString fileName = QFileDialog::getSaveFileName(this, tr("Export History"), suggested,
                                                          tr("CSV files (*.csv);;All files (*)"));
    // An empty name means the user cancelled the dialog.
    if (fileName.isEmpty())
        return;
    // The wait cursor covers only the reading and writing. It is taken back before the message box
    // opens, so that the user does not answer under it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool written = ExportTo(fileName, &error);
    QApplication::restoreOverrideCursor();
    if (!written)
        ShowMsgBox(tr("Cannot export to %1: %2").arg(fileName, error), QString(),
                   MB_OK | MB_ICONHAND);
}
