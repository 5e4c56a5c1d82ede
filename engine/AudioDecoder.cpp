/*
 * Turns a media file into interleaved float frames through a GStreamer pipeline that a detached
 * worker thread owns. The worker goes through preroll, then serve, which carries out rewinds until
 * release, and finally teardown. GStreamer's callbacks report into Private from their own threads:
 * they change flags under mutex, and changed wakes the worker and waitReady. Samples go from the
 * appsink, some by way of the ahead queue, to read under dataMutex. A caller needs start and then
 * a successful waitReady before read or rewind, and must call release, because the worker keeps
 * the decoder alive until then.
 */
#include "engine/AudioDecoder.h"

#include "engine/GstSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace SoundEngine {

namespace {

// Two floats of 4 bytes make 8 bytes a frame, so a buffer of 8192 bytes holds 1024 frames.
constexpr size_t FrameBytes = sizeof(float) * ChannelCount;
// Buffers the decoder may run ahead of the mixer (a few hundred milliseconds).
constexpr guint AheadBuffers = 12;
// Sound decoded before the decoder counts as ready, at the start and after a rewind,
// so that a busy machine cannot starve the first blocks.
constexpr size_t ReadyFrames = SampleRate / 4;
// Longest single wait for a sample in fillAhead, and so roughly how long a release or a failure
// can go unnoticed there.
constexpr GstClockTime PullWait = 100 * GST_MSECOND;
// fluidsynth's own gain (0.2) leaves General MIDI files far quieter than other media.
constexpr double MidiSynthGain = 1.0;

// decodebin's autoplug-select answers.
constexpr int AutoplugTry = 0;
// decodebin's enum is private to its plugin, so the numbers are repeated here. This one makes it
// hand out the pad as it is, without decoding further.
constexpr int AutoplugExpose = 1;

} // namespace

// mutex guards the flags and texts from ready to missingDecoder; dataMutex guards seeking and the
// reading position. The two are not held together anywhere, so no lock order can deadlock; keep it
// that way. The atomics may be read without either lock.
struct Decoder::Private
{
    QString path;
    GstElement *pipeline = nullptr;
    // Borrowed, like appsink: the pipeline owns both once build has added them, so teardown unrefs
    // the pipeline alone and just clears these pointers.
    GstElement *convert = nullptr;
    GstAppSink *appsink = nullptr;

    // Worker state and messages from GStreamer's threads.
    std::mutex mutex;
    std::condition_variable changed;
    bool ready = false;
    bool released = false;
    bool rewindRequested = false;
    bool prerolled = false;
    bool noAudio = false;
    bool audioLinked = false;
    QString error;
    QString missingDecoder;
    std::atomic<bool> failed{false};
    std::atomic<qint64> length{-1};
    std::atomic<bool> synth{false};

    // The mixer's reading position: samples taken ahead from the appsink first.
    std::mutex dataMutex;
    // Set by rewind and cleared by rewindPipeline; meanwhile read touches neither the queue nor
    // the appsink.
    bool seeking = false;
    std::deque<GstSample *> ahead;
    // The sample being copied out, kept mapped in map until it is used up. offset counts the
    // frames already taken from it, not bytes.
    GstSample *current = nullptr;
    GstMapInfo map{};
    size_t offset = 0;

    // Locks mutex itself, so the caller must not hold it. The first error wins, since later ones
    // are often just its consequences; failed is set under the lock so that a waiter on changed
    // cannot miss it.
    void fail(const QString &text)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (error.isEmpty())
            error = text;
        failed = true;
        changed.notify_all();
    }
    void dropCurrent()
    {
        if (!current)
            return;
        // Unmap comes before unref, because map points into a buffer that the sample keeps alive.
        gst_buffer_unmap(gst_sample_get_buffer(current), &map);
        gst_sample_unref(current);
        current = nullptr;
        offset = 0;
    }
    void dropAll()
    {
        dropCurrent();
        for (GstSample *sample : ahead)
            gst_sample_unref(sample);
        ahead.clear();
    }
    // The next sample for the mixer, or null.
    GstSample *next()
    {
        // The queue holds older sound than the appsink, so it has to run empty first or blocks
        // would play out of order.
        if (!ahead.empty()) {
            GstSample *sample = ahead.front();
            ahead.pop_front();
            return sample;
        }
        // Zero wait: the mixer gets null at once instead of blocking when decoding lags.
        return gst_app_sink_try_pull_sample(appsink, 0);
    }
};

