// The program's core with no window at all: under a QCoreApplication, where no widget
// can be made, it opens the settings and the history, runs a day of events by a clock
// the test sets, on a private sound server and against a stand-in logind; what ran is
// in History.db, the computer is kept awake until the day's last event, and the day's
// runs are in the settings file it saves at its close.
#include "app/SorvCore.h"
#include "engine/MedPlay.h"
#include "engine/Scheduler.h"
#include "engine/SchedulerClock.h"
#include "model/Config.h"
#include "model/History.h"
#include "support/FakeLogind.h"
#include "support/SoundAnalysis.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "support/TestMedia.h"
#include "support/TestPulse.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace SoundAnalysis;

namespace {

QString Held(const QString &Why)
{
    return QStringLiteral("sleep|Sorv|%1|block").arg(Why);
}

// The record of the run due at Time, or a default one.
TRunRecord RunDueAt(const QList<TRunRecord> &Records, const QDateTime &Time)
{
    const auto run = std::find_if(Records.begin(), Records.end(),
                                  [&Time](const TRunRecord &Record) { return Record.Due == Time; });
    return run != Records.end() ? *run : TRunRecord();
}

} // namespace

class TestSorvCore : public QObject
{
    Q_OBJECT

private:
    TestEnv m_env;
    TestPulse m_pulse;
    QTemporaryDir m_media;
    QString m_tone;
    QDate m_today = QDate(2024, 3, 14);
    QDateTime m_now;

    void tickAt(TSorvCore &Core, int Hour, int Minute, int Second = 1)
    {
        m_now = QDateTime(m_today, QTime(Hour, Minute, Second));
        Core.Scheduler()->MyTimerTimer();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.isValid());
        QVERIFY(m_media.isValid());
        QVERIFY2(m_pulse.start(), qPrintable(m_pulse.errorText()));
        m_tone = m_media.filePath(QStringLiteral("Bell.wav"));
        QVERIFY(TestMedia::MakeTone(m_tone, 0.4));
        SetSchedulerClock([this] { return m_now; });
    }
    void cleanupTestCase() { SetSchedulerClock({}); }

    void aDayRunsWithNoWindow()
    {
        QVERIFY(!qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
        PrivateSystemBus bus;
        QVERIFY(bus.isValid());
        FakeLogind logind(bus.address());
        QVERIFY(logind.isRegistered());

        const QString folder = m_env.dataHome() + QStringLiteral("/SORV/");
        QVERIFY(QDir().mkpath(folder + QStringLiteral("Temp")));
        const QString settings = folder + QStringLiteral("SORV.INI");
        const QString missing = m_media.filePath(QStringLiteral("gone.wav"));
        {
            TAppConfig config(settings);
            config.Events.AddMedia(8, 0, -1, true, false, 1, m_tone, 80);
            config.Events.AddStop(8, 1, -1, true, false, 1);
            config.Events.AddMedia(12, 0, -1, true, false, 2, missing, 80);
            config.Events.AddClose(16, 0, -1, true, false);
            config.Save();
        }

        m_now = QDateTime(m_today, QTime(6, 0));
        {
            TSorvCore core(settings, folder + QStringLiteral("Temp/"));
            QSignalSpy closes(core.Scheduler(), &TScheduler::CloseRequested);
            core.Start();
            QVERIFY(ChannelForm(1));
            QVERIFY(core.Scheduler()->MyTimer->isActive());

            tickAt(core, 6, 0);
            const QString first = Held(QStringLiteral("Next event at 08:00: %1 (80%)").arg(m_tone));
            QTRY_COMPARE(logind.heldInhibitors(), QStringList{first});

            tickAt(core, 8, 0);
            QVERIFY(ChannelForm(1)->HoldsFile(m_tone));
            // The 0.4 s file repeats: it still sounds a second later.
            QTest::qWait(1000);
            const Recording playing = m_pulse.record(800);
            QVERIFY2(playing.error.isEmpty(), qPrintable(playing.error));
            QVERIFY(Peak(playing.samples) > 0.2f);

            tickAt(core, 8, 1);
            QTRY_VERIFY(Peak(m_pulse.record(300).samples) < 0.01f);
            tickAt(core, 12, 0);
            const QString last =
                Held(QStringLiteral("Next event at 16:00: Close this application"));
            QTRY_COMPARE(logind.heldInhibitors(), QStringList{last});

            tickAt(core, 16, 0);
            QCOMPARE(closes.size(), 1);
            QTRY_VERIFY(logind.heldInhibitors().isEmpty());
            QCOMPARE(core.Close(), QString());
        }
        QVERIFY(!AppConfig);
        QVERIFY(!AppHistory);
        QVERIFY(!ChannelForm(1));

        THistory history(folder + QStringLiteral("History.db"));
        QVERIFY(history.Open());
        const QList<TRunRecord> records = history.Newest(100);
        QCOMPARE(RunDueAt(records, QDateTime(m_today, QTime(8, 0))).Result, TRunResult::Played);
        QCOMPARE(RunDueAt(records, QDateTime(m_today, QTime(8, 1))).Result, TRunResult::Stopped);
        const TRunRecord failed = RunDueAt(records, QDateTime(m_today, QTime(12, 0)));
        QCOMPARE(failed.Result, TRunResult::Failed);
        QCOMPARE(failed.Reason, "File not found: " + missing);
        QCOMPARE(RunDueAt(records, QDateTime(m_today, QTime(16, 0))).Result, TRunResult::Stopped);
        QCOMPARE(records.first().Reason, QStringLiteral("Sorv ended"));
        QCOMPARE(records.last().Reason, QStringLiteral("Sorv started"));

        // The day's runs were saved: a start later that day runs none of them again.
        TAppConfig saved(settings);
        saved.Load();
        QCOMPARE(saved.Events.Count(), 4);
        for (qint32 i = 0; i < saved.Events.Count(); ++i)
            QCOMPARE(saved.Events.Items(i)->LastRun.date(), m_today);
    }
};

int main(int argc, char **argv)
{
    PrivateSystemBus::PointSystemBusAtNothing(); // never the real system bus
    QCoreApplication app(argc, argv);
    TestSorvCore test;
    return RunTestSuite(&test, argc, argv);
}
#include "tst_sorvcore.moc"
