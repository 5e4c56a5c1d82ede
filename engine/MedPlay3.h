/*
 * Declares channel 3, which holds two players fixed for its whole life.
 */
#pragma once

#include "engine/MedPlay.h"

// Playback channel 3.
class TMediaPlayerForm3 final : public TMediaPlayerForm
{
public:
    explicit TMediaPlayerForm3(QObject *Owner = nullptr);

    TMediaPlayer *const MediaPlayerA;
    TMediaPlayer *const MediaPlayerB;
};
