#pragma once

#include <QString>

// Shows a message through the desktop's notification service
// (org.freedesktop.Notifications on the session bus), as "Sorv", for a desktop
// without a tray that shows the program's own messages. Only the bus daemon is
// asked whether the service is there; the message goes without waiting for the
// service's answer, so a slow or hung service never holds up the program. False
// when there is no session bus or no such service on it.
bool ShowDesktopNotification(const QString &Summary, const QString &Body, int TimeoutMs);
