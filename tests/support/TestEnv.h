#pragma once

#include <QString>
#include <QTemporaryDir>

// Points every per-user folder (XDG data, config, runtime, autostart) at a fresh
// temporary folder, so no test reads or writes the real user's files.
class TestEnv
{
public:
    TestEnv();
    bool isValid() const { return m_dir.isValid(); }
    QString root() const { return m_dir.path(); }
    QString dataHome() const { return root() + "/data"; }
    QString configHome() const { return root() + "/config"; }
    QString configDirs() const { return root() + "/xdg"; }
    QString runtimeDir() const { return root() + "/run"; }

private:
    QTemporaryDir m_dir;
};
