#pragma once

#include "model/RunRecord.h"

#include <QDeadlineTimer>
#include <QString>

#include <vector>

class TEventItem;

// The wait for a sound server that is not there, shared by the events of a minute:
// the first of them that finds none starts it, the others wait only for what is left
// of it, and once it has run out they are given up at once, without a wait of their
// own. A wait still running when another minute asks is shared with that minute too.
class TServerWait
{
public:
    // Empty when there is a sound output, after waiting (and letting the program's
    // events run) until there is one or the minute's wait has run out; else why not.
    QString Wait(qint64 Minute);

private:
    qint64 FMinute = -1;
    QDeadlineTimer FDeadline; // expired until a wait starts
};

// A media event of a pass that found no sound output when its turn came. It waits,
// with those of its pass after it, until the rest of the pass has run: the other
// events of the minute never wait behind it. Its fields are copied: the event itself
// may be edited or deleted meanwhile.
struct THeldMedia
{
    qint32 Pass = 0; // the pass that holds it
    TRunRecord Record;
    const TEventItem *Event = nullptr; // found again by identity for its marks
    quint64 Serial = 0;
    bool Today = true; // due today, so that its marks show its run
    qint32 Channel = 0;
    QString File;
    qint32 Volume = 0;
};

class THeldMediaList
{
public:
    void Hold(THeldMedia Media) { FHeld.push_back(std::move(Media)); }
    bool Holds(qint32 Pass) const;
    // Takes out those of the channel (0: of every channel), which a stop of it ends
    // before they started.
    std::vector<THeldMedia> TakeChannel(qint32 Channel);
    // Takes out those of the pass, in the order they were held.
    std::vector<THeldMedia> TakePass(qint32 Pass);

private:
    template <typename Match> std::vector<THeldMedia> Take(Match Matches);
    std::vector<THeldMedia> FHeld;
};
