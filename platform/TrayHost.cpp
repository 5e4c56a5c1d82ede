/*
 * Asks the tray watcher service over D-Bus whether a tray host is registered and passes the result
 * on as a bool. The call is asynchronous, so Answer runs later from the event loop, not before the
 * asking function returns.
 */
#include "platform/TrayHost.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

void AskTrayActivatesOnClick(const QDBusConnection &Bus, QObject *Context, TTrayKindAnswer Answer)
{
    if (!Bus.isConnected())
        return;
    // The same question Qt asks when it chooses the D-Bus tray for the icon.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    ask << QStringLiteral("org.kde.StatusNotifierWatcher")
        << QStringLiteral("IsStatusNotifierHostRegistered");
    // Context is the watcher's parent and the connection's receiver, so destroying it drops both
    // the watcher and the callback.
    auto *reply = new QDBusPendingCallWatcher(Bus.asyncCall(ask), Context);
    QObject::connect(reply, &QDBusPendingCallWatcher::finished, Context,
                     [Answer = std::move(Answer)](QDBusPendingCallWatcher *call) {
                         // An error reply or one of another type is invalid and becomes false,
                         // without its value being read.
                         const QDBusPendingReply<QDBusVariant> answer = *call;
                         Answer(answer.isValid() && answer.value().variant().toBool());
                         call->deleteLater();
                     });
}

void AskSessionTrayActivatesOnClick(QObject *Context, TTrayKindAnswer Answer)
{
    AskTrayActivatesOnClick(QDBusConnection::sessionBus(), Context, std::move(Answer));
}
