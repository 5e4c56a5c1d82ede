/*
 * Mixes the playing voices into one stream per output device and lets them change streams as
 * devices come and go. Each Output calls back through its hooks: one fills a block, one asks
 * whether the stream is still needed, one tells that it was lost. No voice stores its stream:
 * streamFor works it out anew from the chosen device and the devices present, so a changed device
 * list takes effect with the next block. Within a block, mix lists the voices in m_work, mixVoice
 * reads each decoder, and endVoice may add a successor to that same list.
 */
#include "engine/SoundEngine.h"

#include "engine/AudioOutput.h"
#include "engine/GstSupport.h"
#include "engine/SoundDevices.h"

#include <algorithm>
#include <atomic>

namespace SoundEngine {

namespace {

// Sorv's own levels, by SoundKind.
std::atomic<float> ownLevels[2] = {1.0f, 1.0f};

// Adds n frames of src into dst, moving the voice's gain (times its kind's level) to
// its target over them; a voice that has not sounded yet starts at the target.
void addWithGain(Voice &voice, float level, const float *src, float *dst, size_t n)
{
    // Leaving here keeps the division by n below defined, and leaves gainNow alone until there are
    // samples to glide over.
    if (n == 0)
        return;
    const float target = voice.gain * level;
    if (!voice.sounding)
        voice.gainNow = target;
    if (voice.gainNow == target) {
        for (size_t i = 0; i < n * ChannelCount; ++i)
            dst[i] += src[i] * target;
        return;
    }
    float gain = voice.gainNow;
    // From 1.0 to 0.5 over 4 frames the step is -0.125, so the frames play at 0.875, 0.75, 0.625
    // and 0.5: the last one reaches the target.
    const float step = (target - gain) / float(n);
    for (size_t f = 0; f < n; ++f) {
        gain += step;
        for (int c = 0; c < ChannelCount; ++c)
            dst[f * ChannelCount + c] += src[f * ChannelCount + c] * gain;
    }
    // The target itself is stored, not the summed gain, which rounding could leave slightly off;
    // the exact comparison above then takes the plain path on the next block.
    voice.gainNow = target;
}

} // namespace

Engine &Engine::instance()
{
    static Engine engine;
    return engine;
}

Engine::Engine()
{
    // One block's worth, shared by all streams, since mix runs under m_mutex. A stream must not
    // ask for more than Output::BlockFrames frames at once.
    m_scratch.resize(Output::BlockFrames * ChannelCount);
    output(QString()); // the default output, ready from the start
    SinkMonitor &devices = SinkMonitor::instance();
    // Listening starts before the first look at the devices, so that a change in between is not
    // missed.
    m_deviceListener = devices.addListener([this] { devicesChanged(); });
    devicesChanged();
}

Engine::~Engine()
{
    // This waits for a devicesChanged in progress, so none can ask for an output while they are
    // being destroyed below.
    SinkMonitor::instance().removeListener(m_deviceListener);
    {
        std::lock_guard<std::mutex> lock(m_outputsMutex);
        m_outputs.clear();
    }
    WaitForWorkers(std::chrono::seconds(2));
}

// Call it without m_mutex. The reference stays good until the engine ends, because a stream is
// never taken out of the map before that.
Output &Engine::output(const QString &stream)
{
    std::lock_guard<std::mutex> lock(m_outputsMutex);
    auto &slot = m_outputs[stream];
    if (!slot) {
        Output::Hooks hooks;
        // The hooks keep their own copy of the name, as they are called long after the caller's
        // string may be gone.
        hooks.mix = [this, stream](float *out, size_t frames) { return mix(stream, out, frames); };
        hooks.wanted = [this, stream] { return anyPlaying(stream); };
        hooks.lost = [this, stream](const QString &) { outputLost(stream); };
        slot = std::make_unique<Output>(std::move(hooks), stream);
    }
    return *slot;
}

// Needs m_mutex held. With "usb" chosen but not in m_devices the answer is the empty name, the
// default stream; the voice keeps "usb" as its choice and so returns to it later.
QString Engine::streamFor(const QString &device) const
{
    return device.isEmpty() || m_devices.count(device) ? device : QString();
}

void Engine::setOwnLevel(SoundKind kind, float level)
{
    ownLevels[int(kind)] = std::clamp(level, 0.0f, 1.0f);
}

float Engine::ownLevel(SoundKind kind)
{
    return ownLevels[int(kind)];
}

bool Engine::deviceThere(const QString &device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An absent device maps to the empty name, which differs from it; the empty name maps to
    // itself and so always counts as there.
    return streamFor(device) == device;
}

// On the device monitor's thread: the voices of a device that came or went move to
// their stream now, which is started for them.
void Engine::devicesChanged()
{
    std::set<QString> present;
    for (const SinkInfo &sink : SinkMonitor::instance().sinks())
        present.insert(sink.Name);
    std::set<QString> wanted;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The monitor also reports changes that leave the names as they were; those need no stream
        // started.
        if (present == m_devices)
            return;
        m_devices = std::move(present);
        // Runs after m_devices is replaced, so streamFor answers for the new list. The set asks
        // once for a stream that several voices share.
        for (const auto &voice : m_voices) {
            if (voice->state == VoiceState::Playing)
                wanted.insert(streamFor(voice->outputDevice));
        }
        for (const auto &hold : m_outputHolds) {
            if (hold.second > 0)
                wanted.insert(streamFor(hold.first));
        }
    }
    for (const QString &stream : wanted)
        output(stream).request();
}

