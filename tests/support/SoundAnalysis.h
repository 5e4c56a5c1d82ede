#pragma once

#include <QString>

#include <vector>

// Reading and measuring recorded sound, so that tests judge what came out of the
// sound server by its samples.
namespace SoundAnalysis {

// One channel of a WAV file (16-bit PCM or 32-bit float), as -1..1 samples.
struct Recording
{
    int rate = 0;
    std::vector<float> samples;
    QString error; // empty when the file was read
};

// Reads the first channel of a WAV file.
Recording ReadWav(const QString &path);

// Largest absolute sample in [begin, end).
float Peak(const std::vector<float> &samples, size_t begin = 0, size_t end = size_t(-1));

struct Stretch
{
    size_t start = 0;
    size_t length = 0;
};

// Stretches of at least minLength samples whose magnitude stays at or below threshold.
std::vector<Stretch> Silences(const std::vector<float> &samples, float threshold, size_t minLength,
                              size_t begin = 0, size_t end = size_t(-1));

// The first sample louder than threshold at or after begin, or samples.size().
size_t FirstSound(const std::vector<float> &samples, float threshold, size_t begin = 0);
// The last sample louder than threshold, or samples.size() when there is none.
size_t LastSound(const std::vector<float> &samples, float threshold);

// Starts of loud marks: a sample above high after at least quietLength samples that
// all stayed below low. Test files start with a short loud mark, so these are the
// starts of their repetitions.
std::vector<size_t> MarkStarts(const std::vector<float> &samples, float low, float high,
                               size_t quietLength);

// Root mean square of [begin, end).
double Rms(const std::vector<float> &samples, size_t begin = 0, size_t end = size_t(-1));

// Amplitude of the sine of frequency hz in [begin, end) (Goertzel), about 0.5 for a
// sine of amplitude 0.5.
double ToneLevel(const std::vector<float> &samples, int rate, double hz, size_t begin, size_t end);

double Median(std::vector<double> values);

} // namespace SoundAnalysis
