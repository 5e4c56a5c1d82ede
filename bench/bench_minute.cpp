// How soon after its minute begins a scheduled event acts, on the wall clock
// (run by hand; it takes real minutes). In each of consecutive minutes a media
// event (a short tone, then silence) and a master volume event fall due, on a
// private PulseAudio server with a null sink. For each minute: the delay from the
// minute's start to the end of the mixer call, and to the first sample of the tone
// at the sink (read from its monitor as it is rendered). First with the 2.5 s tick
// alone, then with the minute timer beside it. The tick is started just before a
// minute begins: its ticks then come about 2.4 s into each minute, the worst a
// start of the program can do. Prints the median and the largest delays.
// Then a busy minute, as many times: five media events, one on each channel, and
// four volume events, all due in the same minute, each run recorded in the history
// on a disk whose every sync takes SyncMs (a layer over SQLite's file access sleeps
// before each sync, as an SD card or a slow disk takes that long). For each minute:
// the delay from the minute's start to the first and the last event's action, and
// to every record being in the file.
//   bench_minute [minutes per mode, default 3] [sync delay in ms, default 30] [busy]
// "busy" runs the busy minute alone.
#include "support/MonitorListener.h"
#include "support/SlowSync.h"
#include "support/TestMedia.h"
#include "support/TestPulse.h"

#include "engine/MedPlay.h"
#include "engine/Scheduler.h"
#include "model/Config.h"
#include "model/History.h"
#include "support/Folders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlQuery>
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
    QTimer tick; // stands for the scheduler's 2.5 s MyTimer, at the phase chosen
    tick.setInterval(2500);
    QObject::connect(&tick, &QTimer::timeout, &Scheduler, &TScheduler::Tick);
    tick.start();
    if (OnTheMinute) {
        Scheduler.Start();
        Scheduler.MyTimer->stop(); // the tick above stands for it
    }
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

struct TBusyFigures
{
    std::vector<qint64> First;  // minute start to the first event's action
    std::vector<qint64> Last;   // and to the last event's
    std::vector<qint64> InFile; // and to all the minute's records in the file
    int Records = 0;            // records of the busy minutes in the file at the end
};

// The nine events of a busy minute, in list order: a media event on each channel,
// with a volume event between each two.
void AddBusyMinute(const QTime &Due, const QString &Tone, int Index)
{
    const auto hour = quint16(Due.hour());
    const auto minute = quint16(Due.minute());
    TEventList &events = AppConfig->Events;
    for (int channel = 1; channel <= 5; ++channel) {
        events.AddMedia(hour, minute, -1, true, false, channel, Tone, 100);
        switch (channel) {
        case 1:
            events.AddVolume(hour, minute, -1, true, false, Index % 2 ? 80 : 100);
            break;
        case 2:
            events.AddVolumeWave(hour, minute, -1, true, false, 90);
            break;
        case 3:
            events.AddVolumeSynth(hour, minute, -1, true, false, 90);
            break;
        case 4:
            events.AddVolume(hour, minute, -1, true, false, Index % 2 ? 100 : 80);
            break;
        }
    }
}

// The records of the busy minutes in the file, read by a connection of our own.
int RecordsInFile(const QString &FileName, const QDateTime &From)
{
    int count = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "count");
        db.setDatabaseName(FileName);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("SELECT count(*) FROM runs WHERE due >= ?"));
            query.addBindValue(From.toString(Qt::ISODateWithMs));
            if (query.exec() && query.next())
                count = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase("count");
    return count;
}

