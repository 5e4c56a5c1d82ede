/*
 * Builds a private desktop out of child processes and drives it with command-line X tools. Start
 * brings up the X server, session bus, accessibility bus and window manager in that order, and
 * each step stores the display or address that Environment hands to later processes. Queries and
 * input then go through RunTool, whose text output is parsed here. The notification recorder lives
 * in this process, so it answers only while the event loop runs. The destructor takes the
 * processes down, clients before the servers they use.
 */
#include "Desktop.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

namespace {

// Milliseconds; the limit for one start-up step, not for the whole session.
constexpr int kStartTimeout = 30000;

// Waits, running the event loop, until Ready or the time is up.
template <typename Predicate> bool waitFor(Predicate Ready, int Timeout = kStartTimeout)
{
    QElapsedTimer timer;
    timer.start();
    while (!Ready()) {
        // The time is checked only between calls of Ready, so Ready runs at least once and a slow
        // one lengthens the wait.
        if (timer.elapsed() > Timeout)
            return false;
        // Waiting through QTest keeps events flowing, which a plain sleep would not.
        QTest::qWait(50);
    }
    return true;
}

// The first line a process prints, once it is there.
QString readFirstLine(QProcess &Process)
{
    // Stays empty when the process ends or the time runs out first; callers take an empty line as
    // a failed start.
    QString line;
    waitFor([&] {
        if (Process.state() == QProcess::NotRunning)
            return true;
        if (Process.canReadLine()) {
            line = QString::fromUtf8(Process.readLine()).trimmed();
            return true;
        }
        // Lets QProcess take in output for up to 50 ms before the next look.
        Process.waitForReadyRead(50);
        return false;
    });
    return line;
}

} // namespace

// ---- the stand-in notification service

uint TNotificationRecorder::Notify(const QString &AppName, uint, const QString &,
                                   const QString &Summary, const QString &Body, const QStringList &,
                                   const QVariantMap &, int Timeout)
{
    // ReplacesId is ignored, so a replacement is recorded as a further notice. The id is the count
    // after appending: the first notice gets 1, and 0 is never handed out.
    Notices.append({AppName, Summary, Body, Timeout});
    return uint(Notices.size());
}

QStringList TNotificationRecorder::GetCapabilities()
{
    // Only body text is offered, so a program that asks first will not expect action buttons or
    // markup.
    return {QStringLiteral("body")};
}

// Notices stay in the list after closing, so a test can still check them.
void TNotificationRecorder::CloseNotification(uint) {}

// Qt sends the return value first and the reference parameters after it, which makes the reply
// name, vendor, version and specification version.
QString TNotificationRecorder::GetServerInformation(QString &Vendor, QString &Version,
                                                    QString &SpecVersion)
{
    Vendor = QStringLiteral("Sorv tests");
    Version = QStringLiteral("1");
    SpecVersion = QStringLiteral("1.2");
    return QStringLiteral("notification recorder");
}

// ---- the session

