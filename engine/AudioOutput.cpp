/*
 * Keeps one GStreamer pipeline open on the sound server while sound is wanted, worked by a thread
 * that each output starts for itself. Callers only set flags under the state mutex and wake that
 * thread; its loop opens, watches and closes the pipeline. GStreamer pulls the sound on a
 * streaming thread, block by block, through the mix hook. The hooks have a mutex of their own, and
 * the loop lets go of the state mutex before it calls one. Destruction closes the hooks first,
 * then waits a limited time for the thread.
 */
#include "engine/AudioOutput.h"

#include "engine/AudioDecoder.h"
#include "engine/GstSupport.h"

#include <QCoreApplication>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace SoundEngine {

namespace {

// Sound server buffering: short enough to start sounding quickly, long enough not
// to run dry on a busy machine. Written in blocks of 20 ms: fewer wake-ups.
std::atomic<int> bufferTimeMs{100};
constexpr gint64 SinkLatencyUs = 20000;
std::atomic<int> lingerMs{2000};
std::atomic<int> startTimeoutMs{3000};
constexpr auto RetryInterval = std::chrono::milliseconds(500);
std::atomic<int> lostAfterMs{10000};
constexpr auto ServiceInterval = std::chrono::milliseconds(250);
std::atomic<int> stallLimitMs{2000};
std::atomic<int> closeLimitMs{2000};

using Clock = std::chrono::steady_clock;

} // namespace

void SetOutputBufferTime(std::chrono::milliseconds time)
{
    bufferTimeMs = int(std::max<qint64>(time.count(), 20));
}

std::chrono::milliseconds OutputBufferTime()
{
    return std::chrono::milliseconds(bufferTimeMs.load());
}

void SetOutputLinger(std::chrono::milliseconds time)
{
    lingerMs = int(std::max<qint64>(time.count(), 0));
}

std::chrono::milliseconds OutputLinger()
{
    return std::chrono::milliseconds(lingerMs.load());
}

void SetOutputLostAfter(std::chrono::milliseconds time)
{
    // Zero still leaves one retry: the first failure has lasted 0 ms, which is not more than 0, so
    // the loss is told at the second.
    lostAfterMs = int(std::max<qint64>(time.count(), 0));
}

std::chrono::milliseconds OutputLostAfter()
{
    return std::chrono::milliseconds(lostAfterMs.load());
}

void SetOutputStartTimeout(std::chrono::milliseconds time)
{
    startTimeoutMs = int(std::max<qint64>(time.count(), 1));
}

std::chrono::milliseconds OutputStartTimeout()
{
    return std::chrono::milliseconds(startTimeoutMs.load());
}

void SetOutputStallLimit(std::chrono::milliseconds time)
{
    stallLimitMs = int(std::max<qint64>(time.count(), 1));
}

std::chrono::milliseconds OutputStallLimit()
{
    return std::chrono::milliseconds(stallLimitMs.load());
}

void SetOutputCloseLimit(std::chrono::milliseconds time)
{
    closeLimitMs = int(std::max<qint64>(time.count(), 0));
}

std::chrono::milliseconds OutputCloseLimit()
{
    return std::chrono::milliseconds(closeLimitMs.load());
}

// Shared by the callers, the output thread and GStreamer's streaming threads. The mutex guards the
// flags, attempts and lastError; pipeline and sink are the output thread's alone; the atomics
// carry what the streaming thread reports.
struct Output::Private
{
    explicit Private(const QString &sink) : device(sink.toUtf8()) {}

    // The engine's hooks, called only through the gate below: once the output is being
    // destroyed they are closed, so that a thread left behind on a hung sound server
    // never calls into an engine that is gone.
    std::mutex hookMutex;
    bool hooksOpen = true;
    Hooks hooks;
    std::thread thread;
    const QByteArray device; // the sink's name; empty for the default output

    std::mutex mutex;
    std::condition_variable changed;
    bool quit = false;
    bool finished = false;
    // Set when the destructor gave up waiting: the thread then frees this state itself.
    bool abandoned = false;
    bool requested = false;
    bool running = false;
    // Set on a bus error or a stall. running stays true until the loop takes the stream down, so
    // callers test both.
    bool broken = false;
    quint64 attempts = 0;
    QString lastError;
    Clock::time_point failingSince{};

