// The program as the Debian package installs it on this machine: its files
// under /usr, its dependencies (libraries and plugins, no sound server), and
// the menu entry's command starting it on a desktop with a tray host and no
// sound server, ending on SIGTERM with its settings saved.
// Run after `apt install ./out/sorv_*.deb` (scripts/test.sh does so in CI).
#include "e2e/Desktop.h"
#include "support/ProgramErrors.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <memory>

namespace {

constexpr int kWait = 60000;
const QString DesktopEntry = QStringLiteral("/usr/share/applications/example.sorv.Sorv.desktop");

QString dpkgQuery(const QString &format)
{
    QProcess query;
    query.start(QStringLiteral("dpkg-query"),
                {QStringLiteral("-W"), QStringLiteral("-f"), format, QStringLiteral("sorv")});
    query.waitForFinished(kWait);
    return QString::fromUtf8(query.readAllStandardOutput());
}

// The value of Key in the main group of a desktop entry.
QString entryValue(const QString &path, const QString &key)
{
    bool inMainGroup = false;
    for (const QByteArray &line : readFile(path).split('\n')) {
        if (line.startsWith('['))
            inMainGroup = line.trimmed() == "[Desktop Entry]";
        else if (inMainGroup && line.startsWith(key.toUtf8() + '='))
            return QString::fromUtf8(line.mid(key.size() + 1)).trimmed();
    }
    return QString();
}

} // namespace

class TstPackage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(dpkgQuery(QStringLiteral("${Status}")) == "install ok installed",
                 "the package is not installed: bash scripts/package.sh, then "
                 "apt install ./out/sorv_*.deb");
    }

    void filesUnderUsr()
    {
        QCOMPARE(dpkgQuery(QStringLiteral("${Version}")), QStringLiteral("1.3.0.0"));
        QProcess list;
        list.start(QStringLiteral("dpkg"), {QStringLiteral("-L"), QStringLiteral("sorv")});
        QVERIFY(list.waitForFinished(kWait));
        const QStringList files =
            QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        for (const QString &file : files)
            QVERIFY2(file == "/." || file == "/usr" || file.startsWith("/usr/"), qPrintable(file));
        for (const char *expected :
             {"/usr/bin/sorv", "/usr/lib/sorv/sorv", "/usr/lib/sorv/SORV.CHM",
              "/usr/lib/sorv/help/index.html", "/usr/share/applications/example.sorv.Sorv.desktop",
              "/usr/share/metainfo/example.sorv.Sorv.metainfo.xml",
              "/usr/share/icons/hicolor/scalable/apps/sorv.svg",
              "/usr/lib/sorv/translations/sorv_de.qm"})
            QVERIFY2(files.contains(QLatin1String(expected)), expected);
        // The program finds its help beside its real path.
        QCOMPARE(QFileInfo("/usr/bin/sorv").canonicalFilePath(),
                 QStringLiteral("/usr/lib/sorv/sorv"));
    }

    void dependsOnNoSoundServer()
    {
        QStringList names;
        for (const QString &alternatives : dpkgQuery(QStringLiteral("${Depends}")).split(','))
            for (const QString &dependency : alternatives.split('|'))
                names << dependency.trimmed().section(' ', 0, 0).section(':', 0, 0);
        for (const char *server : {"pulseaudio", "pipewire-pulse", "pipewire", "wireplumber"})
            QVERIFY2(!names.contains(QLatin1String(server)), server);
        for (const char *needed :
             {"gstreamer1.0-plugins-good", "gstreamer1.0-pulseaudio", "fluid-soundfont-gm",
              "libasound2-plugins", "qt6-wayland", "libqt6sql6-sqlite", "fonts-dejavu-extra"})
            QVERIFY2(names.contains(QLatin1String(needed)), needed);
    }

    void menuEntryStartsTheProgram()
    {
        TDesktop desktop;
        QString error;
        QVERIFY2(desktop.Start(&error), qPrintable(error));
        QVERIFY(desktop.StartTrayHost());
        const QString ini = desktop.Root() + QStringLiteral("/data/SORV/SORV.INI");
        QVERIFY(writeFile(ini, "[Options]\nStartWin=0\nStartMin=1\n"
                               "[Events]\nCount=1\nE001HH=23\nE001MM=59\nE001ET=3\nE001CH=0\n"));

        // The menu entry's command, found through PATH as the desktop finds it, on the
        // folders a package installs into: a copy installed by hand under /usr/local
        // (scripts/run.sh) comes first on the usual PATH and would start instead.
        const QString command = entryValue(DesktopEntry, QStringLiteral("Exec"));
        QCOMPARE(command, QStringLiteral("sorv"));
        if (QFileInfo::exists(QStringLiteral("/usr/local/bin/sorv")))
            qInfo("/usr/local/bin/sorv shadows the package's program on the usual PATH");
        QProcess sorv;
        QProcessEnvironment environment = desktop.Environment();
        environment.insert(QStringLiteral("PATH"),
                           desktop.Root() + QStringLiteral("/bin:/usr/bin:/bin"));
        environment.remove(QStringLiteral("PULSE_SERVER")); // no sound server at all
        sorv.setProcessEnvironment(environment);
        sorv.setProcessChannelMode(QProcess::ForwardedChannels);
        TProgramErrors errors;
        errors.Watch(sorv);
        sorv.start(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"), QStringLiteral("exec ") + command});
        QVERIFY(sorv.waitForStarted(kWait));
        QTRY_VERIFY_WITH_TIMEOUT(desktop.DockedIcon().has_value(), kWait);
        QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/exe").arg(sorv.processId())).symLinkTarget(),
                 QStringLiteral("/usr/lib/sorv/sorv"));

        // The end saves: the settings file comes back with its event.
        QVERIFY(QFile::remove(ini));
        ::kill(pid_t(sorv.processId()), SIGTERM);
        QVERIFY(sorv.waitForFinished(kWait));
        QCOMPARE(sorv.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sorv.exitCode(), 0);
        QVERIFY2(errors.Report().isEmpty(), qPrintable(errors.Report()));
        const QByteArray saved = readFile(ini);
        QVERIFY2(saved.contains("StartMin=1") && saved.contains("E001HH=23"), saved.constData());
        // The history beside it was kept: the SQLite driver came with the package.
        QVERIFY(QFileInfo(QFileInfo(ini).absolutePath() + QStringLiteral("/History.db")).size() >
                0);
    }
};

SORV_TEST_MAIN(TstPackage)
#include "tst_package.moc"
