#pragma once

#include "model/RunRecord.h"

#include <QDate>
#include <QList>

class TEventItem;
class TEventList;

// Whether Record is a run of Event by the schedule on Today: the same kind, channel,
// level and file, due at the event's time or at the due time of its last run.
bool IsScheduledRunOf(const TRunRecord &Record, const TEventItem &Event, const QDate &Today);

// Today's run marks again after a restart, from today's records of the history (newest
// first): each event takes the marks of its latest run by the schedule, so that a run
// that failed or was missed shows so, not as done. Events without such a record keep
// their marks.
void RestoreRunMarks(TEventList &Events, const QList<TRunRecord> &Records, const QDate &Today);
