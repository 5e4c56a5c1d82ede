#pragma once

#include "support/TestFiles.h"

#include <QString>

// A headless Wayland compositor of the test's own: weston with its headless
// backend, in a runtime folder of its own. Start it before the QApplication
// exists: it points the process's Qt at itself (QT_QPA_PLATFORM=wayland,
// WAYLAND_DISPLAY, XDG_RUNTIME_DIR). It is stopped by its process id.
class TestWeston
{
public:
    TestWeston() = default;
    ~TestWeston();
    TestWeston(const TestWeston &) = delete;
    TestWeston &operator=(const TestWeston &) = delete;

    // Starts weston and waits until its socket is there; false with Error set
    // when it does not come up.
    bool start(QString *error);
    QString log() const;

private:
    TestFolder m_dir;
    qint64 m_pid = 0;
};
