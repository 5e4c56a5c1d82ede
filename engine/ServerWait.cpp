/*
 * Limits waiting for a sound output to one shared deadline, and splits held media events by
 * channel or pass.
 */
#include "engine/ServerWait.h"

#include "engine/SoundDevices.h"

#include <algorithm>

QString TServerWait::Wait(qint64 Minute)
{
    // A new wait needs both: if minute 101 asks with 10 s left from minute 100, it gets those 10 s
    // and, once they expire, no second wait.
    if (Minute != FMinute && FDeadline.hasExpired())
        FDeadline = QDeadlineTimer(SoundEngine::SoundServerWait());
    FMinute = Minute;
    // A copy of the deadline: the events run meanwhile may delete this object.
    return SoundEngine::WaitForSoundServer(FDeadline);
}

bool THeldMediaList::Holds(qint32 Pass) const
{
    return std::any_of(FHeld.begin(), FHeld.end(),
                       [Pass](const THeldMedia &Media) { return Media.Pass == Pass; });
}

std::vector<THeldMedia> THeldMediaList::TakeChannel(qint32 Channel)
{
    return Take(
        [Channel](const THeldMedia &Media) { return Channel == 0 || Media.Channel == Channel; });
}

std::vector<THeldMedia> THeldMediaList::TakePass(qint32 Pass)
{
    return Take([Pass](const THeldMedia &Media) { return Media.Pass == Pass; });
}

template <typename Match> std::vector<THeldMedia> THeldMediaList::Take(Match Matches)
{
    std::vector<THeldMedia> taken;
    std::vector<THeldMedia> kept;
    // One sweep keeps the holding order in both lists; the moved-from entries left in FHeld are
    // then replaced by kept.
    for (THeldMedia &media : FHeld)
        (Matches(media) ? taken : kept).push_back(std::move(media));
    FHeld = std::move(kept);
    return taken;
}
