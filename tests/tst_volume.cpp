// Mixer and player volumes: ALSA's default card routed to a private PulseAudio
// server, whose sink volume shows what the mixer operations set; and what volume
// events make of them.

#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "support/TestPulse.h"

#include "engine/Scheduler.h"
#include "engine/SchedulerClock.h"
#include "engine/SoundEngine.h"
#include "engine/VolumeMaster.h"
#include "engine/VolumePlayer.h"
#include "model/Config.h"
#include "model/History.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <alsa/asoundlib.h>

#include <atomic>

namespace {

// Atomic because ALSA calls its error handler on whichever thread made the failing call.
std::atomic<int> alsaErrorsSeen{0};

// Has the signature ALSA asks of an error handler: file, line, function, error code, then a
// printf-style format. It counts the call and drops the text.
void countAlsaError(const char *, int, const char *, int, const char *, ...)
{
    ++alsaErrorsSeen;
}

} // namespace

// Qt Test runs the slots in the order declared here, and all of them share one PulseAudio server.
// A test that stops or suspends it has to bring it back for the ones after it.
class TestVolume : public QObject
{
    Q_OBJECT

private:
    // Declared before m_pulse, so it is built first and destroyed last.
    TestEnv m_env;
    TestPulse m_pulse;

private Q_SLOTS:
    void initTestCase();
    void percentConversions_data();
    void percentConversions();
    void masterVolumeSetsTheSink_data();
    void masterVolumeSetsTheSink();
    void missingLinesAreReported();
    void noSoundServerIsReported();
    void volumeEventsRecordWhatTheyDid_data();
    void volumeEventsRecordWhatTheyDid();
    void hungSoundServerFreezesNothing();
    void volumeEventsKeepTheProcessErrorHandler();
    void waveOrMidiFiles_data();
    void waveOrMidiFiles();
};

// When this fails, Qt Test runs none of the tests, so they can take a running server for granted.
void TestVolume::initTestCase()
{
    QVERIFY(m_env.isValid());
    QVERIFY2(m_pulse.start(false), qPrintable(m_pulse.errorText()));
}

void TestVolume::percentConversions_data()
{
    QTest::addColumn<qint32>("percent");
    QTest::addColumn<quint32>("mixer");
    QTest::addColumn<qint32>("player");
    QTest::newRow("0") << 0 << 0u << 0;
    // Mixer levels are cut, not rounded: 1 percent of 65535 is 655.35 and gives 655. Likewise 50
    // percent (32767.5) gives 32767 and 99 percent (64879.65) gives 64879. Player levels are ten
    // times the percentage.
    QTest::newRow("1") << 1 << 655u << 10;
    QTest::newRow("50") << 50 << 32767u << 500;
    QTest::newRow("99") << 99 << 64879u << 990;
    QTest::newRow("100") << 100 << 65535u << 1000;
    // The two conversions differ below zero: the mixer level stops at 0, while the player level
    // goes through as -5 * 10 = -50.
    QTest::newRow("negative, from a hand-edited file") << -5 << 0u << -50;
}

void TestVolume::percentConversions()
{
    QFETCH(qint32, percent);
    QFETCH(quint32, mixer);
    QFETCH(qint32, player);
    QCOMPARE(MixerLevelFromPercent(percent), mixer);
    QCOMPARE(PlayerLevelFromPercent(percent), player);
}

void TestVolume::masterVolumeSetsTheSink_data()
{
    QTest::addColumn<quint32>("level");
    QTest::addColumn<int>("percent");
    QTest::newRow("half") << 32767u << 50;
    QTest::newRow("full") << 65535u << 100;
    QTest::newRow("none") << 0u << 0;
    // 16383 of 65535 is 24.999 percent, so the row passes only if the way to the sink's reading
    // rounds to 25 instead of cutting to 24.
    QTest::newRow("a quarter") << 16383u << 25;
}

void TestVolume::masterVolumeSetsTheSink()
{
    QFETCH(quint32, level);
    QFETCH(int, percent);
    SetMasterVolume(level);
    QCOMPARE(m_pulse.sinkVolumePercent(), percent);
    // Nothing is kept open: a second call opens the mixer again and still works.
    SetMasterVolume(65535 - level);
    // The complement adds up to 100 in every row: for a quarter, 65535 - 16383 = 49152, which
    // reads as 75. In the "half" row both readings are 50, so the other rows are the ones that
    // show the second call's effect.
    QCOMPARE(m_pulse.sinkVolumePercent(), 100 - percent);
}

