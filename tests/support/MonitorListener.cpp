/*
 * Runs pacat as a child process and times the first loud sample it delivers after arm(). The
 * listening thread reads the pipe and shares m_armed and m_heard with the caller under m_mutex. If
 * the pipe cannot be made, no thread starts and heard() keeps returning the zero time point.
 */
#include "MonitorListener.h"

#include "TestMedia.h"
#include "TestPulse.h"

#include <QByteArray>

#include <cstdlib>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

MonitorListener::MonitorListener(TestPulse &pulse)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const QByteArray server = "PULSE_SERVER=" + pulse.server().toLocal8Bit();
    m_pid = fork();
    if (m_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        putenv(const_cast<char *>(server.constData()));
        execlp("pacat", "pacat", "--record", "--raw", "--format=s16le", "--rate=44100",
               "--channels=2", "--latency-msec=1", "--device=testsink.monitor", nullptr);
        _exit(127);
    }
    // While the parent held a write end, read() would never report the end of the stream after
    // pacat exits.
    close(fds[1]);
    m_fd = fds[0];
    m_thread = std::thread([this] { listen(); });
}

MonitorListener::~MonitorListener()
{
    // Ending pacat closes the pipe's last write end, which ends listen() and lets the join return;
    // m_fd is closed only after that.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        close(m_fd);
}

void MonitorListener::arm()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_heard = {};
    m_armed = true;
}

std::chrono::steady_clock::time_point MonitorListener::heard()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_heard;
}

void MonitorListener::listen()
{
    qint16 samples[2 * 64];
    for (;;) {
        const ssize_t n = read(m_fd, samples, sizeof samples);
        if (n <= 0)
            return;
        const auto now = std::chrono::steady_clock::now();
        // A frame is 4 bytes, two 16-bit channels, and only the first channel is tested. At 44100
        // frames per second, a loud frame 20 in a read of 64 is dated 44 frames back, about 997
        // microseconds.
        const size_t count = size_t(n) / 4;
        for (size_t i = 0; i < count; ++i) {
            if (std::abs(samples[2 * i]) <= 3000)
                continue;
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_armed) {
                // That sample arrived (count - i) frames before the end of this read.
                m_heard =
                    now - std::chrono::microseconds(qint64(count - i) * 1000000 / TestMedia::Rate);
                m_armed = false;
            }
            break;
        }
    }
}
