/*
 * Decides which plan of events runs on a date, and keeps the plans and the calendar in the
 * settings file. A date goes through EntryOn to the calendar entry that wins it, PlanOn turns that
 * entry into a plan name, and RunsOn and EventsOn test events against the name and their weekdays.
 * Plan names are looked up without regard to case, but events and entries are matched to them
 * exactly, so names must be brought to the plan list's spelling first: LoadFromIni does it for
 * entries, AdoptEvents for events, and RenamePlan keeps both in step.
 */
#include "model/DayPlans.h"

#include "model/EventList.h"
#include "model/UIniFilesExt.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString SectionPlans = QStringLiteral("Plans");
const QString SectionCalendar = QStringLiteral("Calendar");

// Colours that tell plans apart on the month calendar, light enough for dark text.
const char *const Palette[] = {"#8fd694", "#f6c177", "#9ccfd8", "#f4a6a6", "#c4a7e7",
                               "#e9e08d", "#a6c8f4", "#f2b8e0", "#b5d6a7", "#d9b38c"};
// Counted from the array, so a colour can be added without another edit. Palette colours must stay
// lower case: NextColour compares them exactly, and LoadFromIni lowers the colours it reads.
constexpr int PaletteSize = int(sizeof Palette / sizeof Palette[0]);
const char *const NormalColour = "#d0d0d0";

// Three digits are a minimum, not a limit: 7 gives "007" and 1234 gives "1234".
QString NumberText(qint64 Number)
{
    return QString::number(Number).rightJustified(3, u'0');
}

// The numbers of the entries "<Letter><number><Suffix>" present in Section,
// ascending; only the spelling this program writes ("P001NM", not "P1NM").
std::vector<qint32> PresentEntries(const TIniFileExt &IniFile, const QString &Section, QChar Letter,
                                   const QString &Suffix)
{
    std::vector<qint32> Numbers;
    for (const QString &Key : IniFile.ReadSection(Section)) {
        // The letter, three to nine digits and the suffix. Nine digits cannot overflow the qint64
        // below.
        if (Key.size() < 4 + Suffix.size() || Key.size() > 10 + Suffix.size() ||
            !Key.startsWith(Letter, Qt::CaseInsensitive) ||
            !Key.endsWith(Suffix, Qt::CaseInsensitive))
            continue;
        const QString Digits = Key.mid(1, Key.size() - 1 - Suffix.size());
        bool Ok = false;
        const qint64 Number = Digits.toLongLong(&Ok);
        // Writing the number again and comparing rejects other spellings: "0001" reads as 1, which
        // is written "001". The upper bound keeps the cast to qint32 exact.
        if (Ok && Number >= 1 && Number <= 9999999 && NumberText(Number) == Digits)
            Numbers.push_back(static_cast<qint32>(Number));
    }
    std::sort(Numbers.begin(), Numbers.end());
    // Keys are matched without regard to case, so "P001NM" and "p001nm" could both yield 1. unique
    // drops neighbours only, hence the sort first.
    Numbers.erase(std::unique(Numbers.begin(), Numbers.end()), Numbers.end());
    return Numbers;
}

QString NameMissing()
{
    return QCoreApplication::translate("TDayPlans", "A plan needs a name.");
}

QString NameTaken(const QString &Name)
{
    return QCoreApplication::translate("TDayPlans", "There is already a plan \"%1\".").arg(Name);
}

// "2026-12-24" only; anything else, or a date that does not exist, is null.
QDate ParseIsoDate(const QString &Text)
{
    // The pattern fixes the shape, and fromString then turns down dates the calendar lacks:
    // "2026-02-30" passes the pattern but comes back null.
    static const QRegularExpression Form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString Trimmed = Text.trimmed();
    if (!Form.match(Trimmed).hasMatch())
        return QDate();
    return QDate::fromString(Trimmed, Qt::ISODate);
}

