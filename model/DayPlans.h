#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <vector>

// A plan name as read from the settings file: control characters cannot be written back
// as they were read, so they are dropped, and the ends trimmed.
QString PlanNameFromText(const QString &Text);

class TEventItem;
class TEventList;
class TIniFileExt;

// Days of the week as a set: bit 0 is Monday ... bit 6 is Sunday (QDate::dayOfWeek() - 1).
namespace Weekdays {
constexpr quint8 All = 0x7F;
constexpr quint8 MondayToFriday = 0x1F;

constexpr quint8 Bit(int DayOfWeek)
{
    return static_cast<quint8>(1u << (DayOfWeek - 1));
}
bool Contains(quint8 Days, const QDate &Date);
// The settings file's form: the ISO day numbers, "12345" for Monday to Friday.
QString ToKey(quint8 Days);
// Anything but digits 1..7 (or no digit at all) reads as every day.
quint8 FromKey(const QString &Key);
// For people: "Every day", "Mon-Fri", "Mon, Wed, Fri", "Sat-Sun".
QString Describe(quint8 Days);
} // namespace Weekdays

// A named list of events; dates run one plan each.
struct TDayPlan
{
    QString Name;
    QString Colour; // "#rrggbb", the calendar marks its dates with it
};

// Dates First..Last (both included) run Plan instead of "Normal".
struct TCalendarEntry
{
    QDate First;
    QDate Last;
    QString Plan;
    QString Description;

    bool Covers(const QDate &Date) const { return First <= Date && Date <= Last; }
    qint64 Days() const { return First.daysTo(Last) + 1; }
};

// The plans and the calendar that says which plan runs on which date. The plan
// "Normal" always exists, cannot be renamed or deleted, and runs on every date no
// entry covers. Plan names are unique without regard to case.
class TDayPlans
{
public:
    static QString NormalName();

    TDayPlans();

    const std::vector<TDayPlan> &Plans() const { return FPlans; }
    // -1 when there is no such plan.
    qint32 IndexOf(const QString &Name) const;
    // Name as the plan list spells it, or "Normal" when there is no such plan.
    QString KnownName(const QString &Name) const;
    QString ColourOf(const QString &Name) const;

    // Returns an empty text on success, else why not (empty or taken name).
    QString AddPlan(const QString &Name);
    // Renames the plan, its events and its calendar entries.
    QString RenamePlan(const QString &OldName, const QString &NewName, TEventList &Events);
    // Deletes the plan with its events and its calendar entries.
    void DeletePlan(const QString &Name, TEventList &Events);
    qint32 EventCount(const QString &Name, const TEventList &Events) const;
    // The plan to offer first for imported days off: Preferred when it plays no
    // sound, else of the plans that play none the one with the fewest events;
    // never "Normal". Empty when every other plan plays sound: a quick OK must
    // not make holidays ring, so the import should make a new plan.
    QString QuietPlan(const TEventList &Events, const QString &Preferred) const;

    std::vector<TCalendarEntry> Entries;

    // The entry that decides Date: of those covering it, the one that starts
    // last, then the shortest, then the last in the list. Null when none.
    const TCalendarEntry *EntryOn(const QDate &Date) const;
    QString PlanOn(const QDate &Date) const;
    // Whether Event belongs to the plan of Date and Date is one of its weekdays.
    bool RunsOn(const TEventItem &Event, const QDate &Date) const;
    // The enabled events that run on Date, in the order they run.
    std::vector<const TEventItem *> EventsOn(const TEventList &Events, const QDate &Date) const;

    // Gives events of unknown plans to "Normal" and spells the known ones as the
    // plan list does.
    void AdoptEvents(TEventList &Events) const;

    // Reads the "Plans" and "Calendar" sections. Every numbered entry present is
    // read, whatever Count says; what cannot be read is left out.
    void LoadFromIni(const TIniFileExt &IniFile);
    // Rewrites both sections; a section with nothing beyond the defaults is removed.
    void SaveToIni(TIniFileExt &IniFile) const;

private:
    QString NextColour() const;

    std::vector<TDayPlan> FPlans; // [0] is "Normal"
};
