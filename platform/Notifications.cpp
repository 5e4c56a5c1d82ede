#include "platform/Notifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");

// The urgency levels of the notification specification: 0 low, 1 normal, 2 critical.
constexpr uchar NormalUrgency = 1;

} // namespace

bool ShowDesktopNotification(const QString &Summary, const QString &Body, int TimeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    // Asked of the bus daemon, which answers at once; a service that is started on
    // demand counts as there.
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(Service);
    const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
    if (!(registered.isValid() && registered.value()) &&
        !(activatable.isValid() && activatable.value().contains(Service)))
        return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(NormalUrgency)},
                            {QStringLiteral("desktop-entry"), QStringLiteral("example.sorv.Sorv")}};
    call << QStringLiteral("Sorv") << quint32(0) << QStringLiteral("sorv") << Summary << Body
         << QStringList() << hints << qint32(TimeoutMs);
    return bus.send(call);
}
