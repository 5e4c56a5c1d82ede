/*
 * Turns a path, a mail address or a web address into a QUrl and passes it to one outlet, which is
 * the installed handler or else QDesktopServices.
 */
#include "platform/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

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
    // A relative path is resolved against the current directory, since the program that opens the
    // URL may run in another.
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
