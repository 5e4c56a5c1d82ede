#pragma once

#include <QString>

#include <chrono>
#include <memory>

// Decodes one media file into the engine's sample format on a thread of its own:
// GStreamer's decodebin feeding an appsink, video and subtitle streams discarded.
// The decoder runs a little ahead of the mixer, so its next samples are always ready.
namespace SoundEngine {

constexpr int SampleRate = 44100;
constexpr int ChannelCount = 2;

class Decoder
{
public:
    enum class ReadStatus
    {
        Data,
        Underrun,
        End,
        Failed
    };

    // Starts decoding Path; the returned decoder is usable once waitReady succeeds.
    static std::shared_ptr<Decoder> start(const QString &path);
    ~Decoder();

    // Waits until the first samples are ready. Returns an empty text, or why the
    // file cannot be played (also when it is not ready within timeout).
    QString waitReady(std::chrono::milliseconds timeout);

    // Copies up to frames interleaved frames into dst and says why it gave fewer:
    // End after the last sample, Underrun while decoding lags or rewinds, Failed
    // after a decoding error. Called by the mixer only.
    size_t read(float *dst, size_t frames, ReadStatus &status);

    // Goes back to the beginning in the background; read gives Underrun meanwhile.
    void rewind();
    // Stops decoding and frees everything in the background.
    void release();

    // Length in frames, or -1 when the stream does not tell.
    qint64 lengthFrames() const;
    // Whether a synthesizer makes the sound (a MIDI file); known once it is ready.
    bool isSynth() const;

    struct Private;

private:
    Decoder();
    std::unique_ptr<Private> d;
};

} // namespace SoundEngine