namespace {

// What a decoder's failure means for the user, in words of its own; empty where
// GStreamer's words must do.
QString ErrorMeaning(const GError *Error)
{
    if (!Error)
        return QString();
    if (Error->domain == GST_STREAM_ERROR) {
        switch (Error->code) {
        case GST_STREAM_ERROR_TYPE_NOT_FOUND:
        case GST_STREAM_ERROR_WRONG_TYPE:
            return QCoreApplication::translate("AudioDecoder",
                                               "it is not a sound file that Sorv can play");
        case GST_STREAM_ERROR_CODEC_NOT_FOUND:
            return QCoreApplication::translate(
                "AudioDecoder", "no decoder for its format is installed on this computer");
        case GST_STREAM_ERROR_DECODE:
        case GST_STREAM_ERROR_DEMUX:
        case GST_STREAM_ERROR_FORMAT:
            return QCoreApplication::translate("AudioDecoder", "the file is damaged");
        default:
            return QString();
        }
    }
    if (Error->domain == GST_CORE_ERROR && Error->code == GST_CORE_ERROR_MISSING_PLUGIN)
        return QCoreApplication::translate(
            "AudioDecoder", "no decoder for its format is installed on this computer");
    if (Error->domain == GST_RESOURCE_ERROR)
        return QCoreApplication::translate("AudioDecoder", "the file cannot be read");
    return QString();
}

// When a part that decodebin has just added fails at once (a WAV parser on a cut
// header), decodebin may swallow that part's error and report only that no stream
// gave any data, in GStreamer's most general words. Say what it means instead.
QString decodeErrorText(GstMessage *message)
{
    GError *error = nullptr;
    gchar *debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    // This case is tested first because ErrorMeaning has no text for the general FAILED code. The
    // debug text is the sole thing that sets it apart from other general failures.
    const bool noData = error && error->domain == GST_STREAM_ERROR &&
                        error->code == GST_STREAM_ERROR_FAILED && debug &&
                        std::strstr(debug, "without buffers");
    const QString meaning =
        noData ? QCoreApplication::translate("AudioDecoder", "it contains no sound")
               : ErrorMeaning(error);
    g_clear_error(&error);
    g_free(debug);
    if (noData)
        return meaning;
    // GStreamer's own words stay, after what they mean, for whoever reads the history.
    const QString words = ErrorText(message);
    return meaning.isEmpty() ? words : QStringLiteral("%1 (%2)").arg(meaning, words);
}

// Runs directly on the thread that posts the message, so no main loop is needed. It takes mutex,
// so code that posts to this bus must not be holding it.
GstBusSyncReply onBusMessage(GstBus *, GstMessage *message, gpointer data)
{
    auto *d = static_cast<Decoder::Private *>(data);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
        d->fail(decodeErrorText(message));
        break;
    // Comes once the sinks hold their first buffer, which ends the wait in preroll.
    case GST_MESSAGE_ASYNC_DONE: {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->prerolled = true;
        d->changed.notify_all();
        break;
    }
    // The no-audio message from onNoMorePads. An appsink that gets no data does not preroll, so
    // without this flag preroll would go on waiting.
    case GST_MESSAGE_APPLICATION: {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->noAudio = true;
        d->changed.notify_all();
        break;
    }
    default:
        break;
    }
    // A sync handler that drops a message owns it: kept, it would keep its source and
    // so the whole pipeline alive, with the bus's socket pair.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

// Video, picture and subtitle streams are handed out undecoded and thrown away.
int onAutoplugSelect(GstElement *, GstPad *, GstCaps *, GstElementFactory *factory, gpointer)
{
    const char *klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
    const QByteArray k(klass ? klass : "");
    // Demuxers are let through before the check for video, since a container classed as video may
    // still hold the sound. "Codec/Decoder/Video", on the other hand, is exposed, and onPadAdded
    // sends that pad to a fakesink.
    if (k.contains("Demux"))
        return AutoplugTry;
    if (k.contains("Video") || k.contains("Image") || k.contains("Subtitle"))
        return AutoplugExpose;
    return AutoplugTry;
}

// Just notes the type and does not fail, because another stream in the file may still be playable.
// preroll uses the note when no sound turns up at all.
void onUnknownType(GstElement *, GstPad *, GstCaps *caps, gpointer data)
{
    auto *d = static_cast<Decoder::Private *>(data);
    const GstStructure *s = gst_caps_get_structure(caps, 0);
    if (s && g_str_has_prefix(gst_structure_get_name(s), "audio/")) {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->missingDecoder = QString::fromUtf8(gst_structure_get_name(s));
    }
}

void linkToFakeSink(GstElement *pipeline, GstPad *pad)
{
    GstElement *sink = gst_element_factory_make("fakesink", nullptr);
    // No sync, so data is discarded as fast as it comes; no async, so this sink does not take part
    // in preroll and cannot delay ASYNC_DONE.
    g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    gst_bin_add(GST_BIN(pipeline), sink);
    gst_element_sync_state_with_parent(sink);
    GstPad *sinkPad = gst_element_get_static_pad(sink, "sink");
    gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
}

// Called on a GStreamer thread for each stream decodebin exposes. The first raw audio pad goes to
// the converter and the others to fakesinks, because a pad left unlinked would return a flow error
// upstream. Of two audio tracks, the one exposed first is heard.
void onPadAdded(GstElement *, GstPad *pad, gpointer data)
{
    auto *d = static_cast<Decoder::Private *>(data);
    // A new pad may not have fixed caps yet; what it could carry is then the next best answer.
    GstCaps *caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const GstStructure *s = caps ? gst_caps_get_structure(caps, 0) : nullptr;
    const bool rawAudio = s && gst_structure_has_name(s, "audio/x-raw");
    if (caps)
        gst_caps_unref(caps);

    bool take = false;
    if (rawAudio) {
        // Test and set happen under one lock, so two pads cannot both claim the converter. The
        // lock ends with this block, before fail could take it again.
        std::lock_guard<std::mutex> lock(d->mutex);
        take = !d->audioLinked;
        d->audioLinked = true;
    }
    if (!take) {
        linkToFakeSink(d->pipeline, pad);
        return;
    }
    GstPad *sinkPad = gst_element_get_static_pad(d->convert, "sink");
    if (gst_pad_link(pad, sinkPad) != GST_PAD_LINK_OK)
        d->fail(
            QCoreApplication::translate("AudioDecoder", "the audio stream cannot be converted"));
    gst_object_unref(sinkPad);
}

void onNoMorePads(GstElement *, gpointer data)
{
    auto *d = static_cast<Decoder::Private *>(data);
    bool linked;
    {
        // Copy the flag and let go of the lock before posting: onBusMessage runs inside the post
        // call on this same thread and locks mutex again.
        std::lock_guard<std::mutex> lock(d->mutex);
        linked = d->audioLinked;
    }
    if (!linked) {
        gst_element_post_message(d->pipeline,
                                 gst_message_new_application(GST_OBJECT(d->pipeline),
                                                             gst_structure_new_empty("no-audio")));
    }
}

// Whether the element takes MIDI: the file is played by a synthesizer.
bool TakesMidi(GstElementFactory *factory)
{
    bool midi = false;
    for (const GList *item = gst_element_factory_get_static_pad_templates(factory); item && !midi;
         item = item->next) {
        auto *pad = static_cast<GstStaticPadTemplate *>(item->data);
        // Source pads do not count: an element that merely puts out MIDI does not play it.
        if (pad->direction != GST_PAD_SINK)
            continue;
        GstCaps *caps = gst_static_caps_get(&pad->static_caps);
        // Caps that accept anything have size 0, so general elements such as type finders skip
        // this loop and are not mistaken for synthesizers.
        for (guint i = 0; i < gst_caps_get_size(caps) && !midi; ++i) {
            const gchar *name = gst_structure_get_name(gst_caps_get_structure(caps, i));
            midi = g_str_has_prefix(name, "audio/midi") || g_str_has_prefix(name, "audio/x-midi");
        }
        gst_caps_unref(caps);
    }
    return midi;
}

// Sees elements added at any depth, including those decodebin creates inside itself. synth is
// atomic because this runs on GStreamer's threads while isSynth reads it without a lock.
void onDeepElementAdded(GstBin *, GstBin *, GstElement *element, gpointer data)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    if (!factory)
        return;
    if (g_strcmp0(GST_OBJECT_NAME(factory), "fluiddec") == 0)
        g_object_set(element, "synth-gain", MidiSynthGain, nullptr);
    // It plays at Sorv's synth level, not at its wave level.
    if (TakesMidi(factory))
        static_cast<Decoder::Private *>(data)->synth = true;
}

