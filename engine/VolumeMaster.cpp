#include "engine/VolumeMaster.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// snd_lib_error_set_local: ALSA's header (1.2.8) declares it after its extern "C" block
// has closed, so C++ would look for a mangled name; this reaches the C one.
extern "C" snd_local_error_handler_t
SetThreadAlsaErrorHandler(snd_local_error_handler_t func) __asm__("snd_lib_error_set_local");

namespace {

// How long a mixer call may hold up its caller. ALSA's client of a sound server that
// hangs waits half a minute; the schedule must not wait with it.
std::atomic<qint64> callLimitMs{3000};

// Runs the mixer calls one after another on a thread of their own, so that they keep
// their order even when one is held up. Never destroyed: a call stuck in ALSA must
// not hold up the end of the program.
class MixerWorker
{
public:
    static MixerWorker &instance()
    {
        static MixerWorker *worker = new MixerWorker;
        return *worker;
    }

    // Queues Job and waits until it has run, or MixerCallLimit at most; false when it has
    // not run by then (it still runs later).
    bool run(std::function<void()> Job)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(Job));
        const quint64 ticket = ++m_queued;
        m_changed.notify_all();
        return m_changed.wait_for(lock, MixerCallLimit(), [&] { return m_done >= ticket; });
    }

private:
    MixerWorker()
    {
        std::thread([this] { work(); }).detach();
    }

    void work()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [&] { return !m_jobs.empty(); });
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                ++m_done;
            }
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_jobs;
    quint64 m_queued = 0;
    quint64 m_done = 0;
};

// An open simple-mixer handle on the default card, closed when it goes out of scope.
class Mixer
{
public:
    Mixer()
    {
        int error = snd_mixer_open(&m_handle, 0);
        if (error < 0) {
            m_handle = nullptr;
            m_error = error;
            return;
        }
        if ((error = snd_mixer_attach(m_handle, "default")) < 0 ||
            (error = snd_mixer_selem_register(m_handle, nullptr, nullptr)) < 0 ||
            (error = snd_mixer_load(m_handle)) < 0) {
            snd_mixer_close(m_handle);
            m_handle = nullptr;
            m_error = error;
        }
    }
    ~Mixer()
    {
        if (m_handle)
            snd_mixer_close(m_handle);
    }
    Mixer(const Mixer &) = delete;
    Mixer &operator=(const Mixer &) = delete;

    snd_mixer_t *handle() const { return m_handle; }
    // ALSA's error code when it could not be opened.
    int error() const { return m_error; }

private:
    snd_mixer_t *m_handle = nullptr;
    int m_error = 0;
};

// The element's playback volume control, or null when it has none.
snd_mixer_elem_t *GetVolumeControl(snd_mixer_t *mixer, const char *element)
{
    snd_mixer_selem_id_t *id = nullptr;
    snd_mixer_selem_id_alloca(&id);
    snd_mixer_selem_id_set_index(id, 0);
    snd_mixer_selem_id_set_name(id, element);
    snd_mixer_elem_t *elem = snd_mixer_find_selem(mixer, id);
    if (!elem || !snd_mixer_selem_has_playback_volume(elem))
        return nullptr;
    return elem;
}

// Maps Level 0..65535 linearly onto the element's range and sets every channel to it;
// 0, or ALSA's error code.
int SetControlValue(snd_mixer_elem_t *elem, quint32 level)
{
    long min = 0, max = 0;
    int error = snd_mixer_selem_get_playback_volume_range(elem, &min, &max);
    if (error < 0)
        return error;
    if (max < min)
        return -EINVAL;
    const quint64 clamped = qMin<quint64>(level, 65535);
    const long value = min + long((clamped * quint64(max - min) + 32767) / 65535);
    return snd_mixer_selem_set_playback_volume_all(elem, value);
}

// ALSA reports a missing sound server on stderr; the outcome says it here. The
// handler is the mixer thread's own: the process-wide one belongs to everyone (and
// GStreamer's ALSA elements set theirs).
void quietAlsa(const char *, int, const char *, int, const char *, va_list) {}

QString AlsaText(int error)
{
    return QString::fromLocal8Bit(snd_strerror(error));
}

TMixerOutcome setLine(const char *element, quint32 level)
{
    SetThreadAlsaErrorHandler(quietAlsa);
    Mixer mixer;
    if (!mixer.handle())
        return {TMixerResult::NoMixer, AlsaText(mixer.error())};
    snd_mixer_elem_t *elem = GetVolumeControl(mixer.handle(), element);
    if (!elem)
        return {TMixerResult::NoControl, QString()};
    const int error = SetControlValue(elem, level);
    if (error < 0)
        return {TMixerResult::Failed, AlsaText(error)};
    return {TMixerResult::Set, QString()};
}

TMixerOutcome runLine(const char *element, quint32 level)
{
    // Shared with the job, which may finish after its caller has stopped waiting.
    auto outcome = std::make_shared<TMixerOutcome>();
    if (!MixerWorker::instance().run(
            [outcome, element, level] { *outcome = setLine(element, level); }))
        return {TMixerResult::NoAnswer, QString()};
    return *outcome;
}

} // namespace

void SetMixerCallLimit(std::chrono::milliseconds Limit)
{
    callLimitMs = std::max<qint64>(Limit.count(), 1);
}

std::chrono::milliseconds MixerCallLimit()
{
    return std::chrono::milliseconds(callLimitMs.load());
}

TMixerOutcome SetMasterVolume(quint32 Level)
{
    return runLine("Master", Level);
}

TMixerOutcome SetWaveVolume(quint32 Level)
{
    return runLine("PCM", Level);
}

TMixerOutcome SetSynthVolume(quint32 Level)
{
    return runLine("Synth", Level);
}
