#pragma once

#include <QString>

// Deletes every file directly in Folder whose name matches the wildcard Mask.
// Failures are ignored; subfolders are neither entered nor removed.
void DeleteFiles(const QString &Folder, const QString &Mask);

// Folder + Prefix + a new GUID ("{XXXXXXXX-...}") + Ext, naming no existing file.
QString MakeUniqueFileName(const QString &Folder, const QString &Prefix, const QString &Ext);
