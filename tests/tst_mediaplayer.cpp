// The media player on a private sound server: what it plays is recorded from
// the null sink's monitor and judged by its samples.

#include "support/SoundAnalysis.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "support/TestMedia.h"
#include "support/TestPulse.h"

#include "engine/AudioOutput.h"
#include "engine/MediaPlayer.h"
#include "engine/VolumePlayer.h"
#include "support/Exceptions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace SoundAnalysis;

namespace {
// Depth of the output queue in milliseconds. DrainMs builds on it, 250 + 400 = 650 ms, so a deeper
// queue lengthens the waits by itself.
constexpr int TestBufferMs = 250;
// Long enough for everything already sent to the sound server to be heard.
constexpr int DrainMs = TestBufferMs + 400;
} // namespace

// Sound server, environment and media folder are set up once and shared, so the tests keep apart
// by file names of their own and by the silence that cleanup() waits for after each one. Players
// are local to a test. Where sound matters, record() wraps the playing and the samples are judged
// afterwards; the other tests go by mode, position and OnNotify.
class TestMediaPlayer : public QObject
{
    Q_OBJECT

private:
    // Members are built in this order and destroyed in reverse, so the environment is there before
    // the sound server and outlives it.
    TestEnv m_env;
    TestPulse m_pulse;
    QTemporaryDir m_media;

    // Only builds the path; the file has to be made by the test. The folder and its contents go
    // away with the test object.
    QString media(const QString &name) const { return m_media.filePath(name); }
    // Runs the given steps while the sink's monitor is recorded. A failed check inside them leaves
    // only the lambda, not the test, so callers go on to look at the error and the samples.
    Recording record(const std::function<void()> &during);

private Q_SLOTS:
    void initTestCase();
    void cleanup() { QTest::qWait(DrainMs); } // the next test starts in silence
    void playsEveryFormat_data();
    void playsEveryFormat();
    void reportsTheEndAsSuccessful();
    void stopKeepsThePositionAndReportsAborted();
    void playOnAPlayingPlayerSupersedes();
    void pauseHoldsAndResumeGoesOn();
    void pauseBeforePlayHoldsAtTheBeginning();
    void closedPlayerIsNeitherPlayingNorPaused();
    void handOverToTheSuccessorIsSampleExact();
    void badInputFailsClearly_data();
    void badInputFailsClearly();
    void fifoFailsWithoutHanging();
    void volumeScalesTheSound();
    void volumeOnAClosedPlayerIsAnError();
};

void TestMediaPlayer::initTestCase()
{
    // If a check fails here, Qt Test runs none of the tests, so they may rely on a running server.
    QVERIFY(m_env.isValid());
    QVERIFY(m_media.isValid());
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.errorText()));
    // A deep queue at the server rides out a busy test machine; timing is for benchmarks.
    SoundEngine::SetOutputBufferTime(std::chrono::milliseconds(TestBufferMs));
}

Recording TestMediaPlayer::record(const std::function<void()> &during)
{
    // The 300 ms before the steps give the recording a run-up, and the wait after them catches
    // sound that was sent but not yet heard. Without that wait the end of a tone would be missing.
    return m_pulse.recordWhile([&] {
        QTest::qWait(300);
        during();
        QTest::qWait(DrainMs);
    });
}

