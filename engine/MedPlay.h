#pragma once

#include <QObject>
#include <QString>

class TMediaPlayer;

// One playback channel: loops a media file without end on two alternating players,
// each playing its own private copy of the file from the temporary folder. A
// channel is a hidden object; nothing in it is shown.
class TMediaPlayerForm : public QObject
{
    Q_OBJECT

public:
    ~TMediaPlayerForm() override;

    // Remembers FileName and Volume (percent) and makes the two copies. A failed copy
    // is not reported here: StartPlayback's open then fails. Drops a prepared file.
    void LoadFile(qint32 Channel, const QString &FileName, qint32 Volume);
    // Readies FileName for an event due in a few seconds, while the channel goes on
    // playing what it plays: makes its two copies and opens them on decoders of their
    // own, with the sound output held open. A file that cannot be copied is left
    // unprepared; the event then loads it as usual. Replaces an earlier preparation.
    void PrepareFile(qint32 Channel, const QString &FileName);
    // Plays FileName as LoadFile and StartPlayback would, from what PrepareFile made
    // ready, so that its first sound comes at once. False, with the channel as it
    // was, when FileName is not the prepared file. Throws as StartPlayback does.
    bool StartPrepared(const QString &FileName, qint32 Volume, bool StartPaused);
    // Drops a preparation that no event used: its decoders and its copies.
    void CancelPrepared();
    // The file PrepareFile readied and no start or cancel has used yet, or empty.
    QString PreparedFile() const { return FPrepared.File; }
    // Stops the channel, opens both players on the copies, starts A (or holds it
    // paused when StartPaused) and sets both volumes. Throws EMCIDeviceError when a
    // copy cannot be opened; the channel is then silent (a failed B stops A again).
    void StartPlayback(bool StartPaused);
    // Stops and closes the players, then deletes the copies.
    void StopPlayback();
    void PausePlayback();
    void ResumePlayback();
    // Whether FileName is the file last given to LoadFile (ASCII case ignored).
    bool HoldsFile(const QString &FileName) const;
    // Whether one of its players is playing (not paused, not stopped).
    bool IsPlaying() const;
    // The volume (percent) last given to LoadFile or StartPrepared; -1 before.
    qint32 Volume() const { return FMediaFile.isEmpty() ? -1 : FVolume; }

    // The sound server's output device (sink) the channel plays on, by its name; empty
    // for the default output. Applies at once, also to what the channel plays.
    void SetOutputDevice(const QString &Device);
    QString OutputDevice() const { return FOutputDevice; }
    // What is wrong with the channel's output now, in words ("Output muted", a chosen
    // device that is missing); empty when nothing is.
    QString OutputWarning() const;
    // Plays a short chime on Device at Volume (percent), beside what the channel plays:
    // a test of a device. Throws EMCIDeviceError when there is no sound output.
    void PlayChime(const QString &Device, qint32 Volume);

    // Paths of the two copies (empty before the first LoadFile).
    QString CopyA() const { return FCopyA; }
    QString CopyB() const { return FCopyB; }

    // The channel's two players, named after themselves.
    TMediaPlayer *const MediaPlayerA;
    TMediaPlayer *const MediaPlayerB;

Q_SIGNALS:
    // The channel was stopped (by StopPlayback, also the one a start begins with).
    void Stopped();
    // SetOutputDevice gave it another device.
    void OutputDeviceChanged();

protected:
    // Channel Number, owned by Owner, making its copies in TempFolder (ending with '/').
    TMediaPlayerForm(QObject *Owner, qint32 Number, const QString &TempFolder);
    void FormCreate();
    // The players' end reports: the turn-taking of the two players.
    void MediaPlayerANotify(TMediaPlayer *Sender);
    void MediaPlayerBNotify(TMediaPlayer *Sender);

    TMediaPlayer *FPlayerA = nullptr;
    TMediaPlayer *FPlayerB = nullptr;

private:
    void openCopy(TMediaPlayer *player, const QString &copy);
    // The turn-taking: when Ended has played to its end, Next plays.
    void PassTurn(TMediaPlayer *Ended, TMediaPlayer *Next);

    struct TPrepared
    {
        QString File;
        QString CopyA;
        QString CopyB;
    };
    TPrepared FPrepared;
    QString FOutputDevice;
    TMediaPlayer *FChime = nullptr;
    QString FMediaFile;
    qint32 FVolume = 0;
    QString FCopyA;
    QString FCopyB;
    QString FCopyError;
    const QString FTempFolder;
};

// Channel Number, of the type the windows and the settings name it by. The five
// channels differ in nothing but their number.
template <qint32 Number> class TNumberedMediaPlayerForm final : public TMediaPlayerForm
{
public:
    TNumberedMediaPlayerForm(QObject *Owner, const QString &TempFolder)
        : TMediaPlayerForm(Owner, Number, TempFolder)
    {
    }
};
using TMediaPlayerForm1 = TNumberedMediaPlayerForm<1>;
using TMediaPlayerForm2 = TNumberedMediaPlayerForm<2>;
using TMediaPlayerForm3 = TNumberedMediaPlayerForm<3>;
using TMediaPlayerForm4 = TNumberedMediaPlayerForm<4>;
using TMediaPlayerForm5 = TNumberedMediaPlayerForm<5>;

// The five channels; null until CreateMediaPlayerForms and after their destruction.
extern TMediaPlayerForm1 *MediaPlayerForm1;
extern TMediaPlayerForm2 *MediaPlayerForm2;
extern TMediaPlayerForm3 *MediaPlayerForm3;
extern TMediaPlayerForm4 *MediaPlayerForm4;
extern TMediaPlayerForm5 *MediaPlayerForm5;

// Creates channels 1 to 5 in this order, owned by Owner (which destroys them with
// itself), making their copies in TempFolder (ending with '/'), and sets the globals
// above.
void CreateMediaPlayerForms(QObject *Owner, const QString &TempFolder);
// Stops and destroys the five channels, 5 to 1, and clears the globals; safe to call twice.
void DestroyMediaPlayerForms();

// The channel for a channel number: 2..5 their own, every other number channel 1.
TMediaPlayerForm *ChannelForm(qint32 Channel);
