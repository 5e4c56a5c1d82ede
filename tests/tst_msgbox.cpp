/*
 * Tests how the program shows message boxes and reports errors, against real QMessageBox windows
 * and against recorders that take their place. For a real box, answerNextBox is started first: its
 * timer ticks inside the event loop in which ShowMsgBox blocks, copies the open box into a SeenBox
 * and answers it. Checks on that SeenBox come after the box has closed. The error tests throw from
 * a click, from timers and from a called function, then compare the text that was reported. A
 * handler set in one test has to be gone before a real box can open again.
 */
#include "app/SorvApplication.h"
#include "platform/ErrorReport.h"
#include "platform/MsgBox.h"
#include "support/Exceptions.h"
#include "support/MsgBoxRecorder.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// What a real message box looked like while it was open.
struct SeenBox
{
    // Stays false when no box came up, which tells that case from a box with empty texts.
    bool seen = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    Qt::WindowModality modality = Qt::NonModal;
};

// Yes, No and Ok click that button; Return and Escape press a key on the box, so that its default
// and escape buttons decide the result.
enum class Answer
{
    Yes,
    No,
    Ok,
    Return,
    Escape
};

// Waits for the next modal message box, notes how it looks and answers it, so
// that the box's own event loop ends; gives up after a generous while.
void answerNextBox(SeenBox &seen, Answer answer)
{
    auto *poll = new QTimer;
    auto *deadline = new QElapsedTimer;
    deadline->start();
    // Runs after answerNextBox has returned, so the pointers and the answer are copied. Only seen
    // is a reference: the caller's SeenBox must live until the box is answered.
    QObject::connect(poll, &QTimer::timeout, [poll, deadline, &seen, answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            if (deadline->elapsed() > 30000) {
                poll->deleteLater();
                delete deadline;
            }
            return;
        }
        // Stop before answering: the deadline is deleted here, and a further tick would use it
        // again.
        poll->stop();
        poll->deleteLater();
        delete deadline;
        seen.seen = true;
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            seen.buttons << box->standardButton(button);
        // Sorting by enum value makes the list independent of the order in which the box keeps its
        // buttons. Yes (0x4000) comes before No (0x10000), as in the expected yesNo list.
        std::sort(seen.buttons.begin(), seen.buttons.end());
        if (box->defaultButton())
            seen.defaultButton = box->standardButton(box->defaultButton());
        seen.modality = box->windowModality();
        // button() returns null for a button the box does not have, so the answer must fit the
        // flags the box was opened with.
        switch (answer) {
        case Answer::Yes:
            box->button(QMessageBox::Yes)->click();
            break;
        case Answer::No:
            box->button(QMessageBox::No)->click();
            break;
        case Answer::Ok:
            box->button(QMessageBox::Ok)->click();
            break;
        case Answer::Return:
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case Answer::Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        }
    });
    poll->start(20);
}

} // namespace

// Makes Answer usable as a column type in the test data. The macro specialises a Qt template, so
// it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Answer)

class TestMsgBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void realBoxMapsFlagsAndAnswers_data();
    void realBoxMapsFlagsAndAnswers();
    void realBoxShowsLineBreaksOfOldTexts();
    void emptyCaptionBecomesApplicationTitle_data();
    void emptyCaptionBecomesApplicationTitle();
    void handlerAnswersInsteadOfTheBox();
    void errorInAnyHandlerIsReportedAndProgramGoesOn();
    void errorReportShowsErrorBoxWithTitle();
    void errorReportWithRealBox();
    void errorWhileReportIsOpenIsNotStacked();
    void runReported_data();
    void runReported();
};

void TestMsgBox::initTestCase()
{
    // This name is the caption expected below wherever a box gets none of its own.
    QApplication::setApplicationDisplayName("Sorv");
    QVERIFY(dynamic_cast<TSorvApplication *>(QCoreApplication::instance()) != nullptr);
}

