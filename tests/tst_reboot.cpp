#include "platform/Logind.h"
#include "support/FakeLogind.h"
#include "support/TestMain.h"

#include <QtTest>

// Every request goes to a stand-in logind on a private bus; the real system
// bus is never reachable from this test (see main()).
class TestReboot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void requestReachesLogind_data();
    void requestReachesLogind();
    void shutdownSystemPowersOffWithoutQuestion();
    void powerOffOnlyWhereAllowed_data();
    void powerOffOnlyWhereAllowed();
    void refusalIsSilent();
    void noLogindIsSilent();
    void noBusIsSilent();

private:
    std::unique_ptr<PrivateSystemBus> m_bus;
};

void TestReboot::initTestCase()
{
    m_bus = std::make_unique<PrivateSystemBus>();
    if (!m_bus->isValid())
        QFAIL("could not start a private dbus-daemon");
    QCOMPARE(qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS"), m_bus->address());
}

void TestReboot::cleanupTestCase()
{
    m_bus.reset();
}

void TestReboot::requestReachesLogind_data()
{
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("force shut down")
        << (EWX_FORCE | EWX_SHUTDOWN) << true << QStringList{"CanPowerOff", "PowerOff(false)"};
    QTest::newRow("shut down") << EWX_SHUTDOWN << true
                               << QStringList{"CanPowerOff", "PowerOff(false)"};
    QTest::newRow("power off") << EWX_POWEROFF << true
                               << QStringList{"CanPowerOff", "PowerOff(false)"};
    QTest::newRow("reboot") << (EWX_FORCE | EWX_REBOOT) << true << QStringList{"Reboot(false)"};
    QTest::newRow("log off asks nothing") << (EWX_FORCE | EWX_LOGOFF) << false << QStringList();
}

void TestReboot::requestReachesLogind()
{
    QFETCH(quint32, flags);
    QFETCH(bool, accepted);
    QFETCH(QStringList, calls);
    FakeLogind logind(m_bus->address());
    QVERIFY(logind.isRegistered());
    QCOMPARE(ExitSystem(flags), accepted);
    QCOMPARE(logind.calls(), calls);
}

void TestReboot::shutdownSystemPowersOffWithoutQuestion()
{
    FakeLogind logind(m_bus->address());
    QVERIFY(logind.isRegistered());
    QVERIFY(ShutdownSystem());
    QCOMPARE(logind.calls(), (QStringList{"CanPowerOff", "PowerOff(false)"}));
}

// Only where logind says this user may power off without being asked does the
// request go out; otherwise the answer says why, and nothing is shut down.
void TestReboot::powerOffOnlyWhereAllowed_data()
{
    QTest::addColumn<QString>("allowed");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("calls");
    const QStringList both{"CanPowerOff", "PowerOff(false)"};
    QTest::newRow("allowed") << "yes" << false << QString() << both;
    QTest::newRow("not allowed")
        << "no" << false << "this user may not do it (logind answers CanPowerOff with \"no\")"
        << QStringList{"CanPowerOff"};
    QTest::newRow("needs a password")
        << "challenge" << false
        << "this user may not do it (logind answers CanPowerOff with \"challenge\")"
        << QStringList{"CanPowerOff"};
    QTest::newRow("allowed, then refused")
        << "yes" << true << "logind refused (Interactive authentication required.)" << both;
}

void TestReboot::powerOffOnlyWhereAllowed()
{
    QFETCH(QString, allowed);
    QFETCH(bool, refuse);
    QFETCH(QString, refusal);
    QFETCH(QStringList, calls);
    FakeLogind logind(m_bus->address());
    QVERIFY(logind.isRegistered());
    logind.setCanPowerOff(allowed);
    logind.setRefuse(refuse);
    QCOMPARE(PowerOffRefusal(), refusal);
    QCOMPARE(logind.calls(), calls);
}

void TestReboot::refusalIsSilent()
{
    FakeLogind logind(m_bus->address());
    QVERIFY(logind.isRegistered());
    logind.setRefuse(true);
    QVERIFY(!ShutdownSystem());
    QCOMPARE(logind.calls(), (QStringList{"CanPowerOff", "PowerOff(false)"}));
    // The refusal leaves nothing behind: the next request goes through.
    logind.setRefuse(false);
    QVERIFY(ShutdownSystem());
    QCOMPARE(logind.calls().size(), 4);
}

void TestReboot::noLogindIsSilent()
{
    QVERIFY(!ShutdownSystem()); // the bus answers that no one owns the name
    // Said as what it means; the bus's own words follow.
    QVERIFY2(PowerOffRefusal().startsWith("this system has no logind to switch the computer off ("),
             qPrintable(PowerOffRefusal()));
}

void TestReboot::noBusIsSilent()
{
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_bus->deadAddress().toUtf8());
    QVERIFY(!ShutdownSystem());
    QCOMPARE(PowerOffRefusal(), QString("the system bus cannot be reached"));
    QVERIFY(!ExitSystem(EWX_REBOOT));
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_bus->address().toUtf8());
    // And with the bus back, requests reach logind again.
    FakeLogind logind(m_bus->address());
    QVERIFY(ShutdownSystem());
    QCOMPARE(logind.calls(), (QStringList{"CanPowerOff", "PowerOff(false)"}));
}

int main(int argc, char *argv[])
{
    PrivateSystemBus::PointSystemBusAtNothing(); // before anything can use the bus
    QCoreApplication app(argc, argv);
    TestReboot test;
    return RunTestSuite(&test, argc, argv);
}

#include "tst_reboot.moc"
