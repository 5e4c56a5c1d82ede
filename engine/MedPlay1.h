/*
 * Declares channel 1, which holds two players fixed for its whole life.
 */
#pragma once

#include "engine/MedPlay.h"

// Playback channel 1.
class TMediaPlayerForm1 final : public TMediaPlayerForm
{
public:
    explicit TMediaPlayerForm1(QObject *Owner = nullptr);

    TMediaPlayer *const MediaPlayerA;
    TMediaPlayer *const MediaPlayerB;
};
