// The folder helpers of start-up: the data folder, emptying the temporary folder,
// and the unique names of the channels' copies.
#include "support/Files.h"
#include "support/Folders.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

class TstUtils : public QObject
{
    Q_OBJECT

    static void touch(const QString &path)
    {
        // WriteOnly creates the file or empties an existing one. A failed QVERIFY leaves only this
        // helper: the test is marked failed, yet the caller runs on.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private Q_SLOTS:
    void dataFolderEndsWithOneDelimiter_data()
    {
        QTest::addColumn<QString>("dataHome");
        QTest::newRow("plain") << "/srv/data";
        QTest::newRow("trailing slash") << "/srv/data/";
    }

    void dataFolderEndsWithOneDelimiter()
    {
        QFETCH(QString, dataHome);
        TestEnv env;
        // Set after TestEnv is built so that the row's value is the one in force. Both rows expect
        // the same path: a missing delimiter is added, an existing one is not doubled.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        QCOMPARE(GetSpecialFolderPath(CSIDL_COMMON_APPDATA), QString("/srv/data/"));
        // Folders the program has no use for have no path.
        QCOMPARE(GetSpecialFolderPath(0x0005), QString());
    }

    void deleteFilesTakesMatchingFilesOnly()
    {
        TestEnv env;
        const QDir folder(env.root());
        for (const char *name : {"ch1{A}.mp3", ".hidden.mp3", "ch2{B}.MP3", "keep.wav"})
            touch(folder.filePath(name));
        // On Linux removing a file needs write permission on its folder, not on the file, so a
        // read-only copy must go too.
        QVERIFY(QFile::setPermissions(folder.filePath("ch1{A}.mp3"), QFileDevice::ReadOwner));
        // gone.wav is never created. QFile::exists follows links and would report this one as
        // absent, so the removal has to act on the link itself.
        QVERIFY(QFile::link(folder.filePath("gone.wav"), folder.filePath("dangling.mp3")));
        QVERIFY(folder.mkpath("sub.mp3"));
        touch(folder.filePath("sub.mp3/inner.mp3"));

        DeleteFiles(env.root(), "*.mp3");

        // Hidden and System are needed here: without them QDir leaves out dot files and broken
        // links, and a leftover would go unnoticed.
        const auto left =
            folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // The first four entries are not made by this test, so they belong to the TestEnv root.
        // sub.mp3 matches the pattern but is a folder, and stays.
        QCOMPARE(QSet<QString>(left.begin(), left.end()),
                 (QSet<QString>{"data", "config", "xdg", "run", "keep.wav", "sub.mp3"}));
        QVERIFY(QFile::exists(folder.filePath("sub.mp3/inner.mp3"))); // never entered

        DeleteFiles(env.root() + "/sub.mp3/", "*");
        QVERIFY(QDir(folder.filePath("sub.mp3")).isEmpty());
        DeleteFiles(env.root() + "/missing", "*"); // nothing there: nothing happens
    }

    void uniqueNamesCarryAGuid_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::newRow("mp3") << ".mp3";
        QTest::newRow("no extension") << "";
        QTest::newRow("as spelled") << ".Mp3";
    }

    void uniqueNamesCarryAGuid()
    {
        QFETCH(QString, ext);
        TestEnv env;
        const QString folder = env.root() + "/";
        // Folder and extension are escaped because a dot would otherwise match any character. The
        // GUID must be in upper case and in braces.
        const QRegularExpression form(
            "^" + QRegularExpression::escape(folder + "ch1") +
            R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})" +
            QRegularExpression::escape(ext) + "$");
        QSet<QString> names;
        for (int i = 0; i < 50; ++i) {
            const QString name = MakeUniqueFileName(folder, "ch1", ext);
            QVERIFY2(form.match(name).hasMatch(), qPrintable(name));
            QVERIFY(!QFile::exists(name));
            // Creating the file makes the name taken, so later rounds also show that existing
            // files are avoided.
            touch(name);
            names.insert(name);
        }
        QCOMPARE(names.size(), 50);
    }
};

SORV_TEST_GUILESS_MAIN(TstUtils)
#include "tst_utils.moc"
