#include "engine/EventPassCursor.h"

#include "model/EventList.h"

TEventPassCursor::TEventPassCursor(const TEventList &List) : FList(List)
{
    FEvents.reserve(size_t(List.Count()));
    for (qint32 i = 0; i < List.Count(); ++i)
        FEvents.push_back({List.Items(i), List.Items(i)->Serial});
}

bool TEventPassCursor::IsAt(const TSeen &Seen, qint32 Index) const
{
    // A pointer of the snapshot is never dereferenced: the event at Index is the list's
    // own, and its serial tells whether it is the one seen or a later one at that address.
    if (Index < 0 || Index >= FList.Count())
        return false;
    const TEventItem *Event = FList.Items(Index);
    return Event == Seen.Event && Event->Serial == Seen.Serial;
}

void TEventPassCursor::RebuildIndex()
{
    FIndex.clear();
    for (qint32 i = 0; i < FList.Count(); ++i)
        FIndex.insert(FList.Items(i), i);
}

qint32 TEventPassCursor::IndexOf(qint32 Step)
{
    if (Step < 0 || Step >= Count())
        return -1;
    const TSeen &seen = FEvents[size_t(Step)];
    if (IsAt(seen, Step))
        return Step; // the list is as it was
    const qint32 known = FIndex.value(seen.Event, -1);
    if (IsAt(seen, known))
        return known;
    RebuildIndex();
    const qint32 found = FIndex.value(seen.Event, -1);
    return IsAt(seen, found) ? found : -1;
}

TEventItem *TEventPassCursor::Item(qint32 Step)
{
    const qint32 index = IndexOf(Step);
    return index >= 0 ? FList.Items(index) : nullptr;
}