void TestMediaPlayer::playsEveryFormat_data()
{
    QTest::addColumn<QString>("name");
    // The name is all a row needs: the test picks the generator from it, and the ending names the
    // format.
    for (const char *name :
         {"tone.wav", "tone.mp3", "tone.ogg", "tone.opus", "tone.flac", "tone.m4a", "tone.wma",
          "tone.mid", "clip.avi", "clip.wmv", "clip.mp4"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestMediaPlayer::playsEveryFormat()
{
    QFETCH(QString, name);
    const QString path = media(name);
    if (name.endsWith(".mid"))
        QVERIFY(TestMedia::MakeMidi(path, 0.8));
    else if (name.startsWith("clip"))
        QVERIFY(TestMedia::MakeVideo(path, 0.8));
    else
        QVERIFY(TestMedia::MakeMarkedTone(path, 0.8));

    TMediaPlayer player;
    // Connected before the player is opened, so no report can slip past.
    QSignalSpy ended(&player, &TMediaPlayer::OnNotify);
    player.FileName = path;
    const Recording rec = record([&] {
        player.Open();
        QCOMPARE(player.Mode(), TMPModes::mpStopped);
        player.Play();
        QCOMPARE(player.Mode(), TMPModes::mpPlaying);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 10000);
    });
    QVERIFY2(rec.error.isEmpty(), qPrintable(rec.error));
    QCOMPARE(player.NotifyValue(), TMPNotifyValues::nvSuccessful);
    QCOMPARE(player.Mode(), TMPModes::mpStopped);
    // The formats need not give back the same level, so this asks only for something clearly
    // louder than silence.
    const float peak = Peak(rec.samples);
    QVERIFY2(peak > 0.1f, qPrintable(QStringLiteral("peak %1").arg(peak)));
}

void TestMediaPlayer::reportsTheEndAsSuccessful()
{
    const QString path = media("end.wav");
    QVERIFY(TestMedia::MakeTone(path, 1.0));
    TMediaPlayer player;
    QSignalSpy ended(&player, &TMediaPlayer::OnNotify);
    player.FileName = path;
    player.Open();
    // An open player has a number other than 0; 0 means closed, as
    // closedPlayerIsNeitherPlayingNorPaused checks.
    QVERIFY(player.DeviceID() != 0);
    QCOMPARE(player.Length(), qint64(1000));
    // Started right before Play. One second of sound less the 250 ms that may be mixed ahead
    // leaves 750 ms; the limit of 600 below adds 150 ms of margin.
    QElapsedTimer timer;
    timer.start();
    player.Play();
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 10000);
    // The end comes after the whole file has been mixed, not at once (mixing runs
    // ahead of the ear by at most the output buffer).
    QVERIFY2(timer.elapsed() >= 600, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(player.NotifyValue(), TMPNotifyValues::nvSuccessful);
    QCOMPARE(player.Position(), qint64(1000));

    // At the end with AutoRewind on, play starts over from the beginning.
    player.Play();
    QCOMPARE(player.Mode(), TMPModes::mpPlaying);
    // The spy is not cleared, so its count runs on: 2 for this end and 3 for the next.
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, 10000);
    QCOMPARE(player.NotifyValue(), TMPNotifyValues::nvSuccessful);

    // Without AutoRewind, play at the end has nothing left and ends at once.
    player.AutoRewind = false;
    player.Play();
    // A play with nothing left must still be reported, or a caller waiting for OnNotify would wait
    // for ever.
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 3, 10000);
    QCOMPARE(player.Mode(), TMPModes::mpStopped);
}

void TestMediaPlayer::stopKeepsThePositionAndReportsAborted()
{
    const QString path = media("long.wav");
    // Five seconds, so that the stop comes well before the natural end, which would be reported as
    // successful instead of aborted.
    QVERIFY(TestMedia::MakeTone(path, 5));
    TMediaPlayer player;
    QSignalSpy reports(&player, &TMediaPlayer::OnNotify);
    player.FileName = path;
    player.Open();
    player.Play();
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() >= 300, 10000);
    player.Stop();
    QCOMPARE(player.Mode(), TMPModes::mpStopped);
    const qint64 stoppedAt = player.Position();
    QTRY_COMPARE(reports.count(), 1);
    QCOMPARE(player.NotifyValue(), TMPNotifyValues::nvAborted);
    // Time for the position to creep on, in case the mixing had not really stopped.
    QTest::qWait(200);
    QCOMPARE(player.Position(), stoppedAt);

    // With a notify request the stop itself is reported, and supersedes the play.
    player.Play();
    // Set after Play and before Stop, so the request belongs to the stop. The count goes from 1 to
    // 3: first the play that was superseded, then the stop itself, whose nvSuccessful is the value
    // left at the end.
    player.Notify = true;
    player.Stop();
    QTRY_COMPARE(reports.count(), 3);
    QCOMPARE(player.NotifyValue(), TMPNotifyValues::nvSuccessful);
    // Play after a stop goes on from the kept position, not from the beginning, so the position
    // cannot fall below stoppedAt.
    QVERIFY(player.Position() >= stoppedAt);
}

