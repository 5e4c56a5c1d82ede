// How soon after its minute begins a scheduled event acts, on the wall clock
// (run by hand; it takes real minutes). In each of consecutive minutes a media
// event (a short tone, then silence) and a master volume event fall due, on a
// private PulseAudio server with a null sink. For each minute: the delay from the
// minute's start to the end of the mixer call, and to the first sample of the tone
// at the sink (read from its monitor as it is rendered). First with the 2.5 s tick
// alone, then with the minute timer beside it. The tick is started just before a
// minute begins: its ticks then come about 2.4 s into each minute, the worst a
// start of the program can do. Prints the median and the largest delays.
//   bench_minute [minutes per mode, default 3]
#include "support/MonitorListener.h"
#include "support/TestMedia.h"
#include "support/TestPulse.h"

#include "engine/MedPlay.h"
#include "engine/Scheduler.h"
#include "model/Config.h"
#include "support/Folders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

QDateTime NextMinute(const QDateTime &Time)
{
    const QDateTime start(Time.date(), QTime(Time.time().hour(), Time.time().minute()));
    return start.addSecs(60);
}

// Waits until the wall clock reads Time, asleep in the event loop as the program is.
void WaitUntil(const QDateTime &Time)
{
    QEventLoop loop;
    QTimer::singleShot(qMax<qint64>(0, QDateTime::currentDateTime().msecsTo(Time)),
                       Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// The wall-clock time of a steady-clock time point, in milliseconds since the epoch.
qint64 WallMs(std::chrono::steady_clock::time_point Point)
{
    using namespace std::chrono;
    const auto offset = duration_cast<milliseconds>(system_clock::now().time_since_epoch()) -
                        duration_cast<milliseconds>(steady_clock::now().time_since_epoch());
    return (duration_cast<milliseconds>(Point.time_since_epoch()) + offset).count();
}

void Report(const char *What, std::vector<qint64> Delays, int Expected)
{
    if (Delays.empty()) {
        std::printf("  %-30s none of %d\n", What, Expected);
        return;
    }
    std::sort(Delays.begin(), Delays.end());
    std::printf("  %-30s %zu of %d   median %5lld ms   largest %5lld ms\n", What, Delays.size(),
                Expected, static_cast<long long>(Delays[Delays.size() / 2]),
                static_cast<long long>(Delays.back()));
}

struct TFigures
{
    std::vector<qint64> Mixer; // minute start to the end of the mixer call
    std::vector<qint64> Sound; // minute start to the first sample at the sink
};

// Runs the events due in the next Minutes minutes.
TFigures Measure(TScheduler &Scheduler, MonitorListener &Listener, const QString &Tone, int Minutes,
                 bool OnTheMinute)
{
    const QDateTime first = NextMinute(QDateTime::currentDateTime().addSecs(1));
    WaitUntil(first.addMSecs(-100));
    AppConfig->Events.Clear();
    for (int i = 1; i <= Minutes; ++i) {
        const QTime due = first.addSecs(60 * i).time();
        const auto hour = quint16(due.hour());
        const auto minute = quint16(due.minute());
        AppConfig->Events.AddMedia(hour, minute, -1, true, false, 1, Tone, 100);
        // The master volume scales what the sink's monitor hears: kept high, so
        // that the tone stays above the listener's threshold.
        AppConfig->Events.AddVolume(hour, minute, -1, true, false, i % 2 ? 80 : 100);
    }
    TFigures figures;
    const QMetaObject::Connection recorded = QObject::connect(
        &Scheduler, &TScheduler::RunRecorded, [&figures](const TRunRecord &Record) {
            if (Record.EventType == etVolume)
                figures.Mixer.push_back(Record.Due.msecsTo(Record.Ran));
            else if (Record.Result != TRunResult::Played)
                std::printf("  %s: %s\n", qPrintable(Record.Due.toString(QStringLiteral("HH:mm"))),
                            qPrintable(Record.Reason));
        });
    QTimer tick; // the events window's 2.5 s tick
    tick.setInterval(2500);
    QObject::connect(&tick, &QTimer::timeout, &Scheduler, &TScheduler::Tick);
    tick.start();
    if (OnTheMinute)
        Scheduler.Start();
    for (int i = 1; i <= Minutes; ++i) {
        const QDateTime due = first.addSecs(60 * i);
        WaitUntil(due.addSecs(-1)); // the tone of the minute before has long ended
        Listener.arm();
        WaitUntil(due.addSecs(5));
        const auto heard = Listener.heard();
        if (heard != std::chrono::steady_clock::time_point{})
            figures.Sound.push_back(WallMs(heard) - due.toMSecsSinceEpoch());
    }
    Scheduler.Stop();
    ChannelForm(1)->StopPlayback();
    QObject::disconnect(recorded);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int minutes = argc > 1 ? qMax(1, atoi(argv[1])) : 3;
    TestPulse pulse;
    if (!pulse.start()) {
        std::fprintf(stderr, "no sound server: %s\n", qPrintable(pulse.errorText()));
        return 1;
    }
    QTemporaryDir dir;
    TempFolder = dir.path() + QLatin1Char('/');
    // Half a second of tone, then more silence than a minute: the channel loops the
    // file, and only the next event may start it again.
    const QString wav = dir.filePath(QStringLiteral("bell.wav"));
    const QString tone = dir.filePath(QStringLiteral("bell.mp3"));
    QString log;
    if (!TestMedia::Run(QStringLiteral("sox"),
                        {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                         QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("synth"),
                         QStringLiteral("0.5"), QStringLiteral("sine"), QStringLiteral("440"),
                         QStringLiteral("pad"), QStringLiteral("0"), QStringLiteral("75")},
                        &log) ||
        !TestMedia::Run(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, tone}, &log)) {
        std::fprintf(stderr, "cannot make the tone: %s\n", qPrintable(log));
        return 1;
    }
    AppConfig = new TAppConfig(dir.filePath(QStringLiteral("SORV.INI")));
    AppConfig->MissedMinutes = 0; // only events of their own minute
    QObject owner;
    CreateMediaPlayerForms(&owner, TempFolder);
    MonitorListener listener(pulse);
    TScheduler scheduler;
    std::printf("a media and a master volume event in each of %d consecutive minutes, per mode\n",
                minutes);
    for (const bool onTheMinute : {false, true}) {
        std::printf("%s\n", onTheMinute ? "2.5 s tick and minute timer" : "2.5 s tick alone");
        const TFigures figures = Measure(scheduler, listener, tone, minutes, onTheMinute);
        Report("mixer call done", figures.Mixer, minutes);
        Report("first sample at the sink", figures.Sound, minutes);
    }
    DestroyMediaPlayerForms();
    delete AppConfig;
    return 0;
}
