/*
 * Declares channel 4, which holds two players fixed for its whole life.
 */
#pragma once

#include "engine/MedPlay.h"

// Playback channel 4.
class TMediaPlayerForm4 final : public TMediaPlayerForm
{
public:
    explicit TMediaPlayerForm4(QObject *Owner = nullptr);

    TMediaPlayer *const MediaPlayerA;
    TMediaPlayer *const MediaPlayerB;
};
