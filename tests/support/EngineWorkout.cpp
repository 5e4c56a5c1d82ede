/*
 * Drives the engine through a repeatable run of playback events, where remainders of the event
 * index choose the channel, file and variant. prepare() has to succeed first, because
 * playOnChannel() and preview() take their files from m_media by remainder. A failing step leaves
 * its text in m_error and its false travels up to the caller. The waits go through
 * QTest::qWaitFor, which keeps the Qt event loop running, so player notifications still arrive.
 * settle() belongs at the end, as it waits for the engine to become idle.
 */
#include "EngineWorkout.h"

#include "TestMedia.h"
#include "TestPulse.h"

#include "engine/GstSupport.h"
#include "engine/MedPlay.h"
#include "engine/MediaPlayer.h"
#include "engine/VolumeMaster.h"
#include "engine/VolumePlayer.h"
#include "support/Exceptions.h"

#include <QFile>
#include <QObject>
#include <QTest>

namespace {

constexpr double MediaSeconds = 0.3;
constexpr int EventWaitMs = 15000;
constexpr int Channels = 5;

TMediaPlayer *player(TMediaPlayerForm *channel, const char *name)
{
    return channel->findChild<TMediaPlayer *>(QLatin1String(name));
}

// A null player counts as not playing, so a wait may poll before findChild() finds anything.
bool isPlaying(const TMediaPlayer *player)
{
    return player && player->Mode() == TMPModes::mpPlaying;
}

void stopAllChannels()
{
    for (int channel = 1; channel <= Channels; ++channel)
        ChannelForm(channel)->StopPlayback();
}

} // namespace

EngineWorkout::EngineWorkout() : m_preview(std::make_unique<TMediaPlayer>())
{
    m_preview->AutoRewind = true;
    // As the event editor does: the end of a preview stops it.
    QObject::connect(m_preview.get(), &TMediaPlayer::OnNotify, [this] {
        if (m_preview->Mode() == TMPModes::mpPlaying)
            m_preview->Stop();
    });
}

EngineWorkout::~EngineWorkout() = default;

// Returns false in every case, so callers can write "return fail(...)" or "done || fail(...)"; the
// latter sets the text only when done is false.
bool EngineWorkout::fail(const QString &text)
{
    m_error = text;
    return false;
}

bool EngineWorkout::prepare(const QString &folder)
{
    for (const char *ext : {"wav", "mp3", "ogg", "flac"}) {
        const QString path = folder + QStringLiteral("/tone.") + QLatin1String(ext);
        if (!TestMedia::MakeMarkedTone(path, MediaSeconds))
            return fail(QStringLiteral("cannot make ") + path);
        m_media << path;
    }
    m_broken = folder + QStringLiteral("/broken.mp3");
    QFile broken(m_broken);
    // A short write is treated like a failed open, so the broken file has its full 20000 bytes
    // whenever prepare() succeeds.
    if (!broken.open(QIODevice::WriteOnly) || broken.write(QByteArray(20000, 'x')) != 20000)
        return fail(QStringLiteral("cannot write ") + m_broken);
    return true;
}

// The remainders overlap, so one event can do several things. Event 19 plays on channel 5 (19 % 5
// + 1), uses the broken file (19 % 10 == 9), stops all channels (19 % 4 == 3) and sets the master
// volume to 52000 because 19 is odd; 19 % 3 is 1, so no preview follows.
bool EngineWorkout::runEvent(int index)
{
    if (!playOnChannel(index))
        return false;
    if (index % 4 == 3)
        stopAllChannels();
    // Volume events in between set the mixer on the sound server.
    if (index % 5 == 4)
        SetMasterVolume(index % 2 ? 52000 : 65535);
    if (index % 3 == 2)
        return preview(index);
    return true;
}

