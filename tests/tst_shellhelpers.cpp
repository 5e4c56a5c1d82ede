/*
 * Checks the helpers that hand web addresses, mail addresses and documents to the desktop. Most
 * tests put a ShellOpenRecorder in place for their own scope, call one helper and compare the URLs
 * it collected; the last one lets the calls go through QDesktopServices to a UrlCatcher instead.
 * Qt Test runs openUrl and openMailTo once for each row of the matching _data function, and an
 * empty expected value there means that nothing may be opened.
 */
#include "platform/ShellOpen.h"
#include "support/MsgBoxRecorder.h"
#include "support/TestMain.h"

#include <QDesktopServices>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Stands in for the desktop's default programs through Qt's own URL handler
// registry, so the real QDesktopServices path is taken.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // Qt finds this slot by the name given to setUrlHandler, so it must stay a slot called "open"
    // that takes one QUrl.
    void open(const QUrl &url) { urls.append(url); }
};

class TestShellHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openUrl_data();
    void openUrl();
    void openMailTo_data();
    void openMailTo();
    void openDocumentOpensTheFile();
    void openDocumentWithEmptyPathOpensNothing();
    void realDesktopServicesGetsTheAddress();
};

void TestShellHelpers::openUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("addScheme");
    QTest::addColumn<QString>("opened"); // empty: nothing opened

    QTest::newRow("http kept") << "http://example.org/a?b=c" << true << "http://example.org/a?b=c";
    QTest::newRow("HTTP kept") << "HTTP://EXAMPLE.ORG/" << true << "HTTP://EXAMPLE.ORG/";
    QTest::newRow("mixed case kept") << "hTtP://example.org" << true << "hTtP://example.org";
    QTest::newRow("no scheme gets http")
        << "www.example.org/help" << true << "http://www.example.org/help";
    QTest::newRow("short gets http") << "a.io" << true << "http://a.io";
    QTest::newRow("https kept") << "https://example.org" << true << "https://example.org";
    QTest::newRow("HTTPS kept") << "HTTPS://example.org" << true << "HTTPS://example.org";
    QTest::newRow("empty opens nothing") << "" << true << "";
    QTest::newRow("unchanged without test")
        << "https://pay.example.org/cgi-bin/webscr?cmd=_x&a=b%2e" << false
        << "https://pay.example.org/cgi-bin/webscr?cmd=_x&a=b%2e";
    QTest::newRow("no scheme unchanged") << "www.example.org" << false << "www.example.org";
    QTest::newRow("empty unchanged opens nothing") << "" << false << "";
}

void TestShellHelpers::openUrl()
{
    QFETCH(QString, url);
    QFETCH(bool, addScheme);
    QFETCH(QString, opened);
    ShellOpenRecorder recorder;
    OpenUrl(url, addScheme);
    // An empty list has no first URL, so these rows end here, before the comparisons below.
    if (opened.isEmpty()) {
        QVERIFY(recorder.urls().isEmpty());
        return;
    }
    QCOMPARE(recorder.urls().size(), 1);
    // Equal as addresses (QUrl writes scheme and host in lower case).
    QCOMPARE(recorder.urls().first(), QUrl(opened));
}

void TestShellHelpers::openMailTo_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("opened");
    QTest::newRow("address") << "support@example.org"
                             << "mailto:support@example.org";
    QTest::newRow("empty") << ""
                           << "";
}

void TestShellHelpers::openMailTo()
{
    QFETCH(QString, address);
    QFETCH(QString, opened);
    ShellOpenRecorder recorder;
    OpenMailTo(address);
    if (opened.isEmpty()) {
        QVERIFY(recorder.urls().isEmpty());
        return;
    }
    QCOMPARE(recorder.urls().size(), 1);
    QCOMPARE(recorder.urls().first().scheme(), QString("mailto"));
    QCOMPARE(recorder.urls().first().toString(), opened);
}

void TestShellHelpers::openDocumentOpensTheFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The space and the "#" matter: read as URL text, the name would break at "#" and leave
    // "2.CHM" as a fragment, so the path must be turned into a URL as a local file.
    const QString path = dir.filePath("SORV 1 #2.CHM");
    ShellOpenRecorder recorder;
    OpenDocument(path);
    QCOMPARE(recorder.urls().size(), 1);
    QVERIFY(recorder.urls().first().isLocalFile());
    QCOMPARE(recorder.urls().first().toLocalFile(), path);

    // A relative path means the file in the current folder.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    OpenDocument("help.chm");
    // The current folder belongs to the whole process. It is put back before the checks, because a
    // failing QCOMPARE returns at once and would leave later tests in a folder that is about to be
    // deleted.
    QDir::setCurrent(previous);
    QCOMPARE(recorder.urls().size(), 2);
    QCOMPARE(recorder.urls().last().toLocalFile(), QDir(dir.path()).absoluteFilePath("help.chm"));
}

void TestShellHelpers::openDocumentWithEmptyPathOpensNothing()
{
    ShellOpenRecorder recorder;
    OpenDocument(QString());
    QVERIFY(recorder.urls().isEmpty());
}

void TestShellHelpers::realDesktopServicesGetsTheAddress()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    QDesktopServices::setUrlHandler("mailto", &catcher, "open");
    OpenUrl("example.org/x", true);
    OpenMailTo("a@example.org");
    // The registry is shared by the process too, so both handlers go before a check can leave the
    // function.
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("mailto");
    QCOMPARE(catcher.urls.size(), 2);
    QCOMPARE(catcher.urls.at(0), QUrl("http://example.org/x"));
    QCOMPARE(catcher.urls.at(1), QUrl("mailto:a@example.org"));
}

SORV_TEST_MAIN(TestShellHelpers)
#include "tst_shellhelpers.moc"
