#pragma once

#include <QString>

#include <chrono>

typedef struct _GstMessage GstMessage;
typedef struct _GstCaps GstCaps;

// Small shared pieces of the sound engine's GStreamer layer.
namespace SoundEngine {

// Initialises GStreamer once; safe from any thread.
void InitGStreamer();

// The text of an error message, as a user may read it.
QString ErrorText(GstMessage *message);

// The one sample format of the engine: interleaved 32-bit float stereo.
GstCaps *EngineCaps();

// Background threads that still use GStreamer, so that the end of the program can
// let them finish first.
void WorkerStarted();
void WorkerFinished();
// Waits until no such thread is left, at most timeout; false when some are stuck.
bool WaitForWorkers(std::chrono::milliseconds timeout);

} // namespace SoundEngine
