#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class TEventList;
class TEventItem;

// Looks ahead for events that will fail, so that a share not mounted at 07:00 is seen
// before the 08:00 bell and not at it.

// What the checks need of one event, copied, so that they can run on another thread
// while the list changes.
struct TCheckEvent
{
    quint64 Serial = 0;
    quint8 EventType = 0;
    int Hour = 0;
    int Minute = 0;
    qint32 Channel = 0;
    QString MediaFile;
    qint32 Volume = 0;
    QString Description;
    QDateTime NextDue;    // null when it does not fall due in the next 24 hours
    QList<QDate> RunDays; // today and tomorrow, where its plan and weekdays run it
};

// An event that will fail, and why.
struct TCheckFinding
{
    quint64 Serial = 0;
    QDateTime Due; // null for an event that can never fall due
    QString Reason;
};

// Whether an event's schedule includes a date (its time of day aside).
using TCheckRunsOn = std::function<bool(const TEventItem &Event, const QDate &Date)>;
// Empty when a file opens as audio, otherwise why not.
using TMediaProbe = std::function<QString(const QString &FileName)>;

// The enabled events, with when each next falls due within 24 hours of Now.
QList<TCheckEvent> CheckSnapshot(const TEventList &Events, const QDateTime &Now,
                                 const TCheckRunsOn &RunsOn = {});

// Every event of the snapshot that will fail: an hour or minute out of range (it can
// never fall due), a media file due within 24 hours that is missing, unreadable or
// not audio (Probe is asked once per file), a media event at volume 0, a stop of a
// channel that no earlier event of its day (its plan, its weekday) plays on. Touches the files: run
// it off the window's thread.
QList<TCheckFinding> CheckAhead(const QList<TCheckEvent> &Events, const TMediaProbe &Probe);
