/*
 * Takes the time once, so that the plan, the next event and the day's failures all refer to the
 * same moment. Settings or a history that are not open only leave out their own lines; Mute,
 * Disable and Clock are given regardless.
 */
#include "app/StatusReport.h"

#include "app/SorvCore.h"
#include "engine/Scheduler.h"
#include "engine/SchedulerClock.h"
#include "model/Alerts.h"
#include "model/Config.h"
#include "model/History.h"

#include <QStringList>

namespace {

// Today's failures shown at most.
constexpr qint32 kFailuresShown = 5;

QString OnOff(bool On)
{
    return On ? QStringLiteral("on") : QStringLiteral("off");
}

// A clock not yet asked about is not said to be right: the service may have started a
// moment ago, or timedated may be slow to answer.
QString ClockState(const TSorvCore &Core)
{
    // ClockNote knows two outcomes only, so a clock without an answer has to be sorted out first.
    if (!Core.ClockChecked())
        return QStringLiteral("not yet checked");
    return Core.ClockNote().isEmpty() ? QStringLiteral("synchronised")
                                      : QStringLiteral("not synchronised");
}

} // namespace

QString StatusReport(const TSorvCore &Core)
{
    const QDateTime now = SchedulerNow();
    const TScheduler *scheduler = Core.Scheduler();
    QStringList lines;
    if (AppConfig) {
        lines << QStringLiteral("Plan today: %1").arg(AppConfig->Plans.PlanOn(now.date()));
        lines << QStringLiteral("Next: %1")
                     .arg(NextEventText(AppConfig->Events, now,
                                        [scheduler](const TEventItem &Event, const QDate &Date) {
                                            // The same test as the checks ahead use, so both agree
                                            // on what runs.
                                            return scheduler->RunsOn(Event, Date);
                                        }));
    }
    lines << QStringLiteral("Mute: %1").arg(OnOff(scheduler->IsMuted()));
    lines << QStringLiteral("Disable: %1").arg(OnOff(scheduler->IsDisabled()));
    lines << QStringLiteral("Clock: %1").arg(ClockState(Core));
    if (AppHistory) {
        THistoryFilter filter;
        filter.ProblemsOnly = true;
        filter.Day = now.date();
        // The limit counts records before those with an empty problem line are dropped: five
        // records, one of them without a line, give four lines.
        for (const TRunRecord &record : AppHistory->Newest(kFailuresShown, filter))
            if (const QString problem = ProblemLine(record); !problem.isEmpty())
                lines << QStringLiteral("Failed: %1").arg(problem);
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
