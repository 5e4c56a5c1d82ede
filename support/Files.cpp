/*
 * Removes files by wildcard and makes up unused file names from random GUIDs.
 */
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

void DeleteFiles(const QString &Folder, const QString &Mask)
{
    QDir dir(Folder);
    const auto filter = QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString &name : dir.entryList({Mask}, filter))
        QFile::remove(dir.filePath(name));
}

QString MakeUniqueFileName(const QString &Folder, const QString &Prefix, const QString &Ext)
{
    // The parts are joined as they are, so Folder must end with '/'. The name is only looked up,
    // not reserved.
    for (;;) {
        const QString guid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        const QString name = Folder + Prefix + guid + Ext;
        if (!QFileInfo::exists(name))
            return name;
    }
}
