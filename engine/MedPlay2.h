/*
 * Declares channel 2, which holds two players fixed for its whole life.
 */
#pragma once

#include "engine/MedPlay.h"

// Playback channel 2.
class TMediaPlayerForm2 final : public TMediaPlayerForm
{
public:
    explicit TMediaPlayerForm2(QObject *Owner = nullptr);

    TMediaPlayer *const MediaPlayerA;
    TMediaPlayer *const MediaPlayerB;
};