void TestVolume::missingLinesAreReported()
{
    // The routed card has "Master" only; the wave and synth lines are missing.
    QCOMPARE(SetMasterVolume(32767).Result, TMixerResult::Set);
    // NoControl means that the mixer opened but lacks this line; a mixer that does not open gives
    // NoMixer, as the next test expects.
    QCOMPARE(SetWaveVolume(0).Result, TMixerResult::NoControl);
    QCOMPARE(SetSynthVolume(0).Result, TMixerResult::NoControl);
    // Still the 50 set above: neither call with level 0 fell through to Master.
    QCOMPARE(m_pulse.sinkVolumePercent(), 50);
}

void TestVolume::noSoundServerIsReported()
{
    m_pulse.stop();
    QElapsedTimer timer;
    timer.start();
    // Both calls are made while the list is built, before the first check, so the timer covers the
    // two together.
    for (const TMixerOutcome &outcome : {SetMasterVolume(100), SetWaveVolume(100)}) {
        QCOMPARE(outcome.Result, TMixerResult::NoMixer);
        QVERIFY(!outcome.Detail.isEmpty());
    }
    QVERIFY(timer.elapsed() < 10000);
    QVERIFY2(m_pulse.start(false), qPrintable(m_pulse.errorText()));
}

// What volume events do, as the history records it: the card's control where it has
// one, else Sorv's own level; a master volume without a mixer fails, with the reason.
void TestVolume::volumeEventsRecordWhatTheyDid_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("expected"); // per event: result, then reason
    // The patterns are separated by "|", so none may contain one. The first is "set " with its
    // trailing space: a record is the result, a space and the reason, and here the reason is
    // empty.
    QTest::newRow("a sound server's mixer, with Master only")
        << true
        << "set |"
           "set Set Sorv's own wave level: the sound card has no Wave control|"
           "set Set Sorv's own synth level: the sound card has no Synth control";
    QTest::newRow("no mixer at all")
        << false
        << "failed No sound card mixer could be opened: *|"
           "set Set Sorv's own wave level: no sound card mixer could be opened (*)|"
           "set Set Sorv's own synth level: no sound card mixer could be opened (*)";
}

void TestVolume::volumeEventsRecordWhatTheyDid()
{
    QFETCH(bool, server);
    QFETCH(QString, expected);
    // Runs on every way out, also when a failed check returns early, so own levels, configuration,
    // clock and server do not leak into the next test.
    const auto restore = qScopeGuard([this] {
        SoundEngine::Engine::setOwnLevel(SoundEngine::SoundKind::Sampled, 1.0f);
        SoundEngine::Engine::setOwnLevel(SoundEngine::SoundKind::Synth, 1.0f);
        delete AppConfig;
        AppConfig = nullptr;
        SetSchedulerClock({});
        if (!m_pulse.isRunning())
            QVERIFY2(m_pulse.start(false), qPrintable(m_pulse.errorText()));
    });
    // One second into the minute of the three events, and held there, so that a single Tick finds
    // them all due.
    const QDateTime now(QDate(2024, 3, 14), QTime(7, 0, 1));
    SetSchedulerClock([now] { return now; });
    AppConfig = new TAppConfig(m_env.dataHome() + QStringLiteral("/SORV.INI"));
    // Three different levels, so that a value landing on the wrong line shows up in the checks
    // below.
    AppConfig->Events.AddVolume(7, 0, -1, true, false, 40);
    AppConfig->Events.AddVolumeWave(7, 0, -1, true, false, 30);
    AppConfig->Events.AddVolumeSynth(7, 0, -1, true, false, 20);
    if (!server)
        m_pulse.stop();
    // Declared after the guard and so destroyed before it: the scheduler is gone by the time
    // AppConfig is deleted.
    TScheduler scheduler;
    QStringList records;
    connect(&scheduler, &TScheduler::RunRecorded, this, [&records](const TRunRecord &Record) {
        if (Record.Result != TRunResult::Note)
            records << RunResultText(Record.Result) + u' ' + Record.Reason;
    });
    scheduler.Tick();
    const QStringList patterns = expected.split(u'|');
    // Checked before the loop, which uses one index for both lists.
    QCOMPARE(records.size(), patterns.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        // The pattern has to match the whole record. In Qt's default conversion "*" does not match
        // a slash.
        const auto pattern = QRegularExpression::fromWildcard(patterns[i], Qt::CaseSensitive);
        QVERIFY2(pattern.match(records[i]).hasMatch(), qPrintable(records[i]));
    }
    if (server)
        QCOMPARE(m_pulse.sinkVolumePercent(), 40);
    // The same in both rows: with or without a mixer there is no wave or synth control, so the
    // engine takes 30 and 20 percent as 0.3 and 0.2, and the configuration keeps the percentages.
    QCOMPARE(SoundEngine::Engine::ownLevel(SoundEngine::SoundKind::Sampled), 0.3f);
    QCOMPARE(SoundEngine::Engine::ownLevel(SoundEngine::SoundKind::Synth), 0.2f);
    QCOMPARE(AppConfig->OwnWaveLevel, 30);
    QCOMPARE(AppConfig->OwnSynthLevel, 20);
}

