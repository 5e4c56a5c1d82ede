// The program on a Wayland desktop: Qt's Wayland platform on a headless weston.
// The events window opens from the main window's Open command, a schedule event
// runs, the event editor and the delete question open and close, and nothing
// fights the compositor over window places (no warning from any of it).
#include "EventsWindowFixture.h"

#include "app/MainTray.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestWeston.h"
#include "ui/EventForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace {

QStringList &warnings()
{
    static QStringList list;
    return list;
}

QtMessageHandler &testHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Qt's own tray code falls back on its X11 way when no tray host is on the
// session bus, and says so on any platform: nothing of the windows.
bool knownTrayNotice(const QString &text)
{
    return text.contains(QLatin1String("systemTrayWindowChanged"));
}

void recordWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg && !knownTrayNotice(text))
        warnings() << QStringLiteral("%1: %2").arg(QLatin1String(context.category), text);
    testHandler()(type, context, text);
}

// While alive, answers the first modal window of type T that opens: Answer gets
// it once it is on the screen and must close it.
template <typename T> class ModalAnswerer
{
public:
    explicit ModalAnswerer(std::function<void(T *)> Answer) : FAnswer(std::move(Answer))
    {
        QObject::connect(&FPoll, &QTimer::timeout, [this] {
            auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!window || window == FLast || !window->windowHandle() ||
                !window->windowHandle()->isExposed())
                return;
            FLast = window;
            ++answered;
            FAnswer(window);
        });
        FPoll.start(20);
    }
    int answered = 0;

private:
    std::function<void(T *)> FAnswer;
    QTimer FPoll;
    QPointer<T> FLast;
};

} // namespace

class TstWayland : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // After the test library's own handler, which still gets every message.
    void initTestCase() { testHandler() = qInstallMessageHandler(recordWarnings); }
    void init() { warnings().clear(); }
    void cleanup() { QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join('\n'))); }

    void runsOnWayland() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland")); }

    void openCommandShowsTheEventsWindow()
    {
        TestEnv env;
        const QString ini = env.dataHome() + "/SORV/SORV.INI";
        QVERIFY(writeFile(ini, "[Options]\nStartMin=1\n"
                               "[MainEventsPos]\nLeft=300\nTop=200\nWidth=540\nHeight=460\n"));
        {
            TSorvMainForm main;
            QVERIFY(MainEventsForm);
            QVERIFY(!MainEventsForm->isVisible());
            main.ppTrayOpen->trigger();
            QVERIFY(QTest::qWaitForWindowExposed(MainEventsForm));
            QCOMPARE(MainEventsForm->size(), QSize(540, 460));
            // Hidden and opened again, as from the tray.
            MainEventsForm->hide();
            main.ppTrayOpen->trigger();
            QVERIFY(QTest::qWaitForWindowExposed(MainEventsForm));
        }
        // The end saved the window's size and kept the place Wayland never told.
        const QByteArray saved = readFile(ini);
        for (const char *key : {"Left=300", "Top=200", "Width=540", "Height=460"})
            QVERIFY2(saved.contains(key), saved.constData());
    }

    void scheduleEventRuns()
    {
        EventsWindowFixture f;
        // Wave volume: with no sound card mixer here it sets Sorv's own level, and so
        // is done where a master volume would fail.
        f.events().AddVolumeWave(6, 1, -1, true, false, 50);
        TMainEventsForm *form = f.open();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        f.tickAt(6, 0, 50);
        QCOMPARE(f.marks(), QStringLiteral("."));
        f.tickAt(6, 1, 0);
        QCOMPARE(f.marks(), QStringLiteral("D"));
    }

    void editorOpensAndCancels()
    {
        EventsWindowFixture f;
        f.events().AddVolume(7, 30, -1, true, false, 40);
        TMainEventsForm *form = f.open();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        ModalAnswerer<TEventItemForm> editor([](TEventItemForm *dialog) {
            dialog->findChild<QAbstractButton *>(QStringLiteral("sbCancel"))->click();
        });
        form->sbEventNew->click(); // returns when the editor has closed
        QCOMPARE(editor.answered, 1);
        QCOMPARE(f.events().Count(), 1);
    }

    void deleteQuestionOpensAndCloses()
    {
        EventsWindowFixture f;
        f.events().AddVolume(7, 30, -1, true, false, 40);
        TMainEventsForm *form = f.open();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->lstEventList->setCurrentRow(0);
        ModalAnswerer<QMessageBox> question(
            [](QMessageBox *box) { box->button(QMessageBox::No)->click(); });
        form->sbEventDelete->click();
        QCOMPARE(question.answered, 1);
        QCOMPARE(f.events().Count(), 1);
    }
};

int main(int argc, char *argv[])
{
    // The compositor comes first: Qt connects to it when the application starts.
    TestWeston weston;
    QString error;
    if (!weston.start(&error)) {
        std::fprintf(stderr, "FAIL: no Wayland compositor: %s\n", qPrintable(error));
        return 1;
    }
    QApplication app(argc, argv);
    TstWayland test;
    return RunTestSuite(&test, argc, argv);
}

#include "tst_wayland.moc"
