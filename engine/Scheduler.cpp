#include "engine/Scheduler.h"

#include "engine/EventPassCursor.h"
#include "engine/MedPlay.h"
#include "engine/OutputWatch.h"
#include "engine/SchedulerClock.h"
#include "engine/SoundDevices.h"
#include "engine/VolumeLines.h"
#include "model/Config.h"
#include "model/RunMarks.h"
#include "model/RunWords.h"
#include "model/Schedule.h"
#include "support/Exceptions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QStringList>
#include <QThread>
#include <QTimer>

namespace {

constexpr qint32 kChannels = 5;
// How long before its minute a media event is prepared: more than one tick, so that
// a tick always comes in time, and little enough that the copies are fresh.
constexpr qint64 PrepareLeadSeconds = 6;
constexpr qint32 kMinutesPerDay = 24 * 60;
// A pass looks back at most this many days; longer gaps report only their last days.
constexpr qint64 kLongestGapDays = 7;
// The minute timer fires this long after the minute begins: never before it.
constexpr int kMinuteTimerMarginMs = 5;
constexpr int kMinuteMs = 60 * 1000;
// MyTimer's period.
constexpr int kTickMs = 2500;

// Minutes counted on the wall clock: the local date and time of day as they read,
// whatever the offset from UTC. An hour skipped when daylight saving begins is then
// sixty minutes that never had a pass; the hour repeated when it ends runs back.
qint64 WallMinute(const QDate &Date, qint32 Hour, qint32 Minute)
{
    return Date.toJulianDay() * kMinutesPerDay + Hour * 60 + Minute;
}

qint64 WallMinute(const QDateTime &Time)
{
    return WallMinute(Time.date(), Time.time().hour(), Time.time().minute());
}

QDate WallDate(qint64 Minute)
{
    return QDate::fromJulianDay(Minute / kMinutesPerDay);
}

// The local date-time of a wall-clock minute; a minute that the start of daylight
// saving skips is taken as the first one after the gap.
QDateTime WallTime(qint64 Minute)
{
    for (qint64 minute = Minute; minute < Minute + kMinutesPerDay; ++minute) {
        const qint32 ofDay = qint32(minute % kMinutesPerDay);
        const QDateTime time(WallDate(minute), QTime(ofDay / 60, ofDay % 60));
        if (time.isValid())
            return time;
    }
    return QDateTime();
}

QString ErrorText(const std::exception &Error)
{
    if (const auto *own = dynamic_cast<const ESorvError *>(&Error))
        return own->Message;
    return QString::fromLocal8Bit(Error.what());
}

bool HasValidTime(const TEventItem &Event)
{
    return Event.Hour < 24 && Event.Minute < 60; // a hand-edited file may hold others
}

} // namespace

TScheduler::TScheduler(QObject *Parent)
    : QObject(Parent), MyTimer(new QTimer(this)), FOutputWatch(new TOutputWatch(this)),
      FMinuteTimer(new QTimer(this)), FPrepareTimer(new QTimer(this))
{
    connect(FOutputWatch, &TOutputWatch::Changed, this, &TScheduler::StatusChanged);
    connect(FOutputWatch, &TOutputWatch::Lost, this, &TScheduler::RecordOutputLost);
    MyTimer->setObjectName(QStringLiteral("MyTimer"));
    MyTimer->setInterval(kTickMs);
    // Queued: Qt never fires a timer again while its own handler runs, and a pass may
    // wait in a message box or dialog; ticks must go on meanwhile.
    connect(MyTimer, &QTimer::timeout, this, &TScheduler::MyTimerTimer, Qt::QueuedConnection);
    for (QTimer *timer : {FMinuteTimer, FPrepareTimer}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, &TScheduler::Tick, Qt::QueuedConnection);
    }
}

