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
    ShowBalloonEx(Title, Text, bfNone, 1000);
}

void SetBalloonObserver(TBalloonObserver Observer)
{
    balloonObserver = std::move(Observer);
}
