// A channel when something goes wrong under it, on a private sound server: a start
// whose second player cannot open, a file damaged in its middle, and a sound server
// that stays away for longer than the engine waits for it.

#include "support/SoundAnalysis.h"
#include "support/TestEnv.h"
#include "support/TestMedia.h"
#include "support/TestPulse.h"
#include "support/TestWait.h"

#include "engine/AudioOutput.h"
#include "engine/MedPlay.h"
#include "engine/MediaCopy.h"
#include "engine/MediaPlayer.h"
#include "support/Exceptions.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

using namespace SoundAnalysis;

namespace {

constexpr char HoldOption[] = "--hold-lease";

// The child's side of a stalled copy: holds a write lease on the file, so that every
// open of it by another process blocks (for the kernel's lease-break time, 45 s by
// default), as a read from a dead network share does. Holds it until told.
int holdLease(const char *path)
{
    std::signal(SIGIO, SIG_IGN); // the notice that someone waits for the file
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0 || ::fcntl(fd, F_SETLEASE, F_WRLCK) != 0) {
        std::perror("lease");
        return 2;
    }
    std::printf("held\n");
    std::fflush(stdout);
    char line[16];
    const bool told = std::fgets(line, sizeof line, stdin) != nullptr;
    ::close(fd);
    return told ? 0 : 3;
}

constexpr int TestBufferMs = 250;
// Long enough for everything already sent to the sound server to be heard.
constexpr int DrainMs = TestBufferMs + 400;
constexpr float Quiet = 0.01f;
// How long the engine here keeps reconnecting to a server that is away (the program's
// 10 s, waited out, would add nothing to what the test shows), and a bound ample for it.
constexpr auto TestLostAfter = std::chrono::seconds(1);
constexpr int GiveUpWaitMs = 30000;
// How long a copy here may go without progress: the stalled copies are given up soon.
constexpr auto TestCopyStallLimit = std::chrono::seconds(1);

// Sets a copy's stall limit for a test; the program's own is back when it goes.
auto copyStallLimitForTest()
{
    const auto limit = CopyStallLimit();
    SetCopyStallLimit(TestCopyStallLimit);
    return qScopeGuard([limit] { SetCopyStallLimit(limit); });
}

TMediaPlayer *playerA(TMediaPlayerForm *channel)
{
    return channel->findChild<TMediaPlayer *>(QStringLiteral("MediaPlayerA"));
}

TMediaPlayer *playerB(TMediaPlayerForm *channel)
{
    return channel->findChild<TMediaPlayer *>(QStringLiteral("MediaPlayerB"));
}

bool sounds(TMediaPlayerForm *channel)
{
    return playerA(channel)->Mode() == TMPModes::mpPlaying ||
           playerB(channel)->Mode() == TMPModes::mpPlaying;
}

QStringList copiesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("ch*")}, QDir::Files | QDir::Hidden);
}

// Overwrites the middle half of a file with noise that is no valid data.
bool damageMiddle(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray data = file.readAll();
    const int from = data.size() / 4, to = data.size() * 3 / 4;
    quint32 x = 2463534242u;
    for (int i = from; i < to; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        data[i] = char(x);
    }
    return file.seek(0) && file.write(data) == data.size();
}

} // namespace

class TestChannelFaults : public QObject
{
    Q_OBJECT

private:
    TestEnv m_env;
    TestPulse m_pulse;
    QTemporaryDir m_media;
    QTemporaryDir m_temp;
    QObject m_owner;

    QString media(const QString &name) const { return m_media.filePath(name); }
    bool holdFile(QProcess &holder, const QString &path);

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void startWhoseSecondPlayerFailsLeavesTheChannelSilent();
    void fileDamagedInTheMiddlePlaysOnAndLoops_data();
    void fileDamagedInTheMiddlePlaysOnAndLoops();
    void outageLongerThanTheEngineWaitsEndsTheLoopForGood();
    void copyThatStallsIsAbandonedAndLeavesNoFile();
    void channelWhoseFileStallsFailsClearly();
};

void TestChannelFaults::initTestCase()
{
    QVERIFY(m_env.isValid() && m_media.isValid() && m_temp.isValid());
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.errorText()));
    SoundEngine::SetOutputBufferTime(std::chrono::milliseconds(TestBufferMs));
    CreateMediaPlayerForms(&m_owner, m_temp.path() + QLatin1Char('/'));
}

void TestChannelFaults::cleanupTestCase()
{
    DestroyMediaPlayerForms();
}

