/*
 * Sets the shared folder variables and prepares the folders on disk. Folder paths end in a slash,
 * because file names are appended to them directly.
 */
#include "app/ProgramFolders.h"

#include "support/Files.h"
#include "support/Folders.h"

#include <QCoreApplication>
#include <QDir>

QString FindProgramFolders()
{
    ExeFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    DataFolder = GetSpecialFolderPath(CSIDL_COMMON_APPDATA);
    HelpFile = ExeFolder + QStringLiteral("SORV.CHM");
    // Returns before TempFolder is set, so without a data folder nothing is made or emptied.
    if (DataFolder.isEmpty())
        return ExeFolder + QStringLiteral("SORV.INI");
    DataFolder += QStringLiteral("SORV/");
    QDir().mkpath(DataFolder);
    TempFolder = DataFolder + QStringLiteral("Temp/");
    QDir().mkpath(TempFolder);
    if (QDir(TempFolder).exists())
        DeleteFiles(TempFolder, QStringLiteral("*"));
    return DataFolder + QStringLiteral("SORV.INI");
}
