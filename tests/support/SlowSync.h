#pragma once

#include <chrono>

// Makes every sync of an SQLite file in this process take longer, as on the SD card
// or the slow disk of a small computer: a layer over SQLite's own file system layer
// that sleeps before each sync. It must be installed before the first connection
// opens; the delay may change at any time, from any thread.
namespace SlowSync {

// Makes the layer SQLite's default. False when SQLite refused it.
bool Install();
void SetDelay(std::chrono::milliseconds Delay);
// Syncs done through the layer so far.
int Count();
// Holds every sync until Release: a disk that does not answer for now.
void Hold();
void Release();
// Syncs held now.
int Waiting();

} // namespace SlowSync
