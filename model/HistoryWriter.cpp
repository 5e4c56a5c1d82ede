#include "model/HistoryWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <iterator>

namespace {

// SQLite's primary result codes that decide what is done about a failure.
enum : int
{
    SqliteBusy = 5,
    SqliteLocked = 6,
    SqliteReadOnly = 8,
    SqliteCorrupt = 11,
    SqliteNotADatabase = 26,
};

// The stored words of the results and the triggers, by their enum's order.
const char *const ResultWords[] = {"played", "set",  "stopped", "skipped",      "missed",
                                   "failed", "note", "warning", "played muted", "output lost"};
const char *const TriggerWords[] = {"schedule", "catch-up", "by hand"};

template <typename Enum, size_t N>
Enum FromWord(const char *const (&Words)[N], const QString &Word, Enum Default)
{
    for (size_t i = 0; i < N; ++i)
        if (Word == QLatin1String(Words[i]))
            return static_cast<Enum>(i);
    return Default;
}

QString TimeText(const QDateTime &Time)
{
    return Time.isValid() ? Time.toString(Qt::ISODateWithMs) : QString();
}

QDateTime TimeFromText(const QString &Text)
{
    return Text.isEmpty() ? QDateTime() : QDateTime::fromString(Text, Qt::ISODateWithMs);
}

// The results IsShownAsProblem counts, as the query that finds them asks.
constexpr char ProblemResults[] = "result IN ('failed', 'missed', 'warning', 'output lost')";

// reason_source came later: a file of an older program gets it when opened here,
// and an older program, which names its columns, reads and writes as before.
const char *const Columns =
    "due, ran, kind, channel, file, volume, started, result, reason, description, reason_source";

} // namespace

QString RunResultText(TRunResult Result)
{
    return QLatin1String(ResultWords[static_cast<int>(Result)]);
}

QString RunTriggerText(TRunTrigger Trigger)
{
    return QLatin1String(TriggerWords[static_cast<int>(Trigger)]);
}

THistoryWriter::THistoryWriter(const QString &FileName)
    : FFileName(FileName),
      FConnection(QStringLiteral("sorv-history-%1").arg(reinterpret_cast<quintptr>(this)))
{
}

THistoryWriter::~THistoryWriter()
{
    Disconnect();
}

void THistoryWriter::Close()
{
    Disconnect();
}

QSqlDatabase THistoryWriter::Database() const
{
    return QSqlDatabase::database(FConnection, false);
}

bool THistoryWriter::Connect()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        FLastError = THistory::tr("the SQLite driver is missing");
        FLastErrorCode = 0;
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
    db.setDatabaseName(FFileName);
    // Another program's write may hold the file a moment; the writer waits that long
    // at most before it keeps the record in memory.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=250"));
    if (!db.open()) {
        FLastError = db.lastError().databaseText();
        FLastErrorCode = db.lastError().nativeErrorCode().toInt() & 0xff;
        return false;
    }
    // Readers and the writer no longer wait for each other, and a commit appends to
    // the log; each is synced, so a record once written survives a power cut too.
    QSqlQuery query(db);
    return Execute(query, "PRAGMA journal_mode = WAL") &&
           Execute(query, "PRAGMA synchronous = FULL") && CreateSchema();
}

void THistoryWriter::Disconnect()
{
    if (!QSqlDatabase::contains(FConnection))
        return;
    Database().close();
    QSqlDatabase::removeDatabase(FConnection);
}

bool THistoryWriter::CreateSchema()
{
    QSqlQuery query(Database());
    const QByteArray problems =
        QByteArray("CREATE INDEX IF NOT EXISTS runs_trouble ON runs (id) WHERE ") + ProblemResults;
    const char *const statements[] = {
        "CREATE TABLE IF NOT EXISTS runs (id INTEGER PRIMARY KEY, day TEXT NOT NULL, "
        "due TEXT, ran TEXT NOT NULL, "
        "kind INTEGER NOT NULL, channel INTEGER, file TEXT, volume INTEGER, "
        "started TEXT NOT NULL, result TEXT NOT NULL, reason TEXT, description TEXT)",
        "CREATE INDEX IF NOT EXISTS runs_ran ON runs (ran)",
        "CREATE INDEX IF NOT EXISTS runs_day ON runs (day)",
        // The page's "Problems only" finds the newest problems without reading every run.
        // The index of the results that were problems before outputs were watched goes.
        "DROP INDEX IF EXISTS runs_problems",
        problems.constData(),
    };
    for (const char *statement : statements)
        if (!Execute(query, statement))
            return false;
    return AddColumn(query, "reason_source");
}

bool THistoryWriter::Open()
{
    const bool open = Start(QDateTime::currentDateTime());
    Publish();
    return open;
}

