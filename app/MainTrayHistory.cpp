// The main window's part in the alerts: it gives the tray icon its hint and its
// warning, from the scheduler's state and the history.
#include "app/MainTray.h"
#include "app/SorvCore.h"
#include "app/TrayAlert.h"
#include "engine/Scheduler.h"
#include "engine/SchedulerClock.h"
#include "model/Alerts.h"
#include "model/Config.h"
#include "model/History.h"
#include "ui/HistoryPage.h"
#include "ui/MainEvents.h"

#include <QEvent>

QString TSorvMainForm::HintState() const
{
    if (!Core || !AppConfig)
        return QString();
    const TScheduler *scheduler = Core->Scheduler();
    QString state;
    if (scheduler->IsDisabled())
        state = tr("Disabled");
    else if (scheduler->IsMuted())
        state = tr("Muted");
    else
        state = NextEventText(AppConfig->Events, SchedulerNow(),
                              [scheduler](const TEventItem &Event, const QDate &Date) {
                                  return scheduler->RunsOn(Event, Date);
                              });
    // On a line of its own: whether the clock is kept right.
    const QString clock = Core->ClockNote();
    if (clock.isEmpty())
        return state;
    return state.isEmpty() ? clock : state + QLatin1Char('\n') + clock;
}

void TSorvMainForm::CreateTrayAlert()
{
    TrayAlert = new TTrayAlert(
        TrayIcon, [this] { return HintState(); }, this);
    connect(AppHistory, &THistory::Recorded, TrayAlert, &TTrayAlert::RunRecorded);
    connect(AppHistory, &THistory::Trouble, TrayAlert, &TTrayAlert::Notify);
    // Whoever opens the events window or the History page has seen the warning.
    connect(MainEventsForm->tsHistory, &THistoryPage::Seen, TrayAlert, &TTrayAlert::Acknowledge);
    // Mute and Disable, switched from the window, the tray menu or by the scheduler.
    connect(Core->Scheduler(), &TScheduler::MuteSwitched, TrayAlert, &TTrayAlert::Refresh);
    connect(Core->Scheduler(), &TScheduler::DisableSwitched, TrayAlert, &TTrayAlert::Refresh);
}

void TSorvMainForm::EventsWindowSeen(QEvent *Event)
{
    if (TrayAlert && (Event->type() == QEvent::Show || Event->type() == QEvent::WindowActivate))
        TrayAlert->Acknowledge();
}
