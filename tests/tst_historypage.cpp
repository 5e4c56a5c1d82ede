// The History page of the events window: what it shows, its choices, and the CSV
// file it exports, over a real history database.
#include "EventsWindowFixture.h"

#include "engine/ChecksRunner.h"
#include "model/Config.h"
#include "model/History.h"
#include "support/SlowSync.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "ui/ElidedLabel.h"
#include "ui/HistoryPage.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

const QDate Day(2026, 3, 9);

TRunRecord Media(const QTime &Due, int RanMs, TRunResult Result, const QString &Reason = {})
{
    TRunRecord record;
    record.Due = QDateTime(Day, Due);
    record.Ran = record.Due.addMSecs(RanMs);
    record.EventType = 1;
    record.Channel = 1;
    record.MediaFile = QStringLiteral("/srv/bells/end, loud.mp3");
    record.Volume = 80;
    record.Result = Result;
    record.Reason = Reason;
    record.Description = QStringLiteral("/srv/bells/end, loud.mp3 (80%)");
    return record;
}

TRunRecord Note(const QDateTime &Ran, const QString &Text)
{
    TRunRecord record;
    record.Ran = Ran;
    record.Result = TRunResult::Note;
    record.Reason = Text;
    return record;
}

// The page's rows as the user reads them, one text per row.
QStringList Rows(const THistoryPage *Page)
{
    QStringList rows;
    const QAbstractItemModel *model = Page->tvHistory->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

} // namespace

class TstHistoryPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void showsWhatHappenedNewestFirst();
    void choices_data();
    void choices();
    void followsNewRecordsWhileShown();
    void tableHasRoomWhenShown();
    void exportWritesWhatASpreadsheetOpens();
    void exportToAFolderThatIsMissingFails();
    void eventThatWillFailIsMarkedAndListed();
    void failedRunShowsBelowTheListUntilHistoryIsSeen();
    void failedAndMissedRunsKeepTheirMarksAcrossARestart();
    void passDoesNotWaitForTheHistory();
    void lostOutputIsAProblemOfItsRun();

private:
    THistoryPage *OpenPage();
    std::unique_ptr<EventsWindowFixture> F;
    std::unique_ptr<THistory> FHistory;
};

void TstHistoryPage::initTestCase()
{
    // Before the first connection to a history file.
    QVERIFY(SlowSync::Install());
}

void TstHistoryPage::init()
{
    F = std::make_unique<EventsWindowFixture>();
    FHistory = std::make_unique<THistory>(F->env.dataHome() + QStringLiteral("/History.db"));
    QVERIFY(FHistory->Open());
    AppHistory = FHistory.get();
    FHistory->Record(Note(QDateTime(Day, QTime(6, 59, 58, 500)), QStringLiteral("Sorv started")));
    FHistory->Record(Media(QTime(7, 0), 1234, TRunResult::Played));
    TRunRecord late = Media(QTime(23, 59), 61500, TRunResult::Played);
    late.Trigger = TRunTrigger::CatchUp;
    FHistory->Record(Media(QTime(10, 45), 800, TRunResult::Failed,
                           QStringLiteral("File not found: /srv/bells/end, loud.mp3")));
    FHistory->Record(Media(QTime(11, 0), 20, TRunResult::Skipped));
    FHistory->Record(late);
}

void TstHistoryPage::cleanup()
{
    F.reset();
    AppHistory = nullptr;
    FHistory.reset();
}

THistoryPage *TstHistoryPage::OpenPage()
{
    TMainEventsForm *form = F->open();
    form->show();
    form->pcBottom->setCurrentWidget(form->tsHistory);
    return form->tsHistory;
}

void TstHistoryPage::showsWhatHappenedNewestFirst()
{
    THistoryPage *page = OpenPage();
    QCOMPARE(page->parentWidget()->parentWidget(), F->form->pcBottom);
    QCOMPARE(F->form->pcBottom->tabText(F->form->pcBottom->indexOf(page)), "History");
    QCOMPARE(Rows(page),
             (QStringList{
                 "2026-03-09 | 23:59 | 2026-03-10 00:00:01 | /srv/bells/end, loud.mp3 (80%) | "
                 "Played (late)",
                 "2026-03-09 | 11:00 | 11:00:00 | /srv/bells/end, loud.mp3 (80%) | "
                 "Skipped (disabled)",
                 "2026-03-09 | 10:45 | 10:45:00 | /srv/bells/end, loud.mp3 (80%) | "
                 "Failed: File not found: /srv/bells/end, loud.mp3",
                 "2026-03-09 | 07:00 | 07:00:01 | /srv/bells/end, loud.mp3 (80%) | Played",
                 "2026-03-09 |  | 06:59:58 | Sorv started | ",
             }));
    QVERIFY(page->lbHistoryProblem->text().isEmpty());
}

