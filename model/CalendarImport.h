#pragma once

#include "model/DayPlans.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <vector>

// Calendar entries from an iCalendar (.ics) file, as schools and public-holiday
// services publish them. Each all-day event becomes one entry for Plan; an event
// that repeats (RRULE, less its EXDATEs) gives one entry per occurrence between
// From and To. Events with a time of day are left out, except those that run
// from midnight to midnight, which some calendar programs write for whole days.
struct TCalendarImport
{
    std::vector<TCalendarEntry> Entries;
    qint32 TimedEvents = 0; // left out: not whole days
    QString Error;          // why nothing was read; empty when the file was read

    bool Ok() const { return Error.isEmpty(); }
};

TCalendarImport ImportCalendar(const QByteArray &Data, const QString &Plan, const QDate &From,
                               const QDate &To);
