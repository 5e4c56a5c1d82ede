/*
 * Defines the shared folder variables and builds folder paths that end with a slash.
 */
#include "support/Folders.h"

#include <QStandardPaths>

QString ExeFolder;
QString DataFolder;
QString TempFolder;
QString HelpFile;

QString WithTrailingSlash(QString Path)
{
    // An empty path stays empty; a lone '/' would mean the root folder.
    if (!Path.isEmpty() && !Path.endsWith(QLatin1Char('/')))
        Path += QLatin1Char('/');
    return Path;
}

QString GetSpecialFolderPath(int Csidl)
{
    if (Csidl != CSIDL_COMMON_APPDATA)
        return QString();
    return WithTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}
