#pragma once

#include "engine/ServerWait.h"
#include "model/RunRecord.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <array>
#include <functional>

class QTimer;
class TEventItem;
class TEventList;
class TEventPassCursor;
class TMediaPlayerForm;
class TOutputWatch;
enum class TVolumeLine;

// Runs the schedule: the once-a-minute pass over the event list, the execution of
// one event by its kind, the channel-wide commands, and the Mute and Disable
// switches. It reads no widget: the events window and the tray menu show its
// state through the signals and drive it through the setters.
//
// Each event runs at most once a day for each of its times (TEventItem::LastRun,
// the due time of its last run, kept in the settings file). Minutes that passed
// without a pass (a busy machine, a suspend, the clock set forward, the hour
// skipped when daylight saving begins) are caught up: their events run late when
// at most MissedMinutes late, and are marked missed otherwise. Time is counted on
// the wall clock, so that the local time of day decides, whatever the time zone does.
//
// The pass lets pending messages run between its events, so user commands and players'
// end reports may run in the middle of it; a tick that comes then runs after it.
//
// With no sound output (the program started before the sound server, or the server
// crashed), the media events of a pass wait until its other events have run, and then
// share one wait for a server; a minute waits at most once (TServerWait).
class TScheduler : public QObject
{
    Q_OBJECT

public:
    // Asks the system to power the computer off: empty when it took the request on,
    // else why not, for the user.
    using TPowerOff = std::function<QString()>;

    explicit TScheduler(QObject *Parent = nullptr);

    // How a shutdown event powers off; without one, shutdown events are refused.
    void SetPowerOff(TPowerOff PowerOff) { FPowerOff = std::move(PowerOff); }

    // No minute counts as processed: the next tick runs the events of its minute
    // and of the MissedMinutes before it that have not run today. Starts the
    // minute timer, which ticks just after each minute of the clock begins.
    // What ran earlier today shows as done, or as TodaysRecords (today's history,
    // newest first) say it ended: failed, missed or skipped.
    void Start(const QList<TRunRecord> &TodaysRecords = {});
    // Stops the timers; ticks come only from outside.
    void Stop();
    // The 2.5 s tick, started by Start: it catches what the minute timer cannot see
    // coming (the clock set, an event stored for the current minute).
    QTimer *MyTimer = nullptr;
    // Its handler: a tick.
    void MyTimerTimer();
    // One tick: processes the minutes since the last pass, once each; and events
    // stored for the current minute after its pass. Nothing while disabled. A tick
    // that comes while a pass lets messages run is done when that pass has ended.
    void Tick();

    // Runs one event now by its kind, whatever its time and Enabled flag; sets no marks.
    void ExecuteEvent(TEventItem *Event);
    // "Execute" from the events window: runs the event and marks it done. It does not
    // count as the event's daily run.
    void ExecuteByHand(TEventItem *Event);
    // "Stop ALL": stops every channel and clears the run marks.
    void StopAllAndClearMarks();

    // Plays on the channel: from its preparation when it was prepared for FileName.
    // A missing file stops the channel at once; with no sound output it waits for a
    // server, within the minute's one wait, and raises EMCIDeviceError without one.
    void PlayMedia(qint32 Channel, const QString &FileName, qint32 Volume);
    void StopChannel(qint32 Channel);
    void StopAllChannels();
    void PauseAllChannels();
    void ResumeAllChannels();
    void ExecuteClose();
    void ExecuteShutdown();
    void StopEventPlayback(TEventItem *Event);
    // Set a volume (ApplyVolumeLine); raise ESorvError when nothing could be set, and
    // leave what was set instead of the card's control as the run's reason.
    void ApplyMasterVolume(qint32 Percent);
    void ApplyWaveVolume(qint32 Percent);
    void ApplySynthVolume(qint32 Percent);

    // Whether an event's schedule includes Date (its time of day aside).
    bool RunsOn(const TEventItem &Event, const QDate &Date) const;

    bool IsDisabled() const { return FDisabled; }
    bool IsMuted() const { return FMuted; }
    // Mute pauses every channel and holds newly started ones; off resumes them.
    void SetMuted(bool On);
    // Disable stops every channel and suspends the schedule; minutes that pass
    // while it is on are not caught up afterwards.
    void SetDisabled(bool On);
    // "DISABLED", "NO SOUNDS" or empty, from the two switches; else "NO DEVICE" while
    // a channel plays on the default output because its chosen device is missing (from
    // its start, or since the device went away under it) until the device is back or
    // the channel stops.
    QString StatusText() const;
    // Which channels those are, in words (empty when none).
    QString StatusDetails() const;

