/*
 * Checks how start-at-log-on entries are named, written, found and removed in the autostart folder
 * of the first usable directory in XDG_CONFIG_DIRS. Each test function and data row runs in a
 * fresh TestEnv, made by init() and dropped by cleanup(), so a test can compare the whole list of
 * files under its root and notice a stray or left-over one. The Exec line is judged three ways: as
 * literal text, as GLib's parsers read it back, and by launching a script through the entry.
 */
#include "platform/Autostart.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <gio/gdesktopappinfo.h>

namespace {

// Hidden and system files are listed too, so that nothing written by mistake goes unnoticed.
// Folders are not listed: an autostart folder left empty still counts as no files. Sorting makes
// two lists comparable, as the iterator promises no order.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// A file that is missing or cannot be opened gives a null string, so a test can poll for a file
// that does not exist yet.
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The Exec= line as a desktop reads it: GLib's key file unescaping, then its
// shell-style argument splitting.
QStringList execArgs(const QString &entryPath)
{
    // Stays empty when the file does not load, has no Exec value or the value does not split, so a
    // comparison with the expected program then fails.
    QStringList args;
    GKeyFile *keys = g_key_file_new();
    if (g_key_file_load_from_file(keys, QFile::encodeName(entryPath).constData(), G_KEY_FILE_NONE,
                                  nullptr)) {
        // This undoes the outer layer of escaping and the shell split below undoes the inner one:
        // four backslashes in the file become two here and one in the argument.
        gchar *exec = g_key_file_get_string(keys, "Desktop Entry", "Exec", nullptr);
        gint argc = 0;
        gchar **argv = nullptr;
        // Field codes first: "%%" is a literal '%'.
        const QString value = QString::fromUtf8(exec).replace("%%", "%");
        // A missing key leaves exec null, which must not reach the parser. On failure argv is not
        // filled, so it is freed inside this branch.
        if (exec && g_shell_parse_argv(value.toUtf8().constData(), &argc, &argv, nullptr)) {
            for (int i = 0; i < argc; ++i)
                args << QString::fromUtf8(argv[i]);
            g_strfreev(argv);
        }
        g_free(exec);
    }
    g_key_file_free(keys);
    return args;
}

// Each string becomes one level of a single nested path, so none may hold a '/'. They are read as
// UTF-8.
const char *const kTrickyFolders[] = {
    "with space", "quote\"double",       "quote'single",    "dollar$HOME", "back\\slash",
    "back`tick`", "semi;colon&amp|pipe", "paren(x)<y>*?#~", "тест ünï",
};

} // namespace

class TestAutoRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void folderIsFirstOfConfigDirs_data();
    void folderIsFirstOfConfigDirs();
    void addIsRemove_data();
    void addIsRemove();
    void onceEntriesAreKeptApart();
    void removeOfMissingNameChangesNothing();
    void addReplacesTheEntryOfTheSameName();
    void entryIsADesktopEntry();
    void namesStayInsideTheFolder_data();
    void namesStayInsideTheFolder();
    void execLineHasDesktopQuoting_data();
    void execLineHasDesktopQuoting();
    void execLineStartsExactlyThatProgram();
    void unwritableFolderIsIgnored();

private:
    // Held by pointer so that it can be destroyed and built anew between test functions and rows.
    std::unique_ptr<TestEnv> m_env;
};

void TestAutoRun::init()
{
    m_env = std::make_unique<TestEnv>();
    QVERIFY(m_env->isValid());
}

void TestAutoRun::cleanup()
{
    m_env.reset();
}

void TestAutoRun::folderIsFirstOfConfigDirs_data()
{
    QTest::addColumn<QByteArray>("configDirs");
    QTest::addColumn<QString>("folder");
    QTest::newRow("one") << QByteArray("/a/xdg") << "/a/xdg/autostart/";
    // The slash at the end of the directory must not be doubled in the result.
    QTest::newRow("first of two") << QByteArray("/a/xdg/:/b") << "/a/xdg/autostart/";
    QTest::newRow("empty parts skipped") << QByteArray("::/b:/c") << "/b/autostart/";
    // The XDG base directory rules call for absolute paths, so a relative one is passed over like
    // an empty one.
    QTest::newRow("relative skipped") << QByteArray("rel/x:/b") << "/b/autostart/";
    // The null array stands for a variable that is not set at all, where the standard's default
    // /etc/xdg applies.
    QTest::newRow("unset") << QByteArray() << "/etc/xdg/autostart/";
}

