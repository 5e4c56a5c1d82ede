/*
 * Subscribes to logind's sleep signal on the system bus and emits Resumed when its argument is
 * false; the true sent before sleeping is ignored.
 */
#include "platform/ResumeWatcher.h"

#include <QDBusConnection>

TResumeWatcher::TResumeWatcher(QObject *Parent) : QObject(Parent)
{
    FLink.Bus().connect(QStringLiteral("org.freedesktop.login1"),
                        QStringLiteral("/org/freedesktop/login1"),
                        QStringLiteral("org.freedesktop.login1.Manager"),
                        QStringLiteral("PrepareForSleep"), this, SLOT(PrepareForSleep(bool)));
}

void TResumeWatcher::PrepareForSleep(bool Start)
{
    if (!Start)
        Q_EMIT Resumed();
}
