/*
 * Compares times by hour and minute alone, so that 08:30:05 and 08:30:59 count as the same, and
 * words the reason for a time outside the day.
 */
#include "model/Schedule.h"

#include <QCoreApplication>

QTime TimeToMinute(const QDateTime &DateTime)
{
    const QTime Time = DateTime.time();
    return QTime(Time.hour(), Time.minute());
}

bool SameHourMinute(const QDateTime &A, const QDateTime &B)
{
    return A.time().hour() == B.time().hour() && A.time().minute() == B.time().minute();
}

bool IsEventTime(quint16 Hour, quint16 Minute, const QDateTime &DateTime)
{
    const QTime Time = DateTime.time();
    // A valid time's hour ends at 23, so an event at 24:00 matches none.
    return Minute == Time.minute() && Hour == Time.hour();
}

bool SameTime(quint16 Hour1, quint16 Minute1, quint16 Hour2, quint16 Minute2)
{
    return Hour1 == Hour2 && Minute1 == Minute2;
}

bool IsTimeOfDay(int Hour, int Minute)
{
    return Hour >= 0 && Hour <= 23 && Minute >= 0 && Minute <= 59;
}

QString NeverDueReason(int Hour, int Minute)
{
    // Both numbers are padded to two digits: 25 and 5 read 25:05.
    return QCoreApplication::translate("ChecksAhead", "Never falls due: %1:%2 is not a time of day")
        .arg(Hour, 2, 10, QLatin1Char('0'))
        .arg(Minute, 2, 10, QLatin1Char('0'));
}
