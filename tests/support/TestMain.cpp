#include "TestMain.h"

#include <QMutex>
#include <QRegularExpression>

namespace {

QtMessageHandler QtTestHandler = nullptr;
QRecursiveMutex Serial;

// Exceptions: what Qt says on the offscreen platform of most suites, which has no
// window manager to raise a window or take size hints, and no system tray window.
const QRegularExpression &Unexpected()
{
    static const QRegularExpression Pattern(
        QStringLiteral("^(?!This plugin does not support (raise|propagateSizeHints)\\(\\)$"
                       "|QObject::connect: No such signal "
                       "QPlatformNativeInterface::systemTrayWindowChanged\\(QScreen\\*\\)$)"));
    return Pattern;
}

// Qt Test forgets its fail-on-warning rules after each data row of each test function
// and has no hook before the next one, so a warning puts the rule in place for the
// running row just before Qt Test weighs it: first against the row's ignoreMessage
// declarations, then against the rule. Serial, because warnings come from the engine's
// threads too and Qt Test's lists are not guarded.
void FailOnUnexpected(QtMsgType Type, const QMessageLogContext &Context, const QString &Message)
{
    const QMutexLocker lock(&Serial);
    if (Type == QtWarningMsg && QTest::currentTestFunction())
        QTest::failOnWarning(Unexpected());
    QtTestHandler(Type, Context, Message);
}

} // namespace

int RunTestSuite(QObject *Suite, int argc, char **argv)
{
    QTest::qInit(Suite, argc, argv); // installs Qt Test's message handler
    QtTestHandler = qInstallMessageHandler(FailOnUnexpected);
    const int Failed = QTest::qRun();
    qInstallMessageHandler(QtTestHandler);
    QTest::qCleanup(); // puts back the handler from before qInit
    return Failed;
}