std::shared_ptr<Voice> Engine::addVoice()
{
    auto voice = std::make_shared<Voice>();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_voices.push_back(voice);
    return voice;
}

// Taking the lock waits for a block being mixed, whose m_work points at voices without owning
// them.
void Engine::removeVoice(const std::shared_ptr<Voice> &voice)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_voices.erase(std::remove(m_voices.begin(), m_voices.end(), voice), m_voices.end());
}

Voice *Engine::findDevice(quint32 deviceId) const
{
    // 0 stands for no device, and newDeviceId never gives it out.
    if (deviceId == 0)
        return nullptr;
    for (const auto &voice : m_voices) {
        if (voice->deviceId == deviceId && voice->state != VoiceState::Closed)
            return voice.get();
    }
    return nullptr;
}

quint32 Engine::newDeviceId()
{
    // After 4294967295 the count wraps to 0, and the second increment makes it 1.
    if (++m_lastDeviceId == 0)
        ++m_lastDeviceId;
    return m_lastDeviceId;
}

void Engine::startVoice(Voice &voice)
{
    if (voice.atEnd && voice.autoRewind) {
        // endVoice has already rewound the decoder if rewinding is set. After a failure it is not
        // set, so the rewind happens here.
        if (!voice.rewinding)
            voice.decoder->rewind();
        voice.rewinding = false;
        voice.atEnd = false;
        voice.position = 0;
    }
    voice.state = VoiceState::Playing;
    // The first block then starts right at the target gain and does not glide from the level of
    // the play before.
    voice.sounding = false;
    voice.reportPending = true;
    ++voice.playToken;
}

void Engine::requestOutput(const QString &device)
{
    QString stream;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        stream = streamFor(device);
    }
    output(stream).request();
}

QString Engine::waitOutput(const QString &device, std::chrono::milliseconds timeout)
{
    QString stream;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        stream = streamFor(device);
    }
    // Waits with m_mutex free, since mixing needs it for every block.
    return output(stream).waitRunning(timeout);
}

void Engine::holdOutput(const QString &device, bool hold)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counted by chosen device, not by stream, so a hold follows its device when that goes or
        // returns. Two holds and one release leave 1: still held.
        m_outputHolds[device] += hold ? 1 : -1;
    }
    if (hold)
        requestOutput(device);
}

bool Engine::anyPlaying(const QString &stream)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto &hold : m_outputHolds) {
        if (hold.second > 0 && streamFor(hold.first) == stream)
            return true;
    }
    return std::any_of(m_voices.begin(), m_voices.end(), [&](const auto &v) {
        return v->state == VoiceState::Playing && streamFor(v->outputDevice) == stream;
    });
}