bool THistoryWriter::Start(const QDateTime &Now)
{
    Disconnect();
    FOpen = false;
    return (Connect() && Resume()) || Repair(Now);
}

bool THistoryWriter::Resume()
{
    FOpen = true;
    if (!WritePending()) {
        FOpen = false;
        return false;
    }
    FProblem.clear();
    return true;
}

bool THistoryWriter::Repair(const QDateTime &Now)
{
    const bool locked = FLastErrorCode == SqliteBusy || FLastErrorCode == SqliteLocked;
    // A file that can never be written again goes aside at once; a locked one only
    // when it is still locked at the next attempt, as most locks are short.
    const bool hopeless = FLastErrorCode == SqliteNotADatabase || FLastErrorCode == SqliteCorrupt ||
                          FLastErrorCode == SqliteReadOnly || (locked && FLockedBefore);
    FLockedBefore = locked;
    FOpen = false;
    if (hopeless) {
        Disconnect();
        if (SetAsideFile() && Connect() && Resume())
            return true;
    }
    Fail(FLastError, Now);
    return false;
}

bool THistoryWriter::SetAsideFile()
{
    if (!QFileInfo::exists(FFileName))
        return false;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = QStringLiteral("%1.%2.bad").arg(FFileName, stamp);
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = QStringLiteral("%1.%2-%3.bad").arg(FFileName, stamp).arg(n);
    if (!QFile::rename(FFileName, target))
        return false;
    // A journal left beside the old file would otherwise be played into the new one.
    for (const char *companion : {"-journal", "-wal", "-shm"})
        if (QFileInfo::exists(FFileName + QLatin1String(companion)))
            QFile::rename(FFileName + QLatin1String(companion), target + QLatin1String(companion));
    FSetAside.append(target);
    return true;
}

void THistoryWriter::Fail(const QString &Why, const QDateTime &Now)
{
    // The connection stays for reading: a full disk still shows what it holds.
    FOpen = false;
    FFailedAt = Now;
    if (!FProblem.isEmpty())
        return;
    FProblem = Why.isEmpty() ? THistory::tr("the file cannot be written") : Why;
    Q_EMIT Trouble(THistory::tr("History cannot be kept: %1").arg(FProblem));
}

