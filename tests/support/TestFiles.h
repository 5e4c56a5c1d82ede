#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Files the tests prepare and read back.

// Writes Content to Path, making its folder first; false when that fails.
bool writeFile(const QString &path, const QByteArray &content, bool executable = false);
// The whole file; empty when it cannot be read.
QByteArray readFile(const QString &path);

// A temporary folder that is surely gone at its end. The programs a test starts may
// still write into it while it is removed (a sound server's client library makes its
// runtime folder on every try to connect, a bus launcher's child ends after it), so
// removal is tried again until the folder is gone.
class TestFolder : public QTemporaryDir
{
public:
    TestFolder() = default;
    ~TestFolder();
    TestFolder(const TestFolder &) = delete;
    TestFolder &operator=(const TestFolder &) = delete;
};
