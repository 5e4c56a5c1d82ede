#pragma once

#include "platform/SystemBus.h"

#include <QObject>

// Tells when the computer has woken from suspend or hibernation (logind's
// PrepareForSleep(false)), so that the schedule can catch up at once.
class TResumeWatcher : public QObject
{
    Q_OBJECT

public:
    explicit TResumeWatcher(QObject *Parent = nullptr);

Q_SIGNALS:
    void Resumed();

private Q_SLOTS:
    // QtDBus delivers signals to named slots only.
    void PrepareForSleep(bool Start);

private:
    TSystemBusLink FLink;
};
