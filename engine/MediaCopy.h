#pragma once

#include <QString>

#include <chrono>

// Copies the regular file Source to Target, replacing Target. Never blocks for long:
// a source that stops delivering data (a dead network share) is given up after a few
// seconds without progress, and a FIFO or device is refused. Returns an empty text on
// success, else why the copy failed (Target then does not exist).
QString CopyMediaFile(const QString &Source, const QString &Target);

// How long a copy may go without progress before it is given up (5 s). Tests shorten
// it, to see a stalled copy given up without waiting it out.
void SetCopyStallLimit(std::chrono::milliseconds time);
std::chrono::milliseconds CopyStallLimit();
