#pragma once

#include <chrono>
#include <mutex>
#include <thread>

#include <sys/types.h>

class TestPulse;

// The monitor of a test server's sink "testsink", read as it is rendered, with the
// time each sample arrived. pacat writes into a pipe that a thread of its own
// reads, so the arrival times do not wait for the Qt thread.
class MonitorListener
{
public:
    explicit MonitorListener(TestPulse &pulse);
    ~MonitorListener();
    MonitorListener(const MonitorListener &) = delete;
    MonitorListener &operator=(const MonitorListener &) = delete;

    // Arms the listener: the arrival time of the next loud sample is kept.
    void arm();
    // When the first loud sample after arm() arrived; the zero time point until then.
    std::chrono::steady_clock::time_point heard();

private:
    void listen();

    pid_t m_pid = -1;
    int m_fd = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    bool m_armed = false;
    std::chrono::steady_clock::time_point m_heard{};
};
