/*
 * Finds events that will fail, in two steps. CheckSnapshot reads the live list, asks RunsOn about
 * dates and copies what is needed. CheckAhead then works on the copies alone, so the list may
 * change meanwhile, and asks Probe about the files. An event gets at most one finding, from the
 * first check it fails.
 */
#include "model/ChecksAhead.h"

#include "model/Alerts.h"
#include "model/EventList.h"
#include "model/Schedule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

namespace {

// The channel a media event plays on: numbers other than 2 to 5 give channel 1.
qint32 PlayChannel(qint32 Channel)
{
    // A media event on channel 7 therefore counts as a player of channel 1 when a stop of channel
    // 1 is judged.
    return Channel >= 2 && Channel <= 5 ? Channel : 1;
}

// Why a channel or volume read from a hand-edited file is out of range, or empty.
QString RangeProblem(const TCheckEvent &Event)
{
    const bool media = Event.EventType == etMedia;
    // A stop may also name channel 0, for all channels, so the lower limit in the text differs
    // with the type.
    if ((media && (Event.Channel < 1 || Event.Channel > 5)) ||
        (Event.EventType == etStop && (Event.Channel < 0 || Event.Channel > 5)))
        return QCoreApplication::translate("ChecksAhead", "Channel %1 is out of range (%2 to 5)")
            .arg(Event.Channel)
            .arg(media ? 1 : 0);
    const bool volume = media || Event.EventType == etVolume || Event.EventType == etVolumeWave ||
                        Event.EventType == etVolumeSynth;
    if (volume && (Event.Volume < 0 || Event.Volume > 100))
        return QCoreApplication::translate("ChecksAhead", "Volume %1% is out of range (0 to 100)")
            .arg(Event.Volume);
    return QString();
}

// Gives the one run that can fall within 24 hours, today's or tomorrow's, or null when the
// schedule leaves that date out.
QDateTime NextDue(const TEventItem &Event, const QDateTime &Now, const TCheckRunsOn &RunsOn)
{
    if (!IsTimeOfDay(Event.Hour, Event.Minute))
        return QDateTime();
    const QTime time(Event.Hour, Event.Minute);
    // Seconds are cut off: at 10:45:30 an event of 10:45 still equals this minute, and its flags
    // tell whether today's run has been made.
    const QDateTime thisMinute(Now.date(), QTime(Now.time().hour(), Now.time().minute()));
    QDateTime due(Now.date(), time);
    // Today's run is ahead, or in this minute and not yet made.
    const bool ahead = due > thisMinute || (due == thisMinute && !Event.Done && !Event.Skipped);
    if (!ahead)
        due = due.addDays(1);
    // No later day needs a look: if today's 11:00 is ahead but not scheduled, tomorrow's 11:00 is
    // already more than 24 hours away.
    if (RunsOn && !RunsOn(Event, due.date()))
        return QDateTime();
    return due;
}

QString FileProblem(const QString &FileName, const TMediaProbe &Probe)
{
    const QFileInfo file(FileName);
    // Also catches a folder and an empty name. The cheap checks come first, so Probe is asked only
    // about a readable file.
    if (!file.isFile())
        return QCoreApplication::translate("ChecksAhead", "File not found: %1").arg(FileName);
    if (!file.isReadable())
        return QCoreApplication::translate("ChecksAhead", "Cannot read: %1").arg(FileName);
    const QString problem = Probe ? Probe(FileName) : QString();
    return problem.isEmpty()
               ? QString()
               : QCoreApplication::translate("ChecksAhead", "Cannot open: %1").arg(problem);
}

// A channel some media event plays on before Index's time of day (or at it, earlier
// in the list), on the day the stop falls due: a media event of another plan or of
// other weekdays leaves nothing for the stop to stop.
bool PlaysBefore(const QList<TCheckEvent> &Events, qsizetype Index, qint32 Channel)
{
    const TCheckEvent &stop = Events.at(Index);
    const int stopMinute = stop.Hour * 60 + stop.Minute;
    // Needs a valid NextDue, which CheckAhead makes sure of before it calls.
    const QDate day = stop.NextDue.date();
    for (qsizetype i = 0; i < Events.size(); ++i) {
        const TCheckEvent &media = Events.at(i);
        const int minute = media.Hour * 60 + media.Minute;
        // Clock times are compared, not due times: a bell at 08:00 that has already played today
        // still counts for a stop at 09:00. With both at 08:00, the bell must stand earlier in the
        // list.
        if (media.EventType == etMedia && PlayChannel(media.Channel) == Channel &&
            IsTimeOfDay(media.Hour, media.Minute) && media.RunDays.contains(day) &&
            (minute < stopMinute || (minute == stopMinute && i < Index)))
            return true;
    }
    return false;
}

// The days of the next 24 hours (today and tomorrow) on which Event's schedule runs.
QList<QDate> RunDays(const TEventItem &Event, const QDateTime &Now, const TCheckRunsOn &RunsOn)
{
    QList<QDate> days;
    // Without RunsOn both days count.
    for (const QDate &day : {Now.date(), Now.date().addDays(1)})
        if (!RunsOn || RunsOn(Event, day))
            days.append(day);
    return days;
}

} // namespace

