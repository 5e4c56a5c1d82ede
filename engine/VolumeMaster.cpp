#include "engine/VolumeMaster.h"

#include <alsa/asoundlib.h>

namespace {

// An open simple-mixer handle on the default card, closed when it goes out of scope.
class Mixer
{
public:
    Mixer()
    {
        if (snd_mixer_open(&m_handle, 0) < 0) {
            m_handle = nullptr;
            return;
        }
        if (snd_mixer_attach(m_handle, "default") < 0 ||
            snd_mixer_selem_register(m_handle, nullptr, nullptr) < 0 ||
            snd_mixer_load(m_handle) < 0) {
            snd_mixer_close(m_handle);
            m_handle = nullptr;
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

private:
    snd_mixer_t *m_handle = nullptr;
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

// Maps Level 0..65535 linearly onto the element's range and sets every channel to it.
bool SetControlValue(snd_mixer_elem_t *elem, quint32 level)
{
    long min = 0, max = 0;
    if (snd_mixer_selem_get_playback_volume_range(elem, &min, &max) < 0 || max < min)
        return false;
    const quint64 clamped = qMin<quint64>(level, 65535);
    const long value = min + long((clamped * quint64(max - min) + 32767) / 65535);
    return snd_mixer_selem_set_playback_volume_all(elem, value) == 0;
}

// ALSA reports a missing sound server on stderr; a mixer failure is silent here.
void quietAlsa(const char *, int, const char *, int, const char *, ...) {}

void setLine(const char *element, quint32 level)
{
    snd_lib_error_set_handler(quietAlsa);
    struct RestoreHandler
    {
        ~RestoreHandler() { snd_lib_error_set_handler(nullptr); }
    } restore;
    Mixer mixer;
    if (!mixer.handle())
        return;
    if (snd_mixer_elem_t *elem = GetVolumeControl(mixer.handle(), element))
        SetControlValue(elem, level);
}

} // namespace

void SetMasterVolume(quint32 Level)
{
    setLine("Master", Level);
}

void SetWaveVolume(quint32 Level)
{
    setLine("PCM", Level);
}

void SetSynthVolume(quint32 Level)
{
    setLine("Synth", Level);
}
