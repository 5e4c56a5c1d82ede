#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>

// The object a stand-in timedated exports; lives in its own thread like the
// stand-in logind.
class TimedatedStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.timedate1")
    Q_PROPERTY(bool NTPSynchronized READ ntpSynchronized)

public:
    bool ntpSynchronized() const { return synchronised; }
    std::atomic<bool> synchronised{true};
};

// systemd-timedated as far as the program uses it: owns org.freedesktop.timedate1
// on the given bus, with the property NTPSynchronized as set.
class FakeTimedated
{
public:
    explicit FakeTimedated(const QString &busAddress, bool synchronised);
    ~FakeTimedated();
    FakeTimedated(const FakeTimedated &) = delete;
    FakeTimedated &operator=(const FakeTimedated &) = delete;

    bool isRegistered() const { return m_registered; }
    void setSynchronised(bool synchronised) { m_object->synchronised = synchronised; }

private:
    QString m_connectionName;
    QThread m_thread;
    TimedatedStandIn *m_object;
    bool m_registered = false;
};
