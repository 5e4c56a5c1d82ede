/*
 * Copies a file on a thread of its own while the caller waits for signs of progress. The two share
 * a job: the thread adds up the bytes written and finally sets the result, and the caller gives up
 * when neither changes within the stall limit. The job's mutex guards its progress, flags and
 * error; the two paths are set before the thread starts.
 */
#include "engine/MediaCopy.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

std::atomic<int> stallLimitMs{5000};

// Shared between the waiting caller and the copying thread, which may outlive the wait.
struct CopyJob
{
    QString source;
    QString target;
    std::mutex mutex;
    std::condition_variable changed;
    qint64 progress = 0;
    bool finished = false;
    bool abandoned = false;
    QString error;
};

QString copyFile(CopyJob &job)
{
    const QFileInfo info(job.source);
    if (!info.exists())
        return QCoreApplication::translate("MediaCopy", "the file does not exist");
    if (info.isDir())
        return QCoreApplication::translate("MediaCopy", "it is a folder, not a file");
    // Checked before opening, because opening a FIFO that has no writer would block.
    if (!info.isFile())
        return QCoreApplication::translate("MediaCopy", "it is not a regular file");
    QFile in(job.source);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    QFile::remove(job.target);
    QFile out(job.target);
    if (!out.open(QIODevice::WriteOnly))
        return QCoreApplication::translate("MediaCopy", "cannot write the copy %1: %2")
            .arg(job.target, out.errorString());
    // Small enough that a slow share still shows progress well within the stall limit.
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(chunk.data(), chunk.size());
        if (n < 0)
            return in.errorString();
        if (n == 0)
            break;
        if (out.write(chunk.constData(), n) != n)
            return QCoreApplication::translate("MediaCopy", "cannot write the copy %1: %2")
                .arg(job.target, out.errorString());
        // Held only to record progress, not during a read or write, so the caller can still time
        // out while either blocks.
        std::lock_guard<std::mutex> lock(job.mutex);
        if (job.abandoned)
            return QStringLiteral("abandoned");
        job.progress += n;
        job.changed.notify_all();
    }
    if (!out.flush())
        return out.errorString();
    return QString();
}

void runJob(const std::shared_ptr<CopyJob> &job)
{
    const QString error = copyFile(*job);
    std::lock_guard<std::mutex> lock(job->mutex);
    job->error = error;
    job->finished = true;
    // The copy is already closed here. An abandoned one is deleted even if it was completed, and a
    // refused source also costs an older target.
    if (!error.isEmpty() || job->abandoned)
        QFile::remove(job->target);
    job->changed.notify_all();
}

} // namespace

void SetCopyStallLimit(std::chrono::milliseconds time)
{
    stallLimitMs = int(std::max<qint64>(time.count(), 1));
}

std::chrono::milliseconds CopyStallLimit()
{
    return std::chrono::milliseconds(stallLimitMs.load());
}

QString CopyMediaFile(const QString &Source, const QString &Target)
{
    auto job = std::make_shared<CopyJob>();
    job->source = Source;
    job->target = Target;
    // Detached, since a blocked read cannot be cancelled; the captured pointer keeps the job alive
    // after the caller has left.
    std::thread([job] { runJob(job); }).detach();

    std::unique_lock<std::mutex> lock(job->mutex);
    qint64 seen = -1;
    while (!job->finished) {
        seen = job->progress;
        // Progress restarts the wait, so the limit is per step, not for the whole copy: at 5000
        // ms, 16 chunks arriving 4 s apart take 64 s and still succeed.
        const bool moved = job->changed.wait_for(
            lock, CopyStallLimit(), [&] { return job->finished || job->progress != seen; });
        if (!moved) {
            job->abandoned = true;
            return QCoreApplication::translate("MediaCopy", "reading the file stalled");
        }
    }
    return job->error;
}
