#include "app/UtilTray.h"

#include <QPointer>
#include <QSystemTrayIcon>

namespace {

QPointer<QSystemTrayIcon> balloonTrayIcon;
TBalloonObserver balloonObserver;

QSystemTrayIcon::MessageIcon messageIcon(TBalloonFlags flags)
{
    switch (flags) {
    case bfInfo:
        return QSystemTrayIcon::Information;
    case bfWarning:
        return QSystemTrayIcon::Warning;
    case bfError:
        return QSystemTrayIcon::Critical;
    case bfNone:
        break;
    }
    return QSystemTrayIcon::NoIcon;
}

} // namespace

void SetBalloonTrayIcon(QSystemTrayIcon *TrayIcon)
{
    balloonTrayIcon = TrayIcon;
}

void ShowBalloonEx(const QString &Title, const QString &Text, TBalloonFlags Flags, int Timeout)
{
    if (!balloonTrayIcon)
        return;
    if (balloonObserver)
        balloonObserver(Title, Text, Flags, Timeout);
    balloonTrayIcon->showMessage(Title, Text, messageIcon(Flags), Timeout);
}

void ShowBalloon(const QString &Title, const QString &Text)
{
    // Qt keeps its balloon up for exactly the time asked: a second would be gone
    // before most people have read it.
    ShowBalloonEx(Title, Text, bfNone, 5000);
}

void SetBalloonObserver(TBalloonObserver Observer)
{
    balloonObserver = std::move(Observer);
}
