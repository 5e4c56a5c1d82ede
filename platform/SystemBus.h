#pragma once

#include <QString>

class QDBusConnection;
class QDBusMessage;

// A connection of our own to the D-Bus system bus, kept while the object lives.
// The address is read as libdbus would choose it, anew at each connection
// (libdbus itself caches the first address it sees for the whole process).
class TSystemBusLink
{
public:
    TSystemBusLink();
    ~TSystemBusLink();
    TSystemBusLink(const TSystemBusLink &) = delete;
    TSystemBusLink &operator=(const TSystemBusLink &) = delete;

    // The connection; connects again when the bus was not there or went away.
    QDBusConnection Bus();

private:
    QString FName;
};

// A method call to systemd-logind's manager object.
QDBusMessage LogindCall(const QString &Method);