    GstElement *pipeline = nullptr;
    GstElement *sink = nullptr;
    // Written by the output thread before the stream starts, then by the streaming
    // thread only (which may be a pooled thread GStreamer hands the stream to).
    std::atomic<quint64> framesOut{0};
    std::atomic<size_t> idleFrames{0};
    std::atomic<Clock::rep> lastMix{0};

    bool mix(float *out, size_t frames);
    bool wanted();
    void lost(const QString &reason);
    void closeHooks();

    void run();
    bool start();
    bool startWith(const char *sinkFactory, QString &error);
    void stop();
};

namespace {

// Runs on whichever thread posts the message, so it only leaves a note and wakes the output
// thread: closing the pipeline from a streaming thread would wait for that same thread. Nothing
// reads the bus while the stream runs, so each message is dropped rather than queued.
GstBusSyncReply onOutputBus(GstBus *, GstMessage *message, gpointer data)
{
    auto *d = static_cast<Output::Private *>(data);
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->broken = true;
        d->lastError = ErrorText(message);
        d->changed.notify_all();
    }
    gst_message_unref(message); // dropped, so ours to free
    return GST_BUS_DROP;
}

void onNeedData(GstAppSrc *src, guint, gpointer data)
{
    auto *d = static_cast<Output::Private *>(data);
    constexpr size_t frames = Output::BlockFrames;
    constexpr gsize bytes = frames * ChannelCount * sizeof(float);
    GstBuffer *buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    const bool audible = d->mix(reinterpret_cast<float *>(map.data), frames);
    gst_buffer_unmap(buffer, &map);
    // The total before this block: 0, 882, 1764 for the first three. Scaling the total, not adding
    // up durations, keeps rounding errors from growing.
    const quint64 framesOut = d->framesOut.fetch_add(frames, std::memory_order_relaxed);
    GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(framesOut, GST_SECOND, SampleRate);
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(frames, GST_SECOND, SampleRate);
    // A server that takes no more sound leaves the queue full, this callback stays away and the
    // time grows old: that is how the loop sees a stall.
    d->lastMix = Clock::now().time_since_epoch().count();
    if (audible)
        d->idleFrames = 0;
    else
        d->idleFrames += frames;
    gst_app_src_push_buffer(src, buffer);
}

} // namespace

// The lock is held through the hook, so closeHooks() waits for a mix in progress and none starts
// after it. A hook must therefore not destroy its own output.
bool Output::Private::mix(float *out, size_t frames)
{
    std::lock_guard<std::mutex> lock(hookMutex);
    if (hooksOpen)
        return hooks.mix(out, frames);
    std::fill(out, out + frames * ChannelCount, 0.0f);
    return false;
}

bool Output::Private::wanted()
{
    std::lock_guard<std::mutex> lock(hookMutex);
    return hooksOpen && hooks.wanted();
}

void Output::Private::lost(const QString &reason)
{
    std::lock_guard<std::mutex> lock(hookMutex);
    if (hooksOpen)
        hooks.lost(reason);
}

void Output::Private::closeHooks()
{
    std::lock_guard<std::mutex> lock(hookMutex);
    hooksOpen = false;
    hooks = Hooks();
}