GstElement *make(const char *factory)
{
    return gst_element_factory_make(factory, nullptr);
}

// Why a path cannot be decoded before GStreamer is even asked, or an empty text.
QString checkFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QCoreApplication::translate("AudioDecoder", "the file does not exist");
    if (info.isDir())
        return QCoreApplication::translate("AudioDecoder", "it is a folder, not a file");
    // Pipes and devices stop here, before the probe below opens the path, which could block on a
    // pipe.
    if (!info.isFile())
        return QCoreApplication::translate("AudioDecoder", "it is not a regular file");
    if (info.size() == 0)
        return QCoreApplication::translate("AudioDecoder", "the file is empty");
    // Opening is the real test of access and gives the system's own reason; the file closes again
    // when probe goes out of scope.
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        return probe.errorString();
    return QString();
}

// Creates the pipeline in its stopped state. decodebin has no source pads until it knows the
// file's type, so decode and convert stay unlinked here and onPadAdded joins them later. The
// signals and the bus handler must be in place before the state changes, or early pads and errors
// would be missed.
bool build(Decoder::Private &d)
{
    d.pipeline = gst_pipeline_new(nullptr);
    GstElement *src = make("filesrc");
    GstElement *decode = make("decodebin");
    d.convert = make("audioconvert");
    GstElement *resample = make("audioresample");
    GstElement *sink = make("appsink");
    if (!src || !decode || !d.convert || !resample || !sink) {
        // These elements are not in the pipeline yet, so it would not free them. convert is then
        // cleared so that no pointer to a freed element stays behind.
        for (GstElement *e : {src, decode, d.convert, resample, sink}) {
            if (e)
                gst_object_unref(e);
        }
        d.convert = nullptr;
        d.fail(
            QCoreApplication::translate("AudioDecoder", "GStreamer's basic plugins are missing"));
        return false;
    }
    d.appsink = GST_APP_SINK(sink);
    g_object_set(src, "location", QFile::encodeName(d.path).constData(), nullptr);
    GstCaps *caps = EngineCaps();
    gst_app_sink_set_caps(d.appsink, caps);
    gst_caps_unref(caps);
    // Without sync, samples are handed over as soon as they are decoded, not at clock time. With
    // drop off, a full queue blocks the decoding thread instead of losing sound, which is what
    // limits how far it runs ahead.
    g_object_set(sink, "sync", FALSE, "max-buffers", AheadBuffers, "drop", FALSE, nullptr);

    gst_bin_add_many(GST_BIN(d.pipeline), src, decode, d.convert, resample, sink, nullptr);
    gst_element_link(src, decode);
    gst_element_link_many(d.convert, resample, sink, nullptr);
    g_signal_connect(decode, "pad-added", G_CALLBACK(onPadAdded), &d);
    g_signal_connect(decode, "no-more-pads", G_CALLBACK(onNoMorePads), &d);
    g_signal_connect(decode, "autoplug-select", G_CALLBACK(onAutoplugSelect), &d);
    g_signal_connect(decode, "unknown-type", G_CALLBACK(onUnknownType), &d);
    g_signal_connect(d.pipeline, "deep-element-added", G_CALLBACK(onDeepElementAdded), &d);

    GstBus *bus = gst_element_get_bus(d.pipeline);
    gst_bus_set_sync_handler(bus, onBusMessage, &d, nullptr);
    gst_object_unref(bus);
    return true;
}

