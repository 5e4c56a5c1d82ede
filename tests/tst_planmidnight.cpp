// A change of plan at midnight with a sound playing: the sound goes on until a
// stop event of the new day's plan stops it; the old plan's events are not run
// and not marked skipped.
#include "EventsWindowFixture.h"

#include "engine/MedPlay.h"
#include "engine/MediaPlayer.h"
#include "model/UIniFilesExt.h"
#include "support/SoundAnalysis.h"
#include "support/TestMain.h"
#include "support/TestMedia.h"
#include "support/TestPulse.h"

#include <QTemporaryDir>
#include <QTest>

using namespace SoundAnalysis;

namespace {

bool Playing(qint32 Channel)
{
    for (const char *Name : {"MediaPlayerA", "MediaPlayerB"})
        if (ChannelForm(Channel)->findChild<TMediaPlayer *>(QLatin1String(Name))->Mode() ==
            TMPModes::mpPlaying)
            return true;
    return false;
}

} // namespace

class TstPlanMidnight : public QObject
{
    Q_OBJECT

    TestEnv m_env;
    TestPulse m_pulse;
    QTemporaryDir m_media;
    QTemporaryDir m_temp;
    QObject m_owner;
    QString m_tone;

    float PeakOfNextSecond()
    {
        const Recording Rec = m_pulse.record(800);
        return Rec.error.isEmpty() ? Peak(Rec.samples) : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.isValid());
        QVERIFY(m_media.isValid() && m_temp.isValid());
        QVERIFY2(m_pulse.start(), qPrintable(m_pulse.errorText()));
        CreateMediaPlayerForms(&m_owner, m_temp.path() + QLatin1Char('/'));
        m_tone = m_media.filePath(QStringLiteral("Bell.wav"));
        QVERIFY(TestMedia::MakeTone(m_tone, 0.4));
    }
    void cleanupTestCase() { DestroyMediaPlayerForms(); }

    void aLoopGoesOnThroughAChangeOfPlan()
    {
        EventsWindowFixture Fixture;
        TIniFileExt Ini{QString()};
        Ini.LoadFromData("[Plans]\nCount=1\nP001NM=Holiday\n"
                         "[Calendar]\nCount=1\nC001FD=2026-12-21\nC001LD=2027-01-06\n"
                         "C001PL=Holiday\n");
        AppConfig->LoadFromIni(Ini);
        TEventList &Events = AppConfig->Events;
        Events.AddMedia(23, 59, -1, true, false, 1, m_tone, 100); // Normal, every day
        Events.AddStop(0, 2, -1, true, false, 1);                 // Normal, every day
        Events.Items(Events.AddStop(0, 5, -1, true, false, 1))->Plan = "Holiday";
        Fixture.now = QDateTime(QDate(2026, 12, 20), QTime(23, 58));
        Fixture.open(); // sorted: 00:02 Normal stop, 00:05 Holiday stop, 23:59 media

        Fixture.tickAt(QDateTime(QDate(2026, 12, 20), QTime(23, 59, 1)));
        QVERIFY(Playing(1));
        QCOMPARE(Fixture.marks(), QString("..D"));
        // Midnight: the holidays begin; the loop goes on.
        Fixture.tickAt(QDateTime(QDate(2026, 12, 21), QTime(0, 0, 1)));
        Fixture.tickAt(QDateTime(QDate(2026, 12, 21), QTime(0, 2, 1)));
        QVERIFY(Playing(1));
        QCOMPARE(Fixture.marks(), QString("..."));
        QVERIFY(PeakOfNextSecond() > 0.2f);
        // The holiday plan's stop ends it.
        Fixture.tickAt(QDateTime(QDate(2026, 12, 21), QTime(0, 5, 1)));
        QVERIFY(!Playing(1));
        QCOMPARE(Fixture.marks(), QString(".D."));
        // The holiday's own 23:59 is silent: the media event belongs to "Normal".
        Fixture.tickAt(QDateTime(QDate(2026, 12, 21), QTime(23, 59, 1)));
        QVERIFY(!Playing(1));
        QCOMPARE(Fixture.marks(), QString(".D."));
    }
};

SORV_TEST_MAIN(TstPlanMidnight)
#include "tst_planmidnight.moc"
