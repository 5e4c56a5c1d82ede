// The layer check that runs over the program's includes: the source tree passes,
// and each kind of crossing include in a small tree is named.
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The tests need two environment variables: SORV_SOURCE_DIR, where the script is found, and
// SORV_QT_GUI_INCLUDES, a colon-separated list whose parts go to the script after the root.
class TstLayers : public QObject
{
    Q_OBJECT

private:
    // Runs the check on Root; returns its exit code and leaves its output in Output.
    static int check(const QString &Root, QString &Output)
    {
        QProcess Check;
        // Error output joins the normal output, so a complaint of bash itself breaks the
        // comparison with an empty text in theProgramKeepsItsLayers.
        Check.setProcessChannelMode(QProcess::MergedChannels);
        QStringList Arguments{qEnvironmentVariable("SORV_SOURCE_DIR") + "/scripts/check-layers.sh",
                              Root};
        // SkipEmptyParts keeps an unset variable from adding an empty argument.
        Arguments += qEnvironmentVariable("SORV_QT_GUI_INCLUDES").split(':', Qt::SkipEmptyParts);
        Check.start("bash", Arguments);
        // -1 stands for a check that did not start, ran over a minute or crashed. No test expects
        // it, so it fails whichever code was wanted. Output is left as it was when the wait fails.
        if (!Check.waitForFinished(60000))
            return -1;
        Output = QString::fromUtf8(Check.readAll());
        return Check.exitStatus() == QProcess::NormalExit ? Check.exitCode() : -1;
    }

private Q_SLOTS:
    void theProgramKeepsItsLayers()
    {
        // Without the list the script would get the root alone, and a pass would not cover what
        // the list adds.
        QVERIFY(!qEnvironmentVariable("SORV_QT_GUI_INCLUDES").isEmpty());
        QString Output;
        QCOMPARE(check(qEnvironmentVariable("SORV_SOURCE_DIR"), Output), 0);
        QCOMPARE(Output, QString());
    }

    void aCrossingIncludeIsNamed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("GStreamer in the model")
            << "model/Plan.cpp" << QByteArray("#include <gst/gst.h>\n");
        // Blanks before and after the # are valid C++, so the check must see through them.
        QTest::newRow("ALSA in the ui")
            << "ui/Mixer.cpp" << QByteArray("  #  include <alsa/asoundlib.h>\n");
        QTest::newRow("D-Bus in the engine")
            << "engine/Sleep.h" << QByteArray("#include <QDBusConnection>\n");
        QTest::newRow("D-Bus in the ui")
            << "ui/Tray.cpp" << QByteArray("#include <QtDBus/QDBusMessage>\n");
        QTest::newRow("widget in the model")
            << "model/Rect.h" << QByteArray("#include <QWidget>\n");
        QTest::newRow("Gui in support") << "support/Pix.h" << QByteArray("#include <QPixmap>\n");
        QTest::newRow("SQL outside the history")
            << "model/Config.cpp" << QByteArray("#include <QSqlQuery>\n");
        QTest::newRow("libical outside the calendar import")
            << "ui/Calendar.cpp" << QByteArray("#include <libical/ical.h>\n");
        QTest::newRow("ui from the engine")
            << "engine/Form.cpp" << QByteArray("#include \"ui/MainEvents.h\"\n");
        QTest::newRow("platform from the model")
            << "model/Off.cpp" << QByteArray("#include \"platform/Logind.h\"\n");
        QTest::newRow("platform from the engine")
            << "engine/Off.cpp" << QByteArray("#include \"platform/Logind.h\"\n");
        QTest::newRow("app from support")
            << "support/Tray.cpp" << QByteArray("#include \"app/MainTray.h\"\n");
    }
    void aCrossingIncludeIsNamed()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, text);
        // A new folder for each row, so no crossing file of an earlier row is left in it.
        QTemporaryDir Root;
        // The same includes in the layers allowed to use them pass.
        QVERIFY(writeFile(
            Root.filePath("engine/Ok.cpp"),
            "#include <gst/gst.h>\n#include <alsa/asoundlib.h>\n#include \"model/Config.h\"\n"));
        QVERIFY(writeFile(Root.filePath("platform/Ok.cpp"),
                          "#include <QDBusConnection>\n#include <QWidget>\n"));
        QVERIFY(writeFile(Root.filePath("app/Ok.cpp"), "#include \"ui/MainEvents.h\"\n"));
        QVERIFY(writeFile(Root.filePath("model/History.cpp"), "#include <QSqlQuery>\n"));
        QVERIFY(writeFile(Root.filePath("model/HistoryWriter.cpp"), "#include <QSqlDatabase>\n"));
        QVERIFY(
            writeFile(Root.filePath("model/CalendarImport.cpp"), "#include <libical/ical.h>\n"));
        QString Output;
        // The allowed files must pass on their own first; then the code 1 further down can only
        // come from the one file added.
        QCOMPARE(check(Root.path(), Output), 0);

        QVERIFY(writeFile(Root.filePath(file), "// comment\n" + text));
        QCOMPARE(check(Root.path(), Output), 1);
        QVERIFY2(Output.startsWith(file + ":2: "), qPrintable(Output));
        QCOMPARE(Output.count('\n'), 2); // the fault and the total
    }
};

SORV_TEST_GUILESS_MAIN(TstLayers)
#include "tst_layers.moc"
