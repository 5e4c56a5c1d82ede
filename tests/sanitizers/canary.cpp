// One deliberate fault of the kind the sanitizer build looks for, reached the way the
// engine's own code is: scripts/sanitize.sh runs this first and expects a report, so
// that options meant to quiet the libraries cannot quietly blind the checker too.
#include <glib.h>

#include <thread>

#if defined(__SANITIZE_THREAD__)

namespace {
int counter = 0;

gboolean bumpCounter(gpointer)
{
    ++counter;
    return G_SOURCE_REMOVE;
}
} // namespace

int main()
{
    // A callback that GLib runs on another thread, like GStreamer's streaming
    // callbacks, against the main thread, with no lock between them.
    GMainContext *context = g_main_context_new();
    std::thread worker([context] {
        GSource *idle = g_idle_source_new();
        g_source_set_callback(idle, bumpCounter, nullptr, nullptr);
        g_source_attach(idle, context);
        g_source_unref(idle);
        g_main_context_iteration(context, TRUE);
    });
    ++counter;
    worker.join();
    g_main_context_unref(context);
    return 0;
}

#else

#include <gst/gst.h>

#include <cstring>
#include <thread>

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "leak") == 0) {
        // A GStreamer buffer that our code forgets to unref: GStreamer allocates it
        // through GLib, whose own leaks at load are suppressed; ours must still show.
        // Made on a thread that has ended by the check, as a stale copy of the
        // pointer on the main thread's stack would keep the block reachable.
        gst_init(&argc, &argv);
        std::thread([] { gst_buffer_new_allocate(nullptr, 4096, nullptr); }).join();
        return 0;
    }
    // A block from GLib's allocator, read after GLib has freed it.
    auto *block = static_cast<volatile char *>(g_malloc0(8));
    g_free(const_cast<char *>(block));
    return block[0];
}

#endif
