#include "FakeLogind.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMutexLocker>
#include <QUuid>

PrivateSystemBus::PrivateSystemBus()
{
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
    if (!m_daemon.canReadLine())
        return;
    m_daemon.readLine();
    m_address = address;
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());
}

PrivateSystemBus::~PrivateSystemBus()
{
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

void LogindManagerStandIn::record(const QString &method, bool interactive)
{
    {
        QMutexLocker lock(&m_mutex);
        m_calls << QString("%1(%2)").arg(method, interactive ? "true" : "false");
    }
    if (refuse)
        sendErrorReply(QDBusError::AccessDenied, "Interactive authentication required.");
}

FakeLogind::FakeLogind(const QString &busAddress)
    : m_connectionName("fake-logind-" + QUuid::createUuid().toString()),
      m_object(new LogindManagerStandIn)
{
    m_object->moveToThread(&m_thread);
    m_thread.start();
    QDBusConnection bus = QDBusConnection::connectToBus(busAddress, m_connectionName);
    m_registered =
        bus.isConnected() &&
        bus.registerObject("/org/freedesktop/login1", m_object, QDBusConnection::ExportAllSlots) &&
        bus.registerService("org.freedesktop.login1");
}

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