// Exactly '#' and six hex digits; a short "#fff" or a colour name does not count, and LoadFromIni
// then picks a palette colour.
bool IsColour(const QString &Text)
{
    static const QRegularExpression Form(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    return Form.match(Text).hasMatch();
}

// Whether A decides a date both cover rather than B.
bool Wins(const TCalendarEntry &A, const TCalendarEntry &B)
{
    // The later start wins, then the shorter span: on 25 December an entry for 24 to 26 December
    // beats one for the whole month. For equal start and length the answer is false both ways
    // round, which EntryOn relies on.
    if (A.First != B.First)
        return A.First > B.First;
    return A.Days() < B.Days();
}

} // namespace

// Drops control characters and invisible format characters such as the zero-width space. Trimming
// comes last, so that blanks which stood behind a dropped character go too. The result can be
// empty, and callers check for that.
QString PlanNameFromText(const QString &Text)
{
    QString Name;
    Name.reserve(Text.size());
    for (const QChar C : Text)
        if (C.category() != QChar::Other_Control && C.category() != QChar::Other_Format)
            Name.append(C);
    return Name.trimmed();
}

namespace Weekdays {

bool Contains(quint8 Days, const QDate &Date)
{
    // The validity test must come first: an invalid date has day of week 0, and Bit(0) would shift
    // by -1.
    return Date.isValid() && (Days & Bit(Date.dayOfWeek())) != 0;
}

// Digits come out in ascending order, so equal sets give equal texts. An empty set gives an empty
// text, which FromKey reads as every day.
QString ToKey(quint8 Days)
{
    QString Key;
    for (int Day = 1; Day <= 7; ++Day)
        if (Days & Bit(Day))
            Key += QChar(u'0' + Day);
    return Key;
}

quint8 FromKey(const QString &Key)
{
    quint8 Days = 0;
    // One bad character discards the digits before it as well: "12x" is every day, not Monday and
    // Tuesday. Order and repeats do not matter, since the bits are or-ed.
    for (const QChar C : Key.trimmed()) {
        if (C < u'1' || C > u'7')
            return All;
        Days |= Bit(C.unicode() - u'0');
    }
    return Days == 0 ? All : Days;
}

QString Describe(quint8 Days)
{
    if ((Days & All) == All)
        return QCoreApplication::translate("Weekdays", "Every day");
    const QLocale Locale;
    QStringList Parts;
    for (int Day = 1; Day <= 7;) {
        if (!(Days & Bit(Day))) {
            ++Day;
            continue;
        }
        // Last runs to the end of the unbroken stretch that starts at Day. Three days or more
        // become a range, two are listed singly, except Saturday and Sunday: 0x67 reads "Mon-Wed,
        // Sat-Sun" in English. A stretch does not wrap from Sunday to Monday.
        int Last = Day;
        while (Last < 7 && (Days & Bit(Last + 1)))
            ++Last;
        const QString First = Locale.dayName(Day, QLocale::ShortFormat);
        if (Last - Day >= 2 || (Day == 6 && Last == 7))
            Parts << First + u'-' + Locale.dayName(Last, QLocale::ShortFormat);
        else
            for (int D = Day; D <= Last; ++D)
                Parts << Locale.dayName(D, QLocale::ShortFormat);
        Day = Last + 1;
    }
    return Parts.join(QStringLiteral(", "));
}

} // namespace Weekdays

// Not translated: event and entry plans are compared with this text, and a calendar entry can
// carry it into the settings file.
QString TDayPlans::NormalName()
{
    return QStringLiteral("Normal");
}

// Puts "Normal" at index 0, where the rest of the class expects it: ColourOf falls back to it,
// NextColour subtracts it from the count, and the loops over the other plans start at 1.
TDayPlans::TDayPlans() : FPlans{{NormalName(), QString::fromLatin1(NormalColour)}} {}

qint32 TDayPlans::IndexOf(const QString &Name) const
{
    const QString Trimmed = Name.trimmed();
    for (size_t I = 0; I < FPlans.size(); ++I)
        if (FPlans[I].Name.compare(Trimmed, Qt::CaseInsensitive) == 0)
            return static_cast<qint32>(I);
    return -1;
}

