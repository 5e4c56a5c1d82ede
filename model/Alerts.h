#pragma once

#include "model/RunRecord.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

class TEventItem;
class TEventList;

// The texts the tray hint and the status line use to say what comes next and
// what went wrong.

// An event in a few words: a media event by its file's name and channel
// ("Bell, channel 1"), any other as the events list describes it.
QString EventShortName(const TEventItem &Event);

// "10:45 Bell failed: file not found", "10:45 Bell missed"; empty for a record that
// is no problem.
QString ProblemLine(const TRunRecord &Record);

// Whether an event's schedule includes a date (its time of day aside).
using TRunsOn = std::function<bool(const TEventItem &Event, const QDate &Date)>;

// The first enabled event still to come today, or null.
const TEventItem *NextEvent(const TEventList &Events, const QDateTime &Now,
                            const TRunsOn &RunsOn = {});

// "next: 10:45 Bell, channel 1 (in 12 min)", or "No more events today".
QString NextEventText(const TEventList &Events, const QDateTime &Now, const TRunsOn &RunsOn = {});
