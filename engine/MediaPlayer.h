#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

// The program's media player: one file, opened, played, paused and stopped, with
// its end reported through OnNotify on the Qt thread. Every player is mixed by
// one small sound engine into a single output stream of the desktop's sound
// server, which is what makes the hand-over between two players sample-exact.

enum class TMPModes
{
    mpNotReady,
    mpStopped,
    mpPlaying,
    mpRecording,
    mpSeeking,
    mpPaused,
    mpOpen
};

// Why the last report came.
enum class TMPNotifyValues
{
    nvSuccessful,
    nvSuperseded,
    nvAborted,
    nvFailure
};

enum class TMPTimeFormats
{
    tfMilliseconds
};

enum class TMPDeviceTypes
{
    dtAutoSelect
};

namespace SoundEngine {
class Decoder;
class Voice;
struct Report;
} // namespace SoundEngine

class TMediaPlayer : public QObject
{
    Q_OBJECT

public:
    explicit TMediaPlayer(QObject *Owner = nullptr);
    ~TMediaPlayer() override;

    // Set before Open.
    QString FileName;
    // Name shown in error texts instead of FileName (a channel plays a copy of the user's file).
    QString DisplayName;
    TMPDeviceTypes DeviceType = TMPDeviceTypes::dtAutoSelect;
    TMPTimeFormats TimeFormat = TMPTimeFormats::tfMilliseconds;
    // Play at the end of the file starts again from the beginning.
    bool AutoRewind = true;
    // Asks for a report of the next Stop or Pause too; Play and Resume always report their end.
    bool Notify = false;

    // Opens FileName and waits until its sound is ready; a device still open is closed
    // first. Throws EMCIDeviceError naming the file and the reason, after a few seconds
    // at most.
    void Open();
    // Starts opening File in the background and keeps the sound output ready, leaving
    // what this player plays as it is, so that an Open of that very file later finds
    // its first samples decoded. Replaces an earlier start; Close keeps it.
    void OpenAhead(const QString &File);
    // Drops what OpenAhead started.
    void DropAhead();
    // The sound server's output device (sink) to play on, by its name; empty for the
    // default output. Applies at once, also to a sound that plays.
    void SetOutputDevice(const QString &Device);
    QString OutputDevice() const { return FOutputDevice; }
    void Close();
    // Plays from the current position (from the beginning when at the end and
    // AutoRewind is on) without waiting. On a playing player playback just goes on and
    // the earlier play's report is superseded.
    void Play();
    // Stops at once and keeps the position.
    void Stop();
    // Pauses; a player opened but never played holds at the beginning.
    void Pause();
    // Continues a paused player; plays when it is not paused.
    void Resume();

    TMPModes Mode() const;
    TMPNotifyValues NotifyValue() const { return FNotifyValue; }
    // Identifier of the open device, 0 when closed; the player volume is sent to it.
    quint32 DeviceID() const;
    // Position and length in milliseconds (0 when closed; length -1 when unknown).
    qint64 Position() const;
    qint64 Length() const;

    // Arms the engine to start Next on the very sample after this player's last one
    // (neither being paused then), so that a loop of two players has no gap. The
    // report handler's own Play on Next then finds it playing. nullptr disarms.
    void SetSuccessor(TMediaPlayer *Next);

Q_SIGNALS:
    void OnNotify(TMediaPlayer *Sender);

private:
    void deliver(const SoundEngine::Report &report);
    // Ends a pending play report because of a command; Notify set on it supersedes.
    void endPendingPlay(bool notify);
    void post(TMPNotifyValues reason);
    bool takeNotify();

    // Takes the decoder OpenAhead started for FileName, or starts one.
    std::shared_ptr<SoundEngine::Decoder> takeDecoder(bool &ahead);

    std::shared_ptr<SoundEngine::Voice> FVoice;
    std::shared_ptr<SoundEngine::Decoder> FAhead;
    QString FAheadFile;
    QString FAheadDevice; // the device whose output OpenAhead holds
    QString FOutputDevice;
    TMPNotifyValues FNotifyValue = TMPNotifyValues::nvSuccessful;
};

// How long Open waits for a file and the sound output together (6 s). Tests shorten
// it, to see an open fail without waiting it out.
void SetMediaOpenTimeout(std::chrono::milliseconds time);
std::chrono::milliseconds MediaOpenTimeout();

// Error code of a media command: 0 on success.
constexpr quint32 MCIERR_NO_ERROR = 0;
constexpr quint32 MCIERR_INVALID_DEVICE_ID = 257;

// The set-audio volume command sent to an open device: Level 0 (silent) .. 1000 (full);
// values outside are held to that range. Returns an MCI error code.
quint32 MciSetAudioVolume(quint32 DeviceID, qint32 Level);
