// The sound engine gives back what its players take: every GStreamer object, as
// GStreamer's own leaks tracer sees them, and every file descriptor, over runs of
// media events through the five channels and the event editor's preview player on a
// private PulseAudio server.

#include "support/EngineWorkout.h"
#include "support/ProcessUsage.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "support/TestPulse.h"

#include "engine/AudioOutput.h"
#include "engine/MedPlay.h"

#include <QHash>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <gst/gst.h>

#include <memory>

namespace {

// Events run before anything is measured, so that what GStreamer and the sound server
// set up once for good (plugins, their pad templates, the connection's thread) is
// in place: every kind of event comes up in them.
constexpr int WarmUpEvents = 20;
constexpr int SettleMs = 10000;

// The leaks tracer that GST_TRACERS=leaks started with GStreamer, or null.
GstTracer *leaksTracer()
{
    GstTracer *found = nullptr;
    GList *tracers = gst_tracing_get_active_tracers();
    for (GList *l = tracers; l; l = l->next) {
        if (!found && g_strcmp0(G_OBJECT_TYPE_NAME(l->data), "GstLeaksTracer") == 0)
            found = GST_TRACER(gst_object_ref(l->data));
    }
    g_list_free_full(tracers, gst_object_unref);
    return found;
}

// For each address in a checkpoint list: how often it appears.
void countAddresses(const GstStructure *checkpoint, const char *list, int sign,
                    QHash<QByteArray, int> &net, QHash<QByteArray, QByteArray> &types)
{
    const GValue *entries = gst_structure_get_value(checkpoint, list);
    for (guint i = 0; entries && i < gst_value_list_get_size(entries); ++i) {
        const GstStructure *entry = gst_value_get_structure(gst_value_list_get_value(entries, i));
        const QByteArray address = gst_structure_get_string(entry, "address");
        net[address] += sign;
        types[address] = gst_structure_get_string(entry, "type-name");
    }
}

// The objects created since the previous checkpoint and still alive, counted by type
// ("3 GstBus, 6 GstPipeline"), from GStreamer's leaks tracer. An address may be used
// again after its object is gone: an object is alive where more were created than
// destroyed.
QString objectsLeftSinceCheckpoint(GstTracer *tracer)
{
    GstStructure *checkpoint = nullptr;
    g_signal_emit_by_name(tracer, "activity-get-checkpoint", &checkpoint);
    if (!checkpoint)
        return QStringLiteral("the leaks tracer gave no checkpoint");
    QHash<QByteArray, int> net;
    QHash<QByteArray, QByteArray> types;
    countAddresses(checkpoint, "objects-created-list", 1, net, types);
    countAddresses(checkpoint, "objects-removed-list", -1, net, types);
    gst_structure_free(checkpoint);
    QMap<QByteArray, int> aliveByType;
    for (auto it = net.cbegin(); it != net.cend(); ++it) {
        if (it.value() > 0)
            aliveByType[types.value(it.key())] += it.value();
    }
    QStringList alive;
    for (auto it = aliveByType.cbegin(); it != aliveByType.cend(); ++it)
        alive << QStringLiteral("%1 %2").arg(it.value()).arg(QString::fromLatin1(it.key()));
    return alive.join(QLatin1String(", "));
}

} // namespace

class TestEngineLeaks : public QObject
{
    Q_OBJECT

private:
    TestEnv m_env;
    TestPulse m_pulse;
    QTemporaryDir m_media;
    QTemporaryDir m_temp;
    QObject m_owner;
    std::unique_ptr<EngineWorkout> m_workout;
    GstTracer *m_tracer = nullptr;
    int m_nextEvent = 0;

    void runEvents(int count);

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void eventsLeaveNoGStreamerObjectAlive();
    void eventsLeaveNoDescriptorOpen();
};

void TestEngineLeaks::runEvents(int count)
{
    for (const int end = m_nextEvent + count; m_nextEvent < end; ++m_nextEvent)
        QVERIFY2(m_workout->runEvent(m_nextEvent), qPrintable(m_workout->error()));
    QVERIFY2(m_workout->settle(m_pulse), qPrintable(m_workout->error()));
}

void TestEngineLeaks::initTestCase()
{
    // GStreamer reads these once, when the first player starts it.
    qputenv("GST_TRACERS", "leaks");
    QVERIFY(m_env.isValid());
    QVERIFY(m_media.isValid() && m_temp.isValid());
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.errorText()));
    SoundEngine::SetOutputBufferTime(std::chrono::milliseconds(250));
    CreateMediaPlayerForms(&m_owner, m_temp.path() + QLatin1Char('/'));
    m_workout = std::make_unique<EngineWorkout>();
    QVERIFY2(m_workout->prepare(m_media.path()), qPrintable(m_workout->error()));
    m_tracer = leaksTracer();
    QVERIFY2(m_tracer, "GStreamer did not start its leaks tracer");
    runEvents(WarmUpEvents);
}

void TestEngineLeaks::cleanupTestCase()
{
    m_workout.reset();
    DestroyMediaPlayerForms();
    if (m_tracer)
        gst_object_unref(m_tracer);
}

// Every pipeline, bus, element, pad, buffer and message an event made is gone once
// the channels are stopped and the output stream has closed.
void TestEngineLeaks::eventsLeaveNoGStreamerObjectAlive()
{
    g_signal_emit_by_name(m_tracer, "activity-start-tracking");
    runEvents(30);
    const QString alive = objectsLeftSinceCheckpoint(m_tracer);
    g_signal_emit_by_name(m_tracer, "activity-stop-tracking");
    QVERIFY2(alive.isEmpty(), qPrintable(QStringLiteral("still alive: ") + alive));
}

// Each bus holds a socket pair while it lives: a run of a week's events must not
// use up the process's descriptors.
void TestEngineLeaks::eventsLeaveNoDescriptorOpen()
{
    const ProcessUsage before = ProcessUsage::Now();
    runEvents(50);
    QTRY_VERIFY2_WITH_TIMEOUT(
        ProcessUsage::Now().descriptors <= before.descriptors,
        qPrintable(
            QStringLiteral("before: %1, after: %2").arg(before.text(), ProcessUsage::Now().text())),
        SettleMs);
}

SORV_TEST_GUILESS_MAIN(TestEngineLeaks)
#include "tst_engineleaks.moc"