void TScheduler::Start(const QList<TRunRecord> &TodaysRecords)
{
    FLastTick = QDateTime();
    FHandled.clear();
    FStarted = true;
    FMinuteTimer->start(0);
    MyTimer->start();
    RestoreOwnLevels();
    // What ran earlier today, before a restart, shows as done.
    if (!AppConfig)
        return;
    const QDate today = SchedulerNow().date();
    const TEventList &events = AppConfig->Events;
    for (qint32 i = 0; i < events.Count(); ++i) {
        TEventItem *event = events.Items(i);
        if (event->LastRun.date() == today && !event->Done && !event->Skipped) {
            event->Done = true;
            event->MarkTime = event->LastRun;
        }
    }
    RestoreRunMarks(AppConfig->Events, TodaysRecords, today);
    Q_EMIT MarksChanged();
}

void TScheduler::Stop()
{
    FStarted = false;
    FMinuteTimer->stop();
    FPrepareTimer->stop();
    MyTimer->stop();
}

void TScheduler::MyTimerTimer()
{
    Tick();
}

void TScheduler::AimMinuteTimer()
{
    // Aimed again at every tick: the timer counts elapsed time, and the wall clock
    // may have been set or the computer suspended since it was aimed.
    const QDateTime now = SchedulerNow();
    const qint64 intoMinute = now.time().second() * 1000 + now.time().msec();
    FMinuteTimer->start(int(kMinuteMs - intoMinute + kMinuteTimerMarginMs));
    // The tick it brings prepares the next minute's media events (PrepareAhead).
    const qint64 prepareAt = kMinuteMs - PrepareLeadSeconds * 1000 + kMinuteTimerMarginMs;
    qint64 untilPrepare = prepareAt - intoMinute;
    if (untilPrepare <= 0)
        untilPrepare += kMinuteMs;
    FPrepareTimer->start(int(untilPrepare));
}

void TScheduler::Tick()
{
    // A tick that comes while a pass lets messages run (between its events, or while it
    // waits for a sound server) is done when that pass has ended: a pass never runs
    // inside another. In the loop of a dialog opened meanwhile, which may wait for the
    // user for long, it is done at once, so that the schedule does not wait with it.
    if (FPassDepth > 0 && LoopLevel() <= FPassLevel) {
        FTickPending = true;
        return;
    }
    const QPointer<TScheduler> alive(this);
    do {
        FTickPending = false;
        TickOnce();
    } while (alive && FTickPending);
}

int TScheduler::LoopLevel()
{
    return QThread::currentThread()->loopLevel();
}

void TScheduler::TickOnce()
{
    if (!AppConfig)
        return;
    if (FStarted)
        AimMinuteTimer();
    if (FDisabled) {
        CancelPreparations();
        SkipDisabledMinutes();
        UpdateStayAwake();
        QCoreApplication::processEvents();
        return;
    }
    const QDateTime clock = SchedulerNow();
    PrepareAhead(clock);
    const qint64 now = WallMinute(clock);
    qint64 first = now;
    if (FLastTick.isNull()) {
        // At start, the minutes just before count too, but not yesterday's: a program
        // started in the morning does not ring last night's bells.
        first = qMax(now - MissedMinutes(), WallMinute(WallDate(now), 0, 0));
    } else {
        const qint64 last = WallMinute(FLastTick);
        if (now == last) {
            // An event stored for this minute after its pass runs now; never inside a
            // pass, which may not have reached it yet.
            const QPointer<TScheduler> alive(this);
            if (FPassDepth == 0 && HasNewlyDue(now))
                RunPass(now, now);
            if (alive)
                UpdateStayAwake();
            return;
        }
        if (now > last)
            first = qMax(last + 1, now - kLongestGapDays * kMinutesPerDay);
        // else the clock went back: only this minute; what ran today stays run
    }
    FLastTick = WallTime(now);
    FHandled.clear();
    const QPointer<TScheduler> alive(this);
    RunPass(first, now);
    if (!alive)
        return;
    if (FPreparedFor == FLastTick) {
        CancelPreparations(); // left by events that did not run
        FPreparedFor = QDateTime();
    }
    UpdateStayAwake();
}

