#pragma once

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

// The one way a suite runs its test functions: every Qt warning that a test function
// does not declare first with QTest::ignoreMessage fails it, for a warning nobody
// expected is a fault. Suites end in SORV_TEST_MAIN (widgets) or SORV_TEST_GUILESS_MAIN;
// one that needs a main() of its own ends it with RunTestSuite. The build refuses a
// suite that calls QTest::qExec or QTEST_MAIN itself (tests/CMakeLists.txt).
int RunTestSuite(QObject *Suite, int argc, char **argv);

// What Qt says on the offscreen platform of most suites, which has no window manager
// to raise a window or take size hints, and no system tray window: not a fault of
// ours. RunTestSuite lets it pass; a test that starts the program there declares it
// (TProgramErrors::Expect).
const QRegularExpression &OffscreenPlatformWarning();

#define SORV_TEST_MAIN(TestClass)                                                                  \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return RunTestSuite(&test, argc, argv);                                                    \
    }

#define SORV_TEST_GUILESS_MAIN(TestClass)                                                          \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        QCoreApplication app(argc, argv);                                                          \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return RunTestSuite(&test, argc, argv);                                                    \
    }
