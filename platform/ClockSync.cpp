/*
 * Asks the system's time service over D-Bus, at a fixed interval, whether the clock is
 * NTP-synchronised. Each check is asynchronous: Check sends the call and Answered turns its reply
 * into the stored state and the signals.
 */
#include "platform/ClockSync.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QTimer>

namespace {

constexpr int kReplyTimeoutMs = 10000; // timedated may have to be started first

} // namespace

TClockSync::TClockSync(QObject *Parent) : QObject(Parent), FTimer(new QTimer(this))
{
    FTimer->setInterval(CheckIntervalMs);
    connect(FTimer, &QTimer::timeout, this, &TClockSync::Check);
}

void TClockSync::Start()
{
    FTimer->start();
    // The timer first fires only after a full interval, so the first check is made here.
    Check();
}

void TClockSync::Check()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("/org/freedesktop/timedate1"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.freedesktop.timedate1") << QStringLiteral("NTPSynchronized");
    auto *watcher = new QDBusPendingCallWatcher(FLink.Bus().asyncCall(call, kReplyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        // Deferred, because the watcher is still emitting the signal that runs this.
        watcher->deleteLater();
        Answered(watcher->reply());
    });
}

void TClockSync::Answered(const QDBusMessage &Reply)
{
    // An error reply, a timeout included, counts as not synchronised.
    const bool synchronised = Reply.type() == QDBusMessage::ReplyMessage &&
                              Reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
    const bool changed = synchronised != FSynchronised;
    FSynchronised = synchronised;
    if (changed)
        Q_EMIT SynchronisedChanged(synchronised);
    Q_EMIT Checked(synchronised);
}
