// The events window's side of the scheduler: its handlers pass each command to
// the scheduler handed to it, and the switches, the status label and the list follow
// the scheduler's signals.
#include "ui/MainEvents.h"

#include "engine/Scheduler.h"
#include "platform/ErrorReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>

void TMainEventsForm::ConnectScheduler()
{
    connect(FScheduler, &TScheduler::MuteSwitched, this, [this](bool On) {
        if (cbMute->isChecked() != On) {
            const QSignalBlocker blocker(cbMute);
            cbMute->setChecked(On);
        }
        Q_EMIT MuteSwitched(On);
    });
    connect(FScheduler, &TScheduler::DisableSwitched, this, [this](bool On) {
        if (cbDisable->isChecked() != On) {
            const QSignalBlocker blocker(cbDisable);
            cbDisable->setChecked(On);
        }
        Q_EMIT DisableSwitched(On);
    });
    connect(FScheduler, &TScheduler::StatusChanged, this, &TMainEventsForm::UpdateStatusLabel);
    connect(FScheduler, &TScheduler::MarksChanged, this,
            [this] { lstEventList->viewport()->update(); });
    connect(FScheduler, &TScheduler::CurrentEventChanged, this, [this](qint32 Index) {
        if (Index >= 0 && Index < lstEventList->count())
            lstEventList->setCurrentRow(Index);
    });
    connect(FScheduler, &TScheduler::CloseRequested, this, &TMainEventsForm::CloseRequested);
}

void TMainEventsForm::MyTimerTimer()
{
    // An event's failure is its run's record and the pass goes on with the next one;
    // only what fails outside the events (none expected) reaches the error report.
    RunReported([this] { FScheduler->MyTimerTimer(); });
}

void TMainEventsForm::ExecuteEvent(TEventItem *Event)
{
    FScheduler->ExecuteEvent(Event);
}

void TMainEventsForm::PlayMedia(qint32 Channel, const QString &FileName, qint32 Volume)
{
    FScheduler->PlayMedia(Channel, FileName, Volume);
}

void TMainEventsForm::StopChannel(qint32 Channel)
{
    FScheduler->StopChannel(Channel);
}

void TMainEventsForm::StopAllChannels()
{
    FScheduler->StopAllChannels();
}

void TMainEventsForm::PauseAllChannels()
{
    FScheduler->PauseAllChannels();
}

void TMainEventsForm::ResumeAllChannels()
{
    FScheduler->ResumeAllChannels();
}

void TMainEventsForm::ExecuteClose()
{
    FScheduler->ExecuteClose();
}

void TMainEventsForm::ExecuteShutdown()
{
    FScheduler->ExecuteShutdown();
}

void TMainEventsForm::StopEventPlayback(TEventItem *Event)
{
    FScheduler->StopEventPlayback(Event);
}

void TMainEventsForm::ApplyMasterVolume(qint32 Percent)
{
    FScheduler->ApplyMasterVolume(Percent);
}

void TMainEventsForm::ApplyWaveVolume(qint32 Percent)
{
    FScheduler->ApplyWaveVolume(Percent);
}

void TMainEventsForm::ApplySynthVolume(qint32 Percent)
{
    FScheduler->ApplySynthVolume(Percent);
}

void TMainEventsForm::UpdateStatusLabel()
{
    const QString text = FScheduler->StatusText();
    lbStatus->setToolTip(FScheduler->StatusDetails());
    if (text.isEmpty()) {
        lbStatus->clear();
        lbStatus->hide();
        return;
    }
    QPalette palette = lbStatus->palette();
    palette.setColor(QPalette::Window, Qt::yellow);
    // DISABLED in dark grey: it reads "switched off" and stays as legible on the
    // yellow as the red of NO SOUNDS (the style's grey for disabled text is too light).
    palette.setColor(QPalette::WindowText,
                     FScheduler->IsDisabled() ? QColor(0x50, 0x50, 0x50) : QColor(Qt::red));
    lbStatus->setText(text);
    lbStatus->setPalette(palette);
    lbStatus->show();
}

void TMainEventsForm::cbDisableClick()
{
    RunReported([this] { FScheduler->SetDisabled(cbDisable->isChecked()); });
}

void TMainEventsForm::cbMuteClick()
{
    RunReported([this] { FScheduler->SetMuted(cbMute->isChecked()); });
}
