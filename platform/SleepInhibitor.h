#pragma once

#include "platform/SystemBus.h"

#include <QObject>
#include <QString>

class QDBusMessage;

// Keeps the computer from suspending while the schedule needs it: holds a logind
// sleep inhibitor (mode "block", who "Sorv", why as given) and closes it on
// Release. Every request is asynchronous: the Qt thread never waits for logind.
class TSleepInhibitor : public QObject
{
    Q_OBJECT

public:
    explicit TSleepInhibitor(QObject *Parent = nullptr);
    ~TSleepInhibitor() override;

    // Takes the inhibitor with the reason Why; with another reason than the one
    // held, takes a new one and only then lets the old one go. A reason logind
    // refused is not asked for again until another one comes.
    void Hold(const QString &Why);
    // Lets the inhibitor go (closes its descriptor); also drops a request on its way.
    void Release();

    bool IsHeld() const { return FHeld >= 0; }
    // The reason asked for last; empty after Release.
    QString Why() const { return FWhy; }

Q_SIGNALS:
    // logind refused or could not be reached; the computer may suspend.
    void Failed(const QString &Why);
    // logind handed an inhibitor: the computer stays awake.
    void Held();

private:
    void Taken(const QDBusMessage &Reply, quint64 Request);
    void Close();

    TSystemBusLink FLink;
    int FHeld = -1; // the inhibitor's descriptor: logind holds it until it closes
    QString FWhy;
    bool FPending = false;
    quint64 FRequest = 0; // counts requests, so that only the latest one's answer counts
};
