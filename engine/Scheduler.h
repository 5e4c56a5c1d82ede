#pragma once

#include "model/RunRecord.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>

class TEventItem;
class TEventList;

// Runs the schedule: the once-a-minute pass over the event list, the execution of
// one event by its kind, the channel-wide commands, and the Mute and Disable
// switches. It reads no widget: the events window and the tray menu show its
// state through the signals and drive it through the setters.
//
// The pass lets pending messages run between its steps, so user commands, players'
// end reports and further ticks may run in the middle of it.
class TScheduler : public QObject
{
    Q_OBJECT

public:
    explicit TScheduler(QObject *Parent = nullptr);

    // Forgets the minute processed last: the pass after this one starts afresh.
    void Start();
    // One tick: processes the current minute once, if not done yet and not disabled.
    void Tick();

    // Runs one event now by its kind, whatever its time and Enabled flag; sets no marks.
    void ExecuteEvent(TEventItem *Event);
    // "Execute" from the events window: runs the event and marks it done.
    void ExecuteByHand(TEventItem *Event);
    // "Stop ALL": stops every channel and clears the run marks.
    void StopAllAndClearMarks();

    // Plays on the channel: from its preparation when it was prepared for FileName.
    void PlayMedia(qint32 Channel, const QString &FileName, qint32 Volume);
    void StopChannel(qint32 Channel);
    void StopAllChannels();
    void PauseAllChannels();
    void ResumeAllChannels();
    void ExecuteClose();
    void ExecuteShutdown();
    void StopEventPlayback(TEventItem *Event);
    void ApplyMasterVolume(qint32 Percent);
    void ApplyWaveVolume(qint32 Percent);
    void ApplySynthVolume(qint32 Percent);

    // Whether an event's schedule includes Date (its time of day aside).
    bool RunsOn(const TEventItem &Event, const QDate &Date) const;

    bool IsMuted() const { return FMuted; }
    bool IsDisabled() const { return FDisabled; }
    // Mute pauses every channel and holds newly started ones; off resumes them.
    void SetMuted(bool On);
    // Disable stops every channel and suspends the schedule.
    void SetDisabled(bool On);
    // "DISABLED", "NO SOUNDS" or empty, from the two switches.
    QString StatusText() const;

    // The minute processed last (only its hour and minute count).
    QDateTime LastTick() const { return FLastTick; }

    // The event in words, as the events list shows it.
    static QString Describe(const TEventItem &Event);

Q_SIGNALS:
    void MuteSwitched(bool On);
    void DisableSwitched(bool On);
    void StatusChanged();
    // Run marks changed: the list needs repainting.
    void MarksChanged();
    // The pass reached the event at this index of the list.
    void CurrentEventChanged(qint32 Index);
    // A close or shutdown event, after stopping all channels, asks the program to end.
    // The end must come only when control returns to the event loop.
    void CloseRequested();
    // Every run of an event, and every program-wide action.
    void RunRecorded(const TRunRecord &Record);

private:
    void RunPass(const QDateTime &Minute);
    // In the last seconds before a minute, prepares the media events due then on their
    // channels, so that they sound on the minute; gives up preparations no event used.
    void PrepareAhead(const QDateTime &Now);
    void CancelPreparations();
    void ClearOldMarks(TEventItem &Event, const QDate &Today);
    void RecordNote(const QString &Text);
    TRunRecord RecordFor(const TEventItem &Event, TRunTrigger Trigger) const;
    static TRunResult ResultOf(const TEventItem &Event);

    QDateTime FLastTick;
    QDateTime FPreparedFor; // the minute whose media events are prepared
    bool FMuted = false;
    bool FDisabled = false;
};
