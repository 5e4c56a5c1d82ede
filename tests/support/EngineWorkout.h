#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TMediaPlayer;
class TestPulse;

// Runs media events through the five channels the way a day of events does: each
// event replaces what its channel plays, some are prepared ahead, some preparations
// are dropped, some start held and are resumed, every
// fourth stops all channels, every fifth sets the mixer's
// master volume, every tenth fails on a broken file, and the event
// editor's preview player plays and stops files in between. Used to show that the
// engine gives back everything an event took.
class EngineWorkout
{
public:
    EngineWorkout();
    ~EngineWorkout();

    // Makes short WAV, MP3, Ogg and FLAC files and a broken one in folder.
    bool prepare(const QString &folder);
    // Runs event number index (from 0) and waits until it has done what it should:
    // its channel looped over to its second player, or its broken file was refused.
    bool runEvent(int index);
    // Stops every channel and the preview, and waits until the engine's decoders are
    // gone and the sound server no longer has a stream of ours.
    bool settle(const TestPulse &pulse);
    QString error() const { return m_error; }

private:
    bool playOnChannel(int index);
    bool preview(int index);
    bool fail(const QString &text);

    QStringList m_media;
    QString m_broken;
    std::unique_ptr<TMediaPlayer> m_preview;
    QString m_error;
};
