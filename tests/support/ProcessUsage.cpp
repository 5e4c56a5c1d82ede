/*
 * Takes one reading of the process from the kernel's /proc/self entries and the allocator's own
 * counters, then formats it as a line. Now() fills a fresh value and keeps nothing between calls;
 * a listing or file that cannot be opened leaves its numbers at zero. text() only prints what was
 * stored.
 */
#include "ProcessUsage.h"

#include <QDir>
#include <QFile>

#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

namespace {

qint64 readResidentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    // The second field of statm counts resident pages: 10000 pages of 4096 bytes give 10000 * 4 =
    // 40000 KiB.
    return fields.at(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

ProcessUsage ProcessUsage::Now()
{
    ProcessUsage usage;
    // Read with the C library, so that the count leaves out only the listing's own descriptor.
    if (DIR *dir = opendir("/proc/self/fd")) {
        const int own = dirfd(dir);
        while (const dirent *entry = readdir(dir)) {
            if (entry->d_name[0] == '.' || atoi(entry->d_name) == own)
                continue;
            ++usage.descriptors;
            // readlinkat writes no terminator, so the zeroed buffer with one byte held back keeps
            // even a cut-off target a valid string.
            char target[64] = {};
            if (readlinkat(own, entry->d_name, target, sizeof target - 1) > 0 &&
                qstrncmp(target, "socket:", 7) == 0)
                ++usage.sockets;
        }
        closedir(dir);
    }
    usage.threads = int(QDir(QStringLiteral("/proc/self/task"))
                            .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                            .size());
    usage.residentKiB = readResidentKiB();
    const struct mallinfo2 heap = mallinfo2();
    // Blocks the allocator maps on their own are not part of uordblks, so hblkhd is added.
    usage.heapKiB = qint64((heap.uordblks + heap.hblkhd) / 1024);
    return usage;
}

QString ProcessUsage::text() const
{
    return QStringLiteral("fds %1 (sockets %2)  threads %3  RSS %4 MB  heap %5 MB")
        .arg(descriptors)
        .arg(sockets)
        .arg(threads)
        .arg(double(residentKiB) / 1024.0, 0, 'f', 1)
        .arg(double(heapKiB) / 1024.0, 0, 'f', 1);
}