void TScheduler::SkipDisabledMinutes()
{
    // Minutes before the current one, passed while disabled, are not caught up; the
    // current one still runs if Disable goes off within it.
    if (FLastTick.isNull())
        return;
    const qint64 previous = WallMinute(SchedulerNow()) - 1;
    if (previous > WallMinute(FLastTick)) {
        FLastTick = WallTime(previous);
        FHandled.clear();
    }
}

bool TScheduler::HasNewlyDue(qint64 Now) const
{
    const QTime time = WallTime(Now).time();
    const TEventList &events = AppConfig->Events;
    for (qint32 i = 0; i < events.Count(); ++i) {
        const TEventItem *event = events.Items(i);
        if (event->Hour == time.hour() && event->Minute == time.minute() &&
            !FHandled.contains(event->Serial))
            return true;
    }
    return false;
}

void TScheduler::RunPass(qint64 First, qint64 Last)
{
    const QPointer<TScheduler> alive(this);
    const qint32 passId = ++FLastPass;
    const qint32 closes = FCloses;
    const int outerLevel = FPassLevel;
    ++FPassDepth;
    FPassLevel = LoopLevel();
    const auto leave = qScopeGuard([alive, outerLevel] {
        if (alive) {
            --alive->FPassDepth;
            alive->FPassLevel = outerLevel;
        }
    });
    TEventPassCursor pass(AppConfig->Events);
    bool ran = false;
    for (const TDue &due : CollectDue(pass, First, Last)) {
        ran = RunDue(pass, due, Last, passId) || ran;
        if (!alive || !AppConfig)
            return;
        QCoreApplication::processEvents();
        if (!alive || !AppConfig)
            return;
    }
    if (FHeld.Holds(passId)) {
        // After a close or shutdown the program ends as soon as the pass returns.
        PlayHeld(passId, Last, FCloses == closes);
        if (!alive || !AppConfig)
            return;
    }
    if (ran)
        SaveRuns();
}

std::vector<TScheduler::TDue> TScheduler::CollectDue(TEventPassCursor &Pass, qint64 First,
                                                     qint64 Last)
{
    const QDate today = WallDate(Last);
    std::vector<TDue> due;
    for (qint32 step = 0; step < Pass.Count(); ++step) {
        TEventItem *event = Pass.Item(step);
        if (!event)
            continue;
        ClearOldMarks(*event, today);
        if (!HasValidTime(*event))
            continue;
        for (QDate date = WallDate(First); date <= today; date = date.addDays(1)) {
            const qint64 minute = WallMinute(date, event->Hour, event->Minute);
            if (minute >= First && minute <= Last)
                due.push_back({minute, step});
        }
    }
    // Minute by minute, and in list order within a minute.
    std::stable_sort(due.begin(), due.end(),
                     [](const TDue &A, const TDue &B) { return A.Minute < B.Minute; });
    return due;
}

