#pragma once

#include "support/TestFiles.h"

#include <QString>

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
    TestFolder m_dir;
};

// While alive, a process running as root acts as the ordinary user "nobody" for
// file permissions (its real and effective user), as the program runs for most people; a
// process of an ordinary user stays as it is. Root comes back at its end.
class AsOrdinaryUser
{
public:
    AsOrdinaryUser();
    ~AsOrdinaryUser();
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;
    // Whether permissions now apply (not root, or root given up).
    bool isValid() const { return m_valid; }

private:
    bool m_dropped = false;
    bool m_valid = false;
};
