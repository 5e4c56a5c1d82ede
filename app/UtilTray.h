#pragma once

#include <QString>

#include <functional>

class QSystemTrayIcon;

// Balloon kinds: no icon, information, warning, error.
enum TBalloonFlags
{
    bfNone,
    bfInfo,
    bfWarning,
    bfError
};

// Registers the tray icon on which balloons are shown (none until then).
void SetBalloonTrayIcon(QSystemTrayIcon *TrayIcon);
void ShowBalloonEx(const QString &Title, const QString &Text, TBalloonFlags Flags, int Timeout);
// A balloon without icon, asked to stay 5 seconds.
void ShowBalloon(const QString &Title, const QString &Text);

// Lets a test see every balloon asked for, whether or not a tray can show it.
using TBalloonObserver = std::function<void(const QString &Title, const QString &Text,
                                            TBalloonFlags Flags, int Timeout)>;
void SetBalloonObserver(TBalloonObserver Observer);
