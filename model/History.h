#pragma once

#include "model/RunRecord.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

class QSqlDatabase;
class QSqlQuery;

// Which records a reader wants: all of them, the problems only, or those of one day.
struct THistoryFilter
{
    bool ProblemsOnly = false;
    QDate Day; // null: every day
};

// The program's memory of what happened: one SQLite database beside the settings file,
// each record written in a transaction of its own, so that a kill loses at most the
// record being written.
//
// The store never stops the schedule. A file that is not a database, is damaged or
// read-only is set aside (renamed, kept for whoever wants to look) and a new one
// started; a file still locked by another program at the next attempt is set aside as
// well. When no file can be written (a full disk, a read-only folder), the records are
// kept in memory, shown with the others, written once the file works again, and
// Trouble says so once. Nothing here touches the settings file.
class THistory : public QObject
{
    Q_OBJECT

public:
    static constexpr qint32 DefaultKeepDays = 400;
    // Records kept in memory while the file cannot be written; the oldest go first.
    static constexpr qint32 MemoryLimit = 50000;
    // How long after a failure the file is tried again, by the records' clock.
    static constexpr qint32 RetryMinutes = 5;

    explicit THistory(const QString &FileName, QObject *Parent = nullptr);
    ~THistory() override;

    const QString FileName;
    // Records older than this many days go, once a day.
    qint32 KeepDays = DefaultKeepDays;

    // Opens (or creates) the file; false when the records stay in memory for now.
    bool Open();
    // Keeps Record, in the file when it can. Never fails.
    void Record(const TRunRecord &Record);
    // The newest records first, at most Limit of them.
    QList<TRunRecord> Newest(qint32 Limit, const THistoryFilter &Filter = {}) const;
    // Drops the records that fell due or ran before the first day to keep.
    void Prune(const QDate &Today);

    // True while records go to the file.
    bool IsKept() const { return FOpen; }
    // Why they do not, in words; empty while they do.
    QString Problem() const { return FProblem; }
    // Files set aside so far, by this run of the program.
    QStringList SetAside() const { return FSetAside; }

Q_SIGNALS:
    // The file cannot be written: "History cannot be kept: <why>". Said once until the
    // file works again.
    void Trouble(const QString &Text);
    void Recorded(const TRunRecord &Record);

private:
    QSqlDatabase Database() const;
    bool Connect();
    void Disconnect();
    bool CreateSchema();
    bool Insert(const TRunRecord &Record);
    bool WritePending();
    bool Execute(QSqlQuery &Query, const char *Statement);
    bool Start(const QDateTime &Now);
    bool Resume();
    bool Repair(const QDateTime &Now);
    bool SetAsideFile();
    void Fail(const QString &Why, const QDateTime &Now);
    void PruneIfNewDay(const QDate &Today);
    QList<TRunRecord> Query(qint32 Limit, const THistoryFilter &Filter) const;

    const QString FConnection;
    bool FOpen = false;
    QString FProblem;
    QString FLastError;     // the driver's words for the last failure
    int FLastErrorCode = 0; // and SQLite's code for it
    bool FLockedBefore = false;
    QDateTime FFailedAt;
    QDate FPrunedOn;
    QList<TRunRecord> FPending; // not yet in the file, oldest first
    QStringList FSetAside;
};

// The program's history, created at start-up; null in tests that need none.
extern THistory *AppHistory;

// Failed and missed runs, and the warnings of the checks ahead: "Problems only".
bool IsShownAsProblem(const TRunRecord &Record);
// Words for the record's fields, as the page and the exported file show them.
QString RunResultText(TRunResult Result);
QString RunTriggerText(TRunTrigger Trigger);
