/*
 * Turns a date typed on the command line into that day's report. The argument is picked out of the
 * command line first, then the run checks the date before it looks for the settings file, so a bad
 * date gives 2 even when the file is missing as well. Report lines go to Out; troubles and remarks
 * meant for a person go to Err.
 */
#include "app/DayCommand.h"

#include "model/Config.h"
#include "model/DayReport.h"
#include "model/Schedule.h"
#include "model/UIniFilesExt.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>

QString DayCommandArgument(const QStringList &Arguments)
{
    for (qsizetype I = 1; I < Arguments.size(); ++I) {
        const QString &Argument = Arguments[I];
        if (Argument == QLatin1String("--day"))
            return I + 1 < Arguments.size() ? Arguments[I + 1] : QStringLiteral("");
        // The prefix is six characters long: "--day=2026-12-24" gives "2026-12-24".
        if (Argument.startsWith(QLatin1String("--day=")))
            return Argument.mid(6);
    }
    return QString();
}

int RunDayCommand(const QString &DateText, const QString &SettingsFile, QTextStream &Out,
                  QTextStream &Err)
{
    // The pattern only holds the text to four, two and two digits. Whether the day exists is left
    // to QDate: 2026-02-30 passes the pattern and still ends as an invalid date.
    static const QRegularExpression IsoForm(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QDate Date =
        IsoForm.match(DateText).hasMatch() ? QDate::fromString(DateText, Qt::ISODate) : QDate();
    if (!Date.isValid()) {
        Err << "sorv: \"" << DateText << "\" is not a date; write it as 2026-12-24.\n";
        return 2;
    }
    if (!QFileInfo(SettingsFile).isFile()) {
        Err << "sorv: there is no settings file " << SettingsFile << "\n";
        return 1;
    }
    TAppConfig Config(SettingsFile);
    Config.LoadFromIni(TIniFileExt(SettingsFile)); // read only: never saved
    const QStringList Lines = DayReportLines(Config, Date);
    for (const QString &Line : Lines)
        Out << Line << '\n';
    // Standard output stays empty for scripts; a person sees why nothing runs, and
    // which events of the day never run because their time is out of range.
    if (Lines.isEmpty())
        Err << SilentDayText(Config.Plans, Date) << '\n';
    // Written even when the report has lines, so one run can fill both streams and still return 0.
    for (const TEventItem *Event : NeverDueEventsOn(Config.Plans, Config.Events, Date))
        Err << NeverDueReason(Event->Hour, Event->Minute) << ": "
            << DayReportLine(*Event).replace(u'\t', u' ') << '\n';
    return 0;
}

QString DefaultSettingsFile()
{
    const QString DataFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without this test an empty folder would turn the path into "/SORV/SORV.INI", at the root of
    // the file system.
    if (DataFolder.isEmpty())
        return QCoreApplication::applicationDirPath() + QStringLiteral("/SORV.INI");
    return DataFolder + QStringLiteral("/SORV/SORV.INI");
}