void TstHistoryPage::choices_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QStringList>("dues");
    QTest::newRow("All") << 0 << QDate() << QStringList{"23:59", "11:00", "10:45", "07:00", ""};
    QTest::newRow("Problems only") << 1 << QDate() << QStringList{"10:45"};
    // A late run after midnight belongs to the day it fell due.
    QTest::newRow("the day") << 2 << Day << QStringList{"23:59", "11:00", "10:45", "07:00", ""};
    QTest::newRow("the next day") << 2 << Day.addDays(1) << QStringList{};
    QTest::newRow("a day without records") << 2 << Day.addDays(-1) << QStringList{};
}

void TstHistoryPage::choices()
{
    QFETCH(int, choice);
    QFETCH(QDate, day);
    QFETCH(QStringList, dues);
    THistoryPage *page = OpenPage();
    QCOMPARE(page->cbHistoryShow->itemText(choice),
             (QStringList{"All", "Problems only", "On the day"}.at(choice)));
    if (day.isValid())
        page->edHistoryDay->setDate(day);
    page->cbHistoryShow->setCurrentIndex(choice);
    QCOMPARE(page->edHistoryDay->isEnabled(), choice == 2);
    QStringList shown;
    for (int row = 0; row < page->Model->rowCount(); ++row)
        shown << page->Model->index(row, 1).data().toString();
    QCOMPARE(shown, dues);
}

void TstHistoryPage::followsNewRecordsWhileShown()
{
    THistoryPage *page = OpenPage();
    QCOMPARE(page->Model->rowCount(), 5);
    FHistory->Record(Media(QTime(12, 0), 5, TRunResult::Missed));
    QTRY_COMPARE(page->Model->rowCount(), 6);
    QCOMPARE(Rows(page).constFirst(),
             "2026-03-09 | 12:00 | 12:00:00 | /srv/bells/end, loud.mp3 (80%) | Missed");
}

void TstHistoryPage::tableHasRoomWhenShown()
{
    THistoryPage *page = OpenPage();
    for (int i = 0; i < 20; ++i)
        FHistory->Record(Media(QTime(13, i), 5, TRunResult::Played));
    QTRY_VERIFY(page->tvHistory->isVisible());
    const int rowHeight = page->tvHistory->rowHeight(0);
    QVERIFY2(page->tvHistory->viewport()->height() >= 5 * rowHeight,
             qPrintable(QString::number(page->tvHistory->viewport()->height())));
    QVERIFY(F->form->pnMenu->height() >= F->form->height() / 2 - 10);
    // The other pages get their own height back, and the list keeps its rows.
    F->form->pcBottom->setCurrentIndex(0);
    QTRY_VERIFY(F->form->pnMenu->height() != F->form->height() / 2);
    const int others = F->form->pnMenu->height();
    F->form->pcBottom->setCurrentWidget(page);
    F->form->pcBottom->setCurrentIndex(0);
    QTRY_COMPARE(F->form->pnMenu->height(), others);
    QVERIFY(F->form->lstEventList->height() > 100);
}