TDesktop::TDesktop()
{
    // These folders are the ones Environment points the programs at; the names must match there.
    for (const char *folder : {"home", "data", "config", "xdg", "cache", "bin"})
        QDir(FDir.path()).mkpath(QLatin1String(folder));
    QDir(FDir.path()).mkdir(QStringLiteral("run"));
    // The XDG rules require the runtime folder to be accessible to its owner alone.
    QFile::setPermissions(FDir.path() + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Runs after a partial Start too: Stop passes over processes that never ran, and FBusName is empty
// if no bus connection was attempted. The connection is closed before its bus daemon ends, and the
// X server goes last because the window manager and tray host draw on it.
TDesktop::~TDesktop()
{
    StopTrayHost();
    Stop(FWindowManager);
    if (!FBusName.isEmpty())
        QDBusConnection::disconnectFromBus(FBusName);
    Stop(FA11yLauncher);
    Stop(FSessionBus);
    Stop(FXServer);
}

// Asks politely and waits up to 10 seconds, then kills and waits up to 5 more, so one stubborn
// process can hold up the caller for about 15 seconds.
void TDesktop::Stop(QProcess &Process)
{
    if (Process.state() == QProcess::NotRunning)
        return;
    Process.terminate();
    if (!Process.waitForFinished(10000)) {
        Process.kill();
        Process.waitForFinished(5000);
    }
}

// The order matters, and the first failure ends the chain. The accessibility launcher needs the
// session bus address and connection, and the window manager needs the display.
bool TDesktop::Start(QString *Error)
{
    return FDir.isValid() && StartXServer(Error) && StartSessionBus(Error) &&
           StartAccessibilityBus(Error) && StartWindowManager(Error);
}

bool TDesktop::StartWindowManager(QString *Error)
{
    FWindowManager.setProcessEnvironment(Environment());
    // Error output goes straight to the test's own error stream; standard output stays readable
    // for the message below.
    FWindowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Its own defaults, not a configuration of the machine's desktop.
    FWindowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // A window manager announces itself on the root window once it manages the screen.
    const bool managing = waitFor([this] {
        // If openbox has ended, the xprop run is skipped and the wait goes on until its time
        // limit.
        return FWindowManager.state() != QProcess::NotRunning &&
               RunTool(QStringLiteral("xprop"),
                       {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                   .contains(QLatin1String("window id"));
    });
    if (!managing)
        *Error =
            QStringLiteral("openbox did not start on %1 (Xvfb %2): ")
                .arg(FDisplay, FXServer.state() == QProcess::Running ? QStringLiteral("running")
                                                                     : QStringLiteral("ended")) +
            QString::fromLocal8Bit(FWindowManager.readAllStandardOutput()) +
            QString::fromLocal8Bit(FXServer.readAllStandardError());
    return managing;
}

bool TDesktop::StartXServer(QString *Error)
{
    // Xvfb picks a free display and prints its number on descriptor 1.
    FXServer.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")});
    const QString number = readFirstLine(FXServer);
    if (number.isEmpty()) {
        *Error = QStringLiteral("Xvfb did not start: ") +
                 QString::fromLocal8Bit(FXServer.readAllStandardError());
        return false;
    }
    // A printed 99 becomes the display name ":99".
    FDisplay = QLatin1Char(':') + number;
    return true;
}

bool TDesktop::StartSessionBus(QString *Error)
{
    // Without --nofork the daemon could move to a process of its own, which Stop could no longer
    // end through FSessionBus. The address is printed on standard output for readFirstLine.
    FSessionBus.start(
        QStringLiteral("dbus-daemon"),
        {QStringLiteral("--session"), QStringLiteral("--nofork"),
         QStringLiteral("--address=unix:path=") + FDir.path() + QStringLiteral("/bus"),
         QStringLiteral("--print-address=1")});
    FBusAddress = readFirstLine(FSessionBus);
    if (FBusAddress.isEmpty()) {
        *Error = QStringLiteral("dbus-daemon did not start");
        return false;
    }
    // Kept as a member because StartAccessibilityBus looks the connection up by this name and the
    // destructor closes it by the same name.
    FBusName = QStringLiteral("desktop-") + QUuid::createUuid().toString(QUuid::Id128);
    QDBusConnection bus = QDBusConnection::connectToBus(FBusAddress, FBusName);
    // The object is registered before the service name, so a client that sees the name also finds
    // the object behind it.
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &FNotifications,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        *Error = QStringLiteral("cannot register the notification recorder: ") +
                 bus.lastError().message();
        return false;
    }
    return true;
}

bool TDesktop::StartAccessibilityBus(QString *Error)
{
    FA11yLauncher.setProcessEnvironment(Environment());
    FA11yLauncher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FA11yLauncher.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                        {QStringLiteral("--launch-immediately")});
    // Opens nothing new: this constructor fetches the connection StartSessionBus made under that
    // name.
    QDBusConnection bus(FBusName);
    const QString service = QStringLiteral("org.a11y.Bus");
    // A started process is not enough; the service must own its name on the bus before GetAddress
    // can be called.
    if (!waitFor([&] { return bus.interface()->isServiceRegistered(service).value(); })) {
        *Error = QStringLiteral("the accessibility bus did not start");
        return false;
    }
    // The accessibility bus is separate from the session bus, which only tells where to find it.
    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
        service, QStringLiteral("/org/a11y/bus"), service, QStringLiteral("GetAddress")));
    // value(0) gives an empty variant when the reply has no arguments, where first() would assert.
    FA11yAddress = reply.arguments().value(0).toString();
    if (FA11yAddress.isEmpty())
        *Error = QStringLiteral("no accessibility bus address: ") + reply.errorMessage();
    return !FA11yAddress.isEmpty();
}