void TestChannelFaults::cleanup()
{
    for (qint32 n = 1; n <= 5; ++n)
        ChannelForm(n)->StopPlayback();
    QCOMPARE(copiesIn(m_temp.path()), QStringList());
    QTest::qWait(DrainMs);
}

// Player A opens and starts, then B's copy turns out to be no sound: the start fails
// as a whole, with the user's file named, and the channel is left silent and clean,
// not playing the file once and then falling quiet.
void TestChannelFaults::startWhoseSecondPlayerFailsLeavesTheChannelSilent()
{
    const QString file = media("half.wav");
    QVERIFY(TestMedia::MakeTone(file, 1.0));
    ChannelForm(3)->LoadFile(3, file, 100);
    QFile copyB(ChannelForm(3)->CopyB());
    QVERIFY(copyB.open(QIODevice::WriteOnly | QIODevice::Truncate));
    copyB.write(QByteArray("Not a sound, only words.\n").repeated(100));
    copyB.close();
    try {
        ChannelForm(3)->StartPlayback(false);
        QFAIL("StartPlayback did not fail");
    } catch (const EMCIDeviceError &e) {
        QVERIFY2(e.Message.contains(file), qPrintable(e.Message));
    }
    QVERIFY(!sounds(ChannelForm(3)));
    QCOMPARE(copiesIn(m_temp.path()), QStringList());
    // What A had sent to the server before the stop may still drain; nothing after.
    const Recording rec = m_pulse.record(DrainMs + 1000);
    QVERIFY2(rec.error.isEmpty(), qPrintable(rec.error));
    const size_t drained = size_t(rec.rate) * DrainMs / 1000;
    QVERIFY2(Peak(rec.samples, drained) < Quiet,
             qPrintable(QString::number(Peak(rec.samples, drained))));

    // The channel is not stuck: the next start plays.
    ChannelForm(3)->LoadFile(3, file, 100);
    ChannelForm(3)->StartPlayback(false);
    QVERIFY(Peak(m_pulse.record(800).samples) > 0.3f);
}

void TestChannelFaults::fileDamagedInTheMiddlePlaysOnAndLoops_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("playsOn");
    QTest::newRow("mp3") << "damaged.mp3" << true;
    QTest::newRow("flac") << "damaged.flac" << true;
    QTest::newRow("m4a") << "damaged.m4a" << true;
    // Ogg's demuxer reads the end of the file before the first sample.
    QTest::newRow("ogg") << "damaged.ogg" << false;
}

// Decoders skip what they cannot read: the channel neither stops nor fails, and the
// loop goes on with its next turn, sounding again. A file whose damage shows at the
// start fails there, clearly, and the channel stays silent.
void TestChannelFaults::fileDamagedInTheMiddlePlaysOnAndLoops()
{
    QFETCH(QString, name);
    QFETCH(bool, playsOn);
    const QString file = media(name);
    QVERIFY(TestMedia::MakeTone(file, 1.5));
    QVERIFY(damageMiddle(file));
    ChannelForm(1)->LoadFile(1, file, 100);
    try {
        ChannelForm(1)->StartPlayback(false);
        QVERIFY2(playsOn, "a file damaged at its start played");
    } catch (const EMCIDeviceError &e) {
        QVERIFY2(!playsOn, qPrintable(e.Message));
        QVERIFY2(e.Message.contains(file), qPrintable(e.Message));
        QVERIFY(!sounds(ChannelForm(1)));
        return;
    }
    // A has played to its end and handed over: B plays the start again, undamaged.
    QTRY_COMPARE_WITH_TIMEOUT(playerB(ChannelForm(1))->Mode(), TMPModes::mpPlaying, 10000);
    QVERIFY(playerA(ChannelForm(1))->NotifyValue() != TMPNotifyValues::nvFailure);
    QVERIFY(Peak(m_pulse.record(300).samples) > 0.3f);
}

