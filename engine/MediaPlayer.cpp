#include "engine/MediaPlayer.h"

#include "support/Exceptions.h"

// Placeholder bodies until the sound engine lands.

TMediaPlayer::TMediaPlayer(QObject *Owner) : QObject(Owner) {}

TMediaPlayer::~TMediaPlayer() = default;

void TMediaPlayer::Open()
{
    throw EMCIDeviceError(QStringLiteral("Cannot play \"%1\": no sound engine yet")
                              .arg(DisplayName.isEmpty() ? FileName : DisplayName));
}

void TMediaPlayer::Close() {}
void TMediaPlayer::Play() {}
void TMediaPlayer::Stop() {}
void TMediaPlayer::Pause() {}
void TMediaPlayer::Resume() {}

TMPModes TMediaPlayer::Mode() const
{
    return TMPModes::mpNotReady;
}

quint32 TMediaPlayer::DeviceID() const
{
    return 0;
}

qint64 TMediaPlayer::Position() const
{
    return 0;
}

qint64 TMediaPlayer::Length() const
{
    return -1;
}

void TMediaPlayer::SetSuccessor(TMediaPlayer *) {}

void TMediaPlayer::deliverReport(quint64, TMPNotifyValues, TMediaPlayer *, quint64) {}
void TMediaPlayer::postReport(TMPNotifyValues) {}
void TMediaPlayer::takeNotify(bool &) {}

quint32 MciSetAudioVolume(quint32, qint32)
{
    return MCIERR_INVALID_DEVICE_ID;
}
