// Times the history with 400 days of an event every minute in its database (576,000
// records): recording one run (what the schedule's pass waits for: the queue), and
// until the writer has it in the file; reading the newest 1,000 records for the page,
// all of them, the problems only, and one day. Each must stay well under one timer
// tick (2500 ms). Prints the median and the worst of several runs, and the size on disk.
// BENCH_HISTORY_DIR=<folder> puts the database there (default: a temporary folder).
#include "model/History.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Days = 400;
constexpr int PerDay = 1440;
constexpr int Runs = 21;
const QDate Today(2026, 3, 9);

TRunRecord Run(const QDateTime &Ran, bool Fails)
{
    TRunRecord record;
    record.Due = QDateTime(Ran.date(), QTime(Ran.time().hour(), Ran.time().minute()));
    record.Ran = Ran;
    record.EventType = 1;
    record.Channel = 1;
    record.MediaFile = QStringLiteral("/srv/bells/lesson-end.mp3");
    record.Volume = 80;
    record.Result = Fails ? TRunResult::Failed : TRunResult::Played;
    record.Reason = Fails ? QStringLiteral("File not found: /srv/bells/lesson-end.mp3") : QString();
    record.Description = QStringLiteral("/srv/bells/lesson-end.mp3 (80%)");
    return record;
}

// Fills the database in one transaction, as recording would have left it the day
// before: 401 days, of which the oldest goes at the first record of the next day;
// one run in a hundred failed.
void Fill(const QString &FileName)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "fill");
        db.setDatabaseName(FileName);
        db.open();
        db.transaction();
        QSqlQuery query(db);
        query.prepare("INSERT INTO runs (day, due, ran, kind, channel, file, volume, started, "
                      "result, reason, description) "
                      "VALUES (?, ?, ?, 1, 1, ?, 80, 'schedule', ?, ?, ?)");
        const QString format = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
        for (int day = Days + 1; day >= 1; --day) {
            const QDate date = Today.addDays(-day);
            for (int minute = 0; minute < PerDay; ++minute) {
                const TRunRecord r = Run(QDateTime(date, QTime(minute / 60, minute % 60, 0, 137)),
                                         minute % 100 == 7);
                query.addBindValue(date.toString(Qt::ISODate));
                query.addBindValue(r.Due.toString(format));
                query.addBindValue(r.Ran.toString(format));
                query.addBindValue(r.MediaFile);
                query.addBindValue(RunResultText(r.Result));
                query.addBindValue(r.Reason);
                query.addBindValue(r.Description);
                query.exec();
            }
        }
        db.commit();
    }
    QSqlDatabase::removeDatabase("fill");
}

void Report(const char *What, const std::function<void(int)> &Step)
{
    std::vector<double> ms;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        Step(i);
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %8.2f ms   worst %8.2f ms\n", What, ms[ms.size() / 2], ms.back());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = qEnvironmentVariableIsSet("BENCH_HISTORY_DIR")
                               ? qEnvironmentVariable("BENCH_HISTORY_DIR")
                               : temporary.path();
    const QString fileName = folder + QStringLiteral("/History.db");
    QFile::remove(fileName);
    {
        THistory create(fileName);
        create.Open();
    }
    QElapsedTimer timer;
    timer.start();
    Fill(fileName);
    std::printf("filled %d records in %lld ms\n", (Days + 1) * PerDay, timer.elapsed());

    THistory history(fileName);
    timer.restart();
    history.Open();
    std::printf("opened in %lld ms\n", timer.elapsed());
    // The first record of the day prunes; timed on its own.
    timer.restart();
    history.Record(Run(Today.startOfDay(), false));
    history.Flush();
    std::printf("first record of a day, pruning %d records, in %lld ms\n", PerDay, timer.elapsed());

    const QDateTime start(Today, QTime(0, 1));
    Report("record one run (queued)",
           [&](int i) { history.Record(Run(start.addSecs(60 * i), i == 3)); });
    history.Flush();
    Report("record one run until it is in the file", [&](int i) {
        history.Record(Run(start.addSecs(60 * (Runs + i)), i == 3));
        history.Flush();
    });
    size_t rows = 0;
    Report("newest 1,000", [&](int) { rows = history.Newest(1000).size(); });
    std::printf("  (%zu records read)\n", rows);
    Report("newest 1,000 problems", [&](int) { rows = history.Newest(1000, {true, {}}).size(); });
    std::printf("  (%zu records read)\n", rows);
    Report("one day (1,440 records)", [&](int) {
        rows = history.Newest(2000, {false, Today.addDays(-200)}).size();
    });
    std::printf("  (%zu records read)\n", rows);
    std::printf("size on disk: %.1f MB (%lld bytes)\n", QFileInfo(fileName).size() / 1e6,
                QFileInfo(fileName).size());
    return history.IsKept() ? 0 : 1;
}
