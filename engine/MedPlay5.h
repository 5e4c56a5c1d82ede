/*
 * Declares channel 5, which holds two players fixed for its whole life.
 */
#pragma once

#include "engine/MedPlay.h"

// Playback channel 5.
class TMediaPlayerForm5 final : public TMediaPlayerForm
{
public:
    explicit TMediaPlayerForm5(QObject *Owner = nullptr);

    TMediaPlayer *const MediaPlayerA;
    TMediaPlayer *const MediaPlayerB;
};
