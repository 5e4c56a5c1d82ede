// The events window's part in keeping the schedule on time: it holds the sleep
// inhibitor for as long as the scheduler needs the computer awake, runs a pass at
// once on a resume from suspend, and says when the clock is not synchronised.
#include "engine/Scheduler.h"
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
    connect(SleepInhibitor, &TSleepInhibitor::Failed, this, [](const QString &Why) {
        qWarning("The computer may suspend during the schedule: %s", qPrintable(Why));
    });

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
    // A clock may have drifted or been set while the computer slept.
    connect(ResumeWatcher, &TResumeWatcher::Resumed, ClockSync, &TClockSync::Check);
    ClockSync->Start();
}

QString TMainEventsForm::ClockNote() const
{
    return ClockSync && !ClockSync->IsSynchronised() ? tr("Clock not synchronised") : QString();
}
