// Where the channels sound: each on the output device chosen for it, on the default
// output while that device is away and back on it when it returns, which the status
// line and the history tell; an event that finds the sound server not up yet waits
// for it; a muted output is told with the run.
#include "EventsWindowFixture.h"

#include "engine/MedPlay.h"
#include "engine/MediaPlayer.h"
#include "engine/Scheduler.h"
#include "engine/SoundDevices.h"
#include "engine/SoundEngine.h"
#include "model/UIniFilesExt.h"
#include "support/Exceptions.h"
#include "support/Folders.h"
#include "support/SoundAnalysis.h"
#include "support/TestMain.h"
#include "support/TestMedia.h"
#include "support/TestPulse.h"
#include "support/TestWait.h"
#include "ui/OutputOptions.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace SoundAnalysis;

namespace {

const QString Second = QStringLiteral("second");
// A device whose description is not its name: what the program says names it so.
const QString Porch = QStringLiteral("porch_speaker");
// One tone per channel, so that a recording tells which channels sound in it.
constexpr int ChannelHz[] = {0, 330, 550, 770, 990, 1210};
constexpr double Heard = 0.03; // a channel's tone level in a recording of its device
constexpr double Silent = 0.005;

bool sinkListed(const QString &name)
{
    return SoundEngine::SinkMonitor::instance().find(name).has_value();
}

// Listed, and the engine plays on it.
bool deviceReady(const QString &name)
{
    return sinkListed(name) && SoundEngine::Engine::instance().deviceThere(name);
}

} // namespace

class TestOutputs : public QObject
{
    Q_OBJECT

private:
    TestEnv m_env;
    TestPulse m_pulse;
    QTemporaryDir m_media;
    QTemporaryDir m_temp;
    QObject m_owner;
    std::unique_ptr<EventsWindowFixture> f;
    QList<TRunRecord> m_records;

    QString toneFile(qint32 channel) const
    {
        return m_media.filePath(QStringLiteral("ch%1.wav").arg(channel));
    }
    TScheduler *scheduler() const { return f->form->Scheduler(); }
    QLabel *status() const { return f->form->findChild<QLabel *>(QStringLiteral("lbStatus")); }

