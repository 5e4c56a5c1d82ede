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

// Path with a '/' at its end, unless it is empty.
QString WithTrailingSlash(QString Path);