void TestMsgBox::realBoxMapsFlagsAndAnswers_data()
{
    using B = QMessageBox;
    // Values streamed into a row must have exactly the column's type, hence the casts to quint16
    // and int. Plain 6 and 7 already are qint32.
    QTest::addColumn<quint16>("flags");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<qint32>("result");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QList<B::StandardButton>>("buttons");
    QTest::addColumn<int>("defaultButton");

    const QList<B::StandardButton> yesNo{B::Yes, B::No};
    const QList<B::StandardButton> ok{B::Ok};
    QTest::newRow("question Yes") << quint16(0x114) << Answer::Yes << 6 << int(B::Critical) << yesNo
                                  << int(B::No);
    QTest::newRow("question No") << quint16(0x114) << Answer::No << 7 << int(B::Critical) << yesNo
                                 << int(B::No);
    QTest::newRow("question Return takes No")
        << quint16(0x114) << Answer::Return << 7 << int(B::Critical) << yesNo << int(B::No);
    // The box has no Cancel button, so Qt takes the single No button as the one for Escape: the
    // result is 7, as for a click on No.
    QTest::newRow("question Escape")
        << quint16(0x114) << Answer::Escape << 7 << int(B::Critical) << yesNo << int(B::No);
    QTest::newRow("warning OK") << quint16(0x30) << Answer::Ok << 1 << int(B::Warning) << ok
                                << int(B::Ok);
    QTest::newRow("warning Return")
        << quint16(0x30) << Answer::Return << 1 << int(B::Warning) << ok << int(B::Ok);
    // With a single button, Escape counts as that button, so the result is 1 and not some cancel
    // value.
    QTest::newRow("warning Escape")
        << quint16(0x30) << Answer::Escape << 1 << int(B::Warning) << ok << int(B::Ok);
    QTest::newRow("error OK") << quint16(0x10) << Answer::Ok << 1 << int(B::Critical) << ok
                              << int(B::Ok);
}

void TestMsgBox::realBoxMapsFlagsAndAnswers()
{
    QFETCH(quint16, flags);
    QFETCH(Answer, answer);
    QFETCH(qint32, result);
    QFETCH(int, icon);
    QFETCH(QList<QMessageBox::StandardButton>, buttons);
    QFETCH(int, defaultButton);

    QWidget other; // another window of the program: blocked while the box is open
    other.show();
    SeenBox seen;
    // Must come before ShowMsgBox, which does not return until the box is answered.
    answerNextBox(seen, answer);
    QCOMPARE(ShowMsgBox("Delete selected event ?", "Programmable Events", flags), result);
    QVERIFY(seen.seen);
    QCOMPARE(seen.caption, QString("Programmable Events"));
    QCOMPARE(seen.text, QString("Delete selected event ?"));
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(seen.buttons, buttons);
    QCOMPARE(int(seen.defaultButton), defaultButton);
    QCOMPARE(seen.modality, Qt::ApplicationModal);
}

void TestMsgBox::realBoxShowsLineBreaksOfOldTexts()
{
    SeenBox seen;
    answerNextBox(seen, Answer::Ok);
    // The pair \n\r has to become one line break: a leftover \r would make the comparison below
    // fail.
    QCOMPARE(ShowMsgBox("first line.\n\rsecond line.", "Event properties", 0x30), 1);
    QCOMPARE(seen.text, QString("first line.\nsecond line."));
}

void TestMsgBox::emptyCaptionBecomesApplicationTitle_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << ""
                           << "Sorv";
    QTest::newRow("null") << QString() << "Sorv";
    QTest::newRow("given") << "Event properties"
                           << "Event properties";
}

void TestMsgBox::emptyCaptionBecomesApplicationTitle()
{
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    {
        // The inner block ends the recorder's life, so that the second half of the test opens a
        // real box.
        MsgBoxRecorder recorder;
        ShowMsgBox("text", caption, 0x30);
        QCOMPARE(recorder.calls().size(), 1);
        // The handler already gets the replaced caption, so the title is filled in before the
        // choice between handler and real box.
        QCOMPARE(recorder.calls().first().Caption, shown);
    }
    SeenBox seen;
    answerNextBox(seen, Answer::Ok);
    ShowMsgBox("text", caption, 0x30);
    QCOMPARE(seen.caption, shown);
}

