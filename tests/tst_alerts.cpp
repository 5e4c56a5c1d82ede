// What the tray hint and the status line say: the next event, and what went wrong.
#include "model/Alerts.h"
#include "model/EventList.h"
#include "support/TestMain.h"

#include <QTest>

namespace {

// One fixed day serves the records and the "now" of each row, so the expected texts hold whenever
// the suite runs.
const QDate Today(2026, 3, 9);

// Gives a record due at 10:45. Description is filled for a volume event alone; for a media event
// it stays empty, so the name in the expected line has to come from File.
TRunRecord Problem(TRunResult Result, quint8 Kind, const QString &File, const QString &Reason)
{
    TRunRecord record;
    record.Due = QDateTime(Today, QTime(10, 45));
    record.Ran = record.Due.addMSecs(900);
    record.EventType = Kind;
    record.Channel = 1;
    record.MediaFile = File;
    record.Result = Result;
    record.Reason = Reason;
    record.Description = Kind == etVolume ? QStringLiteral("Master Volume: 30%") : QString();
    return record;
}

} // namespace

class TstAlerts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void problemLine_data();
    void problemLine();
    void nextEvent_data();
    void nextEvent();
};

void TstAlerts::problemLine_data()
{
    QTest::addColumn<TRunRecord>("record");
    QTest::addColumn<QString>("line");
    QTest::newRow("missing file") << Problem(TRunResult::Failed, etMedia, "/srv/bells/Bell.mp3",
                                             "File not found: /srv/bells/Bell.mp3")
                                  << "10:45 Bell failed: file not found";
    // Just the last suffix goes, so notes.txt.mp3 is shown as notes.txt, and the dot in the folder
    // name a.b plays no part. The text after the colon stays here, while the row above loses its
    // path; both reasons start in lower case.
    QTest::newRow("not audio") << Problem(TRunResult::Failed, etMedia, "/srv/a.b/notes.txt.mp3",
                                          "Cannot open: not an audio file")
                               << "10:45 notes.txt failed: cannot open: not an audio file";
    QTest::newRow("missed") << Problem(TRunResult::Missed, etMedia, "/srv/bells/Bell.mp3", "")
                            << "10:45 Bell missed";
    // The words of a master volume event on a card without that control.
    QTest::newRow("mixer")
        << Problem(TRunResult::Failed, etVolume, "", "The sound card has no Master control")
        << "10:45 Master Volume: 30% failed: the sound card has no Master control";
    // An empty line is the answer for a run without a problem.
    QTest::newRow("a run that played is no problem")
        << Problem(TRunResult::Played, etMedia, "/srv/bells/Bell.mp3", "") << "";
}

void TstAlerts::problemLine()
{
    QFETCH(TRunRecord, record);
    QFETCH(QString, line);
    QCOMPARE(ProblemLine(record), line);
}

void TstAlerts::nextEvent_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QString>("text");
    QTest::newRow("twelve minutes ahead")
        << QTime(10, 33, 0) << "next: 10:45 Bell, channel 1 (in 12 min)";
    // 11 and a half minutes remain, which are rounded up to 12.
    QTest::newRow("part of a minute counts whole")
        << QTime(10, 33, 30) << "next: 10:45 Bell, channel 1 (in 12 min)";
    // One second past the due time the event still counts as next, because the list holds no run
    // of it and its minute is not over.
    QTest::newRow("its own minute, not yet run")
        << QTime(10, 45, 1) << "next: 10:45 Bell, channel 1 (now)";
    // The 11:00 volume event is disabled, so the wait runs from 10:46 to 13:05.
    QTest::newRow("disabled events are passed over")
        << QTime(10, 46) << "next: 13:05 Stop playing, channel 2 (in 2 h 19 min)";
    // Exactly 60 minutes: the minutes part is dropped when it is zero.
    QTest::newRow("whole hours") << QTime(12, 5) << "next: 13:05 Stop playing, channel 2 (in 1 h)";
    // The enabled event at hour 25 must not be offered here.
    QTest::newRow("after the last") << QTime(13, 6) << "No more events today";
}

void TstAlerts::nextEvent()
{
    QFETCH(QTime, now);
    QFETCH(QString, text);
    TEventList events;
    events.AddMedia(10, 45, -1, true, false, 1, "/srv/bells/Bell.mp3", 80);
    events.AddVolume(11, 0, -1, false, false, 40);
    events.AddStop(13, 5, -1, true, false, 2);
    // Out of range, from a hand-edited file: never falls due.
    events.AddStop(25, 0, -1, true, false, 0);
    events.SortByTime();
    QCOMPARE(NextEventText(events, QDateTime(Today, now)), text);
}

SORV_TEST_GUILESS_MAIN(TstAlerts)
#include "tst_alerts.moc"
