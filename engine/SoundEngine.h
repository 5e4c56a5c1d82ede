#pragma once

#include "engine/AudioDecoder.h"

#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

// The mixer behind every TMediaPlayer: each player is a voice; the mixer adds the
// playing voices, each at its own gain, block by block into the output stream of the
// voice's device, and hands a voice's end over to its successor on the very next
// sample. A voice whose chosen device the server does not offer (unplugged) plays on
// the default output, and moves back as soon as the device is there again.
//
// Threads and who owns what:
// - The Qt thread (players) changes voices, under Engine::mutex().
// - The streaming thread of the output mixes: Engine::mix, under Engine::mutex(); it
//   reads decoders (Decoder::read, which takes only the decoder's data lock).
// - The output thread of each stream (AudioOutput.cpp) opens, watches and closes it.
//   Its own state is under Output's lock; it calls the engine's hooks with that lock
//   released, through a gate that closes when the output is destroyed. The streams
//   themselves live until the engine ends, in m_outputs under m_outputsMutex.
// - The device monitor's thread (SoundDevices.cpp) reports the devices there are;
//   the engine keeps their names under Engine::mutex().
// - A decoder's worker and GStreamer's threads fill the decoder, under its locks.
// - Reports reach a player on the Qt thread only (queued), never inside the lock.
// Lock order: Output's hook gate -> Engine::mutex() -> a decoder's locks. Output's
// own lock is never held while calling the engine, and the engine's lock never
// while calling Output (requestOutput, waitOutput) or taking m_outputsMutex.
namespace SoundEngine {

class Output;

// The two kinds of Sorv's sound, each with a level of its own.
enum class SoundKind
{
    Sampled, // media files: the wave level
    Synth,   // MIDI files, which a synthesizer plays: the synth level
};

enum class VoiceState
{
    Closed,
    Stopped,
    Playing,
    Paused
};
enum class ReportReason
{
    Successful,
    Superseded,
    Aborted,
    Failure
};

// A report for the player that owns a voice.
struct Report
{
    quint64 session = 0;
    ReportReason reason = ReportReason::Successful;
    // The successor this end started, as the player that owns it, and that play's token.
    const void *startedNext = nullptr;
    quint64 startedToken = 0;
};

// The engine's side of one player. Every field is guarded by Engine::mutex().
class Voice
{
public:
    VoiceState state = VoiceState::Closed;
    std::shared_ptr<Decoder> decoder;
    quint32 deviceId = 0;
    // The output device (sink) chosen for it; empty for the default output.
    QString outputDevice;
    // Changes with every open and close; reports of an earlier session are dropped.
    quint64 session = 0;
    // Changes with every start of playback.
    quint64 playToken = 0;
    bool reportPending = false;
    bool atEnd = false;
    bool rewinding = false;
    bool autoRewind = true;
    float gain = 1.0f;
    float gainNow = 1.0f;
    // Mixed since its last start: only then does a change of gain glide.
    bool sounding = false;
    qint64 position = 0;
    std::weak_ptr<Voice> successor;
    // Identity of the owning player, and how a report reaches it (empty once it is gone).
    const void *owner = nullptr;
    std::function<void(const Report &)> post;
    quint64 mixedBlock = 0;
};

class Engine
{
public:
    static Engine &instance();
    ~Engine();

    std::mutex &mutex() { return m_mutex; }

    // Voices live as long as their players.
    std::shared_ptr<Voice> addVoice();
    void removeVoice(const std::shared_ptr<Voice> &voice);

    // Locked by the caller: the voice open under a device identifier, or null.
    Voice *findDevice(quint32 deviceId) const;
    quint32 newDeviceId();

    // Locked by the caller: starts a stopped, paused or ended voice.
    void startVoice(Voice &voice);

    // The output stream that plays a voice choosing device (empty: the default) now.
    // Makes sure it runs, without waiting.
    void requestOutput(const QString &device);
    // Waits until it runs; empty text, or why there is no sound output.
    QString waitOutput(const QString &device, std::chrono::milliseconds timeout);
    // Keeps that output stream open while nothing plays (true), so that a sound
    // prepared ahead starts at once; each true is ended by one false.
    void holdOutput(const QString &device, bool hold);
    // Whether the sound server offers device now (the default output always counts).
    bool deviceThere(const QString &device) const;

    // Sorv's own level of a kind of its sound, 0..1, for a sound card without a wave or
    // synth control: every voice of that kind plays at its gain times this level. A
    // change reaches the voices that play within one block, gliding. Any thread; it
    // does not start the engine.
    static void setOwnLevel(SoundKind kind, float level);
    static float ownLevel(SoundKind kind);

private:
    Engine();
    // Locked: the stream that plays a voice choosing device.
    QString streamFor(const QString &device) const;
    Output &output(const QString &stream);
    void devicesChanged();
    bool mix(const QString &stream, float *out, size_t frames);
    void mixVoice(Voice &voice, size_t offset, float *out, size_t frames);
    void endVoice(Voice &voice, size_t at);
    void failVoice(Voice &voice);
    bool anyPlaying(const QString &stream);
    void outputLost(const QString &stream);

    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<Voice>> m_voices;
    quint32 m_lastDeviceId = 0;
    quint64 m_block = 0;
    std::map<QString, int> m_outputHolds; // by chosen device
    std::set<QString> m_devices;          // the devices the server offers
    struct Work
    {
        Voice *voice;
        size_t offset;
    };
    std::vector<Work> m_work;
    std::vector<float> m_scratch;
    std::mutex m_outputsMutex;
    std::map<QString, std::unique_ptr<Output>> m_outputs; // by device; "" the default
    int m_deviceListener = 0;
};

} // namespace SoundEngine
