/*
 * Holds the events, orders them and moves them to and from the "Events" section. Each kind is a
 * subclass whose EventType selects the casts used for reading, copying and saving. Order comes
 * from a text key of hour, minute and Sequence; moving and duplicating work by exchanging these
 * values, not by shifting list items, so SortByTime has to follow before positions and same-time
 * numbers match. Loading gives out new Sequence numbers in file order and takes plan names as they
 * stand, leaving it to TDayPlans::AdoptEvents to match them to the plan list.
 */
#include "model/EventList.h"

#include "model/DayPlans.h"
#include "model/Schedule.h"
#include "model/UIniFilesExt.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace {

const QString SectionEvents = QStringLiteral("Events");

// Decimal with at least Digits digits; a minus sign goes before the zeros.
QString ZeroPadded(qint64 Value, int Digits)
{
    // The sign is kept out of the padding, so -5 with three digits gives "-005". EntriesToRead
    // uses this to check the spelling of a key.
    const QString Text = QString::number(Value < 0 ? -Value : Value);
    return (Value < 0 ? QStringLiteral("-") : QString()) + Text.rightJustified(Digits, u'0');
}

// The sort key text: hour and minute with at least two digits, Sequence with at least
// four, a minus sign before the zeros ("07050012"). Only digits and '-' occur, so the
// case-insensitive text comparison is a plain byte comparison.
struct TSortKey
{
    // Room for the longest key: two unsigned numbers of up to ten digits, an int of up to eleven
    // characters with its sign, and the closing zero make 32.
    char Text[32];
};

TSortKey SortKey(const TEventItem *Event)
{
    TSortKey Key;
    // The precisions are minimum digit counts, so a longer number is written in full. Time comes
    // before Sequence in the text, which makes Sequence decide between events of the same minute.
    std::snprintf(Key.Text, sizeof Key.Text, "%.2u%.2u%.4d", unsigned(Event->Hour),
                  unsigned(Event->Minute), int(Event->Sequence));
    return Key;
}

bool KeyLess(const TSortKey &A, const TSortKey &B)
{
    return std::strcmp(A.Text, B.Text) < 0;
}

// The keys of an entry, its prefix and a suffix ("E001" "ET"), built in one buffer:
// reading or writing ten thousand events asks for a hundred thousand keys.
class TEntryKeys
{
public:
    TEntryKeys() { FKey.reserve(24); }
    // "E001", "E002" ... "E999", "E1000" ... (Number >= 1)
    void SetNumber(qint64 Number)
    {
        // Large enough for every qint64, so to_chars cannot fail here and its error code needs no
        // check. It writes no closing zero, which is why the digits are taken as the range up to
        // End.
        char Digits[24];
        const char *End = std::to_chars(Digits, Digits + sizeof Digits, Number).ptr;
        // Truncating keeps the reserved memory, where a new string would ask for it again.
        FKey.truncate(0);
        FKey += u'E';
        // One zero for each digit short of three: 7 has one digit, gets two zeros and becomes
        // "E007".
        for (qsizetype Size = End - Digits; Size < 3; ++Size)
            FKey += u'0';
        FKey += QLatin1String(Digits, End);
        FPrefixSize = FKey.size();
    }
    // Returns the shared buffer, so a key is good until the next call on this object; copy it to
    // hold two at once. SetNumber must have been called first, or the prefix is missing.
    const QString &operator()(const char *Suffix)
    {
        FKey.truncate(FPrefixSize);
        FKey += QLatin1String(Suffix);
        return FKey;
    }

private:
    QString FKey;
    qsizetype FPrefixSize = 0;
};

// Swaps the three values that make up the sort key. Both events keep their place in the list until
// it is sorted again.
void ExchangeTimes(TEventItem *P, TEventItem *Q)
{
    std::swap(P->Hour, Q->Hour);
    std::swap(P->Minute, Q->Minute);
    std::swap(P->Sequence, Q->Sequence);
}

