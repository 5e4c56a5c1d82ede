// The scheduler and the events window driving the real playback channels on a
// private sound server: media events, Mute, stop events, the close event,
// and the commands that stop a channel before an event is edited or deleted.
#include "EventsWindowFixture.h"

#include "engine/MedPlay.h"
#include "engine/MediaPlayer.h"
#include "engine/Scheduler.h"
#include "engine/SoundEngine.h"
#include "model/History.h"
#include "support/SoundAnalysis.h"
#include "support/TestMain.h"
#include "support/TestMedia.h"
#include "support/TestPulse.h"
#include "ui/HistoryPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace SoundAnalysis;

namespace {

TMediaPlayer *player(qint32 channel, const char *name)
{
    return ChannelForm(channel)->findChild<TMediaPlayer *>(QLatin1String(name));
}

// "P" playing, "H" paused (held), "-" neither, for channels 1 to 5.
QString channelStates()
{
    QString states;
    for (qint32 channel = 1; channel <= 5; ++channel) {
        const TMPModes a = player(channel, "MediaPlayerA")->Mode();
        const TMPModes b = player(channel, "MediaPlayerB")->Mode();
        if (a == TMPModes::mpPlaying || b == TMPModes::mpPlaying)
            states += u'P';
        else if (a == TMPModes::mpPaused || b == TMPModes::mpPaused)
            states += u'H';
        else
            states += u'-';
    }
    return states;
}

} // namespace

class TestSchedulerSound : public QObject
{
    Q_OBJECT

private:
    TestEnv m_env;
    TestPulse m_pulse;
    QTemporaryDir m_media;
    QTemporaryDir m_temp;
    QObject m_owner;
    std::unique_ptr<EventsWindowFixture> f;
    QString tone;  // a short tone
    QString other; // another one

