/*
 * Exports a notification service on a given bus and keeps what it is sent. Notify() runs in
 * m_thread and appends under m_mutex, while received() hands the test a copy taken under the same
 * lock.
 */
#include "FakeNotifications.h"

#include <QDBusConnection>
#include <QMutexLocker>
#include <QUuid>

QList<ReceivedNotification> NotificationsStandIn::received() const
{
    QMutexLocker lock(&m_mutex);
    return m_received;
}

uint NotificationsStandIn::Notify(const QString &appName, uint, const QString &appIcon,
                                  const QString &summary, const QString &body, const QStringList &,
                                  const QVariantMap &hints, int expireTimeout)
{
    QMutexLocker lock(&m_mutex);
    m_received.append({appName, appIcon, summary, body, hints, expireTimeout});
    // The new list size serves as the id, so ids run 1, 2, 3 and are never 0. The replaced id is
    // ignored: a replacement becomes a further entry with an id of its own.
    return uint(m_received.size());
}

QStringList NotificationsStandIn::GetCapabilities()
{
    return {QStringLiteral("body")};
}

// Closing leaves the record untouched, so received() still lists the notification.
void NotificationsStandIn::CloseNotification(uint) {}

FakeNotifications::FakeNotifications(const QString &busAddress)
    : m_connectionName("fake-notifications-" + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_object(new NotificationsStandIn)
{
    m_object->moveToThread(&m_thread);
    m_thread.start();
    QDBusConnection bus = QDBusConnection::connectToBus(busAddress, m_connectionName);
    m_registered = bus.isConnected() &&
                   bus.registerObject("/org/freedesktop/Notifications", m_object,
                                      QDBusConnection::ExportAllSlots) &&
                   bus.registerService("org.freedesktop.Notifications");
}

FakeNotifications::~FakeNotifications()
{
    {
        QDBusConnection bus(m_connectionName);
        bus.unregisterService("org.freedesktop.Notifications");
        bus.unregisterObject("/org/freedesktop/Notifications");
    }
    QDBusConnection::disconnectFromBus(m_connectionName);
    // Waiting for the thread's loop to end makes it possible to delete the object from this
    // thread.
    m_thread.quit();
    m_thread.wait();
    delete m_object;
}
