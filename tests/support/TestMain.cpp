#include "TestMain.h"

#include <QMutex>
#include <QRegularExpression>

namespace {

QtMessageHandler QtTestHandler = nullptr;
QRecursiveMutex Serial;

const char *const OffscreenWarnings =
    "(This plugin does not support (raise|propagateSizeHints)\\(\\)"
    "|QObject::connect: No such signal "
    "QPlatformNativeInterface::systemTrayWindowChanged\\(QScreen\\*\\))$";

// Every warning but those of the offscreen platform.
const QRegularExpression &Unexpected()
{
    static const QRegularExpression Pattern(QStringLiteral("^(?!") +
                                            QLatin1String(OffscreenWarnings) + u')');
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

const QRegularExpression &OffscreenPlatformWarning()
{
    static const QRegularExpression Pattern(QString::fromLatin1(OffscreenWarnings));
    return Pattern;
}

int RunTestSuite(QObject *Suite, int argc, char **argv)
{
    QTest::qInit(Suite, argc, argv); // installs Qt Test's message handler
    QtTestHandler = qInstallMessageHandler(FailOnUnexpected);
    const int Failed = QTest::qRun();
    qInstallMessageHandler(QtTestHandler);
    QTest::qCleanup(); // puts back the handler from before qInit
    return Failed;
}
