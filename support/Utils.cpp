#include "support/Utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

QString ExeFolder;
QString DataFolder;
QString TempFolder;
QString HelpFile;

namespace {

QString withDelimiter(QString path)
{
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace

QString GetSpecialFolderPath(int Csidl)
{
    if (Csidl != CSIDL_COMMON_APPDATA)
        return QString();
    return withDelimiter(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

void DeleteFiles(const QString &Folder, const QString &Mask)
{
    QDir dir(Folder);
    const auto filter = QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString &name : dir.entryList({Mask}, filter))
        QFile::remove(dir.filePath(name));
}

QString MakeUniqueFileName(const QString &Folder, const QString &Prefix, const QString &Ext)
{
    for (;;) {
        const QString guid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        const QString name = Folder + Prefix + guid + Ext;
        if (!QFileInfo::exists(name))
            return name;
    }
}

// ---- shell helpers and autostart (stubs until implemented) ----

#include <QUrl>

void OpenDocument(const QString &) {}
void OpenMailTo(const QString &) {}
void OpenUrl(const QString &, bool) {}
void SetShellOpenHandler(TShellOpenHandler) {}
void AddAutoRun(const QString &, const QString &, bool) {}
void RemoveAutoRun(const QString &, bool) {}
bool IsAutoRun(const QString &, bool)
{
    return false;
}
QString AutoRunFolder()
{
    return QString();
}
QString AutoRunFilePath(const QString &, bool)
{
    return QString();
}
QString DesktopExecValue(const QString &)
{
    return QString();
}
