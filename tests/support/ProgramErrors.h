#pragma once

#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>

class QProcess;

// The standard error of the programs a test starts, read instead of passed through:
// each warning in it that the test did not declare with Expect() is a fault, as a Qt
// warning in the test's own process is. Warnings are Qt's warnings, critical and fatal
// messages (the programs run with a message pattern that names their kind) and the
// reports of GLib, GStreamer and ALSA. The text still goes on to the test's standard
// error, for the log. A test checks Report() at its end, usually in cleanup().
class TProgramErrors : public QObject
{
    Q_OBJECT

public:
    // Reads Process's standard error from now on: call before it starts, once its
    // environment is set. Its standard output stays as the test had it.
    void Watch(QProcess &Process);
    // Warnings matching Pattern are expected, any number of them.
    void Expect(const QRegularExpression &Pattern);
    // The unexpected warnings so far, one a line; empty when there were none.
    QString Report() const;
    // Forgets the warnings and expectations (a new test function).
    void Clear();

private:
    void Take(QByteArray &Pending, bool Ended);

    QList<QRegularExpression> FExpected;
    QStringList FWarnings;
};
