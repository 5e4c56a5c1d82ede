// The windows on a screen lower than they were made for: a 768-pixel laptop
// screen at a scale of 2.
#include "EventFormDriver.h"
#include "EventsWindowFixture.h"

#include "support/MsgBoxRecorder.h"
#include "support/TestMain.h"
#include "ui/EventForm.h"

#include <QApplication>
#include <QFile>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace EventFormDriver;

namespace {

QString Describe(const QRect &R)
{
    return QStringLiteral("%1,%2 %3x%4").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height());
}

// Whether Child is wholly inside the visible part of the scroll area (or of the
// dialog, when it is not in the scroll area).
bool WhollyShown(QWidget *Child, QWidget *Dialog)
{
    QRect Visible = Dialog->rect();
    if (auto *Area = Dialog->findChild<QScrollArea *>(); Area && Area->isAncestorOf(Child))
        Visible = QRect(Area->viewport()->mapTo(Dialog, QPoint(0, 0)), Area->viewport()->size());
    return Visible.contains(QRect(Child->mapTo(Dialog, QPoint(0, 0)), Child->size()));
}

} // namespace

class TstSmallScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theScreenIsSmall()
    {
        const QScreen *Screen = QGuiApplication::primaryScreen();
        QVERIFY2(Screen->availableGeometry().height() < 392,
                 qPrintable(Describe(Screen->availableGeometry()) +
                            QStringLiteral(" dpr %1").arg(Screen->devicePixelRatio())));
    }

    // The editor fits the screen; OK and Cancel stay in sight while the rest
    // scrolls, and a control reached by the keyboard scrolls into view.
    void theEditorFitsAndItsOkRowStays()
    {
        EventsWindowFixture f;
        MsgBoxRecorder Boxes;
        TMainEventsForm *Window = f.open();
        Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window));
        const QRect Room = QGuiApplication::primaryScreen()->availableGeometry();
        TEventItemForm Form(Window);
        const auto Steps = [&] {
            QVERIFY(QTest::qWaitForWindowExposed(&Form));
            QVERIFY2(Room.contains(Form.frameGeometry()),
                     qPrintable(Describe(Form.frameGeometry())));
            for (const char *Name : {"sbOK", "sbCancel"})
                QVERIFY2(WhollyShown(W(Form, Name), &Form), Name);
            QVERIFY(!WhollyShown(W(Form, "rbShutdown"), &Form));
            // The radio buttons lie below what the screen shows at first.
            W(Form, "rbShutdown")->setFocus();
            QTRY_VERIFY(WhollyShown(W(Form, "rbShutdown"), &Form));
            QVERIFY(!WhollyShown(W(Form, "edTime"), &Form));
            Control<QRadioButton>(Form, "rbClose")->click();
            Click(Form, "sbOK");
        };
        QTimer::singleShot(0, &Form, [&] {
            Steps();
            if (Form.isVisible()) // a check failed
                Form.reject();
        });
        QVERIFY(Form.EditEvent(-1));
        QCOMPARE(f.events().Count(), 1);
        QCOMPARE(int(f.events().Items(0)->EventType), int(etClose));
        QVERIFY(Boxes.calls().isEmpty());
    }

    // Too low even for the events window's smallest size: its title bar stays on
    // the screen, where it can be taken and moved.
    void theEventsWindowKeepsItsTitleBarOnTheScreen()
    {
        EventsWindowFixture f;
        AppConfig->WindowRect = QRect(900, 700, 540, 410);
        TMainEventsForm *Window = f.open();
        Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window));
        const QRect Room = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(Room.contains(Window->pos()), qPrintable(Describe(Window->geometry())));
        // As wide as the screen allows; as low as the window can be, which is
        // still more than the screen has.
        QCOMPARE(Window->width() + 8, Room.width());
        QCOMPARE(Window->height(), Window->minimumHeight());
    }
};

int main(int argc, char *argv[])
{
    // A 1024 x 768 screen at a scale of 2: 512 x 384 to fill.
    QTemporaryDir Dir;
    const QString Config = Dir.filePath(QStringLiteral("screen.json"));
    QFile File(Config);
    if (!File.open(QIODevice::WriteOnly) ||
        File.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1024,
                       "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
        qFatal("cannot write %s", qPrintable(Config));
    File.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(Config));
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication App(argc, argv);
    TstSmallScreen Test;
    QTEST_SET_MAIN_SOURCE_PATH
    return RunTestSuite(&Test, argc, argv);
}

#include "tst_smallscreen.moc"
