#pragma once

#include "model/RunRecord.h"

#include <QList>
#include <QObject>
#include <QString>

class TChecksRunner;
class TClockSync;
class TResumeWatcher;
class TScheduler;
class TSleepInhibitor;
struct TMainEventsServices;

// The program without its windows: the settings, the history, the five channels,
// the scheduler and the desktop services that keep the schedule on time, wired
// together. The windows show and drive what it hands them and create none of it,
// so the schedule runs the same with no window at all.
//
//   scheduler's runs and notes      -> the history
//   scheduler's keep-awake reason   -> the sleep inhibitor (logind)
//   a shutdown event                -> logind's power-off
//   resume from suspend             -> a pass at once, and the clock checked again
//   the checks ahead                -> after the start, hourly, after every change
class TSorvCore : public QObject
{
    Q_OBJECT

public:
    // Opens the program's files: the settings at SettingsPath (AppConfig), the history
    // beside them (AppHistory) and the five channels, which copy their files into
    // TempFolder. Close saves and closes them.
    TSorvCore(const QString &SettingsPath, const QString &TempFolder, QObject *Parent = nullptr);
    // Over the settings (AppConfig) and the history (AppHistory, if any) already open,
    // and the channels there are; they stay their owner's and are not saved.
    explicit TSorvCore(QObject *Parent = nullptr);
    ~TSorvCore() override;

    // Starts the schedule, the clock's check and, once the event loop runs, the
    // checks ahead. The views connect first, so that they see the start.
    void Start();
    // Stops the schedule; for files it opened, saves the settings and closes the
    // history. Returns why the save failed (also noted in the history); empty when
    // it did not.
    QString Close();

    TScheduler *Scheduler() const { return FScheduler; }
    TChecksRunner *ChecksAhead() const { return FChecksAhead; }
    TSleepInhibitor *SleepInhibitor() const { return FSleepInhibitor; }
    TResumeWatcher *ResumeWatcher() const { return FResumeWatcher; }
    TClockSync *ClockSync() const { return FClockSync; }
    // What the events window is handed.
    TMainEventsServices WindowServices() const;
    // "Clock not synchronised" while timedated says so or cannot be asked; else empty.
    QString ClockNote() const;
    // Whether the clock's synchronisation has been asked and answered yet.
    bool ClockChecked() const;

private:
    void OpenFiles(const QString &SettingsPath, const QString &TempFolder);
    void OpenHistory(const QString &Folder);
    void RecordAbnormalEnd();
    void CloseHistory();
    void CreateServices();
    void ConnectServices();
    // Today's records, newest first, for the run marks after a restart.
    QList<TRunRecord> TodaysRecords() const;

    bool FOwnsFiles = false;
    bool FClosed = false;
    TScheduler *FScheduler = nullptr;
    TChecksRunner *FChecksAhead = nullptr;
    TSleepInhibitor *FSleepInhibitor = nullptr;
    TResumeWatcher *FResumeWatcher = nullptr;
    TClockSync *FClockSync = nullptr;
};
