#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// What started a run of an event.
enum class TRunTrigger : quint8
{
    Schedule, // its minute's pass
    CatchUp,  // a later pass, for a minute that was skipped
    Manual,   // Execute in the events window
};

// How a run, or a program-wide action, ended.
enum class TRunResult : quint8
{
    Played,      // a media file started
    Set,         // a mixer level was set
    Stopped,     // a channel (or all) stopped; close and shutdown too
    Skipped,     // due while the event was disabled
    Missed,      // due, but later than the catch-up allows
    Failed,      // tried and failed; Reason says why
    Note,        // no event: Mute, Disable, Stop ALL, start, end, a failed save
    Warning,     // a check ahead found that the event will fail; Reason says why
    PlayedMuted, // a media file started while Mute was on: nothing was heard
    OutputLost,  // the output chosen for the channel of a run went away while it played
};

// One line of the program's history: a run of an event, or a program-wide action
// (then EventType is 0 and Reason describes it).
struct TRunRecord
{
    QDateTime Due; // the minute it fell due (local); null for Manual runs and notes
    QDateTime Ran; // when it ran, to the millisecond (local)
    quint8 EventType = 0;
    qint32 Channel = 0;
    QString MediaFile;
    qint32 Volume = 0;
    TRunTrigger Trigger = TRunTrigger::Schedule;
    TRunResult Result = TRunResult::Played;
    QString Reason; // the failure in words, a warning, or the note's text
    // What makes Reason again in another language (model/RunWords.h); empty for words
    // that came from elsewhere (a library's message), which stay as they were.
    QString ReasonSource;
    QString Description; // the event as the list describes it

    // The day the record belongs to: the day it fell due, or ran when it had no due time.
    QDate Day() const { return (Due.isValid() ? Due : Ran).date(); }
    bool IsProblem() const { return Result == TRunResult::Failed || Result == TRunResult::Missed; }
};
