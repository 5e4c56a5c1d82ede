#include "engine/MedPlay.h"

#include "engine/MediaCopy.h"
#include "engine/MediaPlayer.h"
#include "engine/OutputChime.h"
#include "engine/OutputWatch.h"
#include "engine/SoundDevices.h"
#include "engine/SoundEngine.h"
#include "engine/VolumePlayer.h"
#include "support/Exceptions.h"
#include "support/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

TMediaPlayerForm1 *MediaPlayerForm1 = nullptr;
TMediaPlayerForm2 *MediaPlayerForm2 = nullptr;
TMediaPlayerForm3 *MediaPlayerForm3 = nullptr;
TMediaPlayerForm4 *MediaPlayerForm4 = nullptr;
TMediaPlayerForm5 *MediaPlayerForm5 = nullptr;

namespace {

// The extension of the file's name part, from its last dot, as spelled; empty without a dot.
QString extensionOf(const QString &fileName)
{
    const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

bool isPaused(const TMediaPlayer *player)
{
    return player->Mode() == TMPModes::mpPaused;
}

bool isPlaying(const TMediaPlayer *player)
{
    return player->Mode() == TMPModes::mpPlaying;
}

void removeFile(const QString &path)
{
    if (!path.isEmpty() && QFileInfo(path).isFile())
        QFile::remove(path);
}

template <typename T> void createChannel(T *&global, QObject *owner, const QString &tempFolder)
{
    global = new T(owner, tempFolder);
    QObject::connect(global, &QObject::destroyed, [&global] { global = nullptr; });
}

} // namespace

TMediaPlayerForm::TMediaPlayerForm(QObject *Owner, qint32 Number, const QString &TempFolder)
    : QObject(Owner), MediaPlayerA(new TMediaPlayer(this)), MediaPlayerB(new TMediaPlayer(this)),
      FTempFolder(TempFolder)
{
    setObjectName(QStringLiteral("MediaPlayerForm") + QString::number(Number));
    MediaPlayerA->setObjectName(QStringLiteral("MediaPlayerA"));
    MediaPlayerB->setObjectName(QStringLiteral("MediaPlayerB"));
    FormCreate();
    connect(MediaPlayerA, &TMediaPlayer::OnNotify, this, &TMediaPlayerForm::MediaPlayerANotify);
    connect(MediaPlayerB, &TMediaPlayer::OnNotify, this, &TMediaPlayerForm::MediaPlayerBNotify);
    MediaPlayerA->SetSuccessor(MediaPlayerB);
    MediaPlayerB->SetSuccessor(MediaPlayerA);
}

TMediaPlayerForm::~TMediaPlayerForm()
{
    // The players are our children and still alive here: silence them and drop the copies.
    if (FPlayerA && FPlayerB) {
        CancelPrepared();
        StopPlayback();
    }
}

void TMediaPlayerForm::FormCreate()
{
    FCopyA.clear();
    FCopyB.clear();
    FPlayerA = MediaPlayerA;
    FPlayerB = MediaPlayerB;
}

void TMediaPlayerForm::LoadFile(qint32 Channel, const QString &FileName, qint32 Volume)
{
    CancelPrepared();
    FMediaFile = FileName;
    FVolume = Volume;
    const QString prefix = QStringLiteral("ch") + QString::number(Channel);
    const QString ext = extensionOf(FileName);
    FCopyA = MakeUniqueFileName(FTempFolder, prefix, ext);
    FCopyError = CopyMediaFile(FileName, FCopyA);
    FCopyB = MakeUniqueFileName(FTempFolder, prefix, ext);
    // A file that could not be copied once (a dead share stalls for seconds) is not
    // tried again: the channel cannot play it anyway.
    if (FCopyError.isEmpty())
        FCopyError = CopyMediaFile(FileName, FCopyB);
}

void TMediaPlayerForm::PrepareFile(qint32 Channel, const QString &FileName)
{
    CancelPrepared();
    if (!QFileInfo(FileName).isFile())
        return;
    const QString prefix = QStringLiteral("ch") + QString::number(Channel);
    const QString ext = extensionOf(FileName);
    TPrepared prepared{FileName, MakeUniqueFileName(FTempFolder, prefix, ext), QString()};
    if (!CopyMediaFile(FileName, prepared.CopyA).isEmpty())
        return;
    prepared.CopyB = MakeUniqueFileName(FTempFolder, prefix, ext);
    if (!CopyMediaFile(FileName, prepared.CopyB).isEmpty()) {
        removeFile(prepared.CopyA);
        return;
    }
    FPlayerA->OpenAhead(prepared.CopyA);
    FPlayerB->OpenAhead(prepared.CopyB);
    FPrepared = prepared;
}

bool TMediaPlayerForm::StartPrepared(const QString &FileName, qint32 Volume, bool StartPaused)
{
    if (FPrepared.File.isEmpty() || FPrepared.File != FileName)
        return false;
    const TPrepared prepared = FPrepared;
    FPrepared = TPrepared();
    StopPlayback();
    FMediaFile = prepared.File;
    FVolume = Volume;
    FCopyA = prepared.CopyA;
    FCopyB = prepared.CopyB;
    FCopyError.clear();
    try {
        StartPlayback(StartPaused);
    } catch (...) {
        // A failed open leaves the other player's decoder unused.
        FPlayerA->DropAhead();
        FPlayerB->DropAhead();
        throw;
    }
    return true;
}

void TMediaPlayerForm::CancelPrepared()
{
    if (FPrepared.File.isEmpty())
        return;
    FPlayerA->DropAhead();
    FPlayerB->DropAhead();
    removeFile(FPrepared.CopyA);
    removeFile(FPrepared.CopyB);
    FPrepared = TPrepared();
}

void TMediaPlayerForm::openCopy(TMediaPlayer *player, const QString &copy)
{
    player->FileName = copy;
    player->DisplayName = FMediaFile;
    try {
        player->Open();
    } catch (const EMCIDeviceError &) {
        // The player only saw a missing copy; say why the copy is missing.
        if (FCopyError.isEmpty())
            throw;
        if (!QFileInfo::exists(FMediaFile))
            throw EMCIDeviceError(TMediaPlayer::tr("File not found: %1").arg(FMediaFile));
        throw EMCIDeviceError(
            TMediaPlayer::tr("Cannot play \"%1\": %2.").arg(FMediaFile, FCopyError));
    }
    player->TimeFormat = TMPTimeFormats::tfMilliseconds;
    player->Notify = true;
}

void TMediaPlayerForm::StartPlayback(bool StartPaused)
{
    StopPlayback();
    // Both players name their copies before anything can fail, so that the next stop
    // deletes both even when A cannot be opened.
    FPlayerA->FileName = FCopyA;
    FPlayerB->FileName = FCopyB;
    openCopy(FPlayerA, FCopyA);
    FPlayerA->AutoRewind = true;
    // A sounds from its first sample: at the channel's volume, not at full volume
    // until B has opened too.
    SetPlayerVolume(FPlayerA, PlayerLevelFromPercent(FVolume));
    if (StartPaused)
        FPlayerA->Pause();
    else
        FPlayerA->Play();
    try {
        openCopy(FPlayerB, FCopyB);
    } catch (...) {
        // A start fails as a whole: A alone would play the file once and fall silent,
        // while the caller reports the channel as failed.
        StopPlayback();
        throw;
    }
    FPlayerB->Stop();
    SetPlayerVolume(FPlayerB, PlayerLevelFromPercent(FVolume));
}

void TMediaPlayerForm::StopPlayback()
{
    // Stopped players are closed too: an idle channel holds no decoder and no file.
    for (TMediaPlayer *player : {FPlayerA, FPlayerB}) {
        if (isPlaying(player) || isPaused(player))
            player->Stop();
        player->Close();
    }
    for (TMediaPlayer *player : {FPlayerA, FPlayerB})
        removeFile(player->FileName);
    Q_EMIT Stopped();
}

bool TMediaPlayerForm::IsPlaying() const
{
    return isPlaying(FPlayerA) || isPlaying(FPlayerB);
}

void TMediaPlayerForm::PausePlayback()
{
    if (isPlaying(FPlayerA))
        FPlayerA->Pause();
    if (isPlaying(FPlayerB))
        FPlayerB->Pause();
}

void TMediaPlayerForm::ResumePlayback()
{
    if (isPaused(FPlayerA))
        FPlayerA->Resume();
    if (isPaused(FPlayerB))
        FPlayerB->Resume();
}

bool TMediaPlayerForm::HoldsFile(const QString &FileName) const
{
    // Case is ignored for ASCII letters only, as the file system's own names would be.
    if (FileName.size() != FMediaFile.size())
        return false;
    for (int i = 0; i < FileName.size(); ++i) {
        QChar a = FileName.at(i), b = FMediaFile.at(i);
        if (a.unicode() < 128)
            a = a.toLower();
        if (b.unicode() < 128)
            b = b.toLower();
        if (a != b)
            return false;
    }
    return true;
}

// A report that arrives after its player has been started again (a file shorter than
// the way of the report) is stale: the hand-over has already happened.
void TMediaPlayerForm::PassTurn(TMediaPlayer *Ended, TMediaPlayer *Next)
{
    if (Ended->NotifyValue() == TMPNotifyValues::nvSuccessful && !isPaused(FPlayerA) &&
        !isPaused(FPlayerB) && !isPlaying(Ended))
        Next->Play();
}

void TMediaPlayerForm::MediaPlayerANotify(TMediaPlayer *)
{
    PassTurn(FPlayerA, FPlayerB);
}

void TMediaPlayerForm::MediaPlayerBNotify(TMediaPlayer *)
{
    PassTurn(FPlayerB, FPlayerA);
}

void TMediaPlayerForm::SetOutputDevice(const QString &Device)
{
    const bool changed = Device != FOutputDevice;
    FOutputDevice = Device;
    FPlayerA->SetOutputDevice(Device);
    FPlayerB->SetOutputDevice(Device);
    if (changed)
        Q_EMIT OutputDeviceChanged();
}

QString TMediaPlayerForm::OutputWarning() const
{
    const bool there = SoundEngine::Engine::instance().deviceThere(FOutputDevice);
    const auto device =
        SoundEngine::SinkMonitor::instance().find(there ? FOutputDevice : QString());
    QStringList problems;
    if (!there)
        problems << TMediaPlayer::tr("Output \"%1\" is missing: playing on the default output")
                        .arg(OutputDeviceName(FOutputDevice));
    if (device && (device->Muted || device->VolumePercent == 0))
        problems << TMediaPlayer::tr("Output muted");
    return problems.join(QStringLiteral("; "));
}

void TMediaPlayerForm::PlayChime(const QString &Device, qint32 Volume)
{
    if (!FChime) {
        FChime = new TMediaPlayer(this);
        FChime->setObjectName(QStringLiteral("MediaPlayerChime"));
        // Played out, it lets go of its file.
        connect(FChime, &TMediaPlayer::OnNotify, this, [this] {
            if (FChime->Mode() == TMPModes::mpStopped)
                FChime->Close();
        });
    }
    FChime->SetOutputDevice(Device);
    FChime->FileName = OutputChimeFile(FTempFolder);
    FChime->AutoRewind = true;
    FChime->Open();
    SetPlayerVolume(FChime, PlayerLevelFromPercent(Volume));
    FChime->Play();
}

void CreateMediaPlayerForms(QObject *Owner, const QString &TempFolder)
{
    createChannel(MediaPlayerForm1, Owner, TempFolder);
    createChannel(MediaPlayerForm2, Owner, TempFolder);
    createChannel(MediaPlayerForm3, Owner, TempFolder);
    createChannel(MediaPlayerForm4, Owner, TempFolder);
    createChannel(MediaPlayerForm5, Owner, TempFolder);
}

void DestroyMediaPlayerForms()
{
    delete MediaPlayerForm5;
    delete MediaPlayerForm4;
    delete MediaPlayerForm3;
    delete MediaPlayerForm2;
    delete MediaPlayerForm1;
}

TMediaPlayerForm *ChannelForm(qint32 Channel)
{
    switch (Channel) {
    case 2:
        return MediaPlayerForm2;
    case 3:
        return MediaPlayerForm3;
    case 4:
        return MediaPlayerForm4;
    case 5:
        return MediaPlayerForm5;
    default:
        return MediaPlayerForm1;
    }
}
