#pragma once

// A small client of the desktop's accessibility bus (AT-SPI): what a screen
// reader sees of a running program, found by name, with its place on screen.

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QMetaType>
#include <QRect>
#include <QString>

#include <optional>

struct TAccessibleRef
{
    QString Service;
    QDBusObjectPath Path;
};
Q_DECLARE_METATYPE(TAccessibleRef)

class TAccessibility
{
public:
    // Connects to the accessibility bus at Address.
    explicit TAccessibility(const QString &Address);
    ~TAccessibility();
    bool isConnected() const { return FBus.isConnected(); }

    // The root of the program with process id Pid, once it has joined the registry.
    std::optional<TAccessibleRef> Application(qint64 Pid) const;
    QList<TAccessibleRef> Children(const TAccessibleRef &Object) const;
    QString Name(const TAccessibleRef &Object) const;
    QString RoleName(const TAccessibleRef &Object) const;
    // Place on screen; empty when unknown.
    QRect Extents(const TAccessibleRef &Object) const;
    // The first object under From (From itself excluded), at most Depth levels
    // down, whose name is Name and, when given, whose role is RoleName.
    std::optional<TAccessibleRef> Find(const TAccessibleRef &From, const QString &Name, int Depth,
                                       const QString &RoleName = QString()) const;

private:
    QDBusConnection FBus;
};
