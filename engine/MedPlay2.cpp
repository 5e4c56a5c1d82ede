/*
 * Builds channel 2 from two players owned by the channel object, with the notify signal of each
 * wired to its own handler.
 */
#include "engine/MedPlay2.h"

#include "engine/MediaPlayer.h"

TMediaPlayerForm2::TMediaPlayerForm2(QObject *Owner)
    : TMediaPlayerForm(Owner), MediaPlayerA(new TMediaPlayer(this)),
      MediaPlayerB(new TMediaPlayer(this))
{
    setObjectName(QStringLiteral("MediaPlayerForm2"));
    MediaPlayerA->setObjectName(QStringLiteral("MediaPlayerA"));
    MediaPlayerB->setObjectName(QStringLiteral("MediaPlayerB"));
    FormCreate();
    FPlayerA = MediaPlayerA;
    FPlayerB = MediaPlayerB;
    connect(MediaPlayerA, &TMediaPlayer::OnNotify, this, &TMediaPlayerForm2::MediaPlayerANotify);
    connect(MediaPlayerB, &TMediaPlayer::OnNotify, this, &TMediaPlayerForm2::MediaPlayerBNotify);
    // Each player names the other as successor, so the engine can pass from A to B and back again.
    MediaPlayerA->SetSuccessor(MediaPlayerB);
    MediaPlayerB->SetSuccessor(MediaPlayerA);
}
