#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGHUP and SIGINT (the end of the desktop session, or Ctrl+C)
// into a Qt signal on the main thread. The handler only writes one byte to a
// socket pair; everything else happens in the event loop.
class TUnixSignals : public QObject
{
    Q_OBJECT
public:
    explicit TUnixSignals(QObject *parent = nullptr);
    ~TUnixSignals() override;

Q_SIGNALS:
    void sessionEnd(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *FNotifier = nullptr;
};