// A volume event must not hold up the schedule while the sound server hangs; the
// level still reaches the server once it answers again.
void TestVolume::hungSoundServerFreezesNothing()
{
    // Starts from full volume, so the 50 at the end can only come from the call made during the
    // hang.
    SetMasterVolume(65535);
    QCOMPARE(m_pulse.sinkVolumePercent(), 100);
    // The call's limit, short: its length shows nothing more.
    const auto limit = MixerCallLimit();
    SetMixerCallLimit(std::chrono::milliseconds(300));
    const auto limitAgain = qScopeGuard([limit] { SetMixerCallLimit(limit); });
    m_pulse.suspend();
    QElapsedTimer timer;
    timer.start();
    const TMixerOutcome outcome = SetMasterVolume(32767);
    // Read before the server resumes, so that only the call itself is timed.
    const qint64 took = timer.elapsed();
    // Resumed before any check, as a failed check returns at once and would leave the server
    // suspended.
    m_pulse.resume();
    QVERIFY2(took < 5000, qPrintable(QString::number(took)));
    QCOMPARE(outcome.Result, TMixerResult::NoAnswer);
    // Polls for up to ten seconds, because the level arrives some time after the call has given up
    // waiting.
    QTRY_COMPARE_WITH_TIMEOUT(m_pulse.sinkVolumePercent(), 50, 10000);
}

// ALSA's error handler belongs to the whole process (GStreamer's ALSA elements set
// theirs): the mixer quiets its own errors without taking it away from anyone.
void TestVolume::volumeEventsKeepTheProcessErrorHandler()
{
    snd_lib_error_set_handler(countAlsaError);
    // One call with the server up and one with it down, so that the handler has to survive both a
    // mixer that opens and one that does not.
    SetMasterVolume(32767);
    m_pulse.stop();
    SetMasterVolume(100);
    QVERIFY2(m_pulse.start(false), qPrintable(m_pulse.errorText()));

    // Zeroed here so that only the error raised on purpose below counts, not what the mixer calls
    // may have reported.
    alsaErrorsSeen = 0;
    snd_pcm_t *pcm = nullptr;
    const int opened = snd_pcm_open(&pcm, "no_such_device", SND_PCM_STREAM_PLAYBACK, 0);
    // Null brings back ALSA's default handler. This comes before the checks, so a failed one
    // cannot leave the counting handler installed.
    snd_lib_error_set_handler(nullptr);
    QVERIFY(opened < 0);
    QVERIFY(alsaErrorsSeen > 0);
}

// Only the ending after the last dot of the file's own name decides, in any letter case:
// "bell.wav.mp3" is no wave file, and the dot in "/music.wav/song" belongs to the folder.
void TestVolume::waveOrMidiFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("waveOrMidi");
    QTest::newRow("wav") << "/music/bell.wav" << true;
    QTest::newRow("WAV") << "/music/BELL.WAV" << true;
    QTest::newRow("Wave") << "bell.Wave" << true;
    QTest::newRow("mid") << "tune.mid" << true;
    QTest::newRow("MIDI") << "tune.MIDI" << true;
    QTest::newRow("mp3") << "song.mp3" << false;
    QTest::newRow("no dot") << "wav" << false;
    QTest::newRow("dot in a folder only") << "/music.wav/song" << false;
    QTest::newRow("wav inside the name") << "bell.wav.mp3" << false;
    QTest::newRow("empty") << "" << false;
}

void TestVolume::waveOrMidiFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, waveOrMidi);
    QCOMPARE(IsWaveOrMidiFile(name), waveOrMidi);
}

SORV_TEST_GUILESS_MAIN(TestVolume)
#include "tst_volume.moc"
