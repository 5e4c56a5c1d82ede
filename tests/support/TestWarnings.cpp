#include "TestWarnings.h"

#include <QRegularExpression>
#include <QTest>

void FailOnUnexpectedWarnings()
{
    // Exceptions: what Qt says on the offscreen platform of most suites, which has no
    // window manager to raise a window or take size hints, and no system tray window.
    static const QRegularExpression Unexpected(
        QStringLiteral("^(?!This plugin does not support (raise|propagateSizeHints)\\(\\)$"
                       "|QObject::connect: No such signal "
                       "QPlatformNativeInterface::systemTrayWindowChanged\\(QScreen\\*\\)$)"));
    QTest::failOnWarning(Unexpected);
}
