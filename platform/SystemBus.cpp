/*
 * Gives each link object a privately named system bus connection, opened on the first call of Bus
 * and reopened by a later call once it is lost. The random name keeps links apart, so destroying
 * one doesn't disconnect another.
 */
#include "platform/SystemBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QUuid>

namespace {

QString SystemBusAddress()
{
    const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    return address.isEmpty() ? QStringLiteral("unix:path=/var/run/dbus/system_bus_socket")
                             : address;
}

} // namespace

TSystemBusLink::TSystemBusLink()
    : FName(QStringLiteral("sorv-system-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

TSystemBusLink::~TSystemBusLink()
{
    QDBusConnection::disconnectFromBus(FName);
}

QDBusConnection TSystemBusLink::Bus()
{
    {
        const QDBusConnection existing(FName);
        if (existing.isConnected())
            return existing;
    }
    // Qt keeps connections by name, and connectToBus would return the dead one while its name is
    // still registered.
    QDBusConnection::disconnectFromBus(FName); // forget a failed or lost one
    return QDBusConnection::connectToBus(SystemBusAddress(), FName);
}

QDBusMessage LogindCall(const QString &Method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                          QStringLiteral("/org/freedesktop/login1"),
                                          QStringLiteral("org.freedesktop.login1.Manager"), Method);
}
