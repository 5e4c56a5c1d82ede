// The events window's part in keeping the schedule on time: it says when the sleep
// inhibitor the program holds while events are due was refused, and when the clock
// is not synchronised.
#include "model/Config.h"
#include "platform/ClockSync.h"
#include "platform/SleepInhibitor.h"
#include "ui/MainEvents.h"

#include <QGridLayout>
#include <QLabel>

void TMainEventsForm::CreateAwakeWatch()
{
    if (SleepInhibitor) {
        connect(SleepInhibitor, &TSleepInhibitor::Failed, this,
                &TMainEventsForm::ShowKeepAwakeProblem);
        connect(SleepInhibitor, &TSleepInhibitor::Held, this,
                [this] { ShowKeepAwakeProblem(QString()); });
    }

    lbClock = new QLabel(tr("Clock not synchronised"), tsEvents);
    lbClock->setObjectName(QStringLiteral("lbClock"));
    lbClock->setVisible(!ClockNote().isEmpty());
    // A line of its own below the page, shown only while the clock is not kept right.
    auto *grid = static_cast<QGridLayout *>(tsEvents->layout());
    grid->addWidget(lbClock, grid->rowCount(), 0, 1, 2);
    if (ClockSync)
        connect(ClockSync, &TClockSync::SynchronisedChanged, lbClock,
                [this](bool Synchronised) { lbClock->setVisible(!Synchronised); });
    lbAwake = new QLabel(tr("The computer may suspend: it cannot be kept awake"), tsEvents);
    lbAwake->setObjectName(QStringLiteral("lbAwake"));
    lbAwake->hide();
    grid->addWidget(lbAwake, grid->rowCount(), 0, 1, 2);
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