bool TScheduler::RunDue(TEventPassCursor &Pass, const TDue &Due, qint64 Now, qint32 PassId)
{
    TEventItem *event = Pass.Item(Due.Step);
    if (!event)
        return false; // deleted meanwhile
    const quint64 serial = event->Serial;
    if (Due.Minute == Now) {
        if (FHandled.contains(serial))
            return false;
        FHandled.insert(serial);
    }
    const QDate date = WallDate(Due.Minute);
    const qint32 ofDay = qint32(Due.Minute % kMinutesPerDay);
    if (!RunsOn(*event, date) || event->HasRunFor(date, ofDay / 60, ofDay % 60))
        return false; // not its day, or it ran that day for this time already
    const qint64 late = Now - Due.Minute;
    const bool today = date == WallDate(Now);
    Q_EMIT CurrentEventChanged(Pass.IndexOf(Due.Step));

    TRunRecord record = RecordFor(*event, late > 0 ? TRunTrigger::CatchUp : TRunTrigger::Schedule);
    record.Due = WallTime(Due.Minute);
    bool ran = false;
    if (!event->Enabled) {
        record.Result = TRunResult::Skipped;
    } else if (late > MissedMinutes()) {
        record.Result = TRunResult::Missed;
        SetRunReason(record, "TScheduler", QT_TRANSLATE_NOOP("TScheduler", "%1 min late"),
                     {QString::number(late)});
    } else {
        // Counted as run before it runs: it may let messages run, or fail.
        event->LastRun = record.Due;
        ran = true;
        if (HoldMedia(*event, record, today, PassId))
            return true; // recorded when it plays or fails, after the pass's other events
        try {
            ExecuteEvent(event);
            if (!FRunWarning.isEmpty())
                SetRunReason(record, FRunWarning);
        } catch (const std::exception &error) {
            record.Result = TRunResult::Failed;
            SetRunReason(record, ErrorText(error));
        } catch (...) {
            record.Result = TRunResult::Failed;
            SetRunReason(record, "TScheduler",
                         QT_TRANSLATE_NOOP("TScheduler", "An unexpected error occurred."));
        }
    }
    // Running it may have let messages run: touch it only if it is still there.
    FinishRun(Pass.Item(Due.Step), record, today);
    return ran;
}

void TScheduler::FinishRun(TEventItem *Event, TRunRecord &Record, bool Today)
{
    Record.Ran = SchedulerNow();
    if (Event && Today) {
        Event->Done = Record.Result != TRunResult::Skipped && Record.Result != TRunResult::Missed &&
                      Record.Result != TRunResult::Failed;
        Event->Skipped = Record.Result == TRunResult::Skipped;
        Event->Missed = Record.Result == TRunResult::Missed;
        Event->Failed = Record.Result == TRunResult::Failed;
        Event->MarkTime = Record.Ran;
    }
    Q_EMIT MarksChanged();
    KeepChannelRun(Record);
    Q_EMIT RunRecorded(Record);
}

void TScheduler::KeepChannelRun(const TRunRecord &Record)
{
    const bool plays =
        Record.Result == TRunResult::Played || Record.Result == TRunResult::PlayedMuted;
    if (Record.EventType == etMedia && plays && Record.Channel >= 1 &&
        Record.Channel < qint32(FChannelRuns.size()))
        FChannelRuns[size_t(Record.Channel)] = Record;
}

void TScheduler::RecordOutputLost(qint32 Channel, const QString &Device)
{
    // A record of its own, beside the run's: the run started where it should.
    TRunRecord record;
    if (Channel >= 1 && Channel <= kChannels)
        record = FChannelRuns.at(size_t(Channel));
    record.EventType = etMedia;
    record.Channel = Channel;
    record.Ran = SchedulerNow();
    record.Result = TRunResult::OutputLost;
    SetRunReason(
        record, "TScheduler",
        QT_TRANSLATE_NOOP("TScheduler",
                          "\"%1\" was disconnected; channel %2 plays on the default output"),
        {Device, QString::number(Channel)});
    Q_EMIT RunRecorded(record);
}

TEventItem *TScheduler::FindListed(const TEventItem *Event, quint64 Serial) const
{
    if (!AppConfig)
        return nullptr;
    const TEventList &events = AppConfig->Events;
    for (qint32 i = 0; i < events.Count(); ++i) {
        if (events.Items(i) == Event && events.Items(i)->Serial == Serial)
            return events.Items(i);
    }
    return nullptr;
}

bool TScheduler::HoldMedia(const TEventItem &Event, const TRunRecord &Record, bool Today,
                           qint32 PassId)
{
    if (Event.EventType != etMedia)
        return false;
    const auto &media = static_cast<const TEventMediaItem &>(Event);
    // A missing file fails at once, in its own words.
    if (!ChannelForm(media.Channel) || !QFileInfo(media.MediaFile).isFile())
        return false;
    // After one is held, the later ones wait too, so that they start in the order set.
    if (!FHeld.Holds(PassId) && SoundEngine::SoundOutputReady())
        return false;
    FHeld.Hold({PassId, Record, &Event, Event.Serial, Today, media.Channel, media.MediaFile,
                media.Volume});
    return true;
}

