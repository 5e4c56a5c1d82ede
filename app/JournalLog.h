#pragma once

#include <QtGlobal>

// Sends every message of the program to standard error, each line with the priority
// prefix the systemd journal reads: "<3>" for critical messages (failures), "<4>"
// warnings, "<6>" information, "<7>" debugging.
void InstallJournalLog();

// The prefix's number for a kind of message.
int JournalPriority(QtMsgType Type);
