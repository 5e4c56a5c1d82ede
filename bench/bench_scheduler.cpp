// Times the events window at 10,000 events: one scheduler pass with 100 events
// due in its minute (stop events on no channel: no media), and RefreshEventList.
// Both must stay well under one timer tick (2500 ms). Prints the median and the
// worst of several runs. The window is shown (each due event repaints the list);
// BENCH_HIDDEN=1 keeps it hidden, as the "Start Minimized" option does.
#include "app/SorvCore.h"
#include "engine/Scheduler.h"
#include "engine/SchedulerClock.h"
#include "model/Config.h"
#include "ui/MainEvents.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int EventCount = 10000;
constexpr int DuePerMinute = 100; // events share 100 distinct minutes, 07:00 to 08:39
constexpr int Runs = 9;

void FillEvents(TEventList &Events)
{
    for (int i = 0; i < EventCount; ++i) {
        const int minute = 7 * 60 + i % (EventCount / DuePerMinute);
        Events.AddStop(quint16(minute / 60), quint16(minute % 60), -1, i % 10 != 0, false, 0);
    }
}

void Report(const char *what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %8.2f ms   worst %8.2f ms\n", what, ms[ms.size() / 2], ms.back());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    AppConfig = new TAppConfig(dir.filePath(QStringLiteral("SORV.INI")));
    FillEvents(AppConfig->Events);
    QDateTime now(QDate(2024, 3, 14), QTime(6, 0));
    SetSchedulerClock([&now] { return now; });

    QElapsedTimer timer;
    timer.start();
    auto *core = new TSorvCore;
    auto *form = new TMainEventsForm(core->WindowServices());
    core->Start();
    std::printf("window created over %d events in %lld ms\n", EventCount, timer.elapsed());
    form->Scheduler()->Stop(); // only the passes below run
    if (!qEnvironmentVariableIsSet("BENCH_HIDDEN"))
        form->show();
    QCoreApplication::processEvents();

    std::vector<double> pass, refresh;
    for (int run = 0; run < Runs; ++run) {
        now = QDateTime(now.date(), QTime(7, run, 1)); // the next minute, with 100 due
        timer.restart();
        form->MyTimerTimer();
        pass.push_back(timer.nsecsElapsed() / 1e6);
    }
    for (int run = 0; run < Runs; ++run) {
        form->lstEventList->setCurrentRow(run * 1000);
        timer.restart();
        form->RefreshEventList();
        refresh.push_back(timer.nsecsElapsed() / 1e6);
    }
    Report("scheduler pass, 10,000 events, 100 due", pass);
    Report("RefreshEventList, 10,000 rows", refresh);

    delete form;
    delete core;
    delete AppConfig;
    return 0;
}
