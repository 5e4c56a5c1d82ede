#pragma once

#include "model/UBaseList.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

class TIniFileExt;

// Kind codes of TEventItem::EventType, as stored in the settings file.
enum TEventType : quint8
{
    etMedia = 1,       // TEventMediaItem
    etVolume = 2,      // TEventVolumeItem (master volume)
    etStop = 3,        // TEventStopItem
    etClose = 4,       // TEventCloseItem
    etShutdown = 5,    // TEventShutdownItem
    etVolumeWave = 6,  // TEventVolumeWaveItem
    etVolumeSynth = 7, // TEventVolumeSynthItem
};

// One scheduled event. Code that handles events switches on EventType and casts
// to the kind's class to reach its own fields; the kinds carry no behaviour.
class TEventItem
{
public:
    virtual ~TEventItem() = default;

    const quint8 EventType; // TEventType, fixed by the kind
    quint16 Hour;           // 0..23 (values read from the file are not checked)
    quint16 Minute;         // 0..59
    qint32 Sequence;        // third sort key after Hour and Minute; unique in the list
    bool Enabled;           // runs when due; a disabled event is marked Skipped instead
    bool SelectPending;     // the events window selects it after its next rebuild
    // Identity for this run of the program: unlike the address, never given to a later
    // event, so code that holds an event across pending messages can tell a
    // replacement from the event it held.
    const quint64 Serial;
    QString Plan;    // the name of the plan it belongs to; "Normal" unless set
    quint8 Weekdays; // the days it runs, a Weekdays set; every day unless set

    // Run-time marks, never stored.
    qint32 SameTimeIndex = 0; // 0 alone at its time, else 1..k within the run at that time
    bool Done = false;        // has run today
    bool Skipped = false;     // fell due today while disabled
    bool Missed = false;      // fell due today but was caught up too late to run
    bool Failed = false;      // ran today and failed
    QDateTime MarkTime;       // when a mark was last set; null means none

    // The due time the schedule last ran it for, the day and the minute ("LR" in the
    // settings file); null: never. Running it by hand does not count.
    QDateTime LastRun;

    // Whether the schedule ran it on Date for the time Hour:Minute, or for a later time
    // of that day. So it runs at most once for each of its times a day: moved to a later
    // time after it ran, it runs at the new time, while the hour repeated when daylight
    // saving ends, the clock set back or a time moved earlier run nothing twice.
    bool HasRunFor(const QDate &Date, qint32 Hour, qint32 Minute) const;

protected:
    TEventItem(quint8 EventType, quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled,
               bool SelectPending);
};

// Plays MediaFile on Channel (1..5) at Volume percent.
class TEventMediaItem : public TEventItem
{
public:
    TEventMediaItem(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled, bool SelectPending,
                    qint32 Channel, const QString &MediaFile, qint32 Volume);
    qint32 Channel;
    QString MediaFile;
    qint32 Volume;
};

// Sets the master volume, percent.
class TEventVolumeItem : public TEventItem
{
public:
    TEventVolumeItem(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled,
                     bool SelectPending, qint32 Volume);
    qint32 Volume;
};

// Stops Channel 1..5, or all channels when Channel is 0.
class TEventStopItem : public TEventItem
{
public:
    TEventStopItem(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled, bool SelectPending,
                   qint32 Channel);
    qint32 Channel;
};

// Closes the program.
class TEventCloseItem : public TEventItem
{
public:
    TEventCloseItem(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled,
                    bool SelectPending);
};

// Shuts the computer down.
class TEventShutdownItem : public TEventItem
{
public:
    TEventShutdownItem(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled,
                       bool SelectPending);
};

// Sets the wave volume, percent.
class TEventVolumeWaveItem : public TEventItem
{
public:
    TEventVolumeWaveItem(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled,
                         bool SelectPending, qint32 Volume);
    qint32 Volume;
};

// Sets the synth volume, percent.
class TEventVolumeSynthItem : public TEventItem
{
public:
    TEventVolumeSynthItem(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled,
                          bool SelectPending, qint32 Volume);
    qint32 Volume;
};

// The channel a media or stop event uses; 0 for the kinds without one.
qint32 EventChannel(const TEventItem &Event);
// The volume a media or volume event sets; 0 for the kinds without one.
qint32 EventVolumeOf(const TEventItem &Event);
// The file a media event plays; empty for the other kinds.
QString EventMediaFile(const TEventItem &Event);

// Orders events by the text "HHMMSSSS": hour and minute with two digits, Sequence
// with at least four. Within 0..9999 that is hour, minute, then Sequence; a longer
// Sequence sorts by the text (at 07:05, "070510000" comes before "07059999").
int CompareEvents(const TEventItem *A, const TEventItem *B);

// The schedule: an owning list of events in the order the user sees after SortByTime.
class TEventList : public TBaseList<TEventItem>
{
public:
    // Each Add operation appends a new record with clear run marks and returns its
    // index; a Sequence of -1 takes NextSequence().
    qint32 AddMedia(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled, bool SelectPending,
                    qint32 Channel, const QString &MediaFile, qint32 Volume);
    qint32 AddVolume(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled,
                     bool SelectPending, qint32 Volume);
    qint32 AddVolumeWave(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled,
                         bool SelectPending, qint32 Volume);
    qint32 AddVolumeSynth(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled,
                          bool SelectPending, qint32 Volume);
    qint32 AddStop(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled, bool SelectPending,
                   qint32 Channel);
    qint32 AddClose(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled,
                    bool SelectPending);
    qint32 AddShutdown(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled,
                       bool SelectPending);

    // The largest Sequence in the list, but at least 0, plus 1.
    qint32 NextSequence() const;

    // Sorts with CompareEvents, then renumbers SameTimeIndex (within each plan).
    void SortByTime();
    void NumberSameTime();

    // Exchange Hour, Minute and Sequence with the neighbour above (below) in the
    // same plan and mark the moved event SelectPending; the next SortByTime moves
    // it one row. Nothing happens at the top (bottom) row of its plan.
    void MoveUp(qint32 Index);
    void MoveDown(qint32 Index);

    // Appends a copy of the event at Index (its kind, time, plan, days and fields,
    // clear marks, never run) marked SelectPending, and numbers it so that it sorts
    // right after the original: the later events of that time pass their Sequence on
    // to the next one. Returns the copy's index before the next SortByTime.
    qint32 Duplicate(qint32 Index);

    void ClearSelectPending();
    // Clears Done, Skipped, Missed and Failed; MarkTime stays.
    void ClearRunMarks();

    // Replaces the list with the events of the "Events" section, in file order,
    // numbered 1, 2, 3 ...; unreadable entries are skipped. Plan names are taken as
    // they stand (TDayPlans::AdoptEvents checks them).
    void LoadFromIni(const TIniFileExt &IniFile);
    // Rewrites the "Events" section from the list.
    void SaveToIni(TIniFileExt &IniFile) const;

private:
    qint32 SequenceOrNext(qint32 Sequence) const;
    // The next index from Index in direction Step (+1 or -1) whose event has the
    // same plan, or -1.
    qint32 NeighbourInPlan(qint32 Index, qint32 Step) const;
};
