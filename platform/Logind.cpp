#include "platform/Logind.h"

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

QDBusMessage logindMethod(const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                          QStringLiteral("/org/freedesktop/login1"),
                                          QStringLiteral("org.freedesktop.login1.Manager"), method);
}

bool callLogind(const QString &method)
{
    const QString name = QStringLiteral("sorv-logind-") + QUuid::createUuid().toString();
    bool accepted = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(systemBusAddress(), name);
        if (bus.isConnected()) {
            QDBusMessage request = logindMethod(method);
            request << false; // interactive: never ask the user
            const QDBusMessage reply = bus.call(request, QDBus::Block, kReplyTimeoutMs);
            accepted = reply.type() == QDBusMessage::ReplyMessage;
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return accepted;
}

// Asks logind whether Can says "yes" (allowed without asking anyone), and then
// for Action; returns an empty text when logind accepted it, otherwise why not.
QString requestFromLogind(const QString &can, const QString &action)
{
    const QString name = QStringLiteral("sorv-logind-") + QUuid::createUuid().toString();
    QString refusal;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(systemBusAddress(), name);
        if (!bus.isConnected()) {
            refusal = QStringLiteral("the system bus cannot be reached");
        } else {
            const QDBusMessage answer = bus.call(logindMethod(can), QDBus::Block, kReplyTimeoutMs);
            const QString allowed = answer.arguments().value(0).toString();
            if (answer.type() != QDBusMessage::ReplyMessage) {
                refusal = QStringLiteral("logind does not answer (%1)").arg(answer.errorMessage());
            } else if (allowed != QLatin1String("yes")) {
                // "challenge" would need a password nobody is there to type.
                refusal = QStringLiteral("this user may not do it (logind answers %1 with \"%2\")")
                              .arg(can, allowed);
            } else {
                QDBusMessage request = logindMethod(action);
                request << false; // interactive: never ask the user
                const QDBusMessage reply = bus.call(request, QDBus::Block, kReplyTimeoutMs);
                if (reply.type() != QDBusMessage::ReplyMessage)
                    refusal = QStringLiteral("logind refused (%1)").arg(reply.errorMessage());
            }
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return refusal;
}

} // namespace

QString PowerOffRefusal()
{
    return requestFromLogind(QStringLiteral("CanPowerOff"), QStringLiteral("PowerOff"));
}

bool ExitSystem(quint32 Flags)
{
    if (Flags & (EWX_SHUTDOWN | EWX_POWEROFF))
        return PowerOffRefusal().isEmpty();
    if (Flags & EWX_REBOOT)
        return callLogind(QStringLiteral("Reboot"));
    return false; // logging off is not something this program asks for
}

bool ShutdownSystem()
{
    return ExitSystem(EWX_FORCE | EWX_SHUTDOWN);
}