// Use the result, not the name asked for, when comparing with an event's Plan, since that
// comparison is exact.
QString TDayPlans::KnownName(const QString &Name) const
{
    const qint32 Index = IndexOf(Name);
    return Index < 0 ? NormalName() : FPlans[size_t(Index)].Name;
}

QString TDayPlans::ColourOf(const QString &Name) const
{
    const qint32 Index = IndexOf(Name);
    // An unknown name has index -1, which max turns into 0, the colour of "Normal".
    return FPlans[size_t(std::max(Index, 0))].Colour;
}

// Takes the first palette colour no plan has, so the colour of a deleted plan becomes free again.
QString TDayPlans::NextColour() const
{
    for (int I = 0; I < PaletteSize; ++I) {
        const QString Colour = QString::fromLatin1(Palette[I]);
        if (std::none_of(FPlans.begin(), FPlans.end(),
                         [&](const TDayPlan &Plan) { return Plan.Colour == Colour; }))
            return Colour;
    }
    // Every colour is taken, so they repeat by the number of plans besides "Normal": with ten such
    // plans 10 % 10 gives the first colour, with eleven the second.
    return QString::fromLatin1(Palette[(FPlans.size() - 1) % PaletteSize]);
}

QString TDayPlans::AddPlan(const QString &Name)
{
    const QString Trimmed = Name.trimmed();
    if (Trimmed.isEmpty())
        return NameMissing();
    if (IndexOf(Trimmed) >= 0)
        return NameTaken(Trimmed);
    FPlans.push_back({Trimmed, NextColour()});
    return QString();
}

QString TDayPlans::RenamePlan(const QString &OldName, const QString &NewName, TEventList &Events)
{
    const qint32 Index = IndexOf(OldName);
    const QString Trimmed = NewName.trimmed();
    // Catches both 0, which is "Normal", and -1, an unknown plan.
    if (Index <= 0)
        return QCoreApplication::translate("TDayPlans", "The plan \"%1\" cannot be renamed.")
            .arg(NormalName());
    if (Trimmed.isEmpty())
        return NameMissing();
    const qint32 Other = IndexOf(Trimmed);
    // Finding the plan itself is no clash, so a rename may change just the case, "holidays" to
    // "Holidays".
    if (Other >= 0 && Other != Index)
        return NameTaken(Trimmed);
    // Kept before it is overwritten, because events and entries are found by the old spelling.
    const QString Old = FPlans[size_t(Index)].Name;
    FPlans[size_t(Index)].Name = Trimmed;
    for (qint32 I = 0; I < Events.Count(); ++I)
        if (Events.Items(I)->Plan == Old)
            Events.Items(I)->Plan = Trimmed;
    for (TCalendarEntry &Entry : Entries)
        if (Entry.Plan == Old)
            Entry.Plan = Trimmed;
    return QString();
}

void TDayPlans::DeletePlan(const QString &Name, TEventList &Events)
{
    const qint32 Index = IndexOf(Name);
    if (Index <= 0)
        return; // "Normal" stays
    // A copy, not a reference: the erase below destroys or overwrites the element.
    const QString Old = FPlans[size_t(Index)].Name;
    FPlans.erase(FPlans.begin() + Index);
    // Backwards, so that a deletion does not move an event that is still to be checked.
    for (qint32 I = Events.Count() - 1; I >= 0; --I)
        if (Events.Items(I)->Plan == Old)
            Events.Delete(I);
    Entries.erase(std::remove_if(Entries.begin(), Entries.end(),
                                 [&](const TCalendarEntry &Entry) { return Entry.Plan == Old; }),
                  Entries.end());
}

