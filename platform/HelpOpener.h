#pragma once

#include <QObject>
#include <QStringList>

class QProcess;

// Opens the program's help in what the desktop can show: the CHM file with the
// desktop's program for CHM files when one is registered, else the same pages as
// HTML (help/index.html beside the CHM file) in the web browser. When neither
// opens, a message box says where the help is, so Help never does nothing.
class THelpOpener : public QObject
{
    Q_OBJECT

public:
    // Starts opening HelpFile; an empty path opens nothing. The opener lives
    // under Parent until the desktop's opener has answered.
    static void Open(const QString &HelpFile, QObject *Parent);

    // The HTML pages' first page for a help file.
    static QString PagesIndex(const QString &HelpFile);

private:
    THelpOpener(const QString &HelpFile, QObject *Parent);
    // Asks the desktop for a CHM viewer, then opens the first that can show the help.
    void Start();
    void TryNext();
    void Launched(QProcess *Opener);
    void ReportUnopened();

    QString FHelpFile;
    QStringList FCandidates;
};
