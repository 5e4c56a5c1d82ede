#pragma once

#include <QString>

class TSorvCore;

// What "sorv --status" prints about the running program, one item a line: the day's
// plan, the next event, Mute and Disable, the clock, and today's last failures.
QString StatusReport(const TSorvCore &Core);