bool Engine::mix(const QString &stream, float *out, size_t frames)
{
    std::fill(out, out + frames * ChannelCount, 0.0f);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each call gets a number of its own across all streams, starting at 1, so a new voice, with
    // mixedBlock 0, never looks already mixed.
    ++m_block;
    m_work.clear();
    for (const auto &voice : m_voices) {
        if (voice->state == VoiceState::Playing && streamFor(voice->outputDevice) == stream)
            m_work.push_back({voice.get(), 0});
    }
    // A held output counts as sounding, so that it does not close for silence.
    bool held = false;
    for (const auto &hold : m_outputHolds)
        held = held || (hold.second > 0 && streamFor(hold.first) == stream);
    // Taken before mixing, so a block in which the last voice ends still counts as audible.
    const bool audible = !m_work.empty() || held;
    // A voice that ends may append its successor, starting mid-block.
    for (size_t i = 0; i < m_work.size(); ++i)
        mixVoice(*m_work[i].voice, m_work[i].offset, out, frames);
    return audible;
}

void Engine::mixVoice(Voice &voice, size_t offset, float *out, size_t frames)
{
    // Once per block: a loop of very short files cannot spin within one block.
    if (voice.mixedBlock == m_block)
        return;
    voice.mixedBlock = m_block;
    // A voice started at its end without autoRewind reads nothing, keeps this status and ends
    // again at once.
    Decoder::ReadStatus status = Decoder::ReadStatus::End;
    size_t n = 0;
    if (!voice.atEnd)
        n = voice.decoder->read(m_scratch.data(), frames - offset, status);
    const bool synth = voice.decoder && voice.decoder->isSynth();
    const float level = ownLevel(synth ? SoundKind::Synth : SoundKind::Sampled);
    // If the voice before ended after 300 of 1000 frames, offset is 300: at most 700 frames are
    // read, and they are added from frame 300 on.
    addWithGain(voice, level, m_scratch.data(), out + offset * ChannelCount, n);
    voice.position += qint64(n);
    voice.sounding = voice.sounding || n > 0;
    // Any other status leaves the voice playing, even when it gave fewer frames than asked; the
    // rest of the block just gets nothing from it.
    if (status == Decoder::ReadStatus::End)
        endVoice(voice, offset + n);
    else if (status == Decoder::ReadStatus::Failed)
        failVoice(voice);
}

void Engine::endVoice(Voice &voice, size_t at)
{
    voice.state = VoiceState::Stopped;
    voice.atEnd = true;
    if (voice.autoRewind && !voice.rewinding) {
        // Rewind now, so that the next play finds its first samples ready.
        voice.decoder->rewind();
        // atEnd and position still show the end; this flag only tells startVoice that the decoder
        // is back at its beginning.
        voice.rewinding = true;
    }
    Report report;
    const auto next = voice.successor.lock();
    // A successor already mixed in this block is passed over, as mixVoice would turn it away; the
    // report then names none. One at its end needs autoRewind, or it would have nothing to play.
    if (next && next->state == VoiceState::Stopped && next->decoder &&
        next->mixedBlock != m_block && (!next->atEnd || next->autoRewind)) {
        startVoice(*next);
        report.startedNext = next->owner;
        report.startedToken = next->playToken;
        // A successor on another device starts there, with that stream's next block.
        if (streamFor(next->outputDevice) == streamFor(voice.outputDevice))
            m_work.push_back({next.get(), at});
    }
    // Cleared before posting, so each play reports its end once. The successor has been started by
    // now whether or not a report is due.
    if (voice.reportPending) {
        voice.reportPending = false;
        report.session = voice.session;
        report.reason = ReportReason::Successful;
        if (voice.post)
            voice.post(report);
    }
}

// No successor starts after a failure. With atEnd set and rewinding cleared, the next play of an
// autoRewind voice rewinds the decoder first.
void Engine::failVoice(Voice &voice)
{
    voice.state = VoiceState::Stopped;
    voice.atEnd = true;
    voice.rewinding = false;
    if (voice.reportPending && voice.post) {
        Report report;
        report.session = voice.session;
        report.reason = ReportReason::Failure;
        voice.post(report);
    }
    voice.reportPending = false;
}

// Paused voices and those of other streams stay as they are, and no successor starts, since the
// sound was cut off and did not end.
void Engine::outputLost(const QString &stream)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto &voice : m_voices) {
        if (voice->state == VoiceState::Playing && streamFor(voice->outputDevice) == stream) {
            // Keep the position: a later play goes on where the sound stopped.
            voice->state = VoiceState::Stopped;
            if (voice->reportPending && voice->post) {
                Report report;
                report.session = voice->session;
                report.reason = ReportReason::Failure;
                voice->post(report);
            }
            voice->reportPending = false;
        }
    }
}

} // namespace SoundEngine
