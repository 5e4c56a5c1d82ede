#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The output devices (sinks) of the desktop's sound server, as a client of the server
// keeps them: their names, descriptions, mute and volume, kept current as devices come
// and go. It connects in the background and again whenever the server restarts or
// comes up late, so asking never waits for the server.
namespace SoundEngine {

struct SinkInfo
{
    QString Name;        // the stable name the server knows the device by
    QString Description; // the name shown to people
    bool Muted = false;
    int VolumePercent = 100; // of the loudest of its channels
};

class SinkMonitor
{
public:
    static SinkMonitor &instance();
    ~SinkMonitor();
    SinkMonitor(const SinkMonitor &) = delete;
    SinkMonitor &operator=(const SinkMonitor &) = delete;

    // Whether a sound server is connected and its devices are known.
    bool connected() const;
    // Whether a sound server was connected at any time since the program started.
    bool everConnected() const;
    QList<SinkInfo> sinks() const;
    // The named device, or the server's default one for an empty name; none when the
    // server does not offer it (or no server is connected).
    std::optional<SinkInfo> find(const QString &name) const;
    // The name shown to people for the named device: its description now, or when it
    // was last there; empty for a device not seen since the program started.
    QString describe(const QString &name) const;

    // Listener is called on the monitor's own thread, with no lock of the monitor
    // held, after every change of the list (and of the connection). Returns an id
    // for removeListener, which waits for a call in progress to end.
    int addListener(std::function<void()> listener);
    void removeListener(int id);

    struct Private;

private:
    SinkMonitor();
    std::unique_ptr<Private> d;
};

// How long the events of a minute wait for a sound server that is not there (the
// program started before it, with the desktop, or it crashed) before they are given up.
std::chrono::milliseconds SoundServerWait();
void SetSoundServerWait(std::chrono::milliseconds wait);

// Whether there is a sound output now: a connected server, or, where no server was
// ever seen, an output that runs. Never waits.
bool SoundOutputReady();

// Waits, letting the program's events run, until there is a sound output or until
// the deadline: at once when a server is connected, and with no wait (nor any event
// run) when the deadline has passed. Empty, or why there is none.
QString WaitForSoundServer(QDeadlineTimer until);

} // namespace SoundEngine
