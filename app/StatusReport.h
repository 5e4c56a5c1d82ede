#pragma once

#include <QString>

class TSorvCore;

// What "sorv --status" prints about the running program, one item a line: the day's
// plan, the next event, Mute and Disable, the clock, and today's last failures.
QString StatusReport(const TSorvCore &Core);

// Whether the command line asks for the status ("--status").
bool IsStatusCommand(int argc, char *argv[]);
// Prints the running Sorv's status (of this user and display); exit code 0 when one
// runs, 3 when none does.
int RunStatusCommand(int argc, char *argv[]);