// The entry numbers to read, ascending: 1..Count, or where there are fewer keys than
// that, the numbers 1..Count that have an "ET" key, so that a huge Count cannot turn
// into billions of lookups. An entry without one reads type 0 and is skipped anyway.
std::vector<qint32> EntriesToRead(const TIniFileExt &IniFile, qint32 Count)
{
    std::vector<qint32> Numbers;
    // There are at least as many keys as entries asked for, so the section's own size bounds the
    // work. Count must not be negative here; LoadFromIni returns early below 1.
    if (Count <= IniFile.KeyCount(SectionEvents)) {
        Numbers.resize(size_t(Count));
        std::iota(Numbers.begin(), Numbers.end(), 1);
        return Numbers;
    }
    for (const QString &Key : IniFile.ReadSection(SectionEvents)) {
        // "E", three to twelve digits and "ET", so the number always fits the qint64.
        if (Key.size() < 6 || Key.size() > 15 || !Key.startsWith(u'E', Qt::CaseInsensitive) ||
            !Key.endsWith(QLatin1String("ET"), Qt::CaseInsensitive))
            continue;
        // Cuts off the "E" in front and the "ET" behind: "E012ET" leaves "012".
        const QString Digits = Key.mid(1, Key.size() - 3);
        bool Ok = false;
        const qint64 Number = Digits.toLongLong(&Ok);
        // Only the spelling this program writes: "E01ET" or "E+01ET" name no entry.
        if (Ok && Number >= 1 && Number <= Count && ZeroPadded(Number, 3) == Digits)
            Numbers.push_back(static_cast<qint32>(Number));
    }
    // Ascending order matters, because the order of reading becomes the order of events at the
    // same time. The same number can turn up twice when keys differ in case.
    std::sort(Numbers.begin(), Numbers.end());
    Numbers.erase(std::unique(Numbers.begin(), Numbers.end()), Numbers.end());
    return Numbers;
}

// The plan and the weekdays are written only where they differ from the defaults:
// a file that uses no plans stays as it was, and a program that knows only the
// other keys reads the same events.
void WritePlanKeys(TIniSectionText &Lines, TEntryKeys &Key, const TEventItem *Event)
{
    if (Event->Plan != TDayPlans::NormalName())
        Lines.WriteString(Key("PL"), Event->Plan);
    if (Event->Weekdays != Weekdays::All)
        Lines.WriteString(Key("WD"), Weekdays::ToKey(Event->Weekdays));
}

struct TPlanKeys
{
    QString Plan; // empty: the default plan
    quint8 Weekdays;
};

// Missing keys read as empty texts. For the weekdays FromKey turns that into every day; an empty
// plan is passed on, and the caller then keeps the plan the constructor set.
TPlanKeys ReadPlanKeys(const TIniFileExt &IniFile, TEntryKeys &Key)
{
    TPlanKeys Keys;
    Keys.Plan = PlanNameFromText(IniFile.ReadString(SectionEvents, Key("PL"), QString()));
    Keys.Weekdays = Weekdays::FromKey(IniFile.ReadString(SectionEvents, Key("WD"), QString()));
    return Keys;
}
} // namespace

namespace {

// A new event of Original's kind with its fields, at Sequence, marked SelectPending.
std::unique_ptr<TEventItem> CopyOf(const TEventItem &Original, qint32 Sequence)
{
    // LastRun and the run marks are left out on purpose of the copy's fields: it starts as an
    // event that has not run, with a Serial of its own.
    const quint16 H = Original.Hour;
    const quint16 M = Original.Minute;
    const bool On = Original.Enabled;
    std::unique_ptr<TEventItem> Copy;
    switch (Original.EventType) {
    case etMedia:
        Copy = std::make_unique<TEventMediaItem>(H, M, Sequence, On, true, EventChannel(Original),
                                                 EventMediaFile(Original), EventVolumeOf(Original));
        break;
    case etVolume:
        Copy =
            std::make_unique<TEventVolumeItem>(H, M, Sequence, On, true, EventVolumeOf(Original));
        break;
    case etStop:
        Copy = std::make_unique<TEventStopItem>(H, M, Sequence, On, true, EventChannel(Original));
        break;
    case etClose:
        Copy = std::make_unique<TEventCloseItem>(H, M, Sequence, On, true);
        break;
    case etShutdown:
        Copy = std::make_unique<TEventShutdownItem>(H, M, Sequence, On, true);
        break;
    case etVolumeWave:
        Copy = std::make_unique<TEventVolumeWaveItem>(H, M, Sequence, On, true,
                                                      EventVolumeOf(Original));
        break;
    case etVolumeSynth:
        Copy = std::make_unique<TEventVolumeSynthItem>(H, M, Sequence, On, true,
                                                       EventVolumeOf(Original));
        break;
    default:
        // Thrown before Duplicate has changed any Sequence, so the list stays as it was.
        throw EListError(QStringLiteral("Unknown event type (%1)").arg(Original.EventType));
    }
    // The constructors set "Normal" and every day, so both must be carried over afterwards.
    Copy->Plan = Original.Plan;
    Copy->Weekdays = Original.Weekdays;
    return Copy;
}

quint64 NextSerial()
{
    // Counts up before returning, so the first event gets 1. Numbers are not reused when events
    // are deleted, and the counter has no lock.
    static quint64 Last = 0; // events are made on the UI thread only
    return ++Last;
}

} // namespace