QList<TCheckEvent> CheckSnapshot(const TEventList &Events, const QDateTime &Now,
                                 const TCheckRunsOn &RunsOn)
{
    QList<TCheckEvent> snapshot;
    for (qint32 i = 0; i < Events.Count(); ++i) {
        const TEventItem &event = *Events.Items(i);
        // Disabled events are left out but the order is kept, as PlaysBefore relies on it for
        // events of the same minute.
        if (!event.Enabled)
            continue;
        TCheckEvent copy;
        copy.Serial = event.Serial;
        copy.EventType = event.EventType;
        copy.Hour = event.Hour;
        copy.Minute = event.Minute;
        copy.NextDue = NextDue(event, Now, RunsOn);
        copy.RunDays = RunDays(event, Now, RunsOn);
        copy.Description = EventShortName(event);
        if (event.EventType == etMedia) {
            // The cast relies on EventType matching the object's class.
            const auto &media = static_cast<const TEventMediaItem &>(event);
            copy.Channel = media.Channel;
            copy.MediaFile = media.MediaFile;
            copy.Volume = media.Volume;
            // Replaces the short name set above: for a media event the full path and volume are
            // wanted here.
            copy.Description = QStringLiteral("%1 (%2%)").arg(media.MediaFile).arg(media.Volume);
        } else {
            copy.Channel = EventChannel(event);
            copy.Volume = EventVolumeOf(event);
        }
        snapshot.append(copy);
    }
    return snapshot;
}

QList<TCheckFinding> CheckAhead(const QList<TCheckEvent> &Events, const TMediaProbe &Probe)
{
    QList<TCheckFinding> findings;
    QHash<QString, QString> probed; // one look at each file
    for (qsizetype i = 0; i < Events.size(); ++i) {
        const TCheckEvent &event = Events.at(i);
        QString reason;
        // Must come before the test of NextDue, which is null for an impossible time too; the
        // event would otherwise be passed over in silence.
        if (!IsTimeOfDay(event.Hour, event.Minute)) {
            reason = NeverDueReason(event.Hour, event.Minute);
        } else if (!event.NextDue.isValid()) {
            continue; // not within the next 24 hours
        } else if (!RangeProblem(event).isEmpty()) {
            reason = RangeProblem(event);
        } else if (event.EventType == etMedia) {
            // contains() is asked, not the text, because a good file is stored as an empty reason
            // and would otherwise be probed again for each event.
            if (!probed.contains(event.MediaFile))
                probed.insert(event.MediaFile, FileProblem(event.MediaFile, Probe));
            reason = probed.value(event.MediaFile);
            // Negative volumes were caught by the range check, so only 0 gets here. A problem with
            // the file takes precedence.
            if (reason.isEmpty() && event.Volume <= 0)
                reason = QCoreApplication::translate("ChecksAhead",
                                                     "Plays at volume 0: nothing will be heard");
        } else if (event.EventType == etStop && event.Channel >= 1 && event.Channel <= 5 &&
                   !PlaysBefore(Events, i, event.Channel)) {
            reason = QCoreApplication::translate(
                         "ChecksAhead", "Stops channel %1, which no earlier event plays on")
                         .arg(event.Channel);
        }
        // For an impossible time NextDue is null, so the finding carries no due time.
        if (!reason.isEmpty())
            findings.append({event.Serial, event.NextDue, reason});
    }
    return findings;
}
