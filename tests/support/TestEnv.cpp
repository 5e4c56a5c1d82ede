#include "TestEnv.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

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

namespace {
constexpr uid_t kNobody = 65534;
}

AsOrdinaryUser::AsOrdinaryUser()
{
    if (geteuid() != 0) {
        m_valid = true;
        return;
    }
    // Real and effective ids both, as access() checks the real one (QSaveFile asks it
    // whether a file may be replaced); root stays the saved id, to come back.
    m_dropped = setresgid(kNobody, kNobody, 0) == 0 && setresuid(kNobody, kNobody, 0) == 0;
    m_valid = m_dropped;
}

AsOrdinaryUser::~AsOrdinaryUser()
{
    if (!m_dropped)
        return;
    if (setresuid(0, 0, 0) != 0 || setresgid(0, 0, 0) != 0)
        qFatal("cannot become root again");
}