// Built anew on each call from the current members, so the display and bus address are empty until
// the steps that set them have run. The machine's own environment is the base, with its desktop
// variables removed and the session's put over it.
QProcessEnvironment TDesktop::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Nothing of the machine's own desktop session leaks in.
    for (const char *name :
         {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
          "GNOME_DESKTOP_SESSION_ID", "SESSION_MANAGER", "WAYLAND_DISPLAY", "XAUTHORITY",
          "QT_QPA_PLATFORMTHEME", "AT_SPI_BUS_ADDRESS"})
        environment.remove(QLatin1String(name));
    const QString root = FDir.path();
    environment.insert(QStringLiteral("DISPLAY"), FDisplay);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), FBusAddress);
    // A shutdown event would reach no real system service.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + root + QStringLiteral("/no-system-bus"));
    environment.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), root + QStringLiteral("/xdg"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
    // The session's bin folder comes first, so a program placed there is found before the
    // machine's one of the same name.
    environment.insert(QStringLiteral("PATH"),
                       root + QStringLiteral("/bin:") + environment.value(QStringLiteral("PATH")));
    // Forces Qt programs onto the X server; the sound server address next to it names a socket
    // that should not exist, which keeps them off the machine's sound.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent"));
    return environment;
}

// Blocks without running the event loop, so the notification recorder cannot answer meanwhile. An
// empty result can mean a failed start, more than 20 seconds, a non-zero exit code, or simply a
// tool that printed nothing. A tool still running at the end is killed when the local QProcess is
// destroyed.
QString TDesktop::RunTool(const QString &Program, const QStringList &Arguments) const
{
    QProcess tool;
    tool.setProcessEnvironment(Environment());
    tool.start(Program, Arguments);
    if (!tool.waitForFinished(20000) || tool.exitCode() != 0)
        return QString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

bool TDesktop::StartTrayHost()
{
    FTrayHost = std::make_unique<QProcess>();
    FTrayHost->setProcessEnvironment(Environment());
    FTrayHost->start(QStringLiteral("trayer"),
                     {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                      QStringLiteral("right"), QStringLiteral("--widthtype"),
                      QStringLiteral("pixel"), QStringLiteral("--width"), QStringLiteral("200"),
                      QStringLiteral("--height"), QStringLiteral("40"),
                      QStringLiteral("--transparent"), QStringLiteral("false")});
    // The panel's window appears some time after the process starts, and icons can be looked up
    // only once it is there.
    return FTrayHost->waitForStarted(kStartTimeout) &&
           waitFor([this] { return !TrayPanelWindow().isEmpty(); });
}

// Clearing the pointer makes a second call, such as the destructor's, do nothing.
void TDesktop::StopTrayHost()
{
    if (FTrayHost)
        Stop(*FTrayHost);
    FTrayHost.reset();
}

QString TDesktop::TrayPanelWindow() const
{
    // The search prints one window id per line; the first is taken, and no match leaves the string
    // empty.
    return RunTool(
               QStringLiteral("xdotool"),
               {QStringLiteral("search"), QStringLiteral("--classname"), QStringLiteral("^panel$")})
        .section(QLatin1Char('\n'), 0, 0)
        .trimmed();
}

QRegularExpressionMatch TDesktop::DockedIconLine() const
{
    const QString panel = TrayPanelWindow();
    if (panel.isEmpty())
        return {};
    // A line of the tree:  0x400006 "Sorv": ("sorv" "Sorv")  22x38+0+0  +1001+1
    static const QRegularExpression docked(QStringLiteral(
        R"((0x[0-9a-f]+) [^\n]*\("sorv" "[^"]*"\)\s+(\d+)x(\d+)[+-]\d+[+-]\d+\s+\+(-?\d+)\+(-?\d+))"));
    // Captures 1 to 5 are the window id, width, height, and the absolute x and y. The offset
    // between them, relative to the parent window, is matched but not captured.
    const QString tree = RunTool(QStringLiteral("xwininfo"),
                                 {QStringLiteral("-tree"), QStringLiteral("-id"), panel});
    return docked.match(tree);
}

std::optional<QRect> TDesktop::DockedIcon() const
{
    const QRegularExpressionMatch match = DockedIconLine();
    if (!match.hasMatch())
        return std::nullopt;
    // The sample line above gives x 1001, y 1, width 22 and height 38.
    return QRect(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(2).toInt(),
                 match.captured(3).toInt());
}

// An icon's window can be in the panel's tree without being shown, so its id is used to ask for
// the map state separately.
bool TDesktop::IconMapped() const
{
    const QRegularExpressionMatch match = DockedIconLine();
    return match.hasMatch() &&
           RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), match.captured(1)})
               .contains(QLatin1String("Map State: IsViewable"));
}

