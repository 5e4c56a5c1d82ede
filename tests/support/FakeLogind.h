#pragma once

#include "support/TestFiles.h"

#include <QDBusContext>
#include <QDBusUnixFileDescriptor>
#include <QMutex>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <atomic>

// A private D-Bus daemon that stands in for the system bus: while it lives,
// DBUS_SYSTEM_BUS_ADDRESS points at it, so no test ever reaches the real one.
// Afterwards the variable points at an address where nothing listens.
class PrivateSystemBus
{
public:
    PrivateSystemBus();
    ~PrivateSystemBus();
    PrivateSystemBus(const PrivateSystemBus &) = delete;
    PrivateSystemBus &operator=(const PrivateSystemBus &) = delete;

    bool isValid() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }
    // An address in the same temporary folder where no bus listens.
    QString deadAddress() const;

    // Points DBUS_SYSTEM_BUS_ADDRESS at nowhere; call first thing in a test's main().
    static void PointSystemBusAtNothing();

private:
    TestFolder m_dir;
    QProcess m_daemon;
    QString m_address;
};

// The object a stand-in logind exports; lives in its own thread so that a
// blocking call from the test's thread is answered.
class LogindManagerStandIn : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    QStringList calls() const;
    std::atomic<bool> refuse{false};

    // What CanPowerOff answers: "yes" (the default), "no", "challenge" or "na".
    void setCanPowerOff(const QString &answer);

    ~LogindManagerStandIn() override;
    // Every Inhibit request, as "what|who|why|mode".
    QStringList inhibitRequests() const;
    // The inhibitors handed out whose holder has not closed them yet, as "what|who|why|mode".
    QStringList heldInhibitors() const;
    std::atomic<bool> refuseInhibit{false};

public Q_SLOTS:
    QString CanPowerOff();
    void PowerOff(bool interactive);
    void Reboot(bool interactive);
    // Hands out the write end of a pipe, as logind does a descriptor: the
    // inhibitor holds until every copy of it is closed.
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why,
                                    const QString &mode);

private:
    struct HandedOut
    {
        QString request;
        int readEnd;
    };
    void record(const QString &method, bool interactive);
    mutable QMutex m_mutex;
    QStringList m_calls;
    QString m_canPowerOff = QStringLiteral("yes");
    QStringList m_inhibitRequests;
    std::vector<HandedOut> m_inhibitors;
};

// systemd-logind as far as the program uses it: owns org.freedesktop.login1 on
// the given bus and records each request as e.g. "CanPowerOff" or
// "PowerOff(false)"; with setRefuse(true) it answers a request with AccessDenied
// like logind for an unprivileged user, and setCanPowerOff sets its answer to
// the question whether this user may power off. It hands out sleep inhibitors
// and says which ones their holder still keeps, and sends PrepareForSleep.
class FakeLogind
{
public:
    explicit FakeLogind(const QString &busAddress);
    ~FakeLogind();
    FakeLogind(const FakeLogind &) = delete;
    FakeLogind &operator=(const FakeLogind &) = delete;

    bool isRegistered() const { return m_registered; }
    QStringList calls() const { return m_object->calls(); }
    void setRefuse(bool refuse) { m_object->refuse = refuse; }
    void setCanPowerOff(const QString &answer) { m_object->setCanPowerOff(answer); }
    QStringList inhibitRequests() const { return m_object->inhibitRequests(); }
    QStringList heldInhibitors() const { return m_object->heldInhibitors(); }
    // Answers Inhibit with AccessDenied, as logind does for a user without the right.
    void setRefuseInhibit(bool refuse) { m_object->refuseInhibit = refuse; }
    // Sends PrepareForSleep(start), as logind does before a suspend (true) and after
    // the resume (false).
    void prepareForSleep(bool start);

private:
    QString m_connectionName;
    QThread m_thread;
    LogindManagerStandIn *m_object;
    bool m_registered = false;
};
