#pragma once

#include "SoundAnalysis.h"
#include "support/TestFiles.h"

#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A private sound server with one null sink ("testsink"), isolated under a temporary
// folder, so that sound tests hear what the program plays without a sound card and
// without touching the user's server. start() points this process at it
// (PULSE_SERVER) and routes ALSA's default device to it (ALSA_CONFIG_PATH). Every
// process it starts is stopped again by its pid.
//
// The server is PulseAudio, or PipeWire with its PulseAudio service and WirePlumber
// (on a private session bus of its own) when SORV_TEST_SOUND_SERVER is "pipewire":
// CTest runs the sound suites once with each.
class TestPulse
{
public:
    enum class Kind
    {
        PulseAudio,
        PipeWire
    };
    // The server the environment asks for (SORV_TEST_SOUND_SERVER).
    static Kind requestedKind();

    explicit TestPulse(int rate = 44100);
    TestPulse(int rate, Kind kind);
    Kind kind() const { return m_kind; }
    ~TestPulse();
    TestPulse(const TestPulse &) = delete;
    TestPulse &operator=(const TestPulse &) = delete;

    // Starts the server and, when keepAlive, a low-latency silent stream that keeps the
    // null sink from running at its idle latency of seconds. keepAliveMs is that
    // stream's latency, which sets the sink's block size. False with errorText() set.
    bool start(bool keepAlive = true, int keepAliveMs = 20);
    // Stops the server (and the streams); the folder stays for a restart.
    void stop();
    bool isRunning() const;
    // Adds or removes a null sink (a device plugged in or unplugged); true on success.
    // PipeWire keeps only the first word of a description.
    bool addSink(const QString &name, const QString &description);
    bool removeSink(const QString &name);
    // Freezes and thaws the server (SIGSTOP, SIGCONT): a hung sound server.
    void suspend();
    void resume();

    QString server() const; // "unix:<socket>"
    QString folder() const { return m_dir.path(); }
    QString errorText() const { return m_error; }

    // Runs pactl against this server; its standard output, ok false on failure.
    QString pactl(const QStringList &args, bool *ok = nullptr) const;
    // Whether a playback stream of the named client ("Sorv": the program's output) is
    // connected to the server.
    bool hasStreamOf(const QString &application) const;
    // The sink's volume in percent (of the first channel), -1 on failure.
    int sinkVolumePercent() const;

    // How often, so far, a playing stream other than the keep-alive ran dry at the
    // server, or (PipeWire) a part of the server's graph missed its cycle: a machine
    // too busy to feed it in time. A recording made while this grew has gaps that the
    // player did not make.
    int underruns() const;
    // The server's log lines that tell of those, oldest first.
    QStringList underrunReports() const;
    // Runs take() (a recording) until the server did not run dry during it, on a fresh
    // server for each new attempt. False, with errorText() set, when it ran dry every
    // time or a fresh server did not start.
    bool withoutUnderrun(const std::function<void()> &take, int attempts = 3);
    // Runs take() (a recording) and judge(), which tells what is wrong with it (empty:
    // nothing), until judge() finds nothing; empty then. A wrong recording made while
    // the server ran dry is taken again on a fresh server, since the gaps may be the
    // server's; one made while it did not is the player's fault, told at once. What
    // judge() found in the last attempt when the server ran dry in every one.
    QString heardRight(const std::function<void()> &take, const std::function<QString()> &judge,
                       int attempts = 3);

    // The environment of a client of this server (for players started by tests).
    QProcessEnvironment clientEnvironment() const;

    // Records the sink's monitor into a 16-bit stereo WAV file; stopRecording ends the
    // file properly. startRecording returns once the recording stream exists.
    bool startRecording(const QString &wavPath, const QString &sink = QStringLiteral("testsink"));
    bool stopRecording();
    // Records the sink while during() runs, into a file of its own in folder(), and
    // reads it back. The recording's error says why when it did not start.
    SoundAnalysis::Recording recordWhile(const std::function<void()> &during,
                                         const QString &sink = QStringLiteral("testsink"));
    // Records the sink for ms.
    SoundAnalysis::Recording record(int ms, const QString &sink = QStringLiteral("testsink"));

private:
    bool startPulseAudio();
    bool startPipeWire();
    bool startSessionBus();
    std::unique_ptr<QProcess> startDaemon(const QString &program, const QString &log,
                                          const QStringList &args = {},
                                          const QMap<QString, QString> &extraEnv = {});
    bool waitForServer();
    // The pids of the processes that make up the server.
    QList<qint64> serverPids() const;
    bool startKeepAlive(int latencyMs);
    bool waitForStream(const QString &kind, int count);
    static void stopProcess(std::unique_ptr<QProcess> &process, int signal);

    int m_rate;
    Kind m_kind;
    int m_keepAliveMs = 0; // 0: no keep-alive stream
    TestFolder m_dir;
    QString m_error;
    QMap<QString, QString> m_sinkModules;
    qint64 m_busPid = 0;
    QString m_busAddress;
    // PulseAudio itself, or pipewire-pulse, which clients talk to.
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_pipewire;
    std::unique_ptr<QProcess> m_wireplumber;
    std::unique_ptr<QProcess> m_keepAlive;
    std::unique_ptr<QProcess> m_recorder;
    int m_recordings = 0; // names the files of record()
};
