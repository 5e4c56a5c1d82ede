#pragma once

#include <QString>

#include <chrono>

// Whether a file opens as audio, asked of the sound engine's own decoder: the file is
// decoded until its first samples are ready, then let go; nothing is played and no
// sound output is opened. Empty when it opens, otherwise why not in words.
// Blocks for up to Timeout: call it off the window's thread.
QString ProbeMedia(const QString &FileName,
                   std::chrono::milliseconds Timeout = std::chrono::seconds(6));
