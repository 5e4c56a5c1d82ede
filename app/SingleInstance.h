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

    // True when another copy answered and was told; this copy should then end.
    bool notifyRunningCopy();
    // Starts listening for later copies; false when the socket cannot be made.
    bool listen();

    // How the running copy answers a request of a later one ("status", "mute" ...).
    using TAnswer = std::function<QString(const QByteArray &Request)>;
    void setAnswer(TAnswer Answer) { FAnswer = std::move(Answer); }
    // Sends Request to the running copy and reads its answer; false when none answers.
    bool ask(const QByteArray &Request, QString &Answer);

Q_SIGNALS:
    void secondInstance();

private:
    void readNotice();

    QLocalServer *FServer = nullptr;
    TAnswer FAnswer;
};