// Disabled events count too. An unknown name is counted as "Normal", because KnownName resolves
// it.
qint32 TDayPlans::EventCount(const QString &Name, const TEventList &Events) const
{
    const QString Plan = KnownName(Name);
    qint32 Found = 0;
    for (qint32 I = 0; I < Events.Count(); ++I)
        Found += Events.Items(I)->Plan == Plan ? 1 : 0;
    return Found;
}

QString TDayPlans::QuietPlan(const TEventList &Events, const QString &Preferred) const
{
    // A plan plays sound when it has an enabled media event; a disabled one does not count.
    const auto PlaysSound = [&](const QString &Plan) {
        for (qint32 I = 0; I < Events.Count(); ++I) {
            const TEventItem *Event = Events.Items(I);
            if (Event->Plan == Plan && Event->Enabled && Event->EventType == etMedia)
                return true;
        }
        return false;
    };
    const qint32 PreferredIndex = IndexOf(Preferred);
    // Index 0 is turned down along with -1, so neither "Normal" nor an unknown plan is offered.
    if (PreferredIndex > 0 && !PlaysSound(FPlans[size_t(PreferredIndex)].Name))
        return FPlans[size_t(PreferredIndex)].Name;
    QString Quietest;
    qint32 Fewest = 0;
    for (size_t I = 1; I < FPlans.size(); ++I) {
        const QString &Plan = FPlans[I].Name;
        const qint32 Count = EventCount(Plan, Events);
        // No plan has an empty name, so an empty Quietest means none found yet. The strict
        // comparison keeps the earlier plan when two have equally few events.
        if (!PlaysSound(Plan) && (Quietest.isEmpty() || Count < Fewest)) {
            Quietest = Plan;
            Fewest = Count;
        }
    }
    return Quietest;
}

// The best entry so far is replaced unless it strictly wins, so of two entries with the same start
// and length the later in the list is taken. The pointer refers into Entries and lasts until that
// list changes.
const TCalendarEntry *TDayPlans::EntryOn(const QDate &Date) const
{
    const TCalendarEntry *Best = nullptr;
    for (const TCalendarEntry &Entry : Entries)
        if (Entry.Covers(Date) && (!Best || !Wins(*Best, Entry)))
            Best = &Entry;
    return Best;
}

QString TDayPlans::PlanOn(const QDate &Date) const
{
    const TCalendarEntry *Entry = EntryOn(Date);
    return Entry ? KnownName(Entry->Plan) : NormalName();
}

// Does not look at Enabled; EventsOn does, and leaves disabled events out.
bool TDayPlans::RunsOn(const TEventItem &Event, const QDate &Date) const
{
    return Weekdays::Contains(Event.Weekdays, Date) && Event.Plan == PlanOn(Date);
}

std::vector<const TEventItem *> TDayPlans::EventsOn(const TEventList &Events,
                                                    const QDate &Date) const
{
    // Looked up once for the date, since PlanOn scans the whole calendar and would give each event
    // the same answer. The pointers returned still belong to Events and must not outlive its
    // items.
    const QString Plan = PlanOn(Date);
    std::vector<const TEventItem *> Found;
    for (qint32 I = 0; I < Events.Count(); ++I) {
        const TEventItem *Event = Events.Items(I);
        if (Event->Enabled && Event->Plan == Plan && Weekdays::Contains(Event->Weekdays, Date))
            Found.push_back(Event);
    }
    std::stable_sort(Found.begin(), Found.end(), [](const TEventItem *A, const TEventItem *B) {
        return CompareEvents(A, B) < 0;
    });
    return Found;
}

// The plan list must be loaded before this runs: while it holds just "Normal", every event would
// be moved there.
void TDayPlans::AdoptEvents(TEventList &Events) const
{
    for (qint32 I = 0; I < Events.Count(); ++I)
        Events.Items(I)->Plan = KnownName(Events.Items(I)->Plan);
}