void TestAutoRun::folderIsFirstOfConfigDirs()
{
    QFETCH(QByteArray, configDirs);
    QFETCH(QString, folder);
    if (configDirs.isNull())
        qunsetenv("XDG_CONFIG_DIRS");
    else
        qputenv("XDG_CONFIG_DIRS", configDirs);
    QCOMPARE(AutoRunFolder(), folder);
    QCOMPARE(QFileInfo(AutoRunFilePath("Sorv", false)).path() + "/", folder);
}

void TestAutoRun::addIsRemove_data()
{
    QTest::addColumn<bool>("once");
    QTest::newRow("start at every log-on") << false;
    QTest::newRow("once") << true;
}

// Runs the full cycle for both kinds of entry. Comparing all files under the root shows that
// adding makes exactly one file and removing takes it away again.
void TestAutoRun::addIsRemove()
{
    QFETCH(bool, once);
    const QString folder = m_env->configDirs() + "/autostart/";
    QCOMPARE(AutoRunFolder(), folder);
    QVERIFY(!IsAutoRun("Sorv", once));
    AddAutoRun("Sorv", "/usr/bin/sorv", once);
    QVERIFY(IsAutoRun("Sorv", once));
    QCOMPARE(filesUnder(m_env->root()), QStringList{AutoRunFilePath("Sorv", once)});
    QVERIFY(AutoRunFilePath("Sorv", once).startsWith(folder));
    RemoveAutoRun("Sorv", once);
    QVERIFY(!IsAutoRun("Sorv", once));
    QVERIFY(filesUnder(m_env->root()).isEmpty());
}

// The same name can have an entry of each kind at once; asking for or removing one must not touch
// the other.
void TestAutoRun::onceEntriesAreKeptApart()
{
    AddAutoRun("Sorv", "/usr/bin/sorv", true);
    QVERIFY(IsAutoRun("Sorv", true));
    QVERIFY(!IsAutoRun("Sorv", false));
    AddAutoRun("Sorv", "/usr/bin/sorv", false);
    RemoveAutoRun("Sorv", true);
    QVERIFY(!IsAutoRun("Sorv", true));
    QVERIFY(IsAutoRun("Sorv", false));
    // Names that look like the other kind's file stay apart as well.
    AddAutoRun("Sorv.once", "/usr/bin/sorv", false);
    QVERIFY(!IsAutoRun("Sorv", true));
    // What remains is the lasting entry of "Sorv" and the one of "Sorv.once"; the once entry of
    // "Sorv" was removed above.
    QCOMPARE(filesUnder(m_env->root()).size(), 2);
}

void TestAutoRun::removeOfMissingNameChangesNothing()
{
    AddAutoRun("Other", "/usr/bin/other", false);
    const QStringList before = filesUnder(m_env->root());
    // value(0) gives an empty string if the list is empty, so a failed add shows up in the
    // IsAutoRun check at the end instead of as an index out of range.
    const QString text = readText(before.value(0));
    RemoveAutoRun("Sorv", false);
    RemoveAutoRun("Sorv", true);
    RemoveAutoRun(QString(), false);
    QCOMPARE(filesUnder(m_env->root()), before);
    QCOMPARE(readText(before.value(0)), text);
    QVERIFY(IsAutoRun("Other", false));
}

// One file with just the new program in it: the second add overwrites and does not append.
void TestAutoRun::addReplacesTheEntryOfTheSameName()
{
    AddAutoRun("Sorv", "/old/sorv", false);
    AddAutoRun("Sorv", "/new/sorv", false);
    QCOMPARE(filesUnder(m_env->root()).size(), 1);
    QCOMPARE(execArgs(AutoRunFilePath("Sorv", false)), QStringList{"/new/sorv"});
}

