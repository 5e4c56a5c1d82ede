#pragma once

#include "model/ChecksAhead.h"

#include <QHash>
#include <QObject>
#include <QSet>

class QTimer;

// Runs the checks ahead over the program's event list: at start, after every
// confirmed change and every hour. The files are looked at on a thread of the pool,
// so that a slow share never holds up the windows or the schedule. What it finds is
// kept by event, for the rows' marks and hints, and written to the history once.
class TChecksRunner : public QObject
{
    Q_OBJECT

public:
    static constexpr int HourMs = 60 * 60 * 1000;

    explicit TChecksRunner(QObject *Parent = nullptr);

    // Checks the list as it is now; asked while a check runs, it checks again after it.
    void Run();
    bool IsRunning() const { return FRunning; }
    // The scheduler's answer whether an event runs on a date; empty: every day.
    TCheckRunsOn RunsOn;

    // Why the event will fail, or empty.
    QString Warning(quint64 Serial) const { return FWarnings.value(Serial); }
    qsizetype Count() const { return FWarnings.size(); }
    // "2 events will fail: see History", or empty.
    QString StatusText() const;

Q_SIGNALS:
    // A check has ended; the warnings are those it found.
    void Finished();

private:
    void Done(const QList<TCheckEvent> &Events, const QList<TCheckFinding> &Findings);

    QHash<quint64, QString> FWarnings;
    QSet<QString> FRecorded; // what the history has been told, so each is told once
    bool FRunning = false;
    bool FAgain = false;
    QTimer *FHourly;
};
