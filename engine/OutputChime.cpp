/*
 * Computes a stereo 16-bit WAV in memory, each sample from its time alone, and writes it to disk
 * unless a file of that size is already there.
 */
#include "engine/OutputChime.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

constexpr int Rate = 44100;
constexpr double Pi = 3.14159265358979323846;

struct Tone
{
    double Hz;
    double Start;  // seconds
    double Length; // seconds, including its fade
};

// Two bell-like notes, a sixth apart: a quick rise, then an exponential fade.
constexpr Tone Tones[] = {{880.0, 0.0, 0.55}, {659.25, 0.22, 0.75}};
// The second note ends last: 0.22 + 0.75 = 0.97.
constexpr double Seconds = 0.97;
constexpr double Peak = 0.3;
constexpr double Rise = 0.008;

double sampleAt(double t)
{
    double value = 0.0;
    for (const Tone &tone : Tones) {
        const double local = t - tone.Start;
        if (local < 0.0 || local > tone.Length)
            continue;
        const double rise = std::min(1.0, local / Rise);
        // The linear factor brings the fade to exactly zero at Length; the exponential alone would
        // stop at e^-5, an audible step.
        const double fade = std::exp(-5.0 * local / tone.Length) * (1.0 - local / tone.Length);
        const double phase = 2.0 * Pi * tone.Hz * local;
        value += rise * fade * (std::sin(phase) + 0.2 * std::sin(2.0 * phase));
    }
    // Each note stays within 1.2, so two overlapping reach at most 0.3 * 2.4 = 0.72.
    return Peak * value;
}

QByteArray chimeWave()
{
    const int frames = int(Seconds * Rate);
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 bytes = quint32(frames) * 4;
    out.writeRawData("RIFF", 4);
    // 36 header bytes follow this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // chunk's header.
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(2) << quint32(Rate) << quint32(Rate * 4)
        << quint16(4) << quint16(16);
    out.writeRawData("data", 4);
    out << bytes;
    for (int i = 0; i < frames; ++i) {
        const auto sample =
            qint16(std::lround(std::clamp(sampleAt(double(i) / Rate), -1.0, 1.0) * 32767));
        out << sample << sample;
    }
    return data;
}

} // namespace

QString OutputChimeFile(const QString &Folder)
{
    const QString folder = Folder.isEmpty() ? QDir::tempPath() : Folder;
    const QString path = QDir(folder).filePath(QStringLiteral("chime.wav"));
    const QByteArray wave = chimeWave();
    // A missing file has size 0, so it gets written.
    if (QFileInfo(path).size() == wave.size())
        return path;
    QDir().mkpath(folder);
    // The target is replaced only at commit, so a failed write leaves no half-written chime.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(wave) != wave.size() || !file.commit())
        return QString();
    return path;
}
