// Help opens in what the desktop can show: the CHM file with a registered CHM
// viewer, else the HTML pages in the web browser, else a box that says where the
// help is. The desktop's own xdg-mime and xdg-open choose and start the
// programs; the programs are stand-ins that record what they were given.
#include "platform/HelpOpener.h"
#include "support/MsgBoxRecorder.h"
#include "support/TestDesktopPrograms.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString ChmType = QStringLiteral("application/vnd.ms-htmlhelp");
const QString HtmlType = QStringLiteral("text/html");

} // namespace

// The two tests that open help each use a desktop and a box recorder of their own, while the guide
// test reads the help sources and opens nothing.
class TestHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The first four columns say what is there, the last three what must happen. A program or the
    // box is expected in each row, never both.
    void opensWhatTheDesktopCanShow_data()
    {
        QTest::addColumn<bool>("chmFile");
        QTest::addColumn<bool>("pages");
        QTest::addColumn<bool>("viewer");
        QTest::addColumn<bool>("browser");
        QTest::addColumn<QString>("viewerGets");   // "chm" or empty
        QTest::addColumn<QString>("browserGets");  // "pages" or empty
        QTest::addColumn<QStringList>("boxNames"); // "chm", "pages": paths the box names

        // The viewer wins although the pages and a browser are there as well.
        QTest::newRow("chm viewer") << true << true << true << true << "chm"
                                    << "" << QStringList();
        QTest::newRow("no chm viewer") << true << true << false << true << ""
                                       << "pages" << QStringList();
        // A registered viewer is of no use without the CHM file, so the pages are opened instead.
        QTest::newRow("no chm file") << false << true << true << true << ""
                                     << "pages" << QStringList();
        QTest::newRow("neither program") << true << true << false << false << ""
                                         << "" << QStringList{"chm", "pages"};
        // Missing pages do not matter as long as the CHM file can be shown.
        QTest::newRow("viewer, no pages, no browser") << true << false << true << false << "chm"
                                                      << "" << QStringList();
        // Both programs are there but have nothing to open: the box then reports missing help
        // instead of saying where it is.
        QTest::newRow("no files") << false << false << true << true << ""
                                  << "" << QStringList{"missing"};
    }
    void opensWhatTheDesktopCanShow()
    {
        QFETCH(bool, chmFile);
        QFETCH(bool, pages);
        QFETCH(bool, viewer);
        QFETCH(bool, browser);
        QFETCH(QString, viewerGets);
        QFETCH(QString, browserGets);
        QFETCH(QStringList, boxNames);

        TestDesktopPrograms desktop;
        QVERIFY(desktop.isValid());
        // The spaces check that a path reaches the program as one argument and is not split on the
        // way.
        const QString folder = desktop.root() + QStringLiteral("/program with space/");
        const QString chmPath = folder + QStringLiteral("SORV.CHM");
        const QString pagesPath = folder + QStringLiteral("help/index.html");
        if (chmFile)
            QVERIFY(writeFile(chmPath, TestDesktopPrograms::chmFileStart()));
        if (pages)
            QVERIFY(writeFile(pagesPath, "<html><body>Sorv</body></html>\n"));
        if (viewer)
            QVERIFY(desktop.registerProgram(QStringLiteral("viewer"), ChmType));
        if (browser)
            QVERIFY(desktop.registerProgram(QStringLiteral("browser"), HtmlType));

        // Has to exist before Open is called, so that a box is recorded from the start.
        MsgBoxRecorder box;
        QObject owner;
        // Open returns before the desktop has answered, and its work hangs below owner as a child.
        // The results must not be read until that child is gone.
        THelpOpener::Open(chmPath, &owner);
        // The opener goes away once the desktop has answered for good.
        QTRY_VERIFY_WITH_TIMEOUT(owner.children().isEmpty(), 20000);

        // Turns the short words of the data rows into the paths of this run, which are not known
        // when the rows are made.
        const QMap<QString, QString> paths{{"chm", chmPath}, {"pages", pagesPath}};
        // The whole list is compared, so a file opened twice fails as well as one not opened.
        QCOMPARE(desktop.opened(QStringLiteral("viewer")),
                 viewerGets.isEmpty() ? QStringList() : QStringList{paths[viewerGets]});
        QCOMPARE(desktop.opened(QStringLiteral("browser")),
                 browserGets.isEmpty() ? QStringList() : QStringList{paths[browserGets]});
        QCOMPARE(box.calls().size(), boxNames.isEmpty() ? 0 : 1);
        if (boxNames.isEmpty())
            return;
        const QString text = box.calls()[0].Text;
        QCOMPARE(box.calls()[0].Flags, quint16(MB_OK | MB_ICONEXCLAMATION));
        // "missing" is no key of paths, so this case is handled apart. The text must name the CHM
        // path even though no such file exists.
        if (boxNames == QStringList{"missing"}) {
            QVERIFY2(text.startsWith(QStringLiteral("The help was not found.")), qPrintable(text));
            QVERIFY2(text.contains(chmPath), qPrintable(text));
            return;
        }
        for (const QString &name : boxNames)
            QVERIFY2(text.contains(paths[name]), qPrintable(text));
    }

    // Every page of the guide is compiled into the help file and has a place in its
    // contents, and no page links to one that is not there.
    void guideIsWholeAndLinked()
    {
        // If the variable is not set, the path starts at /resources and the check for empty files
        // below fails and prints it.
        const QDir help(qEnvironmentVariable("SORV_SOURCE_DIR") +
                        QStringLiteral("/resources/help"));
        // A file that cannot be opened reads as empty text, which the caller has to check where it
        // matters.
        const auto read = [&help](const QString &name) {
            QFile file(help.filePath(name));
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        const QString project = read(QStringLiteral("sorv.hhp"));
        const QString contents = read(QStringLiteral("toc.hhc"));
        QVERIFY2(!project.isEmpty() && !contents.isEmpty(), qPrintable(help.path()));
        const QStringList pages = help.entryList({QStringLiteral("*.html")}, QDir::Files);
        // Also keeps the loop below from passing with no pages at all.
        QVERIFY(pages.contains(QStringLiteral("index.html")));
        // Captures the target up to a # or a colon: "page.html#top" gives page.html, and "#top"
        // alone does not match. A web address would give just its scheme, such as https, and fail
        // below, so pages may link to local files only.
        static const QRegularExpression links(QStringLiteral("(?:href|src)=\"([^\"#:]+)[^\"]*\""));
        for (const QString &page : pages) {
            // The line breaks on both sides make it match a whole line, so a name inside a longer
            // one does not count. The project file needs plain line feeds for this, as it is read
            // without conversion.
            QVERIFY2(project.contains(QLatin1Char('\n') + page + QLatin1Char('\n')),
                     qPrintable(page + QStringLiteral(" is not among the help file's [FILES]")));
            QVERIFY2(contents.contains(QStringLiteral("\"%1\"").arg(page)),
                     qPrintable(page + QStringLiteral(" is not in the contents")));
            for (const auto &link : links.globalMatch(read(page))) {
                const QString target = link.captured(1);
                // Targets are looked up from the help folder itself; src is captured too, so
                // pictures must exist and be listed like pages.
                QVERIFY2(help.exists(target),
                         qPrintable(page + QStringLiteral(" links to ") + target));
                QVERIFY2(
                    project.contains(QLatin1Char('\n') + target + QLatin1Char('\n')),
                    qPrintable(target + QStringLiteral(" is not among the help file's [FILES]")));
            }
        }
    }

    void emptyPathOpensNothing()
    {
        TestDesktopPrograms desktop;
        MsgBoxRecorder box;
        QObject owner;
        THelpOpener::Open(QString(), &owner);
        // Checked at once without waiting: an empty path must not even start an opener, and no box
        // appears.
        QVERIFY(owner.children().isEmpty());
        QVERIFY(box.calls().isEmpty());
    }
};

SORV_TEST_MAIN(TestHelp)
#include "tst_help.moc"