// Parameters share the members' names: inside the parentheses the parameter is meant. In
// Weekdays::All the name before the colons is the namespace, although the class has a member
// called Weekdays.
TEventItem::TEventItem(quint8 EventType, quint16 Hour, quint16 Minute, qint32 Sequence,
                       bool Enabled, bool SelectPending)
    : EventType(EventType), Hour(Hour), Minute(Minute), Sequence(Sequence), Enabled(Enabled),
      SelectPending(SelectPending), Serial(NextSerial()), Plan(TDayPlans::NormalName()),
      Weekdays(Weekdays::All)
{
}

bool TEventItem::HasRunFor(const QDate &Date, qint32 Hour, qint32 Minute) const
{
    // No run yet, or a run on another date, says nothing about this one.
    if (!LastRun.isValid() || LastRun.date() != Date)
        return false;
    // Compared as the wall clock reads: a time the start of daylight saving skips ran
    // as the first minute after the gap, which is later.
    const QTime ranFor = LastRun.time();
    // Compares minutes since midnight. After a run at 08:30, which is 510, an event set to 08:15
    // (495) counts as run, but one moved to 09:00 (540) does not and can still run that day.
    return ranFor.hour() * 60 + ranFor.minute() >= Hour * 60 + Minute;
}

// Each subclass passes its own fixed EventType to the base. The static_casts in this code depend
// on that pairing, so a new kind needs its own value and a case in each switch.
TEventMediaItem::TEventMediaItem(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled,
                                 bool SelectPending, qint32 Channel, const QString &MediaFile,
                                 qint32 Volume)
    : TEventItem(etMedia, Hour, Minute, Sequence, Enabled, SelectPending), Channel(Channel),
      MediaFile(MediaFile), Volume(Volume)
{
}

TEventVolumeItem::TEventVolumeItem(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled,
                                   bool SelectPending, qint32 Volume)
    : TEventItem(etVolume, Hour, Minute, Sequence, Enabled, SelectPending), Volume(Volume)
{
}

TEventStopItem::TEventStopItem(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled,
                               bool SelectPending, qint32 Channel)
    : TEventItem(etStop, Hour, Minute, Sequence, Enabled, SelectPending), Channel(Channel)
{
}

TEventCloseItem::TEventCloseItem(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled,
                                 bool SelectPending)
    : TEventItem(etClose, Hour, Minute, Sequence, Enabled, SelectPending)
{
}

TEventShutdownItem::TEventShutdownItem(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled,
                                       bool SelectPending)
    : TEventItem(etShutdown, Hour, Minute, Sequence, Enabled, SelectPending)
{
}

TEventVolumeWaveItem::TEventVolumeWaveItem(quint16 Hour, quint16 Minute, qint32 Sequence,
                                           bool Enabled, bool SelectPending, qint32 Volume)
    : TEventItem(etVolumeWave, Hour, Minute, Sequence, Enabled, SelectPending), Volume(Volume)
{
}

TEventVolumeSynthItem::TEventVolumeSynthItem(quint16 Hour, quint16 Minute, qint32 Sequence,
                                             bool Enabled, bool SelectPending, qint32 Volume)
    : TEventItem(etVolumeSynth, Hour, Minute, Sequence, Enabled, SelectPending), Volume(Volume)
{
}

// Kinds without a channel give 0, which for a stop event stands for all channels, so look at
// EventType before reading meaning into a 0.
qint32 EventChannel(const TEventItem &Event)
{
    switch (Event.EventType) {
    case etMedia:
        return static_cast<const TEventMediaItem &>(Event).Channel;
    case etStop:
        return static_cast<const TEventStopItem &>(Event).Channel;
    default:
        return 0;
    }
}

// The 0 for kinds without a level cannot be told from a real level of 0.
qint32 EventVolumeOf(const TEventItem &Event)
{
    switch (Event.EventType) {
    case etMedia:
        return static_cast<const TEventMediaItem &>(Event).Volume;
    case etVolume:
        return static_cast<const TEventVolumeItem &>(Event).Volume;
    case etVolumeWave:
        return static_cast<const TEventVolumeWaveItem &>(Event).Volume;
    case etVolumeSynth:
        return static_cast<const TEventVolumeSynthItem &>(Event).Volume;
    default:
        return 0;
    }
}

