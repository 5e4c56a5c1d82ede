#include "app/SorvCore.h"

#include "engine/ChecksRunner.h"
#include "engine/MedPlay.h"
#include "engine/Scheduler.h"
#include "engine/SchedulerClock.h"
#include "model/Config.h"
#include "model/History.h"
#include "model/RunWords.h"
#include "platform/ClockSync.h"
#include "platform/ErrorReport.h"
#include "platform/Logind.h"
#include "platform/ResumeWatcher.h"
#include "platform/SleepInhibitor.h"
#include "support/Exceptions.h"
#include "ui/MainEvents.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

// The program's notes keep the texts, and the translations, of the main window that
// wrote them before.

namespace {

// More records than any day's schedule makes.
constexpr qint32 kDayRecordsLimit = 100000;

// A note of the program's own, kept with what makes its words again, so that the
// History page shows it in the language of the moment.
TRunRecord ProgramNote(const char *Text, const QStringList &Args = {})
{
    TRunRecord note;
    note.Ran = SchedulerNow();
    note.Result = TRunResult::Note;
    SetRunReason(note, "TSorvMainForm", Text, Args);
    return note;
}

QString ErrorText(const std::exception &Error)
{
    if (const auto *own = dynamic_cast<const ESorvError *>(&Error))
        return own->Message;
    return QString::fromLocal8Bit(Error.what());
}

} // namespace

TSorvCore::TSorvCore(const QString &SettingsPath, const QString &TempFolder, QObject *Parent)
    : QObject(Parent), FOwnsFiles(true)
{
    OpenFiles(SettingsPath, TempFolder);
    CreateServices();
    ConnectServices();
}

TSorvCore::TSorvCore(QObject *Parent) : QObject(Parent)
{
    CreateServices();
    ConnectServices();
}

TSorvCore::~TSorvCore()
{
    if (const QString failure = Close(); !failure.isEmpty())
        qWarning("%s", qPrintable(failure));
}

void TSorvCore::OpenFiles(const QString &SettingsPath, const QString &TempFolder)
{
    AppConfig = new TAppConfig(SettingsPath);
    AppConfig->Load();
    OpenHistory(QFileInfo(SettingsPath).absolutePath());
    CreateMediaPlayerForms(this, TempFolder);
}

void TSorvCore::OpenHistory(const QString &Folder)
{
    AppHistory = new THistory(Folder + QStringLiteral("/History.db"), this);
    AppHistory->KeepDays = AppConfig->HistoryDays;
    AppHistory->Open();
    RecordAbnormalEnd();
    AppHistory->Record(ProgramNote(QT_TRANSLATE_NOOP("TSorvMainForm", "Sorv started")));
}

// A run that was killed or crashed wrote no end: its history stops at its last record.
void TSorvCore::RecordAbnormalEnd()
{
    const QList<TRunRecord> last = AppHistory->Newest(1);
    if (last.isEmpty())
        return;
    const TRunRecord &record = last.first();
    // In the language of the run that wrote it, which may not be this one's.
    const bool ended =
        record.Result == TRunResult::Note &&
        (record.Reason == QCoreApplication::translate("TSorvMainForm", "Sorv ended") ||
         record.Reason == QLatin1String("Sorv ended"));
    if (ended)
        return;
    AppHistory->Record(ProgramNote(
        QT_TRANSLATE_NOOP("TSorvMainForm", "Sorv's last run ended abnormally, after %1"),
        {QLocale().toString(record.Ran, QLocale::ShortFormat)}));
}

void TSorvCore::CreateServices()
{
    FScheduler = new TScheduler(this);
    FChecksAhead = new TChecksRunner(this);
    FSleepInhibitor = new TSleepInhibitor(this);
    FResumeWatcher = new TResumeWatcher(this);
    FClockSync = new TClockSync(this);
}

void TSorvCore::ConnectServices()
{
    FScheduler->SetPowerOff(&PowerOffRefusal);
    // Every run and program-wide action of the scheduler goes to the history.
    if (AppHistory)
        connect(FScheduler, &TScheduler::RunRecorded, AppHistory, &THistory::Record);
    connect(FScheduler, &TScheduler::StayAwakeChanged, FSleepInhibitor, [this](const QString &Why) {
        if (Why.isEmpty())
            FSleepInhibitor->Release();
        else
            FSleepInhibitor->Hold(Why);
    });
    connect(FSleepInhibitor, &TSleepInhibitor::Failed, this, [](const QString &Why) {
        qWarning("The computer may suspend during the schedule: %s", qPrintable(Why));
    });
    // The timers would come within seconds; the events of the sleep are due now.
    connect(
        FResumeWatcher, &TResumeWatcher::Resumed, this,
        [this] { RunReported([this] { FScheduler->Tick(); }); }, Qt::QueuedConnection);
    // A clock may have drifted or been set while the computer slept.
    connect(FResumeWatcher, &TResumeWatcher::Resumed, FClockSync, &TClockSync::Check);
    FChecksAhead->RunsOn = [this](const TEventItem &Event, const QDate &Date) {
        return FScheduler->RunsOn(Event, Date);
    };
}

void TSorvCore::Start()
{
    FClockSync->Start();
    FScheduler->Start(TodaysRecords());
    // Once the program stands.
    QTimer::singleShot(0, FChecksAhead, &TChecksRunner::Run);
}

QList<TRunRecord> TSorvCore::TodaysRecords() const
{
    if (!AppHistory)
        return {};
    THistoryFilter filter;
    filter.Day = SchedulerNow().date();
    return AppHistory->Newest(kDayRecordsLimit, filter);
}

QString TSorvCore::Close()
{
    if (FClosed)
        return QString();
    FClosed = true;
    FScheduler->Stop();
    if (!FOwnsFiles)
        return QString();
    QString failure;
    if (AppConfig) {
        try {
            AppConfig->Save();
        } catch (const std::exception &Error) {
            if (AppHistory)
                AppHistory->Record(ProgramNote(
                    QT_TRANSLATE_NOOP("TSorvMainForm", "The settings could not be saved: %1"),
                    {QString::fromUtf8(Error.what())}));
            failure = ErrorText(Error);
        }
        delete AppConfig;
        AppConfig = nullptr;
    }
    CloseHistory();
    return failure;
}

void TSorvCore::CloseHistory()
{
    if (!AppHistory)
        return;
    AppHistory->Record(ProgramNote(QT_TRANSLATE_NOOP("TSorvMainForm", "Sorv ended")));
    delete AppHistory;
    AppHistory = nullptr;
}

TMainEventsServices TSorvCore::WindowServices() const
{
    TMainEventsServices services;
    services.Scheduler = FScheduler;
    services.ChecksAhead = FChecksAhead;
    services.SleepInhibitor = FSleepInhibitor;
    services.ClockSync = FClockSync;
    return services;
}

bool TSorvCore::ClockChecked() const
{
    return FClockSync->HasAnswered();
}

QString TSorvCore::ClockNote() const
{
    return FClockSync->IsSynchronised()
               ? QString()
               : QCoreApplication::translate("TMainEventsForm", "Clock not synchronised");
}
