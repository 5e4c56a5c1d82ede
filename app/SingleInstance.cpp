#include "app/SingleInstance.h"

#include <QByteArray>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>

#include <unistd.h>

namespace {

constexpr int ConnectTimeoutMs = 1000;

QString displayName()
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (qEnvironmentVariableIsSet("DISPLAY"))
        display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = QStringLiteral("none");
    // Only characters that are safe in a file name.
    return display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")),
                           QStringLiteral("_"));
}

QString runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime;
    return QDir::tempPath();
}

} // namespace

TSingleInstance::TSingleInstance(QObject *parent) : QObject(parent) {}

TSingleInstance::~TSingleInstance()
{
    if (FServer)
        FServer->close();
}

QString TSingleInstance::socketPath()
{
    return runtimeFolder() + QStringLiteral("/sorv-%1-%2.socket").arg(getuid()).arg(displayName());
}

bool TSingleInstance::notifyRunningCopy()
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    socket.write(QByteArray::number(WM_SECOND_INSTANCE) + '\n');
    socket.waitForBytesWritten(ConnectTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool TSingleInstance::listen()
{
    FServer = new QLocalServer(this);
    connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::readNotice);
    if (FServer->listen(socketPath()))
        return true;
    // A copy killed without cleaning up leaves its socket file behind. Remove it
    // only when nobody answers on it, so a live copy is never taken over.
    if (FServer->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalSocket probe;
        probe.connectToServer(socketPath());
        if (probe.waitForConnected(ConnectTimeoutMs))
            return false;
        QLocalServer::removeServer(socketPath());
        return FServer->listen(socketPath());
    }
    return false;
}

void TSingleInstance::readNotice()
{
    while (QLocalSocket *client = FServer->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        auto drain = [this, client] {
            while (client->canReadLine()) {
                if (client->readLine().trimmed() == QByteArray::number(WM_SECOND_INSTANCE))
                    Q_EMIT secondInstance();
            }
        };
        connect(client, &QLocalSocket::readyRead, this, drain);
        drain();
    }
}
