#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>
#include <QtGlobal>

// Time-of-day helpers of the scheduler; all date-times are local.

// The hour and minute of DateTime, with seconds and milliseconds 0.
QTime TimeToMinute(const QDateTime &DateTime);

// True when A and B have the same hour and minute; dates and seconds are ignored.
bool SameHourMinute(const QDateTime &A, const QDateTime &B);

// True when an event at Hour:Minute is due at DateTime.
bool IsEventTime(quint16 Hour, quint16 Minute, const QDateTime &DateTime);

// Whether Hour:Minute is a time of day. An event at another (from a hand-edited
// settings file) never falls due.
bool IsTimeOfDay(int Hour, int Minute);
// Why an event at Hour:Minute never falls due, in the user's language.
QString NeverDueReason(int Hour, int Minute);

// True when the two hour-and-minute pairs are equal.
bool SameTime(quint16 Hour1, quint16 Minute1, quint16 Hour2, quint16 Minute2);