// Moving and clicking in one xdotool run keeps the two in order. Buttons use X numbering: 1 is
// left, 3 is right.
void TDesktop::Click(QPoint ScreenPoint, int Button) const
{
    RunTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(ScreenPoint.x()),
             QString::number(ScreenPoint.y()), QStringLiteral("click"), QString::number(Button)});
}

QString TDesktop::WindowName(const QString &Window) const
{
    // Only the tool's own line end is removed; trimming would also eat spaces that belong to the
    // title.
    QString name = RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), Window});
    if (name.endsWith(QLatin1Char('\n')))
        name.chop(1);
    return name;
}

bool TDesktop::Withdrawn(const QString &Window) const
{
    // Shown windows are in the Normal state, minimised ones Iconic; a window its
    // program hid has neither (the window manager drops or clears the state).
    const QString state = RunTool(QStringLiteral("xprop"),
                                  {QStringLiteral("-id"), Window, QStringLiteral("WM_STATE")});
    // Empty output passes as well, so a window that no longer exists counts as withdrawn.
    return !state.contains(QLatin1String("Normal")) && !state.contains(QLatin1String("Iconic"));
}

void TDesktop::Minimize(const QString &Window) const
{
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), Window});
}

void TDesktop::Keys(const QStringList &Keys) const
{
    // Entries use xdotool's key syntax, such as "ctrl+a", and are pressed in list order. No window
    // is named, so they go to whichever has the focus.
    RunTool(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + Keys);
}

QList<QPair<QString, QRect>> TDesktop::VisibleProgramWindows() const
{
    QList<QPair<QString, QRect>> windows;
    const QString ids = RunTool(QStringLiteral("xdotool"),
                                {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--class"), QStringLiteral("^sorv$")});
    static const QRegularExpression position(QStringLiteral(R"(Position: (-?\d+),(-?\d+))"));
    static const QRegularExpression size(QStringLiteral(R"(Geometry: (\d+)x(\d+))"));
    for (const QString &id : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString geometry =
            RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), id.trimmed()});
        const auto at = position.match(geometry);
        const auto extent = size.match(geometry);
        // A window that closes between the search and this query gives no geometry and is left
        // out. "Position: 100,80" with "Geometry: 640x480" becomes a rectangle at 100,80 of size
        // 640 by 480.
        if (at.hasMatch() && extent.hasMatch())
            windows.append(
                {id.trimmed(), QRect(at.captured(1).toInt(), at.captured(2).toInt(),
                                     extent.captured(1).toInt(), extent.captured(2).toInt())});
    }
    return windows;
}

// Does not use RunTool because import writes to the file, and its empty standard output would look
// the same on success and failure. The exit code and the file's presence decide instead.
bool TDesktop::Screenshot(const QString &Window, const QString &File) const
{
    QProcess tool;
    tool.setProcessEnvironment(Environment());
    tool.start(QStringLiteral("import"), {QStringLiteral("-window"), Window, File});
    return tool.waitForFinished(30000) && tool.exitCode() == 0 && QFile::exists(File);
}
