#pragma once

#include <QDate>
#include <QStringList>

#include <vector>

class TAppConfig;
class TDayPlans;
class TEventItem;
class TEventList;

// What a date's schedule will do, one line per event in the order they run:
// time, plan, kind, channel, level, media file, separated by tabs ("-" where a
// field does not apply). The command line and the calendar's preview show it.
// The kind and "all" stay English, for scripts that read the command's output;
// DayReportFieldText gives them in the user's language.
QStringList DayReportLines(const TAppConfig &Config, const QDate &Date);
QStringList DayReportLines(const TDayPlans &Plans, const TEventList &Events, const QDate &Date);
QString DayReportLine(const TEventItem &Event);
// The enabled events of Date's plan and weekday whose hour or minute is out of range
// (from a hand-edited file): they never run, so the report leaves them out, and
// whoever shows it says so.
std::vector<const TEventItem *> NeverDueEventsOn(const TDayPlans &Plans, const TEventList &Events,
                                                 const QDate &Date);
// Why a date has no lines: "2026-12-21: Holidays (Christmas holidays): no events",
// the plan that runs and, when an entry decides it, the entry's description.
QString SilentDayText(const TDayPlans &Plans, const QDate &Date);
// A field of a day report line as people read it: the kind and "all" translated.
QString DayReportFieldText(const QString &Field);
