#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

// An output stream of the engine on the desktop's sound server (PulseAudio or
// PipeWire through pulsesink, else ALSA), fed by the mixer block by block: one for
// the default output and one per chosen output device. It runs only while something
// plays, and reconnects when the server goes away.
namespace SoundEngine {

// How much sound the output stream keeps queued at the sound server: more rides out
// a busy machine, less starts sounding sooner. Applies from the stream's next start.
void SetOutputBufferTime(std::chrono::milliseconds time);
std::chrono::milliseconds OutputBufferTime();
// How long the output stream stays open after its last sound (2 s), so that a stop
// followed by a new start does not reconnect. Tests shorten it, to see the stream
// end (and so nothing of theirs still sound) soon after a sound ended.
void SetOutputLinger(std::chrono::milliseconds time);
std::chrono::milliseconds OutputLinger();
// How long the output keeps trying to reach a server that is away, while something
// wants to sound, before it gives the sound up as lost (10 s). Tests shorten it, to
// see that end without waiting it out.
void SetOutputLostAfter(std::chrono::milliseconds time);
std::chrono::milliseconds OutputLostAfter();
// How long opening the stream waits for the server to answer (3 s), and how long a
// running stream may go without the server taking sound before the server is taken
// as hung and the stream opened again (2 s). Tests of a hung server shorten them.
void SetOutputStartTimeout(std::chrono::milliseconds time);
std::chrono::milliseconds OutputStartTimeout();
void SetOutputStallLimit(std::chrono::milliseconds time);
std::chrono::milliseconds OutputStallLimit();
// How long the end of the program waits for a stream to close (2 s) before it leaves
// the stream to a hung server. Tests shorten it.
void SetOutputCloseLimit(std::chrono::milliseconds time);
std::chrono::milliseconds OutputCloseLimit();

class Output
{
public:
    struct Hooks
    {
        // Fills frames interleaved frames; answers whether any player was audible.
        std::function<bool(float *out, size_t frames)> mix;
        // Whether some player still wants to sound (keeps reconnecting while true).
        std::function<bool()> wanted;
        // The output stayed unreachable for long while wanted.
        std::function<void(const QString &reason)> lost;
    };

    // Device: the sound server's name of the output device (sink) to play on; empty
    // for the server's default output.
    Output(Hooks hooks, const QString &device = QString());
    ~Output();
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    // Makes sure the stream runs, without waiting.
    void request();
    // Requests the stream and waits until it runs. Returns an empty text, or why
    // there is no sound output.
    QString waitRunning(std::chrono::milliseconds timeout);

    // Frames mixed for this block and the block's length (20 ms).
    static constexpr size_t BlockFrames = 882;

    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace SoundEngine
