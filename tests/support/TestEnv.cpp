#include "TestEnv.h"

#include <QDir>
#include <QFile>

TestEnv::TestEnv()
{
    for (const QString &dir : {dataHome(), configHome(), configDirs(), runtimeDir()})
        QDir().mkpath(dir);
    QFile::setPermissions(runtimeDir(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
    qputenv("XDG_CONFIG_DIRS", configDirs().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtimeDir().toUtf8());
}
