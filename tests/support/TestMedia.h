#pragma once

#include <QString>
#include <QStringList>

// Test media made at test time with sox, lame and ffmpeg.
namespace TestMedia {

// Runs a program and waits for it; false (with its output in *log) when it fails.
bool Run(const QString &program, const QStringList &args, QString *log = nullptr);

// Tone frequency of the made files: 10 samples a period at 44100 Hz.
constexpr int ToneHz = 4410;
constexpr int Rate = 44100;
// Amplitudes of the loud mark at a file's start and of the rest.
constexpr float MarkLevel = 0.8f;
constexpr float BodyLevel = 0.3f;
constexpr double MarkSeconds = 0.01;

// A stereo 44100 Hz file of the given length: a short loud mark, then a softer tone,
// sounding in every sample (no silence at either end). The extension of path picks
// the format: wav, flac, ogg (sox), mp3 (lame), opus, m4a, aac, wma (ffmpeg).
bool MakeMarkedTone(const QString &path, double seconds);

// Plain tone of the given amplitude; same formats.
bool MakeTone(const QString &path, double seconds, float amplitude = 0.5f, int hz = 440);

// A video file (avi, wmv, mp4) with a test picture and the marked tone as its sound.
bool MakeVideo(const QString &path, double seconds);

// A Standard MIDI File that holds one note for about the given length.
bool MakeMidi(const QString &path, double seconds);

} // namespace TestMedia
