#pragma once

#include <QString>
#include <QtGlobal>

// The three volumes a volume event or the editor's Set Volume sets.
enum class TVolumeLine
{
    Master,
    Wave,
    Synth,
};

// What setting a volume did.
struct TVolumeOutcome
{
    bool Done = false; // false: nothing was set, Text says why
    QString Text;      // what was done instead of the card's control; empty when it was set
};

// Sets a volume to Percent: the sound card's control where it has one. Where it has none
// (a sound server's mixer offers only Master), or no mixer opens, the wave volume sets
// Sorv's own level of its sampled sound on all five channels and the synth volume that of
// its MIDI playback; that level is kept in the settings for the next start. The master
// volume has nothing else to set: its run fails.
TVolumeOutcome ApplyVolumeLine(TVolumeLine Line, qint32 Percent);

// Sorv's own levels from the settings, at start.
void RestoreOwnLevels();