bool EngineWorkout::playOnChannel(int index)
{
    // Channels repeat every 5 events and the four good files every 4, so a pairing of the two
    // comes round again only after 20 events.
    const int number = index % Channels + 1;
    TMediaPlayerForm *channel = ChannelForm(number);
    const bool broken = index % 10 == 9;
    const QString file = broken ? m_broken : m_media.at(index % m_media.size());
    const bool held = index % 7 == 6;
    // What the scheduler does for a media event: some are prepared a little ahead,
    // some preparations are given up for another file.
    const bool prepared = index % 6 == 1;
    // Index 5 shows a dropped preparation: 5 % 8 is 5, so file 2 is prepared, while the event
    // itself plays file 1. When both conditions hold, as for 13, the event's own file is prepared.
    if (prepared || index % 8 == 5)
        channel->PrepareFile(number, prepared ? file : m_media.at((index + 1) % m_media.size()));
    try {
        // When StartPrepared() returns false, the event falls back to the full stop, load and
        // start, just as if nothing had been prepared.
        if (!prepared || !channel->StartPrepared(file, 80, held)) {
            channel->StopPlayback();
            channel->LoadFile(number, file, 80);
            channel->StartPlayback(held);
        }
    } catch (const EMCIDeviceError &) {
        // The refusal is the wanted outcome here, and returning now skips the wait for a loop that
        // a refused file cannot reach.
        if (broken)
            return true;
        return fail(QStringLiteral("event %1 could not play %2").arg(index).arg(file));
    }
    if (broken)
        return fail(QStringLiteral("event %1 played the broken file").arg(index));
    if (held)
        channel->ResumePlayback();
    // Played to its end at least once: the second player has taken over.
    if (!QTest::qWaitFor([&] { return isPlaying(player(channel, "MediaPlayerB")); }, EventWaitMs))
        return fail(QStringLiteral("event %1 on channel %2 did not loop").arg(index).arg(number));
    return true;
}

// Called for every third index, so index / 3 numbers the previews: 2, 5, 8 and 11 take files 0, 1,
// 2 and 3, and 14 starts again at 0. Their parity alternates too, which makes toEnd alternate.
bool EngineWorkout::preview(int index)
{
    const QString file = m_media.at((index / 3) % m_media.size());
    m_preview->FileName = file;
    try {
        m_preview->Open();
    } catch (const EMCIDeviceError &error) {
        return fail(QStringLiteral("preview of %1: %2").arg(file, error.Message));
    }
    m_preview->Notify = true;
    m_preview->Play();
    SetPlayerVolume(m_preview.get(), 700);
    // Every other preview plays to its end; the others are stopped while they sound.
    const bool toEnd = index % 2 == 0;
    const bool done = QTest::qWaitFor(
        [&] {
            // mpStopped comes about through the OnNotify handler from the constructor, which calls
            // Stop() when a notification finds the player still playing.
            return toEnd ? m_preview->Mode() == TMPModes::mpStopped : m_preview->Position() > 0;
        },
        EventWaitMs);
    // Runs after a timeout as well, so the next preview starts from a closed player.
    m_preview->Stop();
    m_preview->Close();
    return done || fail(QStringLiteral("the preview of %1 did not play").arg(file));
}

bool EngineWorkout::settle(const TestPulse &pulse)
{
    // Everything that could keep a decoder busy is stopped, cancelled or closed before the wait
    // for the workers begins.
    stopAllChannels();
    for (int channel = 1; channel <= Channels; ++channel)
        ChannelForm(channel)->CancelPrepared();
    m_preview->Close();
    if (!SoundEngine::WaitForWorkers(std::chrono::milliseconds(EventWaitMs)))
        return fail(QStringLiteral("decoders are still running"));
    // The output stream lingers a little after the last sound, then closes.
    const bool closed = QTest::qWaitFor(
        [&] {
            return !pulse.pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")})
                        .contains(QLatin1String("application.name = \"Sorv\""));
        },
        EventWaitMs);
    return closed || fail(QStringLiteral("the output stream did not close"));
}
