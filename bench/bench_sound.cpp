// Sound engine figures on a private PulseAudio null sink (run by hand):
//   bench_sound loopgap   silence and lost or added sound at the junctions of a loop,
//                         for WAV, FLAC, Ogg and MP3, at the sink's default block and at
//                         a 20 ms block, for a channel and for mpv --loop-file=inf
//   bench_sound latency   time from play to the first sound rendered by the sink, also
//                         for a channel that prepared its file ahead
//   bench_sound five      CPU and memory of five channels looping five MP3 files
//   bench_sound           all of them
// SORV_BENCH_BUFFER_MS=<ms> tries another output buffering than the program's.

#include "support/MonitorListener.h"
#include "support/SoundAnalysis.h"
#include "support/TestMedia.h"
#include "support/TestPulse.h"

#include "engine/AudioOutput.h"
#include "engine/MedPlay.h"
#include "engine/MediaPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace SoundAnalysis;

namespace {

constexpr double LoopSeconds = 1.0;
constexpr int Repetitions = 20;
constexpr float Quiet = 0.01f;

struct LoopFigures
{
    int junctions = 0;
    double medianSilenceMs = 0;
    double maxSilenceMs = 0;
    double medianOffsetSamples = 0; // repetition length minus file length
    qint64 worstOffsetSamples = 0;
    int underruns = 0;
    QString error;
};

// Silence and timing at every junction of a recorded loop.
LoopFigures analyseLoop(const Recording &rec, qint64 fileFrames)
{
    LoopFigures f;
    if (!rec.error.isEmpty()) {
        f.error = rec.error;
        return f;
    }
    const auto marks = MarkStarts(rec.samples, 0.45f, 0.6f, 2000);
    if (marks.size() < 3) {
        f.error = QStringLiteral("only %1 repetitions heard").arg(marks.size());
        return f;
    }
    std::vector<double> silences, offsets;
    for (size_t i = 1; i < marks.size(); ++i) {
        const qint64 offset = qint64(marks[i] - marks[i - 1]) - fileFrames;
        offsets.push_back(double(offset));
        if (std::llabs(offset) > std::llabs(f.worstOffsetSamples))
            f.worstOffsetSamples = offset;
        // The longest silence in the 100 ms before the repetition's start.
        const size_t from = marks[i] > 4410 ? marks[i] - 4410 : 0;
        size_t longest = 0;
        // Runs of 3 samples or more: the tone itself touches zero for single samples.
        for (const Stretch &s : Silences(rec.samples, Quiet, 3, from, marks[i] + 10))
            longest = std::max(longest, s.length);
        silences.push_back(1000.0 * double(longest) / rec.rate);
    }
    f.junctions = int(silences.size());
    f.medianSilenceMs = Median(silences);
    f.maxSilenceMs = *std::max_element(silences.begin(), silences.end());
    f.medianOffsetSamples = Median(offsets);
    return f;
}

void printLoop(const char *player, const QString &format, const char *block, const LoopFigures &f)
{
    if (!f.error.isEmpty()) {
        std::printf("%-7s %-5s %-14s  error: %s\n", player, qPrintable(format), block,
                    qPrintable(f.error));
        return;
    }
    std::printf("%-7s %-5s %-14s  junctions %2d  silence median %5.2f ms  max %6.2f ms  "
                "length error median %+5.0f  worst %+6lld samples%s\n",
                player, qPrintable(format), block, f.junctions, f.medianSilenceMs, f.maxSilenceMs,
                f.medianOffsetSamples, qlonglong(f.worstOffsetSamples),
                f.underruns ? "  (the server ran dry: the figures hold its gaps)" : "");
    std::fflush(stdout);
}

Recording recordWhile(TestPulse &pulse, const QString &wav, const std::function<void()> &during)
{
    if (!pulse.startRecording(wav))
        return Recording{0, {}, QStringLiteral("recording did not start")};
    QTest::qWait(1500); // parecord drops the start of its recording
    during();
    pulse.stopRecording();
    return ReadWav(wav);
}

// Plays and records a loop; again (three times at most) while the sound server ran dry
// meanwhile, since a machine too busy to feed the server makes gaps of its own.
LoopFigures measure(TestPulse &pulse, const QString &wav, qint64 frames,
                    const std::function<void()> &play)
{
    LoopFigures f;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int before = pulse.underruns();
        f = analyseLoop(recordWhile(pulse, wav, play), frames);
        f.underruns = pulse.underruns() - before;
        if (f.underruns == 0)
            break;
    }
    return f;
}

