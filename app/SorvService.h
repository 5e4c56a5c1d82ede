#pragma once

#include <QObject>
#include <QString>

struct TRunRecord;
class TSorvCore;

// Sorv with no display, no tray and no window ("sorv --service"): the program's core
// runs the schedule from SORV.INI, and what the windows would show goes to the log
// (standard error, with the journal's priorities: failures as "<3>"); failures go
// to the desktop's notification service too, when one is there.
class TSorvService : public QObject
{
    Q_OBJECT

public:
    TSorvService(const QString &SettingsPath, const QString &TempFolder, QObject *Parent = nullptr);
    ~TSorvService() override;

    void Start();
    // Reads SORV.INI again (SIGHUP, after an edit by hand); a file that is not
    // there is not taken for an empty schedule.
    void Reload();
    // Saves and closes; false when the settings could not be saved.
    bool Close();

    TSorvCore *Core() const { return FCore; }

private:
    void LogRecord(const TRunRecord &Record);

    QString FSettingsPath;
    TSorvCore *FCore;
};

// Whether the command line asks for the service.
bool IsServiceCommand(int argc, char *argv[]);
// Runs Sorv as a service until SIGTERM or SIGINT (which save) or a close event;
// refuses to start while another Sorv of this user runs. Returns the exit code.
int RunService(int argc, char *argv[]);