QString EventMediaFile(const TEventItem &Event)
{
    return Event.EventType == etMedia ? static_cast<const TEventMediaItem &>(Event).MediaFile
                                      : QString();
}

int CompareEvents(const TEventItem *A, const TEventItem *B)
{
    // Both keys are temporaries that live until strcmp has returned. Two keys are built for each
    // comparison, which is why SortByTime has SortByKey work on prepared ones.
    return std::strcmp(SortKey(A).Text, SortKey(B).Text);
}

// -1 asks for the next free number. Any other value is taken as given, without a check that it is
// unused.
qint32 TEventList::SequenceOrNext(qint32 Sequence) const
{
    return Sequence == -1 ? NextSequence() : Sequence;
}

// Like the other Add methods, settles the Sequence, builds the event and hands its ownership to
// the list. Passing -1 costs a scan of the list, so LoadFromIni passes the number itself.
qint32 TEventList::AddMedia(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled,
                            bool SelectPending, qint32 Channel, const QString &MediaFile,
                            qint32 Volume)
{
    return Add(std::make_unique<TEventMediaItem>(Hour, Minute, SequenceOrNext(Sequence), Enabled,
                                                 SelectPending, Channel, MediaFile, Volume));
}

qint32 TEventList::AddVolume(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled,
                             bool SelectPending, qint32 Volume)
{
    return Add(std::make_unique<TEventVolumeItem>(Hour, Minute, SequenceOrNext(Sequence), Enabled,
                                                  SelectPending, Volume));
}

qint32 TEventList::AddVolumeWave(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled,
                                 bool SelectPending, qint32 Volume)
{
    return Add(std::make_unique<TEventVolumeWaveItem>(Hour, Minute, SequenceOrNext(Sequence),
                                                      Enabled, SelectPending, Volume));
}

qint32 TEventList::AddVolumeSynth(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled,
                                  bool SelectPending, qint32 Volume)
{
    return Add(std::make_unique<TEventVolumeSynthItem>(Hour, Minute, SequenceOrNext(Sequence),
                                                       Enabled, SelectPending, Volume));
}

qint32 TEventList::AddStop(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled,
                           bool SelectPending, qint32 Channel)
{
    return Add(std::make_unique<TEventStopItem>(Hour, Minute, SequenceOrNext(Sequence), Enabled,
                                                SelectPending, Channel));
}

qint32 TEventList::AddClose(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled,
                            bool SelectPending)
{
    return Add(std::make_unique<TEventCloseItem>(Hour, Minute, SequenceOrNext(Sequence), Enabled,
                                                 SelectPending));
}

qint32 TEventList::AddShutdown(quint16 Hour, quint16 Minute, qint32 Sequence, bool Enabled,
                               bool SelectPending)
{
    return Add(std::make_unique<TEventShutdownItem>(Hour, Minute, SequenceOrNext(Sequence), Enabled,
                                                    SelectPending));
}

// One above the largest in use, over all plans: 1, 2 and 7 give 8. Gaps are not filled, and an
// empty list gives 1.
qint32 TEventList::NextSequence() const
{
    qint32 Largest = 0;
    for (qint32 I = 0; I < Count(); ++I)
        Largest = std::max(Largest, Items(I)->Sequence);
    return Largest + 1;
}

void TEventList::SortByTime()
{
    SortByKey(SortKey, KeyLess); // the order of Sort(CompareEvents), keys built once
    // Must follow the sort, since it compares each event with just the one before it in the same
    // plan.
    NumberSameTime();
}

void TEventList::NumberSameTime()
{
    // Numbered within each plan: the window shows one plan at a time.
    QHash<QString, TEventItem *> Previous;
    for (qint32 I = 0; I < Count(); ++I) {
        TEventItem *Q = Items(I);
        // The last event seen of this plan; the hash creates a null entry for a plan's first one.
        // Being a reference, it also stores the new predecessor at the end of the loop.
        TEventItem *&P = Previous[Q->Plan];
        if (P && SameTime(P->Hour, P->Minute, Q->Hour, Q->Minute)) {
            // The first of a group learns that it has company when the second turns up. Events at
            // 08:00, 08:00 and 09:00 get 1, 2 and 0.
            if (P->SameTimeIndex == 0)
                P->SameTimeIndex = 1;
            Q->SameTimeIndex = P->SameTimeIndex + 1;
        } else {
            // Also clears a number left from an earlier call, which the test for 0 above depends
            // on.
            Q->SameTimeIndex = 0;
        }
        P = Q;
    }
}

