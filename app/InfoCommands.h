#pragma once

#include <QStringList>

class QTextStream;

// "sorv --help" and "sorv --version": the answer on standard output, and the
// program ends, as command-line programs do: no display, no running copy told.

// Whether Arguments ask for the usage or the version.
bool IsInfoCommand(const QStringList &Arguments);

// Writes the usage ("--help", "-h") or else the version ("--version") to Out.
// Returns the exit code, 0.
int RunInfoCommand(const QStringList &Arguments, QTextStream &Out);

// "Sorv 1.03.000": the version the build placed in the program.
QString VersionLine();