void TestMediaPlayer::playOnAPlayingPlayerSupersedes()
{
    const QString path = media("short.wav");
    QVERIFY(TestMedia::MakeTone(path, 0.6));
    TMediaPlayer player;
    // NotifyValue() holds just the latest reason, so each one is read as its signal arrives; a spy
    // would count the signals without keeping their reasons.
    QList<TMPNotifyValues> reasons;
    connect(&player, &TMediaPlayer::OnNotify, this,
            [&](TMediaPlayer *p) { reasons << p->NotifyValue(); });
    player.FileName = path;
    player.Open();
    player.Play();
    // No wait between the two calls: the first play is cut off while running, and its report must
    // come before the second one's successful end.
    player.Play();
    QCOMPARE(player.Mode(), TMPModes::mpPlaying);
    QTRY_COMPARE_WITH_TIMEOUT(reasons.size(), 2, 10000);
    QCOMPARE(reasons, (QList<TMPNotifyValues>{TMPNotifyValues::nvSuperseded,
                                              TMPNotifyValues::nvSuccessful}));
}

void TestMediaPlayer::pauseHoldsAndResumeGoesOn()
{
    const QString path = media("pause.wav");
    QVERIFY(TestMedia::MakeTone(path, 5));
    TMediaPlayer player;
    player.FileName = path;
    player.Open();
    player.Play();
    // Pausing makes sense only once sound is really flowing, so this waits for the position
    // instead of for a fixed time.
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() >= 200, 10000);
    player.Pause();
    QCOMPARE(player.Mode(), TMPModes::mpPaused);
    const qint64 pausedAt = player.Position();
    // What was already on its way to the sound server has been heard by now.
    QTest::qWait(DrainMs);
    // This recording takes 300 + 800 + 650 = 1750 ms. With the 650 ms waited before it, a pause
    // that did not hold would have some 2.4 s in which to show itself, and the tone is long enough
    // to fill them.
    const Recording rec = record([&] { QTest::qWait(800); });
    QVERIFY2(rec.error.isEmpty(), qPrintable(rec.error));
    QCOMPARE(player.Position(), pausedAt);
    // The recording starts after the pause took effect: nothing but silence.
    QCOMPARE(Peak(rec.samples), 0.0f);
    player.Resume();
    QCOMPARE(player.Mode(), TMPModes::mpPlaying);
    // Measured from pausedAt: playing has to go on from the held position and move more than 100
    // ms past it.
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() > pausedAt + 100, 10000);
}

void TestMediaPlayer::pauseBeforePlayHoldsAtTheBeginning()
{
    const QString path = media("held.wav");
    QVERIFY(TestMedia::MakeTone(path, 2));
    TMediaPlayer player;
    player.FileName = path;
    const Recording rec = record([&] {
        player.Open();
        // The player is open but has never played. Pause must take it from stopped to paused at
        // position 0 without letting a sample out.
        player.Pause();
        QTest::qWait(600);
    });
    QVERIFY2(rec.error.isEmpty(), qPrintable(rec.error));
    QCOMPARE(player.Mode(), TMPModes::mpPaused);
    QCOMPARE(player.Position(), qint64(0));
    QCOMPARE(Peak(rec.samples), 0.0f);
}

