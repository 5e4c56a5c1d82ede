#pragma once

#include <QString>

// Finds and makes the program's folders at start-up (ExeFolder, DataFolder,
// TempFolder, HelpFile), empties the temporary folder, and returns the settings
// file's path: SORV.INI in the data folder, or beside the program without one.
QString FindProgramFolders();
