#include "support/HelpOpener.h"

#include "support/MsgBoxW.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QUrl>

namespace {

const QString ChmMimeType = QStringLiteral("application/vnd.ms-htmlhelp");
// xdg-mime answers from files on disk; a query that takes longer is stuck.
constexpr int QueryTimeoutMs = 3000;
// xdg-open fails at once when nothing can open a file; while it still runs after
// this, a viewer it started is showing the help (some desktops' xdg-open waits
// for the viewer to close), so its later end is no failure.
constexpr int SettleMs = 3000;

} // namespace

void THelpOpener::Open(const QString &HelpFile, QObject *Parent)
{
    if (HelpFile.isEmpty())
        return;
    auto *opener = new THelpOpener(HelpFile, Parent);
    opener->TryNext();
}

THelpOpener::THelpOpener(const QString &HelpFile, QObject *Parent)
    : QObject(Parent), FHelpFile(QFileInfo(HelpFile).absoluteFilePath())
{
    // A CHM file handed to a desktop without a CHM viewer would land in the web
    // browser as a download, so it is tried only where a viewer is registered.
    if (QFileInfo::exists(FHelpFile) && HasProgramFor(ChmMimeType))
        FCandidates << FHelpFile;
    if (QFileInfo::exists(PagesIndex(FHelpFile)))
        FCandidates << PagesIndex(FHelpFile);
}

QString THelpOpener::PagesIndex(const QString &HelpFile)
{
    return QFileInfo(HelpFile).absoluteDir().filePath(QStringLiteral("help/index.html"));
}

bool THelpOpener::HasProgramFor(const QString &MimeType)
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), MimeType});
    if (!query.waitForFinished(QueryTimeoutMs)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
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
    Launched(opener);
    opener->start();
}

void THelpOpener::Launched(QProcess *Opener)
{
    FSettled = false;
    auto *settle = new QTimer(Opener);
    settle->setSingleShot(true);
    connect(settle, &QTimer::timeout, this, [this] { FSettled = true; });
    connect(Opener, &QProcess::started, settle, [settle] { settle->start(SettleMs); });
    connect(Opener, &QProcess::errorOccurred, this, [this, Opener](QProcess::ProcessError Error) {
        if (Error == QProcess::FailedToStart) {
            Opener->deleteLater();
            TryNext();
        }
    });
    connect(Opener, &QProcess::finished, this,
            [this, Opener](int ExitCode, QProcess::ExitStatus Status) {
                Opener->deleteLater();
                if (FSettled || (Status == QProcess::NormalExit && ExitCode == 0))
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
