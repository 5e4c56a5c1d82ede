#pragma once

#include <QString>

// Machine-wide start-at-log-on entries: XDG autostart desktop entries in
// "autostart/" under the first folder of $XDG_CONFIG_DIRS (default /etc/xdg).
// Name identifies the entry; Data is the full path of the program to start.
// Once keeps a separate set of entries (the system has no run-once list, so
// such an entry also starts the program until it is removed). Failures
// (e.g. no right to write there) are ignored; IsAutoRun then returns false.
void AddAutoRun(const QString &Name, const QString &Data, bool Once);
void RemoveAutoRun(const QString &Name, bool Once);
bool IsAutoRun(const QString &Name, bool Once);

// The autostart folder ending with '/', and the entry file for Name (always a
// file directly in that folder, whatever Name holds).
QString AutoRunFolder();
QString AutoRunFilePath(const QString &Name, bool Once);
// Program quoted for a desktop entry's Exec= value (argument quoting plus the
// value escaping), so it starts exactly that program.
QString DesktopExecValue(const QString &Program);
