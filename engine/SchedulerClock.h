#pragma once

#include <QDateTime>
#include <functional>

// The one place where the scheduler and the events window read the local time.
// Tests replace it to walk the schedule through any minute of any day without
// waiting for the wall clock.
QDateTime SchedulerNow();

// Replaces the clock; an empty function restores the system clock.
void SetSchedulerClock(std::function<QDateTime()> Clock);
