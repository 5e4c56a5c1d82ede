#include "engine/Scheduler.h"

#include "engine/EventPassCursor.h"
#include "engine/MedPlay.h"
#include "engine/SchedulerClock.h"
#include "engine/VolumeMaster.h"
#include "model/Config.h"
#include "model/Schedule.h"
#include "platform/Logind.h"
#include "support/Exceptions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

namespace {

constexpr qint32 kChannels = 5;
// How long before its minute a media event is prepared: more than one tick, so that
// a tick always comes in time, and little enough that the copies are fresh.
constexpr qint64 PrepareLeadSeconds = 6;

// Delphi's zero date-time: the scheduler starts as if 00:00 had been processed.
QDateTime ZeroDateTime()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

qint32 EventChannel(const TEventItem &Event)
{
    switch (Event.EventType) {
    case etMedia:
        return static_cast<const TEventMediaItem &>(Event).Channel;
    case etStop:
        return static_cast<const TEventStopItem &>(Event).Channel;
    default:
        return 0;
    }
}

qint32 EventVolumeOf(const TEventItem &Event)
{
    switch (Event.EventType) {
    case etMedia:
        return static_cast<const TEventMediaItem &>(Event).Volume;
    case etVolume:
        return static_cast<const TEventVolumeItem &>(Event).Volume;
    case etVolumeWave:
        return static_cast<const TEventVolumeWaveItem &>(Event).Volume;
    case etVolumeSynth:
        return static_cast<const TEventVolumeSynthItem &>(Event).Volume;
    default:
        return 0;
    }
}

QString ErrorText(const std::exception &Error)
{
    if (const auto *own = dynamic_cast<const ESorvError *>(&Error))
        return own->Message;
    return QString::fromLocal8Bit(Error.what());
}

} // namespace

TScheduler::TScheduler(QObject *Parent) : QObject(Parent), FLastTick(ZeroDateTime()) {}

void TScheduler::Start()
{
    FLastTick = ZeroDateTime();
}

void TScheduler::Tick()
{
    if (FDisabled) {
        CancelPreparations();
        QCoreApplication::processEvents();
        return;
    }
    const QDateTime now = SchedulerNow();
    PrepareAhead(now);
    const QDateTime minute(now.date(), TimeToMinute(now));
    if (SameHourMinute(FLastTick, minute))
        return; // this minute has been processed (also by a pass still running below us)
    FLastTick = minute;
    RunPass(minute);
    if (FPreparedFor == minute) {
        CancelPreparations(); // left by events that did not run
        FPreparedFor = QDateTime();
    }
}

void TScheduler::RunPass(const QDateTime &Minute)
{
    const QPointer<TScheduler> alive(this);
    TEventPassCursor pass(AppConfig->Events);
    for (qint32 step = 0; step < pass.Count(); ++step) {
        if (TEventItem *event = pass.Item(step)) {
            ClearOldMarks(*event, Minute.date());
            // An event outside the day's plan or weekdays is not due: no run, no mark.
            if (IsEventTime(event->Hour, event->Minute, Minute) && RunsOn(*event, Minute.date())) {
                Q_EMIT CurrentEventChanged(pass.IndexOf(step));
                const bool enabled = event->Enabled;
                TRunRecord record = RecordFor(*event, TRunTrigger::Schedule);
                record.Due = Minute;
                if (enabled) {
                    try {
                        ExecuteEvent(event);
                    } catch (const std::exception &error) {
                        // The error report shows it; the rest of this minute is abandoned.
                        record.Result = TRunResult::Failed;
                        record.Reason = ErrorText(error);
                        record.Ran = SchedulerNow();
                        Q_EMIT RunRecorded(record);
                        throw;
                    }
                } else {
                    record.Result = TRunResult::Skipped;
                }
                if (!alive || !AppConfig)
                    return;
                record.Ran = SchedulerNow();
                // Running it may have let messages run: touch it only if it is still there.
                if ((event = pass.Item(step))) {
                    event->Done = enabled;
                    event->Skipped = !enabled;
                    event->MarkTime = record.Ran;
                }
                Q_EMIT MarksChanged();
                Q_EMIT RunRecorded(record);
                if (!alive || !AppConfig)
                    return;
            }
        }
        QCoreApplication::processEvents();
        if (!alive || !AppConfig)
            return;
    }
}