void TestMediaPlayer::closedPlayerIsNeitherPlayingNorPaused()
{
    TMediaPlayer player;
    QCOMPARE(player.Mode(), TMPModes::mpNotReady);
    QCOMPARE(player.DeviceID(), 0u);
    // On a player that was never opened these calls must do nothing: no exception, and no change
    // of mode.
    player.Play();
    player.Pause();
    player.Resume();
    player.Stop();
    QCOMPARE(player.Mode(), TMPModes::mpNotReady);

    const QString path = media("closed.wav");
    QVERIFY(TestMedia::MakeTone(path, 2));
    // Connected only now, so the count covers just the play that Close() cuts off.
    QSignalSpy reports(&player, &TMediaPlayer::OnNotify);
    player.FileName = path;
    player.Open();
    player.Play();
    player.Close();
    QCOMPARE(player.Mode(), TMPModes::mpNotReady);
    // Reports of a closed player are dropped.
    QTest::qWait(300);
    // Stop() on a running player reports nvAborted, but Close() must stay silent, even after the
    // event loop has had time to deliver a late report.
    QCOMPARE(reports.count(), 0);
}

void TestMediaPlayer::handOverToTheSuccessorIsSampleExact()
{
    // FLAC is lossless, so the length and the marks survive encoding and can be compared sample by
    // sample.
    const QString path = media("handover.flac");
    QVERIFY(TestMedia::MakeMarkedTone(path, 0.5));
    TMediaPlayer a, b;
    a.FileName = b.FileName = path;
    // The link is made before anything plays; the test itself starts only the first player.
    a.SetSuccessor(&b);
    QSignalSpy aEnded(&a, &TMediaPlayer::OnNotify);
    Recording rec;
    // Written so that it can be run again: it clears the spy and replaces the recording, leaving
    // nothing of an earlier attempt in the results.
    const bool unstarved = m_pulse.withoutUnderrun([&] {
        aEnded.clear();
        rec = record([&] {
            a.Open();
            // The successor has to be open before the first player reaches its end, because it is
            // to start on the very next sample.
            b.Open();
            a.Play();
            QTRY_COMPARE_WITH_TIMEOUT(aEnded.count(), 1, 10000);
            // The engine started B on the sample after A's last one.
            QCOMPARE(b.Mode(), TMPModes::mpPlaying);
            QTRY_COMPARE_WITH_TIMEOUT(b.Mode(), TMPModes::mpStopped, 10000);
        });
    });
    QVERIFY2(unstarved, qPrintable(m_pulse.errorText()));
    QVERIFY2(rec.error.isEmpty(), qPrintable(rec.error));
    // Each file holds one mark, so two are expected. Their distance must be the file's length,
    // half a second or Rate / 2 samples; one sample lost or doubled at the joint would change it.
    const auto marks = MarkStarts(rec.samples, 0.45f, 0.6f, 2000);
    QCOMPARE(marks.size(), size_t(2));
    QCOMPARE(qint64(marks[1] - marks[0]), qint64(TestMedia::Rate / 2));
    const size_t first = FirstSound(rec.samples, 0.01f);
    // Looks only between the first and the last audible sample, so the quiet run-up and the tail
    // of the recording do not count as gaps.
    QCOMPARE(Silences(rec.samples, 0.01f, 3, first, LastSound(rec.samples, 0.01f)).size(),
             size_t(0));
}