// The server goes away while a channel loops and stays away longer than the engine
// keeps reconnecting. The channel ends: it does not claim to play, and it does not
// start sounding by itself minutes late when the server is back. The next start
// plays as usual.
void TestChannelFaults::outageLongerThanTheEngineWaitsEndsTheLoopForGood()
{
    const QString file = media("outage.mp3");
    QVERIFY(TestMedia::MakeTone(file, 1.0));
    ChannelForm(2)->LoadFile(2, file, 100);
    ChannelForm(2)->StartPlayback(false);
    QVERIFY(Peak(m_pulse.record(800).samples) > 0.3f);

    const auto lostAfter = SoundEngine::OutputLostAfter();
    SoundEngine::SetOutputLostAfter(TestLostAfter);
    const auto lostAfterAgain =
        qScopeGuard([lostAfter] { SoundEngine::SetOutputLostAfter(lostAfter); });
    m_pulse.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!sounds(ChannelForm(2)), GiveUpWaitMs);
    // The failure's report reaches the player through its event queue, after the
    // voice has already stopped.
    QTRY_VERIFY(playerA(ChannelForm(2))->NotifyValue() == TMPNotifyValues::nvFailure ||
                playerB(ChannelForm(2))->NotifyValue() == TMPNotifyValues::nvFailure);
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.errorText()));
    const Recording after = m_pulse.record(2500);
    QVERIFY2(after.error.isEmpty(), qPrintable(after.error));
    QVERIFY2(Peak(after.samples) < Quiet, qPrintable(QString::number(Peak(after.samples))));
    QVERIFY(!sounds(ChannelForm(2)));

    ChannelForm(2)->LoadFile(2, file, 100);
    ChannelForm(2)->StartPlayback(false);
    const float peak = TakeUntil([&] { return Peak(m_pulse.record(800).samples); },
                                 [](float heard) { return heard > 0.3f; }, 20000);
    QVERIFY2(peak > 0.3f, qPrintable(QString::number(peak)));
}

// Starts a child that holds a write lease on path; true once it holds it.
bool TestChannelFaults::holdFile(QProcess &holder, const QString &path)
{
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(QCoreApplication::applicationFilePath(), {QLatin1String(HoldOption), path});
    QByteArray said;
    QElapsedTimer timer;
    timer.start();
    while (!said.contains("held") && holder.state() != QProcess::NotRunning &&
           timer.elapsed() < 20000) {
        holder.waitForReadyRead(100);
        said += holder.readAll();
    }
    return said.contains("held");
}

// A source that stops delivering (the open of a file on a dead share blocks) is given
// up after a few seconds with a clear reason and no copy; once it answers again, it
// copies normally.
void TestChannelFaults::copyThatStallsIsAbandonedAndLeavesNoFile()
{
    const QString source = media("stalls.wav");
    QVERIFY(TestMedia::MakeTone(source, 1.0));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString stalled = folder.filePath("stalled.wav");
    QProcess holder;
    QVERIFY(holdFile(holder, source));
    QElapsedTimer timer;
    timer.start();
    {
        const auto limitAgain = copyStallLimitForTest();
        QCOMPARE(CopyMediaFile(source, stalled), QStringLiteral("reading the file stalled"));
    }
    QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!QFileInfo::exists(stalled));

    holder.write("done\n");
    QVERIFY(holder.waitForFinished(10000));
    QCOMPARE(holder.exitCode(), 0);
    const QString copied = folder.filePath("copied.wav");
    QCOMPARE(CopyMediaFile(source, copied), QString());
    QFile a(source), b(copied);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QVERIFY(a.readAll() == b.readAll());
}

// What the user gets when an event's file stalls: the start fails in bounded time and
// says why, naming the file, and the channel stays silent.
void TestChannelFaults::channelWhoseFileStallsFailsClearly()
{
    const QString file = media("share.mp3");
    QVERIFY(TestMedia::MakeTone(file, 1.0));
    // The given-up copy ends in the background once the file answers: in a folder of
    // its own, which is gone by then, not among the other tests' copies.
    QTemporaryDir copies;
    QVERIFY(copies.isValid());
    TMediaPlayerForm4 channel(nullptr, copies.path() + QLatin1Char('/'));
    QProcess holder;
    QVERIFY(holdFile(holder, file));
    const auto limitAgain = copyStallLimitForTest();
    channel.LoadFile(4, file, 100);
    try {
        channel.StartPlayback(false);
        QFAIL("StartPlayback did not fail");
    } catch (const EMCIDeviceError &e) {
        QVERIFY2(e.Message.contains(file) && e.Message.contains("stalled"), qPrintable(e.Message));
    }
    QVERIFY(!sounds(&channel));
    channel.StopPlayback();
    holder.write("done\n");
    QVERIFY(holder.waitForFinished(10000));
}

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], HoldOption) == 0)
        return holdLease(argv[2]);
    QCoreApplication app(argc, argv);
    TestChannelFaults test;
    return RunTestSuite(&test, argc, argv);
}
#include "tst_channelfaults.moc"
