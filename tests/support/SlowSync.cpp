/*
 * Registers a copy of SQLite's default file layer whose open swaps a file's method table for one
 * with a slower sync. A sync then passes the gate that Hold() closes, sleeps for the set delay, is
 * counted and goes on to the base layer. GateLock guards the gate and TablesLock the two maps,
 * while the delay and the count are atomic.
 */
#include "SlowSync.h"

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

std::atomic<long long> DelayMs{0};
std::atomic<int> Syncs{0};
std::mutex GateLock;
std::condition_variable GateOpened;
bool Held = false;
int HeldSyncs = 0;
sqlite3_vfs Layer;
sqlite3_vfs *Base = nullptr;

// The file's own methods with a slower sync, one table for each table of the base
// layer; the file stays the base layer's, so every other method works on it as is.
std::mutex TablesLock;
std::map<const sqlite3_io_methods *, sqlite3_io_methods> Slowed;           // by the base's table
std::map<const sqlite3_io_methods *, const sqlite3_io_methods *> Original; // by ours

int SlowSyncMethod(sqlite3_file *File, int Flags)
{
    const sqlite3_io_methods *original = nullptr;
    {
        // This lock is let go before the wait below, so files can still be opened while syncs are
        // held.
        std::lock_guard<std::mutex> hold(TablesLock);
        original = Original.at(File->pMethods);
    }
    {
        std::unique_lock<std::mutex> gate(GateLock);
        // Counted even with the gate open, but the wait then returns without giving up the lock,
        // so Waiting() sees only syncs that were stopped.
        ++HeldSyncs;
        GateOpened.wait(gate, [] { return !Held; });
        --HeldSyncs;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(DelayMs.load()));
    ++Syncs;
    return original->xSync(File, Flags);
}

int OpenMethod(sqlite3_vfs *, sqlite3_filename Name, sqlite3_file *File, int Flags, int *OutFlags)
{
    const int rc = Base->xOpen(Base, Name, File, Flags, OutFlags);
    if (rc != SQLITE_OK || !File->pMethods)
        return rc;
    std::lock_guard<std::mutex> hold(TablesLock);
    auto it = Slowed.find(File->pMethods);
    if (it == Slowed.end()) {
        sqlite3_io_methods table = *File->pMethods;
        table.xSync = SlowSyncMethod;
        it = Slowed.emplace(File->pMethods, table).first;
        Original.emplace(&it->second, it->first);
    }
    // A std::map never moves its elements, so this pointer stays good as further tables are added.
    File->pMethods = &it->second;
    return rc;
}

} // namespace

bool SlowSync::Install()
{
    if (Base)
        return true;
    // Found before registering: afterwards the default would be Layer itself, and OpenMethod would
    // call itself without end.
    Base = sqlite3_vfs_find(nullptr);
    if (!Base)
        return false;
    Layer = *Base;
    Layer.zName = "slow-sync";
    Layer.pNext = nullptr;
    Layer.xOpen = OpenMethod;
    if (sqlite3_vfs_register(&Layer, 1) == SQLITE_OK)
        return true;
    // Cleared so that a later call tries again instead of reporting success.
    Base = nullptr;
    return false;
}

void SlowSync::SetDelay(std::chrono::milliseconds Delay)
{
    DelayMs = Delay.count();
}

int SlowSync::Count()
{
    return Syncs.load();
}

void SlowSync::Hold()
{
    std::lock_guard<std::mutex> gate(GateLock);
    Held = true;
}

void SlowSync::Release()
{
    {
        std::lock_guard<std::mutex> gate(GateLock);
        Held = false;
    }
    GateOpened.notify_all();
}

int SlowSync::Waiting()
{
    std::lock_guard<std::mutex> gate(GateLock);
    return HeldSyncs;
}