void loopGap(const QString &folder)
{
    std::printf("\n== Loop junctions: %d repetitions of a %.1f s file, loud in every sample ==\n",
                Repetitions, LoopSeconds);
    const qint64 frames = qint64(LoopSeconds * TestMedia::Rate);
    const int playMs = int(LoopSeconds * 1000 * Repetitions) + 300;
    for (const bool smallBlock : {false, true}) {
        const char *block = smallBlock ? "20 ms block" : "default block";
        TestPulse pulse;
        if (!pulse.start(smallBlock, 20)) {
            std::printf("no sound server: %s\n", qPrintable(pulse.errorText()));
            return;
        }
        for (const char *ext : {"wav", "flac", "ogg", "mp3"}) {
            const QString file = folder + "/loop." + ext;
            if (!QFile::exists(file) && !TestMedia::MakeMarkedTone(file, LoopSeconds)) {
                std::printf("cannot make %s\n", qPrintable(file));
                continue;
            }
            const auto channel = [&] {
                ChannelForm(1)->StopPlayback();
                ChannelForm(1)->LoadFile(1, file, 100);
                ChannelForm(1)->StartPlayback(false);
                QTest::qWait(playMs);
                ChannelForm(1)->StopPlayback();
                QTest::qWait(400);
            };
            const auto mpv = [&] {
                QProcess mpv;
                mpv.setProcessEnvironment(pulse.clientEnvironment());
                mpv.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
                mpv.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                mpv.setStandardOutputFile(QProcess::nullDevice());
                mpv.start("mpv", {"--no-config", "--no-video", "--no-terminal", "--ao=pulse",
                                  "--loop-file=inf", file});
                QTest::qWait(playMs);
                mpv.terminate();
                mpv.waitForFinished(5000);
                QTest::qWait(400);
            };
            printLoop("channel", ext, block,
                      measure(pulse, folder + "/channel.wav", frames, channel));
            printLoop("mpv", ext, block, measure(pulse, folder + "/mpv.wav", frames, mpv));
        }
    }
}

void latency(const QString &folder)
{
    std::printf("\n== First sound: from the call to the first sample the sink renders ==\n");
    TestPulse pulse;
    if (!pulse.start(true, 20)) {
        std::printf("no sound server: %s\n", qPrintable(pulse.errorText()));
        return;
    }
    const QString file = folder + "/first.mp3";
    TestMedia::MakeTone(file, 2.0, 0.5f);
    std::vector<double> fromPlay, fromPlayIdle, fromStart, fromStartIdle, fromPrepared,
        fromPreparedIdle;
    const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    // Waits for the listener; the time from t0 to the first sound, or nothing.
    const auto heardAfter = [&](MonitorListener &listener, auto t0, std::vector<double> &into) {
        QElapsedTimer wait;
        wait.start();
        while (listener.heard() == std::chrono::steady_clock::time_point{} && wait.elapsed() < 3000)
            QTest::qWait(5);
        if (listener.heard() != std::chrono::steady_clock::time_point{})
            into.push_back(ms(listener.heard() - t0));
    };
    for (int round = 0; round < 10; ++round) {
        for (const bool idle : {false, true}) {
            // Idle: the output stream has closed after its linger; else it still runs.
            QTest::qWait(idle ? 3500 : 700);
            MonitorListener listener(pulse);
            QTest::qWait(300);
            {
                TMediaPlayer player;
                player.FileName = file;
                player.Open(); // starts the output stream when it is closed
                listener.arm();
                const auto t0 = std::chrono::steady_clock::now();
                player.Play();
                heardAfter(listener, t0, idle ? fromPlayIdle : fromPlay);
            }
            QTest::qWait(idle ? 3500 : 700);
            listener.arm();
            const auto t0 = std::chrono::steady_clock::now();
            ChannelForm(1)->LoadFile(1, file, 100);
            ChannelForm(1)->StartPlayback(false);
            heardAfter(listener, t0, idle ? fromStartIdle : fromStart);
            ChannelForm(1)->StopPlayback();
            // As the scheduler does: prepared a few seconds before its minute.
            QTest::qWait(idle ? 3500 : 700);
            ChannelForm(1)->PrepareFile(1, file);
            QTest::qWait(3000);
            listener.arm();
            const auto t1 = std::chrono::steady_clock::now();
            ChannelForm(1)->StartPrepared(file, 100, false);
            heardAfter(listener, t1, idle ? fromPreparedIdle : fromPrepared);
            ChannelForm(1)->StopPlayback();
        }
    }
    // An output asleep before the preparation (a suspended sink, as an idle HDMI or
    // USB device is): the preparation's stream wakes it ahead of the event.
    std::vector<double> fromPreparedSuspended;
    const auto suspendSink = [&](const char *on) {
        pulse.pactl(
            {QStringLiteral("suspend-sink"), QStringLiteral("testsink"), QString::fromLatin1(on)});
    };
    for (int round = 0; round < 10; ++round) {
        MonitorListener listener(pulse);
        QTest::qWait(3500); // the output stream closes after its linger
        suspendSink("1");
        ChannelForm(1)->PrepareFile(1, file);
        QTest::qWait(300);
        suspendSink("0");
        QTest::qWait(3000);
        listener.arm();
        const auto t1 = std::chrono::steady_clock::now();
        ChannelForm(1)->StartPrepared(file, 100, false);
        heardAfter(listener, t1, fromPreparedSuspended);
        ChannelForm(1)->StopPlayback();
    }
    auto show = [](const char *what, std::vector<double> v) {
        if (v.empty()) {
            std::printf("%-52s no sound heard\n", what);
            return;
        }
        std::sort(v.begin(), v.end());
        std::printf("%-52s median %6.1f ms  max %6.1f ms  (%zu runs)\n", what, Median(v), v.back(),
                    v.size());
    };
    std::printf("output buffer %lld ms, sink block 20 ms\n",
                qlonglong(SoundEngine::OutputBufferTime().count()));
    show("Play of an open player, output running", fromPlay);
    show("Play of a player opened while the output was closed", fromPlayIdle);
    show("LoadFile + StartPlayback (2 copies, opens), running", fromStart);
    show("LoadFile + StartPlayback, output closed", fromStartIdle);
    show("StartPrepared, prepared 3 s ahead, output running", fromPrepared);
    show("StartPrepared, prepared 3 s ahead, output had closed", fromPreparedIdle);
    show("StartPrepared, prepared 3 s ahead, sink suspended", fromPreparedSuspended);
}

