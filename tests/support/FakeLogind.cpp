/*
 * Gives tests a system bus and a logind of their own. PrivateSystemBus starts a dbus-daemon on a
 * socket in a temporary folder and publishes its address through the environment; FakeLogind
 * connects to a given address and exports a LogindManagerStandIn there. The slots run in m_thread
 * while the test reads the records from its own thread, so the lists are guarded by m_mutex and
 * handed out as copies. The bus has to be up before a FakeLogind is built on it.
 */
#include "FakeLogind.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QMutexLocker>
#include <QUuid>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

PrivateSystemBus::PrivateSystemBus()
{
    // Set first, so each early return below leaves the variable pointing at nothing and m_address
    // empty, which isValid() reports as false.
    PointSystemBusAtNothing();
    if (!m_dir.isValid())
        return;
    const QString address = "unix:path=" + m_dir.filePath("system_bus_socket");
    m_daemon.setProgram("dbus-daemon");
    m_daemon.setArguments(
        {"--session", "--nofork", "--nopidfile", "--address=" + address, "--print-address=1"});
    m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
    m_daemon.start();
    if (!m_daemon.waitForStarted(10000))
        return;
    // The daemon prints its address once it listens.
    while (!m_daemon.canReadLine() && m_daemon.state() == QProcess::Running)
        m_daemon.waitForReadyRead(30000);
    // The loop also ends when the daemon exits, and then there may be no line to read.
    if (!m_daemon.canReadLine())
        return;
    // Only the arrival of the line matters; its text is dropped because the address was chosen
    // above.
    m_daemon.readLine();
    m_address = address;
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());
}

PrivateSystemBus::~PrivateSystemBus()
{
    // The variable is turned away before the daemon stops, so a connection opened from here on
    // does not aim at a bus that is going down.
    PointSystemBusAtNothing();
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(10000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(10000);
        }
    }
}

QString PrivateSystemBus::deadAddress() const
{
    return "unix:path=" + m_dir.filePath("no_bus_here");
}

void PrivateSystemBus::PointSystemBusAtNothing()
{
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/sorv-test/system_bus_socket");
}

QStringList LogindManagerStandIn::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

void LogindManagerStandIn::setCanPowerOff(const QString &answer)
{
    QMutexLocker lock(&m_mutex);
    m_canPowerOff = answer;
}

QString LogindManagerStandIn::CanPowerOff()
{
    QMutexLocker lock(&m_mutex);
    m_calls << QStringLiteral("CanPowerOff");
    return m_canPowerOff;
}

void LogindManagerStandIn::PowerOff(bool interactive)
{
    record("PowerOff", interactive);
}

void LogindManagerStandIn::Reboot(bool interactive)
{
    record("Reboot", interactive);
}

LogindManagerStandIn::~LogindManagerStandIn()
{
    for (const HandedOut &inhibitor : m_inhibitors)
        ::close(inhibitor.readEnd);
}

QStringList LogindManagerStandIn::inhibitRequests() const
{
    QMutexLocker lock(&m_mutex);
    return m_inhibitRequests;
}

QStringList LogindManagerStandIn::heldInhibitors() const
{
    QMutexLocker lock(&m_mutex);
    QStringList held;
    for (const HandedOut &inhibitor : m_inhibitors) {
        // The read end hangs up once no copy of the write end is left open.
        pollfd watch{inhibitor.readEnd, POLLIN, 0};
        // The zero timeout makes poll() return at once. Nothing is written to these pipes, so a
        // result of 0 means that a write end is still open; a hang-up is reported even though only
        // POLLIN is asked for.
        if (::poll(&watch, 1, 0) == 0)
            held << inhibitor.request;
    }
    return held;
}

QDBusUnixFileDescriptor LogindManagerStandIn::Inhibit(const QString &what, const QString &who,
                                                      const QString &why, const QString &mode)
{
    const QString request = QStringList{what, who, why, mode}.join(u'|');
    QMutexLocker lock(&m_mutex);
    // Recorded before the refusal check, so a refused request shows up in inhibitRequests() but
    // not in heldInhibitors().
    m_inhibitRequests << request;
    if (refuseInhibit) {
        sendErrorReply(QDBusError::AccessDenied, "Permission denied");
        return QDBusUnixFileDescriptor();
    }
    int ends[2];
    // With O_CLOEXEC, a program started later does not inherit a write end, which would make the
    // inhibitor look held after its holder closed it.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        sendErrorReply(QDBusError::Failed, "no pipe");
        return QDBusUnixFileDescriptor();
    }
    m_inhibitors.push_back({request, ends[0]});
    QDBusUnixFileDescriptor handedOut(ends[1]); // a copy: ours closes now
    ::close(ends[1]);
    return handedOut;
}

// The request is recorded even when it is refused. The inner scope releases the mutex before the
// error reply is sent.
void LogindManagerStandIn::record(const QString &method, bool interactive)
{
    {
        QMutexLocker lock(&m_mutex);
        m_calls << QString("%1(%2)").arg(method, interactive ? "true" : "false");
    }
    if (refuse)
        sendErrorReply(QDBusError::AccessDenied, "Interactive authentication required.");
}

// The UUID keeps connection names distinct, since connectToBus() returns the existing connection
// when a name is already in use.
FakeLogind::FakeLogind(const QString &busAddress)
    : m_connectionName("fake-logind-" + QUuid::createUuid().toString()),
      m_object(new LogindManagerStandIn)
{
    m_object->moveToThread(&m_thread);
    m_thread.start();
    QDBusConnection bus = QDBusConnection::connectToBus(busAddress, m_connectionName);
    // The service name is claimed last, so a client that sees it on the bus finds the object
    // already in place. A failed step skips the rest and leaves isRegistered() false.
    m_registered =
        bus.isConnected() &&
        bus.registerObject("/org/freedesktop/login1", m_object, QDBusConnection::ExportAllSlots) &&
        bus.registerService("org.freedesktop.login1");
}

void FakeLogind::prepareForSleep(bool start)
{
    QDBusMessage signal = QDBusMessage::createSignal(
        "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
    signal << start;
    QDBusConnection(m_connectionName).send(signal);
}

// The inner scope drops the local QDBusConnection, because a remaining reference would keep the
// connection open past disconnectFromBus(). The object is deleted only after its thread has
// finished, when no slot can be running in it.
FakeLogind::~FakeLogind()
{
    {
        QDBusConnection bus(m_connectionName);
        bus.unregisterService("org.freedesktop.login1");
        bus.unregisterObject("/org/freedesktop/login1");
    }
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_thread.quit();
    m_thread.wait();
    delete m_object;
}
