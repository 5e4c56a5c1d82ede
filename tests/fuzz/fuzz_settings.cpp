// Feeds arbitrary bytes to the settings file reader and the event list loader, then
// checks that what they write is stable: reading it back and writing again gives
// the same bytes, the same events, plans and calendar, and the same plan on every
// date the calendar names.
#include "model/Config.h"
#include "model/UIniFilesExt.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QByteArray SaveOnce(const QByteArray &Input, TAppConfig &Config)
{
    TIniFileExt Ini{QString()};
    Ini.LoadFromData(Input);
    Config.LoadFromIni(Ini);
    // Exercise the other readers on whatever the input holds.
    for (const QString &Key : Ini.ReadSection(QStringLiteral("Events")))
        Ini.ReadString(QStringLiteral("Events"), Key, QString());
    Config.SaveToIni(Ini);
    return Ini.SaveToData();
}

void Fail(const char *What)
{
    std::fprintf(stderr, "fuzz_settings: %s\n", What);
    std::abort();
}

// The plans and the calendar read back as they were, and decide every date the
// same way; the plan operations keep events and entries on known plans.
void CheckPlans(const TAppConfig &First, TAppConfig &Second)
{
    const TDayPlans &Plans = Second.Plans;
    if (Plans.Plans().size() != First.Plans.Plans().size() ||
        Plans.Entries.size() != First.Plans.Entries.size())
        Fail("a saved file loads different plans or calendar entries");
    for (size_t I = 0; I < Plans.Entries.size(); ++I) {
        const TCalendarEntry &Entry = Plans.Entries[I];
        if (!Entry.First.isValid() || Entry.Last < Entry.First || Plans.IndexOf(Entry.Plan) < 0)
            Fail("a calendar entry has bad dates or an unknown plan");
        for (const QDate &Date :
             {Entry.First.addDays(-1), Entry.First, Entry.Last, Entry.Last.addDays(1)}) {
            if (Plans.PlanOn(Date) != First.Plans.PlanOn(Date))
                Fail("a saved file gives a date another plan");
            for (const TEventItem *Event : Plans.EventsOn(Second.Events, Date))
                if (!Plans.RunsOn(*Event, Date))
                    Fail("an event listed for a date does not run on it");
        }
    }
    for (qint32 I = 0; I < Second.Events.Count(); ++I)
        if (Plans.IndexOf(Second.Events.Items(I)->Plan) < 0 ||
            Second.Events.Items(I)->Weekdays == 0)
            Fail("an event has an unknown plan or no weekday");
    if (Plans.Plans().size() > 1) {
        const QString Last = Plans.Plans().back().Name;
        Second.Plans.RenamePlan(Last, Last + QStringLiteral(" 2"), Second.Events);
        Second.Plans.DeletePlan(Plans.Plans()[1].Name, Second.Events);
        for (qint32 I = 0; I < Second.Events.Count(); ++I)
            if (Plans.IndexOf(Second.Events.Items(I)->Plan) < 0)
                Fail("a plan operation left an event on an unknown plan");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray Input(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size));
    TAppConfig First{QString()};
    const QByteArray Saved = SaveOnce(Input, First);
    TAppConfig Second{QString()};
    const QByteArray SavedAgain = SaveOnce(Saved, Second);
    if (SavedAgain != Saved)
        Fail("a saved file does not save the same way again");
    if (Second.Events.Count() != First.Events.Count())
        Fail("a saved file loads a different number of events");
    CheckPlans(First, Second);

    // The list operations on whatever was loaded.
    TEventList &Events = Second.Events;
    Events.SortByTime();
    for (qint32 I = 0; I < Events.Count(); I += 2) {
        Events.MoveUp(I);
        Events.MoveDown(I);
    }
    Events.SortByTime();
    for (qint32 I = 1; I < Events.Count(); ++I)
        if (CompareEvents(Events.Items(I - 1), Events.Items(I)) > 0)
            Fail("the list is not in time order after SortByTime");
    return 0;
}
