/*
 * Writes and reads whole files for the tests, and removes a temporary folder with repeated tries
 * for up to five seconds, ending in a warning if it is still there.
 */
#include "support/TestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

bool writeFile(const QString &path, const QByteArray &content, bool executable)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return true;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TestFolder::~TestFolder()
{
    if (!isValid() || !autoRemove())
        return;
    // The removal is done here, so the base class destructor, which runs next, must not try it
    // again.
    setAutoRemove(false);
    QDir folder(path());
    // Bounds the tries, so a program that keeps writing cannot hang the test.
    const QDeadlineTimer deadline(5000);
    while (!folder.removeRecursively() && !deadline.hasExpired())
        QThread::msleep(20);
    if (folder.exists())
        qWarning("%s could not be removed", qPrintable(folder.path()));
}
