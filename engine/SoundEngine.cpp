#include "engine/SoundEngine.h"

#include "engine/AudioOutput.h"
#include "engine/GstSupport.h"

#include <algorithm>

namespace SoundEngine {

namespace {

// Adds n frames of src into dst, moving the voice's gain to its target over them.
void addWithGain(Voice &voice, const float *src, float *dst, size_t n)
{
    if (n == 0)
        return;
    const float target = voice.gain;
    if (voice.gainNow == target) {
        for (size_t i = 0; i < n * ChannelCount; ++i)
            dst[i] += src[i] * target;
        return;
    }
    float gain = voice.gainNow;
    const float step = (target - gain) / float(n);
    for (size_t f = 0; f < n; ++f) {
        gain += step;
        for (int c = 0; c < ChannelCount; ++c)
            dst[f * ChannelCount + c] += src[f * ChannelCount + c] * gain;
    }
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
    m_scratch.resize(Output::BlockFrames * ChannelCount);
    Output::Hooks hooks;
    hooks.mix = [this](float *out, size_t frames) { return mix(out, frames); };
    hooks.wanted = [this] { return anyPlaying(); };
    hooks.lost = [this](const QString &reason) { outputLost(reason); };
    m_output = std::make_unique<Output>(std::move(hooks));
}

Engine::~Engine()
{
    m_output.reset();
    WaitForWorkers(std::chrono::seconds(2));
}

std::shared_ptr<Voice> Engine::addVoice()
{
    auto voice = std::make_shared<Voice>();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_voices.push_back(voice);
    return voice;
}

void Engine::removeVoice(const std::shared_ptr<Voice> &voice)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_voices.erase(std::remove(m_voices.begin(), m_voices.end(), voice), m_voices.end());
}

Voice *Engine::findDevice(quint32 deviceId) const
{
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
    if (++m_lastDeviceId == 0)
        ++m_lastDeviceId;
    return m_lastDeviceId;
}

void Engine::startVoice(Voice &voice)
{
    if (voice.atEnd && voice.autoRewind) {
        if (!voice.rewinding)
            voice.decoder->rewind();
        voice.rewinding = false;
        voice.atEnd = false;
        voice.position = 0;
    }
    voice.state = VoiceState::Playing;
    voice.sounding = false;
    voice.reportPending = true;
    ++voice.playToken;
}

void Engine::requestOutput()
{
    m_output->request();
}

QString Engine::waitOutput(std::chrono::milliseconds timeout)
{
    return m_output->waitRunning(timeout);
}

void Engine::holdOutput(bool hold)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_outputHolds += hold ? 1 : -1;
    }
    if (hold)
        requestOutput();
}

bool Engine::anyPlaying()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_outputHolds > 0)
        return true;
    return std::any_of(m_voices.begin(), m_voices.end(),
                       [](const auto &v) { return v->state == VoiceState::Playing; });
}

bool Engine::mix(float *out, size_t frames)
{
    std::fill(out, out + frames * ChannelCount, 0.0f);
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_block;
    m_work.clear();
    for (const auto &voice : m_voices) {
        if (voice->state == VoiceState::Playing)
            m_work.push_back({voice.get(), 0});
    }
    // A held output counts as sounding, so that it does not close for silence.
    const bool audible = !m_work.empty() || m_outputHolds > 0;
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
    Decoder::ReadStatus status = Decoder::ReadStatus::End;
    size_t n = 0;
    if (!voice.atEnd)
        n = voice.decoder->read(m_scratch.data(), frames - offset, status);
    addWithGain(voice, m_scratch.data(), out + offset * ChannelCount, n);
    voice.position += qint64(n);
    voice.sounding = voice.sounding || n > 0;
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
        voice.rewinding = true;
    }
    Report report;
    const auto next = voice.successor.lock();
    if (next && next->state == VoiceState::Stopped && next->decoder &&
        next->mixedBlock != m_block && (!next->atEnd || next->autoRewind)) {
        startVoice(*next);
        report.startedNext = next->owner;
        report.startedToken = next->playToken;
        m_work.push_back({next.get(), at});
    }
    if (voice.reportPending) {
        voice.reportPending = false;
        report.session = voice.session;
        report.reason = ReportReason::Successful;
        if (voice.post)
            voice.post(report);
    }
}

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

void Engine::outputLost(const QString &)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto &voice : m_voices) {
        if (voice->state == VoiceState::Playing) {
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
