// The schedule with no sound server: at log-on before the server has started, and
// after it crashed. A missing file fails at once in its own words; the media events
// of a minute wait for a server after the minute's other events, and share one wait;
// a tick that comes meanwhile runs no pass inside the waiting one.
#include "EventsWindowFixture.h"

#include "engine/MedPlay.h"
#include "engine/Scheduler.h"
#include "engine/SoundDevices.h"
#include "model/RunRecord.h"
#include "support/Exceptions.h"
#include "support/FakeLogind.h"
#include "support/MsgBoxRecorder.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestMedia.h"
#include "support/TestPulse.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <chrono>

using namespace std::chrono_literals;

class TestServerWait : public QObject
{
    Q_OBJECT

private:
    TestEnv m_env;
    TestFolder m_media;
    TestFolder m_temp;
    QObject m_owner;
    std::unique_ptr<TestPulse> m_pulse; // the server that crashes
    std::unique_ptr<EventsWindowFixture> f;
    QList<TRunRecord> m_records;
    QString m_bell;
    QString m_other;

    void open()
    {
        f->open();
        connect(f->form->Scheduler(), &TScheduler::RunRecorded, this,
                [this](const TRunRecord &Record) { m_records << Record; });
    }

    // The runs recorded so far, in short: "ch2 volume stop shutdown ch1".
    QString recorded() const
    {
        QStringList runs;
        for (const TRunRecord &record : m_records) {
            switch (record.EventType) {
            case etMedia:
                runs << QStringLiteral("ch%1").arg(record.Channel);
                break;
            case etVolume:
                runs << QStringLiteral("volume");
                break;
            case etStop:
                runs << QStringLiteral("stop");
                break;
            case etShutdown:
                runs << QStringLiteral("shutdown");
                break;
            default:
                runs << QStringLiteral("other");
            }
        }
        return runs.join(u' ');
    }

    const TRunRecord *recordOf(quint8 type, qint32 channel = 0) const
    {
        for (const TRunRecord &record : m_records) {
            if (record.EventType == type && record.Channel == channel)
                return &record;
        }
        return nullptr;
    }

