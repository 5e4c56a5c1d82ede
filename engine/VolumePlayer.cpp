/*
 * Passes a volume on to the media device of one player, and tells wave and MIDI files from others
 * by name alone, without opening them.
 */
#include "engine/VolumePlayer.h"

#include "engine/MediaPlayer.h"

#include <QStringList>

quint32 SetPlayerVolume(TMediaPlayer *Player, qint32 Level)
{
    if (!Player)
        return MCIERR_INVALID_DEVICE_ID;
    return MciSetAudioVolume(Player->DeviceID(), Level);
}

bool IsWaveOrMidiFile(const QString &FileName)
{
    // Cut to the last path part first, so that the dot in "/a.wav/bell" is not taken for an
    // extension.
    const QString name = FileName.mid(FileName.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString ext = name.mid(dot);
    for (const char *known : {".wav", ".wave", ".mid", ".midi"}) {
        if (ext.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
