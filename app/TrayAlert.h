#pragma once

#include "model/RunRecord.h"

#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>

class QSystemTrayIcon;
class QTimer;

// The tray icon's voice. Its hint always says what comes next ("Sorv - next: 10:45
// Bell, channel 1 (in 12 min)", "Sorv - Muted" ...). When an event fails or is
// missed, the icon turns to its warning form, the hint adds what failed, and a
// desktop notification says it once; the warning lasts until the user has looked
// (the events window or the History page opened).
class TTrayAlert : public QObject
{
    Q_OBJECT

public:
    static constexpr int HintRefreshMs = 5000;

    // State gives what the hint says when nothing is wrong.
    TTrayAlert(QSystemTrayIcon *Icon, std::function<QString()> State, QObject *Parent = nullptr);

    // A run of an event or a program-wide action: a failed or missed run warns.
    void RunRecorded(const TRunRecord &Record);
    // Says Text once, in a desktop notification (the history cannot be kept ...).
    void Notify(const QString &Text);
    // The user has seen the program: the warning ends.
    void Acknowledge();
    // Reads the state again and redraws the hint.
    void Refresh();

    bool IsWarning() const { return !FProblem.isEmpty(); }
    // What failed, while the warning lasts.
    QString Problem() const { return FProblem; }

    const QIcon NormalIcon;
    const QIcon WarningIcon;

Q_SIGNALS:
    // A notification was shown (on the tray, or by the desktop's notification service).
    void Notified(const QString &Text);

private:
    QSystemTrayIcon *FIcon;
    std::function<QString()> FState;
    QString FProblem;
    QTimer *FRefresh;
};

// The program's icon with a warning sign over its lower right, at the usual tray sizes.
QIcon DrawWarningIcon(const QIcon &Normal);