void TScheduler::PlayHeld(qint32 PassId, qint64 Minute, bool MayWait)
{
    const QPointer<TScheduler> alive(this);
    const bool ready =
        MayWait ? FServerWait.Wait(Minute).isEmpty() : SoundEngine::SoundOutputReady();
    if (!alive || !AppConfig)
        return;
    std::vector<THeldMedia> held = FHeld.TakePass(PassId); // those no stop ended meanwhile
    if (!ready) {
        FailHeld(std::move(held));
        return;
    }
    for (THeldMedia &media : held) {
        try {
            StartMedia(media.Channel, media.File, media.Volume);
            SetRunReason(media.Record, FRunWarning);
        } catch (const std::exception &error) {
            media.Record.Result = TRunResult::Failed;
            SetRunReason(media.Record, ErrorText(error));
        } catch (...) {
            media.Record.Result = TRunResult::Failed;
            SetRunReason(media.Record, "TScheduler",
                         QT_TRANSLATE_NOOP("TScheduler", "An unexpected error occurred."));
        }
        FinishRun(FindListed(media.Event, media.Serial), media.Record, media.Today);
        if (!alive || !AppConfig)
            return;
    }
}

void TScheduler::FailHeld(std::vector<THeldMedia> Held)
{
    for (THeldMedia &media : Held) {
        media.Record.Result = TRunResult::Failed;
        SetRunReason(media.Record, "TScheduler",
                     QT_TRANSLATE_NOOP("TScheduler", "No sound server"));
        FinishRun(FindListed(media.Event, media.Serial), media.Record, media.Today);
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
        if (TMediaPlayerForm *channel = ChannelForm(media.Channel)) {
            channel->SetOutputDevice(AppConfig->OutputOf(media.Channel));
            channel->PrepareFile(media.Channel, media.MediaFile);
        }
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
    if ((Event.Done || Event.Skipped || Event.Missed || Event.Failed) &&
        Event.MarkTime.date() < Today) {
        Event.Done = false;
        Event.Skipped = false;
        Event.Missed = false;
        Event.Failed = false;
        Event.MarkTime = QDateTime();
        Q_EMIT MarksChanged();
    }
}

void TScheduler::SaveRuns()
{
    // The runs are kept at once, so that a restart, a crash or a power cut later
    // today does not run them again.
    if (!AppConfig)
        return;
    try {
        AppConfig->Save();
    } catch (const std::exception &error) {
        qWarning("%s", qPrintable(ErrorText(error)));
        RecordNote(ErrorText(error));
    }
}

QString TScheduler::StayAwakeReason() const
{
    if (FDisabled || !AppConfig || !AppConfig->KeepAwake)
        return QString();
    const QDateTime now = SchedulerNow();
    if (const TEventItem *next = NextDueToday(now))
        return tr("Next event at %1: %2")
            .arg(QTime(next->Hour, next->Minute).toString(QStringLiteral("HH:mm")),
                 Describe(*next));
    for (qint32 channel = 1; channel <= kChannels; ++channel) {
        const TMediaPlayerForm *form = ChannelForm(channel);
        if (form && form->IsPlaying())
            return tr("Channel %1 is playing").arg(channel);
    }
    return QString();
}

void TScheduler::UpdateStayAwake()
{
    const QString why = StayAwakeReason();
    if (why == FStayAwake)
        return;
    FStayAwake = why;
    Q_EMIT StayAwakeChanged(why);
}

const TEventItem *TScheduler::NextDueToday(const QDateTime &Now) const
{
    const QDate today = Now.date();
    const qint64 now = WallMinute(Now);
    const bool nowPassed = FLastTick.isValid() && WallMinute(FLastTick) == now;
    const TEventItem *next = nullptr;
    qint64 nextMinute = 0;
    const TEventList &events = AppConfig->Events;
    for (qint32 i = 0; i < events.Count(); ++i) {
        const TEventItem *event = events.Items(i);
        if (!event->Enabled || !HasValidTime(*event) ||
            event->HasRunFor(today, event->Hour, event->Minute))
            continue;
        const qint64 minute = WallMinute(today, event->Hour, event->Minute);
        if (minute < now || (next && minute >= nextMinute))
            continue;
        if (minute == now && nowPassed && FHandled.contains(event->Serial))
            continue; // dealt with in this minute's pass
        if (!RunsOn(*event, today))
            continue;
        next = event;
        nextMinute = minute;
    }
    return next;
}

qint32 TScheduler::MissedMinutes()
{
    return AppConfig ? qBound(0, AppConfig->MissedMinutes, kMinutesPerDay) : 1;
}

void TScheduler::ExecuteEvent(TEventItem *Event)
{
    FRunWarning.clear();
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
        if (!FRunWarning.isEmpty())
            SetRunReason(record, FRunWarning);
    } catch (const std::exception &error) {
        record.Result = TRunResult::Failed;
        SetRunReason(record, ErrorText(error));
        record.Ran = SchedulerNow();
        Q_EMIT RunRecorded(record);
        throw; // the user who asked sees the error report
    }
    record.Ran = SchedulerNow();
    // Messages may have run meanwhile; mark the event only if it still exists.
    if (TEventItem *listed = FindListed(Event, serial)) {
        listed->Failed = record.Result == TRunResult::Failed;
        listed->Done = !listed->Failed;
        listed->Skipped = false;
        listed->Missed = false;
        listed->MarkTime = record.Ran;
    }
    Q_EMIT MarksChanged();
    KeepChannelRun(record);
    Q_EMIT RunRecorded(record);
}

