#include "platform/SleepInhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kReplyTimeoutMs = 5000;

} // namespace

TSleepInhibitor::TSleepInhibitor(QObject *Parent) : QObject(Parent) {}

TSleepInhibitor::~TSleepInhibitor()
{
    Close();
}

void TSleepInhibitor::Close()
{
    if (FHeld >= 0)
        ::close(FHeld);
    FHeld = -1;
}

void TSleepInhibitor::Hold(const QString &Why)
{
    if (Why == FWhy)
        return; // held, asked for, or refused with this reason already
    FWhy = Why;
    FPending = true;
    const quint64 request = ++FRequest;
    QDBusMessage call = LogindCall(QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Sorv") << Why << QStringLiteral("block");
    auto *watcher = new QDBusPendingCallWatcher(FLink.Bus().asyncCall(call, kReplyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, request] {
        watcher->deleteLater();
        Taken(watcher->reply(), request);
    });
}

void TSleepInhibitor::Taken(const QDBusMessage &Reply, quint64 Request)
{
    if (Request != FRequest || !FPending)
        return; // superseded or released: its descriptor closes with the reply
    FPending = false;
    if (Reply.type() != QDBusMessage::ReplyMessage) {
        // One held before stays: it still keeps the computer awake.
        Q_EMIT Failed(Reply.errorMessage());
        return;
    }
    // Our own copy of the descriptor; the reply's copy closes with the reply.
    const auto handed = Reply.arguments().value(0).value<QDBusUnixFileDescriptor>();
    const int copy = handed.isValid() ? ::fcntl(handed.fileDescriptor(), F_DUPFD_CLOEXEC, 0) : -1;
    if (copy < 0) {
        Q_EMIT Failed(QCoreApplication::translate("SleepInhibitor", "logind gave no inhibitor"));
        return;
    }
    // The new one is held before the old one closes: no moment without.
    Close();
    FHeld = copy;
    Q_EMIT Held();
}

void TSleepInhibitor::Release()
{
    FWhy.clear();
    FPending = false;
    Close();
}
