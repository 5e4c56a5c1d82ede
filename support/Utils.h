#pragma once

#include <QString>

// The program's folders, set once at start-up, each ending with '/' or empty.
extern QString ExeFolder;
extern QString DataFolder;
extern QString TempFolder;
// The application's help file (ExeFolder + "SORV.CHM"), set at start-up.
extern QString HelpFile;

// The shared application-data folder; on Linux the user's XDG data folder.
constexpr int CSIDL_COMMON_APPDATA = 35;

// Path of a special folder ending with '/', or empty when the system has none.
QString GetSpecialFolderPath(int Csidl);

// Deletes every file directly in Folder whose name matches the wildcard Mask.
// Failures are ignored; subfolders are neither entered nor removed.
void DeleteFiles(const QString &Folder, const QString &Mask);

// Folder + Prefix + a new GUID ("{XXXXXXXX-...}") + Ext, naming no existing file.
QString MakeUniqueFileName(const QString &Folder, const QString &Prefix, const QString &Ext);
