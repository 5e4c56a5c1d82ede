// Keeping the schedule on time with the desktop's services, against stand-ins for
// logind and timedated on a private system bus: the sleep inhibitor is held while
// events are due today and let go after the last one, a resume from suspend runs
// the due events at once, and an unsynchronised clock is said, without a box.
#include "EventsWindowFixture.h"

#include "engine/Scheduler.h"
#include "platform/ClockSync.h"
#include "platform/SleepInhibitor.h"
#include "support/FakeLogind.h"
#include "support/FakeTimedated.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

QString Held(const QString &Why)
{
    return QStringLiteral("sleep|Sorv|%1|block").arg(Why);
}

} // namespace

class TestAwake : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EventsWindowFixture> f;
    qint32 closes = 0; // close events run

    TMainEventsForm *open()
    {
        TMainEventsForm *form = f->open();
        connect(form, &TMainEventsForm::CloseRequested, this, [this] { ++closes; });
        return form;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<EventsWindowFixture>();
        closes = 0;
    }
    void cleanup() { f.reset(); }

    // Held from the start while events are due, naming the next one; taken anew
    // when the next one changes (the new one before the old one goes), and let go
    // after the day's last event.
    void theInhibitorIsHeldUntilTheDaysLastEvent()
    {
        PrivateSystemBus bus;
        QVERIFY(bus.isValid());
        FakeLogind logind(bus.address());
        QVERIFY(logind.isRegistered());
        f->events().AddClose(7, 0, 1, true, false);
        f->events().AddClose(8, 30, 2, true, false);
        f->events().AddClose(9, 0, 3, false, false); // disabled: nothing to wait for
        f->now = QDateTime(f->today, QTime(6, 0));
        open();
        f->tickAt(6, 0, 1);
        const QString first = Held("Next event at 07:00: Close this application");
        QTRY_COMPARE(logind.heldInhibitors(), QStringList{first});

        f->tickAt(7, 0, 1);
        QCOMPARE(closes, 1);
        const QString second = Held("Next event at 08:30: Close this application");
        QTRY_COMPARE(logind.heldInhibitors(), QStringList{second});
        QCOMPARE(logind.inhibitRequests(), (QStringList{first, second}));

        f->tickAt(8, 30, 1);
        QCOMPARE(closes, 2);
        QTRY_VERIFY(logind.heldInhibitors().isEmpty());
        QVERIFY(!f->form->SleepInhibitor->IsHeld());
        QCOMPARE(logind.inhibitRequests().size(), 2);
    }

    // Nothing due: no reason to stay awake, and no inhibitor held.
    void noInhibitorWhileNothingIsDue_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("option off") << "keepAwakeOff";
        QTest::newRow("Disable on") << "disabled";
        QTest::newRow("only disabled events") << "eventDisabled";
        QTest::newRow("ran before a restart") << "ranToday";
        QTest::newRow("its time has passed") << "passed";
    }
    void noInhibitorWhileNothingIsDue()
    {
        QFETCH(QString, state);
        PrivateSystemBus bus;
        QVERIFY(bus.isValid());
        FakeLogind logind(bus.address());
        QVERIFY(logind.isRegistered());
        f->events().AddClose(7, 0, 1, state != "eventDisabled", false);
        if (state == "ranToday")
            f->events().Items(0)->LastRun = QDateTime(f->today, QTime(7, 0));
        AppConfig->KeepAwake = state != "keepAwakeOff";
        f->now = QDateTime(f->today, QTime(state == "passed" ? 7 : 6, state == "passed" ? 5 : 0));
        open();
        if (state == "disabled")
            f->form->cbDisable->click();
        f->tickAt(f->now.addSecs(1));
        QCOMPARE(f->form->Scheduler()->StayAwakeReason(), QString());
        QCOMPARE(f->form->SleepInhibitor->Why(), QString());
        QVERIFY(!f->form->SleepInhibitor->IsHeld());
        QCOMPARE(closes, 0);
    }

    // The option takes effect at once, and is kept in the settings file.
    void theOptionTakesAndLetsGoAtOnce()
    {
        PrivateSystemBus bus;
        QVERIFY(bus.isValid());
        FakeLogind logind(bus.address());
        QVERIFY(logind.isRegistered());
        f->events().AddClose(7, 0, 1, true, false);
        open();
        f->tickAt(6, 0, 1);
        QTRY_COMPARE(logind.heldInhibitors().size(), 1);
        QVERIFY(f->form->cbKeepAwake->isChecked());
        f->form->cbKeepAwake->click();
        QTRY_VERIFY(logind.heldInhibitors().isEmpty());
        QVERIFY(!AppConfig->KeepAwake);
        TAppConfig stored(f->iniPath);
        stored.Load();
        QVERIFY(!stored.KeepAwake);
        f->form->cbKeepAwake->click();
        QTRY_COMPARE(logind.heldInhibitors().size(), 1);
    }

    // A refusal is reported and not asked again and again; the schedule runs on.
    void aRefusedInhibitorIsReportedOnce()
    {
        PrivateSystemBus bus;
        QVERIFY(bus.isValid());
        FakeLogind logind(bus.address());
        QVERIFY(logind.isRegistered());
        logind.setRefuseInhibit(true);
        TSleepInhibitor inhibitor;
        QSignalSpy failed(&inhibitor, &TSleepInhibitor::Failed);
        inhibitor.Hold("Next event at 07:00: Stop playing");
        QVERIFY(failed.wait(10000));
        QCOMPARE(failed[0][0].toString(), QStringLiteral("Permission denied"));
        QVERIFY(!inhibitor.IsHeld());
        inhibitor.Hold("Next event at 07:00: Stop playing");
        logind.setRefuseInhibit(false);
        inhibitor.Hold("Next event at 07:05: Stop playing"); // another reason is asked for
        QTRY_COMPARE(logind.heldInhibitors(),
                     QStringList{Held("Next event at 07:05: Stop playing")});
        QCOMPARE(logind.inhibitRequests().size(), 2);
        QCOMPARE(failed.size(), 1);
    }

    // Keep-awake that cannot work is said beside the option and below the list, with
    // the system's reason as the tooltip, until an inhibitor is held or the option
    // goes off.
    void keepAwakeThatCannotWorkIsSaid_data()
    {
        QTest::addColumn<bool>("logindThere");
        QTest::addColumn<QString>("reason");
        QTest::newRow("refused") << true << "Permission denied";
        QTest::newRow("no logind") << false << "org.freedesktop.login1";
    }
    void keepAwakeThatCannotWorkIsSaid()
    {
        QFETCH(bool, logindThere);
        QFETCH(QString, reason);
        PrivateSystemBus bus;
        QVERIFY(bus.isValid());
        std::unique_ptr<FakeLogind> logind;
        if (logindThere) {
            logind = std::make_unique<FakeLogind>(bus.address());
            QVERIFY(logind->isRegistered());
            logind->setRefuseInhibit(true);
        }
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^The computer may suspend during the schedule: "));
        f->events().AddClose(7, 0, 1, true, false);
        TMainEventsForm *form = open();
        f->tickAt(6, 0, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!form->lbAwake->isHidden(), 15000);
        QVERIFY(!form->lbKeepAwakeFailed->isHidden());
        QVERIFY2(form->lbAwake->toolTip().contains(reason), qPrintable(form->lbAwake->toolTip()));
        QCOMPARE(form->lbKeepAwakeFailed->toolTip(), form->lbAwake->toolTip());

        form->cbKeepAwake->click(); // off: nothing to say
        QVERIFY(form->lbAwake->isHidden());
        QVERIFY(form->lbKeepAwakeFailed->isHidden());
        if (!logind)
            return;
        logind->setRefuseInhibit(false);
        form->cbKeepAwake->click();
        QTRY_COMPARE(logind->heldInhibitors().size(), 1);
        QVERIFY(form->lbAwake->isHidden());
        QVERIFY(form->lbKeepAwakeFailed->isHidden());
    }

    // A release while logind has not answered yet: the answer's inhibitor closes at once.
    void aReleaseBeforeTheAnswerHoldsNothing()
    {
        PrivateSystemBus bus;
        QVERIFY(bus.isValid());
        FakeLogind logind(bus.address());
        QVERIFY(logind.isRegistered());
        TSleepInhibitor inhibitor;
        inhibitor.Hold("Next event at 07:00: Stop playing");
        inhibitor.Release();
        QTRY_COMPARE(logind.inhibitRequests().size(), 1);
        QTRY_VERIFY(logind.heldInhibitors().isEmpty());
        QVERIFY(!inhibitor.IsHeld());
        // Taken again, it holds.
        inhibitor.Hold("Next event at 07:00: Stop playing");
        QTRY_COMPARE(logind.heldInhibitors().size(), 1);
        // logind holds it before its answer reaches the program.
        QTRY_VERIFY(inhibitor.IsHeld());
    }

    // Waking from a suspend runs what fell due during it at once, not at the next tick.
    void aResumeRunsTheDueEventsAtOnce()
    {
        PrivateSystemBus bus;
        QVERIFY(bus.isValid());
        FakeLogind logind(bus.address());
        QVERIFY(logind.isRegistered());
        f->events().AddClose(7, 0, 1, true, false);
        f->now = QDateTime(f->today, QTime(6, 59, 50));
        TMainEventsForm *form = open();
        f->tickAt(6, 59, 50);
        QTRY_COMPARE(logind.heldInhibitors().size(), 1); // the watch is in place as well
        // No timer ticks from here on: only the resume can run the pass.
        form->Scheduler()->MyTimer->stop();
        form->Scheduler()->Stop();
        f->now = QDateTime(f->today, QTime(7, 0, 40));
        logind.prepareForSleep(true);
        // Sent until the watch, which subscribed on a connection of its own, hears it:
        // each resume is a pass, and the event still runs only once.
        QTRY_VERIFY([&] {
            logind.prepareForSleep(false);
            return closes > 0;
        }());
        QCOMPARE(closes, 1);
        QCOMPARE(f->marks(), QStringLiteral("D"));
    }

    // timedated says whether the clock is synchronised; when it says no or cannot be
    // asked, the status line and the tray hint say so. Asked again, it follows.
    void theClockNoteFollowsTimedated_data()
    {
        QTest::addColumn<QString>("timedated");
        QTest::addColumn<QString>("note");
        const QString note = QStringLiteral("Clock not synchronised");
        QTest::newRow("synchronised") << "yes" << QString();
        QTest::newRow("not synchronised") << "no" << note;
        QTest::newRow("no timedated") << "absent" << note;
    }
    void theClockNoteFollowsTimedated()
    {
        QFETCH(QString, timedated);
        QFETCH(QString, note);
        PrivateSystemBus bus;
        QVERIFY(bus.isValid());
        std::unique_ptr<FakeTimedated> service;
        if (timedated != "absent") {
            service = std::make_unique<FakeTimedated>(bus.address(), timedated == "yes");
            QVERIFY(service->isRegistered());
        }
        ErrorReportRecorder errors;
        MsgBoxRecorder boxes;
        TMainEventsForm *form = open();
        // The check at start may have been answered already; this one gives the same.
        QSignalSpy checked(form->ClockSync, &TClockSync::Checked);
        form->ClockSync->Check();
        QTRY_VERIFY_WITH_TIMEOUT(!checked.isEmpty(), 15000);
        QCOMPARE(checked[0][0].toBool(), note.isEmpty());
        QCOMPARE(form->ClockNote(), note);
        QCOMPARE(form->lbClock->text(), QStringLiteral("Clock not synchronised"));
        QCOMPARE(form->lbClock->isHidden(), note.isEmpty());
        QVERIFY(errors.messages().isEmpty());
        QVERIFY(boxes.calls().isEmpty());
        if (!service)
            return;
        // The hourly check sees the change.
        service->setSynchronised(timedated != "yes");
        form->ClockSync->Check();
        QTRY_COMPARE_WITH_TIMEOUT(form->ClockNote().isEmpty(), !note.isEmpty(), 15000);
        QCOMPARE(form->lbClock->isHidden(), !note.isEmpty());
    }
};

int main(int argc, char **argv)
{
    PrivateSystemBus::PointSystemBusAtNothing(); // never the real system bus
    QApplication app(argc, argv);
    TestAwake test;
    return RunTestSuite(&test, argc, argv);
}
#include "tst_awake.moc"
