/*
 * Starts GStreamer once, tunes its choice of MP3 decoder, and gives the engine its sample format
 * and readable error texts. It also counts background threads under a mutex, so that a caller can
 * wait for the count to reach zero.
 */
#include "engine/GstSupport.h"

#include "engine/AudioDecoder.h"

#include <QCoreApplication>
#include <gst/audio/audio.h>
#include <gst/gst.h>

#include <condition_variable>
#include <mutex>

namespace SoundEngine {

namespace {

std::mutex workersMutex;
std::condition_variable workersChanged;
int workers = 0;

} // namespace

namespace {

// MP3 through libmpg123 rather than libavcodec: the same samples, gapless
// information included, for a good deal less CPU and memory per channel.
void PreferMpg123()
{
    GstElementFactory *mpg123 = gst_element_factory_find("mpg123audiodec");
    if (!mpg123)
        return;
    GstElementFactory *avdec = gst_element_factory_find("avdec_mp3float");
    const guint rank = avdec ? gst_plugin_feature_get_rank(GST_PLUGIN_FEATURE(avdec)) : 0;
    // A higher rank is chosen first. With avdec at 256, a lower or equal mpg123 goes to 257;
    // without avdec a rank of 0 goes to 1.
    if (gst_plugin_feature_get_rank(GST_PLUGIN_FEATURE(mpg123)) <= rank)
        gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(mpg123), rank + 1);
    if (avdec)
        gst_object_unref(avdec);
    gst_object_unref(mpg123);
}

} // namespace

void InitGStreamer()
{
    static std::once_flag once;
    // Callers that come during the first call wait until it has ended.
    std::call_once(once, [] {
        gst_init(nullptr, nullptr);
        PreferMpg123();
    });
}

QString ErrorText(GstMessage *message)
{
    GError *error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    QString text = error ? QString::fromUtf8(error->message)
                         : QCoreApplication::translate("GstSupport", "unknown error");
    g_clear_error(&error);
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// The caller owns the caps and has to unref them.
GstCaps *EngineCaps()
{
    return gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, GST_AUDIO_NE(F32), "layout",
                               G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT, SampleRate,
                               "channels", G_TYPE_INT, ChannelCount, nullptr);
}

void WorkerStarted()
{
    std::lock_guard<std::mutex> lock(workersMutex);
    ++workers;
}

void WorkerFinished()
{
    std::lock_guard<std::mutex> lock(workersMutex);
    --workers;
    workersChanged.notify_all();
}

// A count of zero returns at once, so a worker has to be counted before anyone waits for it.
bool WaitForWorkers(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(workersMutex);
    return workersChanged.wait_for(lock, timeout, [] { return workers == 0; });
}

} // namespace SoundEngine
