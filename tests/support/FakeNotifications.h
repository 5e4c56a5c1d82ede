#pragma once

#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

// One notification as the service received it.
struct ReceivedNotification
{
    QString appName;
    QString icon;
    QString summary;
    QString body;
    QVariantMap hints;
    int timeout = 0;
};

// The object a stand-in notification service exports; lives in its own thread so
// that a call from the test's thread is answered.
class NotificationsStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QList<ReceivedNotification> received() const;

public Q_SLOTS:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int expireTimeout);
    QStringList GetCapabilities();
    void CloseNotification(uint id);

private:
    mutable QMutex m_mutex;
    QList<ReceivedNotification> m_received;
};

// A desktop's notification service as far as the program uses it: owns
// org.freedesktop.Notifications on the given bus and keeps every notification.
class FakeNotifications
{
public:
    explicit FakeNotifications(const QString &busAddress);
    ~FakeNotifications();
    FakeNotifications(const FakeNotifications &) = delete;
    FakeNotifications &operator=(const FakeNotifications &) = delete;

    bool isRegistered() const { return m_registered; }
    QList<ReceivedNotification> received() const { return m_object->received(); }

private:
    QString m_connectionName;
    QThread m_thread;
    NotificationsStandIn *m_object;
    bool m_registered = false;
};