    // A server that was there and went away: the program has seen one.
    void crashServer()
    {
        m_pulse = std::make_unique<TestPulse>();
        QVERIFY2(m_pulse->start(), qPrintable(m_pulse->errorText()));
        QTRY_VERIFY_WITH_TIMEOUT(SoundEngine::SinkMonitor::instance().connected(), 20000);
        m_pulse->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!SoundEngine::SinkMonitor::instance().connected(), 20000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.isValid() && m_media.isValid() && m_temp.isValid());
        // No server where the program looks for one, and ALSA's default device leads
        // there too, so that no sound card of the machine answers instead.
        const QString conf = m_temp.filePath(QStringLiteral("asound.conf"));
        QVERIFY(writeFile(conf, "pcm.!default { type pulse }\nctl.!default { type pulse }\n"));
        qputenv("ALSA_CONFIG_PATH", conf.toUtf8());
        qputenv("PULSE_SERVER", ("unix:" + m_temp.filePath(QStringLiteral("no-server"))).toUtf8());
        m_bell = m_media.filePath(QStringLiteral("bell.wav"));
        m_other = m_media.filePath(QStringLiteral("other.wav"));
        QVERIFY(TestMedia::MakeTone(m_bell, 0.4));
        QVERIFY(TestMedia::MakeTone(m_other, 0.4, 0.5f, 880));
        CreateMediaPlayerForms(&m_owner, m_temp.path() + QLatin1Char('/'));
    }
    void cleanupTestCase()
    {
        DestroyMediaPlayerForms();
        m_pulse.reset();
    }
    void init()
    {
        f = std::make_unique<EventsWindowFixture>();
        m_records.clear();
    }
    void cleanup()
    {
        f.reset();
        SoundEngine::SetSoundServerWait(30s);
    }

    // Three bells (one of them missing), a volume, a stop and a shutdown at 17:00, and
    // a stop at 17:01 whose tick comes while 17:00 still waits.
    void aMinuteWaitsOnceForASoundServerAfterItsOtherEvents_data()
    {
        QTest::addColumn<bool>("crashed");
        QTest::newRow("before the server has started") << false;
        QTest::newRow("after the server crashed") << true;
    }
    void aMinuteWaitsOnceForASoundServerAfterItsOtherEvents()
    {
        QFETCH(bool, crashed);
        if (crashed)
            crashServer();
        QCOMPARE(SoundEngine::SinkMonitor::instance().everConnected(), crashed);
        PrivateSystemBus bus;
        QVERIFY(bus.isValid());
        FakeLogind logind(bus.address());
        QVERIFY(logind.isRegistered());
        logind.setRefuse(true); // refused: the program goes on, and its bells still wait
        ErrorReportRecorder errors;
        const QString missing = m_media.filePath(QStringLiteral("missing.wav"));
        f->events().AddMedia(17, 0, 1, true, false, 1, m_bell, 80);
        f->events().AddMedia(17, 0, 2, true, false, 2, missing, 80);
        f->events().AddVolume(17, 0, 3, true, false, 40);
        f->events().AddMedia(17, 0, 4, true, false, 3, m_other, 80);
        f->events().AddStop(17, 0, 5, true, false, 4);
        f->events().AddShutdown(17, 0, 6, true, false);
        f->events().AddStop(17, 1, 7, true, false, 0);
        open();
        SoundEngine::SetSoundServerWait(2s);

        // Whenever the pass lets the program's events run, what it has recorded so far.
        QStringList seen;
        QString afterNextTick;
        QStringList callsWhileWaiting;
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, this, [&] {
            seen << recorded();
            if (recorded() == QStringLiteral("ch2 volume stop shutdown") &&
                afterNextTick.isNull()) {
                callsWhileWaiting = logind.calls();
                f->tickAt(17, 1, 0); // the next minute begins while this one waits
                afterNextTick = recorded();
            }
        });
        watch.start();
        QElapsedTimer took;
        took.start();
        f->tickAt(17, 0, 0);
        const qint64 elapsed = took.elapsed();
        watch.stop();

        // The missing file at once, in its own words; the other events without waiting
        // for the bells; the bells after them; the next minute after the pass.
        QCOMPARE(recorded(), QStringLiteral("ch2 volume stop shutdown ch1 ch3 stop"));
        QCOMPARE(m_records[0].Result, TRunResult::Failed);
        QCOMPARE(m_records[0].Reason, "File not found: " + missing);
        QCOMPARE(callsWhileWaiting, (QStringList{"CanPowerOff", "PowerOff(false)"}));
        QCOMPARE(recordOf(etShutdown)->Result, TRunResult::Failed);
        QCOMPARE(recordOf(etStop, 4)->Result, TRunResult::Stopped);
        // A tick of 17:01 while 17:00 waited ran no pass inside it.
        QCOMPARE(afterNextTick, QStringLiteral("ch2 volume stop shutdown"));
        QCOMPARE(recordOf(etStop, 0)->Due, QDateTime(f->today, QTime(17, 1)));

        // One wait for the minute: while the pass ran, no bell was given up without
        // the other, and the wait took its time once.
        for (const QString &runs : seen)
            QVERIFY2(runs.contains(QStringLiteral("ch1")) == runs.contains(QStringLiteral("ch3")),
                     qPrintable(runs));
        QVERIFY2(elapsed >= 2000, qPrintable(QString::number(elapsed)));
        qInfo("the minute with two bells that wait took %lld ms with a wait of 2000 ms", elapsed);
        for (qint32 channel : {1, 3}) {
            const TRunRecord *bell = recordOf(etMedia, channel);
            QCOMPARE(bell->Result, TRunResult::Failed);
            QCOMPARE(bell->Reason, QStringLiteral("No sound server"));
            QCOMPARE(bell->Trigger, TRunTrigger::Schedule);
            QCOMPARE(bell->Due, QDateTime(f->today, QTime(17, 0)));
        }
        QCOMPARE(f->events().Items(0)->Failed, true);
        QCOMPARE(f->events().Items(3)->Failed, true);
        QCOMPARE(f->marks().right(1), QStringLiteral("D")); // 17:01's stop
        QCOMPARE(errors.messages(), QStringList());
    }

    // After the minute's wait has run out, a media event of the same minute (stored
    // after its pass, or run by hand) fails at once; the next minute waits again.
    void laterMediaEventsOfAMinuteDoNotWaitAgain()
    {
        f->events().AddMedia(8, 0, 1, true, false, 1, m_bell, 80);
        open();
        SoundEngine::SetSoundServerWait(1s);
        f->tickAt(8, 0, 0);
        QCOMPARE(recorded(), QStringLiteral("ch1"));
        QCOMPARE(m_records[0].Reason, QStringLiteral("No sound server"));

        SoundEngine::SetSoundServerWait(20s);
        f->events().AddMedia(8, 0, 2, true, false, 2, m_other, 80);
        f->form->RefreshEventList();
        QElapsedTimer took;
        took.start();
        f->tickAt(8, 0, 30);
        QCOMPARE(recorded(), QStringLiteral("ch1 ch2"));
        QCOMPARE(m_records[1].Result, TRunResult::Failed);
        QCOMPARE(m_records[1].Reason, QStringLiteral("No sound server"));
        QVERIFY_THROWS_EXCEPTION(EMCIDeviceError,
                                 f->form->Scheduler()->ExecuteByHand(f->events().Items(0)));
        QCOMPARE(m_records.last().Trigger, TRunTrigger::Manual);
        QCOMPARE(m_records.last().Reason, QStringLiteral("No sound server"));
        QVERIFY2(took.elapsed() < 20000, qPrintable(QString::number(took.elapsed())));

        SoundEngine::SetSoundServerWait(1s);
        f->events().AddMedia(8, 1, 3, true, false, 3, m_bell, 80);
        f->form->RefreshEventList();
        took.restart();
        f->tickAt(8, 1, 0);
        QCOMPARE(recorded(), QStringLiteral("ch1 ch2 ch1 ch3"));
        QVERIFY2(took.elapsed() >= 1000, qPrintable(QString::number(took.elapsed())));
    }

    // A stop of a bell's channel after it, or a shutdown, would have ended the bell at
    // once: the held bell fails then, and nothing waits for a server any more.
    void aStopOrShutdownEndsTheBellsHeldBeforeIt()
    {
        PrivateSystemBus bus;
        QVERIFY(bus.isValid());
        FakeLogind logind(bus.address());
        QVERIFY(logind.isRegistered());
        f->events().AddMedia(12, 0, 1, true, false, 1, m_bell, 80);
        f->events().AddStop(12, 0, 2, true, false, 1);
        f->events().AddMedia(12, 0, 3, true, false, 2, m_other, 80);
        f->events().AddShutdown(12, 0, 4, true, false);
        f->events().AddMedia(12, 0, 5, true, false, 3, m_bell, 80);
        open();
        QSignalSpy closes(f->form.get(), &TMainEventsForm::CloseRequested);
        SoundEngine::SetSoundServerWait(20s);
        QElapsedTimer took;
        took.start();
        f->tickAt(12, 0, 0);
        QCOMPARE(recorded(), QStringLiteral("ch1 stop ch2 shutdown ch3"));
        for (qint32 channel : {1, 2, 3}) {
            QCOMPARE(recordOf(etMedia, channel)->Result, TRunResult::Failed);
            QCOMPARE(recordOf(etMedia, channel)->Reason, QStringLiteral("No sound server"));
        }
        QCOMPARE(recordOf(etShutdown)->Result, TRunResult::Stopped);
        QCOMPARE(logind.calls(), (QStringList{"CanPowerOff", "PowerOff(false)"}));
        QCOMPARE(closes.size(), 1);
        QVERIFY2(took.elapsed() < 20000, qPrintable(QString::number(took.elapsed())));
        QCOMPARE(f->marks(), QStringLiteral("FDFDF"));
    }

    // The server comes back within the minute's wait: the held bells play, in their
    // order, after the minute's stop. (Last: it leaves a server running.)
    void heldBellsPlayWhenTheServerComesWithinTheWait()
    {
        if (!m_pulse)
            crashServer();
        QVERIFY(!SoundEngine::SinkMonitor::instance().connected());
        f->events().AddMedia(7, 30, 1, true, false, 1, m_bell, 80);
        f->events().AddStop(7, 30, 2, true, false, 4);
        f->events().AddMedia(7, 30, 3, true, false, 3, m_other, 80);
        open();
        // Long enough for a slow machine to start the server inside the wait.
        SoundEngine::SetSoundServerWait(2min);
        bool started = false;
        QString whenStarted;
        QTimer::singleShot(1000, this, [&] {
            whenStarted = recorded();
            started = m_pulse->start();
        });
        f->tickAt(7, 30, 0);
        QVERIFY2(started, qPrintable(m_pulse->errorText()));
        QCOMPARE(whenStarted, QStringLiteral("stop"));
        QCOMPARE(recorded(), QStringLiteral("stop ch1 ch3"));
        for (qint32 channel : {1, 3}) {
            QCOMPARE(recordOf(etMedia, channel)->Result, TRunResult::Played);
            QVERIFY(ChannelForm(channel)->IsPlaying());
        }
        QCOMPARE(f->marks(), QStringLiteral("DDD"));
        QTRY_VERIFY_WITH_TIMEOUT(m_pulse->hasStreamOf(QStringLiteral("Sorv")), 20000);
        for (qint32 channel : {1, 3})
            ChannelForm(channel)->StopPlayback();
    }
};

SORV_TEST_MAIN(TestServerWait)
#include "tst_serverwait.moc"
