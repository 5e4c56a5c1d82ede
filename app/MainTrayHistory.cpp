// The main window's part in the history and the alerts: it opens the history beside
// the settings file, and gives the tray icon its hint and its warning.
#include "app/MainTray.h"
#include "app/TrayAlert.h"
#include "engine/Scheduler.h"
#include "engine/SchedulerClock.h"
#include "model/Alerts.h"
#include "model/Config.h"
#include "model/History.h"
#include "ui/HistoryPage.h"
#include "ui/MainEvents.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QLocale>

namespace {

TRunRecord ProgramNote(const QString &Text)
{
    TRunRecord note;
    note.Ran = SchedulerNow();
    note.Result = TRunResult::Note;
    note.Reason = Text;
    return note;
}

// What the tray hint says when nothing is wrong.
QString ScheduleState()
{
    if (!MainEventsForm || !AppConfig)
        return QString();
    if (MainEventsForm->cbDisable->isChecked())
        return TSorvMainForm::tr("Disabled");
    if (MainEventsForm->cbMute->isChecked())
        return TSorvMainForm::tr("Muted");
    const TScheduler *scheduler = MainEventsForm->Scheduler();
    return NextEventText(AppConfig->Events, SchedulerNow(),
                         [scheduler](const TEventItem &Event, const QDate &Date) {
                             return scheduler->RunsOn(Event, Date);
                         });
}

// The state, and on a line of its own whether the clock is kept right.
QString HintState()
{
    const QString state = ScheduleState();
    const QString clock = MainEventsForm ? MainEventsForm->ClockNote() : QString();
    if (clock.isEmpty())
        return state;
    return state.isEmpty() ? clock : state + QLatin1Char('\n') + clock;
}

} // namespace

void TSorvMainForm::CreateHistory()
{
    const QString folder = QFileInfo(SettingsPath).absolutePath();
    AppHistory = new THistory(folder + QStringLiteral("/History.db"), this);
    AppHistory->KeepDays = AppConfig->HistoryDays;
    AppHistory->Open();
    RecordAbnormalEnd();
    AppHistory->Record(ProgramNote(tr("Sorv started")));
}

// A run that was killed or crashed wrote no end: its history stops at its last record.
void TSorvMainForm::RecordAbnormalEnd()
{
    const QList<TRunRecord> last = AppHistory->Newest(1);
    if (last.isEmpty())
        return;
    const TRunRecord &record = last.first();
    // In the language of the run that wrote it, which may not be this one's.
    const bool ended =
        record.Result == TRunResult::Note &&
        (record.Reason == tr("Sorv ended") || record.Reason == QLatin1String("Sorv ended"));
    if (ended)
        return;
    AppHistory->Record(ProgramNote(tr("Sorv's last run ended abnormally, after %1")
                                       .arg(QLocale().toString(record.Ran, QLocale::ShortFormat))));
}

void TSorvMainForm::RecordSaveFailure(const QString &Why)
{
    if (AppHistory)
        AppHistory->Record(ProgramNote(tr("The settings could not be saved: %1").arg(Why)));
}

void TSorvMainForm::CloseHistory()
{
    if (!AppHistory)
        return;
    AppHistory->Record(ProgramNote(tr("Sorv ended")));
    delete AppHistory;
    AppHistory = nullptr;
}

void TSorvMainForm::CreateTrayAlert()
{
    TrayAlert = new TTrayAlert(TrayIcon, HintState, this);
    connect(AppHistory, &THistory::Recorded, TrayAlert, &TTrayAlert::RunRecorded);
    connect(AppHistory, &THistory::Trouble, TrayAlert, &TTrayAlert::Notify);
    // Whoever opens the events window or the History page has seen the warning.
    connect(MainEventsForm->tsHistory, &THistoryPage::Seen, TrayAlert, &TTrayAlert::Acknowledge);
    for (QCheckBox *box : {MainEventsForm->cbMute, MainEventsForm->cbDisable})
        connect(box, &QCheckBox::toggled, TrayAlert, &TTrayAlert::Refresh);
}

void TSorvMainForm::EventsWindowSeen(QEvent *Event)
{
    if (TrayAlert && (Event->type() == QEvent::Show || Event->type() == QEvent::WindowActivate))
        TrayAlert->Acknowledge();
}
