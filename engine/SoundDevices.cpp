#include "engine/SoundDevices.h"

#include "engine/SoundEngine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <pulse/pulseaudio.h>

#include <atomic>
#include <map>
#include <mutex>

namespace SoundEngine {

namespace {

// How soon a lost or refused connection is tried again.
constexpr pa_usec_t ReconnectDelayUs = 1000 * 1000;
std::atomic<qint64> serverWaitMs{30000};

} // namespace

// Everything below runs on the monitor's pulse thread (its main loop), except the
// public getters, which read the published list under the mutex.
struct SinkMonitor::Private
{
    pa_threaded_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    pa_time_event *retry = nullptr;

    mutable std::mutex mutex; // guards the published state below
    bool connected = false;
    bool everConnected = false;
    QList<SinkInfo> sinks;
    QString defaultName;
    // Every device's description as last seen: a device that went away is still
    // named so in what the program says about it.
    std::map<QString, QString> descriptions;

    // A listing in progress: the server's default and its sinks, published together.
    int pendingParts = 0;
    bool refreshAgain = false;
    QList<SinkInfo> pendingSinks;
    QString pendingDefault;

    std::mutex listenerMutex;
    std::map<int, std::function<void()>> listeners;
    int lastListener = 0;

    void connect();
    void scheduleReconnect();
    void refresh();
    void partDone();
    void publish(bool isConnected, const QList<SinkInfo> &list, const QString &defaultSink);
    void notify();
};

namespace {

void onRetry(pa_mainloop_api *api, pa_time_event *event, const struct timeval *, void *data)
{
    auto *d = static_cast<SinkMonitor::Private *>(data);
    api->time_free(event);
    d->retry = nullptr;
    d->connect();
}

void onSinkInfo(pa_context *, const pa_sink_info *info, int eol, void *data)
{
    auto *d = static_cast<SinkMonitor::Private *>(data);
    if (eol != 0) {
        d->partDone();
        return;
    }
    SinkInfo sink;
    sink.Name = QString::fromUtf8(info->name);
    sink.Description = QString::fromUtf8(info->description ? info->description : info->name);
    sink.Muted = info->mute != 0;
    sink.VolumePercent =
        int((quint64(pa_cvolume_max(&info->volume)) * 100 + PA_VOLUME_NORM / 2) / PA_VOLUME_NORM);
    d->pendingSinks.append(sink);
}

void onServerInfo(pa_context *, const pa_server_info *info, void *data)
{
    auto *d = static_cast<SinkMonitor::Private *>(data);
    d->pendingDefault =
        info && info->default_sink_name ? QString::fromUtf8(info->default_sink_name) : QString();
    d->partDone();
}

void onEvent(pa_context *, pa_subscription_event_type_t, uint32_t, void *data)
{
    static_cast<SinkMonitor::Private *>(data)->refresh();
}

void onState(pa_context *context, void *data)
{
    auto *d = static_cast<SinkMonitor::Private *>(data);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        pa_context_set_subscribe_callback(context, onEvent, d);
        if (pa_operation *op = pa_context_subscribe(
                context,
                pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER),
                nullptr, nullptr))
            pa_operation_unref(op);
        d->refresh();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        d->publish(false, {}, QString());
        d->scheduleReconnect();
        break;
    default:
        break;
    }
}

} // namespace

void SinkMonitor::Private::connect()
{
    if (context) {
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    pendingParts = 0;
    refreshAgain = false;
    pa_proplist *props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Sorv");
    context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), "Sorv", props);
    pa_proplist_free(props);
    pa_context_set_state_callback(context, onState, this);
    // The server's address is read anew (PULSE_SERVER) at every attempt.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        scheduleReconnect();
}

void SinkMonitor::Private::scheduleReconnect()
{
    if (retry)
        return;
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(loop);
    struct timeval when;
    pa_timeval_add(pa_gettimeofday(&when), ReconnectDelayUs);
    retry = api->time_new(api, &when, onRetry, this);
}

void SinkMonitor::Private::refresh()
{
    if (pendingParts > 0) {
        refreshAgain = true; // a change during a listing: list once more after it
        return;
    }
    pendingSinks.clear();
    pendingDefault.clear();
    pa_operation *server = pa_context_get_server_info(context, onServerInfo, this);
    pa_operation *sinkList = pa_context_get_sink_info_list(context, onSinkInfo, this);
    pendingParts = (server ? 1 : 0) + (sinkList ? 1 : 0);
    if (server)
        pa_operation_unref(server);
    if (sinkList)
        pa_operation_unref(sinkList);
}