    // Why the computer must stay awake now: the next enabled event due today, or
    // a channel that plays. Empty when nothing needs it, while disabled, and when
    // the KeepAwake option is off.
    QString StayAwakeReason() const;
    // Works the reason out again; StayAwakeChanged tells when it changed. Each tick
    // does this; call it after a change of the option.
    void UpdateStayAwake();

    // The event in words, as the events list shows it.
    static QString Describe(const TEventItem &Event);
    // A note of the program's in the history (RunRecorded), beside the runs.
    // A note in Words from elsewhere, kept as they are.
    void RecordNote(const QString &Words);
    // A note of the scheduler's own Text, shown in the language of the moment.
    void RecordNote(const char *Text);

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
    // Every run of an event (and every one missed, skipped or failed), and every
    // program-wide action.
    void RunRecorded(const TRunRecord &Record);
    // StayAwakeReason changed; empty: the computer may sleep.
    void StayAwakeChanged(const QString &Why);

private:
    // One due time of one event within the minutes a pass covers.
    struct TDue
    {
        qint64 Minute; // wall-clock minute number
        qint32 Step;   // the event's place in the pass
    };

    void ApplyVolume(TVolumeLine Line, qint32 Percent);
    void AimMinuteTimer();
    void TickOnce();
    static int LoopLevel();
    void RunPass(qint64 First, qint64 Last);
    std::vector<TDue> CollectDue(TEventPassCursor &Pass, qint64 First, qint64 Last);
    bool RunDue(TEventPassCursor &Pass, const TDue &Due, qint64 Now, qint32 PassId);
    // Marks the event (when still listed and due today) and records the run.
    void FinishRun(TEventItem *Event, TRunRecord &Record, bool Today);
    // Keeps a media run's record as what its channel plays.
    void KeepChannelRun(const TRunRecord &Record);
    // Records that Device went away under the run that plays on Channel.
    void RecordOutputLost(qint32 Channel, const QString &Device);
    TEventItem *FindListed(const TEventItem *Event, quint64 Serial) const;
    // Holds a media event of the pass that finds no sound output; whether it did.
    bool HoldMedia(const TEventItem &Event, const TRunRecord &Record, bool Today, qint32 PassId);
    // Waits once for a sound output (unless MayWait is off), then plays the pass's held
    // media events, or fails them.
    void PlayHeld(qint32 PassId, qint64 Minute, bool MayWait);
    void FailHeld(std::vector<THeldMedia> Held);
    void StartMedia(qint32 Channel, const QString &FileName, qint32 Volume);
    bool HasNewlyDue(qint64 Now) const;
    void SkipDisabledMinutes();
    // In the last seconds before a minute, prepares the media events due then on their
    // channels, so that they sound on the minute; gives up preparations no event used.
    void PrepareAhead(const QDateTime &Now);
    void CancelPreparations();
    void ClearOldMarks(TEventItem &Event, const QDate &Today);
    void SaveRuns();
    TRunRecord RecordFor(const TEventItem &Event, TRunTrigger Trigger) const;
    static TRunResult ResultOf(const TEventItem &Event);
    static qint32 MissedMinutes();
    const TEventItem *NextDueToday(const QDateTime &Now) const;

    // The minute processed last, cut to the whole minute; null: none yet.
    QDateTime FLastTick;
    TOutputWatch *FOutputWatch = nullptr;
    // What was wrong with the output of the event that ran last (a run's warning).
    QString FRunWarning;
    // The run each channel started last, by channel number (0 unused).
    std::array<TRunRecord, 6> FChannelRuns;
    QDateTime FPreparedFor; // the minute whose media events are prepared
    // Events dealt with in the minute of FLastTick, by serial: an event stored for
    // that minute after its pass is one not among them.
    QSet<quint64> FHandled;
    qint32 FPassDepth = 0;
    // The event loop level of the innermost pass running, and its number.
    int FPassLevel = -1;
    qint32 FLastPass = 0;
    bool FTickPending = false;
    // Close and shutdown events run: after one, a pass waits for nothing.
    qint32 FCloses = 0;
    TServerWait FServerWait;
    THeldMediaList FHeld;
    bool FStarted = false;
    // Fires a few milliseconds after the next minute begins, on the wall clock.
    QTimer *FMinuteTimer = nullptr;
    // Fires when the next minute's media events are to be prepared.
    QTimer *FPrepareTimer = nullptr;
    bool FMuted = false;
    bool FDisabled = false;
    TPowerOff FPowerOff;
    QString FStayAwake;
};
