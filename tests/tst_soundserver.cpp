// The sound engine when the sound server goes away, comes back or hangs: channels
// go on after a restart, and nothing ever freezes the program.

#include "support/SoundAnalysis.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "support/TestMedia.h"
#include "support/TestPulse.h"
#include "support/TestWait.h"

#include "engine/AudioOutput.h"
#include "engine/MedPlay.h"
#include "engine/MediaPlayer.h"
#include "engine/SoundDevices.h"
#include "support/Exceptions.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace SoundAnalysis;

class TestSoundServer : public QObject
{
    Q_OBJECT

private:
    TestEnv m_env;
    TestPulse m_pulse;
    QTemporaryDir m_media;
    QTemporaryDir m_temp;
    QObject m_owner;

    float recordedPeak(int ms);
    // The peak of recordings of ms, made again until one sounds or 20 s have passed.
    float soundingPeak(int ms);

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void channelGoesOnAfterAServerRestart();
    void hungServerFreezesNothing();
    void openWithoutAServerFailsClearly();
};

void TestSoundServer::initTestCase()
{
    QVERIFY(m_env.isValid() && m_media.isValid() && m_temp.isValid());
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.errorText()));
    QVERIFY(TestMedia::MakeTone(m_media.filePath("loop.mp3"), 0.5));
    CreateMediaPlayerForms(&m_owner, m_temp.path() + QLatin1Char('/'));
}

void TestSoundServer::cleanupTestCase()
{
    DestroyMediaPlayerForms();
}

float TestSoundServer::recordedPeak(int ms)
{
    const Recording rec = m_pulse.record(ms);
    return rec.error.isEmpty() ? Peak(rec.samples) : -1;
}

float TestSoundServer::soundingPeak(int ms)
{
    return TakeUntil([&] { return recordedPeak(ms); }, [](float peak) { return peak > 0.3f; },
                     20000);
}

void TestSoundServer::channelGoesOnAfterAServerRestart()
{
    ChannelForm(1)->LoadFile(1, m_media.filePath("loop.mp3"), 100);
    ChannelForm(1)->StartPlayback(false);
    QVERIFY(recordedPeak(1000) > 0.3f);

    m_pulse.stop();
    // Back once the program has seen it go.
    QTRY_VERIFY_WITH_TIMEOUT(!SoundEngine::SinkMonitor::instance().connected(), 10000);
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.errorText()));
    // The engine reconnects on its own and the loop goes on.
    const float peak = soundingPeak(1000);
    QVERIFY2(peak > 0.3f, qPrintable(QString::number(peak)));
    ChannelForm(1)->StopPlayback();
}

void TestSoundServer::hungServerFreezesNothing()
{
    ChannelForm(2)->LoadFile(2, m_media.filePath("loop.mp3"), 100);
    ChannelForm(2)->StartPlayback(false);
    QTRY_VERIFY(
        ChannelForm(2)->findChild<TMediaPlayer *>(QStringLiteral("MediaPlayerA"))->Position() > 0);
    // The limits that a hung server makes the engine wait out are short here, since
    // their lengths show nothing more: an open that meets the output reconnecting
    // waits its time-out, the output takes a server that takes no sound for its
    // stall limit as hung, and then tries to open the stream again, each attempt
    // waiting for the server up to its start time-out.
    const auto openTimeout = MediaOpenTimeout();
    const auto stallLimit = SoundEngine::OutputStallLimit();
    const auto startTimeout = SoundEngine::OutputStartTimeout();
    SetMediaOpenTimeout(std::chrono::milliseconds(1000));
    SoundEngine::SetOutputStallLimit(std::chrono::milliseconds(300));
    SoundEngine::SetOutputStartTimeout(std::chrono::milliseconds(300));
    const auto limitsAgain = qScopeGuard([=] {
        SetMediaOpenTimeout(openTimeout);
        SoundEngine::SetOutputStallLimit(stallLimit);
        SoundEngine::SetOutputStartTimeout(startTimeout);
    });
    m_pulse.suspend();
    QElapsedTimer timer;
    timer.start();
    // Everything a channel does returns in bounded time while the server hangs;
    // opening may fail with a clear error. Each round takes about as long as the
    // open's time-out, so the rounds meet the output stalled, closing and reopening.
    for (int round = 0; round < 3; ++round) {
        ChannelForm(2)->PausePlayback();
        ChannelForm(2)->ResumePlayback();
        ChannelForm(3)->LoadFile(3, m_media.filePath("loop.mp3"), 100);
        try {
            ChannelForm(3)->StartPlayback(false);
        } catch (const EMCIDeviceError &e) {
            qInfo("%s", qPrintable(e.Message));
        }
    }
    ChannelForm(2)->StopPlayback();
    ChannelForm(3)->StopPlayback();
    QVERIFY2(timer.elapsed() < 45000, qPrintable(QString::number(timer.elapsed())));
    m_pulse.resume();

    // Once the server answers again, a channel sounds again.
    const auto start = [&] {
        try {
            ChannelForm(2)->LoadFile(2, m_media.filePath("loop.mp3"), 100);
            ChannelForm(2)->StartPlayback(false);
            return true;
        } catch (const EMCIDeviceError &e) {
            qInfo("%s", qPrintable(e.Message));
            return false;
        }
    };
    QVERIFY(TakeUntil(
        start, [](bool started) { return started; }, 20000));
    const float peak = soundingPeak(1000);
    QVERIFY2(peak > 0.3f, qPrintable(QString::number(peak)));
    ChannelForm(2)->StopPlayback();
}

void TestSoundServer::openWithoutAServerFailsClearly()
{
    m_pulse.stop();
    TMediaPlayer player;
    player.FileName = m_media.filePath("loop.mp3");
    QElapsedTimer timer;
    timer.start();
    try {
        player.Open();
        QFAIL("Open did not fail");
    } catch (const EMCIDeviceError &e) {
        qInfo("%s", qPrintable(e.Message));
        QVERIFY2(e.Message.contains("sound output"), qPrintable(e.Message));
    }
    QVERIFY(timer.elapsed() < 15000);
    QCOMPARE(player.Mode(), TMPModes::mpNotReady);
}

SORV_TEST_GUILESS_MAIN(TestSoundServer)
#include "tst_soundserver.moc"
