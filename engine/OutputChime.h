#pragma once

#include <QString>

// A short, soft two-tone chime (a WAV file made once in Folder, the temporary
// folder) that tests an output device: it tells which speaker is which without
// startling anyone. Empty when the file cannot be written.
QString OutputChimeFile(const QString &Folder);