// Starts from a fresh object, so plans and entries held before are gone. Plans are read before the
// calendar, so that the entries find theirs.
void TDayPlans::LoadFromIni(const TIniFileExt &IniFile)
{
    *this = TDayPlans();
    for (const qint32 Number : PresentEntries(IniFile, SectionPlans, u'P', QStringLiteral("NM"))) {
        const QString Prefix = QStringLiteral("P") + NumberText(Number);
        const QString Name = PlanNameFromText(
            IniFile.ReadString(SectionPlans, Prefix + QLatin1String("NM"), QString()));
        // Of two entries with the same name the lower number counts. "Normal" is already in the
        // list, so an entry of that name is skipped too.
        if (Name.isEmpty() || IndexOf(Name) >= 0)
            continue;
        const QString Colour =
            IniFile.ReadString(SectionPlans, Prefix + QLatin1String("CL"), QString()).trimmed();
        FPlans.push_back({Name, IsColour(Colour) ? Colour.toLower() : NextColour()});
    }
    for (const qint32 Number :
         PresentEntries(IniFile, SectionCalendar, u'C', QStringLiteral("FD"))) {
        const QString Prefix = QStringLiteral("C") + NumberText(Number);
        auto Read = [&](const char *Suffix) {
            return IniFile.ReadString(SectionCalendar, Prefix + QLatin1String(Suffix), QString());
        };
        TCalendarEntry Entry;
        Entry.First = ParseIsoDate(Read("FD"));
        Entry.Last = ParseIsoDate(Read("LD"));
        if (!Entry.First.isValid())
            continue; // nothing to place it on
        if (!Entry.Last.isValid())
            Entry.Last = Entry.First;
        // Dates in the wrong order are exchanged, which keeps Days() at 1 or more; Wins compares
        // those lengths.
        if (Entry.Last < Entry.First)
            std::swap(Entry.First, Entry.Last);
        // An entry that names a plan the list lacks brings the plan with it: the
        // dates are what the entry is about, and an empty plan makes them silent.
        const QString Plan = PlanNameFromText(Read("PL"));
        // The message AddPlan returns can be ignored: the name is neither empty nor taken here.
        if (!Plan.isEmpty() && IndexOf(Plan) < 0)
            AddPlan(Plan);
        // An entry without a plan name ends up with "Normal" and still covers its dates.
        Entry.Plan = KnownName(Plan);
        Entry.Description = Read("DS");
        Entries.push_back(Entry);
    }
}

void TDayPlans::SaveToIni(TIniFileExt &IniFile) const
{
    // Erased first because loading goes by the numbered keys and not by Count: entries left over
    // from a longer list would come back.
    IniFile.EraseSection(SectionPlans);
    IniFile.EraseSection(SectionCalendar);
    if (FPlans.size() > 1) {
        IniFile.WriteInteger(SectionPlans, QStringLiteral("Count"), qint32(FPlans.size() - 1));
        // Starts at 1, since the constructor supplies "Normal". The index doubles as the entry
        // number, so the first other plan is P001.
        for (size_t I = 1; I < FPlans.size(); ++I) {
            const QString Prefix = QStringLiteral("P") + NumberText(qint64(I));
            IniFile.WriteString(SectionPlans, Prefix + QLatin1String("NM"), FPlans[I].Name);
            IniFile.WriteString(SectionPlans, Prefix + QLatin1String("CL"), FPlans[I].Colour);
        }
    }
    if (Entries.empty())
        return;
    IniFile.WriteInteger(SectionCalendar, QStringLiteral("Count"), qint32(Entries.size()));
    for (size_t I = 0; I < Entries.size(); ++I) {
        const TCalendarEntry &Entry = Entries[I];
        const QString Prefix = QStringLiteral("C") + NumberText(qint64(I + 1));
        auto Write = [&](const char *Suffix, const QString &Value) {
            IniFile.WriteString(SectionCalendar, Prefix + QLatin1String(Suffix), Value);
        };
        Write("FD", Entry.First.toString(Qt::ISODate));
        Write("LD", Entry.Last.toString(Qt::ISODate));
        Write("PL", Entry.Plan);
        Write("DS", Entry.Description);
    }
}