// Builds the pipeline and waits until the sink holds its first block or fails. error must come in
// empty, as an empty text stands for success throughout; on failure no pipeline is left.
bool Output::Private::startWith(const char *sinkFactory, QString &error)
{
    GstElement *candidate = gst_element_factory_make(sinkFactory, nullptr);
    if (!candidate) {
        error = QCoreApplication::translate("AudioOutput", "%1 is not installed")
                    .arg(QLatin1String(sinkFactory));
        return false;
    }
    pipeline = gst_pipeline_new(nullptr);
    sink = candidate;
    GstElement *src = gst_element_factory_make("appsrc", nullptr);
    GstElement *convert = gst_element_factory_make("audioconvert", nullptr);
    GstCaps *caps = EngineCaps();
    // The queue takes one block. Pushing must not block: the push comes from the very thread that
    // empties the queue.
    g_object_set(src, "caps", caps, "format", GST_FORMAT_TIME, "is-live", FALSE, "max-bytes",
                 guint64(BlockFrames * ChannelCount * sizeof(float)), "block", FALSE, nullptr);
    gst_caps_unref(caps);
    // Both times are in microseconds, 100 ms being 100000, and must be 64-bit, as g_object_set()
    // reads them as variable arguments. Without sync the sink does not wait for the time stamps,
    // and the room in its buffer sets the pace.
    g_object_set(sink, "buffer-time", gint64(bufferTimeMs) * 1000, "latency-time", SinkLatencyUs,
                 "sync", FALSE, nullptr);
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "client-name"))
        g_object_set(sink, "client-name", "Sorv", nullptr);
    if (!device.isEmpty())
        g_object_set(sink, "device", device.constData(), nullptr);
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = onNeedData;
    gst_app_src_set_callbacks(GST_APP_SRC(src), &callbacks, this, nullptr);
    gst_bin_add_many(GST_BIN(pipeline), src, convert, sink, nullptr);
    gst_element_link_many(src, convert, sink, nullptr);

    GstBus *bus = gst_element_get_bus(pipeline);
    // Reset before the state change: streaming starts during it, and an old lastMix would look
    // like a stall.
    framesOut = 0;
    idleFrames = 0;
    lastMix = Clock::now().time_since_epoch().count();
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        error = QCoreApplication::translate("AudioOutput", "%1 cannot be opened")
                    .arg(QLatin1String(sinkFactory));
    if (error.isEmpty()) {
        const auto wait =
            std::chrono::duration_cast<std::chrono::nanoseconds>(OutputStartTimeout());
        GstMessage *message =
            gst_bus_timed_pop_filtered(bus, GstClockTime(wait.count()),
                                       GstMessageType(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR));
        if (!message)
            error = QCoreApplication::translate("AudioOutput", "the sound server does not answer");
        else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR)
            error = ErrorText(message);
        if (message)
            gst_message_unref(message);
    }
    // Set only now, as the handler would have dropped the messages awaited above.
    if (error.isEmpty())
        gst_bus_set_sync_handler(bus, onOutputBus, this, nullptr);
    else
        gst_bus_set_flushing(bus, TRUE);
    gst_object_unref(bus);
    if (!error.isEmpty()) {
        stop();
        return false;
    }
    return true;
}

// Must be called without the state mutex, which it takes at the end. If both sinks fail, the first
// reason is kept: the sound server's, not ALSA's.
bool Output::Private::start()
{
    QString firstError;
    for (const char *factory : {"pulsesink", "alsasink"}) {
        // A sound server's device name means nothing to ALSA.
        if (!device.isEmpty() && qstrcmp(factory, "alsasink") == 0)
            break;
        QString error;
        if (startWith(factory, error))
            return true;
        if (firstError.isEmpty())
            firstError = error;
    }
    std::lock_guard<std::mutex> lock(mutex);
    lastError = firstError;
    return false;
}

// Closing waits for the streaming thread, which may itself be waiting for the state mutex in
// onOutputBus(), so the caller must not hold it. Without a pipeline it does nothing.
void Output::Private::stop()
{
    if (!pipeline)
        return;
    gst_element_set_state(pipeline, GST_STATE_NULL);
    GstBus *bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(pipeline);
    pipeline = nullptr;
    sink = nullptr;
}

