#include "engine/Reboot.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QUuid>

namespace {

// logind answers at once (its policy check runs with no question to the user);
// a request that takes longer still goes ahead, we only stop waiting for it.
constexpr int kReplyTimeoutMs = 3000;

// The system bus address as libdbus would choose it, read anew on every
// request (libdbus caches the first address it sees for the whole process).
QString systemBusAddress()
{
    const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    return address.isEmpty() ? QStringLiteral("unix:path=/var/run/dbus/system_bus_socket")
                             : address;
}

bool callLogind(const QString &method)
{
    const QString name = QStringLiteral("sorv-logind-") + QUuid::createUuid().toString();
    bool accepted = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(systemBusAddress(), name);
        if (bus.isConnected()) {
            QDBusMessage request = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                QStringLiteral("org.freedesktop.login1.Manager"), method);
            request << false; // interactive: never ask the user
            const QDBusMessage reply = bus.call(request, QDBus::Block, kReplyTimeoutMs);
            accepted = reply.type() == QDBusMessage::ReplyMessage;
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return accepted;
}

} // namespace

bool ExitSystem(quint32 Flags)
{
    if (Flags & (EWX_SHUTDOWN | EWX_POWEROFF))
        return callLogind(QStringLiteral("PowerOff"));
    if (Flags & EWX_REBOOT)
        return callLogind(QStringLiteral("Reboot"));
    return false; // logging off is not something this program asks for
}

bool ShutdownSystem()
{
    return ExitSystem(EWX_FORCE | EWX_SHUTDOWN);
}
