#pragma once

#include <QtGlobal>

// Mixer level 0..65535 from a percent 0..100: floor(percent * 65535 / 100). A negative
// percent (a hand-edited file) gives 0 rather than wrapping round to full volume; the
// mixer calls hold levels above 65535 to full.
constexpr quint32 MixerLevelFromPercent(qint32 Percent)
{
    return Percent <= 0 ? 0u : quint32(qint64(Percent) * 65535 / 100);
}

// Set a line of the default sound card's mixer to Level (0..65535, mapped onto the
// line's own range). Every failure (no card, no such line) is silent; nothing is kept
// open between calls.
void SetMasterVolume(quint32 Level); // the "Master" element
void SetWaveVolume(quint32 Level);   // the "PCM" element
void SetSynthVolume(quint32 Level);  // the "Synth" element