// Holds the state mutex except around start(), stop() and the hooks. A request can arrive at those
// points and has to survive them, or be met by the stream just opened.
void Output::Private::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!quit) {
        if (!running) {
            if (!requested) {
                changed.wait(lock, [&] { return quit || requested; });
                continue;
            }
            // Taken now: a request that comes while this attempt runs unlocked stays
            // set and is served by the next one.
            requested = false;
            lock.unlock();
            const bool ok = start();
            lock.lock();
            ++attempts;
            if (ok) {
                running = true;
                broken = false;
                // The new stream serves requests made during the attempt too. Left set, the flag
                // would keep the stream from ever counting as idle.
                requested = false;
                failingSince = Clock::time_point{};
                lastError.clear();
            } else {
                const auto now = Clock::now();
                if (failingSince == Clock::time_point{})
                    failingSince = now;
                const QString error = lastError;
                changed.notify_all();
                lock.unlock();
                const bool stillWanted = wanted();
                // With the limit at 10 s, the first attempt that fails more than 10 s after the
                // first failure reports the loss, if sound is still wanted.
                const bool giveUp = stillWanted && now - failingSince > std::chrono::milliseconds(
                                                                            lostAfterMs.load());
                if (giveUp)
                    lost(error);
                lock.lock();
                if (giveUp)
                    failingSince = Clock::time_point{};
                requested = requested || stillWanted;
                changed.wait_for(lock, RetryInterval, [&] { return quit; });
            }
            changed.notify_all();
            continue;
        }
        changed.wait_for(lock, ServiceInterval, [&] { return quit || broken; });
        // Looked at every 250 ms, so with a limit of 2000 ms a hung server shows after about 2 to
        // 2.25 s without a block.
        if (!broken &&
            Clock::now() - Clock::time_point(Clock::duration(lastMix)) > OutputStallLimit()) {
            broken = true;
            lastError =
                QCoreApplication::translate("AudioOutput", "the sound server stopped taking sound");
        }
        // A 20 ms block has 882 frames, so 2000 ms are 88200: 100 silent blocks only reach the
        // limit, the 101st passes it.
        const bool idle = idleFrames > size_t(lingerMs) * SampleRate / 1000 && !requested;
        if (quit || broken || idle) {
            const bool reconnect = broken;
            // Cleared before unlocking, so that a request made while the stream closes is noted
            // and opens it again.
            running = false;
            broken = false;
            lock.unlock();
            stop();
            const bool again = reconnect && wanted();
            lock.lock();
            requested = requested || again;
        }
    }
    lock.unlock();
    // Needed when quit came during a successful attempt and the stream is still open.
    stop();
    lock.lock();
    finished = true;
    changed.notify_all();
    // Read under the lock that set finished: either the destructor sees finished and joins, or
    // this thread sees abandoned and frees the state. The mutex is part of that state, hence the
    // unlock first.
    if (abandoned) {
        lock.unlock();
        delete this;
    }
}

Output::Output(Hooks hooks, const QString &device) : d(new Private(device))
{
    InitGStreamer();
    {
        std::lock_guard<std::mutex> lock(d->hookMutex);
        d->hooks = std::move(hooks);
    }
    // The thread gets the state, not the Output, as it may outlive it. It starts last, with the
    // hooks in place, and opens nothing until asked.
    Private *p = d.get();
    d->thread = std::thread([p] { p->run(); });
}

Output::~Output()
{
    // From here on the stream plays silence and asks the engine nothing.
    d->closeHooks();
    std::unique_lock<std::mutex> lock(d->mutex);
    d->quit = true;
    d->changed.notify_all();
    if (d->changed.wait_for(lock, OutputCloseLimit(), [&] { return d->finished; })) {
        lock.unlock();
        d->thread.join();
        return;
    }
    // A hung sound server holds the stream: leave it (and its state, which its threads
    // still use), or the program could not end. Should the server answer again, the
    // thread ends and frees the state.
    d->abandoned = true;
    // Detached under the lock: the thread could otherwise free a state whose thread object is
    // still joinable, which ends the program.
    d->thread.detach();
    lock.unlock();
    d.release();
}

void Output::request()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // A running stream gets its full linger time anew from here.
    d->idleFrames = 0;
    if (!d->running || d->broken) {
        d->requested = true;
        d->changed.notify_all();
    }
}

QString Output::waitRunning(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(d->mutex);
    d->idleFrames = 0;
    if (d->running && !d->broken)
        return QString();
    d->requested = true;
    d->changed.notify_all();
    // From 3, say, the wait ends at 4: lastError then comes from an attempt that ended after this
    // call.
    const quint64 attempts = d->attempts;
    const bool done =
        d->changed.wait_for(lock, timeout, [&] { return d->running || d->attempts > attempts; });
    if (d->running)
        return QString();
    if (!done)
        return QCoreApplication::translate("AudioOutput", "the sound server does not answer");
    return d->lastError.isEmpty()
               ? QCoreApplication::translate("AudioOutput", "no sound output can be opened")
               : d->lastError;
}

} // namespace SoundEngine
