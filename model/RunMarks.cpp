/*
 * Rebuilds the events' marks from history records. For each event the records are searched in the
 * order given until one matches it as a scheduled run, and that record's result and time become
 * the event's marks.
 */
#include "model/RunMarks.h"

#include "model/EventList.h"

namespace {

bool SameMinute(const QTime &A, const QTime &B)
{
    return A.hour() == B.hour() && A.minute() == B.minute();
}

} // namespace

bool IsScheduledRunOf(const TRunRecord &Record, const TEventItem &Event, const QDate &Today)
{
    if (Record.Trigger == TRunTrigger::Manual || !Record.Due.isValid() ||
        Record.Due.date() != Today || Record.EventType != Event.EventType ||
        Record.Channel != EventChannel(Event) || Record.Volume != EventVolumeOf(Event) ||
        Record.MediaFile != EventMediaFile(Event))
        return false;
    // An event hour of 25 makes an invalid QTime, whose hour() is -1, so it matches no due time.
    const QTime due = Record.Due.time();
    // An event moved after it ran has a time of its own that is not the run's.
    return SameMinute(due, QTime(Event.Hour, Event.Minute)) ||
           (Event.LastRun.date() == Today && SameMinute(due, Event.LastRun.time()));
}

void RestoreRunMarks(TEventList &Events, const QList<TRunRecord> &Records, const QDate &Today)
{
    for (qint32 i = 0; i < Events.Count(); ++i) {
        TEventItem *event = Events.Items(i);
        for (const TRunRecord &record : Records) {
            const TRunResult result = record.Result;
            // These do not end a run, so an older record still decides: a Warning listed before a
            // Played leaves the event Done.
            if (result == TRunResult::Note || result == TRunResult::Warning ||
                result == TRunResult::OutputLost || !IsScheduledRunOf(record, *event, Today))
                continue;
            event->Skipped = result == TRunResult::Skipped;
            event->Missed = result == TRunResult::Missed;
            event->Failed = result == TRunResult::Failed;
            // Played, Set, Stopped and PlayedMuted are what remains.
            event->Done = !event->Skipped && !event->Missed && !event->Failed;
            event->MarkTime = record.Ran;
            break;
        }
    }
}