    // Starts channels with media events run through "Execute".
    void play(const QList<qint32> &channels, const QString &file)
    {
        for (qint32 channel : channels)
            f->form->PlayMedia(channel, file, 100);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.isValid());
        QVERIFY(m_media.isValid() && m_temp.isValid());
        QVERIFY2(m_pulse.start(), qPrintable(m_pulse.errorText()));
        CreateMediaPlayerForms(&m_owner, m_temp.path() + QLatin1Char('/'));
        tone = m_media.filePath(QStringLiteral("Bell.wav"));
        other = m_media.filePath(QStringLiteral("other.mp3"));
        QVERIFY(TestMedia::MakeTone(tone, 0.4));
        QVERIFY(TestMedia::MakeTone(other, 0.4, 0.5f, 880));
    }
    void cleanupTestCase() { DestroyMediaPlayerForms(); }
    void init() { f = std::make_unique<EventsWindowFixture>(); }
    void cleanup()
    {
        for (qint32 channel = 1; channel <= 5; ++channel) {
            ChannelForm(channel)->CancelPrepared();
            ChannelForm(channel)->StopPlayback();
        }
        f.reset();
    }

    void aMediaEventSoundsInTheFirstTickOfItsMinuteAndLoops()
    {
        f->events().AddMedia(7, 30, -1, true, false, 2, tone, 80);
        f->open();
        f->tickAt(7, 29, 59);
        QCOMPARE(channelStates(), QStringLiteral("-----"));
        f->tickAt(7, 30, 1);
        QCOMPARE(channelStates(), QStringLiteral("-P---"));
        QVERIFY(ChannelForm(2)->HoldsFile(tone));
        QCOMPARE(f->marks(), QStringLiteral("D"));
        // The 0.4 s file still sounds a second later: it repeats.
        QTest::qWait(1000);
        const Recording rec = m_pulse.record(800);
        QVERIFY2(rec.error.isEmpty(), qPrintable(rec.error));
        QVERIFY(Peak(rec.samples) > 0.2f);
    }

    // A sound that plays on after the day's last event keeps the computer awake
    // until it stops.
    void aPlayingChannelKeepsTheComputerAwake()
    {
        PrivateSystemBus bus;
        QVERIFY(bus.isValid());
        FakeLogind logind(bus.address());
        QVERIFY(logind.isRegistered());
        f->events().AddMedia(7, 30, -1, true, false, 2, tone, 80);
        f->open();
        f->tickAt(7, 29, 59);
        const QString due = "sleep|Sorv|Next event at 07:30: " + tone + " (80%)|block";
        QTRY_COMPARE(logind.heldInhibitors(), QStringList{due});
        f->tickAt(7, 30, 1);
        QCOMPARE(channelStates(), QStringLiteral("-P---"));
        QTRY_COMPARE(logind.heldInhibitors(), QStringList{"sleep|Sorv|Channel 2 is playing|block"});
        f->form->sbEventStop->click(); // Stop ALL
        f->tickAt(7, 30, 5);
        QTRY_VERIFY(logind.heldInhibitors().isEmpty());
    }

    // In the last seconds before a minute its media events are prepared on their
    // channels, which play on meanwhile; at the minute they start from it. A
    // preparation no event used is given up after the minute.
    void mediaEventsArePreparedAheadOfTheirMinute()
    {
        f->events().AddMedia(8, 15, -1, true, false, 4, other, 90);
        f->events().AddMedia(8, 15, -1, false, false, 5, tone, 90);
        f->events().AddMedia(8, 20, -1, true, false, 1, other, 90);
        f->open();
        play({4}, tone);
        f->tickAt(8, 14, 50);
        QCOMPARE(ChannelForm(4)->PreparedFile(), QString());
        f->tickAt(8, 14, 56);
        QCOMPARE(ChannelForm(4)->PreparedFile(), other);
        QCOMPARE(ChannelForm(5)->PreparedFile(), QString()); // not enabled
        QVERIFY(ChannelForm(4)->HoldsFile(tone));
        QCOMPARE(channelStates(), QStringLiteral("---P-"));
        f->tickAt(8, 15, 0);
        QVERIFY(ChannelForm(4)->HoldsFile(other));
        QCOMPARE(ChannelForm(4)->PreparedFile(), QString());
        QCOMPARE(channelStates(), QStringLiteral("---P-"));
        QCOMPARE(f->marks(), QStringLiteral("DS."));

        f->tickAt(8, 19, 57);
        QCOMPARE(ChannelForm(1)->PreparedFile(), other);
        f->events().Items(2)->Enabled = false;
        f->tickAt(8, 20, 1);
        QCOMPARE(ChannelForm(1)->PreparedFile(), QString());
        QCOMPARE(channelStates(), QStringLiteral("---P-"));
    }

    // The scheduler's own timer prepares them: no tick from outside, none of MyTimer's.
    void theSchedulerPreparesAheadOnItsOwnTimer()
    {
        f->events().AddMedia(8, 15, -1, true, false, 4, other, 90);
        // A clock that runs, from a few seconds before the preparing begins: the first
        // tick, at the start, comes too early to prepare.
        QElapsedTimer running;
        running.start();
        const QDateTime start(f->today, QTime(8, 14, 52));
        SetSchedulerClock([running, start] { return start.addMSecs(running.elapsed()); });
        f->open();
        f->form->Scheduler()->MyTimer->stop();
        QCOMPARE(ChannelForm(4)->PreparedFile(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(ChannelForm(4)->PreparedFile(), other, 5000);
        QVERIFY(SchedulerNow() < QDateTime(f->today, QTime(8, 15)));
    }

    void muteHoldsChannelsAndNewlyStartedOnes()
    {
        f->events().AddMedia(7, 0, -1, true, false, 3, other, 100);
        f->open();
        QList<TRunRecord> records;
        connect(f->form->Scheduler(), &TScheduler::RunRecorded, this,
                [&records](const TRunRecord &Record) { records << Record; });
        play({2}, tone);
        f->form->cbMute->setChecked(true);
        QCOMPARE(channelStates(), QStringLiteral("-H---"));
        f->tickAt(7, 0, 1); // due while muted: loaded and held
        QCOMPARE(channelStates(), QStringLiteral("-HH--"));
        // Recorded as what the user heard: nothing.
        QCOMPARE(records.last().Result, TRunResult::PlayedMuted);
        QCOMPARE(HistoryResultText(records.last()), QStringLiteral("Played muted"));
        QCOMPARE(player(3, "MediaPlayerA")->Mode(), TMPModes::mpPaused);
        QTest::qWait(300);
        const Recording silent = m_pulse.record(600);
        QVERIFY2(silent.error.isEmpty(), qPrintable(silent.error));
        QCOMPARE(Peak(silent.samples), 0.0f);
        f->form->cbMute->setChecked(false);
        QCOMPARE(channelStates(), QStringLiteral("-PP--"));
        const Recording sound = m_pulse.record(600);
        QVERIFY(Peak(sound.samples) > 0.2f);
    }

    void stopEvents_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("after");
        QTest::newRow("all channels") << 0 << "-----";
        QTest::newRow("channel 3") << 3 << "PP-PP";
    }
    void stopEvents()
    {
        QFETCH(int, channel);
        QFETCH(QString, after);
        f->events().AddStop(8, 0, -1, true, false, channel);
        f->open();
        play({1, 2, 3, 4, 5}, tone);
        QCOMPARE(channelStates(), QStringLiteral("PPPPP"));
        f->tickAt(8, 0);
        QCOMPARE(channelStates(), after);
    }

    void aCloseEventStillLetsLaterEventsOfItsMinuteRun()
    {
        f->events().AddClose(23, 0, 1, true, false);
        f->events().AddMedia(23, 0, 2, true, false, 1, tone, 100);
        TMainEventsForm *form = f->open();
        QSignalSpy closes(form, &TMainEventsForm::CloseRequested);
        QString statesAtClose;
        connect(form, &TMainEventsForm::CloseRequested, this,
                [&statesAtClose] { statesAtClose = channelStates(); });
        play({2, 4}, other);
        f->tickAt(23, 0, 2);
        QCOMPARE(closes.size(), 1);
        QCOMPARE(statesAtClose, QStringLiteral("-----")); // all stopped before the request
        QCOMPARE(channelStates(), QStringLiteral("P----"));
        QCOMPARE(f->marks(), QStringLiteral("DD"));
    }

    void aMediaEventReplacesTheFileOfItsChannel()
    {
        f->events().AddMedia(9, 0, -1, true, false, 2, other, 100);
        f->open();
        play({2}, tone);
        const QString oldCopy = ChannelForm(2)->CopyA();
        f->tickAt(9, 0);
        QVERIFY(ChannelForm(2)->HoldsFile(other));
        QVERIFY(!QFile::exists(oldCopy));
        QCOMPARE(channelStates(), QStringLiteral("-P---"));
    }

    // A file no player can open fails its event only: the failure is recorded and
    // marked, no message box waits for a user who may not be there, and the other
    // events of the minute still run.
    void aFailingEventBetweenTwoGoodOnesLetsThemRun()
    {
        const QString bad = m_media.filePath(QStringLiteral("notes.mp3"));
        QFile text(bad);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("this is not a sound\n");
        text.close();
        f->events().AddMedia(7, 0, 1, true, false, 1, tone, 100);
        f->events().AddMedia(7, 0, 2, true, false, 2, bad, 100);
        f->events().AddMedia(7, 0, 3, true, false, 3, other, 100);
        f->events().AddMedia(7, 0, 4, true, false, 4, m_media.filePath("gone.mp3"), 100);
        TMainEventsForm *form = f->open();
        QList<TRunRecord> records;
        connect(form->Scheduler(), &TScheduler::RunRecorded, this,
                [&records](const TRunRecord &Record) { records << Record; });
        ErrorReportRecorder errors;
        f->tickAt(7, 0, 1);
        QCOMPARE(errors.messages(), QStringList());
        QCOMPARE(channelStates(), QStringLiteral("P-P--"));
        QCOMPARE(f->marks(), QStringLiteral("DFDF"));
        QCOMPARE(records.size(), 4);
        QCOMPARE(records[1].Result, TRunResult::Failed);
        QVERIFY2(records[1].Reason.contains(QStringLiteral("notes")),
                 qPrintable(records[1].Reason));
        QCOMPARE(records[3].Result, TRunResult::Failed);
        QVERIFY2(records[3].Reason.contains(QStringLiteral("gone.mp3")),
                 qPrintable(records[3].Reason));
        f->tickAt(7, 0, 40); // the minute is done: nothing runs twice
        QCOMPARE(records.size(), 4);

        // "Execute" on it: the user is there, and sees the error.
        form->lstEventList->setCurrentRow(1);
        form->sbEventRun->click();
        QCOMPARE(errors.messages().size(), 1);
        QVERIFY2(errors.messages()[0].contains(QStringLiteral("notes")),
                 qPrintable(errors.messages()[0]));
        QCOMPARE(records.size(), 5);
        QCOMPARE(records[4].Trigger, TRunTrigger::Manual);
        QCOMPARE(records[4].Result, TRunResult::Failed);
    }

    void editAndDeleteStopTheChannelOnlyWhileItHoldsTheEventsFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("channelMovedOn");
        QTest::addColumn<QString>("after");
        QTest::newRow("edit") << "sbEventEdit" << false << "-----";
        QTest::newRow("delete") << "sbEventDelete" << false << "-----";
        QTest::newRow("edit, channel moved on") << "sbEventEdit" << true << "-P---";
        QTest::newRow("delete, channel moved on") << "sbEventDelete" << true << "-P---";
    }
    void editAndDeleteStopTheChannelOnlyWhileItHoldsTheEventsFile()
    {
        QFETCH(QString, command);
        QFETCH(bool, channelMovedOn);
        QFETCH(QString, after);
        // The event names the file in another letter case: still the same file.
        f->events().AddMedia(7, 0, -1, true, false, 2, m_media.filePath("BELL.WAV"), 100);
        TMainEventsForm *form = f->open();
        play({2}, channelMovedOn ? other : tone);
        MsgBoxRecorder answers(IDNO); // the question comes after the stop
        ErrorReportRecorder errors;
        // The editor, where it opens, is answered with Cancel.
        QTimer cancel;
        connect(&cancel, &QTimer::timeout, this, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                if (auto *button = modal->findChild<QAbstractButton *>(QStringLiteral("sbCancel")))
                    button->click();
        });
        cancel.start(20);
        form->findChild<QToolButton *>(command)->click();
        QCOMPARE(channelStates(), after);
        QCOMPARE(f->events().Count(), 1);
    }

    // The sound server's mixer has only Master: a wave volume event sets the level of
    // Sorv's own sampled sound, and a synth volume event that of its MIDI playback, as
    // the sink hears; each leaves the other kind and the server's volume alone, is kept
    // for the next start, and the history says what it did.
    void aVolumeEventWithoutItsControlSetsSorvsOwnLevel_data()
    {
        QTest::addColumn<bool>("synth");
        QTest::addColumn<QString>("reason");
        QTest::newRow("wave") << false
                              << "Set Sorv's own wave level: the sound card has no Wave control";
        QTest::newRow("synth") << true
                               << "Set Sorv's own synth level: the sound card has no Synth control";
    }
    void aVolumeEventWithoutItsControlSetsSorvsOwnLevel()
    {
        QFETCH(bool, synth);
        QFETCH(QString, reason);
        using SoundEngine::Engine;
        using SoundEngine::SoundKind;
        const SoundKind kind = synth ? SoundKind::Synth : SoundKind::Sampled;
        const SoundKind other = synth ? SoundKind::Sampled : SoundKind::Synth;
        const auto restore = qScopeGuard([] {
            Engine::setOwnLevel(SoundKind::Sampled, 1.0f);
            Engine::setOwnLevel(SoundKind::Synth, 1.0f);
        });
        THistory history(f->env.dataHome() + QStringLiteral("/History.db"));
        QVERIFY(history.Open());
        AppHistory = &history;
        const auto forget = qScopeGuard([] { AppHistory = nullptr; });
        const QString file = synth ? m_media.filePath(QStringLiteral("tune.mid")) : tone;
        if (synth)
            QVERIFY(TestMedia::MakeMidi(file, 1.5));
        // The file at full level; a stop and the volume event; the file from its start.
        f->events().AddMedia(7, 30, -1, true, false, 2, file, 100);
        f->events().AddStop(7, 31, -1, true, false, 2);
        if (synth)
            f->events().AddVolumeSynth(7, 31, -1, true, false, 25);
        else
            f->events().AddVolumeWave(7, 31, -1, true, false, 25);
        f->events().AddMedia(7, 32, -1, true, false, 2, file, 100);
        f->open();
        const int serverVolume = m_pulse.sinkVolumePercent();
        // The loudest of its first second: a piano's note decays, so only its start
        // compares with another start.
        const auto startPeak = [this](int minute) {
            const Recording rec = m_pulse.recordWhile([this, minute] {
                f->tickAt(7, minute, 1);
                QTest::qWait(1000);
            });
            return rec.error.isEmpty() ? Peak(rec.samples) : -1.0f;
        };
        const float before = startPeak(30);
        QVERIFY2(before > 0.05f, qPrintable(QString::number(before)));
        f->tickAt(7, 31, 1);
        QCOMPARE(Engine::ownLevel(kind), 0.25f);
        QCOMPARE(Engine::ownLevel(other), 1.0f);
        // What was mixed before the stop has left the server.
        QTRY_VERIFY(Peak(m_pulse.record(200).samples) < 0.01f);
        const float after = startPeak(32);
        QVERIFY2(qAbs(after / before - 0.25f) < 0.04f,
                 qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
        QCOMPARE(f->marks(), QStringLiteral("DDDD"));
        QCOMPARE(m_pulse.sinkVolumePercent(), serverVolume);

        const QList<TRunRecord> records = history.Newest(10);
        const auto run = std::find_if(records.begin(), records.end(), [](const TRunRecord &r) {
            return r.EventType == etVolumeWave || r.EventType == etVolumeSynth;
        });
        QVERIFY(run != records.end());
        QCOMPARE(run->Result, TRunResult::Set);
        QCOMPARE(run->Reason, reason);
        // Kept for the next start.
        TAppConfig saved(f->iniPath);
        saved.Load();
        QCOMPARE(synth ? saved.OwnSynthLevel : saved.OwnWaveLevel, 25);
        QCOMPARE(synth ? saved.OwnWaveLevel : saved.OwnSynthLevel, 100);
    }

    void disableAndStopAllStopEveryChannel_data()
    {
        QTest::addColumn<bool>("disable");
        QTest::newRow("Disable") << true;
        QTest::newRow("Stop ALL") << false;
    }
    void disableAndStopAllStopEveryChannel()
    {
        QFETCH(bool, disable);
        f->events().AddClose(22, 0, -1, true, false);
        TMainEventsForm *form = f->open();
        f->events().Items(0)->Done = true;
        play({1, 3, 5}, tone);
        if (disable)
            form->cbDisable->setChecked(true);
        else
            form->sbEventStop->click();
        QCOMPARE(channelStates(), QStringLiteral("-----"));
        QCOMPARE(f->marks(), disable ? QStringLiteral("D") : QStringLiteral("."));
    }
};

SORV_TEST_MAIN(TestSchedulerSound)
#include "tst_scheduler_sound.moc"