void TstHistoryPage::exportWritesWhatASpreadsheetOpens()
{
    THistoryPage *page = OpenPage();
    page->cbHistoryShow->setCurrentIndex(2);
    page->edHistoryDay->setDate(Day);
    const QString target = F->env.root() + QStringLiteral("/export/day.csv");
    QVERIFY(QDir().mkpath(F->env.root() + QStringLiteral("/export")));
    // Answers the save dialog as a user would: types the name and saves.
    bool answered = false;
    QTimer driver;
    connect(&driver, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || answered)
            return;
        answered = true;
        // Typed into the name field, as a user does: selectFile alone may be undone
        // when the dialog's folder view finishes loading.
        dialog->selectFile(target);
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(target);
        static_cast<QDialog *>(dialog)->accept();
    });
    driver.start(50);
    page->sbHistoryExport->click();
    QVERIFY(answered);
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "date,due,ran,event,kind,channel,file,volume,started,result,reason\r\n"
        "2026-03-09,,2026-03-09T06:59:58.500,Sorv started,,,,,schedule,note,\r\n"
        "2026-03-09,2026-03-09T07:00:00,2026-03-09T07:00:01.234,\"/srv/bells/end, loud.mp3 "
        "(80%)\",media,1,\"/srv/bells/end, loud.mp3\",80,schedule,played,\r\n"
        "2026-03-09,2026-03-09T10:45:00,2026-03-09T10:45:00.800,\"/srv/bells/end, loud.mp3 "
        "(80%)\",media,1,\"/srv/bells/end, loud.mp3\",80,schedule,failed,\"File not found: "
        "/srv/bells/end, loud.mp3\"\r\n"
        "2026-03-09,2026-03-09T11:00:00,2026-03-09T11:00:00.020,\"/srv/bells/end, loud.mp3 "
        "(80%)\",media,1,\"/srv/bells/end, loud.mp3\",80,schedule,skipped,\r\n"
        "2026-03-09,2026-03-09T23:59:00,2026-03-10T00:00:01.500,\"/srv/bells/end, loud.mp3 "
        "(80%)\",media,1,\"/srv/bells/end, loud.mp3\",80,catch-up,played,\r\n";
    QCOMPARE(readFile(target), expected);
}