    // The level of a channel's tone in a recording (its middle, away from the edges).
    static double level(const Recording &rec, qint32 channel)
    {
        const size_t begin = rec.samples.size() / 4;
        return ToneLevel(rec.samples, rec.rate, ChannelHz[channel], begin, begin * 3);
    }
    // Whether the channels sound on sink, and only they of those given.
    QString soundingOn(const QString &sink, const QList<qint32> &channels)
    {
        const Recording rec = m_pulse.record(1200, sink);
        if (!rec.error.isEmpty())
            return rec.error;
        QStringList heard;
        for (qint32 channel : channels) {
            if (level(rec, channel) > Heard)
                heard << QString::number(channel);
            else if (level(rec, channel) > Silent)
                heard << QStringLiteral("(%1?)").arg(channel);
        }
        return heard.join(u' ');
    }
    // The same, recorded again until it is what is expected or ms have passed.
    QString soundingOnWithin(const QString &sink, const QList<qint32> &channels,
                             const QString &expected, int ms)
    {
        return TakeUntil([&] { return soundingOn(sink, channels); },
                         [&](const QString &heard) { return heard == expected; }, ms);
    }
    // Runs a media event by hand; its run's record.
    TRunRecord execute(qint32 channel)
    {
        m_records.clear();
        TEventMediaItem event(6, 0, 0, true, false, channel, toneFile(channel), 100);
        scheduler()->ExecuteByHand(&event);
        return m_records.value(0);
    }
    bool setMute(bool on)
    {
        bool ok = false;
        m_pulse.pactl({QStringLiteral("set-sink-mute"), QStringLiteral("testsink"),
                       on ? QStringLiteral("1") : QStringLiteral("0")},
                      &ok);
        return ok;
    }
    bool setVolume(int percent)
    {
        bool ok = false;
        m_pulse.pactl({QStringLiteral("set-sink-volume"), QStringLiteral("testsink"),
                       QString::number(percent) + u'%'},
                      &ok);
        return ok;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.isValid() && m_media.isValid() && m_temp.isValid());
        QVERIFY2(m_pulse.start(), qPrintable(m_pulse.errorText()));
        QVERIFY2(m_pulse.addSink(Second, QStringLiteral("Second")), "no second sink");
        TempFolder = m_temp.path() + QLatin1Char('/');
        for (qint32 channel = 1; channel <= 5; ++channel)
            QVERIFY(TestMedia::MakeTone(toneFile(channel), 0.7, 0.12f, ChannelHz[channel]));
        CreateMediaPlayerForms(&m_owner, TempFolder);
        QTRY_VERIFY_WITH_TIMEOUT(sinkListed(Second) && sinkListed(QString()), 30000);
    }
    void cleanupTestCase() { DestroyMediaPlayerForms(); }
    void init()
    {
        f = std::make_unique<EventsWindowFixture>();
        f->open();
        connect(scheduler(), &TScheduler::RunRecorded, this,
                [this](const TRunRecord &record) { m_records << record; });
    }
    void cleanup()
    {
        for (qint32 channel = 1; channel <= 5; ++channel)
            ChannelForm(channel)->StopPlayback();
        f.reset();
        SoundEngine::SetSoundServerWait(std::chrono::seconds(30));
        if (!m_pulse.isRunning())
            QVERIFY2(m_pulse.start(), qPrintable(m_pulse.errorText()));
        if (!sinkListed(Second))
            QVERIFY(m_pulse.addSink(Second, QStringLiteral("Second")));
        if (sinkListed(Porch))
            QVERIFY(m_pulse.removeSink(Porch));
        QVERIFY(setMute(false) && setVolume(100));
    }

    void fiveChannelsPlayOnTheDevicesChosenForThem()
    {
        // 2 and 4 on the second device; 1, 3 and 5 on the default one (one by name).
        AppConfig->SetOutputOf(2, Second);
        AppConfig->SetOutputOf(4, Second);
        AppConfig->SetOutputOf(5, QStringLiteral("testsink"));
        for (qint32 channel = 1; channel <= 5; ++channel) {
            const TRunRecord run = execute(channel);
            QCOMPARE(run.Result, TRunResult::Played);
            QCOMPARE(run.Reason, QString());
        }
        const QList<qint32> all{1, 2, 3, 4, 5};
        QCOMPARE(soundingOn(QStringLiteral("testsink"), all), QStringLiteral("1 3 5"));
        QCOMPARE(soundingOn(Second, all), QStringLiteral("2 4"));
        QCOMPARE(scheduler()->StatusText(), QString());
    }

    void aMissingDeviceFallsBackToTheDefaultAndIsReturnedTo()
    {
        AppConfig->SetOutputOf(2, Second);
        execute(2);
        QCOMPARE(soundingOn(Second, {2}), QStringLiteral("2"));

        // Unplugged while the channel loops: the loop goes on on the default output.
        QVERIFY(m_pulse.removeSink(Second));
        QTRY_VERIFY_WITH_TIMEOUT(!sinkListed(Second), 10000);
        QCOMPARE(soundingOnWithin(QStringLiteral("testsink"), {2}, QStringLiteral("2"), 10000),
                 QStringLiteral("2"));
        QTRY_COMPARE_WITH_TIMEOUT(scheduler()->StatusText(), QStringLiteral("NO DEVICE"), 10000);
        // An event on that channel now plays on the default output, and says so.
        const TRunRecord run = execute(2);
        QCOMPARE(run.Result, TRunResult::Played);
        QVERIFY2(run.Reason.contains(QStringLiteral("\"Second\" is missing")),
                 qPrintable(run.Reason));
        QCOMPARE(scheduler()->StatusText(), QStringLiteral("NO DEVICE"));
        auto *status = f->form->findChild<QLabel *>(QStringLiteral("lbStatus"));
        QVERIFY(status && !status->isHidden());
        QCOMPARE(status->toolTip(),
                 QStringLiteral("Channel 2 plays on the default output: \"Second\" is missing"));
        QCOMPARE(soundingOnWithin(QStringLiteral("testsink"), {2}, QStringLiteral("2"), 10000),
                 QStringLiteral("2"));

        // Plugged in again: back on it, the default output free of it, the status clear.
        QVERIFY(m_pulse.addSink(Second, QStringLiteral("Second")));
        QCOMPARE(soundingOnWithin(Second, {2}, QStringLiteral("2"), 15000), QStringLiteral("2"));
        QCOMPARE(soundingOnWithin(QStringLiteral("testsink"), {2}, QString(), 10000), QString());
        QTRY_COMPARE_WITH_TIMEOUT(scheduler()->StatusText(), QString(), 10000);
        QVERIFY(status->isHidden());
    }

    // The same on time: the schedule's run of the event carries the reason, and the
    // status line says it.
    void aScheduledEventOnAMissingDeviceSaysSo()
    {
        AppConfig->SetOutputOf(2, Second);
        f->events().AddMedia(7, 30, -1, true, false, 2, toneFile(2), 100);
        QVERIFY(m_pulse.removeSink(Second));
        QTRY_VERIFY_WITH_TIMEOUT(!sinkListed(Second), 10000);
        f->tickAt(7, 29, 59); // prepared on its channel
        m_records.clear();
        f->tickAt(7, 30, 1);
        QCOMPARE(m_records.size(), 1);
        const TRunRecord &run = m_records.at(0);
        QCOMPARE(run.Trigger, TRunTrigger::Schedule);
        QCOMPARE(run.Result, TRunResult::Played);
        QCOMPARE(run.Reason,
                 QStringLiteral("Output \"Second\" is missing: playing on the default output"));
        QCOMPARE(f->marks(), QStringLiteral("D"));
        auto *status = f->form->findChild<QLabel *>(QStringLiteral("lbStatus"));
        QVERIFY(status && !status->isHidden());
        QCOMPARE(status->text(), QStringLiteral("NO DEVICE"));
        QCOMPARE(status->toolTip(),
                 QStringLiteral("Channel 2 plays on the default output: \"Second\" is missing"));
        QCOMPARE(soundingOnWithin(QStringLiteral("testsink"), {2}, QStringLiteral("2"), 10000),
                 QStringLiteral("2"));

        // Stopped, the channel plays nowhere: nothing is missing any more.
        f->events().AddStop(7, 31, -1, true, false, 2);
        f->tickAt(7, 31, 1);
        QCOMPARE(f->marks(), QStringLiteral("DD"));
        QVERIFY(status->isHidden());
        QCOMPARE(scheduler()->StatusDetails(), QString());
    }

    // Unplugged while the channel plays: the status line says so and the history has a
    // record of it that names the device as people know it, until the device is back
    // or the channel stops.
    void aDeviceLostWhilePlayingIsTold_data()
    {
        QTest::addColumn<QString>("until");
        QTest::newRow("the device is back") << QStringLiteral("back");
        QTest::newRow("a stop of the channel") << QStringLiteral("stop");
        QTest::newRow("Stop ALL") << QStringLiteral("stop all");
    }
    void aDeviceLostWhilePlayingIsTold()
    {
        QFETCH(QString, until);
        QVERIFY(m_pulse.addSink(Porch, QStringLiteral("Porch")));
        QTRY_VERIFY_WITH_TIMEOUT(deviceReady(Porch), 10000);
        AppConfig->SetOutputOf(3, Porch);
        const TRunRecord run = execute(3);
        QCOMPARE(run.Result, TRunResult::Played);
        QCOMPARE(run.Reason, QString());
        QVERIFY(status()->isHidden());

        m_records.clear();
        QVERIFY(m_pulse.removeSink(Porch));
        QTRY_VERIFY_WITH_TIMEOUT(!status()->isHidden(), 10000);
        QCOMPARE(status()->text(), QStringLiteral("NO DEVICE"));
        QCOMPARE(status()->toolTip(),
                 QStringLiteral("Channel 3 plays on the default output: \"Porch\" is missing"));
        QCOMPARE(m_records.size(), 1);
        const TRunRecord lost = m_records.at(0);
        QCOMPARE(lost.Result, TRunResult::OutputLost);
        QCOMPARE(
            lost.Reason,
            QStringLiteral("\"Porch\" was disconnected; channel 3 plays on the default output"));
        // The record belongs to the run that plays there.
        QCOMPARE(lost.EventType, quint8(etMedia));
        QCOMPARE(lost.Channel, 3);
        QCOMPARE(lost.MediaFile, toneFile(3));
        QCOMPARE(lost.Trigger, TRunTrigger::Manual);
        QCOMPARE(lost.Description, run.Description);
        QVERIFY(lost.Ran >= run.Ran);
        QCOMPARE(soundingOnWithin(QStringLiteral("testsink"), {3}, QStringLiteral("3"), 10000),
                 QStringLiteral("3"));

        if (until == QLatin1String("back")) {
            QVERIFY(m_pulse.addSink(Porch, QStringLiteral("Porch")));
            QTRY_VERIFY_WITH_TIMEOUT(status()->isHidden(), 10000);
            // Still watched: gone again, it is told again.
            QVERIFY(m_pulse.removeSink(Porch));
            QTRY_VERIFY_WITH_TIMEOUT(!status()->isHidden(), 10000);
            QCOMPARE(m_records.size(), 2);
            QCOMPARE(m_records.at(1).Result, TRunResult::OutputLost);
            QVERIFY(m_pulse.addSink(Porch, QStringLiteral("Porch")));
            QTRY_VERIFY_WITH_TIMEOUT(status()->isHidden(), 10000);
        } else {
            if (until == QLatin1String("stop")) {
                TEventStopItem stop(6, 1, 0, true, false, 3);
                scheduler()->ExecuteByHand(&stop);
            } else {
                scheduler()->StopAllAndClearMarks();
            }
            QVERIFY(status()->isHidden()); // at once
        }
        QCOMPARE(scheduler()->StatusText(), QString());
        QCOMPARE(scheduler()->StatusDetails(), QString());
    }

    // A device away since the program started was never described by the server: it is
    // named as it was when chosen, kept in the settings, else by its name.
    void aDeviceAwayFromTheStartIsNamedAsKept_data()
    {
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("shown");
        QTest::newRow("name kept") << QStringLiteral("Stage") << QStringLiteral("Stage");
        QTest::newRow("none kept") << QString() << QStringLiteral("usb_never_seen");
    }
    void aDeviceAwayFromTheStartIsNamedAsKept()
    {
        QFETCH(QString, kept);
        QFETCH(QString, shown);
        AppConfig->SetOutputOf(4, QStringLiteral("usb_never_seen"));
        AppConfig->SetOutputNameOf(4, kept);
        const TRunRecord run = execute(4);
        QCOMPARE(run.Result, TRunResult::Played);
        QCOMPARE(
            run.Reason,
            QStringLiteral("Output \"%1\" is missing: playing on the default output").arg(shown));
        QCOMPARE(
            status()->toolTip(),
            QStringLiteral("Channel 4 plays on the default output: \"%1\" is missing").arg(shown));
    }

    void aMutedOutputIsToldWithTheRun_data()
    {
        QTest::addColumn<bool>("muted");
        QTest::addColumn<int>("volume");
        QTest::addColumn<bool>("warned");
        QTest::newRow("muted") << true << 100 << true;
        QTest::newRow("volume 0") << false << 0 << true;
        QTest::newRow("quiet but on") << false << 5 << false;
    }
    void aMutedOutputIsToldWithTheRun()
    {
        QFETCH(bool, muted);
        QFETCH(int, volume);
        QFETCH(bool, warned);
        QVERIFY(setMute(muted) && setVolume(volume));
        QTRY_VERIFY_WITH_TIMEOUT(
            SoundEngine::SinkMonitor::instance().find(QString())->Muted == muted &&
                SoundEngine::SinkMonitor::instance().find(QString())->VolumePercent == volume,
            10000);
        const TRunRecord run = execute(1);
        QCOMPARE(run.Result, TRunResult::Played);
        QCOMPARE(run.Reason, warned ? QStringLiteral("Output muted") : QString());
    }

    void anEventWaitsForASoundServerThatComesLate()
    {
        m_pulse.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!SoundEngine::SinkMonitor::instance().connected(), 10000);
        // Long enough for a slow machine to start the server inside the wait.
        SoundEngine::SetSoundServerWait(std::chrono::minutes(2));
        // Started from within the event's run, which alone lets this timer fire, while
        // the program has no server.
        bool started = false, startedWithout = false;
        QTimer::singleShot(0, this, [this, &started, &startedWithout] {
            startedWithout = !SoundEngine::SinkMonitor::instance().connected();
            started = m_pulse.start();
        });
        const TRunRecord run = execute(1);
        QVERIFY(started && startedWithout);
        QCOMPARE(run.Result, TRunResult::Played);
        QCOMPARE(soundingOn(QStringLiteral("testsink"), {1}), QStringLiteral("1"));
    }

    void anEventFailsWhenTheSoundServerNeverComes()
    {
        m_pulse.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!SoundEngine::SinkMonitor::instance().connected(), 10000);
        SoundEngine::SetSoundServerWait(std::chrono::seconds(2));
        MsgBoxRecorder boxes;
        QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, execute(1));
        QCOMPARE(m_records.size(), 1);
        QCOMPARE(m_records.at(0).Result, TRunResult::Failed);
        QCOMPARE(m_records.at(0).Reason, QStringLiteral("No sound server"));
        QVERIFY(boxes.calls().isEmpty()); // the failure is the record's, the caller's report
    }

    void theOptionsPageChoosesAndTestsADevice()
    {
        auto *options = f->form->findChild<TOutputOptions *>(QStringLiteral("gbOutputs"));
        QVERIFY(options);
        QComboBox *list = options->List(3);
        QTRY_VERIFY(list->findData(Second) > 0);
        QCOMPARE(list->itemText(0), QStringLiteral("Default"));
        QCOMPARE(list->currentIndex(), 0);
        QCOMPARE(list->itemText(list->findData(Second)), QStringLiteral("Second"));

        // Chosen by the user: stored, saved, and the chime sounds on it.
        list->setCurrentIndex(list->findData(Second));
        Q_EMIT list->activated(list->currentIndex());
        QCOMPARE(AppConfig->OutputOf(3), Second);
        TIniFileExt saved(f->iniPath);
        QCOMPARE(saved.ReadString(QStringLiteral("Outputs"), QStringLiteral("Channel3"), QString()),
                 Second);
        QCOMPARE(
            saved.ReadString(QStringLiteral("Outputs"), QStringLiteral("Channel3Name"), QString()),
            QStringLiteral("Second"));
        const QString wav = m_pulse.folder() + QStringLiteral("/chime.wav");
        QVERIFY(m_pulse.startRecording(wav, Second));
        ErrorReportRecorder errors;
        QTest::mouseClick(options->TestButton(3), Qt::LeftButton);
        QVERIFY2(errors.messages().isEmpty(), qPrintable(errors.messages().join(u'\n')));
        // Played to its end, the chime lets go of its file.
        auto *chime = ChannelForm(3)->findChild<TMediaPlayer *>(QStringLiteral("MediaPlayerChime"));
        QVERIFY(chime);
        QTRY_COMPARE_WITH_TIMEOUT(chime->Mode(), TMPModes::mpNotReady, 10000);
        QTest::qWait(500); // what the server still holds
        m_pulse.stopRecording();
        const Recording heard = ReadWav(wav);
        QVERIFY2(heard.error.isEmpty(), qPrintable(heard.error));
        QVERIFY2(Peak(heard.samples) > 0.1f, qPrintable(QString::number(Peak(heard.samples))));

        // A stored device that is away stays chosen in the list, marked as such.
        QVERIFY(m_pulse.removeSink(Second));
        QTRY_VERIFY_WITH_TIMEOUT(
            list->itemText(list->currentIndex()).contains(QStringLiteral("not connected")), 10000);
        QCOMPARE(list->currentData().toString(), Second);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestOutputs test;
    return RunTestSuite(&test, argc, argv);
}

#include "tst_outputs.moc"
