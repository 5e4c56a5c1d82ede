// The engine's output stream and its threads: requests are never lost, and the end
// of the program never waits on (nor crashes through) a hung sound server.

#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "support/TestMedia.h"
#include "support/TestPulse.h"

#include "engine/AudioOutput.h"
#include "engine/MediaPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr char ChildOption[] = "--play-until-told";

// The child's side of exitWhileTheServerHangs: plays Path, says "playing", and ends
// the program normally when told. "ended" comes after the engine is gone; the
// program then lingers a moment, so that threads left behind get their chance to
// run into it.
int playUntilTold(int argc, char **argv)
{
    std::atexit([] {
        std::printf("ended\n");
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::seconds(2));
    });
    QCoreApplication app(argc, argv);
    // The end waits this long for the frozen stream before it leaves it behind.
    SoundEngine::SetOutputCloseLimit(std::chrono::milliseconds(200));
    TMediaPlayer player;
    player.FileName = QString::fromLocal8Bit(argv[2]);
    player.Open();
    player.Play();
    std::printf("playing\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 3;
    return 0;
}

} // namespace

class TestAudioOutput : public QObject
{
    Q_OBJECT

private:
    TestEnv m_env;
    TestPulse m_pulse;
    QTemporaryDir m_media;

private Q_SLOTS:
    void initTestCase();
    void requestWhileTheEngineIsAskedIsServed();
    void exitWhileTheServerHangs();
};

void TestAudioOutput::initTestCase()
{
    QVERIFY(m_env.isValid() && m_media.isValid());
    QVERIFY(TestMedia::MakeTone(m_media.filePath("long.wav"), 30));
}

// With no server every attempt fails; the output thread then asks the engine whether
// sound is still wanted, with its lock released. A request made meanwhile (here: from
// within that very question) must lead to another attempt, not be overwritten.
void TestAudioOutput::requestWhileTheEngineIsAskedIsServed()
{
    // A server that is gone: the client's socket and ALSA's route lead nowhere.
    QVERIFY2(m_pulse.start(false), qPrintable(m_pulse.errorText()));
    m_pulse.stop();

    std::atomic<int> asked{0};
    SoundEngine::Output *output = nullptr;
    SoundEngine::Output::Hooks hooks;
    hooks.mix = [](float *out, size_t frames) {
        std::fill(out, out + frames * 2, 0.0f);
        return false;
    };
    hooks.wanted = [&] {
        if (++asked == 1)
            output->request();
        return false;
    };
    hooks.lost = [](const QString &) {};
    SoundEngine::Output made(hooks);
    output = &made;
    made.request();
    QTRY_VERIFY_WITH_TIMEOUT(asked >= 2, 20000);
}

void TestAudioOutput::exitWhileTheServerHangs()
{
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.errorText()));
    QProcess child;
    // This process's own environment leads to the server (and keeps GStreamer's
    // registry, which a fresh home would rebuild).
    child.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QLatin1String(ChildOption), m_media.filePath("long.wav")});
    QVERIFY(child.waitForStarted());
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT(
        (said += child.readAll()).contains("playing") || child.state() != QProcess::Running, 30000);
    QCOMPARE(child.state(), QProcess::Running);

    // The stream's threads block on the frozen server; the end of the program cannot
    // close them and leaves them behind.
    m_pulse.suspend();
    QElapsedTimer timer;
    timer.start();
    child.write("exit\n");
    said.clear();
    QTRY_VERIFY_WITH_TIMEOUT(
        (said += child.readAll()).contains("ended") || child.state() != QProcess::Running, 20000);
    // The server answers again while the program ends: the threads it left behind wake.
    m_pulse.resume();
    QVERIFY(child.waitForFinished(20000));
    QVERIFY2(timer.elapsed() < 15000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    m_pulse.stop();
}

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], ChildOption) == 0)
        return playUntilTold(argc, argv);
    QCoreApplication app(argc, argv);
    TestAudioOutput test;
    return RunTestSuite(&test, argc, argv);
}

#include "tst_audiooutput.moc"