void SinkMonitor::Private::partDone()
{
    if (--pendingParts > 0)
        return;
    publish(true, pendingSinks, pendingDefault);
    if (refreshAgain) {
        refreshAgain = false;
        refresh();
    }
}

void SinkMonitor::Private::publish(bool isConnected, const QList<SinkInfo> &list,
                                   const QString &defaultSink)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        connected = isConnected;
        everConnected = everConnected || isConnected;
        sinks = list;
        defaultName = defaultSink;
        for (const SinkInfo &sink : list)
            descriptions[sink.Name] = sink.Description;
    }
    notify();
}

void SinkMonitor::Private::notify()
{
    std::lock_guard<std::mutex> lock(listenerMutex);
    for (const auto &listener : listeners)
        listener.second();
}

SinkMonitor &SinkMonitor::instance()
{
    static SinkMonitor monitor;
    return monitor;
}

SinkMonitor::SinkMonitor() : d(new Private)
{
    d->loop = pa_threaded_mainloop_new();
    pa_threaded_mainloop_set_name(d->loop, "sorv-sinks");
    pa_threaded_mainloop_lock(d->loop);
    pa_threaded_mainloop_start(d->loop);
    d->connect();
    pa_threaded_mainloop_unlock(d->loop);
}

SinkMonitor::~SinkMonitor()
{
    pa_threaded_mainloop_stop(d->loop);
    if (d->context) {
        pa_context_set_state_callback(d->context, nullptr, nullptr);
        pa_context_disconnect(d->context);
        pa_context_unref(d->context);
    }
    if (d->retry)
        pa_threaded_mainloop_get_api(d->loop)->time_free(d->retry);
    pa_threaded_mainloop_free(d->loop);
}

bool SinkMonitor::connected() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->connected;
}

bool SinkMonitor::everConnected() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->everConnected;
}

QList<SinkInfo> SinkMonitor::sinks() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->sinks;
}

std::optional<SinkInfo> SinkMonitor::find(const QString &name) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const QString wanted = name.isEmpty() ? d->defaultName : name;
    for (const SinkInfo &sink : d->sinks) {
        if (sink.Name == wanted)
            return sink;
    }
    return std::nullopt;
}

QString SinkMonitor::describe(const QString &name) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const auto seen = d->descriptions.find(name);
    return seen == d->descriptions.end() ? QString() : seen->second;
}

int SinkMonitor::addListener(std::function<void()> listener)
{
    std::lock_guard<std::mutex> lock(d->listenerMutex);
    d->listeners.emplace(++d->lastListener, std::move(listener));
    return d->lastListener;
}

void SinkMonitor::removeListener(int id)
{
    std::lock_guard<std::mutex> lock(d->listenerMutex);
    d->listeners.erase(id);
}

std::chrono::milliseconds SoundServerWait()
{
    return std::chrono::milliseconds(serverWaitMs.load());
}

void SetSoundServerWait(std::chrono::milliseconds wait)
{
    serverWaitMs = wait.count();
}

namespace {

// Why there is no sound output, after looking for one for at most Patience; empty when
// there is one. A connected server is enough. Without one, the output itself is asked,
// since a machine may play through ALSA with no sound server at all; but once a server
// was there, the sound goes through it, and an output that still looks open may only
// not have noticed yet that the server went away.
QString MissingOutput(std::chrono::milliseconds patience)
{
    const SinkMonitor &monitor = SinkMonitor::instance();
    if (monitor.connected())
        return QString();
    if (!monitor.everConnected())
        return Engine::instance().waitOutput(QString(), patience);
    QThread::msleep(quint64(patience.count()));
    return monitor.connected() ? QString() : QStringLiteral("no sound server");
}

} // namespace

bool SoundOutputReady()
{
    return MissingOutput(std::chrono::milliseconds(0)).isEmpty();
}

QString WaitForSoundServer(QDeadlineTimer until)
{
    for (;;) {
        const qint64 left = qBound(qint64(0), until.remainingTime(), qint64(200));
        const QString problem = MissingOutput(std::chrono::milliseconds(left / 2));
        if (problem.isEmpty() || until.hasExpired())
            return problem;
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(left / 2));
    }
}

} // namespace SoundEngine
