#include "platform/Autostart.h"

#include "support/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace {

// The general escaping of a desktop entry string value.
QString escapeEntryValue(const QString &value)
{
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    if (out.startsWith(QLatin1Char(' ')))
        out.replace(0, 1, QLatin1String("\\s"));
    return out;
}

// Characters other than \n, \t, \r that a desktop entry value cannot hold.
bool hasOtherControlChars(const QString &value)
{
    for (const QChar c : value) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t') &&
            c != QLatin1Char('\r'))
            return true;
        if (c.unicode() == 0x7F)
            return true;
    }
    return false;
}

// The folder must allow changes for an entry to count, as with a machine-wide
// list that only administrators may change.
bool autoRunFolderWritable()
{
    const QFileInfo folder(AutoRunFolder());
    return folder.isDir() && folder.isWritable();
}

} // namespace

QString AutoRunFolder()
{
    QString first;
    const QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    for (const QString &dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir)) {
            first = dir;
            break;
        }
    }
    if (first.isEmpty())
        first = QStringLiteral("/etc/xdg");
    return WithTrailingSlash(first) + QStringLiteral("autostart/");
}

QString AutoRunFilePath(const QString &Name, bool Once)
{
    // Percent-encoding keeps only letters, digits, '-', '_' and '~' (dots are
    // encoded too), so no Name can leave the folder, hide the file or collide
    // with the Once variant.
    const QString id =
        QString::fromLatin1(QUrl::toPercentEncoding(Name, QByteArray(), QByteArray(".")));
    return AutoRunFolder() + id +
           (Once ? QStringLiteral(".once.desktop") : QStringLiteral(".desktop"));
}

QString DesktopExecValue(const QString &Program)
{
    // Quote the whole argument; inside double quotes '"', '`', '$' and '\'
    // take a backslash, and a literal '%' is written "%%" (field codes).
    QString quoted = QStringLiteral("\"");
    for (const QChar c : Program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return escapeEntryValue(quoted);
}

void AddAutoRun(const QString &Name, const QString &Data, bool Once)
{
    if (Name.isEmpty() || Data.isEmpty() || hasOtherControlChars(Name) ||
        hasOtherControlChars(Data))
        return;
    if (!QDir().mkpath(AutoRunFolder()))
        return;
    QSaveFile file(AutoRunFilePath(Name, Once));
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2\n"
                                         "Terminal=false\n")
                              .arg(escapeEntryValue(Name), DesktopExecValue(Data));
    file.write(entry.toUtf8());
    if (file.commit())
        QFile::setPermissions(file.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

void RemoveAutoRun(const QString &Name, bool Once)
{
    if (!Name.isEmpty())
        QFile::remove(AutoRunFilePath(Name, Once));
}

bool IsAutoRun(const QString &Name, bool Once)
{
    if (Name.isEmpty() || !autoRunFolderWritable())
        return false;
    return QFileInfo(AutoRunFilePath(Name, Once)).isFile();
}
