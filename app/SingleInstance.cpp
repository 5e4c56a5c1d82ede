/*
 * Finds, contacts or becomes the running copy through a local socket whose name is made from the
 * user's number and the display. A later copy connects and writes one line; the listening copy
 * reads it in readNotice and either raises secondInstance or writes back an answer and closes the
 * connection. Both sides build the path with the same functions, so they meet only when they see
 * the same runtime folder and display. An empty path means that no usable folder was found, or
 * that a copy without a display asked for the service's socket, and callers treat it as a failure.
 */
#include "app/SingleInstance.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int ConnectTimeoutMs = 1000;
// How long a request waits for the whole answer.
constexpr int AnswerTimeoutMs = 5000;

const QString NoDisplay = QStringLiteral("none");

// DISPLAY takes precedence over WAYLAND_DISPLAY when it is set. Characters outside the allowed set
// become underscores, so ":0" gives "_0".
QString displayName()
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (qEnvironmentVariableIsSet("DISPLAY"))
        display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = NoDisplay;
    // Only characters that are safe in a file name.
    return display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")),
                           QStringLiteral("_"));
}

// The user's runtime folder; without one, a folder of our own in the temporary
// folder, used only when it is really ours and closed to others, so that no other
// user can stand in for the running copy.
QString runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime;
    const QString own = QDir::tempPath() + QStringLiteral("/sorv-%1").arg(getuid());
    const QByteArray path = QFile::encodeName(own);
    ::mkdir(path.constData(), 0700);
    struct stat info
    {
    };
    // The result of mkdir is not needed, as a folder left from an earlier run makes it fail; this
    // check decides. lstat looks at a symbolic link itself, so a link is refused. The mask 077
    // covers the rights of group and others: mode 0700 passes, 0750 leaves 050 and is refused.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != getuid() || (info.st_mode & 077) != 0)
        return {};
    return own;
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
    return socketPathFor(displayName());
}

QString TSingleInstance::socketPathFor(const QString &Display)
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return {};
    // User 1000 on display ":0" gets "sorv-1000-_0.socket". desktopRuns searches by this same
    // pattern, so the two must change together.
    return folder + QStringLiteral("/sorv-%1-%2.socket").arg(getuid()).arg(Display);
}

QString TSingleInstance::serviceSocketPath()
{
    return displayName() == NoDisplay ? QString() : socketPathFor(NoDisplay);
}

bool TSingleInstance::desktopRuns()
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return false;
    const QString own = QStringLiteral("sorv-%1-").arg(getuid());
    // Sockets are neither plain files nor folders to QDir; without the System filter they would
    // not be listed.
    const QStringList sockets = QDir(folder).entryList(
        {own + QLatin1Char('*') + QStringLiteral(".socket")}, QDir::System | QDir::Files);
    for (const QString &name : sockets) {
        const QString path = folder + QLatin1Char('/') + name;
        if (path == socketPathFor(NoDisplay))
            continue;
        // A socket file may outlive its copy, so only an accepted connection counts.
        QLocalSocket socket;
        socket.connectToServer(path);
        if (socket.waitForConnected(ConnectTimeoutMs))
            return true;
    }
    return false;
}

bool TSingleInstance::serviceRuns()
{
    const QString path = serviceSocketPath();
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    // Connecting is enough: no line is sent, so the service raises no notice.
    return socket.waitForConnected(ConnectTimeoutMs);
}

bool TSingleInstance::notifyRunningCopy()
{
    const QString path = socketPath();
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    // The line break is required, because readNotice acts only on whole lines.
    socket.write(QByteArray::number(WM_SECOND_INSTANCE) + '\n');
    // Gives the bytes time to leave before the connection closes. The result is not checked: once
    // connected, the other copy counts as told.
    socket.waitForBytesWritten(ConnectTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool TSingleInstance::ask(const QByteArray &Request, QString &Answer)
{
    // The copy on this display, else the service.
    return askAt(socketPath(), Request, Answer) || askAt(serviceSocketPath(), Request, Answer);
}

bool TSingleInstance::askAt(const QString &Path, const QByteArray &Request, QString &Answer)
{
    if (Path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(Path);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    socket.write(Request + '\n');
    // The answer ends when the running copy closes the connection.
    QByteArray answer;
    // The time limit starts afresh with each piece that arrives, so a long answer may take longer
    // in total.
    while (socket.state() == QLocalSocket::ConnectedState &&
           socket.waitForReadyRead(AnswerTimeoutMs))
        answer += socket.readAll();
    // Picks up bytes that came in together with the close, after which the loop no longer runs.
    answer += socket.readAll();
    Answer = QString::fromUtf8(answer);
    // An empty answer counts as none, so ask then goes on to the service's socket.
    return !answer.isEmpty();
}

bool TSingleInstance::listen()
{
    const QString path = socketPath();
    if (path.isEmpty())
        return false;
    FServer = new QLocalServer(this);
    connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::readNotice);
    if (FServer->listen(path))
        return true;
    // A copy killed without cleaning up leaves its socket file behind. Remove it
    // only when nobody answers on it, so a live copy is never taken over.
    if (FServer->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(ConnectTimeoutMs))
            return false;
        // The file has to go first, since listen fails on a path that exists. The second attempt
        // is the last one.
        QLocalServer::removeServer(path);
        return FServer->listen(path);
    }
    return false;
}

void TSingleInstance::readNotice()
{
    // One signal may stand for several waiting connections, so the loop runs until none is left.
    // Each client deletes itself once it has disconnected.
    while (QLocalSocket *client = FServer->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        auto drain = [this, client] {
            // An incomplete line stays in the socket's buffer until a later readyRead brings the
            // rest.
            while (client->canReadLine()) {
                const QByteArray line = client->readLine().trimmed();
                if (line == QByteArray::number(WM_SECOND_INSTANCE)) {
                    Q_EMIT secondInstance();
                } else if (!line.isEmpty() && FAnswer) {
                    // One connection gets one answer: the close tells askAt that the text is
                    // complete, and the return leaves any further lines unread.
                    client->write(FAnswer(line).toUtf8());
                    client->disconnectFromServer(); // after what is written
                    return;
                }
            }
        };
        connect(client, &QLocalSocket::readyRead, this, drain);
        // Data that arrived before the connect above has already raised its signal, so the first
        // read is made by hand.
        drain();
    }
}
