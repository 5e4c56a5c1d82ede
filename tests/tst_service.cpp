// The real sorv program as a service ("sorv --service"): no display, no tray and no
// window, on a private sound server. Events at the next minutes sound at the sink and
// are in History.db; SIGHUP after an edit by hand runs the new event; SIGTERM saves;
// a second service refuses to start; the log carries the journal's priorities.
#include "model/Config.h"
#include "model/History.h"
#include "support/FakeLogind.h"
#include "support/SoundAnalysis.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "support/TestMedia.h"
#include "support/TestPulse.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <memory>
#include <unistd.h>

using namespace SoundAnalysis;

namespace {

// Long enough for the next minute to come, and the sound server to answer.
constexpr int kMinuteWaitMs = 90000;

QString sorvPath()
{
    return qEnvironmentVariable("SORV_BINARY_DIR", QCoreApplication::applicationDirPath() + "/..") +
           "/sorv";
}

// The first minute that begins at least 15 s from now: time enough to start.
QTime nextMinute()
{
    const QDateTime soon = QDateTime::currentDateTime().addSecs(75);
    return QTime(soon.time().hour(), soon.time().minute());
}

bool hasRunAt(const QList<TRunRecord> &Records, const QTime &Due, TRunResult Result)
{
    return std::any_of(Records.begin(), Records.end(), [&](const TRunRecord &Record) {
        return Record.Due.time() == Due && Record.Result == Result;
    });
}

} // namespace

class TstService : public QObject
{
    Q_OBJECT

    TestEnv m_env;
    TestPulse m_pulse;
    QTemporaryDir m_media;
    QString m_tone;

    QString iniPath() const { return m_env.dataHome() + "/SORV/SORV.INI"; }

