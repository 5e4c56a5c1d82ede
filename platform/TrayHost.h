#pragma once

#include <functional>

class QDBusConnection;
class QObject;

// Tray hosts of the D-Bus kind (KDE Plasma, GNOME's AppIndicator extension) send
// one activation per click and never a double-click. Asks Bus, without waiting,
// whether such a host serves the session; Answer then gets the reply in Context's
// thread (false when nobody answers). Nothing is asked when Bus is not connected,
// and nothing is answered once Context is gone.
using TTrayKindAnswer = std::function<void(bool ActivatesOnClick)>;
void AskTrayActivatesOnClick(const QDBusConnection &Bus, QObject *Context, TTrayKindAnswer Answer);
// The same question on the session bus.
void AskSessionTrayActivatesOnClick(QObject *Context, TTrayKindAnswer Answer);
