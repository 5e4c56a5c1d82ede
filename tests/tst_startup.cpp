/*
 * Runs the built program as a child process in an environment made fresh for each test function,
 * and judges it from outside by its socket, its files, its exit code and whether it still runs. A
 * test function first writes the files it needs, then calls start() and waitRunning(), and reads
 * the settings back once the copy has ended, mostly through endWith(). The m_errors watcher
 * follows each started copy, and cleanup() fails the test function if it has anything to report.
 */
#include "support/ProgramErrors.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <memory>

// The real sorv program: one copy per user and display, folders at start-up, and
// the orderly end on the signals a desktop session sends, with everything saved.
class TstStartup : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    TProgramErrors m_errors; // of every copy a test function starts

    QString iniPath() const { return m_env->dataHome() + "/SORV/SORV.INI"; }
    QString socketFolder() const { return m_env->runtimeDir(); }

    static QString sorvPath()
    {
        return qEnvironmentVariable("SORV_BINARY_DIR",
                                    QCoreApplication::applicationDirPath() + "/..") +
               "/sorv";
    }

    // Returns without waiting for the launch; waitRunning() does that. The caller owns the
    // process, and destroying a QProcess that still runs kills it, so a failed check leaves no
    // copy behind.
    std::unique_ptr<QProcess> start()
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        // No sound server: the channels only play when an event asks them to.
        environment.insert("PULSE_SERVER", "unix:/nonexistent");
        process->setProcessEnvironment(environment);
        m_errors.Watch(*process);
        // Start-up empties the temporary folder: this marker's end shows it is done.
        if (!writeFile(startMarker(), ""))
            QTest::qFail("cannot write the start marker", __FILE__, __LINE__);
        // The marker must exist before the launch: written later, it could miss the emptying and
        // stay, and waitRunning() would wait out its whole limit.
        process->start(sorvPath(), {});
        return process;
    }

    QString startMarker() const { return m_env->dataHome() + "/SORV/Temp/starting.marker"; }

    // Running means listening for a later copy and done with the temporary folder,
    // so that files a test puts there stay.
    bool waitRunning(QProcess &process)
    {
        if (!process.waitForStarted(10000))
            return false;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 20000) {
            // A copy that ended early fails at once instead of after 20 s.
            if (process.state() != QProcess::Running)
                return false;
            // Sockets are listed only with QDir::System. The socket alone proves little, since a
            // killed copy can leave one behind; the vanished marker shows that this copy got
            // through its start-up.
            if (!QDir(socketFolder()).entryList({"sorv-*"}, QDir::System).isEmpty() &&
                !QFile::exists(startMarker()))
                return true;
            // Runs the event loop, which QProcess needs to notice that the child has ended.
            QTest::qWait(50);
        }
        return false;
    }

    // True only if the program handled the signal and exited by itself within 20 s; a process that
    // the signal itself killed counts as CrashExit.
    static bool endWith(QProcess &process, int signalNumber)
    {
        ::kill(process.processId(), signalNumber);
        return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit;
    }

    // Event 61, for example, gets E061HH=13 and E061MM=1. Numbers are padded to three digits but
    // never cut, so event 5000 has the prefix E5000.
    static QByteArray manyEvents(int count)
    {
        QByteArray text =
            "[Options]\nStartWin=0\nStartMin=1\n[Events]\nCount=" + QByteArray::number(count) +
            "\n";
        for (int n = 1; n <= count; ++n) {
            const QByteArray prefix = "E" + QByteArray::number(n).rightJustified(3, '0');
            text += prefix + "HH=" + QByteArray::number(n % 24) + "\n" + prefix +
                    "MM=" + QByteArray::number(n % 60) + "\n" + prefix + "ET=4\n" + prefix +
                    "VL=50\n";
        }
        return text;
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        QVERIFY(m_env->isValid());
        QVERIFY2(QFileInfo::exists(sorvPath()), qPrintable(sorvPath()));
        m_errors.Expect(OffscreenPlatformWarning());
    }

    void cleanup()
    {
        m_env.reset();
        // Read and cleared before the check, because a failing QVERIFY2 returns at once and the
        // warnings would carry over into the next test function.
        const QString warned = m_errors.Report();
        m_errors.Clear();
        QVERIFY2(warned.isEmpty(), qPrintable(warned));
    }

    void sessionEndSignalsSave_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void sessionEndSignalsSave()
    {
        QFETCH(int, signalNumber);
        // Start-up has to delete this leftover file but keep the subfolder made next.
        QVERIFY(writeFile(m_env->dataHome() + "/SORV/Temp/ch2{X}.wav", "old copy"));
        QDir().mkpath(m_env->dataHome() + "/SORV/Temp/sub");
        QVERIFY(writeFile(iniPath(), "[Unknown]\nKey=kept\n\n[Options]\nStartMin=1\n"));

        auto sorv = start();
        QVERIFY(waitRunning(*sorv));
        QVERIFY(endWith(*sorv, signalNumber));
        QCOMPARE(sorv->exitCode(), 0);

        QVERIFY(!QFile::exists(m_env->dataHome() + "/SORV/Temp/ch2{X}.wav"));
        QVERIFY(QDir(m_env->dataHome() + "/SORV/Temp/sub").exists());
        const QByteArray saved = readFile(iniPath());
        QVERIFY2(saved.startsWith("[Unknown]\nKey=kept\n"), saved);
        QVERIFY2(saved.contains("StartMin=1"), saved);
        QVERIFY2(saved.contains("[MainEventsPos]"), saved);
        QVERIFY2(saved.contains("[Events]\nCount=0"), saved);
    }

    void savedFileReadsBackTheSame()
    {
        QVERIFY(writeFile(iniPath(), manyEvents(30)));
        auto first = start();
        QVERIFY(waitRunning(*first));
        QVERIFY(endWith(*first, SIGTERM));
        // The first run turns the handwritten text into the program's own form; only from then on
        // can two saves be compared byte for byte.
        const QByteArray once = readFile(iniPath());
        QVERIFY(once.contains("E030ET=4"));

        auto second = start();
        QVERIFY(waitRunning(*second));
        QVERIFY(endWith(*second, SIGTERM));
        QCOMPARE(readFile(iniPath()), once);
    }

    void secondCopyEndsWithoutTouchingFiles()
    {
        QVERIFY(writeFile(iniPath(), manyEvents(3)));
        auto first = start();
        QVERIFY(waitRunning(*first));
        const QDateTime modified = QFileInfo(iniPath()).lastModified();
        const QByteArray before = readFile(iniPath());
        // Written only now, since the first copy's start-up would have deleted it.
        QVERIFY(writeFile(m_env->dataHome() + "/SORV/Temp/ch1{LIVE}.mp3", "a channel's copy"));

        // waitRunning() is no use here: the first copy's socket is already there, and this copy
        // has to end unasked.
        auto second = start();
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(readFile(iniPath()), before);
        QCOMPARE(QFileInfo(iniPath()).lastModified(), modified);
        QVERIFY(QFile::exists(m_env->dataHome() + "/SORV/Temp/ch1{LIVE}.mp3"));
        QCOMPARE(first->state(), QProcess::Running);
        QVERIFY(endWith(*first, SIGTERM));
    }

    void startsAgainAfterKill()
    {
        auto first = start();
        QVERIFY(waitRunning(*first));
        first->kill();
        QVERIFY(first->waitForFinished(10000));

        auto next = start();
        QVERIFY(waitRunning(*next));
        // A little longer, to catch a copy that gives up just after its start.
        QTest::qWait(300);
        QCOMPARE(next->state(), QProcess::Running);
        QVERIFY(endWith(*next, SIGTERM));
        QVERIFY(QFile::exists(iniPath()));
    }

    // A kill at any moment of the save leaves either the old file or the new one,
    // whole: never a truncated or mixed file.
    void killDuringSaveLeavesWholeFile()
    {
        QVERIFY(writeFile(iniPath(), manyEvents(5000)));
        // One clean run first, so that the old and the new file of every later save are the same
        // bytes and any difference means damage.
        auto normalize = start();
        QVERIFY(waitRunning(*normalize));
        QVERIFY(endWith(*normalize, SIGTERM));
        const QByteArray whole = readFile(iniPath());
        QVERIFY(whole.size() > 100000);

        for (int round = 0; round < 6; ++round) {
            auto sorv = start();
            QVERIFY(waitRunning(*sorv));
            ::kill(sorv->processId(), SIGTERM);
            // A pause of 0 to 59 ms puts the kill at a different point of the shutdown each round;
            // the copy may even have ended already.
            QTest::qWait(QRandomGenerator::global()->bounded(60));
            if (sorv->state() != QProcess::NotRunning) {
                sorv->kill();
                sorv->waitForFinished(10000);
            }
            QCOMPARE(sorv->state(), QProcess::NotRunning);
            QCOMPARE(readFile(iniPath()), whole);
            const QStringList leftovers =
                QDir(m_env->dataHome() + "/SORV").entryList(QDir::Files | QDir::Hidden);
            // The file being written when the kill came may stay beside it; the
            // next save replaces the settings file whole all the same.
            QVERIFY2(leftovers.contains("SORV.INI"), qPrintable(leftovers.join(',')));
        }
    }
};

SORV_TEST_GUILESS_MAIN(TstStartup)
#include "tst_startup.moc"
