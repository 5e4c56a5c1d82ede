// The tray icon's hint and warning in the running program: what comes next, a
// failed run turning the icon to its warning form with one notification, and the
// warning ending when the user opens the events window or the History page.
#include "app/MainTray.h"
#include "app/TrayAlert.h"
#include "engine/SchedulerClock.h"
#include "model/Config.h"
#include "model/History.h"
#include "platform/ClockSync.h"
#include "support/FakeLogind.h"
#include "support/FakeTimedated.h"
#include "support/MsgBoxRecorder.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "ui/HistoryPage.h"
#include "ui/MainEvents.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTest>

namespace {

const QDate Today(2026, 3, 9);

const QByteArray Settings = "[Options]\nStartMin=1\n"
                            "[Events]\nCount=2\n"
                            "E001HH=10\nE001MM=45\nE001EN=1\nE001ET=1\nE001CH=1\n"
                            "E001MF=/srv/bells/Bell.mp3\nE001VL=80\n"
                            "E002HH=13\nE002MM=5\nE002EN=1\nE002ET=3\nE002CH=0\n";

TRunRecord Failed(const QTime &Due, const QString &File)
{
    TRunRecord record;
    record.Due = QDateTime(Today, Due);
    record.Ran = record.Due.addMSecs(700);
    record.EventType = 1;
    record.Channel = 1;
    record.MediaFile = File;
    record.Result = TRunResult::Failed;
    record.Reason = QStringLiteral("File not found: ") + File;
    return record;
}

// Share of the pixels in the lower right quarter that are clearly red.
double RedShare(const QImage &Image)
{
    int red = 0, all = 0;
    for (int y = Image.height() / 2; y < Image.height(); ++y)
        for (int x = Image.width() / 2; x < Image.width(); ++x, ++all) {
            const QColor c = Image.pixelColor(x, y);
            red += c.alpha() > 128 && c.red() > 150 && c.green() < 110 && c.blue() < 110;
        }
    return double(red) / all;
}

} // namespace

class TstTrayAlert : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void hintSaysWhatComesNext();
    void failureWarnsOnceUntilSeen_data();
    void failureWarnsOnceUntilSeen();
    void warningIconIsTheIconWithASign();
    void hintSaysWhenTheClockIsNotSynchronised();

private:
    // A system bus of our own with a timedated that says the clock is synchronised,
    // and a logind that grants the sleep inhibitor held while events are due.
    std::unique_ptr<PrivateSystemBus> FBus;
    std::unique_ptr<FakeTimedated> FTimedated;
    std::unique_ptr<FakeLogind> FLogind;
    std::unique_ptr<TestEnv> FEnv;
    std::unique_ptr<ErrorReportRecorder> FErrors;
    std::unique_ptr<TSorvMainForm> FForm;
    QDateTime FNow;
};

void TstTrayAlert::init()
{
    FBus = std::make_unique<PrivateSystemBus>();
    QVERIFY(FBus->isValid());
    FTimedated = std::make_unique<FakeTimedated>(FBus->address(), true);
    QVERIFY(FTimedated->isRegistered());
    FLogind = std::make_unique<FakeLogind>(FBus->address());
    QVERIFY(FLogind->isRegistered());
    FEnv = std::make_unique<TestEnv>();
    FErrors = std::make_unique<ErrorReportRecorder>();
    QVERIFY(writeFile(FEnv->dataHome() + "/SORV/SORV.INI", Settings));
    FNow = QDateTime(Today, QTime(10, 33));
    SetSchedulerClock([this] { return FNow; });
    FForm = std::make_unique<TSorvMainForm>();
    QVERIFY(FForm->TrayAlert);
    QVERIFY(AppHistory);
}

void TstTrayAlert::cleanup()
{
    FForm.reset();
    SetSchedulerClock({});
    FErrors.reset();
    FEnv.reset();
    FLogind.reset();
    FTimedated.reset();
    FBus.reset();
}

void TstTrayAlert::hintSaysWhatComesNext()
{
    QSystemTrayIcon *icon = FForm->TrayIcon;
    QCOMPARE(icon->toolTip(), "Sorv - next: 10:45 Bell, channel 1 (in 12 min)");
    // The hint follows the clock by itself.
    FNow = QDateTime(Today, QTime(11, 0));
    QTRY_COMPARE_WITH_TIMEOUT(icon->toolTip(),
                              "Sorv - next: 13:05 Stop playing, all channels (in 2 h 5 min)",
                              3 * TTrayAlert::HintRefreshMs);
    MainEventsForm->cbMute->setChecked(true);
    QCOMPARE(icon->toolTip(), "Sorv - Muted");
    MainEventsForm->cbDisable->setChecked(true);
    QCOMPARE(icon->toolTip(), "Sorv - Disabled");
    MainEventsForm->cbDisable->setChecked(false);
    MainEventsForm->cbMute->setChecked(false);
    FNow = QDateTime(Today, QTime(13, 6));
    FForm->TrayAlert->Refresh();
    QCOMPARE(icon->toolTip(), "Sorv - No more events today");
}