void TScheduler::PrepareAhead(const QDateTime &Now)
{
    const QDateTime minute(Now.date(), TimeToMinute(Now));
    const QDateTime next = minute.addSecs(60);
    if (FPreparedFor.isValid() && FPreparedFor < minute) {
        CancelPreparations(); // that minute has passed
        FPreparedFor = QDateTime();
    }
    if (FPreparedFor == next || Now.secsTo(next) > PrepareLeadSeconds || !AppConfig)
        return;
    CancelPreparations();
    FPreparedFor = next;
    const TEventList &events = AppConfig->Events;
    for (qint32 i = 0; i < events.Count(); ++i) {
        const TEventItem *event = events.Items(i);
        if (event->EventType != etMedia || !event->Enabled ||
            !IsEventTime(event->Hour, event->Minute, next) || !RunsOn(*event, next.date()))
            continue;
        const auto &media = static_cast<const TEventMediaItem &>(*event);
        // A later event of the minute on the same channel replaces an earlier one.
        if (TMediaPlayerForm *channel = ChannelForm(media.Channel))
            channel->PrepareFile(media.Channel, media.MediaFile);
    }
}

void TScheduler::CancelPreparations()
{
    for (qint32 channel = 1; channel <= kChannels; ++channel) {
        if (TMediaPlayerForm *form = ChannelForm(channel))
            form->CancelPrepared();
    }
}

void TScheduler::ClearOldMarks(TEventItem &Event, const QDate &Today)
{
    if ((Event.Done || Event.Skipped) && Event.MarkTime.date() < Today) {
        Event.Done = false;
        Event.Skipped = false;
        Event.MarkTime = QDateTime();
        Q_EMIT MarksChanged();
    }
}

void TScheduler::ExecuteEvent(TEventItem *Event)
{
    // The fields are copied first: the event may be deleted while it runs.
    switch (Event->EventType) {
    case etMedia: {
        const auto &media = static_cast<const TEventMediaItem &>(*Event);
        const QString file = media.MediaFile;
        PlayMedia(media.Channel, file, media.Volume);
        break;
    }
    case etVolume:
        ApplyMasterVolume(static_cast<const TEventVolumeItem &>(*Event).Volume);
        break;
    case etStop:
        StopChannel(static_cast<const TEventStopItem &>(*Event).Channel);
        break;
    case etClose:
        ExecuteClose();
        break;
    case etShutdown:
        ExecuteShutdown();
        break;
    case etVolumeWave:
        ApplyWaveVolume(static_cast<const TEventVolumeWaveItem &>(*Event).Volume);
        break;
    case etVolumeSynth:
        ApplySynthVolume(static_cast<const TEventVolumeSynthItem &>(*Event).Volume);
        break;
    default:
        break;
    }
}

void TScheduler::ExecuteByHand(TEventItem *Event)
{
    const quint64 serial = Event->Serial;
    TRunRecord record = RecordFor(*Event, TRunTrigger::Manual);
    try {
        ExecuteEvent(Event);
    } catch (const std::exception &error) {
        record.Result = TRunResult::Failed;
        record.Reason = ErrorText(error);
        record.Ran = SchedulerNow();
        Q_EMIT RunRecorded(record);
        throw; // the user who asked sees the error report
    }
    record.Ran = SchedulerNow();
    // Messages may have run meanwhile; mark the event only if it still exists.
    if (AppConfig) {
        const TEventList &events = AppConfig->Events;
        for (qint32 i = 0; i < events.Count(); ++i) {
            if (events.Items(i) == Event && Event->Serial == serial) {
                Event->Done = true;
                Event->Skipped = false;
                Event->MarkTime = record.Ran;
                break;
            }
        }
    }
    Q_EMIT MarksChanged();
    Q_EMIT RunRecorded(record);
}

void TScheduler::StopAllAndClearMarks()
{
    StopAllChannels();
    if (AppConfig)
        AppConfig->Events.ClearRunMarks();
    Q_EMIT MarksChanged();
    RecordNote(QStringLiteral("Stop ALL"));
}

void TScheduler::PlayMedia(qint32 Channel, const QString &FileName, qint32 Volume)
{
    TMediaPlayerForm *channel = ChannelForm(Channel);
    if (!channel)
        return;
    if (channel->StartPrepared(FileName, Volume, FMuted))
        return;
    channel->StopPlayback();
    if (!QFileInfo(FileName).isFile())
        return; // a missing file leaves the channel stopped
    channel->LoadFile(Channel, FileName, Volume);
    channel->StartPlayback(FMuted);
}

void TScheduler::StopChannel(qint32 Channel)
{
    if (Channel == 0) {
        StopAllChannels();
        return;
    }
    if (TMediaPlayerForm *channel = ChannelForm(Channel))
        channel->StopPlayback();
}

void TScheduler::StopAllChannels()
{
    for (qint32 channel = 1; channel <= kChannels; ++channel)
        StopChannel(channel);
}

void TScheduler::PauseAllChannels()
{
    for (qint32 number = 1; number <= kChannels; ++number)
        if (TMediaPlayerForm *channel = ChannelForm(number))
            channel->PausePlayback();
}

void TScheduler::ResumeAllChannels()
{
    for (qint32 number = 1; number <= kChannels; ++number)
        if (TMediaPlayerForm *channel = ChannelForm(number))
            channel->ResumePlayback();
}

