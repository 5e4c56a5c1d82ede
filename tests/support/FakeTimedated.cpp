/*
 * Exports one boolean property on a given bus, served from an object that lives in its own thread.
 * The flag is atomic, so the test can change it while a property read is being answered.
 */
#include "FakeTimedated.h"

#include <QDBusConnection>
#include <QUuid>

FakeTimedated::FakeTimedated(const QString &busAddress, bool synchronised)
    : m_connectionName("fake-timedated-" + QUuid::createUuid().toString()),
      m_object(new TimedatedStandIn)
{
    // Set before the object is registered, so the first client to read the property already gets
    // the requested value.
    m_object->synchronised = synchronised;
    m_object->moveToThread(&m_thread);
    m_thread.start();
    QDBusConnection bus = QDBusConnection::connectToBus(busAddress, m_connectionName);
    m_registered = bus.isConnected() &&
                   bus.registerObject("/org/freedesktop/timedate1", m_object,
                                      QDBusConnection::ExportAllProperties) &&
                   bus.registerService("org.freedesktop.timedate1");
}

FakeTimedated::~FakeTimedated()
{
    {
        QDBusConnection bus(m_connectionName);
        bus.unregisterService("org.freedesktop.timedate1");
        bus.unregisterObject("/org/freedesktop/timedate1");
    }
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_thread.quit();
    m_thread.wait();
    delete m_object;
}
