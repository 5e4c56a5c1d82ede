#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

// "sorv --day 2026-12-24": prints the events that will run on that date, one a
// line in the order they run, and ends. It reads the settings file and nothing
// else: no window, no display, no word to a running copy, no file written.

// The date argument of a --day command line, or a null text when Arguments asks
// for something else. "--day" without a date gives an empty (not null) text.
QString DayCommandArgument(const QStringList &Arguments);

// Writes the report for DateText, as read from SettingsFile, to Out, or the
// trouble to Err. Returns the exit code: 0 done, 1 no settings file, 2 bad date.
int RunDayCommand(const QString &DateText, const QString &SettingsFile, QTextStream &Out,
                  QTextStream &Err);

// Where the program keeps its settings file (the same place it reads at start-up).
QString DefaultSettingsFile();