    std::unique_ptr<QProcess> startService()
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        // Nor the machine's system bus: no logind, no timedated, wherever the test runs.
        environment.insert("DBUS_SYSTEM_BUS_ADDRESS",
                           "unix:path=" + m_env.runtimeDir() + "/no-system-bus");
        process->setProcessEnvironment(environment);
        process->start(sorvPath(), {"--service"});
        return process;
    }

    std::unique_ptr<QProcess> startStatus(const QString &Option = QStringLiteral("--status"))
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QLatin1String(name));
        process->setProcessEnvironment(environment);
        process->start(sorvPath(), {Option});
        return process;
    }

    // Running means listening for a later copy.
    bool waitRunning(QProcess &Process)
    {
        if (!Process.waitForStarted(10000))
            return false;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 20000 && Process.state() == QProcess::Running) {
            if (!QDir(m_env.runtimeDir()).entryList({"sorv-*"}, QDir::System).isEmpty())
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    // Whether the settings file holds today's run of its first event.
    bool firstRunSaved() const
    {
        TAppConfig config(iniPath());
        config.Load();
        return config.Events.Count() > 0 &&
               config.Events.Items(0)->LastRun.date() == QDate::currentDate();
    }

    static QStringList logLines(QProcess &Process)
    {
        return QString::fromLocal8Bit(Process.readAllStandardError())
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.isValid());
        QVERIFY(m_media.isValid());
        QVERIFY2(m_pulse.start(), qPrintable(m_pulse.errorText()));
        m_tone = m_media.filePath(QStringLiteral("Bell.wav"));
        QVERIFY(TestMedia::MakeTone(m_tone, 0.4));
    }

    // "sorv --status" asks the running service and prints its state; the switches
    // change it first. With none running it says so and ends with 3.
    void statusTellsWhetherSorvRuns()
    {
        QVERIFY(QDir().mkpath(m_env.dataHome() + "/SORV"));
        {
            TAppConfig config(iniPath());
            config.Events.AddClose(23, 59, -1, true, false);
            config.Save();
        }
        const auto service = startService();
        QVERIFY(waitRunning(*service));
        const auto status = startStatus();
        QVERIFY(status->waitForFinished(20000));
        QCOMPARE(status->exitCode(), 0);
        const QString text = QString::fromUtf8(status->readAllStandardOutput());
        for (const char *line : {"Plan today: Normal\n", "Mute: off\n", "Disable: off\n"})
            QVERIFY2(text.contains(QLatin1String(line)), qPrintable(text));
        QVERIFY2(text.contains("Next: "), qPrintable(text));
        // The service has no system bus, so no timedated to ask: the clock is never
        // said to be right.
        QVERIFY2(text.contains("Clock: not yet checked\n") ||
                     text.contains("Clock: not synchronised\n"),
                 qPrintable(text));

        const QList<std::pair<QString, QString>> switches = {
            {"--mute", "Mute: on\n"},       {"--disable", "Disable: on\n"},
            {"--status", "Mute: on\n"},     {"--unmute", "Mute: off\n"},
            {"--enable", "Disable: off\n"}, {"--stop-all", "Disable: off\n"}};
        for (const auto &[option, line] : switches) {
            const auto request = startStatus(option);
            QVERIFY(request->waitForFinished(20000));
            QCOMPARE(request->exitCode(), 0);
            const QString answer = QString::fromUtf8(request->readAllStandardOutput());
            QVERIFY2(answer.contains(line), qPrintable(option + ": " + answer));
        }

        ::kill(service->processId(), SIGTERM);
        QVERIFY(service->waitForFinished(20000));
        const auto none = startStatus();
        QVERIFY(none->waitForFinished(20000));
        QCOMPARE(none->exitCode(), 3);
        QCOMPARE(none->readAllStandardOutput(), QByteArray());
        QCOMPARE(none->readAllStandardError(), QByteArray("Sorv does not run\n"));
    }

    // One scheduler per settings file: the desktop program, started on a display while
    // the service runs, gives way to it; asked from that display, the service answers.
    void theDesktopProgramGivesWayToTheService()
    {
        QVERIFY(QDir().mkpath(m_env.dataHome() + "/SORV"));
        const auto service = startService();
        QVERIFY(waitRunning(*service));

        QProcess desktop;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", ":77");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        desktop.setProcessEnvironment(environment);
        desktop.start(sorvPath(), {});
        QVERIFY(desktop.waitForFinished(20000));
        QCOMPARE(desktop.exitCode(), 1);
        QVERIFY2(desktop.readAllStandardError().contains("Sorv runs as a service"),
                 "the desktop program says why it ends");

        QProcess status;
        status.setProcessEnvironment(environment);
        status.start(sorvPath(), {"--status"});
        QVERIFY(status.waitForFinished(20000));
        QCOMPARE(status.exitCode(), 0);
        QVERIFY(status.readAllStandardOutput().contains("Mute: off\n"));

        QCOMPARE(service->state(), QProcess::Running);
        ::kill(service->processId(), SIGTERM);
        QVERIFY(service->waitForFinished(20000));
        QCOMPARE(service->exitCode(), 0);

        // The other way round: while the desktop program runs, the service does not.
        desktop.start(sorvPath(), {});
        QVERIFY(desktop.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_env.runtimeDir() + "/sorv-" +
                                               QString::number(getuid()) + "-_77.socket"),
                                 20000);
        const auto refused = startService();
        QVERIFY(refused->waitForFinished(20000));
        QCOMPARE(refused->exitCode(), 1);
        QVERIFY2(refused->readAllStandardError().contains("<3>Sorv runs on the desktop"),
                 "the service says why it ends");
        ::kill(desktop.processId(), SIGTERM);
        QVERIFY(desktop.waitForFinished(20000));
    }

    void runsTheScheduleWithNoDisplay()
    {
        PrivateSystemBus bus;
        QVERIFY(bus.isValid());
        FakeLogind logind(bus.address());
        QVERIFY(logind.isRegistered());
        QVERIFY(QDir().mkpath(m_env.dataHome() + "/SORV"));
        const QTime first = nextMinute();
        {
            TAppConfig config(iniPath());
            config.Events.AddMedia(first.hour(), first.minute(), -1, true, false, 1, m_tone, 80);
            config.Save();
        }
        const auto service = startService();
        QVERIFY(waitRunning(*service));

        // One Sorv per user: a second service ends at once, and says why.
        const auto second = startService();
        QVERIFY(second->waitForFinished(20000));
        QCOMPARE(second->exitCode(), 1);
        QVERIFY2(logLines(*second).join('\n').contains("<3>Sorv already runs"),
                 qPrintable(logLines(*second).join('\n')));
        QVERIFY(service->state() == QProcess::Running);

        // The media event sounds at its minute, and loops.
        QTRY_VERIFY_WITH_TIMEOUT(Peak(m_pulse.record(300).samples) > 0.2f, kMinuteWaitMs);

        // A stop event added by hand, once the run is saved, runs after SIGHUP: the
        // sound ends at its minute.
        QTRY_VERIFY_WITH_TIMEOUT(firstRunSaved(), 10000);
        const QTime stop = nextMinute();
        {
            TAppConfig config(iniPath());
            config.Load();
            QCOMPARE(config.Events.Count(), 1);
            config.Events.AddStop(stop.hour(), stop.minute(), -1, true, false, 1);
            config.Save();
        }
        ::kill(service->processId(), SIGHUP);
        QTRY_VERIFY_WITH_TIMEOUT(Peak(m_pulse.record(300).samples) < 0.01f, kMinuteWaitMs);
        QCOMPARE(service->state(), QProcess::Running);

        // SIGTERM ends it in the orderly way, with everything saved.
        ::kill(service->processId(), SIGTERM);
        QVERIFY(service->waitForFinished(20000));
        QCOMPARE(service->exitStatus(), QProcess::NormalExit);
        QCOMPARE(service->exitCode(), 0);
        const QStringList log = logLines(*service);
        static const QRegularExpression prefixed(QStringLiteral("^<[0-7]>"));
        for (const QString &line : log)
            QVERIFY2(prefixed.match(line).hasMatch(), qPrintable(line));
        QVERIFY2(log.contains("<6>Sorv ended"), qPrintable(log.join('\n')));

        TAppConfig saved(iniPath());
        saved.Load();
        QCOMPARE(saved.Events.Count(), 2);
        for (qint32 i = 0; i < saved.Events.Count(); ++i)
            QCOMPARE(saved.Events.Items(i)->LastRun.date(), QDate::currentDate());
        THistory history(m_env.dataHome() + "/SORV/History.db");
        QVERIFY(history.Open());
        const QList<TRunRecord> records = history.Newest(50);
        QVERIFY(hasRunAt(records, first, TRunResult::Played));
        QVERIFY(hasRunAt(records, stop, TRunResult::Stopped));
        QCOMPARE(records.first().Reason, QStringLiteral("Sorv ended"));
    }
};

int main(int argc, char **argv)
{
    PrivateSystemBus::PointSystemBusAtNothing(); // never the real system bus
    QCoreApplication app(argc, argv);
    TstService test;
    return RunTestSuite(&test, argc, argv);
}
#include "tst_service.moc"
