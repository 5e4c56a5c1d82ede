// The checks ahead on real files, probed by the sound engine's own decoder: what
// they flag, and that a file removed an hour before its event is seen then.
#include "engine/MediaProbe.h"
#include "model/ChecksAhead.h"
#include "model/DayPlans.h"
#include "model/EventList.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestMedia.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The moment most checks are made. Events later in the day fall due on 9 March, while one at 06:00
// has passed and falls due on 10 March.
const QDateTime Seven(QDate(2026, 3, 9), QTime(7, 0));

// One line per finding, in the order CheckAhead returns them. A finding without a valid due time
// reads "never" in place of the date.
QStringList Describe(const QList<TCheckFinding> &Findings)
{
    QStringList lines;
    for (const TCheckFinding &finding : Findings)
        lines << QStringLiteral("%1 %2").arg(finding.Due.isValid()
                                                 ? finding.Due.toString("yyyy-MM-dd HH:mm")
                                                 : QStringLiteral("never"),
                                             finding.Reason);
    return lines;
}

// Takes a new snapshot and probes the files again on each call, so a second call sees what changed
// on disk in between. No day filter is passed, so events count as running every day.
QList<TCheckFinding> Check(const TEventList &Events, const QDateTime &Now)
{
    return CheckAhead(CheckSnapshot(Events, Now),
                      [](const QString &File) { return ProbeMedia(File); });
}

} // namespace

// The tests share one temporary folder, filled once by initTestCase. They rely on bell.mp3 and
// gong.wav being playable, on notes.mp3 being text, and on missing.mp3 not being created by any of
// them.
class TstChecksAhead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void flagsWhatWillFail();
    void probeTellsAudioFromOtherFiles_data();
    void probeTellsAudioFromOtherFiles();
    void fileRemovedAnHourBeforeIsSeen();
    void disabledEventsAndOtherDaysAreLeftAlone();
    void stopLooksAtTheDaysOwnPlays_data();
    void stopLooksAtTheDaysOwnPlays();

private:
    QString File(const QString &Name) const { return FDir.filePath(Name); }
    QTemporaryDir FDir;
};

// Qt Test runs this before the other slots and skips them if it fails.
void TstChecksAhead::initTestCase()
{
    QVERIFY(FDir.isValid());
    QVERIFY(TestMedia::MakeTone(File("bell.mp3"), 0.5));
    QVERIFY(TestMedia::MakeTone(File("gong.wav"), 0.5));
    QVERIFY(writeFile(File("notes.mp3"), "Just some words, not a sound at all.\n"));
}

// Fourteen events give ten findings. The four that must stay unflagged are the 08:00 bell, the
// stops of channel 1 and of all channels at 09:00, and the 10:20 volume of 100.
void TstChecksAhead::flagsWhatWillFail()
{
    TEventList events;
    events.AddMedia(8, 0, -1, true, false, 1, File("bell.mp3"), 80);
    events.AddMedia(8, 5, -1, true, false, 2, File("missing.mp3"), 80);
    events.AddMedia(8, 10, -1, true, false, 3, File("notes.mp3"), 80);
    // The file itself is playable and 0 is within the volume range, so the finding is about
    // silence alone.
    events.AddMedia(8, 15, -1, true, false, 4, File("gong.wav"), 0);
    events.AddStop(9, 0, -1, true, false, 1);     // channel 1 plays at 08:00
    events.AddStop(9, 0, -1, true, false, 5);     // nothing plays on 5
    events.AddStop(9, 0, -1, true, false, 0);     // all channels: always fine
    events.AddStop(6, 0, -1, true, false, 2);     // before the 08:05 on channel 2
    events.AddVolume(24, 0, -1, true, false, 50); // from a hand-edited file
    // Channels and volumes a hand-edited file may hold.
    events.AddMedia(10, 0, -1, true, false, 9, File("bell.mp3"), 80);
    events.AddMedia(10, 5, -1, true, false, 2, File("bell.mp3"), 250);
    // A stop accepts channel 0 for all channels, hence its range of 0 to 5 against 1 to 5 for
    // media. It must be reported once, as out of range, and not also as having nothing to stop.
    events.AddStop(10, 10, -1, true, false, 6);
    events.AddVolumeWave(10, 15, -1, true, false, -5);
    events.AddVolumeSynth(10, 20, -1, true, false, 100); // in range
    // The expected findings follow this order by time of day, not by due date: the 06:00 stop
    // comes first although it is due a day later than the others.
    events.SortByTime();
    const QStringList found = Describe(Check(events, Seven));
    // Must come before the next comparison, which reads found.at(2) and would run past the end of
    // a shorter list.
    QCOMPARE(found.size(), 10);
    QCOMPARE(found, (QStringList{
                        "2026-03-10 06:00 Stops channel 2, which no earlier event plays on",
                        "2026-03-09 08:05 File not found: " + File("missing.mp3"),
                        found.at(2), // the decoder's own words, below
                        "2026-03-09 08:15 Plays at volume 0: nothing will be heard",
                        "2026-03-09 09:00 Stops channel 5, which no earlier event plays on",
                        "2026-03-09 10:00 Channel 9 is out of range (1 to 5)",
                        "2026-03-09 10:05 Volume 250% is out of range (0 to 100)",
                        "2026-03-09 10:10 Channel 6 is out of range (0 to 5)",
                        "2026-03-09 10:15 Volume -5% is out of range (0 to 100)",
                        "never Never falls due: 24:00 is not a time of day",
                    }));
    // The comparison above matches this entry with itself, so its time and the fixed part of its
    // text are checked here.
    QVERIFY2(found.at(2).startsWith("2026-03-09 08:10 Cannot open: "), qPrintable(found.at(2)));
}

