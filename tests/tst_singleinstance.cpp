#include "app/SingleInstance.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The first copy listens; a later one is told there is a running copy and the
// first one hears the notice. A socket left by a killed copy is taken over.
class TstSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noRunningCopy()
    {
        TestEnv env;
        TSingleInstance second;
        QVERIFY(!second.notifyRunningCopy());
    }

    void secondCopyNotifiesFirst()
    {
        TestEnv env;
        TSingleInstance first;
        QVERIFY(first.listen());
        QSignalSpy notices(&first, &TSingleInstance::secondInstance);

        TSingleInstance second;
        QVERIFY(second.notifyRunningCopy());
        QTRY_COMPARE_WITH_TIMEOUT(notices.count(), 1, 5000);
    }

    void liveCopyIsNeverTakenOver()
    {
        TestEnv env;
        TSingleInstance first;
        QVERIFY(first.listen());
        TSingleInstance intruder;
        QVERIFY(!intruder.listen());

        QSignalSpy notices(&first, &TSingleInstance::secondInstance);
        TSingleInstance second;
        QVERIFY(second.notifyRunningCopy());
        QTRY_COMPARE_WITH_TIMEOUT(notices.count(), 1, 5000);
    }

    // Without a runtime folder the socket goes into a folder of its own in the
    // temporary folder, and only while no other user can reach into that folder.
    void withoutRuntimeFolderUsesAPrivateFolder()
    {
        TestEnv env;
        QTemporaryDir tmp;
        const QByteArray oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        qunsetenv("XDG_RUNTIME_DIR");
        const auto restore = qScopeGuard([&] {
            if (oldTmp.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", oldTmp);
        });
        const QString folder = tmp.path() + QStringLiteral("/sorv-%1").arg(getuid());
        QVERIFY(TSingleInstance::socketPath().startsWith(folder + "/"));
        QCOMPARE(QFileInfo(folder).permissions() & 0x0077, QFileDevice::Permissions());
        {
            TSingleInstance first;
            QVERIFY(first.listen());
            TSingleInstance second;
            QVERIFY(second.notifyRunningCopy());
        }

        // Opened to others, the folder is not trusted: no notice is sent or awaited.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
        QCOMPARE(TSingleInstance::socketPath(), QString());
        TSingleInstance first;
        QVERIFY(!first.listen());
        TSingleInstance second;
        QVERIFY(!second.notifyRunningCopy());
    }

    void staleSocketIsRecovered()
    {
        TestEnv env;
        // What a copy killed with SIGKILL leaves: a bound socket file nobody listens on.
        const QByteArray path = QFile::encodeName(TSingleInstance::socketPath());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, path.constData(), sizeof(address.sun_path));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        ::close(fd);
        QVERIFY(QFile::exists(TSingleInstance::socketPath()));

        TSingleInstance next;
        QVERIFY(!next.notifyRunningCopy());
        QVERIFY(next.listen());
        QSignalSpy notices(&next, &TSingleInstance::secondInstance);
        TSingleInstance later;
        QVERIFY(later.notifyRunningCopy());
        QTRY_COMPARE_WITH_TIMEOUT(notices.count(), 1, 5000);
    }

    void socketPathIsPerDisplay_data()
    {
        QTest::addColumn<QString>("display");
        QTest::newRow("plain") << ":0";
        QTest::newRow("host and screen") << "host:1.0";
        QTest::newRow("path characters") << "../../etc/x";
    }

    void socketPathIsPerDisplay()
    {
        QFETCH(QString, display);
        TestEnv env;
        qputenv("DISPLAY", display.toUtf8());
        const QString path = TSingleInstance::socketPath();
        qunsetenv("DISPLAY");
        QVERIFY(path.startsWith(env.runtimeDir() + "/sorv-"));
        QVERIFY(!path.mid(env.runtimeDir().size() + 1).contains('/'));
        QVERIFY(path != TSingleInstance::socketPath());
    }
};

SORV_TEST_MAIN(TstSingleInstance)
#include "tst_singleinstance.moc"
