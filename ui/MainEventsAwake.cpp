// The events window's part in keeping the schedule on time: it holds the sleep
// inhibitor for as long as the scheduler needs the computer awake, runs a pass at
// once on a resume from suspend, and says when the clock is not synchronised.
#include "engine/Scheduler.h"
#include "model/Config.h"
#include "platform/ClockSync.h"
#include "platform/ResumeWatcher.h"
#include "platform/SleepInhibitor.h"
#include "ui/MainEvents.h"

#include <QGridLayout>
#include <QLabel>

void TMainEventsForm::CreateAwakeWatch()
{
    SleepInhibitor = new TSleepInhibitor(this);
    connect(FScheduler, &TScheduler::StayAwakeChanged, SleepInhibitor, [this](const QString &Why) {
        if (Why.isEmpty())
            SleepInhibitor->Release();
        else
            SleepInhibitor->Hold(Why);
    });
    connect(SleepInhibitor, &TSleepInhibitor::Failed, this, [this](const QString &Why) {
        qWarning("The computer may suspend during the schedule: %s", qPrintable(Why));
        ShowKeepAwakeProblem(Why);
    });
    connect(SleepInhibitor, &TSleepInhibitor::Held, this,
            [this] { ShowKeepAwakeProblem(QString()); });

    // The timer would come within 2.5 s; the events of the sleep are due now.
    ResumeWatcher = new TResumeWatcher(this);
    connect(ResumeWatcher, &TResumeWatcher::Resumed, this, &TMainEventsForm::MyTimerTimer,
            Qt::QueuedConnection);

    ClockSync = new TClockSync(this);
    lbClock = new QLabel(tr("Clock not synchronised"), tsEvents);
    lbClock->setObjectName(QStringLiteral("lbClock"));
    lbClock->hide();
    // A line of its own below the page, shown only while the clock is not kept right.
    auto *grid = static_cast<QGridLayout *>(tsEvents->layout());
    grid->addWidget(lbClock, grid->rowCount(), 0, 1, 2);
    connect(ClockSync, &TClockSync::SynchronisedChanged, lbClock,
            [this](bool Synchronised) { lbClock->setVisible(!Synchronised); });
    lbAwake = new QLabel(tr("The computer may suspend: it cannot be kept awake"), tsEvents);
    lbAwake->setObjectName(QStringLiteral("lbAwake"));
    lbAwake->hide();
    grid->addWidget(lbAwake, grid->rowCount(), 0, 1, 2);
    // A clock may have drifted or been set while the computer slept.
    connect(ResumeWatcher, &TResumeWatcher::Resumed, ClockSync, &TClockSync::Check);
    ClockSync->Start();
}

// Said where the user looks, beside the option and below the list, until an
// inhibitor is held or the option goes off; the system's reason is the tooltip.
void TMainEventsForm::ShowKeepAwakeProblem(const QString &Why)
{
    const bool shown = !Why.isEmpty() && AppConfig && AppConfig->KeepAwake;
    const QString details = tr("The system did not let Sorv keep the computer awake: %1").arg(Why);
    for (QLabel *label : {lbAwake, lbKeepAwakeFailed}) {
        if (!label)
            continue;
        label->setToolTip(shown ? details : QString());
        label->adjustSize();
        label->setVisible(shown);
    }
}

QString TMainEventsForm::ClockNote() const
{
    return ClockSync && !ClockSync->IsSynchronised() ? tr("Clock not synchronised") : QString();
}
