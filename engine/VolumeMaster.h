#pragma once

#include <QtGlobal>

// Mixer level 0..65535 from a percent 0..100: floor(percent * 65535 / 100), not clamped.
constexpr quint32 MixerLevelFromPercent(qint32 Percent)
{
    return quint32(qint64(Percent) * 65535 / 100);
}

// Set a line of the default sound card's mixer to Level (0..65535, mapped onto the
// line's own range). Every failure (no card, no such line) is silent; nothing is kept
// open between calls.
void SetMasterVolume(quint32 Level); // the "Master" element
void SetWaveVolume(quint32 Level);   // the "PCM" element
void SetSynthVolume(quint32 Level);  // the "Synth" element