// Walks from Index in the direction of Step past events of other plans; -1 when the end of the
// list comes first. Step must not be 0, or the loop would not end.
qint32 TEventList::NeighbourInPlan(qint32 Index, qint32 Step) const
{
    const QString &Plan = Items(Index)->Plan;
    for (qint32 I = Index + Step; I >= 0 && I < Count(); I += Step)
        if (Items(I)->Plan == Plan)
            return I;
    return -1;
}

void TEventList::MoveUp(qint32 Index)
{
    if (Index <= 0)
        return;
    const qint32 Above = NeighbourInPlan(Index, -1);
    if (Above < 0)
        return;
    // The event takes over the time of its neighbour as well as its number: moving one at 09:00
    // above one at 08:00 leaves them at 08:00 and 09:00 with their roles exchanged.
    ExchangeTimes(Items(Above), Items(Index));
    // The mark stays with the event, whereas Index may name another one after the next sort.
    Items(Index)->SelectPending = true;
}

void TEventList::MoveDown(qint32 Index)
{
    if (Index >= Count() - 1)
        return;
    // The nearest later event of the same plan, which need not be the next item in the list.
    const qint32 Below = NeighbourInPlan(Index, 1);
    if (Below < 0)
        return;
    ExchangeTimes(Items(Index), Items(Below));
    Items(Index)->SelectPending = true;
}

qint32 TEventList::Duplicate(qint32 Index)
{
    const TEventItem *Original = Items(Index);
    // The events of the same time that sort after the original, in their order.
    std::vector<TEventItem *> Later;
    for (qint32 I = 0; I < Count(); ++I) {
        TEventItem *Event = Items(I);
        // Events of other plans are included, because Sequence is shared by all plans. The
        // original has an equal key and so stays out.
        if (Event->Hour == Original->Hour && Event->Minute == Original->Minute &&
            CompareEvents(Event, Original) > 0)
            Later.push_back(Event);
    }
    // Sorted here, so the result does not depend on the list itself being in order.
    std::stable_sort(Later.begin(), Later.end(), [](const TEventItem *A, const TEventItem *B) {
        return CompareEvents(A, B) < 0;
    });
    // The copy starts with the highest number and trades it down from the last later event to the
    // first. With the original at 3 and later events at 5 and 8 it gets 9, swaps to 8, then to 5:
    // the copy follows the original at 5, and the others, now 8 and 9, keep their order.
    std::unique_ptr<TEventItem> Copy = CopyOf(*Original, NextSequence());
    // The copy takes the first later event's place; each later one the next one's, the
    // last one the new number.
    for (auto Event = Later.rbegin(); Event != Later.rend(); ++Event)
        std::swap(Copy->Sequence, (*Event)->Sequence);
    return Add(std::move(Copy));
}

void TEventList::ClearSelectPending()
{
    for (qint32 I = 0; I < Count(); ++I)
        Items(I)->SelectPending = false;
}

// LastRun is left alone, so HasRunFor still knows what has run after the marks are cleared.
void TEventList::ClearRunMarks()
{
    for (qint32 I = 0; I < Count(); ++I) {
        Items(I)->Done = false;
        Items(I)->Skipped = false;
        Items(I)->Missed = false;
        Items(I)->Failed = false;
    }
}