TBusyFigures MeasureBusy(TScheduler &Scheduler, THistory &History, const QString &Tone, int Minutes)
{
    const QDateTime first = NextMinute(QDateTime::currentDateTime().addSecs(1));
    WaitUntil(first.addMSecs(-100));
    AppConfig->Events.Clear();
    for (int i = 1; i <= Minutes; ++i)
        AddBusyMinute(first.addSecs(60 * i).time(), Tone, i);
    std::vector<std::vector<qint64>> acted(size_t(Minutes) + 1);
    const QMetaObject::Connection recorded =
        QObject::connect(&Scheduler, &TScheduler::RunRecorded, [&](const TRunRecord &Record) {
            const qint64 minute = first.secsTo(Record.Due) / 60;
            if (minute >= 1 && minute <= Minutes)
                acted[size_t(minute)].push_back(Record.Due.msecsTo(Record.Ran));
            if (Record.Result != TRunResult::Played && Record.Result != TRunResult::Set)
                std::printf("  %s: %s\n", qPrintable(Record.Due.toString(QStringLiteral("HH:mm"))),
                            qPrintable(Record.Reason));
        });
    // As the events window wires it: each run's record goes to the history.
    const QMetaObject::Connection history =
        QObject::connect(&Scheduler, &TScheduler::RunRecorded, &History, &THistory::Record);
    QTimer tick;
    tick.setInterval(2500);
    QObject::connect(&tick, &QTimer::timeout, &Scheduler, &TScheduler::Tick);
    tick.start();
    Scheduler.Start();
    Scheduler.MyTimer->stop(); // the tick above stands for it
    TBusyFigures figures;
    for (int i = 1; i <= Minutes; ++i) {
        const QDateTime due = first.addSecs(60 * i);
        WaitUntil(due.addMSecs(-500));
        // Polled, as nothing tells when the file has them.
        const int before = RecordsInFile(History.FileName, first);
        WaitUntil(due);
        QElapsedTimer poll;
        poll.start();
        while (RecordsInFile(History.FileName, first) < before + 9 && poll.elapsed() < 20000) {
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
        figures.InFile.push_back(QDateTime::currentDateTime().toMSecsSinceEpoch() -
                                 due.toMSecsSinceEpoch());
        WaitUntil(due.addSecs(5));
        std::vector<qint64> &minute = acted[size_t(i)];
        if (!minute.empty()) {
            figures.First.push_back(*std::min_element(minute.begin(), minute.end()));
            figures.Last.push_back(*std::max_element(minute.begin(), minute.end()));
        }
    }
    Scheduler.Stop();
    for (int channel = 1; channel <= 5; ++channel)
        ChannelForm(channel)->StopPlayback();
    QObject::disconnect(recorded);
    QObject::disconnect(history);
    figures.Records = RecordsInFile(History.FileName, first);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int minutes = argc > 1 ? qMax(1, atoi(argv[1])) : 3;
    const int syncMs = argc > 2 ? qMax(0, atoi(argv[2])) : 30;
    const bool busyOnly = argc > 3 && QByteArray(argv[3]) == "busy";
    if (!SlowSync::Install()) {
        std::fprintf(stderr, "cannot slow SQLite's syncs down\n");
        return 1;
    }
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
    if (!busyOnly)
        std::printf(
            "a media and a master volume event in each of %d consecutive minutes, per mode\n",
            minutes);
    for (const bool onTheMinute : {false, true}) {
        if (busyOnly)
            break;
        std::printf("%s\n", onTheMinute ? "2.5 s tick and minute timer" : "2.5 s tick alone");
        const TFigures figures = Measure(scheduler, listener, tone, minutes, onTheMinute);
        Report("mixer call done", figures.Mixer, minutes);
        Report("first sample at the sink", figures.Sound, minutes);
    }
    THistory history(dir.filePath(QStringLiteral("History.db")));
    history.Open();
    SlowSync::SetDelay(std::chrono::milliseconds(syncMs));
    const int syncsBefore = SlowSync::Count();
    std::printf("a busy minute (5 media, 4 volume events) %d times, the history's syncs "
                "taking %d ms\n",
                minutes, syncMs);
    const TBusyFigures busy = MeasureBusy(scheduler, history, tone, minutes);
    Report("first event acted", busy.First, minutes);
    Report("last event acted", busy.Last, minutes);
    Report("all records in the file", busy.InFile, minutes);
    std::printf("  %d of %d records in the file, %d syncs\n", busy.Records, 9 * minutes,
                SlowSync::Count() - syncsBefore);
    DestroyMediaPlayerForms();
    delete AppConfig;
    return 0;
}