void TestAutoRun::entryIsADesktopEntry()
{
    AddAutoRun("Sorv", "/bin/true", false);
    const QString path = AutoRunFilePath("Sorv", false);
    QVERIFY(path.endsWith(".desktop"));
    const QString text = readText(path);
    // The group header has to open the file. The line breaks around the keys below make each match
    // a complete line, not part of a longer one.
    QVERIFY(text.startsWith("[Desktop Entry]\n"));
    QVERIFY(text.contains("\nType=Application\n"));
    QVERIFY(text.contains("\nName=Sorv\n"));
    QVERIFY(text.contains("\nExec=\"/bin/true\"\n"));
    // Readable by every user's session, as a machine-wide entry must be.
    QVERIFY(QFileInfo(path).permissions() & QFileDevice::ReadOther);

    // GLib (what GNOME and others use) accepts it as an application (it also
    // checks that the program exists).
    GDesktopAppInfo *info =
        g_desktop_app_info_new_from_filename(QFile::encodeName(path).constData());
    QVERIFY(info != nullptr);
    QCOMPARE(QString::fromUtf8(g_app_info_get_name(G_APP_INFO(info))), QString("Sorv"));
    g_object_unref(info);
}

void TestAutoRun::namesStayInsideTheFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "../evil";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("dot") << ".";
    QTest::newRow("absolute") << "/tmp/evil";
    QTest::newRow("deeper") << "a/b/c";
    QTest::newRow("backslash") << "..\\..\\evil";
    QTest::newRow("hidden") << ".hidden";
    QTest::newRow("new line") << "two\nlines";
    QTest::newRow("percent") << "100%";
    QTest::newRow("unicode") << "Sorv ünï";
}

// The name given may differ from the file name made of it, so adding, asking and removing must all
// derive the same path from it.
void TestAutoRun::namesStayInsideTheFolder()
{
    QFETCH(QString, name);
    const QString folder = AutoRunFolder();
    const QString path = AutoRunFilePath(name, false);
    // Comparing the whole folder part rules out both climbing up, as with "../evil", and
    // sub-folders, as with "a/b/c".
    QCOMPARE(QFileInfo(path).absolutePath() + "/", folder);
    // A leading dot would make the entry a hidden file.
    QVERIFY(!QFileInfo(path).fileName().startsWith('.'));

    AddAutoRun(name, "/usr/bin/sorv", false);
    QVERIFY(IsAutoRun(name, false));
    QCOMPARE(filesUnder(m_env->root()), QStringList{path});
    RemoveAutoRun(name, false);
    QVERIFY(filesUnder(m_env->root()).isEmpty());
}

void TestAutoRun::execLineHasDesktopQuoting_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("execValue"); // as written in the file
    QTest::newRow("plain") << "/usr/bin/sorv"
                           << "\"/usr/bin/sorv\"";
    QTest::newRow("space") << "/opt/my apps/sorv"
                           << "\"/opt/my apps/sorv\"";
    // Inside quotes '"', '`', '$' and '\' take a backslash; then every backslash
    // of the value is doubled.
    QTest::newRow("double quote") << "/opt/a\"b/sorv"
                                  << "\"/opt/a\\\\\"b/sorv\"";
    QTest::newRow("dollar") << "/opt/$HOME/sorv"
                            << "\"/opt/\\\\$HOME/sorv\"";
    // The one backslash becomes two by the quoting and four by the doubling, which takes eight in
    // this C++ literal.
    QTest::newRow("backslash") << "/opt/a\\b/sorv"
                               << "\"/opt/a\\\\\\\\b/sorv\"";
    QTest::newRow("backtick") << "/opt/`id`/sorv"
                              << "\"/opt/\\\\`id\\\\`/sorv\"";
    // A bare %U would be read as a field code, to be replaced by the desktop; doubled, it is a
    // literal percent sign.
    QTest::newRow("percent") << "/opt/%U/sorv"
                             << "\"/opt/%%U/sorv\"";
    // An entry's value must fit on one line, so the line break is written as the key file escape,
    // with a single backslash.
    QTest::newRow("new line") << "/opt/a\nb/sorv"
                              << "\"/opt/a\\nb/sorv\"";
    QTest::newRow("single quote") << "/opt/it's/sorv"
                                  << "\"/opt/it's/sorv\"";
    QTest::newRow("shell specials") << "/opt/a;b&c|d>e<f*g?h#i~j(k)/sorv"
                                    << "\"/opt/a;b&c|d>e<f*g?h#i~j(k)/sorv\"";
    // The quotes within the path are escaped, so everything stays one argument and no second
    // command arises.
    QTest::newRow("command") << "/opt/x\"; rm -rf ~; \"/sorv"
                             << "\"/opt/x\\\\\"; rm -rf ~; \\\\\"/sorv\"";
    // Without the quotes a key file reader would drop the space after the equals sign.
    QTest::newRow("leading space") << " /opt/sorv"
                                   << "\" /opt/sorv\"";
    QTest::newRow("unicode") << "/opt/тест ünï/sorv"
                             << "\"/opt/тест ünï/sorv\"";
}

