/*
 * Gives the engine's voices the manner of an MCI device: open, play, pause, stop and a report when
 * a play ends. Each player keeps one voice from construction to destruction and touches its fields
 * under the engine's mutex. Open fits the voice with a decoder, either a new one or the one
 * OpenAhead started earlier. Reports travel from the voice through a queued call to deliver, which
 * drops those of an earlier session and emits OnNotify for the rest.
 */
#include "engine/MediaPlayer.h"

#include "engine/SoundEngine.h"
#include "support/Exceptions.h"
#include "support/Translations.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <atomic>

using SoundEngine::Engine;
using SoundEngine::Report;
using SoundEngine::ReportReason;
using SoundEngine::VoiceState;

namespace {

// How long Open may wait for a file and the sound output together.
std::atomic<int> openTimeoutMs{6000};
// Floor for the later waits in Open, which can therefore run past the timeout: a decoder ready
// after 5800 of 6000 ms leaves 200 ms, and the output still gets 1000.
constexpr auto MinOutputWait = std::chrono::seconds(1);

// While an end report is delivered: the successor the engine already started at
// that end. The report handler's Play on it is that very play and changes nothing.
struct HandOver
{
    const void *next = nullptr;
    quint64 token = 0;
    bool taken = false;
};
// Points to a local of deliver while its handlers run, else null. It has no lock of its own, so
// the players must share one thread.
HandOver *currentHandOver = nullptr;

TMPNotifyValues notifyValue(ReportReason reason)
{
    switch (reason) {
    case ReportReason::Successful:
        return TMPNotifyValues::nvSuccessful;
    case ReportReason::Superseded:
        return TMPNotifyValues::nvSuperseded;
    case ReportReason::Aborted:
        return TMPNotifyValues::nvAborted;
    case ReportReason::Failure:
        break;
    }
    return TMPNotifyValues::nvFailure;
}

ReportReason reportReason(TMPNotifyValues value)
{
    switch (value) {
    case TMPNotifyValues::nvSuccessful:
        return ReportReason::Successful;
    case TMPNotifyValues::nvSuperseded:
        return ReportReason::Superseded;
    case TMPNotifyValues::nvAborted:
        return ReportReason::Aborted;
    case TMPNotifyValues::nvFailure:
        break;
    }
    return ReportReason::Failure;
}

using Lock = std::lock_guard<std::mutex>;

// GStreamer's texts are sentences; inside ours they follow a colon.
QString asClause(QString text)
{
    // The second letter is tested to spare names and acronyms: "Could not" becomes "could not",
    // but "GStreamer" stays.
    if (ClausesStartLowerCase() && text.size() > 1 && text.at(0).isUpper() && text.at(1).isLower())
        text[0] = text.at(0).toLower();
    return text;
}

} // namespace

void SetMediaOpenTimeout(std::chrono::milliseconds time)
{
    openTimeoutMs = int(std::max<qint64>(time.count(), 0));
}

std::chrono::milliseconds MediaOpenTimeout()
{
    return std::chrono::milliseconds(openTimeoutMs.load());
}

TMediaPlayer::TMediaPlayer(QObject *Owner) : QObject(Owner), FVoice(Engine::instance().addVoice())
{
    Lock lock(Engine::instance().mutex());
    FVoice->owner = this;
    // Runs under the engine's lock, on the mixer's thread or ours; the destructor
    // clears it under the same lock before this object goes.
    FVoice->post = [this](const Report &report) {
        // Queued even on our own thread: the caller holds the engine's lock, and a handler run
        // directly would lock it again in Play or Stop. Qt discards calls still queued when this
        // object is destroyed.
        QMetaObject::invokeMethod(
            this, [this, report] { deliver(report); }, Qt::QueuedConnection);
    };
}

TMediaPlayer::~TMediaPlayer()
{
    // Both take what they need of the engine themselves; Close locks its mutex, so neither may
    // move into the locked block below.
    DropAhead();
    Close();
    {
        Lock lock(Engine::instance().mutex());
        FVoice->post = nullptr;
        FVoice->owner = nullptr;
    }
    Engine::instance().removeVoice(FVoice);
}

