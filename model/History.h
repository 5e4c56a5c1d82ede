#pragma once

#include "model/RunRecord.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

class THistoryWriter;

// Which records a reader wants: all of them, the problems only, or those of one day.
struct THistoryFilter
{
    bool ProblemsOnly = false;
    QDate Day; // null: every day
};

// Whether records go to the file, and what happened to it.
struct THistoryState
{
    bool Kept = false;
    QString Problem;
    QStringList SetAside;
};

// The program's memory of what happened: one SQLite database beside the settings file.
//
// Recording never waits for the disk: the record goes to a queue that a thread of the
// history's own writes in order, each record in a transaction of its own (see
// THistoryWriter for what it does with a file that cannot be written). A kill loses
// the record being written and those still queued behind it; the end of the program
// writes them all. Reads go through the same queue, so they see every record made
// before them. The store never stops the schedule, and nothing here touches the
// settings file.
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
    // Writes what is still queued first.
    ~THistory() override;

    const QString FileName;
    // Records older than this many days go, once a day.
    qint32 KeepDays = DefaultKeepDays;

    // Opens (or creates) the file, and waits for it; false when the records stay in
    // memory for now.
    bool Open();
    // Keeps Record: queues it for the file, and says Recorded at once. Never fails.
    void Record(const TRunRecord &Record);
    // The newest records first, at most Limit of them; waits for the queue before it.
    QList<TRunRecord> Newest(qint32 Limit, const THistoryFilter &Filter = {}) const;
    // The same without waiting: Read brings them with the number returned here.
    quint64 NewestLater(qint32 Limit, const THistoryFilter &Filter = {});
    // Waits until every record queued so far is written (or kept in memory), and
    // says what that changed (Trouble, Written, StateChanged) before it returns.
    void Flush();

    // True while records go to the file, as of the last record written.
    bool IsKept() const;
    // Why they do not, in words; empty while they do.
    QString Problem() const;
    // Files set aside so far, by this run of the program.
    QStringList SetAside() const;

Q_SIGNALS:
    // The file cannot be written: "History cannot be kept: <why>". Said once until the
    // file works again.
    void Trouble(const QString &Text);
    // A record was made (it may still be on its way to the file).
    void Recorded(const TRunRecord &Record);
    // A record is in the file.
    void Written(const TRunRecord &Record);
    // IsKept, Problem or SetAside changed.
    void StateChanged();
    // The answer to NewestLater.
    void Read(quint64 Ticket, const QList<TRunRecord> &Records);

private:
    QThread FThread;
    THistoryWriter *FWriter = nullptr;
    quint64 FLastTicket = 0;
};

// The program's history, created at start-up; null in tests that need none.
extern THistory *AppHistory;

// Failed and missed runs, and the warnings of the checks ahead: "Problems only".
bool IsShownAsProblem(const TRunRecord &Record);
// Words for the record's fields, as the page and the exported file show them.
QString RunResultText(TRunResult Result);
QString RunTriggerText(TRunTrigger Trigger);