void TScheduler::StopAllAndClearMarks()
{
    StopAllChannels();
    if (AppConfig)
        AppConfig->Events.ClearRunMarks();
    Q_EMIT MarksChanged();
    RecordNote(QT_TR_NOOP("Stop ALL"));
}

void TScheduler::PlayMedia(qint32 Channel, const QString &FileName, qint32 Volume)
{
    TMediaPlayerForm *channel = ChannelForm(Channel);
    if (!channel)
        return;
    if (!QFileInfo(FileName).isFile()) {
        channel->StopPlayback(); // a missing file leaves the channel stopped
        return;
    }
    // Started with the desktop, the program may be up before the sound server.
    const QPointer<TScheduler> alive(this);
    const bool ready = FServerWait.Wait(WallMinute(SchedulerNow())).isEmpty();
    if (!alive)
        return;
    if (!ready)
        throw EMCIDeviceError(tr("No sound server"));
    StartMedia(Channel, FileName, Volume);
}

void TScheduler::StartMedia(qint32 Channel, const QString &FileName, qint32 Volume)
{
    FRunWarning.clear();
    TMediaPlayerForm *channel = ChannelForm(Channel);
    if (!channel)
        return;
    const QString device = AppConfig ? AppConfig->OutputOf(Channel) : QString();
    channel->SetOutputDevice(device);
    if (!channel->StartPrepared(FileName, Volume, FMuted)) {
        channel->StopPlayback();
        channel->LoadFile(Channel, FileName, Volume);
        channel->StartPlayback(FMuted);
    }
    FOutputWatch->Played(Channel, device);
    FRunWarning = channel->OutputWarning();
}

void TScheduler::StopChannel(qint32 Channel)
{
    if (Channel == 0) {
        StopAllChannels();
        return;
    }
    // A media event held for a sound server would have started before this stop and
    // ended with it: it fails now rather than start after it.
    FailHeld(FHeld.TakeChannel(Channel));
    if (TMediaPlayerForm *channel = ChannelForm(Channel))
        channel->StopPlayback();
}

