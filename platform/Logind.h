#pragma once

#include <QtGlobal>

// Shutdown flags as the program has always passed them.
constexpr quint32 EWX_LOGOFF = 0x0;
constexpr quint32 EWX_SHUTDOWN = 0x1;
constexpr quint32 EWX_REBOOT = 0x2;
constexpr quint32 EWX_FORCE = 0x4;
constexpr quint32 EWX_POWEROFF = 0x8;

#include <QString>

// Asks the system (systemd-logind on the D-Bus system bus) to power off
// (EWX_SHUTDOWN or EWX_POWEROFF) or reboot (EWX_REBOOT), without any question to
// the user. Returns true when the system accepted the request. Never reports a
// failure and never blocks for more than a few seconds.
bool ExitSystem(quint32 Flags);

// ExitSystem(EWX_FORCE | EWX_SHUTDOWN).
bool ShutdownSystem();

// Powers off only where logind says this user may without being asked
// (CanPowerOff answers "yes"), then asks it to. Returns an empty text when the
// system accepted, otherwise why not, for the user: nothing is shut down then.
QString PowerOffRefusal();
