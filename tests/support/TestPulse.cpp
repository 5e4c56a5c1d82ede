/*
 * Runs a throwaway sound server for tests and records what is played into it. start() clears away
 * an earlier server, brings up PulseAudio or the PipeWire processes, points this process's
 * environment at the result and can add a silent stream; recordings then come from a sink's
 * monitor through parecord. Questions to the server go through pactl(), often polled until a
 * deadline. The server's logs are a second source: underrun lines counted before and after a
 * recording help decide whether it is repeated on a fresh server. stop() ends clients before
 * servers and keeps the folder.
 */
#include "TestPulse.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstring>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int ServerStartMs = 30000; // WirePlumber on a busy machine can take over 15 s
constexpr int StreamWaitMs = 10000;

// A test that crashes must not leave its sound server behind: each child ends with it.
std::unique_ptr<QProcess> newChild()
{
    auto process = std::make_unique<QProcess>();
    // The modifier runs in the child between fork and exec, and the setting survives the exec.
    // Linux ties it to the thread that forked the child, so that thread has to outlive the server.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    return process;
}

// Gives at most the last 2000 bytes, enough to show why a server died. A file that cannot be
// opened gives an empty string, so callers can join several tails into one message unchecked.
QString readTail(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray all = file.readAll();
    return QString::fromLocal8Bit(all.right(2000));
}

