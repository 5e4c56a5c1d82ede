/*
 * Runs a decoder just far enough to learn whether the file opens, returning its complaint.
 */
#include "engine/MediaProbe.h"

#include "engine/AudioDecoder.h"

QString ProbeMedia(const QString &FileName, std::chrono::milliseconds Timeout)
{
    auto decoder = SoundEngine::Decoder::start(FileName);
    const QString problem = decoder->waitReady(Timeout);
    decoder->release();
    return problem;
}
