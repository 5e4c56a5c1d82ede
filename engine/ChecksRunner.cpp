/*
 * Looks ahead for events that would fail and keeps the reasons by event serial. Run() takes a
 * snapshot of the events, a pool thread probes their files, and Done() takes the findings back on
 * the Qt thread, so the members need no lock. One check runs at a time.
 */
#include "engine/ChecksRunner.h"

#include "engine/MediaProbe.h"
#include "engine/SchedulerClock.h"
#include "model/Config.h"
#include "model/History.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

TChecksRunner::TChecksRunner(QObject *Parent) : QObject(Parent), FHourly(new QTimer(this))
{
    FHourly->setInterval(HourMs);
    connect(FHourly, &QTimer::timeout, this, &TChecksRunner::Run);
    FHourly->start();
}

void TChecksRunner::Run()
{
    if (!AppConfig)
        return;
    // Three calls during one check lead to one further check, which sees the list as it is then.
    if (FRunning) {
        FAgain = true;
        return;
    }
    FRunning = true;
    FAgain = false;
    const QList<TCheckEvent> events = CheckSnapshot(AppConfig->Events, SchedulerNow(), RunsOn);
    // The pool thread works on the copied events alone and touches no member; self is only tested
    // back on the Qt thread.
    QThreadPool::globalInstance()->start([events, self = QPointer<TChecksRunner>(this)] {
        const QList<TCheckFinding> findings =
            CheckAhead(events, [](const QString &File) { return ProbeMedia(File); });
        // Back on the Qt thread, where the runner may be gone by now.
        QMetaObject::invokeMethod(
            qApp,
            [self, events, findings] {
                if (self)
                    self->Done(events, findings);
            },
            Qt::QueuedConnection);
    });
}

void TChecksRunner::Done(const QList<TCheckEvent> &Events, const QList<TCheckFinding> &Findings)
{
    FRunning = false;
    FWarnings.clear();
    for (const TCheckFinding &finding : Findings) {
        FWarnings.insert(finding.Serial, finding.Reason);
        const auto event = std::find_if(Events.cbegin(), Events.cend(), [&](const TCheckEvent &E) {
            return E.Serial == finding.Serial;
        });
        // Told once for each event, reason and day it would fail on.
        const QString key = QStringLiteral("%1|%2|%3")
                                .arg(finding.Serial)
                                .arg(finding.Reason, finding.Due.date().toString(Qt::ISODate));
        // The key decides only about the history: the warning above is set each time. Serial 7
        // failing on two days for one reason makes two records.
        if (!AppHistory || event == Events.cend() || FRecorded.contains(key))
            continue;
        FRecorded.insert(key);
        TRunRecord record;
        record.Due = finding.Due;
        record.Ran = SchedulerNow();
        record.EventType = event->EventType;
        record.Channel = event->Channel;
        record.MediaFile = event->MediaFile;
        record.Volume = event->Volume;
        record.Result = TRunResult::Warning;
        record.Reason = finding.Reason;
        record.Description = event->Description;
        AppHistory->Record(record);
    }
    Q_EMIT Finished();
    // FRunning is already false, so the run asked for meanwhile starts here, after Finished() has
    // gone out.
    if (FAgain)
        Run();
}

QString TChecksRunner::StatusText() const
{
    if (FWarnings.isEmpty())
        return QString();
    // Two texts, as the English one has no plural form of its own.
    return FWarnings.size() == 1
               ? tr("1 event will fail: see History")
               : tr("%n events will fail: see History", nullptr, int(FWarnings.size()));
}
