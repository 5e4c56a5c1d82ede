#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>

// Mixer level 0..65535 from a percent 0..100: floor(percent * 65535 / 100). A negative
// percent (a hand-edited file) gives 0 rather than wrapping round to full volume; the
// mixer calls hold levels above 65535 to full.
constexpr quint32 MixerLevelFromPercent(qint32 Percent)
{
    return Percent <= 0 ? 0u : quint32(qint64(Percent) * 65535 / 100);
}

// What a mixer call did.
enum class TMixerResult
{
    Set,       // the control took the level
    NoControl, // the mixer has no such control
    NoMixer,   // no mixer could be opened (no card, no sound server)
    Failed,    // the control refused the level
    NoAnswer,  // the call did not end in time (a hung sound server); it still may
};
struct TMixerOutcome
{
    TMixerResult Result = TMixerResult::Set;
    QString Detail; // ALSA's words for NoMixer and Failed
};

// Set a line of the default sound card's mixer to Level (0..65535, mapped onto the
// line's own range), and say what happened; nothing is kept open between calls.
TMixerOutcome SetMasterVolume(quint32 Level); // the "Master" element
TMixerOutcome SetWaveVolume(quint32 Level);   // the "PCM" element
TMixerOutcome SetSynthVolume(quint32 Level);  // the "Synth" element

// How long a mixer call may hold up its caller (3 s); a call still running then is
// told as NoAnswer and finishes later. Tests of a hung sound server shorten it.
void SetMixerCallLimit(std::chrono::milliseconds Limit);
std::chrono::milliseconds MixerCallLimit();