// Checks the written form first, then that reading it back gives the program as one single
// argument, equal to the original.
void TestAutoRun::execLineHasDesktopQuoting()
{
    QFETCH(QString, program);
    QFETCH(QString, execValue);
    QCOMPARE(DesktopExecValue(program), execValue);
    AddAutoRun("Sorv", program, false);
    QVERIFY(IsAutoRun("Sorv", false));
    QCOMPARE(execArgs(AutoRunFilePath("Sorv", false)), QStringList{program});
}

void TestAutoRun::execLineStartsExactlyThatProgram()
{
    // A program in a folder whose name holds every character with a meaning
    // to the desktop or a shell; the program records how it was started.
    // ('%' is left out here: GLib looks for the program before it resolves
    // "%%", so it refuses such an entry although the entry is written right.)
    QString folder = m_env->root() + "/programs";
    // All the folders are nested, so one launch tries every special character in a single path.
    for (const char *part : kTrickyFolders)
        folder += "/" + QString::fromUtf8(part);
    QVERIFY(QDir().mkpath(folder));
    const QString program = folder + "/start me.sh";
    const QString marker = m_env->root() + "/started.txt";
    {
        // The block closes the script before the launch: its text must be on disk, and a system
        // can refuse to run a file still open for writing.
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Writes two lines to the marker: the path it was started by and the number of its
        // arguments.
        script.write("#!/bin/sh\nprintf '%s\\n%s\\n' \"$0\" \"$#\" > \"$SORV_TEST_MARKER\"\n");
    }
    QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner));
    // Must be set before the launch, as the script inherits it from this process.
    qputenv("SORV_TEST_MARKER", marker.toUtf8());

    AddAutoRun("Sorv", program, false);
    // Taken after the entry is written and before the launch, so the marker should be the one file
    // added later.
    const QStringList before = filesUnder(m_env->root());
    GDesktopAppInfo *info = g_desktop_app_info_new_from_filename(
        QFile::encodeName(AutoRunFilePath("Sorv", false)).constData());
    QVERIFY(info != nullptr);
    GError *error = nullptr;
    const bool launched = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
    // The text is copied before the error is freed; the check waits until both GLib objects are
    // released.
    const QString message = error ? QString::fromUtf8(error->message) : QString();
    g_clear_error(&error);
    g_object_unref(info);
    QVERIFY2(launched, qPrintable(message));

    // The launch returns without waiting for the script. Two line breaks mean that both lines are
    // there, so a half-written marker is not compared.
    QTRY_VERIFY_WITH_TIMEOUT(readText(marker).count('\n') == 2, 20000);
    // The path must arrive unchanged, and 0 shows that no part of it was split off as an argument.
    QCOMPARE(readText(marker), program + "\n0\n");
    // It started that program and nothing else wrote anywhere.
    QStringList after = filesUnder(m_env->root());
    after.removeOne(marker);
    QCOMPARE(after, before);
}

void TestAutoRun::unwritableFolderIsIgnored()
{
    // A folder that cannot be created (a file stands in its way): nothing is
    // written, nothing is reported, and no entry is found.
    QFile blocker(m_env->configDirs() + "/autostart");
    // Opening for writing creates the file, which then holds the name the folder would need.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AddAutoRun("Sorv", "/usr/bin/sorv", false);
    QVERIFY(!IsAutoRun("Sorv", false));
    RemoveAutoRun("Sorv", false);
    // The blocking file is still there and is the only one, so neither adding nor removing
    // replaced or deleted it.
    QCOMPARE(filesUnder(m_env->root()), QStringList{blocker.fileName()});
}

SORV_TEST_GUILESS_MAIN(TestAutoRun)
#include "tst_autorun.moc"
