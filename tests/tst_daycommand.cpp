/*
 * Starts the built sorv binary as a child process and checks its exit code, standard output and
 * standard error. init gives each test or data row a fresh TestEnv holding a settings file,
 * environment() prepares the variables for the child, and run() waits for it to end and returns a
 * TRun. Where a running copy matters, the test itself listens through TSingleInstance and counts
 * the notices it gets. Exit codes tell the outcomes apart: 0 for an answer, even about a silent
 * day, 1 for a missing settings file and 2 for a date that cannot be used.
 */
#include "app/SingleInstance.h"
#include "support/ProgramErrors.h"
#include "support/SchoolYear.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The real program asked "--day DATE" from a script: the events of that date on
// standard output, and nothing else touched.
class TstDayCommand : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;

    // m_env exists from init to cleanup, so this may not be called outside a test.
    QString iniPath() const { return m_env->dataHome() + "/SORV/SORV.INI"; }

    static QString sorvPath()
    {
        // Without the variable the program is looked for one folder above the test binary: a test
        // in build/tests starts build/tests/../sorv.
        return qEnvironmentVariable("SORV_BINARY_DIR",
                                    QCoreApplication::applicationDirPath() + "/..") +
               "/sorv";
    }

    // A result keeps ExitCode -1 and empty texts when the child did not start, crashed or ran out
    // of time, so a test that expects exit code 0, 1 or 2 fails.
    struct TRun
    {
        int ExitCode = -1;
        QString Out;
        QString Err;
    };

    // Runs sorv with Arguments in Environment until it ends.
    static TRun run(const QStringList &Arguments, const QProcessEnvironment &Environment)
    {
        // Destroying a QProcess kills its child, so the early return after the time limit leaves
        // no process behind. waitForFinished blocks without running this program's event loop, so
        // signals that need the loop wait until the caller lets it run.
        QProcess Process;
        Process.setProcessEnvironment(Environment);
        Process.start(sorvPath(), Arguments);
        TRun Result;
        if (!Process.waitForFinished(60000) || Process.exitStatus() != QProcess::NormalExit)
            return Result;
        Result.ExitCode = Process.exitCode();
        Result.Out = QString::fromUtf8(Process.readAllStandardOutput());
        Result.Err = QString::fromUtf8(Process.readAllStandardError());
        return Result;
    }

    static QProcessEnvironment environment()
    {
        // Copied from this process at the time of the call, so changes TestEnv makes to the
        // variables reach the child only when this is called after init.
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert("QT_QPA_PLATFORM", "offscreen");
        // With no usable bus address the child stays off the session bus of the desktop the tests
        // run on.
        Environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        return Environment;
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        QVERIFY(m_env->isValid());
        QVERIFY(writeFile(iniPath(), SchoolYearIni()));
    }
    // Assigning in init would build the new TestEnv before destroying the old one; resetting here
    // makes sure two never exist at once.
    void cleanup() { m_env.reset(); }

    void printsTheDate_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // The fields are separated by tabs: time, plan, action, channel, volume and file, with "-"
        // where the action has no such value.
        QTest::newRow("school day") << QStringList{"--day", "2026-12-17"} << 0
                                    << "07:55\tNormal\tPlay\t1\t80%\t/bells/start.mp3\n"
                                    << "";
        // Also covers the spelling with an equals sign.
        QTest::newRow("half day, in run order")
            << QStringList{"--day=2026-12-23"} << 0
            << "11:30\tHalf day\tStop\t2\t-\t-\n12:00\tHalf day\tPlay\t2\t80%\t/bells/end.mp3\n"
            << "";
        QTest::newRow("Saturday") << QStringList{"--day", "2026-12-19"} << 0
                                  << "06:00\tNormal\tMaster volume\t-\t40%\t-\n"
                                  << "";
        QTest::newRow("holidays") << QStringList{"--day", "2026-12-24"} << 0
                                  << "20:00\tHoliday\tShutdown\t-\t-\t-\n"
                                  << "";
        // A script reading standard output gets no line to misread, and the exit code stays 0,
        // because a day without events is a valid answer.
        QTest::newRow("a silent day says why, not on standard output")
            << QStringList{"--day", "2027-01-07"} << 0 << ""
            << "2027-01-07: Exam day: no events\n";
        QTest::newRow("leap day") << QStringList{"--day", "2028-02-29"} << 0
                                  << "11:30\tHalf day\tStop\t2\t-\t-\n"
                                     "12:00\tHalf day\tPlay\t2\t80%\t/bells/end.mp3\n"
                                  << "";
        // The form is right but February has no day 30; that counts as wrong use and gives 2, like
        // the two rows after it.
        QTest::newRow("no such date")
            << QStringList{"--day", "2026-02-30"} << 2 << ""
            << "sorv: \"2026-02-30\" is not a date; write it as 2026-12-24.\n";
        QTest::newRow("another form") << QStringList{"--day", "24.12.2026"} << 2 << ""
                                      << "sorv: \"24.12.2026\" is not a date; write it as "
                                         "2026-12-24.\n";
        QTest::newRow("no date given") << QStringList{"--day"} << 2 << ""
                                       << "sorv: \"\" is not a date; write it as 2026-12-24.\n";
    }

    void printsTheDate()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const QByteArray Before = readFile(iniPath());
        // The bytes alone would not reveal a file rewritten with the same text; the time of change
        // does.
        const QDateTime Modified = QFileInfo(iniPath()).lastModified();

        // No display at all: a script on a server asks too.
        QProcessEnvironment Environment = environment();
        Environment.remove("DISPLAY");
        Environment.remove("WAYLAND_DISPLAY");
        // The xcb platform cannot start without a display, so the child fails here if it sets up a
        // graphical application before it answers.
        Environment.insert("QT_QPA_PLATFORM", "xcb");
        const TRun Run = run(arguments, Environment);
        // Standard error is compared first, so when the child fails its own message appears in the
        // test log.
        QCOMPARE(Run.Err, err);
        QCOMPARE(Run.Out, out);
        QCOMPARE(Run.ExitCode, exitCode);

        // Read only: the file as it was, no folder made for a running program.
        QCOMPARE(readFile(iniPath()), Before);
        QCOMPARE(QFileInfo(iniPath()).lastModified(), Modified);
        QVERIFY(!QDir(m_env->dataHome() + "/SORV/Temp").exists());
    }

    // The reason names the plan and the entry that made the day silent.
    void silentDayNamesTheEntry_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("err");
        QTest::newRow("holidays") << "2026-12-21"
                                  << "2026-12-21: Holidays (Christmas holidays): no events\n";
        QTest::newRow("weekend of a weekday plan") << "2026-12-19"
                                                   << "2026-12-19: Normal: no events\n";
    }

    void silentDayNamesTheEntry()
    {
        QFETCH(QString, date);
        QFETCH(QString, err);
        // One bell from Monday to Friday in the Normal plan, and a plan Holidays that has no
        // events. 2026-12-21 is silent because of the calendar entry, whose description goes in
        // brackets; 2026-12-19 is a Saturday in Normal, with no entry to name.
        QVERIFY(writeFile(iniPath(), "[Events]\nCount=1\n"
                                     "E001HH=7\nE001MM=55\nE001EN=1\nE001ET=1\nE001CH=1\n"
                                     "E001MF=/bells/start.mp3\nE001VL=80\nE001WD=12345\n"
                                     "[Plans]\nCount=1\nP001NM=Holidays\n"
                                     "[Calendar]\nCount=1\nC001FD=2026-12-21\n"
                                     "C001LD=2027-01-06\nC001PL=Holidays\n"
                                     "C001DS=Christmas holidays\n"));
        const TRun Run = run({"--day", date}, environment());
        QCOMPARE(Run.Err, err);
        QCOMPARE(Run.Out, QString());
        QCOMPARE(Run.ExitCode, 0);
    }

    // An event whose time a hand edit put out of range never runs: it is not listed
    // as a run, and standard error says why it is left out.
    void outOfRangeTimeIsNoRun()
    {
        // The entries have the same type and are both switched on, so the time is what keeps the
        // second one out.
        QVERIFY(writeFile(iniPath(), "[Events]\nCount=2\n"
                                     "E001HH=7\nE001MM=55\nE001EN=1\nE001ET=1\nE001CH=1\n"
                                     "E001MF=/bells/start.mp3\nE001VL=80\n"
                                     "E002HH=25\nE002MM=61\nE002EN=1\nE002ET=1\nE002CH=2\n"
                                     "E002MF=/bells/end.mp3\nE002VL=70\n"));
        const TRun Run = run({"--day", "2026-12-17"}, environment());
        QCOMPARE(Run.Out, QString("07:55\tNormal\tPlay\t1\t80%\t/bells/start.mp3\n"));
        QCOMPARE(Run.Err, QString("Never falls due: 25:61 is not a time of day: "
                                  "25:61 Normal Play 2 70% /bells/end.mp3\n"));
        QCOMPARE(Run.ExitCode, 0);
    }

    // Help and version answer at once, as command-line programs do, even while a
    // copy runs: it is not told, and no display is needed.
    void helpAndVersionAnswer_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("--help") << QStringList{"--help"}
                                << "Usage: sorv [--day DATE | --help | --version]";
        QTest::newRow("-h") << QStringList{"-h"} << "Usage: sorv [--day DATE | --help | --version]";
        // Help wins over a valid date given before it, so no events are printed.
        QTest::newRow("help before a date") << QStringList{"--day", "2026-12-17", "--help"}
                                            << "Usage: sorv [--day DATE | --help | --version]";
        QTest::newRow("--version") << QStringList{"--version"} << "Sorv 1.03.000";
    }

    void helpAndVersionAnswer()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLine);
        // Stands in for a copy that is already running: a child that reports to it would raise
        // secondInstance.
        TSingleInstance Running;
        QVERIFY(Running.listen());
        QSignalSpy Notices(&Running, &TSingleInstance::secondInstance);
        QProcessEnvironment Environment = environment();
        Environment.remove("DISPLAY");
        Environment.remove("WAYLAND_DISPLAY");
        Environment.insert("QT_QPA_PLATFORM", "xcb");
        const TRun Run = run(arguments, Environment);
        QCOMPARE(Run.ExitCode, 0);
        QCOMPARE(Run.Err, QString());
        QCOMPARE(Run.Out.section(u'\n', 0, 0), firstLine);
        QVERIFY(Run.Out.endsWith(u'\n'));
        if (firstLine.startsWith("Usage"))
            QVERIFY(Run.Out.contains("--day DATE") && Run.Out.contains("--version"));
        // run() blocks without an event loop, so a notice would still be waiting. Without this
        // call a count of 0 would prove nothing.
        QCoreApplication::processEvents();
        QCOMPARE(Notices.count(), 0);
        QVERIFY(!QDir(m_env->dataHome() + "/SORV/Temp").exists());
    }

    void noSettingsFile()
    {
        // Takes away the file init wrote. The question alone must not create a new one with
        // default settings.
        QVERIFY(QFile::remove(iniPath()));
        const TRun Run = run({"--day", "2026-12-17"}, environment());
        QCOMPARE(Run.ExitCode, 1);
        QCOMPARE(Run.Err, "sorv: there is no settings file " + iniPath() + "\n");
        QVERIFY(!QFile::exists(iniPath()));
    }

    void leavesTheRunningCopyAlone()
    {
        TSingleInstance Running;
        QVERIFY(Running.listen());
        QSignalSpy Notices(&Running, &TSingleInstance::secondInstance);
        const TRun Day = run({"--day", "2026-12-17"}, environment());
        QCOMPARE(Day.ExitCode, 0);
        // Makes sure the child really answered; one that ended early without output would leave
        // the running copy alone as well.
        QVERIFY(!Day.Out.isEmpty());
        QCOMPARE(Day.Err, QString());
        // A plain second copy does tell it; its notice is the only one that comes.
        QProcess Second;
        Second.setProcessEnvironment(environment());
        TProgramErrors Errors;
        Errors.Watch(Second);
        Errors.Expect(OffscreenPlatformWarning());
        Second.start(sorvPath(), {});
        // Keeps the event loop running while it waits, so that the child's connection can be
        // accepted and the signal raised.
        QTRY_COMPARE_WITH_TIMEOUT(Notices.count(), 1, 60000);
        // It may have ended already while the notice was awaited.
        QVERIFY(Second.state() == QProcess::NotRunning || Second.waitForFinished(60000));
        QCOMPARE(Second.exitCode(), 0);
        QVERIFY2(Errors.Report().isEmpty(), qPrintable(Errors.Report()));
        // Delivers whatever is still pending, so that a second notice, or a late one from the
        // --day run, would be counted.
        QCoreApplication::processEvents();
        QCOMPARE(Notices.count(), 1);
    }
};

SORV_TEST_GUILESS_MAIN(TstDayCommand)
#include "tst_daycommand.moc"
