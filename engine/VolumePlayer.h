#pragma once

#include <QString>

class TMediaPlayer;

// Player level 0..1000 from a percent 0..100 (not clamped).
constexpr qint32 PlayerLevelFromPercent(qint32 Percent)
{
    return Percent * 10;
}

// Sets the volume of one open player (0..1000). Returns the media command's error
// code, which callers may ignore (a closed player answers with an error).
quint32 SetPlayerVolume(TMediaPlayer *Player, qint32 Level);

// True for the extensions .wav, .wave, .mid and .midi in any letter case.
bool IsWaveOrMidiFile(const QString &FileName);
