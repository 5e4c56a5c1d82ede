#include "platform/Logind.h"

#include "platform/SystemBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

namespace {

// logind answers at once (its policy check runs with no question to the user);
// a request that takes longer still goes ahead, we only stop waiting for it.
constexpr int kReplyTimeoutMs = 3000;

// Why logind gave no answer, in the user's words first; the bus's own after them.
QString NoAnswer(const QDBusMessage &Answer)
{
    const QString name = Answer.errorName();
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return QCoreApplication::translate("Logind",
                                           "this system has no logind to switch the computer off "
                                           "(%1)")
            .arg(Answer.errorMessage());
    return QCoreApplication::translate("Logind", "logind does not answer (%1)")
        .arg(Answer.errorMessage());
}

bool callLogind(const QString &method)
{
    TSystemBusLink link;
    QDBusConnection bus = link.Bus();
    if (!bus.isConnected())
        return false;
    QDBusMessage request = LogindCall(method);
    request << false; // interactive: never ask the user
    return bus.call(request, QDBus::Block, kReplyTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

// Asks logind whether Can says "yes" (allowed without asking anyone), and then
// for Action; returns an empty text when logind accepted it, otherwise why not.
QString requestFromLogind(const QString &can, const QString &action)
{
    TSystemBusLink link;
    QDBusConnection bus = link.Bus();
    if (!bus.isConnected())
        return QCoreApplication::translate("Logind", "the system bus cannot be reached");
    const QDBusMessage answer = bus.call(LogindCall(can), QDBus::Block, kReplyTimeoutMs);
    const QString allowed = answer.arguments().value(0).toString();
    if (answer.type() != QDBusMessage::ReplyMessage)
        return NoAnswer(answer);
    if (allowed != QLatin1String("yes")) {
        // "challenge" would need a password nobody is there to type.
        return QCoreApplication::translate(
                   "Logind", "this user may not do it (logind answers %1 with \"%2\")")
            .arg(can, allowed);
    }
    QDBusMessage request = LogindCall(action);
    request << false; // interactive: never ask the user
    const QDBusMessage reply = bus.call(request, QDBus::Block, kReplyTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return QCoreApplication::translate("Logind", "logind refused (%1)")
            .arg(reply.errorMessage());
    return QString();
}

} // namespace

QString PowerOffRefusal()
{
    return requestFromLogind(QStringLiteral("CanPowerOff"), QStringLiteral("PowerOff"));
}

bool ExitSystem(quint32 Flags)
{
    if (Flags & (EWX_SHUTDOWN | EWX_POWEROFF))
        return PowerOffRefusal().isEmpty();
    if (Flags & EWX_REBOOT)
        return callLogind(QStringLiteral("Reboot"));
    return false; // logging off is not something this program asks for
}

bool ShutdownSystem()
{
    return ExitSystem(EWX_FORCE | EWX_SHUTDOWN);
}