void TScheduler::ExecuteClose()
{
    StopAllChannels();
    Q_EMIT CloseRequested();
}

void TScheduler::ExecuteShutdown()
{
    // Sorv ends only for a power-off the system has taken on: refused (no right,
    // no logind), it goes on running the schedule, and the failure is reported.
    const QString refusal = PowerOffRefusal();
    if (!refusal.isEmpty())
        throw ESorvError(QStringLiteral("The computer was not shut down: %1. Sorv goes on running.")
                             .arg(refusal));
    ExecuteClose();
}

void TScheduler::StopEventPlayback(TEventItem *Event)
{
    if (!Event || Event->EventType != etMedia)
        return;
    const auto &media = static_cast<const TEventMediaItem &>(*Event);
    if (media.Channel < 1 || media.Channel > kChannels)
        return;
    const TMediaPlayerForm *channel = ChannelForm(media.Channel);
    if (channel && channel->HoldsFile(media.MediaFile))
        StopChannel(media.Channel);
}

void TScheduler::ApplyMasterVolume(qint32 Percent)
{
    SetMasterVolume(MixerLevelFromPercent(Percent));
}

void TScheduler::ApplyWaveVolume(qint32 Percent)
{
    SetWaveVolume(MixerLevelFromPercent(Percent));
}

void TScheduler::ApplySynthVolume(qint32 Percent)
{
    SetSynthVolume(MixerLevelFromPercent(Percent));
}

bool TScheduler::RunsOn(const TEventItem &Event, const QDate &Date) const
{
    // Decided at each pass from the date, so a change of plan at midnight or an
    // edited calendar counts at once.
    return AppConfig->Plans.RunsOn(Event, Date);
}

void TScheduler::SetMuted(bool On)
{
    if (FMuted == On)
        return;
    FMuted = On;
    Q_EMIT StatusChanged();
    Q_EMIT MuteSwitched(On);
    if (On)
        PauseAllChannels();
    else
        ResumeAllChannels();
    RecordNote(On ? QStringLiteral("Mute on") : QStringLiteral("Mute off"));
}

void TScheduler::SetDisabled(bool On)
{
    if (FDisabled == On)
        return;
    FDisabled = On;
    Q_EMIT StatusChanged();
    Q_EMIT DisableSwitched(On);
    if (On)
        StopAllChannels();
    RecordNote(On ? QStringLiteral("Disable on") : QStringLiteral("Disable off"));
}

QString TScheduler::StatusText() const
{
    if (FDisabled)
        return tr("DISABLED");
    if (FMuted)
        return tr("NO SOUNDS");
    return QString();
}

QString TScheduler::Describe(const TEventItem &Event)
{
    const QString volume = QString::number(EventVolumeOf(Event)) + QLatin1Char('%');
    switch (Event.EventType) {
    case etMedia:
        return static_cast<const TEventMediaItem &>(Event).MediaFile +
               QStringLiteral(" (%1)").arg(volume);
    case etVolume:
        return QStringLiteral("Master Volume : ") + volume;
    case etStop:
        return QStringLiteral("Stop playing");
    case etClose:
        return QStringLiteral("Close this application");
    case etShutdown:
        return QStringLiteral("Shutdown computer");
    case etVolumeWave:
        return QStringLiteral("Wave Volume : ") + volume;
    case etVolumeSynth:
        return QStringLiteral("Synth Volume : ") + volume;
    default:
        return QString();
    }
}

void TScheduler::RecordNote(const QString &Text)
{
    TRunRecord record;
    record.Ran = SchedulerNow();
    record.Result = TRunResult::Note;
    record.Reason = Text;
    Q_EMIT RunRecorded(record);
}

TRunRecord TScheduler::RecordFor(const TEventItem &Event, TRunTrigger Trigger) const
{
    TRunRecord record;
    record.EventType = Event.EventType;
    record.Channel = EventChannel(Event);
    if (Event.EventType == etMedia)
        record.MediaFile = static_cast<const TEventMediaItem &>(Event).MediaFile;
    record.Volume = EventVolumeOf(Event);
    record.Trigger = Trigger;
    record.Result = ResultOf(Event);
    if (Event.EventType == etMedia && !QFileInfo(record.MediaFile).isFile()) {
        record.Result = TRunResult::Failed;
        record.Reason = QStringLiteral("File not found: %1").arg(record.MediaFile);
    }
    record.Description = Describe(Event);
    return record;
}

TRunResult TScheduler::ResultOf(const TEventItem &Event)
{
    switch (Event.EventType) {
    case etMedia:
        return TRunResult::Played;
    case etVolume:
    case etVolumeWave:
    case etVolumeSynth:
        return TRunResult::Set;
    default:
        return TRunResult::Stopped;
    }
}