void TMediaPlayer::Open()
{
    // Closing first means that a failed open leaves the player closed, not on its former file. The
    // voice is not touched again until everything is ready.
    Close();
    const QString name = DisplayName.isEmpty() ? FileName : DisplayName;
    Engine &engine = Engine::instance();
    const auto timeout = MediaOpenTimeout();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool ahead = false;
    auto decoder = takeDecoder(ahead);
    // Asked for before the decoder is waited on, so that the output can come up in the meantime.
    engine.requestOutput(FOutputDevice);
    QString problem = decoder->waitReady(timeout);
    if (!problem.isEmpty() && ahead) {
        // Opened ahead, the file may have been changing then: try it once more now.
        decoder->release();
        decoder = SoundEngine::Decoder::start(FileName);
        problem = decoder->waitReady(std::max<std::chrono::milliseconds>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                  std::chrono::steady_clock::now()),
            MinOutputWait));
    }
    if (problem.isEmpty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const QString output = engine.waitOutput(
            FOutputDevice, std::max<std::chrono::milliseconds>(left, MinOutputWait));
        if (!output.isEmpty())
            problem = tr("there is no sound output (%1)").arg(output);
    }
    if (!problem.isEmpty()) {
        decoder->release();
        // A missing file is named in the same words everywhere.
        if (!QFileInfo::exists(FileName))
            throw EMCIDeviceError(tr("File not found: %1").arg(name));
        throw EMCIDeviceError(tr("Cannot play \"%1\": %2.").arg(name, asClause(problem)));
    }
    Lock lock(engine.mutex());
    SoundEngine::Voice &v = *FVoice;
    v.decoder = std::move(decoder);
    v.state = VoiceState::Stopped;
    v.deviceId = engine.newDeviceId();
    // Reports still queued from before this open now carry an old number, and deliver ignores
    // them.
    ++v.session;
    v.reportPending = false;
    v.atEnd = false;
    v.rewinding = false;
    v.autoRewind = AutoRewind;
    // Every open returns to full volume, so a caller must set the volume after opening, not
    // before.
    v.gain = v.gainNow = 1.0f;
    v.position = 0;
}

std::shared_ptr<SoundEngine::Decoder> TMediaPlayer::takeDecoder(bool &ahead)
{
    // The name must match exactly. On a mismatch the prepared decoder stays where it is for a
    // later open, and a new one is started.
    ahead = FAhead && FAheadFile == FileName;
    if (!ahead)
        return SoundEngine::Decoder::start(FileName);
    // The move leaves FAhead null, so DropAhead does not release the decoder being handed out.
    auto decoder = std::move(FAhead);
    DropAhead(); // only the output's hold is left to end
    return decoder;
}

void TMediaPlayer::OpenAhead(const QString &File)
{
    DropAhead();
    FAhead = SoundEngine::Decoder::start(File);
    FAheadFile = File;
    // Remembered because SetOutputDevice may change FOutputDevice before the hold ends, and the
    // hold must end on the device it was taken on.
    FAheadDevice = FOutputDevice;
    Engine::instance().holdOutput(FAheadDevice, true);
}

void TMediaPlayer::DropAhead()
{
    if (FAheadFile.isNull())
        return;
    if (FAhead)
        FAhead->release();
    FAhead.reset();
    FAheadFile = QString();
    Engine::instance().holdOutput(FAheadDevice, false);
}

void TMediaPlayer::SetOutputDevice(const QString &Device)
{
    FOutputDevice = Device;
    Engine &engine = Engine::instance();
    bool playing = false;
    {
        Lock lock(engine.mutex());
        FVoice->outputDevice = Device;
        playing = FVoice->state == VoiceState::Playing;
    }
    // Only a playing voice needs the new output now; otherwise the next Open, Play or Resume asks
    // for it.
    if (playing)
        engine.requestOutput(Device);
}

void TMediaPlayer::Close()
{
    Lock lock(Engine::instance().mutex());
    SoundEngine::Voice &v = *FVoice;
    if (v.state == VoiceState::Closed)
        return;
    v.decoder->release();
    v.decoder.reset();
    v.state = VoiceState::Closed;
    v.deviceId = 0;
    // A pending play gets no report when closed: its flag is cleared below, and reports already
    // queued become stale through this count.
    ++v.session;
    v.reportPending = false;
}

void TMediaPlayer::Play()
{
    takeNotify(); // a play always reports its end
    Engine &engine = Engine::instance();
    {
        Lock lock(engine.mutex());
        SoundEngine::Voice &v = *FVoice;
        if (v.state == VoiceState::Closed)
            return;
        v.autoRewind = AutoRewind;
        HandOver *handOver = currentHandOver;
        // Example: A ends and the engine starts B with token 7. A's handler calls B's Play, finds
        // token 7 still current and leaves B running. If B has been started anew since, the tokens
        // differ and the call counts as an ordinary play, as does a second Play from the same
        // handler.
        if (handOver && handOver->next == this && !handOver->taken &&
            handOver->token == v.playToken) {
            handOver->taken = true;
            return;
        }
        // Playing already: the sound goes on without a restart. The earlier play is reported as
        // superseded, and this one takes over the report at the end.
        if (v.state == VoiceState::Playing) {
            if (v.reportPending)
                post(TMPNotifyValues::nvSuperseded);
            v.reportPending = true;
            return;
        }
        engine.startVoice(v);
    }
    engine.requestOutput(FOutputDevice);
}

void TMediaPlayer::Stop()
{
    // With Notify set, stopping a pending play posts two reports, superseded for the play and then
    // successful for the stop. Without it there is just one, aborted.
    const bool notify = takeNotify();
    Lock lock(Engine::instance().mutex());
    SoundEngine::Voice &v = *FVoice;
    if (v.state == VoiceState::Closed)
        return;
    endPendingPlay(notify);
    if (v.state == VoiceState::Playing || v.state == VoiceState::Paused)
        v.state = VoiceState::Stopped;
    if (notify)
        post(TMPNotifyValues::nvSuccessful);
}