// True once something listens on the Unix socket at path.
bool socketAnswers(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    // The name must leave room for the closing zero, which the zeroed address already holds. With
    // Linux's 108-byte sun_path, 107 bytes is the longest name accepted.
    if (name.size() >= int(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Connecting is the real test: a socket file can exist without a listener, and the connection
    // is then refused.
    const bool answered =
        ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return answered;
}

} // namespace

// Any value other than "pipewire", or none at all, means PulseAudio.
TestPulse::Kind TestPulse::requestedKind()
{
    return qgetenv("SORV_TEST_SOUND_SERVER") == "pipewire" ? Kind::PipeWire : Kind::PulseAudio;
}

TestPulse::TestPulse(int rate) : TestPulse(rate, requestedKind()) {}

TestPulse::TestPulse(int rate, Kind kind) : m_rate(rate), m_kind(kind) {}

TestPulse::~TestPulse()
{
    stop();
}

// PipeWire's pulse service puts its socket under XDG_RUNTIME_DIR, which clientEnvironment() sets
// to the run folder. PulseAudio gets its socket path on the command line in startPulseAudio(); the
// two places must agree with this method.
QString TestPulse::server() const
{
    if (m_kind == Kind::PipeWire)
        return QStringLiteral("unix:") + m_dir.path() + QStringLiteral("/run/pulse/native");
    return QStringLiteral("unix:") + m_dir.path() + QStringLiteral("/native");
}

// Starts from this process's environment and redirects the home, settings and runtime folders, so
// that the user's own sound settings and sockets are not picked up. The bus address "disabled:"
// keeps clients off the user's session bus; startDaemon() replaces it for the daemons that need
// the private one.
QProcessEnvironment TestPulse::clientEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), server());
    env.insert(QStringLiteral("HOME"), m_dir.path() + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path() + QStringLiteral("/run"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path() + QStringLiteral("/home/.config"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    return env;
}

bool TestPulse::start(bool keepAlive, int keepAliveMs)
{
    // Also makes start() the way to restart: withoutUnderrun() and heardRight() call it on a
    // running server.
    stop();
    m_error.clear();
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString root = m_dir.path();
    QDir().mkpath(root + QStringLiteral("/home/.config"));
    QDir().mkpath(root + QStringLiteral("/run"));
    // The runtime folder must belong to its owner alone, as the XDG base directory rules ask.
    QFile::setPermissions(root + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A start can fail halfway with some daemons already running, so stop() clears them up. It
    // leaves m_error alone, and the reason survives.
    if (!(m_kind == Kind::PipeWire ? startPipeWire() : startPulseAudio())) {
        stop();
        return false;
    }

    // This process (the program under test) plays through this server, and ALSA's
    // default device and mixer lead to it too.
    const QString asoundConf = root + QStringLiteral("/asound.conf");
    QFile conf(asoundConf);
    if (conf.open(QIODevice::WriteOnly))
        conf.write("pcm.!default { type pulse }\nctl.!default { type pulse }\n");
    conf.close();
    // These change the environment of this process itself, and stop() does not put the old values
    // back.
    qputenv("PULSE_SERVER", server().toUtf8());
    qputenv("ALSA_CONFIG_PATH", asoundConf.toUtf8());

    // Kept so that a later restart can ask for the same stream; 0 stands for none.
    m_keepAliveMs = keepAlive ? keepAliveMs : 0;
    if (keepAlive && !startKeepAlive(keepAliveMs)) {
        m_error = QStringLiteral("the keep-alive stream did not start");
        stop();
        return false;
    }
    return true;
}

// The server loads just the modules named here, since -n skips the default script: the null sink
// at the wanted rate and a socket in the private folder. Debug logging to pa.log is not only for
// error messages: underrunReports() searches that file for underrun lines.
bool TestPulse::startPulseAudio()
{
    const QString root = m_dir.path();
    m_server = newChild();
    m_server->setProcessEnvironment(clientEnvironment());
    m_server->setStandardInputFile(QProcess::nullDevice());
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    m_server->setStandardOutputFile(root + QStringLiteral("/pa.out"));
    m_server->start(
        QStringLiteral("pulseaudio"),
        {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
         QStringLiteral("-n"), QStringLiteral("--disallow-exit"),
         QStringLiteral("--use-pid-file=no"), QStringLiteral("--realtime=no"),
         QStringLiteral("--high-priority=no"),
         QStringLiteral("--load=module-null-sink sink_name=testsink rate=%1").arg(m_rate),
         QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=%1/native")
             .arg(root),
         QStringLiteral("--log-level=debug"),
         QStringLiteral("--log-target=file:%1/pa.log").arg(root)});
    // waitForStarted() only tells that the program was launched; waitForServer() tells that it
    // answers clients.
    if (!m_server->waitForStarted(ServerStartMs) || !waitForServer()) {
        m_error = QStringLiteral("PulseAudio did not start: ") + readTail(root + "/pa.log") +
                  readTail(root + "/pa.out");
        return false;
    }
    pactl({QStringLiteral("set-default-sink"), QStringLiteral("testsink")});
    return true;
}

// WirePlumber ends at once without a session bus: it gets a private one.
bool TestPulse::startSessionBus()
{
    // With --fork the launched program prints the address and pid and then exits, while the real
    // bus lives on outside QProcess. That is why this waits for an ending, and why stop() needs
    // the pid to signal the bus.
    QProcess bus;
    bus.setProcessEnvironment(clientEnvironment());
    bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--session"), QStringLiteral("--fork"),
               QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1")});
    if (!bus.waitForFinished(ServerStartMs) || bus.exitCode() != 0)
        return false;
    const QStringList lines = QString::fromLocal8Bit(bus.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The address comes on the first line and the pid on the second; with either missing, the bus
    // could not be used or stopped.
    if (lines.size() < 2)
        return false;
    m_busAddress = lines.at(0).trimmed();
    m_busPid = lines.at(1).trimmed().toLongLong();
    return m_busPid > 0 && !m_busAddress.isEmpty();
}

// Starts one of the PipeWire programs with its output going to the named log in the folder. The
// environment is a client's without PULSE_SERVER, then the extra entries, then the private bus
// address last, so nothing overrides that. Needs startSessionBus() to have run; gives null when
// the program cannot be launched.
std::unique_ptr<QProcess> TestPulse::startDaemon(const QString &program, const QString &log,
                                                 const QStringList &args,
                                                 const QMap<QString, QString> &extraEnv)
{
    auto process = newChild();
    QProcessEnvironment env = clientEnvironment();
    env.remove(QStringLiteral("PULSE_SERVER"));
    for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it)
        env.insert(it.key(), it.value());
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    process->setProcessEnvironment(env);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardOutputFile(m_dir.path() + QLatin1Char('/') + log);
    process->start(program, args);
    if (!process->waitForStarted(ServerStartMs))
        return nullptr;
    return process;
}

// The order matters: the bus first, then the settings files, which the daemons read as they start,
// then PipeWire, its session manager and its pulse service. Only when that service answers can the
// sink be made and chosen as default through pactl().
bool TestPulse::startPipeWire()
{
    const QString root = m_dir.path();
    if (!startSessionBus()) {
        m_error = QStringLiteral("the private session bus did not start");
        return false;
    }
    // WirePlumber's Bluetooth monitor brings in its logind plugin, and that
    // plugin ends WirePlumber where logind has never run (a bare root or a
    // container): the test server has no Bluetooth.
    if (!writeFile(root + QStringLiteral("/home/.config/wireplumber/bluetooth.lua.d/"
                                         "51-no-bluetooth.lua"),
                   "bluez_monitor.enabled = false\n")) {
        m_error = QStringLiteral("could not write WirePlumber's settings");
        return false;
    }
    // PipeWire's graph runs at 48 kHz unless told otherwise and resamples every stream
    // of another rate, in and out: at the sink's own rate a recording holds the very
    // samples played, as on PulseAudio. Its period (quantum) follows the latencies of
    // the streams that come and go; left to vary, about one recording in ten had a
    // few milliseconds of silence inserted mid-file (two recorders heard the same
    // gap), and none in forty with the period fixed.
    if (!writeFile(root + QStringLiteral("/home/.config/pipewire/pipewire.conf.d/10-graph.conf"),
                   QStringLiteral("context.properties = { default.clock.rate = %1 "
                                  "default.clock.min-quantum = 1024 "
                                  "default.clock.max-quantum = 1024 }\n")
                       .arg(m_rate)
                       .toUtf8())) {
        m_error = QStringLiteral("could not write PipeWire's settings");
        return false;
    }
    // At level 3 their logs tell each node that missed a cycle of the graph (underruns()).
    m_pipewire = startDaemon(QStringLiteral("pipewire"), QStringLiteral("pipewire.log"), {},
                             {{QStringLiteral("PIPEWIRE_DEBUG"), QStringLiteral("3")}});
    // WirePlumber gives up at once when PipeWire is not listening yet.
    const QDeadlineTimer listening(ServerStartMs);
    // Ends early when PipeWire was not launched at all. Running out of time is not an error here,
    // since the checks below judge the whole group.
    while (m_pipewire && !socketAnswers(root + QStringLiteral("/run/pipewire-0")) &&
           !listening.hasExpired())
        QThread::msleep(20);
    m_wireplumber = startDaemon(QStringLiteral("wireplumber"), QStringLiteral("wireplumber.log"));
    m_server = startDaemon(QStringLiteral("pipewire-pulse"), QStringLiteral("pipewire-pulse.log"),
                           {}, {{QStringLiteral("PIPEWIRE_DEBUG"), QStringLiteral("3")}});
    // The null checks must come first, because waitForServer() uses m_server without testing it.
    if (!m_pipewire || !m_wireplumber || !m_server || !waitForServer()) {
        m_error = QStringLiteral("PipeWire did not start: ") + readTail(root + "/pipewire.log") +
                  readTail(root + "/wireplumber.log") + readTail(root + "/pipewire-pulse.log");
        return false;
    }
    if (!addSink(QStringLiteral("testsink"), QStringLiteral("Test-sink"))) {
        m_error = QStringLiteral("PipeWire made no null sink: ") +
                  readTail(root + "/pipewire-pulse.log") + readTail(root + "/wireplumber.log");
        return false;
    }
    // Until WirePlumber has set up its metadata the default cannot be chosen.
    const QDeadlineTimer deadline(ServerStartMs);
    bool chosen = false;
    while (!chosen && !deadline.hasExpired()) {
        // A refusal is expected at first, so it is tried again every 100 ms until the deadline.
        pactl({QStringLiteral("set-default-sink"), QStringLiteral("testsink")}, &chosen);
        if (!chosen)
            QThread::msleep(100);
    }
    if (!chosen) {
        m_error = QStringLiteral("PipeWire did not take the default sink: ") +
                  readTail(root + "/wireplumber.log");
        return false;
    }
    // PipeWire's monitor is after the sink's volume.
    pactl({QStringLiteral("set-sink-volume"), QStringLiteral("testsink"), QStringLiteral("100%")});
    return true;
}

// Loads a null sink module and waits until the sink shows up in the server's list. The module
// number that pactl prints is kept under the sink's name, because removeSink() unloads by number.
// When the wait runs out the result is false, but the module stays loaded and removeSink() can
// still take it away.
bool TestPulse::addSink(const QString &name, const QString &description)
{
    bool ok = false;
    QString props = QStringLiteral("device.description=\"%1\"").arg(description);
    const QString module =
        pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
               QStringLiteral("sink_name=") + name, QStringLiteral("rate=%1").arg(m_rate),
               QStringLiteral("sink_properties=") + props},
              &ok)
            .trimmed();
    if (!ok)
        return false;
    m_sinkModules.insert(name, module);
    // The sink is there once the server lists it: on a busy machine PipeWire's session
    // manager took over 10 s to set a new one up.
    const QDeadlineTimer deadline(ServerStartMs);
    while (!deadline.hasExpired()) {
        const QString sinks =
            pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")});
        // The tabs on both sides match the whole name column: a wait for "testsink" is not
        // satisfied by "testsink2".
        if (sinks.contains(QLatin1Char('\t') + name + QLatin1Char('\t')))
            return true;
        QThread::msleep(50);
    }
    return false;
}

// Works for sinks made by addSink() since the last start. PulseAudio's "testsink" comes from its
// command line, has no entry here and gives false.
bool TestPulse::removeSink(const QString &name)
{
    if (!m_sinkModules.contains(name))
        return false;
    bool ok = false;
    // take() drops the entry before the outcome is known, so after a failed unload a second call
    // returns false without asking the server.
    pactl({QStringLiteral("unload-module"), m_sinkModules.take(name)}, &ok);
    return ok;
}

QList<qint64> TestPulse::serverPids() const
{
    QList<qint64> pids;
    // The session bus, the keep-alive stream and the recorder are left out on purpose of
    // suspend(): only the server freezes. A process halted by SIGSTOP still counts as Running to
    // QProcess, so resume() finds the same pids.
    for (const auto *process : {m_server.get(), m_pipewire.get(), m_wireplumber.get()}) {
        if (process && process->state() == QProcess::Running)
            pids.append(process->processId());
    }
    return pids;
}

bool TestPulse::waitForServer()
{
    const QDeadlineTimer deadline(ServerStartMs);
    while (!deadline.hasExpired()) {
        // A server that has died ends the wait at once instead of using up the 30 seconds.
        if (m_server->state() != QProcess::Running)
            return false;
        bool ok = false;
        pactl({QStringLiteral("info")}, &ok);
        if (ok)
            return true;
        QThread::msleep(100);
    }
    return false;
}

// Plays endless silence from /dev/zero at the given latency. The file name has a second use:
// underrunReports() leaves out PulseAudio lines that name '/dev/zero', so this stream's own gaps
// do not count.
bool TestPulse::startKeepAlive(int latencyMs)
{
    m_keepAlive = newChild();
    m_keepAlive->setProcessEnvironment(clientEnvironment());
    m_keepAlive->setStandardOutputFile(QProcess::nullDevice());
    m_keepAlive->setStandardErrorFile(QProcess::nullDevice());
    m_keepAlive->start(
        QStringLiteral("pacat"),
        {QStringLiteral("--playback"), QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
         QStringLiteral("--rate=%1").arg(m_rate), QStringLiteral("--channels=2"),
         QStringLiteral("--latency-msec=%1").arg(latencyMs), QStringLiteral("/dev/zero")});
    // Waiting for a single stream is enough, as start() has just brought up a fresh server.
    if (!m_keepAlive->waitForStarted(StreamWaitMs) || !waitForStream("sink-inputs", 1))
        return false;
    // The null sink keeps rendering at its idle block until that block ends.
    QThread::msleep(2100);
    return true;
}

// Polls until the server lists at least count streams of the kind, one to a line, whoever owns
// them. To wait for a new stream, pass the earlier number plus one, as startRecording() does.
bool TestPulse::waitForStream(const QString &kind, int count)
{
    const QDeadlineTimer deadline(StreamWaitMs);
    while (!deadline.hasExpired()) {
        const QString list = pactl({QStringLiteral("list"), QStringLiteral("short"), kind});
        if (list.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() >= count)
            return true;
        QThread::msleep(50);
    }
    return false;
}

// Asks with the given signal, allows ten seconds, then kills and reaps. The pointer is null
// afterwards in each case, and a null pointer on entry is fine, so stop() can be called
// repeatedly.
void TestPulse::stopProcess(std::unique_ptr<QProcess> &process, int signal)
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        ::kill(pid_t(process->processId()), signal);
        if (!process->waitForFinished(10000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    process.reset();
}

void TestPulse::stop()
{
    // Halted processes do not act on SIGTERM until they are continued; without this, stopping a
    // suspended server would wait ten seconds for each process before killing it.
    resume();
    stopProcess(m_recorder, SIGINT);
    stopProcess(m_keepAlive, SIGTERM);
    stopProcess(m_server, SIGTERM);
    stopProcess(m_wireplumber, SIGTERM);
    stopProcess(m_pipewire, SIGTERM);
    // The bus is not a QProcess of ours, so it is signalled but not waited for. The test for a
    // positive pid matters: kill() with 0 would signal this whole process group.
    if (m_busPid > 0)
        ::kill(pid_t(m_busPid), SIGTERM);
    m_busPid = 0;
    // The modules ended with the server, so their numbers mean nothing to the next one.
    m_sinkModules.clear();
}

void TestPulse::suspend()
{
    for (const qint64 pid : serverPids())
        ::kill(pid_t(pid), SIGSTOP);
}

void TestPulse::resume()
{
    for (const qint64 pid : serverPids())
        ::kill(pid_t(pid), SIGCONT);
}

// Looks at the process that clients talk to, not at PipeWire or WirePlumber behind it. A suspended
// server still counts as running.
bool TestPulse::isRunning() const
{
    return m_server && m_server->state() == QProcess::Running;
}

QString TestPulse::pactl(const QStringList &args, bool *ok) const
{
    QProcess process;
    process.setProcessEnvironment(clientEnvironment());
    process.start(QStringLiteral("pactl"), args);
    // The limit keeps a test from hanging on a suspended server. After a failure, whatever was
    // printed is still returned, so callers that care must look at ok.
    const bool done = process.waitForFinished(10000);
    if (!done) {
        process.kill(); // and reaped, or Qt warns of a process still running
        process.waitForFinished(5000);
    }
    if (ok)
        *ok = done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Uses the long listing, because the short one shows no properties. The closing quote makes the
// name match to its end; when pactl fails the text is empty and the answer is false.
bool TestPulse::hasStreamOf(const QString &application) const
{
    return pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")})
        .contains(QStringLiteral("application.name = \"%1\"").arg(application));
}

int TestPulse::sinkVolumePercent() const
{
    bool ok = false;
    const QString out = pactl({QStringLiteral("get-sink-volume"), QStringLiteral("testsink")}, &ok);
    // The first percentage is taken: for a left channel at 40% and a right one at 60% the result
    // is 40.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("(\\d+)%")).match(out);
    return ok && match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Reads the logs afresh at each call; the number is useful as a difference between two calls.
int TestPulse::underruns() const
{
    return int(underrunReports().size());
}

QStringList TestPulse::underrunReports() const
{
    // PulseAudio names the stream that ran dry; PipeWire's graph names the node whose
    // process (the pulse service, for a stream of ours) missed its cycle, which leaves
    // that cycle's samples out of the sink's mix.
    const bool pipeWire = m_kind == Kind::PipeWire;
    const QStringList logs =
        pipeWire ? QStringList{QStringLiteral("pipewire.log"), QStringLiteral("pipewire-pulse.log")}
                 : QStringList{QStringLiteral("pa.log")};
    QStringList reports;
    for (const QString &name : logs) {
        QFile log(m_dir.path() + QLatin1Char('/') + name);
        // A log that cannot be opened counts as holding no reports.
        if (!log.open(QIODevice::ReadOnly))
            continue;
        while (!log.atEnd()) {
            const QByteArray line = log.readLine();
            // Both filters skip the keep-alive stream, which PipeWire's log shows as a pacat
            // client and PulseAudio's by its file name.
            if (pipeWire ? line.contains(") client missed ") && !line.contains("(pacat-")
                         : line.contains("underrun of '") && !line.contains("'/dev/zero'"))
                reports << QString::fromLocal8Bit(line).trimmed();
        }
    }
    return reports;
}

// Compares the number of reports around take(): 2 before and 2 after is a success, 2 before and 3
// after means another attempt. A restart drops all streams and any sinks added with addSink(), so
// take() has to set up what it needs each time.
bool TestPulse::withoutUnderrun(const std::function<void()> &take, int attempts)
{
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        const int before = underruns();
        take();
        const QStringList reports = underrunReports();
        if (reports.size() == before)
            return true;
        qInfo("the sound server ran dry in attempt %d of %d:\n%s", attempt, attempts,
              qPrintable(reports.mid(before).join(QLatin1Char('\n'))));
        // No restart follows the last attempt: three attempts mean two fresh servers at most. When
        // the restart fails, start() has already set m_error.
        if (attempt < attempts && !start(m_keepAliveMs > 0, m_keepAliveMs))
            return false;
    }
    m_error = QStringLiteral("the sound server ran dry in each of %1 attempts, each on a fresh "
                             "server: the machine is too busy to judge the sound")
                  .arg(attempts);
    return false;
}

// Unlike withoutUnderrun(), this lets the verdict come first, and reports matter only when judge()
// objects. A right recording passes even with new reports; a wrong one is returned at once if the
// count stayed the same, and is repeated if it grew.
QString TestPulse::heardRight(const std::function<void()> &take,
                              const std::function<QString()> &judge, int attempts)
{
    QString wrong;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        const int before = underruns();
        take();
        // A check that failed inside take() has already failed the test, so judging or repeating
        // would gain nothing.
        if (QTest::currentTestFailed())
            return QStringLiteral("the recording failed");
        wrong = judge();
        const QStringList reports = underrunReports();
        if (wrong.isEmpty()) {
            if (reports.size() > before)
                qInfo("the sound server ran dry in attempt %d, yet the recording was right",
                      attempt);
            return {};
        }
        if (reports.size() == before)
            return wrong;
        qInfo("the sound server ran dry in attempt %d of %d, and what it recorded was wrong "
              "(%s):\n%s",
              attempt, attempts, qPrintable(wrong),
              qPrintable(reports.mid(before).join(QLatin1Char('\n'))));
        if (attempt < attempts && !start(m_keepAliveMs > 0, m_keepAliveMs))
            return QStringLiteral("a fresh sound server did not start: ") + m_error;
    }
    return QStringLiteral("the sound server ran dry in each of %1 attempts, each on a fresh "
                          "server, and each recording was wrong (the last: %2): the machine is "
                          "too busy to judge the sound")
        .arg(attempts)
        .arg(wrong);
}

bool TestPulse::startRecording(const QString &wavPath, const QString &sink)
{
    // An earlier recorder has to go before the count below, or its stream would be counted and the
    // wait for one more could fail.
    stopProcess(m_recorder, SIGINT);
    const int before =
        pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            .size();
    m_recorder = newChild();
    m_recorder->setProcessEnvironment(clientEnvironment());
    m_recorder->setStandardOutputFile(QProcess::nullDevice());
    m_recorder->setStandardErrorFile(m_dir.path() + QStringLiteral("/parecord.err"));
    // Records from the sink's monitor source, which carries what the sink plays. Its error output
    // goes to a file that recordWhile() quotes when the start fails.
    m_recorder->start(QStringLiteral("parecord"),
                      {QStringLiteral("--device=%1.monitor").arg(sink),
                       QStringLiteral("--file-format=wav"), QStringLiteral("--format=s16le"),
                       QStringLiteral("--rate=%1").arg(m_rate), QStringLiteral("--channels=2"),
                       QStringLiteral("--latency-msec=20"), wavPath});
    return m_recorder->waitForStarted(StreamWaitMs) &&
           waitForStream(QStringLiteral("source-outputs"), before + 1);
}

// True only if the recorder was still running when asked to stop; one that ended by itself gives
// false. The state is read first because stopProcess() resets the pointer.
bool TestPulse::stopRecording()
{
    if (!m_recorder)
        return false;
    const bool running = m_recorder->state() == QProcess::Running;
    stopProcess(m_recorder, SIGINT);
    return running;
}

SoundAnalysis::Recording TestPulse::recordWhile(const std::function<void()> &during,
                                                const QString &sink)
{
    // The counter is not reset by stop(), so attempts on fresh servers write rec1.wav, rec2.wav
    // and so on without overwriting each other.
    const QString wav = m_dir.path() + QStringLiteral("/rec%1.wav").arg(++m_recordings);
    if (!startRecording(wav, sink)) {
        // The recorder may have launched without its stream ever appearing, so it still has to be
        // ended.
        stopRecording();
        SoundAnalysis::Recording failed;
        failed.error =
            QStringLiteral("recording %1 did not start: %2")
                .arg(sink, readTail(m_dir.path() + QStringLiteral("/parecord.err")).trimmed());
        return failed;
    }
    during();
    // Must come before the file is read: SIGINT lets parecord finish the WAV properly.
    stopRecording();
    return SoundAnalysis::ReadWav(wav);
}

SoundAnalysis::Recording TestPulse::record(int ms, const QString &sink)
{
    // qWait() keeps the event loop running, so a player living in this process goes on working
    // while it is recorded; a plain sleep would block it.
    return recordWhile([ms] { QTest::qWait(ms); }, sink);
}
