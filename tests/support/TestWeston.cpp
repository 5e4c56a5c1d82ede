#include "support/TestWeston.h"

#include "support/TestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <sys/types.h>

namespace {

const QString Socket = QStringLiteral("wl-sorv-test");

} // namespace

TestWeston::~TestWeston()
{
    if (m_pid <= 0)
        return;
    ::kill(pid_t(m_pid), SIGTERM);
    // Its folder goes next: wait until it has let go (a reaped or zombie weston
    // both answer; the bound covers the zombie of a machine without a reaper).
    QDeadlineTimer deadline(5000);
    while (::kill(pid_t(m_pid), 0) == 0 && !deadline.hasExpired())
        QThread::msleep(20);
}

bool TestWeston::start(QString *error)
{
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString runtime = m_dir.path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    // No event loop runs yet, so weston is started detached and watched by its socket.
    const QStringList arguments{QStringLiteral("--backend=headless-backend.so"),
                                QStringLiteral("--socket=") + Socket,
                                QStringLiteral("--width=1024"),
                                QStringLiteral("--height=768"),
                                QStringLiteral("--idle-time=0"),
                                QStringLiteral("--log=") + m_dir.path() +
                                    QStringLiteral("/weston.log")};
    if (!QProcess::startDetached(QStringLiteral("weston"), arguments, m_dir.path(), &m_pid)) {
        *error = QStringLiteral("weston did not start (is it installed?)");
        return false;
    }
    const QString socketPath = runtime + QLatin1Char('/') + Socket;
    QDeadlineTimer deadline(30000);
    while (!QFileInfo::exists(socketPath) && !deadline.hasExpired())
        QThread::msleep(20);
    if (!QFileInfo::exists(socketPath)) {
        *error = QStringLiteral("weston made no socket: ") + log();
        return false;
    }
    // A full path, so the connection does not depend on XDG_RUNTIME_DIR, which tests move.
    qputenv("WAYLAND_DISPLAY", socketPath.toUtf8());
    qputenv("QT_QPA_PLATFORM", "wayland");
    qunsetenv("DISPLAY");
    return true;
}

QString TestWeston::log() const
{
    return QString::fromUtf8(readFile(m_dir.path() + QStringLiteral("/weston.log")));
}