void TestMediaPlayer::badInputFailsClearly_data()
{
    QTest::addColumn<QString>("name");
    // A null array means that no file is written, while QByteArray("") is empty but not null and
    // gives a file of zero bytes. This is what sets "missing" and "empty" apart. The cut header
    // contains zero bytes, so its length of 16 is passed; without it the content would end after
    // five.
    QTest::addColumn<QByteArray>("content");
    // Matched as a regular expression without regard to case, which lets the last row allow two
    // messages.
    QTest::addColumn<QString>("reason"); // a pattern
    QTest::newRow("missing") << "missing.mp3" << QByteArray() << "File not found: ";
    QTest::newRow("empty") << "empty.mp3" << QByteArray("") << "empty";
    QTest::newRow("text named mp3")
        << "text.mp3" << QByteArray("This is not a sound at all.\n").repeated(40) << "text file";
    QTest::newRow("folder") << "folder.wav" << QByteArray() << "folder";
    // Which of the two a cut header gives depends on whether GStreamer's parser fails
    // before or after its decoder bin has finished adding it.
    QTest::newRow("truncated wav header") << "cut.wav" << QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16)
                                          << "of a different type|contains no sound";
}

void TestMediaPlayer::badInputFailsClearly()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString path = media(name);
    if (name.startsWith("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (!content.isNull()) {
        // Closed when the block ends, so the content is on disk before the player opens the file.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    TMediaPlayer player;
    player.FileName = path;
    QElapsedTimer timer;
    timer.start();
    try {
        player.Open();
        QFAIL("Open did not fail");
    } catch (const EMCIDeviceError &e) {
        qInfo("%s", qPrintable(e.Message));
        // The message has to name the file as well as give the reason.
        QVERIFY2(e.Message.contains(path), qPrintable(e.Message));
        QVERIFY2(e.Message.contains(
                     QRegularExpression(reason, QRegularExpression::CaseInsensitiveOption)),
                 qPrintable(e.Message));
    }
    // Input that cannot be played must be turned down in bounded time, not waited on.
    QVERIFY(timer.elapsed() < 8000);
    // A failed Open leaves the player as if it had never been opened.
    QCOMPARE(player.Mode(), TMPModes::mpNotReady);
}

void TestMediaPlayer::fifoFailsWithoutHanging()
{
    const QString path = media("pipe.mp3");
    // Opening a pipe for plain reading blocks until someone writes to it, and nobody does here.
    // Open has to fail instead of waiting.
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    TMediaPlayer player;
    player.FileName = path;
    QElapsedTimer timer;
    timer.start();
    QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, player.Open());
    QVERIFY(timer.elapsed() < 8000);
}

void TestMediaPlayer::volumeScalesTheSound()
{
    const QString path = media("volume.wav");
    QVERIFY(TestMedia::MakeTone(path, 0.6, 0.8f));
    // A new player for each level, so no volume carries over from the one before.
    auto peakAt = [&](qint32 level) {
        TMediaPlayer player;
        QSignalSpy ended(&player, &TMediaPlayer::OnNotify);
        player.FileName = path;
        const Recording rec = record([&] {
            player.Open();
            // Set between Open and Play: a closed player refuses a volume, and after Play the
            // first samples could already be out at the old level.
            SetPlayerVolume(&player, level);
            player.Play();
            QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 10000);
        });
        return Peak(rec.samples);
    };
    const float full = peakAt(1000);
    // The level runs from 0 to 1000 and scales in a straight line: a tone made with 0.8 gives 0.8
    // * 500 / 1000 = 0.4, the middle of the range allowed below. At 0 the samples must be exactly
    // zero.
    const float half = peakAt(500);
    QVERIFY2(full > 0.7f, qPrintable(QString::number(full)));
    QVERIFY2(half > 0.35f && half < 0.45f, qPrintable(QString::number(half)));
    QCOMPARE(peakAt(0), 0.0f);
}

void TestMediaPlayer::volumeOnAClosedPlayerIsAnError()
{
    TMediaPlayer player;
    // Both a closed player and a null pointer are answered with an error code, not with an
    // exception or a crash.
    QVERIFY(SetPlayerVolume(&player, 500) != MCIERR_NO_ERROR);
    QVERIFY(SetPlayerVolume(nullptr, 500) != MCIERR_NO_ERROR);
}

SORV_TEST_GUILESS_MAIN(TestMediaPlayer)
#include "tst_mediaplayer.moc"
