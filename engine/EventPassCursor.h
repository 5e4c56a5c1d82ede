#pragma once

#include <QHash>
#include <QtGlobal>

#include <vector>

class TEventItem;
class TEventList;

// Walks the events of one scheduler pass in the order they had when the pass
// began. Between the steps the pass lets pending messages run, and a user
// command may delete, add or reorder events meanwhile; the cursor then finds
// each event again by identity, so a pass never reaches past the end of the
// list, never touches a deleted event, and meets each event at most once.
class TEventPassCursor
{
public:
    explicit TEventPassCursor(const TEventList &List);

    // Number of events when the pass began.
    qint32 Count() const { return qint32(FEvents.size()); }
    // Present index in the list of the Step-th event, or -1 when it has left the list.
    qint32 IndexOf(qint32 Step);
    // The Step-th event, or null when it has left the list.
    TEventItem *Item(qint32 Step);

private:
    struct TSeen
    {
        TEventItem *Event;
        quint64 Serial;
    };
    bool IsAt(const TSeen &Seen, qint32 Index) const;
    void RebuildIndex();

    const TEventList &FList;
    std::vector<TSeen> FEvents;
    // Positions found after the list changed; rebuilt when found stale.
    QHash<const TEventItem *, qint32> FIndex;
};