void TMediaPlayer::Pause()
{
    const bool notify = takeNotify();
    Lock lock(Engine::instance().mutex());
    SoundEngine::Voice &v = *FVoice;
    if (v.state == VoiceState::Closed)
        return;
    endPendingPlay(notify);
    // Any open voice becomes paused, even a stopped one, so a later Resume will start it.
    v.state = VoiceState::Paused;
    if (notify)
        post(TMPNotifyValues::nvSuccessful);
}

void TMediaPlayer::Resume()
{
    Engine &engine = Engine::instance();
    bool resumed = false;
    {
        Lock lock(engine.mutex());
        SoundEngine::Voice &v = *FVoice;
        if (v.state == VoiceState::Paused) {
            takeNotify(); // like a play, a resumed play reports its end
            v.autoRewind = AutoRewind;
            engine.startVoice(v);
            resumed = true;
        }
    }
    if (resumed)
        engine.requestOutput(FOutputDevice);
    else
        Play();
}

TMPModes TMediaPlayer::Mode() const
{
    Lock lock(Engine::instance().mutex());
    switch (FVoice->state) {
    case VoiceState::Closed:
        return TMPModes::mpNotReady;
    case VoiceState::Stopped:
        return TMPModes::mpStopped;
    case VoiceState::Playing:
        return TMPModes::mpPlaying;
    case VoiceState::Paused:
        return TMPModes::mpPaused;
    }
    return TMPModes::mpNotReady;
}

quint32 TMediaPlayer::DeviceID() const
{
    Lock lock(Engine::instance().mutex());
    return FVoice->deviceId;
}

qint64 TMediaPlayer::Position() const
{
    Lock lock(Engine::instance().mutex());
    if (FVoice->state == VoiceState::Closed)
        return 0;
    // At the end the decoder's length is used, so that Position agrees with Length. A negative
    // length means it is not known, and the voice's own count serves instead.
    const qint64 frames = FVoice->atEnd && FVoice->decoder->lengthFrames() >= 0
                              ? FVoice->decoder->lengthFrames()
                              : FVoice->position;
    return frames * 1000 / SoundEngine::SampleRate;
}

qint64 TMediaPlayer::Length() const
{
    Lock lock(Engine::instance().mutex());
    if (FVoice->state == VoiceState::Closed)
        return 0;
    const qint64 frames = FVoice->decoder->lengthFrames();
    // Whole milliseconds, rounded down; an unknown length is given as -1, a closed player as 0.
    return frames < 0 ? -1 : frames * 1000 / SoundEngine::SampleRate;
}

void TMediaPlayer::SetSuccessor(TMediaPlayer *Next)
{
    Lock lock(Engine::instance().mutex());
    // Held weakly, so two players that name each other do not keep their voices alive. Null clears
    // the successor.
    FVoice->successor = Next ? Next->FVoice : std::weak_ptr<SoundEngine::Voice>();
}

bool TMediaPlayer::takeNotify()
{
    // Notify holds for one command only: whoever wants a report sets it before each call. Play,
    // Stop and Pause use it up even when the player is closed.
    const bool notify = Notify;
    Notify = false;
    return notify;
}

// Under the engine's lock.
void TMediaPlayer::endPendingPlay(bool notify)
{
    if (!FVoice->reportPending)
        return;
    // Cleared before posting, so that one play is reported once.
    FVoice->reportPending = false;
    post(notify ? TMPNotifyValues::nvSuperseded : TMPNotifyValues::nvAborted);
}

// Under the engine's lock.
void TMediaPlayer::post(TMPNotifyValues reason)
{
    Report report;
    // Stamped now and compared in deliver, since the player may be closed or reopened while the
    // report is queued.
    report.session = FVoice->session;
    report.reason = reportReason(reason);
    FVoice->post(report);
}

void TMediaPlayer::deliver(const Report &report)
{
    {
        Lock lock(Engine::instance().mutex());
        if (report.session != FVoice->session)
            return; // closed or opened anew since
    }
    FNotifyValue = notifyValue(report.reason);
    HandOver handOver{report.startedNext, report.startedToken, false};
    // Saved and put back because a handler that runs an event loop can have another report
    // delivered inside this one. The engine's lock is free by now, so handlers may call the
    // player.
    HandOver *outer = currentHandOver;
    currentHandOver = report.startedNext ? &handOver : nullptr;
    Q_EMIT OnNotify(this);
    currentHandOver = outer;
}

quint32 MciSetAudioVolume(quint32 DeviceID, qint32 Level)
{
    Lock lock(Engine::instance().mutex());
    SoundEngine::Voice *voice = Engine::instance().findDevice(DeviceID);
    if (!voice)
        return MCIERR_INVALID_DEVICE_ID;
    // Level runs from 0 to 1000: 250 gives 0.25, and 1500 is cut to 1.0.
    voice->gain = float(std::clamp(Level, 0, 1000)) / 1000.0f;
    // The mixer moves to it: a voice that sounds glides over one block, so it does
    // not click; one that has not sounded since its start begins at it.
    return MCIERR_NO_ERROR;
}