void TstTrayAlert::failureWarnsOnceUntilSeen_data()
{
    QTest::addColumn<bool>("byHistoryPage");
    QTest::newRow("events window opened") << false;
    QTest::newRow("History page opened") << true;
}

void TstTrayAlert::failureWarnsOnceUntilSeen()
{
    QFETCH(bool, byHistoryPage);
    QSystemTrayIcon *icon = FForm->TrayIcon;
    TTrayAlert *alert = FForm->TrayAlert;
    QSignalSpy notified(alert, &TTrayAlert::Notified);
    QCOMPARE(icon->icon().cacheKey(), alert->NormalIcon.cacheKey());

    FNow = QDateTime(Today, QTime(10, 46));
    AppHistory->Record(Failed(QTime(10, 45), "/srv/bells/Bell.mp3"));
    QCOMPARE(icon->icon().cacheKey(), alert->WarningIcon.cacheKey());
    QCOMPARE(icon->toolTip(), "Sorv - next: 13:05 Stop playing, all channels (in 2 h 19 min)\n"
                              "10:45 Bell failed: file not found");
    QCOMPARE(notified.count(), 1);
    QCOMPARE(notified.at(0).at(0).toString(), "10:45 Bell failed: file not found");

    // A second failure before anyone looked: the hint tells the latest, no new notice.
    AppHistory->Record(Failed(QTime(10, 46), "/srv/bells/Gong.mp3"));
    QVERIFY(icon->toolTip().endsWith("\n10:46 Gong failed: file not found"));
    QCOMPARE(notified.count(), 1);

    if (byHistoryPage) {
        MainEventsForm->show();
        AppHistory->Record(Failed(QTime(10, 47), "/srv/bells/Gong.mp3")); // while open
        QVERIFY(alert->IsWarning());
        MainEventsForm->pcBottom->setCurrentWidget(MainEventsForm->tsHistory);
    } else {
        FForm->ppTrayOpen->trigger();
    }
    QTRY_VERIFY(!alert->IsWarning());
    QCOMPARE(icon->icon().cacheKey(), alert->NormalIcon.cacheKey());
    QVERIFY(!icon->toolTip().contains('\n'));
}

void TstTrayAlert::warningIconIsTheIconWithASign()
{
    const TTrayAlert *alert = FForm->TrayAlert;
    for (int size : {16, 22, 48}) {
        const QImage normal =
            alert->NormalIcon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage warning =
            alert->WarningIcon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(warning.size(), normal.size());
        // The upper left stays the program's own picture ...
        QCOMPARE(warning.copy(0, 0, size / 3, size / 3), normal.copy(0, 0, size / 3, size / 3));
        // ... the lower right carries the red sign.
        QVERIFY2(RedShare(warning) > 0.2 && RedShare(normal) < 0.05,
                 qPrintable(QStringLiteral("%1 px: %2").arg(size).arg(RedShare(warning))));
    }
}

// A clock nobody keeps right makes every bell late: the hint says so on a line of
// its own, and stops saying it once the clock is synchronised.
void TstTrayAlert::hintSaysWhenTheClockIsNotSynchronised()
{
    QSystemTrayIcon *icon = FForm->TrayIcon;
    TClockSync *clock = MainEventsForm->ClockSync;
    FTimedated->setSynchronised(false);
    clock->Check();
    QTRY_VERIFY(!clock->IsSynchronised());
    FForm->TrayAlert->Refresh();
    QCOMPARE(icon->toolTip(), "Sorv - next: 10:45 Bell, channel 1 (in 12 min)\n"
                              "Clock not synchronised");
    FTimedated->setSynchronised(true);
    clock->Check();
    QTRY_VERIFY(clock->IsSynchronised());
    FForm->TrayAlert->Refresh();
    QCOMPARE(icon->toolTip(), "Sorv - next: 10:45 Bell, channel 1 (in 12 min)");
}

SORV_TEST_MAIN(TstTrayAlert)
#include "tst_trayalert.moc"