void TScheduler::StopAllChannels()
{
    FailHeld(FHeld.TakeChannel(0)); // in the order they were held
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
    ++FCloses;
    StopAllChannels();
    Q_EMIT CloseRequested();
}

void TScheduler::ExecuteShutdown()
{
    // Sorv ends only for a power-off the system has taken on: refused (no right,
    // no logind), it goes on running the schedule, and the failure is reported.
    const QString refusal =
        FPowerOff ? FPowerOff() : tr("Sorv was given no way to power the computer off");
    if (!refusal.isEmpty())
        throw ESorvError(
            tr("The computer was not shut down: %1. Sorv goes on running.").arg(refusal));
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
    ApplyVolume(TVolumeLine::Master, Percent);
}

void TScheduler::ApplyWaveVolume(qint32 Percent)
{
    ApplyVolume(TVolumeLine::Wave, Percent);
}

void TScheduler::ApplySynthVolume(qint32 Percent)
{
    ApplyVolume(TVolumeLine::Synth, Percent);
}

void TScheduler::ApplyVolume(TVolumeLine Line, qint32 Percent)
{
    const TVolumeOutcome outcome = ApplyVolumeLine(Line, Percent);
    if (!outcome.Done)
        throw ESorvError(outcome.Text);
    FRunWarning = outcome.Text; // what was set instead of the card's control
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
    RecordNote(On ? QT_TR_NOOP("Mute on") : QT_TR_NOOP("Mute off"));
}

void TScheduler::SetDisabled(bool On)
{
    if (FDisabled == On)
        return;
    if (!On)
        SkipDisabledMinutes();
    FDisabled = On;
    UpdateStayAwake();
    Q_EMIT StatusChanged();
    Q_EMIT DisableSwitched(On);
    if (On)
        StopAllChannels();
    RecordNote(On ? QT_TR_NOOP("Disable on") : QT_TR_NOOP("Disable off"));
}

QString TScheduler::StatusText() const
{
    if (FDisabled)
        return tr("DISABLED");
    if (FMuted)
        return tr("NO SOUNDS");
    // The status line is narrow: the details are its tooltip.
    return StatusDetails().isEmpty() ? QString() : tr("NO DEVICE");
}

QString TScheduler::StatusDetails() const
{
    return FOutputWatch->Text();
}

QString TScheduler::Describe(const TEventItem &Event)
{
    return RunEventText(Event.EventType, EventMediaFile(Event), EventVolumeOf(Event));
}

void TScheduler::RecordNote(const QString &Words)
{
    TRunRecord record;
    record.Ran = SchedulerNow();
    record.Result = TRunResult::Note;
    SetRunReason(record, Words);
    Q_EMIT RunRecorded(record);
}

void TScheduler::RecordNote(const char *Text)
{
    TRunRecord record;
    record.Ran = SchedulerNow();
    record.Result = TRunResult::Note;
    SetRunReason(record, "TScheduler", Text);
    Q_EMIT RunRecorded(record);
}

TRunRecord TScheduler::RecordFor(const TEventItem &Event, TRunTrigger Trigger) const
{
    TRunRecord record;
    record.EventType = Event.EventType;
    record.Channel = EventChannel(Event);
    record.MediaFile = EventMediaFile(Event);
    record.Volume = EventVolumeOf(Event);
    record.Trigger = Trigger;
    record.Result = ResultOf(Event);
    if (record.Result == TRunResult::Played && FMuted)
        record.Result = TRunResult::PlayedMuted;
    if (Event.EventType == etMedia && !QFileInfo(record.MediaFile).isFile()) {
        record.Result = TRunResult::Failed;
        SetRunReason(record, "TScheduler", QT_TRANSLATE_NOOP("TScheduler", "File not found: %1"),
                     {record.MediaFile});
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