void TstChecksAhead::probeTellsAudioFromOtherFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("audio");
    QTest::newRow("mp3") << "bell.mp3" << true;
    QTest::newRow("wav") << "gong.wav" << true;
    QTest::newRow("text named .mp3") << "notes.mp3" << false;
    QTest::newRow("missing") << "missing.mp3" << false;
}

// ProbeMedia returns an empty string for a playable file and a reason otherwise, so emptiness
// alone gives the verdict.
void TstChecksAhead::probeTellsAudioFromOtherFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, audio);
    const QString problem = ProbeMedia(File(name));
    QCOMPARE(problem.isEmpty(), audio);
}

void TstChecksAhead::fileRemovedAnHourBeforeIsSeen()
{
    // Works on a copy, because the other tests still need bell.mp3 after the removal.
    QVERIFY(QFile::copy(File("bell.mp3"), File("share-bell.mp3")));
    TEventList events;
    events.AddMedia(8, 0, -1, true, false, 1, File("share-bell.mp3"), 80);
    // At 06:00 the file is still there and nothing is flagged. The same event checked at 07:00
    // must be, so a result kept from the first check would fail the test.
    QCOMPARE(Describe(Check(events, Seven.addSecs(-3600))), QStringList{});
    QVERIFY(QFile::remove(File("share-bell.mp3")));
    QCOMPARE(Describe(Check(events, Seven)),
             QStringList{"2026-03-09 08:00 File not found: " + File("share-bell.mp3")});
}

// Both events name the same missing file, so only the time in a finding shows which one was looked
// at.
void TstChecksAhead::disabledEventsAndOtherDaysAreLeftAlone()
{
    TEventList events;
    events.AddMedia(8, 0, -1, false, false, 1, File("missing.mp3"), 80);
    events.AddMedia(8, 30, -1, true, false, 1, File("missing.mp3"), 80);
    events.SortByTime();
    // An event whose schedule leaves out the next 24 hours is not looked at.
    const QList<TCheckEvent> snapshot = CheckSnapshot(
        events, Seven, [](const TEventItem &, const QDate &Date) { return Date.day() == 20; });
    // The disabled event is left out of the snapshot. The enabled one stays, but without a due
    // time, since the filter accepts only the 20th. Unlike an event at 24:00, it must not be
    // reported as never falling due.
    QCOMPARE(snapshot.size(), 1);
    QVERIFY(!snapshot.constFirst().NextDue.isValid());
    QCOMPARE(Describe(CheckAhead(snapshot, {})), QStringList{});
    // Every day: the enabled one is looked at, the disabled one is not.
    QCOMPARE(Describe(Check(events, Seven)),
             QStringList{"2026-03-09 08:30 File not found: " + File("missing.mp3")});
}

// A stop has something to stop only where a media event on its channel runs before
// it on the same day: of the day's plan and on the day's weekday.
void TstChecksAhead::stopLooksAtTheDaysOwnPlays_data()
{
    QTest::addColumn<QString>("mediaPlan");
    QTest::addColumn<quint8>("mediaDays");
    QTest::addColumn<int>("stopHour");
    QTest::addColumn<QString>("found"); // empty: nothing flagged

    const QString flagged = "Stops channel 2, which no earlier event plays on";
    const quint8 tuesday = Weekdays::Bit(2);
    // 2026-03-09 is a Monday; the stop at 09:00 falls due today, the one at 06:00 tomorrow.
    QTest::newRow("same plan, every day") << "Normal" << Weekdays::All << 9 << QString();
    QTest::newRow("the play is another plan's") << "Half day" << Weekdays::All << 9 << flagged;
    QTest::newRow("the play is on other weekdays")
        << "Normal" << quint8(Weekdays::Bit(6) | Weekdays::Bit(7)) << 9 << flagged;
    // The stop falls due on Tuesday 10 March at 06:00, an hour after that day's play at 05:00, so
    // it has something to stop.
    QTest::newRow("both tomorrow, the play on Tuesdays only")
        << "Normal" << tuesday << 6 << QString();
    // The stop falls due on Monday at 09:00, but the play first runs on Tuesday at 05:00.
    // Comparing clock times alone would wrongly let this pass.
    QTest::newRow("the stop today, the play on Tuesdays only")
        << "Normal" << tuesday << 9 << flagged;
}

void TstChecksAhead::stopLooksAtTheDaysOwnPlays()
{
    QFETCH(QString, mediaPlan);
    QFETCH(quint8, mediaDays);
    QFETCH(int, stopHour);
    QFETCH(QString, found);

    TDayPlans plans;
    // The plan must exist before an event refers to it; an empty string means it was added.
    QCOMPARE(plans.AddPlan("Half day"), QString());
    TEventList events;
    // At 05:00 the play is earlier on the clock than either stop hour, so the outcome depends on
    // plan and weekday alone. The returned index is used at once, before SortByTime can move the
    // event.
    const qint32 media = events.AddMedia(5, 0, -1, true, false, 2, File("bell.mp3"), 80);
    events.Items(media)->Plan = mediaPlan;
    events.Items(media)->Weekdays = mediaDays;
    events.AddStop(quint16(stopHour), 0, -1, true, false, 2);
    events.SortByTime();
    const auto runsOn = [&plans](const TEventItem &Event, const QDate &Date) {
        return plans.RunsOn(Event, Date);
    };
    QStringList reasons;
    for (const TCheckFinding &finding : CheckAhead(CheckSnapshot(events, Seven, runsOn), {}))
        reasons << finding.Reason;
    // An empty expectation has to become an empty list; wrapping it would demand one finding with
    // an empty reason.
    QCOMPARE(reasons, found.isEmpty() ? QStringList() : QStringList{found});
}

SORV_TEST_GUILESS_MAIN(TstChecksAhead)
#include "tst_checksahead.moc"
