// The scheduler alone, on a clock the test moves, in a time zone with daylight
// saving: minutes skipped by a blocked pass, a suspend, the clock set forward or
// back, both changes of daylight saving, midnight, restarts, and events stored
// for the current minute. Close events make each run visible without sound.
#include "engine/Scheduler.h"
#include "engine/SchedulerClock.h"
#include "model/Alerts.h"
#include "model/Config.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <ctime>
#include <memory>

namespace {

// "2024-03-31 03:00:05" is local time; "2024-10-27 00:30:00Z" is UTC, for the
// hour that the end of daylight saving repeats.
QDateTime Instant(const QString &Text)
{
    QString iso = Text;
    iso.replace(u' ', u'T');
    const QDateTime time = QDateTime::fromString(iso, Qt::ISODateWithMs);
    return time.timeSpec() == Qt::LocalTime ? time : time.toLocalTime();
}

QChar Letter(const TRunRecord &Record)
{
    switch (Record.Result) {
    case TRunResult::Skipped:
        return u'S';
    case TRunResult::Missed:
        return u'M';
    case TRunResult::Failed:
        return u'F';
    default:
        return Record.Trigger == TRunTrigger::CatchUp ? u'L' : u'R';
    }
}

} // namespace

class TestSchedulerClock : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<TScheduler> scheduler;
    QDateTime now;
    QElapsedTimer running; // the clock of theMinuteTimerRunsTheMinutesEvents
    // "07:00R" ran on time, "L" late, "M" missed, "S" skipped; one per record.
    QStringList runs;

    QString iniPath() const { return env->dataHome() + QStringLiteral("/SORV.INI"); }

    // A fresh program: the settings read from the file, a new scheduler.
    void startProgram()
    {
        scheduler.reset();
        delete AppConfig;
        AppConfig = new TAppConfig(iniPath());
        AppConfig->Load();
        scheduler = std::make_unique<TScheduler>();
        connect(scheduler.get(), &TScheduler::RunRecorded, this, [this](const TRunRecord &Record) {
            if (Record.Result != TRunResult::Note)
                runs << Record.Due.toString(QStringLiteral("HH:mm")) + Letter(Record);
        });
        scheduler->Start();
    }

    // Events "HH:MM" (a "-" before the time: disabled), saved as the settings file.
    void writeEvents(const QStringList &Times, qint32 MissedMinutes)
    {
        TAppConfig config(iniPath());
        config.MissedMinutes = MissedMinutes;
        for (const QString &time : Times) {
            const bool enabled = !time.startsWith(u'-');
            const QTime t = QTime::fromString(time.mid(enabled ? 0 : 1), QStringLiteral("HH:mm"));
            config.Events.AddClose(quint16(t.hour()), quint16(t.minute()), -1, enabled, false);
        }
        config.Save();
    }

    void tickAt(const QDateTime &Time)
    {
        now = Time;
        scheduler->Tick();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(Instant("2024-03-31 01:59:00").offsetFromUtc(), 3600);
        QCOMPARE(Instant("2024-03-31 03:00:00").offsetFromUtc(), 7200);
    }
    void cleanupTestCase() { SetSchedulerClock({}); }
    void init()
    {
        SetSchedulerClock([this] { return now; });
        env = std::make_unique<TestEnv>();
        QVERIFY(env->isValid());
        runs.clear();
    }
    void cleanup()
    {
        scheduler.reset();
        delete AppConfig;
        AppConfig = nullptr;
    }

    void clockChanges_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("missedMinutes");
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<QStringList>("expected");

        const QStringList minutes{"07:00", "07:01", "07:02"};
        QTest::newRow("a pass blocked for two minutes")
            << minutes << 1 << QStringList{"2024-03-14 06:59:58", "2024-03-14 07:02:05"}
            << QStringList{"07:00M", "07:01L", "07:02R"};
        QTest::newRow("suspended for 30 s over the minute")
            << minutes << 1 << QStringList{"2024-03-14 06:59:50", "2024-03-14 07:00:20"}
            << QStringList{"07:00R"};
        QTest::newRow("suspended for 5 min")
            << minutes << 1 << QStringList{"2024-03-14 06:57:40", "2024-03-14 07:02:40"}
            << QStringList{"07:00M", "07:01L", "07:02R"};
        QTest::newRow("suspended for 5 min, catching up 5")
            << minutes << 5 << QStringList{"2024-03-14 06:57:40", "2024-03-14 07:02:40"}
            << QStringList{"07:00L", "07:01L", "07:02R"};
        QTest::newRow("suspended for 3 h")
            << QStringList{"07:00", "09:59", "-09:59"} << 1
            << QStringList{"2024-03-14 07:00:01", "2024-03-14 10:00:30"}
            << QStringList{"07:00R", "09:59L", "09:59S"};
        QTest::newRow("none missed when catching up a whole day")
            << QStringList{"07:00", "09:59"} << 1440
            << QStringList{"2024-03-14 06:59:01", "2024-03-14 10:00:30"}
            << QStringList{"07:00L", "09:59L"};
        QTest::newRow("clock forward an hour")
            << QStringList{"07:00", "07:30", "07:59", "08:00"} << 1
            << QStringList{"2024-03-14 07:00:30", "2024-03-14 08:00:31"}
            << QStringList{"07:00R", "07:30M", "07:59L", "08:00R"};
        QTest::newRow("clock back 5 minutes")
            << QStringList{"06:59", "07:00", "07:02"} << 1
            << QStringList{"2024-03-14 06:59:10", "2024-03-14 07:00:30", "2024-03-14 07:03:00",
                           "2024-03-14 06:58:02", "2024-03-14 06:59:02", "2024-03-14 07:00:02",
                           "2024-03-14 07:01:02", "2024-03-14 07:02:02", "2024-03-14 07:03:02"}
            << QStringList{"06:59R", "07:00R", "07:02L"};
        QTest::newRow("midnight") << QStringList{"23:59", "00:00", "00:01"} << 1
                                  << QStringList{"2024-03-14 23:59:30", "2024-03-15 00:00:02",
                                                 "2024-03-15 00:01:02", "2024-03-15 23:59:01",
                                                 "2024-03-16 00:00:01"}
                                  << QStringList{"23:59R", "00:00R", "00:01R", "23:59R", "00:00R"};
        // The times of the skipped hour do not exist: they fell due when it ended, at
        // 03:00, as late as the wall clock says (02:00 an hour, 02:59 a minute).
        QTest::newRow("the hour skipped when daylight saving begins")
            << QStringList{"01:59", "02:00", "02:30", "02:59", "03:00"} << 1
            << QStringList{"2024-03-31 01:59:30", "2024-03-31 03:00:01"}
            << QStringList{"01:59R", "03:00M", "03:00M", "03:00L", "03:00R"};
        QTest::newRow("the skipped hour, catching up an hour")
            << QStringList{"02:00", "02:30", "03:00"} << 60
            << QStringList{"2024-03-31 01:59:30", "2024-03-31 03:00:01"}
            << QStringList{"03:00L", "03:00L", "03:00R"};
        QTest::newRow("the hour repeated when daylight saving ends")
            << QStringList{"02:00", "02:30", "02:59", "03:00"} << 1
            << QStringList{"2024-10-27 00:00:01Z", "2024-10-27 00:30:01Z", "2024-10-27 00:59:01Z",
                           "2024-10-27 01:00:01Z", "2024-10-27 01:30:01Z", "2024-10-27 01:59:01Z",
                           "2024-10-27 02:00:01Z"}
            << QStringList{"02:00R", "02:30R", "02:59R", "03:00R"};
    }
    void clockChanges()
    {
        QFETCH(QStringList, events);
        QFETCH(int, missedMinutes);
        QFETCH(QStringList, ticks);
        QFETCH(QStringList, expected);
        writeEvents(events, missedMinutes);
        startProgram();
        for (const QString &tick : ticks)
            tickAt(Instant(tick));
        QCOMPARE(runs, expected);
    }

    void restarts_data()
    {
        QTest::addColumn<QString>("restart");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("within the minute") << "2024-03-14 07:00:40" << QStringList{"07:00R"};
        QTest::newRow("later that day")
            << "2024-03-14 09:00:10" << QStringList{"07:00R", "08:59L", "09:00R"};
        QTest::newRow("the next day") << "2024-03-15 07:00:10" << QStringList{"07:00R", "07:00R"};
    }
    // The last run is kept in the settings file: a restart does not run an event again.
    void restarts()
    {
        QFETCH(QString, restart);
        QFETCH(QStringList, expected);
        writeEvents({"07:00", "08:59", "09:00"}, 1);
        startProgram();
        tickAt(Instant("2024-03-14 07:00:03"));
        QCOMPARE(runs, QStringList{"07:00R"});
        startProgram(); // the file saved after the pass is read again
        if (QDateTime(Instant(restart)).date() == QDate(2024, 3, 14))
            QCOMPARE(AppConfig->Events.Items(0)->Done, true); // shown as run today
        tickAt(Instant(restart));
        QCOMPARE(runs, expected);
    }

    // A program started at 08:00:40 still rings the 08:00 bell, and the one of the
    // minute before; earlier ones it leaves alone.
    void theStartMinuteAndTheOnesBeforeRunLate_data()
    {
        QTest::addColumn<int>("missedMinutes");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("1") << 1 << QStringList{"07:59L", "08:00R"};
        QTest::newRow("0") << 0 << QStringList{"08:00R"};
        QTest::newRow("3") << 3 << QStringList{"07:57L", "07:59L", "08:00R"};
        QTest::newRow("a day") << 1440 << QStringList{"07:56L", "07:57L", "07:59L", "08:00R"};
    }
    void theStartMinuteAndTheOnesBeforeRunLate()
    {
        QFETCH(int, missedMinutes);
        QFETCH(QStringList, expected);
        writeEvents({"07:56", "07:57", "07:59", "08:00"}, missedMinutes);
        startProgram();
        tickAt(Instant("2024-03-14 08:00:40"));
        QCOMPARE(runs, expected);
    }

    void aStartDuringMidnightRunsMidnightsEvents()
    {
        writeEvents({"00:00"}, 1);
        startProgram();
        tickAt(Instant("2024-03-14 00:00:10"));
        QCOMPARE(runs, QStringList{"00:00R"});
    }

    // "Does it ring now?": an event stored for the current minute after its pass
    // runs at the next tick, unless it ran today.
    void anEventStoredForTheCurrentMinuteRunsAtTheNextTick()
    {
        writeEvents({"07:00"}, 1);
        startProgram();
        tickAt(Instant("2024-03-14 07:00:01"));
        AppConfig->Events.AddClose(7, 0, -1, true, false);
        tickAt(Instant("2024-03-14 07:00:03"));
        QCOMPARE(runs, (QStringList{"07:00R", "07:00R"}));
        tickAt(Instant("2024-03-14 07:00:05"));
        QCOMPARE(runs.size(), 2);

        // An edit stores a new event that keeps the old one's last run.
        const TEventItem *old = AppConfig->Events.Items(0);
        const QDateTime lastRun = old->LastRun;
        AppConfig->Events.AddClose(7, 0, -1, true, false);
        AppConfig->Events.Items(2)->LastRun = lastRun;
        AppConfig->Events.Delete(0);
        tickAt(Instant("2024-03-14 07:00:08"));
        QCOMPARE(runs.size(), 2);
    }

    // Disable suspends the schedule: what falls due meanwhile is neither run
    // afterwards nor reported missed.
    void minutesPassedWhileDisabledAreNotCaughtUp()
    {
        writeEvents({"07:00", "07:05"}, 10);
        startProgram();
        tickAt(Instant("2024-03-14 06:59:01"));
        scheduler->SetDisabled(true);
        for (int second = 0; second < 240; second += 30)
            tickAt(Instant("2024-03-14 07:00:00").addSecs(second));
        now = Instant("2024-03-14 07:04:10");
        scheduler->SetDisabled(false);
        tickAt(Instant("2024-03-14 07:05:01"));
        QCOMPARE(runs, QStringList{"07:05R"});
    }

    // An event that ran and is then moved to a later time of the day runs at its new
    // time, and the hints say so before. Move Down swaps the times of two events: the
    // one that takes the earlier time, already passed, does not run for it.
    void anEventMovedLaterRunsAtItsNewTime_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<QString>("newTime");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Move Down") << "down"
                                   << "09:00" << QStringList{"07:00R", "09:00R"};
        QTest::newRow("an edit") << "edit"
                                 << "08:30" << QStringList{"07:00R", "08:30R", "09:00R"};
    }
    void anEventMovedLaterRunsAtItsNewTime()
    {
        QFETCH(QString, move);
        QFETCH(QString, newTime);
        QFETCH(QStringList, expected);
        writeEvents({"07:00", "09:00"}, 1);
        startProgram();
        tickAt(Instant("2024-03-14 07:00:03"));
        QCOMPARE(runs, QStringList{"07:00R"});

        now = Instant("2024-03-14 07:30:00");
        TEventList &events = AppConfig->Events;
        const quint64 moved = events.Items(0)->Serial;
        if (move == u"down") {
            events.MoveDown(0);
        } else {
            // As the editor stores an edit: a new event keeping the old one's last run.
            const QDateTime lastRun = events.Items(0)->LastRun;
            events.Items(events.AddClose(8, 30, -1, true, false))->LastRun = lastRun;
            events.Delete(0);
        }
        events.SortByTime();
        if (move == u"down")
            QCOMPARE(events.Items(1)->Serial, moved);
        // The tray hint and the sleep inhibitor both wait for it.
        QCOMPARE(NextEventText(events, now).left(12), QStringLiteral("next: %1 ").arg(newTime));
        QVERIFY2(scheduler->StayAwakeReason().contains(newTime),
                 qPrintable(scheduler->StayAwakeReason()));

        for (const char *tick : {"2024-03-14 08:30:02", "2024-03-14 09:00:02"})
            tickAt(Instant(tick));
        QCOMPARE(runs, expected);
        // Each that ran last ran for its time as it stands; the moved one among them.
        for (qint32 i = 0; i < events.Count(); ++i) {
            const TEventItem *event = events.Items(i);
            QVERIFY(event->LastRun.isValid() || event->Serial != moved);
            if (event->LastRun.isValid())
                QCOMPARE(event->LastRun.time(), QTime(event->Hour, event->Minute));
        }
        QCOMPARE(NextEventText(events, now), QStringLiteral("No more events today"));

        startProgram(); // nor after a restart
        tickAt(Instant("2024-03-14 09:00:40"));
        QCOMPARE(runs, expected);
    }

    // The hour repeated when daylight saving ends: an event moved later within its
    // first pass runs at the new time, and nothing runs again when the hour repeats.
    void anEventMovedLaterInTheRepeatedHourRunsOnce()
    {
        writeEvents({"02:30"}, 1);
        startProgram();
        tickAt(Instant("2024-10-27 00:30:01Z")); // 02:30, summer time
        AppConfig->Events.Items(0)->Minute = 45;
        for (const char *tick : {"2024-10-27 00:45:01Z", "2024-10-27 01:30:01Z",
                                 "2024-10-27 01:45:01Z", "2024-10-27 02:00:01Z"})
            tickAt(Instant(tick));
        QCOMPARE(runs, (QStringList{"02:30R", "02:45R"}));
    }

    // A settings file written before the due time of the last run counted for each of
    // an event's times: its "LR" was already that due time, so what ran today at its
    // time does not run again, and the file written back keeps the key as it was.
    void aFileOfTheLastVersionRunsNothingAgain()
    {
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Options]\nMissedMinutes=5\n[Events]\nCount=2\n"
                   "E001HH=7\nE001MM=0\nE001EN=1\nE001ET=4\nE001LR=2024-03-14T07:00:00\n"
                   "E002HH=7\nE002MM=2\nE002EN=1\nE002ET=4\nE002LR=2024-03-13T07:02:00\n");
        file.close();
        now = Instant("2024-03-14 07:03:10");
        startProgram();
        QCOMPARE(AppConfig->Events.Items(0)->Done, true);
        tickAt(Instant("2024-03-14 07:03:10"));
        QCOMPARE(runs, QStringList{"07:02L"});
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        QVERIFY(saved.contains("E001LR=2024-03-14T07:00:00"));
        QVERIFY(saved.contains("E002LR=2024-03-14T07:02:00"));
    }

    // Here nothing but the scheduler's own minute timer ticks (no events window): on a
    // clock that runs from two seconds before 07:00, the tick it aimed itself at the
    // start runs the 07:00 event. The wait is for the run, however late a busy machine
    // fires the timer; a timer that is not aimed, or aimed past the minute, fails it.
    void theMinuteTimerRunsTheMinutesEvents()
    {
        writeEvents({"07:00"}, 0);
        const QDateTime from = Instant("2024-03-14 06:59:58");
        running.start();
        SetSchedulerClock([this, from] { return from.addMSecs(running.elapsed()); });
        startProgram();
        QTRY_COMPARE_WITH_TIMEOUT(runs, QStringList{"07:00R"}, 30000);
    }

    // Catching up leaves yesterday's runs out of today's marks.
    void marksShowOnlyToday()
    {
        writeEvents({"23:59", "00:00"}, 5);
        startProgram();
        tickAt(Instant("2024-03-14 23:58:00"));
        tickAt(Instant("2024-03-15 00:01:00"));
        QCOMPARE(runs, (QStringList{"23:59L", "00:00L"}));
        QCOMPARE(AppConfig->Events.Items(0)->Done, false); // 23:59, run for yesterday
        QCOMPARE(AppConfig->Events.Items(0)->LastRun, Instant("2024-03-14 23:59:00"));
        QCOMPARE(AppConfig->Events.Items(1)->Done, true); // 00:00
    }
};

int main(int argc, char **argv)
{
    // Berlin, for its daylight saving changes on known dates.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QCoreApplication app(argc, argv);
    TestSchedulerClock test;
    return RunTestSuite(&test, argc, argv);
}
#include "tst_scheduler_clock.moc"