void TEventList::LoadFromIni(const TIniFileExt &IniFile)
{
    Clear();
    const qint32 EntryCount = IniFile.ReadInteger(SectionEvents, QStringLiteral("Count"), 0);
    // The list has already been cleared, so a missing or zero Count leaves it empty even if
    // numbered entries exist.
    if (EntryCount < 1)
        return;
    TEntryKeys Key;
    for (const qint32 Number : EntriesToRead(IniFile, EntryCount)) {
        Key.SetNumber(Number);
        auto ReadInt = [&](const char *Suffix, qint32 Default) {
            return IniFile.ReadInteger(SectionEvents, Key(Suffix), Default);
        };
        // Read in the order they are written, which finds each key next to the last.
        const quint16 Hour = static_cast<quint16>(ReadInt("HH", 0));
        const quint16 Minute = static_cast<quint16>(ReadInt("MM", 0));
        const bool Enabled = IniFile.ReadBool(SectionEvents, Key("EN"), true);
        // A hand-edited hour such as 99 is kept as read; the event stays in the list, and the day
        // report finds it through NeverDueEventsOn.
        const qint32 Type = ReadInt("ET", 0);
        const TPlanKeys PlanKeys = ReadPlanKeys(IniFile, Key);
        // The list was cleared and every event added here takes the next number, so
        // Count() + 1 is NextSequence() without scanning the list each time.
        const qint32 Sequence = Count() + 1;
        switch (Type) {
        case etMedia:
            // A missing channel reads as 1 for a media event, but as 0, all channels, for a stop
            // event.
            AddMedia(Hour, Minute, Sequence, Enabled, false, ReadInt("CH", 1),
                     IniFile.ReadString(SectionEvents, Key("MF"), QString()), ReadInt("VL", 0));
            break;
        case etVolume:
            AddVolume(Hour, Minute, Sequence, Enabled, false, ReadInt("VL", 0));
            break;
        case etStop:
            AddStop(Hour, Minute, Sequence, Enabled, false, ReadInt("CH", 0));
            break;
        case etClose:
            AddClose(Hour, Minute, Sequence, Enabled, false);
            break;
        case etShutdown:
            AddShutdown(Hour, Minute, Sequence, Enabled, false);
            break;
        case etVolumeWave:
            AddVolumeWave(Hour, Minute, Sequence, Enabled, false, ReadInt("VL", 0));
            break;
        case etVolumeSynth:
            AddVolumeSynth(Hour, Minute, Sequence, Enabled, false, ReadInt("VL", 0));
            break;
        default:
            continue; // unknown kind: the entry is skipped
        }
        // The event just added is the last one. Unknown kinds must not get this far, or their plan
        // and weekdays would go to the event before.
        TEventItem *Event = Items(Count() - 1);
        if (!PlanKeys.Plan.isEmpty())
            Event->Plan = PlanKeys.Plan;
        Event->Weekdays = PlanKeys.Weekdays;
        const QString LastRun = IniFile.ReadString(SectionEvents, Key("LR"), QString());
        // A text that is no date gives an invalid LastRun, which HasRunFor treats as not run and
        // SaveToIni leaves out.
        if (!LastRun.isEmpty())
            Event->LastRun = QDateTime::fromString(LastRun, Qt::ISODate);
    }
}

// Sequence is not written: the position in the file stands for it. The list should therefore be in
// sorted order when saved, or events at the same time change their order on the next load.
void TEventList::SaveToIni(TIniFileExt &IniFile) const
{
    // Written as a whole: the section holds thousands of keys.
    TIniSectionText Lines;
    Lines.WriteInteger(u"Count", Count());
    TEntryKeys Key;
    for (qint32 I = 0; I < Count(); ++I) {
        const TEventItem *Event = Items(I);
        // Entries are numbered from 1 without gaps, so Count and the last number agree.
        Key.SetNumber(I + 1);
        auto WriteInt = [&](const char *Suffix, qint32 Value) {
            Lines.WriteInteger(Key(Suffix), Value);
        };
        // LoadFromIni reads the keys in this same order to find each next to the last, so change
        // both together.
        WriteInt("HH", Event->Hour);
        WriteInt("MM", Event->Minute);
        Lines.WriteBool(Key("EN"), Event->Enabled);
        WriteInt("ET", Event->EventType);
        WritePlanKeys(Lines, Key, Event);
        // The keys written here must match those LoadFromIni reads for the same kind.
        switch (Event->EventType) {
        case etMedia: {
            const auto *Media = static_cast<const TEventMediaItem *>(Event);
            WriteInt("CH", Media->Channel);
            Lines.WriteString(Key("MF"), Media->MediaFile);
            WriteInt("VL", Media->Volume);
            break;
        }
        case etVolume:
            WriteInt("VL", static_cast<const TEventVolumeItem *>(Event)->Volume);
            break;
        case etStop:
            WriteInt("CH", static_cast<const TEventStopItem *>(Event)->Channel);
            break;
        case etVolumeWave:
            WriteInt("VL", static_cast<const TEventVolumeWaveItem *>(Event)->Volume);
            break;
        case etVolumeSynth:
            WriteInt("VL", static_cast<const TEventVolumeSynthItem *>(Event)->Volume);
            break;
        default:
            break; // close and shutdown have no keys of their own
        }
        if (Event->LastRun.isValid())
            Lines.WriteString(Key("LR"), Event->LastRun.toString(Qt::ISODate));
    }
    // Hands over the collected lines in one call. Lines is moved from and must not be used
    // afterwards.
    IniFile.ReplaceSection(SectionEvents, std::move(Lines));
}