bool THistoryWriter::Insert(const TRunRecord &Record)
{
    QSqlQuery query(Database());
    query.prepare(
        QStringLiteral("INSERT INTO runs (day, %1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(QLatin1String(Columns)));
    query.addBindValue(Record.Day().toString(Qt::ISODate));
    query.addBindValue(TimeText(Record.Due));
    query.addBindValue(TimeText(Record.Ran));
    query.addBindValue(Record.EventType);
    query.addBindValue(Record.Channel);
    query.addBindValue(Record.MediaFile);
    query.addBindValue(Record.Volume);
    query.addBindValue(RunTriggerText(Record.Trigger));
    query.addBindValue(RunResultText(Record.Result));
    query.addBindValue(Record.Reason);
    query.addBindValue(Record.Description);
    query.addBindValue(Record.ReasonSource.isEmpty() ? QVariant() : QVariant(Record.ReasonSource));
    if (query.exec())
        return true;
    FLastError = query.lastError().databaseText();
    FLastErrorCode = query.lastError().nativeErrorCode().toInt() & 0xff;
    return false;
}

bool THistoryWriter::WritePending()
{
    if (FPending.isEmpty())
        return true;
    // One transaction for all of them; the driver's own keeps no error code.
    QSqlQuery query(Database());
    bool written = Execute(query, "BEGIN");
    for (qsizetype i = 0; written && i < FPending.size(); ++i)
        written = Insert(FPending.at(i));
    if (written && Execute(query, "COMMIT")) {
        for (const TRunRecord &record : std::as_const(FPending))
            Q_EMIT Written(record);
        FPending.clear();
        return true;
    }
    query.exec(QStringLiteral("ROLLBACK"));
    return false;
}

bool THistoryWriter::AddColumn(QSqlQuery &Query, const char *Name)
{
    if (!Execute(Query, "PRAGMA table_info(runs)"))
        return false;
    while (Query.next())
        if (Query.value(1).toString() == QLatin1String(Name))
            return true;
    const QByteArray add = QByteArray("ALTER TABLE runs ADD COLUMN ") + Name + " TEXT";
    return Execute(Query, add.constData());
}

bool THistoryWriter::Execute(QSqlQuery &Query, const char *Statement)
{
    if (Query.exec(QLatin1String(Statement)))
        return true;
    FLastError = Query.lastError().databaseText();
    FLastErrorCode = Query.lastError().nativeErrorCode().toInt() & 0xff;
    return false;
}

void THistoryWriter::Record(const TRunRecord &Record, qint32 KeepDays)
{
    // Tried again after a while by the records' clock, or at once when it went back.
    if (!FOpen && (!FFailedAt.isValid() || Record.Ran < FFailedAt ||
                   Record.Ran >= FFailedAt.addSecs(THistory::RetryMinutes * 60)))
        Start(Record.Ran);
    // A failed write gets one more chance, on a file started anew.
    bool written = FOpen && Insert(Record);
    if (FOpen && !written)
        written = Repair(Record.Ran) && Insert(Record);
    if (written) {
        FLockedBefore = false;
        Q_EMIT Written(Record);
    } else {
        if (FOpen)
            Fail(FLastError, Record.Ran);
        FPending.append(Record);
        if (FPending.size() > THistory::MemoryLimit)
            FPending.removeFirst();
    }
    PruneIfNewDay(Record.Ran.date(), KeepDays);
    Publish();
}

void THistoryWriter::Publish()
{
    THistoryState state;
    state.Kept = FOpen;
    state.Problem = FProblem;
    state.SetAside = FSetAside;
    {
        QMutexLocker hold(&FStateLock);
        if (state.Kept == FState.Kept && state.Problem == FState.Problem &&
            state.SetAside == FState.SetAside)
            return;
        FState = state;
    }
    Q_EMIT StateChanged();
}

THistoryState THistoryWriter::State() const
{
    QMutexLocker hold(&FStateLock);
    return FState;
}

void THistoryWriter::PruneIfNewDay(const QDate &Today, qint32 KeepDays)
{
    if (FPrunedOn == Today || !FOpen)
        return;
    FPrunedOn = Today;
    Prune(Today, KeepDays);
}

void THistoryWriter::Prune(const QDate &Today, qint32 KeepDays)
{
    const QDateTime first = Today.addDays(-qMax(KeepDays, 1)).startOfDay();
    FPending.erase(std::remove_if(FPending.begin(), FPending.end(),
                                  [&first](const TRunRecord &R) { return R.Ran < first; }),
                   FPending.end());
    if (!FOpen)
        return; // pruned once it works again
    QSqlQuery query(Database());
    query.prepare(QStringLiteral("DELETE FROM runs WHERE ran < ?"));
    query.addBindValue(TimeText(first));
    if (!query.exec())
        Fail(query.lastError().databaseText(), QDateTime::currentDateTime());
}

QList<TRunRecord> THistoryWriter::Newest(qint32 Limit, const THistoryFilter &Filter) const
{
    QList<TRunRecord> records;
    for (auto it = FPending.crbegin(); it != FPending.crend() && records.size() < Limit; ++it) {
        if (Filter.ProblemsOnly && !IsShownAsProblem(*it))
            continue;
        if (Filter.Day.isValid() && it->Day() != Filter.Day)
            continue;
        records.append(*it);
    }
    if (records.size() < Limit && Database().isOpen())
        records += Query(Limit - records.size(), Filter);
    return records;
}

QList<TRunRecord> THistoryWriter::Query(qint32 Limit, const THistoryFilter &Filter) const
{
    QString sql = QStringLiteral("SELECT %1 FROM runs WHERE 1").arg(QLatin1String(Columns));
    if (Filter.ProblemsOnly)
        sql += QStringLiteral(" AND ") + QLatin1String(ProblemResults);
    if (Filter.Day.isValid())
        sql += QStringLiteral(" AND day = ?");
    sql += QStringLiteral(" ORDER BY id DESC LIMIT ?");
    QSqlQuery query(Database());
    query.setForwardOnly(true);
    query.prepare(sql);
    if (Filter.Day.isValid())
        query.addBindValue(Filter.Day.toString(Qt::ISODate));
    query.addBindValue(Limit);
    QList<TRunRecord> records;
    if (!query.exec())
        return records;
    while (query.next()) {
        TRunRecord record;
        record.Due = TimeFromText(query.value(0).toString());
        record.Ran = TimeFromText(query.value(1).toString());
        record.EventType = static_cast<quint8>(query.value(2).toUInt());
        record.Channel = query.value(3).toInt();
        record.MediaFile = query.value(4).toString();
        record.Volume = query.value(5).toInt();
        record.Trigger = FromWord(TriggerWords, query.value(6).toString(), TRunTrigger::Schedule);
        record.Result = FromWord(ResultWords, query.value(7).toString(), TRunResult::Note);
        record.Reason = query.value(8).toString();
        record.Description = query.value(9).toString();
        record.ReasonSource = query.value(10).toString();
        records.append(record);
    }
    return records;
}
