#pragma once

#include <QString>

// Copies the regular file Source to Target, replacing Target. Never blocks for long:
// a source that stops delivering data (a dead network share) is given up after a few
// seconds without progress, and a FIFO or device is refused. Returns an empty text on
// success, else why the copy failed (Target then does not exist).
QString CopyMediaFile(const QString &Source, const QString &Target);
