#pragma once

#include <QByteArray>
#include <QString>

class TSorvCore;

// The command line's requests to the running Sorv, through the single-instance
// socket: "--status" prints its state; "--mute", "--unmute", "--disable", "--enable"
// and "--stop-all" switch it as the tray menu and the events window do, then print
// its state.

// The request a command line makes ("status", "mute" ...), or empty for none.
QByteArray RemoteRequest(int argc, char *argv[]);
// Sends Request to the running Sorv of this user and display and prints its answer.
// Returns 0, or 3 when no Sorv runs.
int RunRemoteRequest(const QByteArray &Request, int argc, char *argv[]);
// The running Sorv's answer: carries out the switch asked for, then reports.
QString AnswerRemoteRequest(TSorvCore &Core, const QByteArray &Request);
