/*
 * Collects helpers for files, the desktop shell, autostart entries and dialog keys. Documents,
 * mail and web addresses all become a QUrl that goes through one replaceable opener. Adding,
 * removing and querying an autostart entry share AutoRunFilePath, so they agree on the file for a
 * given Name and Once. Text for an entry is first checked for control characters, then quoted
 * where it is a command, and escaped last.
 */
#include "support/Utils.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextEdit>
#include <QUrl>
#include <QUuid>

QString ExeFolder;
QString DataFolder;
QString TempFolder;
QString HelpFile;

namespace {

QString withDelimiter(QString path)
{
    // An empty path must stay empty, because adding '/' would turn it into the root folder.
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace

QString GetSpecialFolderPath(int Csidl)
{
    if (Csidl != CSIDL_COMMON_APPDATA)
        return QString();
    return withDelimiter(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

void DeleteFiles(const QString &Folder, const QString &Mask)
{
    QDir dir(Folder);
    const auto filter = QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    // The list of names is complete before the first removal, so deleting does not disturb the
    // search.
    for (const QString &name : dir.entryList({Mask}, filter))
        QFile::remove(dir.filePath(name));
}

QString MakeUniqueFileName(const QString &Folder, const QString &Prefix, const QString &Ext)
{
    // Folder needs its final '/', since the parts are joined without a separator. An existing name
    // leads to another GUID.
    for (;;) {
        const QString guid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        const QString name = Folder + Prefix + guid + Ext;
        if (!QFileInfo::exists(name))
            return name;
    }
}

// ---- shell helpers ----

namespace {

TShellOpenHandler &shellOpenHandler()
{
    static TShellOpenHandler handler;
    return handler;
}

void shellOpen(const QUrl &url)
{
    if (shellOpenHandler())
        shellOpenHandler()(url);
    else
        QDesktopServices::openUrl(url);
}

} // namespace

void SetShellOpenHandler(TShellOpenHandler Handler)
{
    shellOpenHandler() = std::move(Handler);
}

void OpenDocument(const QString &Path)
{
    // A relative path is resolved against the current directory, because the file URL has to name
    // a complete path.
    if (!Path.isEmpty())
        shellOpen(QUrl::fromLocalFile(QFileInfo(Path).absoluteFilePath()));
}

void OpenMailTo(const QString &Address)
{
    if (!Address.isEmpty())
        shellOpen(QUrl(QStringLiteral("mailto:") + Address, QUrl::TolerantMode));
}

void OpenUrl(const QString &Url, bool AddScheme)
{
    if (Url.isEmpty())
        return;
    QString address = Url;
    // A secure address already has its scheme; "http://https://..." would open nothing.
    if (AddScheme && !address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        address.prepend(QLatin1String("http://"));
    shellOpen(QUrl(address, QUrl::TolerantMode));
}

// ---- start-at-log-on entries ----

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
    // Only a leading space needs "\s", as readers drop blanks after the '='. A leading tab has
    // already become "\t".
    if (out.startsWith(QLatin1Char(' ')))
        out.replace(0, 1, QLatin1String("\\s"));
    return out;
}

// Characters other than \n, \t, \r that a desktop entry value cannot hold.
bool hasOtherControlChars(const QString &value)
{
    // escapeEntryValue has no escape for these characters, so AddAutoRun refuses a text that holds
    // one.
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
    // Relative folders in the list are skipped: "conf:/opt/xdg:/etc/xdg" gives
    // "/opt/xdg/autostart/".
    for (const QString &dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir)) {
            first = dir;
            break;
        }
    }
    if (first.isEmpty())
        first = QStringLiteral("/etc/xdg");
    return withDelimiter(first) + QStringLiteral("autostart/");
}

QString AutoRunFilePath(const QString &Name, bool Once)
{
    // Percent-encoding keeps only letters, digits, '-', '_' and '~' (dots are
    // encoded too), so no Name can leave the folder, hide the file or collide
    // with the Once variant.
    const QString id =
        QString::fromLatin1(QUrl::toPercentEncoding(Name, QByteArray(), QByteArray(".")));
    // With dots encoded, the plain entry "a.once" becomes "a%2Eonce.desktop" and stays apart from
    // "a.once.desktop", the Once entry of "a".
    return AutoRunFolder() + id +
           (Once ? QStringLiteral(".once.desktop") : QStringLiteral(".desktop"));
}

QString DesktopExecValue(const QString &Program)
{
    // Quote the whole argument; inside double quotes '"', '`', '$' and '\'
    // take a backslash, and a literal '%' is written "%%" (field codes).
    QString quoted = QStringLiteral("\"");
    // The program /opt/a$b is first quoted as "/opt/a\$b". The value escaping then doubles the
    // backslash, giving "/opt/a\\$b". A reader undoes the two layers in the opposite order, so
    // escaping must come after quoting.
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
    // Unusable input is refused before the folder is created, so such a call leaves nothing on
    // disk.
    if (Name.isEmpty() || Data.isEmpty() || hasOtherControlChars(Name) ||
        hasOtherControlChars(Data))
        return;
    if (!QDir().mkpath(AutoRunFolder()))
        return;
    // QSaveFile writes to a temporary file and replaces the entry only in commit(), so a failed
    // write leaves an earlier entry as it was.
    QSaveFile file(AutoRunFilePath(Name, Once));
    if (!file.open(QIODevice::WriteOnly))
        return;
    // Both texts go into one arg() call, which fills the places in a single pass. With two chained
    // calls, a "%2" inside Name would be taken for the place of the command.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2\n"
                                         "Terminal=false\n")
                              .arg(escapeEntryValue(Name), DesktopExecValue(Data));
    file.write(entry.toUtf8());
    // commit() also returns false if the write before it failed. The permissions come afterwards,
    // when the final name refers to the new file; other accounts need read access because the
    // entry applies to the whole machine.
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
    // An existing entry still counts as absent when the current user cannot change the folder.
    if (Name.isEmpty() || !autoRunFolderWritable())
        return false;
    return QFileInfo(AutoRunFilePath(Name, Once)).isFile();
}

bool DialogKeyPress(QWidget *Dialog, const QKeyEvent *Key)
{
    if (Key->key() != Qt::Key_Return && Key->key() != Qt::Key_Enter)
        return false;
    // With no focused child this is null, both casts give null, and Enter is still taken.
    const QWidget *Focused = Dialog->focusWidget();
    if (qobject_cast<const QPlainTextEdit *>(Focused) || qobject_cast<const QTextEdit *>(Focused))
        return false;
    // A Tab given to the dialog itself moves the focus forwards along its tab chain.
    QKeyEvent Tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event may live on the stack.
    // If the dialog passes this Tab to DialogKeyPress again, the key test at the top returns false
    // and there is no endless loop.
    QCoreApplication::sendEvent(Dialog, &Tab);
    return true;
}
