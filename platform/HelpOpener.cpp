#include "platform/HelpOpener.h"

#include "platform/MsgBox.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

const QString ChmMimeType = QStringLiteral("application/vnd.ms-htmlhelp");

} // namespace

void THelpOpener::Open(const QString &HelpFile, QObject *Parent)
{
    if (HelpFile.isEmpty())
        return;
    auto *opener = new THelpOpener(HelpFile, Parent);
    opener->Start();
}

THelpOpener::THelpOpener(const QString &HelpFile, QObject *Parent)
    : QObject(Parent), FHelpFile(QFileInfo(HelpFile).absoluteFilePath())
{
}

QString THelpOpener::PagesIndex(const QString &HelpFile)
{
    return QFileInfo(HelpFile).absoluteDir().filePath(QStringLiteral("help/index.html"));
}

void THelpOpener::Start()
{
    if (QFileInfo::exists(PagesIndex(FHelpFile)))
        FCandidates << PagesIndex(FHelpFile);
    if (!QFileInfo::exists(FHelpFile)) {
        TryNext();
        return;
    }
    // A CHM file handed to a desktop without a CHM viewer would land in the web
    // browser as a download, so it goes first only where a viewer is registered.
    auto *query = new QProcess(this);
    connect(query, &QProcess::finished, this,
            [this, query](int ExitCode, QProcess::ExitStatus Status) {
                query->deleteLater();
                if (Status == QProcess::NormalExit && ExitCode == 0 &&
                    !query->readAllStandardOutput().trimmed().isEmpty())
                    FCandidates.prepend(FHelpFile);
                TryNext();
            });
    connect(query, &QProcess::errorOccurred, this, [this, query](QProcess::ProcessError Error) {
        if (Error == QProcess::FailedToStart) {
            query->deleteLater();
            TryNext();
        }
    });
    query->start(QStringLiteral("xdg-mime"),
                 {QStringLiteral("query"), QStringLiteral("default"), ChmMimeType});
}

void THelpOpener::TryNext()
{
    if (FCandidates.isEmpty()) {
        ReportUnopened();
        deleteLater();
        return;
    }
    auto *opener = new QProcess(this);
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments(
        {QString::fromUtf8(QUrl::fromLocalFile(FCandidates.takeFirst()).toEncoded())});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    Launched(opener);
    opener->start();
}

// xdg-open ends at once with an error when nothing can open the file. Where it
// waits for the viewer it started (desktops without their own opener), its end
// comes when the viewer closes; a viewer that opened the file ends well.
void THelpOpener::Launched(QProcess *Opener)
{
    connect(Opener, &QProcess::errorOccurred, this, [this, Opener](QProcess::ProcessError Error) {
        if (Error == QProcess::FailedToStart) {
            Opener->deleteLater();
            TryNext();
        }
    });
    connect(Opener, &QProcess::finished, this,
            [this, Opener](int ExitCode, QProcess::ExitStatus Status) {
                Opener->deleteLater();
                if (Status == QProcess::NormalExit && ExitCode == 0)
                    deleteLater();
                else
                    TryNext();
            });
}

void THelpOpener::ReportUnopened()
{
    QStringList places;
    for (const QString &path : {FHelpFile, PagesIndex(FHelpFile)})
        if (QFileInfo::exists(path))
            places << QDir::toNativeSeparators(path);
    const QString text =
        places.isEmpty()
            ? tr("The help was not found. It belongs here:\n%1")
                  .arg(QDir::toNativeSeparators(FHelpFile))
            : tr("The help cannot be opened: this computer has no program for CHM files "
                 "and no web browser.\n\nThe help is here:\n%1")
                  .arg(places.join(QLatin1Char('\n')));
    ShowMsgBox(text, QString(), MB_OK | MB_ICONEXCLAMATION);
}
