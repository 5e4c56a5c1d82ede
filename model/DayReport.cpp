/*
 * Turns a date's schedule into lines of six tab-separated fields. TDayPlans::EventsOn supplies the
 * enabled events in running order, and the time check splits them: DayReportLines formats those
 * with a real time, NeverDueEventsOn returns the others. The texts stay English in the lines and
 * are translated one field at a time by DayReportFieldText, while SilentDayText explains a date
 * without lines.
 */
#include "model/DayReport.h"

#include "model/Config.h"
#include "model/Schedule.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// QT_TRANSLATE_NOOP marks the text for the translation tools and returns it unchanged, so the
// report keeps the English word.
QString KindName(quint8 EventType)
{
    switch (EventType) {
    case etMedia:
        return QLatin1String(QT_TRANSLATE_NOOP("DayReport", "Play"));
    case etVolume:
        return QLatin1String(QT_TRANSLATE_NOOP("DayReport", "Master volume"));
    case etStop:
        return QLatin1String(QT_TRANSLATE_NOOP("DayReport", "Stop"));
    case etClose:
        return QLatin1String(QT_TRANSLATE_NOOP("DayReport", "Close"));
    case etShutdown:
        return QLatin1String(QT_TRANSLATE_NOOP("DayReport", "Shutdown"));
    case etVolumeWave:
        return QLatin1String(QT_TRANSLATE_NOOP("DayReport", "Wave volume"));
    case etVolumeSynth:
        return QLatin1String(QT_TRANSLATE_NOOP("DayReport", "Synth volume"));
    default:
        return QStringLiteral("?");
    }
}

QString Level(qint32 Percent)
{
    return QString::number(Percent) + u'%';
}

} // namespace

QString DayReportLine(const TEventItem &Event)
{
    const QString None = QStringLiteral("-");
    QString Channel = None;
    QString Volume = None;
    QString File = None;
    // The casts rely on EventType naming the event's real class. Close and shutdown events reach
    // the default and keep "-" in all three fields.
    switch (Event.EventType) {
    case etMedia: {
        const auto &Media = static_cast<const TEventMediaItem &>(Event);
        Channel = QString::number(Media.Channel);
        Volume = Level(Media.Volume);
        File = Media.MediaFile;
        break;
    }
    case etStop: {
        // Channel 0 of a stop event means all channels.
        const qint32 Stopped = static_cast<const TEventStopItem &>(Event).Channel;
        Channel = Stopped == 0 ? QLatin1String(QT_TRANSLATE_NOOP("DayReport", "all"))
                               : QString::number(Stopped);
        break;
    }
    case etVolume:
        Volume = Level(static_cast<const TEventVolumeItem &>(Event).Volume);
        break;
    case etVolumeWave:
        Volume = Level(static_cast<const TEventVolumeWaveItem &>(Event).Volume);
        break;
    case etVolumeSynth:
        Volume = Level(static_cast<const TEventVolumeSynthItem &>(Event).Volume);
        break;
    default:
        break;
    }
    // Pads both numbers to two digits: 7 and 5 give "07:05".
    const QString Time = QStringLiteral("%1:%2")
                             .arg(Event.Hour, 2, 10, QLatin1Char('0'))
                             .arg(Event.Minute, 2, 10, QLatin1Char('0'));
    return QStringList{Time, Event.Plan, KindName(Event.EventType), Channel, Volume, File}.join(
        u'\t');
}

QStringList DayReportLines(const TDayPlans &Plans, const TEventList &Events, const QDate &Date)
{
    QStringList Lines;
    for (const TEventItem *Event : Plans.EventsOn(Events, Date))
        if (IsTimeOfDay(Event->Hour, Event->Minute))
            Lines << DayReportLine(*Event);
    return Lines;
}

std::vector<const TEventItem *> NeverDueEventsOn(const TDayPlans &Plans, const TEventList &Events,
                                                 const QDate &Date)
{
    std::vector<const TEventItem *> Found = Plans.EventsOn(Events, Date);
    // The opposite of the test in DayReportLines, so each event of the date lands in exactly one
    // of the two results. The running order is kept.
    Found.erase(std::remove_if(Found.begin(), Found.end(),
                               [](const TEventItem *Event) {
                                   return IsTimeOfDay(Event->Hour, Event->Minute);
                               }),
                Found.end());
    return Found;
}

QStringList DayReportLines(const TAppConfig &Config, const QDate &Date)
{
    return DayReportLines(Config.Plans, Config.Events, Date);
}

QString SilentDayText(const TDayPlans &Plans, const QDate &Date)
{
    QString Plan = Plans.PlanOn(Date);
    const TCalendarEntry *Entry = Plans.EntryOn(Date);
    if (Entry && !Entry->Description.isEmpty())
        Plan += QStringLiteral(" (%1)").arg(Entry->Description);
    // Both values go in with one arg call, so a "%2" inside a plan name or description is not
    // taken for a placeholder.
    return QCoreApplication::translate("DayReport", "%1: %2: no events")
        .arg(Date.toString(Qt::ISODate), Plan);
}

// The field itself is the lookup key. translate returns a text it has no translation for
// unchanged, so times and numbers pass through.
QString DayReportFieldText(const QString &Field)
{
    return QCoreApplication::translate("DayReport", Field.toUtf8().constData());
}
