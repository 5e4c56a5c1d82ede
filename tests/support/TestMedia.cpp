/*
 * Makes the sound, video and MIDI files that tests play. A tone starts as a WAV written by sox
 * next to the wanted path; encode() then renames or converts it by the path's extension and uses
 * up the WAV. A video is the marked tone plus a generated picture, while MIDI bytes are put
 * together here without an outside program. Intermediate names derive from the target path, so two
 * calls for one path must not overlap.
 */
#include "TestMedia.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace TestMedia {

namespace {

// Six fixed decimals keep exponents out of the arguments: 0.00001 becomes 0.000010 instead of
// 1e-05.
QString num(double value)
{
    return QString::number(value, 'f', 6);
}

QString suffix(const QString &path)
{
    return QFileInfo(path).suffix().toLower();
}

// Encodes a WAV file into the format path's extension names.
bool encode(const QString &wav, const QString &path)
{
    const QString ext = suffix(path);
    // QFile::rename does not overwrite, so a WAV target must not exist yet; a successful rename
    // leaves no intermediate to remove.
    if (ext == "wav")
        return QFile::rename(wav, path);
    bool ok;
    if (ext == "flac" || ext == "ogg")
        ok = Run("sox", {wav, path});
    else if (ext == "mp3")
        ok = Run("lame", {"--quiet", "-b", "192", wav, path});
    else if (ext == "opus")
        ok = Run("ffmpeg",
                 {"-v", "error", "-y", "-i", wav, "-c:a", "libopus", "-b:a", "128k", path});
    else if (ext == "m4a" || ext == "aac")
        ok = Run("ffmpeg", {"-v", "error", "-y", "-i", wav, "-c:a", "aac", "-b:a", "160k", path});
    else if (ext == "wma")
        ok = Run("ffmpeg", {"-v", "error", "-y", "-i", wav, "-c:a", "wmav2", "-b:a", "160k", path});
    else
        ok = false;
    QFile::remove(wav);
    return ok;
}

void putBe32(QByteArray &out, quint32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((v >> shift) & 0xff));
}

// Seven bits go in each byte, the highest group first, with the top bit set on all but the last:
// 960 becomes 87 40 in hex. Zero still yields one byte.
void putVarLen(QByteArray &out, quint32 v)
{
    QByteArray bytes;
    bytes.prepend(char(v & 0x7f));
    while (v >>= 7)
        bytes.prepend(char((v & 0x7f) | 0x80));
    out.append(bytes);
}

} // namespace

bool Run(const QString &program, const QStringList &args, QString *log)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    const bool done = process.waitForFinished(120000);
    // A program that could not be started lands here too, as waitForFinished() is false for it.
    if (!done) {
        process.kill(); // and reaped, or Qt warns of a process still running
        process.waitForFinished(5000);
    }
    const bool ok = done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (log)
        *log = QString::fromLocal8Bit(process.readAll());
    return ok;
}

bool MakeMarkedTone(const QString &path, double seconds)
{
    const QString mark = path + ".mark.wav", body = path + ".body.wav", wav = path + ".all.wav";
    const QStringList format = {"-r", QString::number(Rate), "-c", "2", "-b", "16"};
    const bool made = Run("sox", QStringList{"-n"} + format +
                                     QStringList{mark, "synth", num(MarkSeconds), "sine",
                                                 QString::number(ToneHz), "vol", num(MarkLevel)}) &&
                      Run("sox", QStringList{"-n"} + format +
                                     QStringList{body, "synth", num(seconds - MarkSeconds), "sine",
                                                 QString::number(ToneHz), "vol", num(BodyLevel)}) &&
                      Run("sox", {mark, body, wav});
    // Both parts go even after a failure; once sox has joined them they are spent.
    QFile::remove(mark);
    QFile::remove(body);
    return made && encode(wav, path);
}

bool MakeTone(const QString &path, double seconds, float amplitude, int hz)
{
    const QString wav = path + ".all.wav";
    return Run("sox", {"-n", "-r", QString::number(Rate), "-c", "2", "-b", "16", wav, "synth",
                       num(seconds), "sine", QString::number(hz), "vol", num(amplitude)}) &&
           encode(wav, path);
}

bool MakeVideo(const QString &path, double seconds)
{
    // The .wav ending makes encode() merely rename the tone, so ffmpeg gets uncompressed sound.
    const QString wav = path + ".sound.wav";
    if (!MakeMarkedTone(wav, seconds))
        return false;
    const QString ext = suffix(path);
    QStringList codecs;
    if (ext == "wmv")
        codecs = {"-c:v", "wmv2", "-c:a", "wmav2"};
    else if (ext == "mp4")
        codecs = {"-c:v", "mpeg4", "-c:a", "aac"};
    else
        codecs = {"-c:v", "mpeg4", "-c:a", "pcm_s16le"};
    const bool ok = Run(
        "ffmpeg", QStringList{"-v", "error", "-y", "-f", "lavfi", "-i",
                              "testsrc=size=160x120:rate=10:duration=" + num(seconds), "-i", wav} +
                      codecs + QStringList{"-shortest", path});
    QFile::remove(wav);
    return ok;
}

bool MakeMidi(const QString &path, double seconds)
{
    // One track at 120 beats a minute, 480 ticks a beat: 960 ticks a second.
    const quint32 ticks = quint32(seconds * 960);
    // The track is built first because its chunk header needs the finished size.
    QByteArray track;
    putVarLen(track, 0);
    // The explicit length matters: the bytes include a zero, at which a plain C string would end.
    track.append("\xC0\x00", 2); // piano
    putVarLen(track, 0);
    track.append("\x90\x45\x7f", 3); // A4 on, loud
    // Two seconds give 1920 ticks, stored as 8F 00.
    putVarLen(track, ticks);
    track.append("\x80\x45\x40", 3);
    putVarLen(track, 0);
    track.append("\xFF\x2F\x00", 3);

    QByteArray file("MThd", 4);
    putBe32(file, 6);
    file.append("\x00\x00\x00\x01\x01\xE0", 6); // format 0, one track, 480 ticks a beat
    file.append("MTrk", 4);
    putBe32(file, quint32(track.size()));
    file.append(track);
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

} // namespace TestMedia