// Waits as the program does, asleep in its event loop (QTest::qWait polls every few
// milliseconds, which would count against the figure).
void waitInEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long residentKb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void five(const QString &folder)
{
    std::printf("\n== Five channels looping five MP3 files ==\n");
    TestPulse pulse;
    if (!pulse.start(true, 20)) {
        std::printf("no sound server: %s\n", qPrintable(pulse.errorText()));
        return;
    }
    const int tones[] = {330, 440, 550, 660, 880};
    for (int n = 1; n <= 5; ++n)
        TestMedia::MakeTone(folder + QStringLiteral("/five%1.mp3").arg(n), 2.0 + n * 0.37, 0.15f,
                            tones[n - 1]);
    const long rssBefore = residentKb();
    for (int n = 1; n <= 5; ++n) {
        ChannelForm(n)->LoadFile(n, folder + QStringLiteral("/five%1.mp3").arg(n), 100);
        ChannelForm(n)->StartPlayback(false);
    }
    QTest::qWait(2000);
    constexpr int Seconds = 30;
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    waitInEventLoop(Seconds * 1000);
    const double cpu = (cpuSeconds() - cpu0) / (double(wall.elapsed()) / 1000.0);
    const long rssPlaying = residentKb();
    for (int n = 1; n <= 5; ++n)
        ChannelForm(n)->StopPlayback();
    QTest::qWait(4000); // the output stream closes after its linger
    const double idle0 = cpuSeconds();
    wall.restart();
    waitInEventLoop(10000);
    const double idle = (cpuSeconds() - idle0) / (double(wall.elapsed()) / 1000.0);
    std::printf("playing: %.2f %% of one core over %d s; resident %ld kB (%ld kB before the "
                "channels started)\n",
                cpu * 100, Seconds, rssPlaying, rssBefore);
    std::printf("idle after stop: %.3f %% of one core; resident %ld kB\n", idle * 100,
                residentKb());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QTemporaryDir media, temp;
    // The bench may try another output buffering than the program's own.
    if (const int ms = qEnvironmentVariableIntValue("SORV_BENCH_BUFFER_MS"))
        SoundEngine::SetOutputBufferTime(std::chrono::milliseconds(ms));
    QObject owner;
    CreateMediaPlayerForms(&owner, temp.path() + QLatin1Char('/'));
    if (mode.isEmpty() || mode == "loopgap")
        loopGap(media.path());
    if (mode.isEmpty() || mode == "latency")
        latency(media.path());
    if (mode.isEmpty() || mode == "five")
        five(media.path());
    DestroyMediaPlayerForms();
    return 0;
}
