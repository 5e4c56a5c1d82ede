#pragma once

#include <QByteArray>
#include <QString>

// Files the tests prepare and read back.

// Writes Content to Path, making its folder first; false when that fails.
bool writeFile(const QString &path, const QByteArray &content, bool executable = false);
// The whole file; empty when it cannot be read.
QByteArray readFile(const QString &path);
