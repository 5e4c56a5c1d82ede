#pragma once

#include "model/History.h"

#include <QMutex>

class QSqlDatabase;
class QSqlQuery;

// The history's file: THistory's writer thread runs everything here, in the order it
// was asked, so that a read sees every record asked for before it.
//
// Each record is written in a transaction of its own, in SQLite's write-ahead log, so
// that a kill loses at most the record being written. A file that is not a database,
// is damaged or read-only is set aside (renamed, kept for whoever wants to look) and a
// new one started; a file still locked by another program at the next attempt is set
// aside as well. When no file can be written (a full disk, a read-only folder), the
// records are kept in memory, read with the others, written once the file works
// again, and Trouble says so once.
class THistoryWriter : public QObject
{
    Q_OBJECT

public:
    explicit THistoryWriter(const QString &FileName);
    ~THistoryWriter() override;

    bool Open();
    void Record(const TRunRecord &Record, qint32 KeepDays);
    QList<TRunRecord> Newest(qint32 Limit, const THistoryFilter &Filter) const;
    void Close();

    // What THistory shows of the writer's state, from any thread.
    THistoryState State() const;

Q_SIGNALS:
    void Trouble(const QString &Text);
    // A record is in the file.
    void Written(const TRunRecord &Record);
    void StateChanged();

private:
    QSqlDatabase Database() const;
    bool Connect();
    void Disconnect();
    bool CreateSchema();
    // Adds the text column Name to the runs where the file has none yet.
    bool AddColumn(QSqlQuery &Query, const char *Name);
    bool Insert(const TRunRecord &Record);
    bool WritePending();
    bool Execute(QSqlQuery &Query, const char *Statement);
    bool Start(const QDateTime &Now);
    bool Resume();
    bool Repair(const QDateTime &Now);
    bool SetAsideFile();
    void Fail(const QString &Why, const QDateTime &Now);
    void PruneIfNewDay(const QDate &Today, qint32 KeepDays);
    void Prune(const QDate &Today, qint32 KeepDays);
    QList<TRunRecord> Query(qint32 Limit, const THistoryFilter &Filter) const;
    void Publish();

    const QString FFileName;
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

    mutable QMutex FStateLock;
    THistoryState FState; // the last published, under FStateLock
};
