// The scheduler's pass, driven by a clock the test sets: which events run in
// which minute, their marks, Disable, and user commands that change the list
// in the middle of a pass. Close events make a run visible (CloseRequested).
#include "EventsWindowFixture.h"

#include "engine/Scheduler.h"
#include "support/FakeLogind.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Each test fills the fixture's event list, opens the window with open(), sets the clock through
// tickAt() and then compares what ran with the marks in the list. A run is seen through
// CloseRequested: the slot connected in open() appends to ran and ranEvents and then calls onRun,
// so a test can change the list or the clock while the pass is still under way. Two tests, and the
// one for a missing file among them, leave the window out and drive a TScheduler of their own,
// reading its RunRecorded signal instead. init() gives every test a new fixture and empty records.
class TestScheduler : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EventsWindowFixture> f;
    // Sequence of the event that is running, at each CloseRequested.
    QList<qint32> ran;
    // Kept for comparing addresses only: an event may have been deleted since it ran, so these
    // pointers must not be followed later. A null entry means the selected row held no event.
    QList<const TEventItem *> ranEvents;
    // Called inside the CloseRequested slot after ran has grown, so ran.size() is 1 during the
    // first run. Tests use that to act once and return at once on later runs.
    std::function<void()> onRun;

    TMainEventsForm *open()
    {
        TMainEventsForm *form = f->open();
        connect(form, &TMainEventsForm::CloseRequested, this, [this] {
            // The signal does not say which event caused it. The slot reads the selected row
            // instead, which works because the pass selects an event before running it.
            const TEventItem *event = f->form->RowEvent(f->selectedRow());
            ran << (event ? event->Sequence : -1);
            ranEvents << event;
            if (onRun)
                onRun();
        });
        return form;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<EventsWindowFixture>();
        ran.clear();
        ranEvents.clear();
        // The previous test's function captured local variables by reference, and those are gone
        // by now.
        onRun = nullptr;
    }
    void cleanup() { f.reset(); }

    void eventsOfOneMinuteRunInListOrderInOnePass()
    {
        f->events().AddClose(8, 0, 3, true, false);
        f->events().AddClose(7, 0, 2, true, false);
        f->events().AddClose(7, 0, 1, true, false);
        open();
        f->tickAt(6, 59, 59);
        QVERIFY(ran.isEmpty());
        f->tickAt(7, 0, 1);
        QCOMPARE(ran, (QList<qint32>{1, 2}));
        // One character per row in list order: D for done, S for skipped, F for failed, a dot for
        // no mark. The events were added out of order, yet the list holds 07:00/1, 07:00/2,
        // 08:00/3, so the two due ones come first.
        QCOMPARE(f->marks(), QStringLiteral("DD."));
        QCOMPARE(f->events().Items(0)->MarkTime, f->now);
        QCOMPARE(f->events().Items(1)->MarkTime, f->now);
        QCOMPARE(f->selectedRow(), 1); // the last one processed stays selected
    }

    // The scheduler alone, with no window: each run and each switch is recorded.
    void theSchedulerRunsWithoutAWindowAndRecordsWhatItDoes()
    {
        f->events().AddClose(7, 0, 1, true, false);
        f->events().AddVolume(7, 0, 2, false, false, 40);
        f->events().AddClose(7, 1, 3, true, false);
        TScheduler scheduler;
        QSignalSpy closes(&scheduler, &TScheduler::CloseRequested);
        QList<TRunRecord> records;
        connect(&scheduler, &TScheduler::RunRecorded, this,
                [&records](const TRunRecord &Record) { records << Record; });
        scheduler.Start();
        // With no window open, the test sets the clock itself and calls Tick() directly.
        f->now = QDateTime(f->today, QTime(7, 0, 1));
        scheduler.Tick();
        QCOMPARE(closes.size(), 1);
        QCOMPARE(f->marks(), QStringLiteral("DS."));
        QCOMPARE(records.size(), 2);
        // Due is the full minute the event was set for, 07:00:00, while Ran is the clock at the
        // tick, 07:00:01. A late run would differ more.
        QCOMPARE(records[0].Due, QDateTime(f->today, QTime(7, 0)));
        QCOMPARE(records[0].Ran, f->now);
        QCOMPARE(records[0].EventType, quint8(etClose));
        QCOMPARE(records[0].Trigger, TRunTrigger::Schedule);
        QCOMPARE(records[0].Result, TRunResult::Stopped);
        QCOMPARE(records[0].Description, QStringLiteral("Close this application"));
        QCOMPARE(records[1].Result, TRunResult::Skipped);
        QCOMPARE(records[1].Volume, 40);
        QCOMPARE(records[1].Description, QStringLiteral("Master Volume: 40%"));

        records.clear();
        scheduler.SetMuted(true);
        scheduler.SetDisabled(true);
        // Mute is on as well, but Disable takes precedence in the status text. NO SOUNDS appears
        // only once Disable is off again.
        QCOMPARE(scheduler.StatusText(), QStringLiteral("DISABLED"));
        f->now = QDateTime(f->today, QTime(7, 1, 1));
        scheduler.Tick(); // disabled: nothing runs
        scheduler.SetDisabled(false);
        QCOMPARE(scheduler.StatusText(), QStringLiteral("NO SOUNDS"));
        scheduler.StopAllAndClearMarks();
        QStringList notes;
        for (const TRunRecord &record : records) {
            // The list was cleared before the switches, so a run of the 07:01 event during the
            // disabled tick would show up here as a record that is not a note.
            QCOMPARE(record.Result, TRunResult::Note);
            notes << record.Reason;
        }
        QCOMPARE(notes, (QStringList{"Mute on", "Disable on", "Disable off", "Stop ALL"}));
        QCOMPARE(closes.size(), 1);
        QCOMPARE(f->marks(), QStringLiteral("..."));
    }

    void anEventRunsOncePerMinuteAndAgainNextDay()
    {
        f->events().AddClose(7, 0, -1, true, false);
        open();
        const QDateTime start(f->today, QTime(7, 0));
        // 24 ticks, 2.5 s apart, stay within one minute: the last one comes 23 * 2500 ms = 57.5 s
        // after 07:00:00. Only the first may run the event.
        for (int tick = 0; tick < 24; ++tick)
            f->tickAt(start.addMSecs(2500 * tick));
        QCOMPARE(ran.size(), 1);
        f->tickAt(7, 1);
        f->tickAt(QDateTime(f->today.addDays(1), QTime(6, 59)));
        f->tickAt(QDateTime(f->today.addDays(1), QTime(7, 0, 2)));
        QCOMPARE(ran.size(), 2);
    }

    void aDisabledEventIsSelectedAndSkippedWithoutRunning()
    {
        f->events().AddClose(6, 0, -1, true, false);
        f->events().AddClose(7, 0, -1, false, false);
        f->events().AddClose(8, 0, -1, true, false);
        open();
        // The selection starts on another row, so finding row 1 selected afterwards proves that
        // the pass moved it there even though nothing ran.
        QCOMPARE(f->selectedRow(), 0);
        f->tickAt(7, 0, 1);
        QVERIFY(ran.isEmpty());
        QCOMPARE(f->marks(), QStringLiteral(".S."));
        QCOMPARE(f->events().Items(1)->MarkTime, f->now);
        QCOMPARE(f->selectedRow(), 1);
    }

    void marksOfEarlierDaysGoAtTheFirstProcessedMinuteOfToday()
    {
        const QDateTime yesterday(f->today.addDays(-1), QTime(7, 0));
        f->events().AddClose(7, 0, -1, true, false);
        f->events().AddClose(7, 30, -1, false, false);
        f->events().AddClose(9, 0, -1, true, false);
        open();
        f->events().Items(0)->Done = true;
        f->events().Items(0)->MarkTime = yesterday;
        f->events().Items(1)->Skipped = true;
        f->events().Items(1)->MarkTime = yesterday;
        f->events().Items(2)->Done = true; // run by "Execute" a minute ago, today
        f->events().Items(2)->MarkTime = QDateTime(f->today, QTime(0, 0, 10));

        f->now = QDateTime(f->today, QTime(0, 0, 30));
        f->form->cbDisable->setChecked(true);
        f->tickAt(f->now); // a disabled tick clears nothing
        QCOMPARE(f->marks(), QStringLiteral("DSD"));
        f->form->cbDisable->setChecked(false);

        // Going back to the last minute of yesterday makes 00:00 a minute not yet processed when
        // the next tick comes. That tick clears by date: the two marks of yesterday go, while the
        // third stays, although its time, 00:00:10, is later than the tick's 00:00:01.
        f->tickAt(QDateTime(f->today.addDays(-1), QTime(23, 59, 58)));
        f->tickAt(0, 0, 1);
        QCOMPARE(f->marks(), QStringLiteral("..D"));
        QVERIFY(f->events().Items(0)->MarkTime.isNull());
        QVERIFY(f->events().Items(1)->MarkTime.isNull());
        QVERIFY(ran.isEmpty());
    }

    void disableAcrossTheDueMinute_data()
    {
        QTest::addColumn<QTime>("switchedOff");
        QTest::addColumn<bool>("runs");
        QTest::newRow("off within the minute") << QTime(7, 0, 30) << true;
        QTest::newRow("off in the next minute") << QTime(7, 1, 0) << false;
    }
    void disableAcrossTheDueMinute()
    {
        QFETCH(QTime, switchedOff);
        QFETCH(bool, runs);
        f->events().AddClose(7, 0, -1, true, false);
        open();
        f->tickAt(6, 59, 50);
        f->form->cbDisable->setChecked(true);
        // Ticks go on while Disable is set. For 07:00:30 there are 12 of them, up to 07:00:27.5;
        // for 07:01:00 there are 24, up to 07:00:57.5. The deciding tick follows 2.5 s after the
        // switch, at 07:00:32.5 or 07:01:02.5, and a minute that passed entirely while disabled is
        // not made up for.
        for (QTime t(7, 0); t < switchedOff; t = t.addMSecs(2500))
            f->tickAt(QDateTime(f->today, t));
        QVERIFY(ran.isEmpty());
        QCOMPARE(f->marks(), QStringLiteral("."));
        // The clock moves before the box is unchecked, so Disable ends at switchedOff and not at
        // the time of the last tick.
        f->now = QDateTime(f->today, switchedOff);
        f->form->cbDisable->setChecked(false);
        f->tickAt(QDateTime(f->today, switchedOff.addMSecs(2500)));
        QCOMPARE(ran.size(), runs ? 1 : 0);
    }

    void anEventDoesNotRunAgainWhenTheClockIsSetBackAcrossItsMinute()
    {
        f->events().AddClose(7, 0, -1, true, false);
        open();
        f->tickAt(7, 0, 5);
        f->tickAt(7, 5);
        QCOMPARE(ran.size(), 1);
        // The second way through 07:00 is a new minute as far as the previous tick goes; the event
        // must still count as having run today.
        f->tickAt(6, 59, 30);
        f->tickAt(7, 0, 1);
        QCOMPARE(ran.size(), 1);
        QCOMPARE(f->marks(), QStringLiteral("D"));
    }

    // The first tick after a start has no earlier tick to be compared with. Minute 0 of the day
    // must count as not yet processed all the same.
    void aStartDuringMidnightRunsTheEventsOfMidnight()
    {
        f->events().AddClose(0, 0, -1, true, false);
        f->events().AddClose(0, 1, -1, true, false);
        open();
        f->tickAt(0, 0, 10);
        QCOMPARE(ran.size(), 1);
        f->tickAt(0, 1, 10);
        QCOMPARE(ran.size(), 2);
    }

    void aTickInsideAPassInTheSameMinuteReturnsAtOnce()
    {
        f->events().AddClose(7, 0, 1, true, false);
        f->events().AddClose(7, 0, 2, true, false);
        open();
        // Ticks from inside the run of event 1 and again inside that of event 2, with the clock
        // unchanged. If such a tick began a pass of its own, ran would hold more than one entry
        // for an event.
        onRun = [this] { f->form->MyTimerTimer(); };
        f->tickAt(7, 0);
        QCOMPARE(ran, (QList<qint32>{1, 2}));
    }

    void deletingEventsDuringAPassTouchesNoDeletedEvent()
    {
        for (qint32 sequence = 1; sequence <= 6; ++sequence)
            f->events().AddClose(7, 0, sequence, true, false);
        open();
        MsgBoxRecorder answers(IDYES);
        ErrorReportRecorder errors;
        const auto deleteRow = [this](qint32 row) {
            f->form->lstEventList->setCurrentRow(row);
            f->form->sbEventDelete->click();
        };
        onRun = [&] {
            if (ran.size() != 1)
                return;
            // The user deletes the running event itself, and two that are still to
            // come; the pass goes on with what is left.
            deleteRow(0);
            // Deferred, so these deletions happen when the pass next lets Qt process events, not
            // inside the slot. If they came only after the pass, 3 and 5 would be in ran as well.
            QTimer::singleShot(0, f->form.get(), [&] {
                // Sequence 1 is already gone, so the rows hold 2, 3, 4, 5, 6. Deleting the higher
                // row first leaves the lower row number valid: row 3 is 5, then row 1 is 3, and 2,
                // 4, 6 remain.
                deleteRow(3); // sequence 5
                deleteRow(1); // sequence 3
            });
        };
        f->tickAt(7, 0);
        QCOMPARE(errors.messages(), QStringList());
        // One confirmation for each of the three deletions, answered with yes by the recorder.
        QCOMPARE(answers.calls().size(), 3);
        QCOMPARE(ran, (QList<qint32>{1, 2, 4, 6}));
        QCOMPARE(f->events().Count(), 3);
        QCOMPARE(f->marks(), QStringLiteral("DDD"));
    }

    void eventsAddedOrReorderedDuringAPassRunAtMostOnce()
    {
        f->events().AddClose(7, 0, 1, true, false);
        f->events().AddClose(7, 0, 2, true, false);
        f->events().AddClose(7, 0, 3, true, false);
        open();
        onRun = [&] {
            if (ran.size() != 1)
                return;
            // Queued user commands: move the last event to the top, add one.
            QTimer::singleShot(0, f->form.get(), [&] {
                // Row 2 is the last of the three events; two moves up bring it to row 0, ahead of
                // events that may have run already.
                f->form->lstEventList->setCurrentRow(2);
                f->form->sbMoveUp->click();
                f->form->sbMoveUp->click();
                f->events().AddClose(7, 0, -1, true, true);
                f->form->RefreshEventList();
            });
        };
        f->tickAt(7, 0);
        QCOMPARE(ranEvents.size(), 3);
        QVERIFY(!ranEvents.contains(nullptr));
        // Three distinct addresses among three runs mean that no event was run twice or left out.
        // The order is deliberately not compared.
        QCOMPARE(QSet<const TEventItem *>(ranEvents.begin(), ranEvents.end()).size(), 3);
        QCOMPARE(f->marks(), QStringLiteral("DDD.")); // the new one came after the pass began
    }

    // An event the editor stores during a pass replaces the old one: a new event,
    // which may well be given the old one's memory. The pass must not take it for
    // the old event and run it.
    void aReplacementStoredDuringAPassIsNotTakenForTheOldEvent()
    {
        f->events().AddClose(7, 0, 1, true, false);
        f->events().AddClose(7, 0, 2, true, false);
        open();
        // Kept only to compare its address with the replacement's; the event itself is deleted
        // during the pass.
        const TEventItem *second = f->events().Items(1);
        const TEventItem *replacement = nullptr;
        onRun = [&] {
            if (ran.size() != 1)
                return;
            // What storing an edit does: the old event goes, a new one comes.
            f->events().Delete(1);
            f->events().AddClose(7, 0, 2, true, true);
            replacement = f->events().Items(1);
            f->form->RefreshEventList();
        };
        f->tickAt(7, 0);
        QVERIFY(replacement);
        // The allocator decides whether the address is reused, so a different one is reported and
        // does not fail the test. Only with the same address would a pass that recognises events
        // by pointer run the replacement by mistake.
        if (replacement != second)
            qInfo("the replacement got other memory; the test shows less than it could");
        QCOMPARE(ran, (QList<qint32>{1}));
        QCOMPARE(f->marks(), QStringLiteral("D."));
    }

    // The scheduled shutdown asks nobody; the program ends only once the system
    // has taken the power-off on. Refused, it goes on running and says why.
    void aShutdownEventEndsTheProgramOnlyWhenThePowerOffIsAccepted_data()
    {
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("why");
        const QStringList both{"CanPowerOff", "PowerOff(false)"};
        QTest::newRow("accepted") << "yes" << false << both << QString();
        QTest::newRow("needs a password")
            << "challenge" << false << QStringList{"CanPowerOff"}
            << "this user may not do it (logind answers CanPowerOff with \"challenge\")";
        QTest::newRow("refused") << "yes" << true << both
                                 << "logind refused (Interactive authentication required.)";
    }
    void aShutdownEventEndsTheProgramOnlyWhenThePowerOffIsAccepted()
    {
        QFETCH(QString, allowed);
        QFETCH(bool, refuse);
        QFETCH(QStringList, calls);
        QFETCH(QString, why);
        // While it exists, system bus requests go to this private bus. It is declared before the
        // fake logind, so it is also destroyed after it.
        PrivateSystemBus bus;
        QVERIFY(bus.isValid());
        FakeLogind logind(bus.address());
        QVERIFY(logind.isRegistered());
        logind.setCanPowerOff(allowed);
        logind.setRefuse(refuse);
        ErrorReportRecorder errors;
        f->events().AddShutdown(22, 0, -1, true, false);
        open();
        QList<TRunRecord> records;
        connect(f->form->Scheduler(), &TScheduler::RunRecorded, this,
                [&records](const TRunRecord &Record) { records << Record; });
        QStringList callsAtClose;
        // Copies the call log at the moment the program's end is requested. If the close came
        // before the power-off request, the copy would lack PowerOff(false) and differ from the
        // full log.
        onRun = [&] { callsAtClose = logind.calls(); };
        f->tickAt(22, 0, 1);
        QCOMPARE(logind.calls(), calls);
        // Nobody may be there to answer a box: the outcome goes to the history.
        QVERIFY(errors.messages().isEmpty());
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].EventType, etShutdown);
        if (why.isEmpty()) {
            QCOMPARE(ran.size(), 1);       // the program's own end was asked for
            QCOMPARE(callsAtClose, calls); // after the system took the power-off on
            QCOMPARE(f->marks(), QStringLiteral("D"));
            QCOMPARE(records[0].Result, TRunResult::Stopped);
        } else {
            QVERIFY(ran.isEmpty()); // it goes on running
            QCOMPARE(records[0].Result, TRunResult::Failed);
            QCOMPARE(records[0].Reason,
                     "The computer was not shut down: " + why + ". Sorv goes on running.");
            QCOMPARE(f->marks(), QStringLiteral("F"));
            QVERIFY(f->form->Scheduler()->MyTimer->isActive());
        }
    }

    // Execute by hand: the user who asked is there, and sees why it did not happen.
    void aShutdownRefusedOnExecuteByHandIsShownInABox()
    {
        PrivateSystemBus bus;
        QVERIFY(bus.isValid());
        FakeLogind logind(bus.address());
        QVERIFY(logind.isRegistered());
        logind.setCanPowerOff(QStringLiteral("no"));
        ErrorReportRecorder errors;
        MsgBoxRecorder answers(IDYES);
        f->events().AddShutdown(22, 0, -1, true, false);
        open();
        // The only event is the selected one, so the button executes it without any tick and
        // whatever the clock says.
        QTest::mouseClick(f->form->sbEventRun, Qt::LeftButton);
        QCOMPARE(answers.calls().size(), 1); // the question before it
        QVERIFY(ran.isEmpty());
        QCOMPARE(errors.messages().size(), 1);
        QVERIFY2(errors.messages()[0].startsWith("The computer was not shut down: "),
                 qPrintable(errors.messages()[0]));
    }

    void theTimerTicksEvery2500ms()
    {
        TMainEventsForm *form = open();
        QVERIFY(form->Scheduler()->MyTimer->isActive());
        QCOMPARE(form->Scheduler()->MyTimer->interval(), 2500);
        // The real timer drives the pass too.
        f->events().AddClose(7, 0, -1, true, false);
        form->RefreshEventList();
        // The clock now stands still within 07:00, so whichever real timer tick comes next finds
        // the event due. The 15 s limit leaves room for several intervals of 2.5 s.
        f->now = QDateTime(f->today, QTime(7, 0, 1));
        QTRY_COMPARE_WITH_TIMEOUT(ran.size(), 1, 15000);
    }

    // An event's error report or a dialog opened during a pass waits for the user;
    // the schedule must not wait with it.
    void theTimerGoesOnWhileAPassWaitsForTheUser()
    {
        f->events().AddClose(7, 0, 1, true, false);
        f->events().AddClose(7, 1, 2, true, false);
        TMainEventsForm *form = open();
        form->Scheduler()->MyTimer->setInterval(50);
        int ranWhileWaiting = 0;
        onRun = [&] {
            if (ran.size() != 1)
                return;
            // Moves on to the next event's minute before waiting. Within the same minute a nested
            // tick would return at once and prove nothing.
            f->now = QDateTime(f->today, QTime(7, 1, 0));
            QEventLoop box; // as a message box's own loop
            QTimer::singleShot(1500, &box, &QEventLoop::quit);
            box.exec();
            // Read before the slot returns: 2 means the timer ran the 07:01 event in a nested pass
            // while the first pass was still waiting here. If ticks were held back, it would be 1.
            ranWhileWaiting = ran.size();
        };
        f->now = QDateTime(f->today, QTime(7, 0, 1));
        QTRY_COMPARE_WITH_TIMEOUT(ran.size(), 2, 15000);
        QCOMPARE(ranWhileWaiting, 2);
        QCOMPARE(ran, (QList<qint32>{1, 2}));
    }

    // A media event whose file is not there fails, in the words used everywhere.
    void aMissingFileFailsAsFileNotFound()
    {
        const QString missing = QStringLiteral("/nonexistent/sorv-test/bells/end.mp3");
        f->events().AddMedia(7, 0, 1, true, false, 1, missing, 80);
        TScheduler scheduler;
        QList<TRunRecord> records;
        connect(&scheduler, &TScheduler::RunRecorded, this,
                [&records](const TRunRecord &Record) { records << Record; });
        scheduler.Start();
        f->now = QDateTime(f->today, QTime(7, 0, 1));
        scheduler.Tick();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].Result, TRunResult::Failed);
        QCOMPARE(records[0].Reason, "File not found: " + missing);
    }
};

int main(int argc, char **argv)
{
    // Has to come before QApplication, so that nothing started with it can connect to the bus
    // first. The tests that need logind create a PrivateSystemBus of their own later.
    PrivateSystemBus::PointSystemBusAtNothing(); // never the real system bus
    QApplication app(argc, argv);
    TestScheduler test;
    return RunTestSuite(&test, argc, argv);
}
#include "tst_scheduler.moc"