void TestMsgBox::handlerAnswersInsteadOfTheBox()
{
    MsgBoxRecorder recorder(IDYES);
    QCOMPARE(ShowMsgBox("Delete selected event ?", "Programmable Events", 0x114), IDYES);
    recorder.setAnswer(IDNO);
    QCOMPARE(ShowMsgBox("again", "", 0x114), IDNO);
    QCOMPARE(recorder.calls().size(), 2);
    QCOMPARE(recorder.calls().at(0).Text, QString("Delete selected event ?"));
    QCOMPARE(recorder.calls().at(0).Flags, quint16(0x114));
    // No box may have been opened beside the handler's answers.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestMsgBox::errorInAnyHandlerIsReportedAndProgramGoesOn()
{
    ErrorReportRecorder report;
    QPushButton button("Go");
    connect(&button, &QPushButton::clicked,
            [] { throw EListError("TBaseList : Index out of bounds"); });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // The error ends the click's handling, so its release is not accepted.
    const char *const unaccepted = "Mouse event \"MouseRelease\" not accepted by receiving widget";
    QTest::ignoreMessage(QtWarningMsg, unaccepted);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(report.messages(), QStringList{"TBaseList : Index out of bounds"});

    // An error from a timer has no widget behind it, and a standard exception is reported with its
    // what() text.
    QTimer::singleShot(0, [] { throw std::runtime_error("disk full"); });
    QTRY_COMPARE(report.messages().size(), 2);
    QCOMPARE(report.messages().at(1), QString("disk full"));

    // A timer that still fires after the error shows that the event loop survived it.
    bool later = false;
    QTimer::singleShot(0, [&later] { later = true; });
    QTRY_VERIFY(later);
    // Each ignoreMessage covers one warning, so the second click needs its own.
    QTest::ignoreMessage(QtWarningMsg, unaccepted);
    QTest::mouseClick(&button, Qt::LeftButton); // still reachable
    QCOMPARE(report.messages().size(), 3);
}

void TestMsgBox::errorReportShowsErrorBoxWithTitle()
{
    MsgBoxRecorder boxes;
    ReportException(EIniFileError("Unable to write to /x/SORV.INI"));
    QCOMPARE(boxes.calls().size(), 1);
    QCOMPARE(boxes.calls().first().Text, QString("Unable to write to /x/SORV.INI"));
    QCOMPARE(boxes.calls().first().Caption, QString("Sorv"));
    QCOMPARE(boxes.calls().first().Flags, quint16(MB_OK | MB_ICONHAND));
}

void TestMsgBox::errorReportWithRealBox()
{
    SeenBox seen;
    answerNextBox(seen, Answer::Ok);
    bool after = false;
    // Thrown only once the wait below runs the event loop. The box then opens inside this timer's
    // handling, where the poll finds and answers it.
    QTimer::singleShot(0, [] { throw EMCIDeviceError("Cannot play /tmp/x.mp3"); });
    QTimer::singleShot(0, [&after] { after = true; });
    QTRY_VERIFY_WITH_TIMEOUT(seen.seen && after, 30000);
    QCOMPARE(seen.text, QString("Cannot play /tmp/x.mp3"));
    QCOMPARE(seen.caption, QString("Sorv"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
}

void TestMsgBox::errorWhileReportIsOpenIsNotStacked()
{
    // A handler that fails again while its error is on screen (as a paint
    // handler would) must not open box after box.
    QStringList shown;
    // The nested ReportError comes while "first" is still being shown. It must end as the warning
    // "Error: again: first" without calling this handler again, so shown keeps one entry.
    SetMsgBoxHandler([&shown](const QString &text, const QString &, quint16) {
        shown << text;
        ReportError("again: " + text);
        return IDOK;
    });
    QTest::ignoreMessage(QtWarningMsg, "Error: again: first");
    ReportError("first");
    // The handler refers to the local list shown, so it is taken out before the test ends.
    SetMsgBoxHandler(nullptr);
    QCOMPARE(shown, QStringList{"first"});

    MsgBoxRecorder boxes; // and the next error is shown again
    ReportError("second");
    QCOMPARE(boxes.calls().size(), 1);
}

void TestMsgBox::runReported_data()
{
    // Selects what the function under test throws: 0 nothing, 1 an EIniFileError, 2 a
    // std::runtime_error, 3 an int.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("message");
    QTest::newRow("no error") << 0 << true << "";
    QTest::newRow("own error") << 1 << false << "Unable to write to /ro/SORV.INI";
    QTest::newRow("standard error") << 2 << false << "bad_alloc-like";
    // A thrown int carries no text, so a fixed message is expected.
    QTest::newRow("anything else") << 3 << false << "An unexpected error occurred.";
}

void TestMsgBox::runReported()
{
    QFETCH(int, kind);
    QFETCH(bool, result);
    QFETCH(QString, message);
    ErrorReportRecorder report;
    bool ran = false;
    QCOMPARE(RunReported([&] {
                 ran = true;
                 if (kind == 1)
                     throw EIniFileError("Unable to write to /ro/SORV.INI");
                 if (kind == 2)
                     throw std::runtime_error("bad_alloc-like");
                 if (kind == 3)
                     throw 42;
             }),
             result);
    // Without this, a RunReported that returned false without calling the function would pass as
    // far as the result goes.
    QVERIFY(ran);
    // An empty message in the row means that no report at all is expected, not a report with empty
    // text.
    QCOMPARE(report.messages(), message.isEmpty() ? QStringList() : QStringList{message});
}

int main(int argc, char *argv[])
{
    // Built before the suite runs, since initTestCase checks for this class and the tests open
    // widgets.
    TSorvApplication app(argc, argv);
    TestMsgBox test;
    return RunTestSuite(&test, argc, argv);
}

#include "tst_msgbox.moc"
