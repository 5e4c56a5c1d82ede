// The scheduler of the events window: the once-a-minute pass over the event
// list, the execution of one event, the channel-wide commands and the Mute and
// Disable switches.
#include "ui/MainEvents.h"

#include "engine/MedPlay.h"
#include "engine/Reboot.h"
#include "engine/VolumeMaster.h"
#include "model/Config.h"
#include "model/Schedule.h"
#include "support/ErrorReport.h"
#include "ui/EventPassCursor.h"
#include "ui/SchedulerClock.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPointer>

namespace {
constexpr qint32 kChannels = 5;
} // namespace

void TMainEventsForm::MyTimerTimer()
{
    // An error (a file no player can open) abandons the pass; the minute stays
    // processed, and the timer goes on with the next one.
    RunReported([this] { RunTickPass(); });
}

void TMainEventsForm::RunTickPass()
{
    if (cbDisable->isChecked()) {
        QCoreApplication::processEvents();
        return;
    }
    const QDateTime now = SchedulerNow();
    const QDateTime minute(now.date(), TimeToMinute(now));
    if (SameHourMinute(FLastTick, minute))
        return; // this minute has been processed (also by a pass still running below us)
    FLastTick = minute;

    const QPointer<TMainEventsForm> alive(this);
    TEventPassCursor pass(Events());
    for (qint32 step = 0; step < pass.Count(); ++step) {
        if (TEventItem *event = pass.Item(step)) {
            if ((event->Done || event->Skipped) && event->MarkTime.date() < now.date()) {
                event->Done = false;
                event->Skipped = false;
                event->MarkTime = QDateTime();
                lstEventList->viewport()->update();
            }
            if (IsEventTime(event->Hour, event->Minute, minute)) {
                const qint32 row = pass.IndexOf(step);
                if (row < lstEventList->count())
                    lstEventList->setCurrentRow(row);
                const bool enabled = event->Enabled;
                if (enabled)
                    ExecuteEvent(event);
                if (!alive || !AppConfig)
                    return;
                // Running it may have let messages run: touch it only if it is still there.
                if ((event = pass.Item(step))) {
                    event->Done = enabled;
                    event->Skipped = !enabled;
                    event->MarkTime = SchedulerNow();
                }
                lstEventList->viewport()->update();
            }
        }
        QCoreApplication::processEvents();
        if (!alive || !AppConfig)
            return;
    }
}

void TMainEventsForm::ExecuteEvent(TEventItem *Event)
{
    // The fields are copied first: the event may be deleted while it runs.
    switch (Event->EventType) {
    case etMedia: {
        const auto &media = static_cast<const TEventMediaItem &>(*Event);
        const QString file = media.MediaFile;
        PlayMedia(media.Channel, file, media.Volume);
        break;
    }
    case etVolume:
        ApplyMasterVolume(static_cast<const TEventVolumeItem &>(*Event).Volume);
        break;
    case etStop:
        StopChannel(static_cast<const TEventStopItem &>(*Event).Channel);
        break;
    case etClose:
        ExecuteClose();
        break;
    case etShutdown:
        ExecuteShutdown();
        break;
    case etVolumeWave:
        ApplyWaveVolume(static_cast<const TEventVolumeWaveItem &>(*Event).Volume);
        break;
    case etVolumeSynth:
        ApplySynthVolume(static_cast<const TEventVolumeSynthItem &>(*Event).Volume);
        break;
    default:
        break;
    }
}

void TMainEventsForm::PlayMedia(qint32 Channel, const QString &FileName, qint32 Volume)
{
    TMediaPlayerForm *channel = ChannelForm(Channel);
    if (!channel)
        return;
    channel->StopPlayback();
    if (!QFileInfo(FileName).isFile())
        return; // a missing file leaves the channel stopped
    channel->LoadFile(Channel, FileName, Volume);
    channel->StartPlayback(cbMute->isChecked());
}

void TMainEventsForm::StopChannel(qint32 Channel)
{
    if (Channel == 0) {
        StopAllChannels();
        return;
    }
    if (TMediaPlayerForm *channel = ChannelForm(Channel))
        channel->StopPlayback();
}

void TMainEventsForm::StopAllChannels()
{
    for (qint32 channel = 1; channel <= kChannels; ++channel)
        StopChannel(channel);
}

void TMainEventsForm::PauseAllChannels()
{
    for (qint32 number = 1; number <= kChannels; ++number)
        if (TMediaPlayerForm *channel = ChannelForm(number))
            channel->PausePlayback();
}

void TMainEventsForm::ResumeAllChannels()
{
    for (qint32 number = 1; number <= kChannels; ++number)
        if (TMediaPlayerForm *channel = ChannelForm(number))
            channel->ResumePlayback();
}

void TMainEventsForm::ExecuteClose()
{
    StopAllChannels();
    Q_EMIT CloseRequested();
}

void TMainEventsForm::ExecuteShutdown()
{
    ExecuteClose();
    ShutdownSystem();
}

void TMainEventsForm::StopEventPlayback(TEventItem *Event)
{
    if (!Event || Event->EventType != etMedia)
        return;
    const auto &media = static_cast<const TEventMediaItem &>(*Event);
    if (media.Channel < 1 || media.Channel > kChannels)
        return;
    const TMediaPlayerForm *channel = ChannelForm(media.Channel);
    if (channel && channel->HoldsFile(media.MediaFile))
        StopChannel(media.Channel);
}

void TMainEventsForm::ApplyMasterVolume(qint32 Percent)
{
    SetMasterVolume(MixerLevelFromPercent(Percent));
}

void TMainEventsForm::ApplyWaveVolume(qint32 Percent)
{
    SetWaveVolume(MixerLevelFromPercent(Percent));
}

void TMainEventsForm::ApplySynthVolume(qint32 Percent)
{
    SetSynthVolume(MixerLevelFromPercent(Percent));
}

void TMainEventsForm::UpdateStatusLabel()
{
    QPalette palette = lbStatus->palette();
    palette.setColor(QPalette::Window, Qt::yellow);
    if (cbDisable->isChecked()) {
        lbStatus->setText(QStringLiteral("DISABLED"));
        palette.setColor(QPalette::WindowText,
                         QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
    } else if (cbMute->isChecked()) {
        lbStatus->setText(QStringLiteral("NO SOUNDS"));
        palette.setColor(QPalette::WindowText, Qt::red);
    } else {
        lbStatus->clear();
        lbStatus->hide();
        return;
    }
    lbStatus->setPalette(palette);
    lbStatus->show();
}

void TMainEventsForm::cbDisableClick()
{
    RunReported([this] {
        UpdateStatusLabel();
        Q_EMIT DisableSwitched(cbDisable->isChecked());
        if (cbDisable->isChecked())
            StopAllChannels();
    });
}

void TMainEventsForm::cbMuteClick()
{
    RunReported([this] {
        UpdateStatusLabel();
        Q_EMIT MuteSwitched(cbMute->isChecked());
        if (cbMute->isChecked())
            PauseAllChannels();
        else
            ResumeAllChannels();
    });
}