// Runs on the worker as its last step, and does nothing if checkFile refused the path, since no
// pipeline was built then.
void teardown(Decoder::Private &d)
{
    if (!d.pipeline)
        return;
    // Stopping comes first: it ends the streaming threads, whose callbacks use d, before anything
    // they touch is released.
    gst_element_set_state(d.pipeline, GST_STATE_NULL);
    {
        std::lock_guard<std::mutex> lock(d.dataMutex);
        d.dropAll();
    }
    GstBus *bus = gst_element_get_bus(d.pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(d.pipeline);
    d.pipeline = nullptr;
    d.appsink = nullptr;
    d.convert = nullptr;
}

// Takes decoded samples from the appsink until ReadyFrames are waiting, the stream
// ends or the decoder is given up. The mixer does not read meanwhile.
void fillAhead(Decoder::Private &d)
{
    size_t frames = 0;
    // ReadyFrames is 11025 frames. With buffers of 1024 frames the loop stops after 11 of them, at
    // 11264. A sound shorter than a quarter of a second ends at the end-of-stream check instead.
    while (frames < ReadyFrames && !d.failed) {
        {
            std::lock_guard<std::mutex> lock(d.mutex);
            if (d.released)
                return;
        }
        GstSample *sample = gst_app_sink_try_pull_sample(d.appsink, PullWait);
        if (!sample) {
            // Null means either that the wait ran out or that the stream is over; just the second
            // ends the loop.
            if (gst_app_sink_is_eos(d.appsink))
                return;
            continue;
        }
        frames += gst_buffer_get_size(gst_sample_get_buffer(sample)) / FrameBytes;
        // Locked for the push alone, so a read that comes during the long pull above returns at
        // once with Underrun.
        std::lock_guard<std::mutex> lock(d.dataMutex);
        d.ahead.push_back(sample);
    }
}

// Worker side of rewind. Old samples are dropped before the seek, and nothing refills the queue
// until fillAhead, so no sound from the old position can follow the new start.
void rewindPipeline(Decoder::Private &d)
{
    {
        std::lock_guard<std::mutex> lock(d.dataMutex);
        d.seeking = true;
        d.dropAll();
    }
    // Flushing throws away what the appsink still holds and clears its end-of-stream state;
    // accurate makes the sound begin exactly at 0 and not at a nearby key position.
    const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    if (!gst_element_seek_simple(d.pipeline, GST_FORMAT_TIME, flags, 0)) {
        // A stream that cannot seek is simply started over.
        gst_element_set_state(d.pipeline, GST_STATE_READY);
        gst_element_set_state(d.pipeline, GST_STATE_PLAYING);
    }
    fillAhead(d);
    std::lock_guard<std::mutex> lock(d.dataMutex);
    d.seeking = false;
}

// Runs until the pipeline is prerolled or has failed; false when it never became ready.
bool preroll(Decoder::Private &d)
{
    const QString fileProblem = checkFile(d.path);
    if (!fileProblem.isEmpty()) {
        d.fail(fileProblem);
        return false;
    }
    if (!build(d))
        return false;
    // If an element has already posted its own error, fail keeps that more exact text. Either way
    // failed is set, so the wait below returns at once.
    if (gst_element_set_state(d.pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        d.fail(QCoreApplication::translate("AudioDecoder", "the file cannot be opened"));

    std::unique_lock<std::mutex> lock(d.mutex);
    d.changed.wait(lock, [&] { return d.released || d.failed || d.prerolled || d.noAudio; });
    if (d.released || d.failed)
        return false;
    const bool noAudio = d.noAudio;
    // Must be released here: fillAhead locks mutex itself, and so do the callbacks on GStreamer's
    // threads.
    lock.unlock();
    GstSample *first = noAudio ? nullptr : gst_app_sink_try_pull_preroll(d.appsink, 0);
    if (!first) {
        std::lock_guard<std::mutex> relock(d.mutex);
        d.error = d.missingDecoder.isEmpty()
                      ? QCoreApplication::translate("AudioDecoder", "it contains no sound")
                      : QCoreApplication::translate("AudioDecoder",
                                                    "no decoder is installed for its sound (%1)")
                            .arg(d.missingDecoder);
        d.failed = true;
        d.changed.notify_all();
        return false;
    }
    // Nothing is lost by letting this sample go, as the appsink delivers the preroll buffer again
    // as its first normal sample.
    gst_sample_unref(first);
    gint64 duration = -1;
    // Nanoseconds to frames: 2.5 s is 2500000000 ns, times 44100 over 1000000000 gives 110250
    // frames. The scale function keeps the product from overflowing. An unknown duration leaves
    // length at -1.
    if (gst_element_query_duration(d.pipeline, GST_FORMAT_TIME, &duration) && duration >= 0)
        d.length = gst_util_uint64_scale(duration, SampleRate, GST_SECOND);
    fillAhead(d);
    lock.lock();
    d.ready = true;
    d.changed.notify_all();
    return true;
}

// Sleeps until there is a rewind or a release, and release wins if both are pending.
void serve(Decoder::Private &d)
{
    std::unique_lock<std::mutex> lock(d.mutex);
    for (;;) {
        d.changed.wait(lock, [&] { return d.released || d.rewindRequested; });
        if (d.released)
            return;
        // Cleared before the work, so a request that arrives during a rewind causes another one;
        // several requests before this point merge into one.
        d.rewindRequested = false;
        lock.unlock();
        rewindPipeline(d);
        lock.lock();
    }
}

} // namespace

Decoder::Decoder() : d(new Private) {}

// Defined here because unique_ptr needs the complete Private to delete it.
Decoder::~Decoder() = default;

std::shared_ptr<Decoder> Decoder::start(const QString &path)
{
    InitGStreamer();
    std::shared_ptr<Decoder> decoder(new Decoder);
    decoder->d->path = path;
    WorkerStarted();
    // The lambda's shared_ptr keeps the decoder alive as long as the thread runs, so dropping the
    // caller's pointer does not end it; release does.
    std::thread([decoder] {
        Private &d = *decoder->d;
        if (preroll(d))
            serve(d);
        else {
            // After a failure the pipeline stays until release, so that a caller may still ask for
            // the error, or read and get Failed.
            std::unique_lock<std::mutex> lock(d.mutex);
            d.changed.wait(lock, [&] { return d.released; });
        }
        teardown(d);
        WorkerFinished();
    }).detach();
    return decoder;
}

// A failure counts before readiness, so an error during the first fill is reported even though
// ready gets set afterwards. Running out of time changes nothing in the worker, which goes on
// until release.
QString Decoder::waitReady(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(d->mutex);
    const bool done =
        d->changed.wait_for(lock, timeout, [&] { return d->ready || d->failed.load(); });
    if (d->failed)
        return d->error;
    if (!done)
        return QCoreApplication::translate("AudioDecoder",
                                           "it did not become ready within %1 seconds")
            .arg(std::chrono::duration_cast<std::chrono::seconds>(timeout).count());
    return QString();
}

size_t Decoder::read(float *dst, size_t frames, ReadStatus &status)
{
    std::lock_guard<std::mutex> lock(d->dataMutex);
    status = ReadStatus::Data;
    // Samples still waiting are given up once decoding has failed.
    if (d->failed) {
        status = ReadStatus::Failed;
        return 0;
    }
    if (d->seeking) {
        status = ReadStatus::Underrun;
        return 0;
    }
    size_t produced = 0;
    while (produced < frames) {
        if (!d->current) {
            GstSample *sample = d->next();
            if (!sample) {
                // Set when sound runs out partway, so End or Underrun can come with a count above
                // 0; the caller must use those frames too.
                status = gst_app_sink_is_eos(d->appsink) ? ReadStatus::End : ReadStatus::Underrun;
                break;
            }
            if (!gst_buffer_map(gst_sample_get_buffer(sample), &d->map, GST_MAP_READ)) {
                gst_sample_unref(sample);
                continue;
            }
            d->current = sample;
            d->offset = 0;
        }
        // For an 8192-byte sample and 600 frames wanted, the first call copies 600 and leaves
        // offset at 600. The next has 424 available, takes them, drops the sample and fetches
        // another for the remaining 176.
        const size_t available = d->map.size / FrameBytes - d->offset;
        const size_t n = std::min(available, frames - produced);
        std::memcpy(dst + produced * ChannelCount, d->map.data + d->offset * FrameBytes,
                    n * FrameBytes);
        produced += n;
        d->offset += n;
        if (d->offset * FrameBytes >= d->map.size)
            d->dropCurrent();
    }
    return produced;
}

// Returns at once; the worker does the seek. The two locks are taken one after the other and not
// nested.
void Decoder::rewind()
{
    // From now on, not once the serving thread gets to it: a read in between would
    // still find the old end and end the voice again at once.
    {
        std::lock_guard<std::mutex> lock(d->dataMutex);
        d->seeking = true;
    }
    std::lock_guard<std::mutex> lock(d->mutex);
    d->rewindRequested = true;
    d->changed.notify_all();
}

// Just raises the flag. The worker sees it in preroll, fillAhead, serve or its wait after a
// failure, and then takes the pipeline down on its own thread, so the caller does not wait for
// GStreamer to stop.
void Decoder::release()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->released = true;
    d->changed.notify_all();
}

qint64 Decoder::lengthFrames() const
{
    return d->length;
}

bool Decoder::isSynth() const
{
    return d->synth;
}

} // namespace SoundEngine
