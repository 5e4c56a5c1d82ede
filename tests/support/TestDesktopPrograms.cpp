/*
 * Builds a small desktop in a temporary folder and points the process environment at it, so that
 * programs started meanwhile inherit it. The constructor saves each variable before changing it,
 * and the destructor puts them back. registerProgram() writes a shell script and its desktop
 * entry; the script adds its first argument to a log, which opened() reads back. The program's
 * name ties script, entry and log together, so both calls must use the same one.
 */
#include "support/TestDesktopPrograms.h"

#include "support/TestFiles.h"

#include <QDir>

QByteArray TestDesktopPrograms::chmFileStart()
{
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    return QByteArray("ITSF\x03\x00\x00\x00\x60\x00\x00\x00\x01\x00\x00\x00", 16);
}

TestDesktopPrograms::TestDesktopPrograms()
{
    const QString root = m_dir.path();
    for (const char *folder : {"data/applications", "share", "config", "xdg", "bin"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(folder));
    writeFile(root + QStringLiteral("/mailcap"), QByteArray());
    setVariable("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
    setVariable("XDG_DATA_DIRS", (root + QStringLiteral("/share")).toUtf8());
    setVariable("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
    setVariable("XDG_CONFIG_DIRS", (root + QStringLiteral("/xdg")).toUtf8());
    setVariable("MAILCAPS", (root + QStringLiteral("/mailcap")).toUtf8());
    // xdg-open asks the desktop's programs only when there is a display; with no
    // registered browser it would try any well-known browser unless BROWSER says
    // which: one that always fails.
    setVariable("DISPLAY", ":sorv-test");
    setVariable("BROWSER", "false");
    // With these set, xdg-open could pick a particular desktop's own opener instead of its generic
    // search.
    for (const char *name : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
                             "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "WAYLAND_DISPLAY"})
        unsetVariable(name);
}

TestDesktopPrograms::~TestDesktopPrograms()
{
    // Newest first, so a variable changed twice ends with its earliest saved value. The folder
    // goes only after this body, when the environment no longer points into it.
    for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
        if (it->second.first)
            qputenv(it->first.constData(), it->second.second);
        else
            qunsetenv(it->first.constData());
    }
}

void TestDesktopPrograms::setVariable(const char *name, const QByteArray &value)
{
    // The flag tells a variable set to nothing from one not set, as qgetenv gives an empty value
    // for both.
    m_saved.append({name, {qEnvironmentVariableIsSet(name), qgetenv(name)}});
    qputenv(name, value);
}

void TestDesktopPrograms::unsetVariable(const char *name)
{
    m_saved.append({name, {qEnvironmentVariableIsSet(name), qgetenv(name)}});
    qunsetenv(name);
}

bool TestDesktopPrograms::registerProgram(const QString &name, const QString &mimeType)
{
    const QString program = root() + QStringLiteral("/bin/") + name;
    const QString log = root() + QLatin1Char('/') + name + QStringLiteral(".log");
    const QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log.toUtf8() + "'\n";
    const QByteArray entry = "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() +
                             "\nExec=" + program.toUtf8() + " %f\nMimeType=" + mimeType.toUtf8() +
                             ";\n";
    // Only the script needs the executable bit; a script that cannot be written leaves no entry
    // behind to name it.
    return writeFile(program, script, true) &&
           writeFile(root() + QStringLiteral("/data/applications/") + name +
                         QStringLiteral(".desktop"),
                     entry);
}

QStringList TestDesktopPrograms::opened(const QString &name) const
{
    const QString text =
        QString::fromUtf8(readFile(root() + QLatin1Char('/') + name + QStringLiteral(".log")));
    // A program that was never run has no log, which reads as empty and gives an empty list.
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
