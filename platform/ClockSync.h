#pragma once

#include "platform/SystemBus.h"

#include <QObject>

class QTimer;

// Whether the system clock is kept right by time synchronisation: asks timedated
// (NTPSynchronized) at Start and then every hour. A clock that nobody keeps right
// drifts, and every event with it. Until the first answer it counts as right.
class TClockSync : public QObject
{
    Q_OBJECT

public:
    static constexpr int CheckIntervalMs = 60 * 60 * 1000;

    explicit TClockSync(QObject *Parent = nullptr);

    // Asks now and then every CheckIntervalMs.
    void Start();
    // Asks now; the answer comes with Checked. No timedated counts as not synchronised.
    void Check();
    bool IsSynchronised() const { return FSynchronised; }
    // Whether any answer (or the failure to get one) has come: until then the clock
    // counts as right only so that nothing warns before it is known.
    bool HasAnswered() const { return FAnswered; }

Q_SIGNALS:
    void Checked(bool Synchronised);
    void SynchronisedChanged(bool Synchronised);

private:
    void Answered(const QDBusMessage &Reply);

    TSystemBusLink FLink;
    QTimer *FTimer;
    bool FSynchronised = true;
    bool FAnswered = false;
};