void TstHistoryPage::exportToAFolderThatIsMissingFails()
{
    THistoryPage *page = OpenPage();
    QString error;
    const QString target = F->env.root() + QStringLiteral("/missing/all.csv");
    QVERIFY(!page->ExportTo(target, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo::exists(target));
}

void TstHistoryPage::eventThatWillFailIsMarkedAndListed()
{
    const QString missing = F->env.root() + QStringLiteral("/share/bell.mp3");
    F->events().AddMedia(8, 0, -1, true, false, 1, missing, 80);
    F->events().AddStop(9, 0, -1, true, false, 0);
    F->now = QDateTime(Day, QTime(7, 0));
    TMainEventsForm *form = F->open();
    form->show();
    QTRY_COMPARE(form->lbAlert->text(), "1 event will fail: see History");
    QVERIFY(form->lbAlert->isVisible());
    QCOMPARE(form->CheckWarning(form->RowEvent(0)), "File not found: " + missing);
    QCOMPARE(form->CheckWarning(form->RowEvent(1)), QString());

    form->pcBottom->setCurrentWidget(form->tsHistory);
    form->tsHistory->cbHistoryShow->setCurrentIndex(1); // Problems only
    QCOMPARE(Rows(form->tsHistory),
             (QStringList{
                 "2026-03-09 | 08:00 | 07:00:00 | " + missing +
                     " (80%) | Will fail: File not found: " + missing,
                 "2026-03-09 | 10:45 | 10:45:00 | /srv/bells/end, loud.mp3 (80%) | "
                 "Failed: File not found: /srv/bells/end, loud.mp3",
             }));

    // The file comes back: the next confirmed change looks again.
    QVERIFY(writeFile(missing, "not even sound"));
    form->SaveSettings();
    QTRY_VERIFY(!form->ChecksAhead->IsRunning());
    QVERIFY(form->CheckWarning(form->RowEvent(0)).startsWith("Cannot open: "));
    QCOMPARE(form->lbAlert->text(), "1 event will fail: see History");
}

void TstHistoryPage::failedRunShowsBelowTheListUntilHistoryIsSeen()
{
    TMainEventsForm *form = F->open();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    const QRect buttons = form->sbEventNew->geometry();
    const QSize window = form->size();
    FHistory->Record(Media(QTime(11, 30), 300, TRunResult::Failed,
                           QStringLiteral("File not found: /srv/bells/Bell.mp3")));
    QCOMPARE(form->lbAlert->text(), "11:30 end, loud failed: file not found");
    // A line far longer than the window: cut to fit, whole in its hint; nothing moves.
    const QString longWhy = QString(300, u'x');
    FHistory->Record(Media(QTime(11, 31), 300, TRunResult::Failed, longWhy));
    QTRY_VERIFY(form->lbAlert->text().contains(longWhy));
    QCOMPARE(form->lbAlert->toolTip(), form->lbAlert->text());
    // A layout that would move something is done by now.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(form->size(), window);
    QCOMPARE(form->sbEventNew->geometry(), buttons);
    QVERIFY(form->lbAlert->geometry().right() < form->width());
    form->pcBottom->setCurrentWidget(form->tsHistory);
    QTRY_VERIFY(form->lbAlert->text() != "11:30 end, loud failed: file not found");
}

// A run that failed or was missed keeps its mark after a restart, as the history
// recorded it: not the done mark that the last run kept in the settings file gives.
void TstHistoryPage::failedAndMissedRunsKeepTheirMarksAcrossARestart()
{
    const QString gone = F->env.dataHome() + QStringLiteral("/gone.mp3");
    F->events().AddStop(7, 1, -1, true, false, 1);             // missed
    F->events().AddMedia(7, 5, -1, true, false, 1, gone, 80);  // failed
    F->events().AddStop(7, 5, -1, true, false, 2);             // done
    F->events().AddStop(7, 5, -1, false, false, 3);            // skipped
    F->events().AddMedia(7, 10, -1, true, false, 1, gone, 80); // still to come
    F->open();
    F->tickAt(6, 59);
    F->tickAt(7, 5, 10); // a pass held up for five minutes
    QCOMPARE(F->marks(), "MFDS.");

    F->form.reset();
    AppHistory = nullptr;
    FHistory.reset();
    delete AppConfig;
    AppConfig = new TAppConfig(F->iniPath);
    AppConfig->Load();
    FHistory = std::make_unique<THistory>(F->env.dataHome() + QStringLiteral("/History.db"));
    QVERIFY(FHistory->Open());
    AppHistory = FHistory.get();
    F->now = QDateTime(F->today, QTime(7, 6));
    F->open();
    QCOMPARE(F->marks(), "MFDS.");
    // The next day starts without them.
    F->tickAt(QDateTime(F->today.addDays(1), QTime(0, 0, 1)));
    QCOMPARE(F->marks(), ".....");
}

// A busy minute while the disk holds every sync of the history: the pass runs all its
// events; once the disk answers, the file has their records in the pass's order and
// the page shows them.
void TstHistoryPage::passDoesNotWaitForTheHistory()
{
    for (int channel = 1; channel <= 4; ++channel)
        F->events().AddStop(7, 30, -1, true, false, channel);
    THistoryPage *page = OpenPage();
    F->tickAt(7, 29);
    FHistory->Flush();

    SlowSync::Hold();
    const auto release = qScopeGuard([] { SlowSync::Release(); });
    F->tickAt(7, 30, 1);
    QCOMPARE(F->marks(), "DDDD");
    QTRY_COMPARE(SlowSync::Waiting(), 1); // the first record's sync, not yet done

    // (The checks ahead may add a warning of their own for each stop.)
    const auto stopsShown = [page] {
        return Rows(page).filter(QRegularExpression(" \\| 07:30 \\| .* \\| Stopped$")).size();
    };
    QCOMPARE(stopsShown(), 0);
    SlowSync::Release();
    QTRY_COMPARE(stopsShown(), 4);
    QStringList runs;
    for (const TRunRecord &record : FHistory->Newest(20))
        if (record.Result == TRunResult::Stopped)
            runs.prepend(QStringLiteral("%1 %2")
                             .arg(record.Due.toString(QStringLiteral("HH:mm")))
                             .arg(record.Channel));
    QCOMPARE(runs, (QStringList{"07:30 1", "07:30 2", "07:30 3", "07:30 4"}));
}

// An output that went away under a playing run is a problem of that run's own.
void TstHistoryPage::lostOutputIsAProblemOfItsRun()
{
    FHistory->Record(
        Media(QTime(11, 0), 95000, TRunResult::OutputLost,
              QStringLiteral("\"Hall\" was disconnected; channel 1 plays on the default output")));
    THistoryPage *page = OpenPage();
    page->cbHistoryShow->setCurrentIndex(1); // Problems only
    QCOMPARE(Rows(page),
             (QStringList{
                 "2026-03-09 | 11:00 | 11:01:35 | /srv/bells/end, loud.mp3 (80%) | Output lost: "
                 "\"Hall\" was disconnected; channel 1 plays on the default output",
                 "2026-03-09 | 10:45 | 10:45:00 | /srv/bells/end, loud.mp3 (80%) | "
                 "Failed: File not found: /srv/bells/end, loud.mp3",
             }));
}

SORV_TEST_MAIN(TstHistoryPage)
#include "tst_historypage.moc"
