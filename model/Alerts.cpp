/*
 * Puts events and run records into the short texts of the hint and status line. The next event is
 * found by one pass over the list, comparing minutes since midnight, and its text is then joined
 * from the clock time, the short name and the time left. Problem texts take the same clock form
 * and a shortened reason. Nothing is stored here: each call works from the list, record and time
 * it is given.
 */
#include "model/Alerts.h"

#include "model/EventList.h"
#include "model/Schedule.h"
#include "support/Translations.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QString Clock(int Hour, int Minute)
{
    return QStringLiteral("%1:%2")
        .arg(Hour, 2, 10, QLatin1Char('0'))
        .arg(Minute, 2, 10, QLatin1Char('0'));
}

// "File not found: /srv/bells/end.mp3" -> "file not found": the hint has no room for
// the path, which the History page shows.
QString ShortReason(const QString &Reason)
{
    QString text = Reason;
    // Cuts only where a colon and a space stand before an absolute path; a reason with other
    // details after its colon stays whole.
    const qsizetype path = text.indexOf(QStringLiteral(": /"));
    if (path >= 0)
        text.truncate(path);
    // The first letter is lowered only when a small letter follows, so "File" becomes "file" while
    // an abbreviation such as "ALSA" keeps its capitals.
    if (ClausesStartLowerCase() && text.size() > 1 && text.at(1).isLower())
        text[0] = text.at(0).toLower();
    return text;
}

QString MinutesText(qint64 Minutes)
{
    // Zero or less is an event of the running minute that has yet to run.
    if (Minutes <= 0)
        return QCoreApplication::translate("Alerts", "now");
    if (Minutes < 60)
        return QCoreApplication::translate("Alerts", "in %1 min").arg(Minutes);
    // 135 minutes give "in 2 h 15 min"; 120 leave no rest and give "in 2 h".
    const qint64 rest = Minutes % 60;
    return rest
               ? QCoreApplication::translate("Alerts", "in %1 h %2 min").arg(Minutes / 60).arg(rest)
               : QCoreApplication::translate("Alerts", "in %1 h").arg(Minutes / 60);
}

} // namespace

QString EventShortName(const TEventItem &Event)
{
    // EventType decides the casts below, so it must agree with the object's real class.
    switch (Event.EventType) {
    case etMedia: {
        const auto &media = static_cast<const TEventMediaItem &>(Event);
        // Both texts go into one arg() call: a file name that itself holds "%2" is then not filled
        // in by the channel. completeBaseName() drops only the last extension, so "end.long.mp3"
        // reads "end.long".
        return QCoreApplication::translate("Alerts", "%1, channel %2")
            .arg(QFileInfo(media.MediaFile).completeBaseName(), QString::number(media.Channel));
    }
    case etVolume:
        return QCoreApplication::translate("Alerts", "Master Volume: %1%")
            .arg(static_cast<const TEventVolumeItem &>(Event).Volume);
    case etStop: {
        const qint32 channel = static_cast<const TEventStopItem &>(Event).Channel;
        // Channel 0 stands for all channels.
        return channel == 0
                   ? QCoreApplication::translate("Alerts", "Stop playing, all channels")
                   : QCoreApplication::translate("Alerts", "Stop playing, channel %1").arg(channel);
    }
    case etClose:
        return QCoreApplication::translate("Alerts", "Close this application");
    case etShutdown:
        return QCoreApplication::translate("Alerts", "Shutdown computer");
    case etVolumeWave:
        return QCoreApplication::translate("Alerts", "Wave Volume: %1%")
            .arg(static_cast<const TEventVolumeWaveItem &>(Event).Volume);
    case etVolumeSynth:
        return QCoreApplication::translate("Alerts", "Synth Volume: %1%")
            .arg(static_cast<const TEventVolumeSynthItem &>(Event).Volume);
    default:
        return QString();
    }
}

QString ProblemLine(const TRunRecord &Record)
{
    if (!Record.IsProblem())
        return QString();
    // A record without a due time is told by the time it ran.
    const QDateTime when = Record.Due.isValid() ? Record.Due : Record.Ran;
    const QString name = Record.EventType == etMedia
                             ? QFileInfo(Record.MediaFile).completeBaseName()
                             : Record.Description;
    QString line = Clock(when.time().hour(), when.time().minute());
    if (!name.isEmpty())
        line += QLatin1Char(' ') + name;
    if (Record.Result == TRunResult::Missed)
        return QCoreApplication::translate("Alerts", "%1 missed").arg(line);
    const QString reason = ShortReason(Record.Reason);
    return reason.isEmpty()
               ? QCoreApplication::translate("Alerts", "%1 failed").arg(line)
               : QCoreApplication::translate("Alerts", "%1 failed: %2").arg(line, reason);
}

const TEventItem *NextEvent(const TEventList &Events, const QDateTime &Now, const TRunsOn &RunsOn)
{
    const int now = Now.time().hour() * 60 + Now.time().minute();
    const TEventItem *next = nullptr;
    // One past the last minute of the day (1439), so the first event that fits is taken.
    int nextMinute = 24 * 60;
    for (qint32 i = 0; i < Events.Count(); ++i) {
        const TEventItem *event = Events.Items(i);
        const int minute = event->Hour * 60 + event->Minute;
        // An event of the current minute is still to come until it has run.
        const bool ahead = (minute > now || (minute == now && !event->Done && !event->Skipped)) &&
                           !event->HasRunFor(Now.date(), event->Hour, event->Minute);
        // The time check matters because 9:75 would otherwise count as minute 615, which is 10:15.
        // With ">=", the earlier of two events in the same minute stays the choice, in list order.
        if (!event->Enabled || !IsTimeOfDay(event->Hour, event->Minute) || !ahead ||
            minute >= nextMinute)
            continue;
        // Asked last, so only for an event that would replace the best one so far; an empty RunsOn
        // lets every date pass.
        if (RunsOn && !RunsOn(*event, Now.date()))
            continue;
        next = event;
        nextMinute = minute;
    }
    return next;
}

QString NextEventText(const TEventList &Events, const QDateTime &Now, const TRunsOn &RunsOn)
{
    const TEventItem *next = NextEvent(Events, Now, RunsOn);
    if (!next)
        return QCoreApplication::translate("Alerts", "No more events today");
    const QDateTime due(Now.date(), QTime(next->Hour, next->Minute));
    // Rounds up to whole minutes: at 10:32:30 an event at 10:45 is 750 s away, (750 + 59) / 60 =
    // 13. At 10:45:20 it is -20 s, which gives 0 and so "now".
    const qint64 minutes = (Now.secsTo(due) + 59) / 60;
    return QCoreApplication::translate("Alerts", "next: %1 %2 (%3)")
        .arg(Clock(next->Hour, next->Minute), EventShortName(*next), MinutesText(minutes));
}
