/*
 * Asks other programs for their accessible objects over a private connection to the accessibility
 * bus. A search starts at Application, which picks a program's root out of the registry by process
 * id; Find then walks down from there through Children, comparing names and roles. The calls
 * block, and a failed one yields an empty value instead of an error, so a caller can't tell a
 * failure from an object with nothing to report.
 */
#include "Accessibility.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QUuid>

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kComponent = QStringLiteral("org.a11y.atspi.Component");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
// Milliseconds allowed for one call, so a walk over many objects can take far longer in total.
constexpr int kCallTimeout = 5000;

} // namespace

// Writes the pair as one D-Bus structure of string and object path; the reader below must take the
// fields in this same order.
QDBusArgument &operator<<(QDBusArgument &Argument, const TAccessibleRef &Ref)
{
    Argument.beginStructure();
    Argument << Ref.Service << Ref.Path;
    Argument.endStructure();
    return Argument;
}

const QDBusArgument &operator>>(const QDBusArgument &Argument, TAccessibleRef &Ref)
{
    Argument.beginStructure();
    Argument >> Ref.Service >> Ref.Path;
    Argument.endStructure();
    return Argument;
}

// Qt keeps connections by name and returns the existing one when a name is reused, so the random
// suffix gives each instance its own.
TAccessibility::TAccessibility(const QString &Address)
    : FBus(QDBusConnection::connectToBus(Address, QStringLiteral("a11y-") +
                                                      QUuid::createUuid().toString(QUuid::Id128)))
{
    qDBusRegisterMetaType<TAccessibleRef>();
    qDBusRegisterMetaType<QList<TAccessibleRef>>();
}

// Qt's own list keeps a named connection open after FBus is gone; it has to be closed by name.
TAccessibility::~TAccessibility()
{
    QDBusConnection::disconnectFromBus(FBus.name());
}

std::optional<TAccessibleRef> TAccessibility::Application(qint64 Pid) const
{
    const TAccessibleRef registry{kRegistry, QDBusObjectPath(kRootPath)};
    // The registry's children are the roots of the running programs. The bus itself is asked which
    // process owns each one's service name.
    for (const TAccessibleRef &app : Children(registry)) {
        const auto pid = FBus.interface()->servicePid(app.Service);
        if (pid.isValid() && qint64(pid.value()) == Pid)
            return app;
    }
    return std::nullopt;
}

QList<TAccessibleRef> TAccessibility::Children(const TAccessibleRef &Object) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(Object.Service, Object.Path.path(),
                                                       kAccessible, QStringLiteral("GetChildren"));
    const QDBusMessage reply = FBus.call(call, QDBus::Block, kCallTimeout);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return qdbus_cast<QList<TAccessibleRef>>(reply.arguments().first());
}

QString TAccessibility::Name(const TAccessibleRef &Object) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        Object.Service, Object.Path.path(), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    call << kAccessible << QStringLiteral("Name");
    const QDBusMessage reply = FBus.call(call, QDBus::Block, kCallTimeout);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QString();
    // Properties.Get wraps its result in a variant, hence the second unwrapping.
    return qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toString();
}

QString TAccessibility::RoleName(const TAccessibleRef &Object) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(Object.Service, Object.Path.path(),
                                                       kAccessible, QStringLiteral("GetRoleName"));
    const QDBusMessage reply = FBus.call(call, QDBus::Block, kCallTimeout);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QString();
    return reply.arguments().first().toString();
}

QRect TAccessibility::Extents(const TAccessibleRef &Object) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(Object.Service, Object.Path.path(),
                                                       kComponent, QStringLiteral("GetExtents"));
    call << quint32(0); // screen coordinates
    const QDBusMessage reply = FBus.call(call, QDBus::Block, kCallTimeout);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QRect();
    // The four numbers arrive as one structure, which Qt leaves packed in a QDBusArgument.
    const QDBusArgument argument = reply.arguments().first().value<QDBusArgument>();
    int x = 0, y = 0, width = 0, height = 0;
    argument.beginStructure();
    argument >> x >> y >> width >> height;
    argument.endStructure();
    return QRect(x, y, width, height);
}

// Direct children are checked before any is descended into, but the descent then finishes one
// branch before the next. With Depth 3, a match three levels down under the first child wins over
// one two levels down under the second.
std::optional<TAccessibleRef> TAccessibility::Find(const TAccessibleRef &From, const QString &Name,
                                                   int Depth, const QString &RoleName) const
{
    if (Depth <= 0)
        return std::nullopt;
    const QList<TAccessibleRef> children = Children(From);
    for (const TAccessibleRef &child : children) {
        // The parameters hide the methods of the same name, so this-> is required. The role costs
        // another call and is fetched only after the name matches.
        if (this->Name(child) == Name && (RoleName.isEmpty() || this->RoleName(child) == RoleName))
            return child;
    }
    for (const TAccessibleRef &child : children) {
        if (auto found = Find(child, Name, Depth - 1, RoleName))
            return found;
    }
    return std::nullopt;
}
