/*
 * Reads the local time through a replaceable function, held in a function-local static so it
 * exists before first use.
 */
#include "engine/SchedulerClock.h"

namespace {
std::function<QDateTime()> &Clock()
{
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

QDateTime SchedulerNow()
{
    return Clock() ? Clock()() : QDateTime::currentDateTime();
}

void SetSchedulerClock(std::function<QDateTime()> Clock_)
{
    Clock() = std::move(Clock_);
}
