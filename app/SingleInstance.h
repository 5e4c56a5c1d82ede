#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

// One running copy per user and display. The first copy listens on a local
// socket in the user's runtime folder; a later copy connects, sends the
// second-instance notice and ends without touching any other file.
class TSingleInstance : public QObject
{
    Q_OBJECT
public:
    // The notice a second copy sends (the window message number it stands for).
    static constexpr int WM_SECOND_INSTANCE = 1524;

    explicit TSingleInstance(QObject *parent = nullptr);
    ~TSingleInstance() override;

    // Socket path for this user and display.
    static QString socketPath();
    // Whether Sorv runs as a service (with no display) for this user, when this copy
    // has a display: the service runs the same settings.
    static bool serviceRuns();
    // Whether the desktop program of this user runs on any display.
    static bool desktopRuns();

    // True when another copy answered and was told; this copy should then end.
    bool notifyRunningCopy();
    // Starts listening for later copies; false when the socket cannot be made.
    bool listen();

    // How the running copy answers a request of a later one ("status", "mute" ...).
    using TAnswer = std::function<QString(const QByteArray &Request)>;
    void setAnswer(TAnswer Answer) { FAnswer = std::move(Answer); }
    // Sends Request to the running copy of this display, else to the service, and
    // reads its answer; false when none answers.
    bool ask(const QByteArray &Request, QString &Answer);

Q_SIGNALS:
    void secondInstance();

private:
    void readNotice();
    static QString socketPathFor(const QString &Display);
    // The service's socket; empty for a copy with no display, whose own it is.
    static QString serviceSocketPath();
    static bool askAt(const QString &Path, const QByteArray &Request, QString &Answer);

    QLocalServer *FServer = nullptr;
    TAnswer FAnswer;
};
