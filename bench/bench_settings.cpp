// Times the settings file and the event list at 10,000 events: Save and Load of the
// file, and SortByTime. Prints the median and the worst of several runs.
#include "model/Config.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int EventCount = 10000;
constexpr int Runs = 9;

void FillEvents(TEventList &Events)
{
    Events.Clear();
    // Times spread over the day, in no order, and a mix of every kind.
    for (int I = 0; I < EventCount; ++I) {
        const auto Hour = quint16((I * 7919) % 24);
        const auto Minute = quint16((I * 104729) % 60);
        switch (I % 7) {
        case 0:
            Events.AddMedia(Hour, Minute, -1, true, false, I % 5 + 1,
                            QStringLiteral("/home/user/Music/bells/bell-%1.ogg").arg(I), 80);
            break;
        case 1:
            Events.AddVolume(Hour, Minute, -1, true, false, 50);
            break;
        case 2:
            Events.AddStop(Hour, Minute, -1, false, false, I % 6);
            break;
        case 3:
            Events.AddClose(Hour, Minute, -1, true, false);
            break;
        case 4:
            Events.AddShutdown(Hour, Minute, -1, true, false);
            break;
        case 5:
            Events.AddVolumeWave(Hour, Minute, -1, true, false, 60);
            break;
        default:
            Events.AddVolumeSynth(Hour, Minute, -1, true, false, 70);
            break;
        }
    }
}

void Report(const char *Name, const std::function<void()> &Prepare,
            const std::function<void()> &Measured)
{
    std::vector<double> Times;
    std::vector<double> CpuTimes; // less disturbed than the wall clock on a busy machine
    for (int Run = 0; Run < Runs; ++Run) {
        Prepare();
        QElapsedTimer Timer;
        Timer.start();
        const std::clock_t CpuStart = std::clock();
        Measured();
        CpuTimes.push_back(double(std::clock() - CpuStart) * 1000.0 / CLOCKS_PER_SEC);
        Times.push_back(double(Timer.nsecsElapsed()) / 1e6);
    }
    std::sort(Times.begin(), Times.end());
    std::sort(CpuTimes.begin(), CpuTimes.end());
    std::printf("%-38s median %8.2f ms (CPU %8.2f ms)   worst %8.2f ms\n", Name,
                Times[Times.size() / 2], CpuTimes[CpuTimes.size() / 2], Times.back());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication App(argc, argv);
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("SORV.INI"));

    TAppConfig Config(Path);
    FillEvents(Config.Events);
    Config.Save();
    std::printf("%d events, file of %lld bytes\n", EventCount, QFileInfo(Path).size());
    // Before the file's lines were kept in place and the events section written as a
    // whole, on the same machine: Save 128 ms, Load 71 ms of CPU.
    std::printf("goal: Save and Load each under 20 ms of CPU (were 128 ms and 71 ms)\n");

    Report(
        "Save (10,000 events)", [] {}, [&] { Config.Save(); });
    TAppConfig Loaded(Path);
    Report(
        "Load (10,000 events)", [] {}, [&] { Loaded.Load(); });
    if (Loaded.Events.Count() != EventCount) {
        std::printf("error: loaded %d events\n", Loaded.Events.Count());
        return 1;
    }
    Report(
        "SortByTime (10,000 events, shuffled)", [&] { FillEvents(Config.Events); },
        [&] { Config.Events.SortByTime(); });
    Report(
        "SortByTime (10,000 events, sorted)", [] {}, [&] { Config.Events.SortByTime(); });
    return 0;
}
