// Desktop notifications where there is no tray: through a stand-in notification
// service on a private session bus.
#include "app/TrayAlert.h"
#include "platform/Notifications.h"
#include "support/FakeLogind.h"
#include "support/FakeNotifications.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include <memory>

namespace {

TRunRecord Failed(const QString &File)
{
    TRunRecord record;
    record.Due = QDateTime(QDate(2026, 3, 9), QTime(10, 45));
    record.Ran = record.Due.addMSecs(700);
    record.EventType = 1;
    record.Channel = 1;
    record.MediaFile = File;
    record.Result = TRunResult::Failed;
    record.Reason = QStringLiteral("File not found: ") + File;
    return record;
}

} // namespace

class TstNotifications : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void withoutServiceNothingIsSent();
    void notificationReachesTheService();
    void alertWithoutTrayNotifiesOnce();

private:
    std::unique_ptr<PrivateSystemBus> m_bus;
};

void TstNotifications::initTestCase()
{
    m_bus = std::make_unique<PrivateSystemBus>();
    if (!m_bus->isValid())
        QFAIL("could not start a private dbus-daemon");
    // The program's session bus is this private one from its first use on.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8());
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
}

void TstNotifications::cleanupTestCase()
{
    m_bus.reset();
}

void TstNotifications::withoutServiceNothingIsSent()
{
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!ShowDesktopNotification("Sorv", "nobody listens", 1000));
    QVERIFY(timer.elapsed() < 5000);
}

void TstNotifications::notificationReachesTheService()
{
    FakeNotifications service(m_bus->address());
    QVERIFY(service.isRegistered());
    QVERIFY(ShowDesktopNotification("Sorv", "10:45 Bell failed: file not found", 15000));
    QTRY_COMPARE(service.received().size(), 1);
    const ReceivedNotification got = service.received().constFirst();
    QCOMPARE(got.appName, "Sorv");
    QCOMPARE(got.icon, "sorv");
    QCOMPARE(got.summary, "Sorv");
    QCOMPARE(got.body, "10:45 Bell failed: file not found");
    QCOMPARE(got.timeout, 15000);
    QCOMPARE(got.hints.value("desktop-entry").toString(), "example.sorv.Sorv");
}

// Without a tray the alert's message goes to the notification service, once until
// the user has looked, then once again for the next failure.
void TstNotifications::alertWithoutTrayNotifiesOnce()
{
    FakeNotifications service(m_bus->address());
    QVERIFY(service.isRegistered());
    QPixmap picture(32, 32);
    picture.fill(Qt::darkBlue);
    QSystemTrayIcon icon{QIcon(picture)};
    TTrayAlert alert(&icon, [] { return QStringLiteral("No more events today"); });
    QSignalSpy notified(&alert, &TTrayAlert::Notified);

    alert.RunRecorded(Failed("/srv/bells/Bell.mp3"));
    alert.RunRecorded(Failed("/srv/bells/End.mp3"));
    // A marker sent after them on the same bus arrives after anything they sent.
    QVERIFY(ShowDesktopNotification("Sorv", "marker", 1000));
    QTRY_COMPARE(service.received().size() > 0 ? service.received().constLast().body : "",
                 QString("marker"));
    QCOMPARE(service.received().size(), 2);
    QCOMPARE(service.received().constFirst().body, "10:45 Bell failed: file not found");
    QCOMPARE(notified.size(), 1);

    alert.Acknowledge();
    alert.RunRecorded(Failed("/srv/bells/End.mp3"));
    QTRY_COMPARE(service.received().size(), 3);
    QCOMPARE(service.received().constLast().body, "10:45 End failed: file not found");
}

SORV_TEST_MAIN(TstNotifications)
#include "tst_notifications.moc"
