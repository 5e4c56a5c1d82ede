/*
 * Turns a WAV file into float samples of its first channel and measures them by level, silence,
 * loud marks and the strength of a single tone. ReadWav walks the file's chunks and reports
 * failure through the recording's error text; the other functions work on plain sample vectors and
 * keep no state. Ranges are half-open sample indexes, and an end past the last sample is cut back
 * to it, which lets the default end mean the whole recording.
 */
#include "SoundAnalysis.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SoundAnalysis {

namespace {

quint32 le32(const char *p)
{
    // Each byte goes through quint8 first, as a signed char of 0x80 or more would spread its sign
    // over the higher bits. Bytes 44 AC 00 00 (hex) give 0xAC44 = 44100.
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16 |
           quint32(quint8(p[3])) << 24;
}

quint16 le16(const char *p)
{
    return quint16(quint8(p[0]) | quint8(p[1]) << 8);
}

} // namespace

Recording ReadWav(const QString &path)
{
    Recording rec;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        rec.error = file.errorString();
        return rec;
    }
    const QByteArray all = file.readAll();
    if (all.size() < 12 || !all.startsWith("RIFF") || all.mid(8, 4) != "WAVE") {
        rec.error = QStringLiteral("not a WAV file");
        return rec;
    }
    int format = 0, channels = 0, bits = 0;
    qsizetype pos = 12;
    while (pos + 8 <= all.size()) {
        const QByteArray id = all.mid(pos, 4);
        // Held in 64 bits, so that even the largest 32-bit size can be added to a position without
        // wrapping.
        qint64 size = le32(all.constData() + pos + 4);
        const qsizetype body = pos + 8;
        if (id == "fmt " && size >= 16) {
            format = le16(all.constData() + body);
            channels = le16(all.constData() + body + 2);
            rec.rate = int(le32(all.constData() + body + 4));
            bits = le16(all.constData() + body + 14);
        } else if (id == "data") {
            // A recorder stopped hard may leave the size unset: take what is there.
            if (size == 0 || size == 0xffffffffLL || body + size > all.size())
                size = all.size() - body;
            const int bytes = bits / 8;
            // Both are still zero when the data chunk comes before a format chunk; stopping here
            // also keeps the division below from dividing by zero.
            if (channels <= 0 || bytes <= 0) {
                rec.error = QStringLiteral("no format before the data");
                return rec;
            }
            // A 16-bit stereo frame takes 2 * 2 = 4 bytes, so 400 bytes hold 100 frames; an
            // incomplete last frame is dropped.
            const qint64 frames = size / (bytes * channels);
            rec.samples.resize(size_t(frames));
            for (qint64 f = 0; f < frames; ++f) {
                const char *p = all.constData() + body + f * bytes * channels;
                if (format == 3 && bits == 32) {
                    float v;
                    std::memcpy(&v, p, sizeof v);
                    rec.samples[size_t(f)] = v;
                } else if (format == 1 && bits == 16) {
                    // Dividing by 32768 maps -32768 to exactly -1, and 32767 to just under 1.
                    rec.samples[size_t(f)] = float(qint16(le16(p))) / 32768.0f;
                } else {
                    rec.error = QStringLiteral("unsupported sample format");
                    return rec;
                }
            }
            return rec;
        }
        // Chunks start at even offsets, so an odd size is followed by a pad byte: a body at 44
        // with size 5 puts the next chunk at 50.
        pos = body + size + (size & 1);
    }
    rec.error = QStringLiteral("no data chunk");
    return rec;
}

float Peak(const std::vector<float> &samples, size_t begin, size_t end)
{
    end = std::min(end, samples.size());
    float peak = 0;
    for (size_t i = begin; i < end; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

std::vector<Stretch> Silences(const std::vector<float> &samples, float threshold, size_t minLength,
                              size_t begin, size_t end)
{
    end = std::min(end, samples.size());
    std::vector<Stretch> found;
    size_t runStart = begin;
    for (size_t i = begin; i <= end; ++i) {
        // The extra step at i == end counts as loud, which closes a run that lasts to the end.
        // With threshold 0.1 and minLength 2, the samples 0 0 0.5 0 0 0 give {0, 2} at i = 2 and
        // {3, 3} at i = 6.
        const bool quiet = i < end && std::fabs(samples[i]) <= threshold;
        if (quiet)
            continue;
        if (i - runStart >= minLength)
            found.push_back({runStart, i - runStart});
        runStart = i + 1;
    }
    return found;
}

size_t FirstSound(const std::vector<float> &samples, float threshold, size_t begin)
{
    for (size_t i = begin; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > threshold)
            return i;
    }
    return samples.size();
}

size_t LastSound(const std::vector<float> &samples, float threshold)
{
    // The test comes before the decrement, so index 0 is still looked at and the unsigned index
    // ends the loop without wrapping into it.
    for (size_t i = samples.size(); i-- > 0;) {
        if (std::fabs(samples[i]) > threshold)
            return i;
    }
    return samples.size();
}

std::vector<size_t> MarkStarts(const std::vector<float> &samples, float low, float high,
                               size_t quietLength)
{
    std::vector<size_t> starts;
    size_t quiet = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const float v = std::fabs(samples[i]);
        // Checked before the count is reset, so only the first loud sample of a mark is a start.
        // With quietLength 3, a low of 0.1 and a high of 0.5, the samples 0 0 0 0.9 0.9 give one
        // start, 3.
        if (v > high && quiet >= quietLength)
            starts.push_back(i);
        // A sample from low to high neither adds to the count nor resets it, so a mark's slope
        // does not undo the quiet before it.
        if (v < low)
            ++quiet;
        else if (v > high)
            quiet = 0;
    }
    return starts;
}

double Rms(const std::vector<float> &samples, size_t begin, size_t end)
{
    end = std::min(end, samples.size());
    if (end <= begin)
        return 0;
    double sum = 0;
    for (size_t i = begin; i < end; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(end - begin));
}

double ToneLevel(const std::vector<float> &samples, int rate, double hz, size_t begin, size_t end)
{
    end = std::min(end, samples.size());
    if (end <= begin || rate <= 0)
        return 0;
    const double w = 2 * M_PI * hz / rate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = begin; i < end; ++i) {
        const double s0 = samples[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // A sine of amplitude A over N samples gives a magnitude of about A * N / 2, hence the factor
    // 2 / N. Rounding can leave a tiny negative power, which the square root must not get.
    return 2 * std::sqrt(std::max(power, 0.0)) / double(end - begin);
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    // Sorts the function's own copy, so the caller's order stays. An even count takes the mean of
    // the middle two: 1, 2, 4, 10 gives 3.
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

} // namespace SoundAnalysis
