#include "ui/EventPassCursor.h"

#include "model/EventList.h"

TEventPassCursor::TEventPassCursor(const TEventList &List) : FList(List)
{
    FEvents.reserve(size_t(List.Count()));
    for (qint32 i = 0; i < List.Count(); ++i)
        FEvents.push_back(List.Items(i));
}

bool TEventPassCursor::IsAt(const TEventItem *Event, qint32 Index) const
{
    // Only addresses are compared: a pointer of the snapshot is dereferenced only
    // after the list has shown that it still holds it.
    return Index >= 0 && Index < FList.Count() && FList.Items(Index) == Event;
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
    const TEventItem *event = FEvents[size_t(Step)];
    if (IsAt(event, Step))
        return Step; // the list is as it was
    const qint32 known = FIndex.value(event, -1);
    if (IsAt(event, known))
        return known;
    RebuildIndex();
    const qint32 found = FIndex.value(event, -1);
    return IsAt(event, found) ? found : -1;
}

TEventItem *TEventPassCursor::Item(qint32 Step)
{
    const qint32 index = IndexOf(Step);
    return index >= 0 ? FEvents[size_t(Step)] : nullptr;
}
