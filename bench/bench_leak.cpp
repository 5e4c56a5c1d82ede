// What the sound engine holds over a long run of media events (run by hand):
//   bench_leak [events]   runs that many media events (default 500) through the five
//                         channels on a private PulseAudio null sink (WAV, MP3, Ogg and
//                         FLAC files, replacements, held starts, stops of all channels,
//                         broken files, previews of the event editor) and prints the
//                         open descriptors, threads and resident memory after each
//                         hundred, with nothing playing. None of them may grow after the
//                         first hundred.

#include "support/EngineWorkout.h"
#include "support/ProcessUsage.h"
#include "support/TestPulse.h"

#include "engine/AudioOutput.h"
#include "engine/MedPlay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Block = 100;

void print(const char *when, const ProcessUsage &usage, double seconds)
{
    std::printf("%-22s %s  (%.0f s)\n", when, qPrintable(usage.text()), seconds);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int events = argc > 1 ? QByteArray(argv[1]).toInt() : 500;
    QTemporaryDir media, temp;
    TestPulse pulse;
    if (!pulse.start()) {
        std::printf("no sound server: %s\n", qPrintable(pulse.errorText()));
        return 1;
    }
    QObject owner;
    CreateMediaPlayerForms(&owner, temp.path() + QLatin1Char('/'));
    EngineWorkout workout;
    if (!workout.prepare(media.path())) {
        std::printf("%s\n", qPrintable(workout.error()));
        return 1;
    }
    std::printf("== %d media events through the five channels, usage with nothing playing ==\n",
                events);
    QElapsedTimer clock;
    clock.start();
    print("before the first event", ProcessUsage::Now(), 0);
    int status = 0;
    for (int done = 0; done < events && status == 0;) {
        const int end = std::min(events, done + Block);
        for (; done < end; ++done) {
            if (!workout.runEvent(done)) {
                status = 1;
                break;
            }
        }
        if (status == 0 && !workout.settle(pulse))
            status = 1;
        const QByteArray when = QByteArray("after ") + QByteArray::number(done) + " events";
        print(when.constData(), ProcessUsage::Now(), clock.elapsed() / 1000.0);
    }
    if (status != 0)
        std::printf("stopped: %s\n", qPrintable(workout.error()));
    DestroyMediaPlayerForms();
    return status;
}
