// How soon after its minute begins a scheduled event acts, on the wall clock
// (run by hand; it takes real minutes). Master volume events fall due in
// consecutive minutes on a private PulseAudio server; for each, the delay from
// the minute's start to the end of the mixer call. First with the 2.5 s tick
// alone (started at an unfavourable moment: just after a minute begins), then
// with the minute timer beside it. Prints the median and the largest delay.
// The tick is started just before a minute begins: its ticks then come about 2.4 s
// into each minute, the worst a start of the program can do.
//   bench_minute [minutes per mode, default 3]
#include "support/TestPulse.h"

#include "engine/Scheduler.h"
#include "model/Config.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QDateTime NextMinute(const QDateTime &Time)
{
    const QDateTime start(Time.date(), QTime(Time.time().hour(), Time.time().minute()));
    return start.addSecs(60);
}

// Waits until the wall clock reads Time.
void WaitUntil(const QDateTime &Time)
{
    QEventLoop loop;
    QTimer::singleShot(qMax<qint64>(0, QDateTime::currentDateTime().msecsTo(Time)),
                       Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void Report(const char *What, std::vector<qint64> Delays)
{
    if (Delays.empty()) {
        std::printf("%-34s no event ran\n", What);
        return;
    }
    std::sort(Delays.begin(), Delays.end());
    std::printf("%-34s %zu events   median %5lld ms   largest %5lld ms\n", What, Delays.size(),
                static_cast<long long>(Delays[Delays.size() / 2]),
                static_cast<long long>(Delays.back()));
}

// Runs events due in the next Minutes minutes and returns each one's delay.
std::vector<qint64> Measure(TScheduler &Scheduler, int Minutes, bool OnTheMinute)
{
    const QDateTime first = NextMinute(QDateTime::currentDateTime().addSecs(1));
    WaitUntil(first.addMSecs(-100));
    AppConfig->Events.Clear();
    for (int i = 1; i <= Minutes; ++i) {
        const QTime due = first.addSecs(60 * i).time();
        AppConfig->Events.AddVolume(quint16(due.hour()), quint16(due.minute()), -1, true, false,
                                    i % 2 ? 40 : 60);
    }
    std::vector<qint64> delays;
    const QMetaObject::Connection recorded =
        QObject::connect(&Scheduler, &TScheduler::RunRecorded, [&delays](const TRunRecord &Record) {
            if (Record.EventType == etVolume)
                delays.push_back(Record.Due.msecsTo(Record.Ran));
        });
    QTimer tick; // the events window's 2.5 s tick
    tick.setInterval(2500);
    QObject::connect(&tick, &QTimer::timeout, &Scheduler, &TScheduler::Tick);
    tick.start();
    if (OnTheMinute)
        Scheduler.Start();
    WaitUntil(first.addSecs(60 * (Minutes + 1)).addMSecs(500));
    Scheduler.Stop();
    QObject::disconnect(recorded);
    return delays;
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
    AppConfig = new TAppConfig(dir.filePath(QStringLiteral("SORV.INI")));
    AppConfig->MissedMinutes = 0; // only events of their own minute
    TScheduler scheduler;
    std::printf("events in %d consecutive minutes per mode\n", minutes);
    Report("2.5 s tick alone", Measure(scheduler, minutes, false));
    Report("2.5 s tick and minute timer", Measure(scheduler, minutes, true));
    delete AppConfig;
    return 0;
}
