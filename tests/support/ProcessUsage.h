#pragma once

#include <QString>

// What this process holds at one moment, read from /proc/self: open file
// descriptors (and how many of them are sockets), threads and resident memory; and
// the memory in use on the heap.
struct ProcessUsage
{
    int descriptors = 0;
    int sockets = 0;
    int threads = 0;
    qint64 residentKiB = 0;
    // Bytes the C library's allocator has handed out and not had back: unlike the
    // resident memory, it does not count what the allocator keeps for reuse.
    qint64 heapKiB = 0;

    static ProcessUsage Now();
    // "fds 31 (sockets 6)  threads 4  RSS 41.2 MB  heap 12.3 MB"
    QString text() const;
};
