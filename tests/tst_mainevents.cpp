// The events window as the user meets it: its controls, the list commands
// (driven by clicks, keys and the event editor), the switches, and the settings
// file written after every confirmed change.
#include "EventsWindowFixture.h"

#include "engine/Scheduler.h"
#include "platform/HelpOpener.h"
#include "support/FakeLogind.h"
#include "support/Folders.h"
#include "support/TestDesktopPrograms.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "ui/EventForm.h"
#include "ui/HistoryPage.h"
#include "ui/OutputOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace {

// The contrast ratio of two colours, 1 (none) to 21 (black on white), from their
// relative luminance as the accessibility guidelines define it.
double contrast(const QColor &a, const QColor &b)
{
    // Each channel is first made linear, then weighted; green counts most, with 0.7152 of the sum.
    auto luminance = [](const QColor &c) {
        auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top whichever argument it is. White, 1, over black, 0, gives 1.05
    // / 0.05 = 21.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// While alive, answers every event editor that opens: Answer gets the dialog and
// must close it (click sbOK or sbCancel).
class EditorAnswerer
{
public:
    // A modal editor runs its own event loop, so the click that opens it returns only once the
    // editor is closed. The answer must therefore come from inside that loop, and a timer still
    // runs there. Create the object before the click and keep it alive past it.
    explicit EditorAnswerer(std::function<void(TEventItemForm *)> Answer)
        : FAnswer(std::move(Answer))
    {
        // The connection ends with FPoll, its sender, and FPoll goes with this object, so the
        // captured this cannot outlive it.
        QObject::connect(&FPoll, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<TEventItemForm *>(QApplication::activeModalWidget());
            // FLast keeps an editor from being answered twice while it is still closing. As a
            // QPointer it turns null when the editor is deleted, so a later editor at the same
            // address still counts as new.
            if (dialog && dialog->isVisible() && dialog != FLast) {
                FLast = dialog;
                ++opened;
                FAnswer(dialog);
            }
        });
        FPoll.start(20);
    }
    int opened = 0;

private:
    std::function<void(TEventItemForm *)> FAnswer;
    QTimer FPoll;
    QPointer<TEventItemForm> FLast;
};

// The buttons are found by object name. A missing one ends only this function, with the failure
// recorded; the caller goes on.
void clickChild(QWidget *dialog, const char *name)
{
    auto *button = dialog->findChild<QAbstractButton *>(QLatin1String(name));
    QVERIFY2(button, name);
    button->click();
}

// The editor's answer "a close event at hh:mm, OK".
std::function<void(TEventItemForm *)> storeCloseEventAt(QTime time)
{
    // The time is captured by value because the function object is used after this call has
    // returned. OK comes last, as it closes the dialog.
    return [time](TEventItemForm *dialog) {
        dialog->findChild<QTimeEdit *>(QStringLiteral("edTime"))->setTime(time);
        clickChild(dialog, "rbClose");
        clickChild(dialog, "sbOK");
    };
}

void cancelEditor(TEventItemForm *dialog)
{
    clickChild(dialog, "sbCancel");
}

// The events stored in the settings file right now, as "hh:mm/kind" texts.
QStringList storedEvents(const QString &iniPath)
{
    // A second configuration object loads the file afresh, so the texts show what was really saved
    // and not what the window holds in memory.
    TAppConfig stored(iniPath);
    stored.Load();
    QStringList result;
    for (qint32 i = 0; i < stored.Events.Count(); ++i) {
        const TEventItem *event = stored.Events.Items(i);
        // Hour and minute have two digits, the kind is its number: a close event at half past
        // seven gives "07:30/4".
        result << QStringLiteral("%1:%2/%3")
                      .arg(event->Hour, 2, 10, QLatin1Char('0'))
                      .arg(event->Minute, 2, 10, QLatin1Char('0'))
                      .arg(event->EventType);
    }
    return result;
}

// Serves as a fingerprint of the rows: equal pointers mean the list was left alone, different ones
// that it was rebuilt. After a rebuild the old pointers may only be compared, not followed.
QList<QListWidgetItem *> rowItems(QListWidget *list)
{
    QList<QListWidgetItem *> items;
    for (int row = 0; row < list->count(); ++row)
        items << list->item(row);
    return items;
}

} // namespace

class TestMainEvents : public QObject
{
    Q_OBJECT

private:
    // Held in a pointer so that init and cleanup can make and destroy it around each test row,
    // which then starts with a new fixture.
    std::unique_ptr<EventsWindowFixture> f;

    // Media at 07:00, stop at 08:00 and close at 09:00, which are rows 0, 1 and 2 and show up as
    // kinds 1, 3 and 4 in storedEvents. The tests call it before f->open(), so the window starts
    // with these rows.
    void addThreeEvents()
    {
        f->events().AddMedia(7, 0, -1, true, false, 2, QStringLiteral("/tmp/none.mp3"), 80);
        f->events().AddStop(8, 0, -1, true, false, 0);
        f->events().AddClose(9, 0, -1, true, false);
    }

private Q_SLOTS:
    void init() { f = std::make_unique<EventsWindowFixture>(); }
    void cleanup() { f.reset(); }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QRect>("place"); // left -1: not checked
        QTest::newRow("sbMoveUp") << "sbMoveUp"
                                  << "Move &Up"
                                  << "Move Up" << QRect(-1, 0, 83, 25);
        QTest::newRow("sbMoveDn") << "sbMoveDn"
                                  << "Move Do&wn"
                                  << "Move Down" << QRect(-1, 31, 83, 25);
        QTest::newRow("sbEventRun") << "sbEventRun"
                                    << "E&xecute"
                                    << "Run an event" << QRect(-1, 79, 83, 25);
        QTest::newRow("sbEventStop") << "sbEventStop"
                                     << "&Stop ALL"
                                     << "Stop all events running" << QRect(-1, 110, 83, 25);
        QTest::newRow("sbHelp") << "sbHelp"
                                << "&Help"
                                << "Help" << QRect(-1, 152, 83, 25);
        QTest::newRow("sbEventNew") << "sbEventNew"
                                    << "&New..."
                                    << "Add a new event" << QRect(0, -1, 91, 25);
        QTest::newRow("sbEventEdit") << "sbEventEdit"
                                     << "&Edit..."
                                     << "Modify an event" << QRect(97, -1, 91, 25);
        QTest::newRow("sbEventDelete") << "sbEventDelete"
                                       << "&Delete..."
                                       << "Delete an event" << QRect(194, -1, 91, 25);
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(QRect, place);
        TMainEventsForm *form = f->open();
        auto *button = form->findChild<QToolButton *>(name);
        QVERIFY(button);
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->toolTip(), hint);
        // The shortcut has to be the one the caption shows: "Move &Up" stands for Alt+U.
        QCOMPARE(button->shortcut(), QKeySequence::mnemonic(caption));
        QVERIFY(button->autoRaise());
        QCOMPARE(button->size(), place.size());
        // Only one coordinate is checked: the left edge for the buttons that stand in a row, the
        // top for those in a column, where -1 marks the left edge as open.
        if (place.left() >= 0)
            QCOMPARE(button->x(), place.left());
        else
            QCOMPARE(button->y(), place.top());
    }

    void windowAndPages()
    {
        TMainEventsForm *form = f->open();
        // Checked before the window is shown, so this is the size chosen by the program and not
        // one given by the platform.
        QCOMPARE(form->size(), QSize(600, 620)); // the screen has the room
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(form->minimumWidth() >= 440 && form->minimumHeight() >= 370);
        QVERIFY(
            !(form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(form->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(form->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(form->font().pixelSize(), 11);
        QCOMPARE(form->pcTop->count(), 1);
        QCOMPARE(form->pcTop->widget(0)->objectName(), QStringLiteral("tsEvents"));
        QCOMPARE(form->pcTop->tabText(0), QStringLiteral("Programmable Events"));
        // Names and captions are in page order, so the loop fixes the order of the tabs too.
        const QStringList names{"tsAbout", "tsDonate", "tsEula", "tsConfig", "tsHistory"};
        const QStringList captions{"About", "Donate", "EULA", "Options", "History"};
        QCOMPARE(form->pcBottom->count(), names.size());
        for (int page = 0; page < names.size(); ++page) {
            QCOMPARE(form->pcBottom->widget(page)->objectName(), names[page]);
            QCOMPARE(form->pcBottom->tabText(page), captions[page]);
        }
        QCOMPARE(form->pcTop->currentIndex(), 0);
        QCOMPARE(form->pcBottom->currentIndex(), 0);
        QVERIFY(form->pnMenu->height() >= 120);
        QCOMPARE(form->cbDisable->text(), QStringLiteral("Disable"));
        QCOMPARE(form->cbMute->text(), QStringLiteral("Mute"));
        QCOMPARE(form->cbMute->layoutDirection(), Qt::RightToLeft); // caption on the left
        QCOMPARE(form->lbStatus->size(), QSize(83, 13));
        QVERIFY(form->lbStatus->font().bold());
        QCOMPARE(form->lstMsg, QStringList{"Delete selected event ?"});
        QCOMPARE(form->imEventIconsE.Count(), 22);
        QCOMPARE(form->imEventIconsD.Count(), 22);
        for (QToolButton *button :
             {form->sbMoveUp, form->sbMoveDn, form->sbEventRun, form->sbEventStop, form->sbHelp,
              form->sbEventNew, form->sbEventEdit, form->sbEventDelete})
            QVERIFY2(!button->icon().isNull(), qPrintable(button->objectName()));
    }

    // At its first size the window shows every button of the list and all the
    // options; at its smallest it still shows every button.
    void thePagesHaveRoom()
    {
        TMainEventsForm *form = f->open();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // visibleRegion leaves out what a parent clips or another widget covers, so equality with
        // the full rectangle means that nothing of the widget is hidden.
        const auto wholly = [](QWidget *widget) {
            return widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect();
        };
        QVERIFY(wholly(form->sbHelp));
        form->pcBottom->setCurrentWidget(form->tsConfig);
        auto *options = form->tsConfig->findChild<QScrollArea *>(QStringLiteral("sbxConfig"));
        // A viewport as tall as its content has nothing to scroll, so all options are in sight.
        // The layout may settle only after the page change, hence the retry.
        QTRY_VERIFY(options->viewport()->height() >= options->widget()->height());
        QVERIFY(wholly(form->gbOutputs));
        QVERIFY(wholly(form->sbHelp));

        form->resize(form->minimumSize());
        QTRY_COMPARE(form->size(), form->minimumSize());
        QVERIFY(wholly(form->sbHelp));
        QVERIFY(wholly(form->sbEventDelete));
    }

    // The height the user gives the pages with the splitter is kept: apart for the
    // History page and the others.
    void theSplitterSharesTheHeight()
    {
        TMainEventsForm *form = f->open();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->pcBottom->setCurrentWidget(form->tsConfig);
        // Handle 0 of a QSplitter is always hidden; 1 is the one between the first two parts.
        QWidget *handle = form->spPanels->handle(1);
        const int before = form->pnMenu->height();
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        // 60 pixels down gives the upper part more and takes as much from pnMenu, as the line
        // after the release checks.
        QTest::mouseMove(handle, grip + QPoint(0, 60));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, 60));
        QTRY_COMPARE(form->pnMenu->height(), before - 60);
        // The History page has a height of its own, at least half the window with 10 pixels of
        // tolerance.
        form->pcBottom->setCurrentWidget(form->tsHistory);
        QTRY_VERIFY(form->pnMenu->height() >= form->height() / 2 - 10);
        // Back on another page, the dragged height must return, although it was set on tsConfig
        // and this is tsAbout: these pages share one height.
        form->pcBottom->setCurrentWidget(form->tsAbout);
        QTRY_COMPARE(form->pnMenu->height(), before - 60);
    }

    void theSwitchesStayAtTheRightAsTheWindowWidens()
    {
        TMainEventsForm *form = f->open();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // Places before the widening. The switch and the status must then move by the same 100
        // pixels, while the Edit button keeps its place.
        const int disable = form->cbDisable->x(), status = form->lbStatus->x();
        const int edit = form->sbEventEdit->x();
        form->resize(form->width() + 100, form->height() + 40);
        QTRY_COMPARE(form->cbDisable->x(), disable + 100);
        QCOMPARE(form->lbStatus->x(), status + 100);
        QCOMPARE(form->sbEventEdit->x(), edit);
        QVERIFY(form->cbMute->geometry().right() < form->lbStatus->x());
    }

    // At the window's smallest size every control of the strip under the list
    // can be read and clicked: none covers another, none leaves the strip.
    void theStripFitsAtTheSmallestWidth()
    {
        TMainEventsForm *form = f->open();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->cbMute->setChecked(true); // the status label shows
        form->resize(form->minimumSize());
        // geometry() is relative to the parent, so the controls can be compared with each other
        // and with the strip only as children of this same widget.
        QWidget *strip = form->cbDisable->parentWidget();
        QTRY_COMPARE(form->width(), form->minimumWidth());
        const QList<QWidget *> controls = {form->sbEventNew, form->sbEventEdit, form->sbEventDelete,
                                           form->cbDisable,  form->cbMute,      form->lbStatus};
        for (int i = 0; i < controls.size(); ++i) {
            const QRect place = controls[i]->geometry();
            QVERIFY2(strip->rect().contains(place), qPrintable(controls[i]->objectName()));
            if (i < 3) // the buttons narrow down no further than their captions
                QVERIFY2(place.width() >= controls[i]->sizeHint().width(),
                         qPrintable(controls[i]->objectName()));
            // j starts after i, so each pair is compared once: 15 pairs for the six controls.
            for (int j = i + 1; j < controls.size(); ++j)
                QVERIFY2(!place.intersects(controls[j]->geometry()),
                         qPrintable(controls[i]->objectName() + " " + controls[j]->objectName()));
        }
        // Widened again, everything is back in its place.
        form->resize(540, 376);
        QTRY_COMPARE(form->sbEventDelete->geometry(), QRect(194, 6, 91, 25));
        form->cbMute->setChecked(false);
    }

    // A stored place that would open the window off the screen (another monitor,
    // another scale) is moved, and if need be shrunk, into the screen's free area.
    void storedPlaceIsFittedIntoTheScreen_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::newRow("fits") << QRect(40, 30, 600, 420);
        QTest::newRow("right of the screen") << QRect(2500, 100, 540, 460);
        QTest::newRow("above and left") << QRect(-900, -700, 540, 460);
        QTest::newRow("half below") << QRect(100, 400, 540, 460);
        QTest::newRow("larger than the screen") << QRect(0, 0, 3000, 2000);
    }
    void storedPlaceIsFittedIntoTheScreen()
    {
        QFETCH(QRect, stored);
        // Set before the window is opened, since the stored place is taken over at that point.
        AppConfig->WindowRect = stored;
        TMainEventsForm *form = f->open();
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        // The window's frame is not part of size(), so room for it is added: 4 pixels left, right
        // and below, 30 above. A window of 540 x 460 needs 548 x 494.
        const QRect frame(form->pos(), form->size().grownBy(QMargins(4, 30, 4, 4)));
        QVERIFY2(room.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())));
        // A place that already fits must be kept exactly. One that does not, but is no wider than
        // half the free area, may only be moved. A wider one may shrink, and then only the fit
        // itself is checked.
        if (room.contains(QRect(stored.topLeft(), stored.size().grownBy(QMargins(4, 30, 4, 4)))))
            QCOMPARE(QRect(form->pos(), form->size()), stored); // left as it was
        else if (stored.width() <= room.width() / 2)
            QCOMPARE(form->size(), stored.size()); // only moved
    }

    void closingOnlyHides()
    {
        TMainEventsForm *form = f->open();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(form->close());
        QVERIFY(!form->isVisible());
        // With the window hidden the timer must go on, or events would no longer start while it is
        // closed.
        QVERIFY(form->Scheduler()->MyTimer->isActive());
    }

    void storedPositionIsRestoredUnlessASizeIsZero_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QSize>("size");
        QTest::newRow("stored") << QRect(40, 30, 640, 460) << QSize(640, 460);
        // One side of zero discards the stored size as a whole: the 420 is not kept, and the
        // window opens at its first size.
        QTest::newRow("width 0") << QRect(40, 30, 0, 420) << QSize(600, 620);
        QTest::newRow("height 0") << QRect(40, 30, 600, 0) << QSize(600, 620);
    }
    void storedPositionIsRestoredUnlessASizeIsZero()
    {
        QFETCH(QRect, stored);
        QFETCH(QSize, size);
        AppConfig->WindowRect = stored;
        TMainEventsForm *form = f->open();
        QCOMPARE(form->size(), size);
        form->move(70, 60);
        form->resize(500, 400);
        // The form has to go while AppConfig still exists, because it writes its place there.
        f->form.reset(); // its destruction stores the position
        QCOMPARE(AppConfig->WindowRect, QRect(70, 60, 500, 400));
    }

    // A moved and resized window's place is in the file a moment later, not only
    // at the end, which a killed program never reaches.
    void aMovedWindowIsStoredSoonAfter()
    {
        TMainEventsForm *form = f->open();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->move(90, 80);
        form->resize(520, 460);
        // Loads the file anew on every call. QTRY_COMPARE calls it again and again until the
        // delayed save has happened or its time is up.
        const auto stored = [this] {
            TAppConfig file(f->iniPath);
            file.Load();
            return file.WindowRect;
        };
        QTRY_COMPARE(stored(), QRect(90, 80, 520, 460));
    }

    void anEmptyListEnablesOnlyNew()
    {
        TMainEventsForm *form = f->open();
        QCOMPARE(form->lstEventList->count(), 0);
        QCOMPARE(f->selectedRow(), -1);
        QVERIFY(form->sbEventNew->isEnabled());
        for (QToolButton *button : {form->sbEventEdit, form->sbEventDelete, form->sbEventRun,
                                    form->sbEventStop, form->sbMoveUp, form->sbMoveDn})
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
        // If an editor did open, it would block the test; this would close it and count it
        // instead.
        EditorAnswerer editor(cancelEditor);
        QTest::mouseDClick(form->lstEventList->viewport(), Qt::LeftButton);
        // Five polls of the answerer, time enough for an editor to be noticed.
        QTest::qWait(100);
        QCOMPARE(editor.opened, 0);
    }

    void rowsMirrorTheSortedListAndSelectTheFirst()
    {
        // Added with the later time first, so row 0 with 7:30 shows the sorting. The rows print
        // hour and minute without leading zeros, 9:05 as "9:5".
        f->events().AddClose(9, 5, -1, true, false);
        f->events().AddClose(7, 30, -1, true, false);
        TMainEventsForm *form = f->open();
        QCOMPARE(form->lstEventList->count(), 2);
        QCOMPARE(form->lstEventList->item(0)->text(), QStringLiteral("7:30"));
        QCOMPARE(form->lstEventList->item(1)->text(), QStringLiteral("9:5"));
        QCOMPARE(f->selectedRow(), 0);
        // RowEvent must give the very object of the list, as the pointers are compared.
        QCOMPARE(form->RowEvent(1), f->events().Items(1));
    }

    void deleteAsksThenDeletesAndSaves_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("row");
        // After a delete the selection stays at the same row number if a row is left there, else
        // it goes to the last one: of three rows, deleting 2 selects 1, and deleting 0 selects 0,
        // the next event. An empty list gives -1.
        QTest::addColumn<int>("selectedAfter");
        QTest::newRow("last of three") << 3 << 2 << 1;
        QTest::newRow("first of three") << 3 << 0 << 0;
        QTest::newRow("the only one") << 1 << 0 << -1;
    }
    void deleteAsksThenDeletesAndSaves()
    {
        QFETCH(int, count);
        QFETCH(int, row);
        QFETCH(int, selectedAfter);
        for (int i = 0; i < count; ++i)
            f->events().AddClose(7 + i, 0, -1, true, false);
        TMainEventsForm *form = f->open();
        form->lstEventList->setCurrentRow(row);
        // Answers the question in place of the user and records it; it must exist before the
        // click.
        MsgBoxRecorder answers(IDYES);
        QTest::mouseClick(form->sbEventDelete, Qt::LeftButton);
        QCOMPARE(answers.calls().size(), 1);
        QCOMPARE(answers.calls()[0].Text,
                 QStringLiteral("Delete selected event ?\n%1:00  Close this application")
                     .arg(7 + row, 2, 10, QLatin1Char('0')));
        QCOMPARE(answers.calls()[0].Caption, QStringLiteral("Programmable Events"));
        // The same flags as in executeAsksBeforeAShutdown: Yes and No buttons, with No as the
        // default, so that Enter pressed too soon deletes nothing.
        QCOMPARE(answers.calls()[0].Flags, quint16(0x124));
        QCOMPARE(f->events().Count(), count - 1);
        QCOMPARE(form->lstEventList->count(), count - 1);
        QCOMPARE(f->selectedRow(), selectedAfter);
        QCOMPARE(form->sbEventEdit->isEnabled(), selectedAfter >= 0);
        // The expected texts come from the list in memory and the kind 4 of close events, so this
        // compares the file with the events that are left.
        QStringList expected;
        for (const QString &time : f->times())
            expected << time + QStringLiteral("/4");
        QCOMPARE(storedEvents(f->iniPath), expected);
    }

    // The question names the event on a line of its own: the selection may have
    // just moved to the event that ran.
    void deleteQuestionNamesTheEvent_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("named");
        QTest::newRow("media") << int(etMedia) << "07:30  /music/Bells/long bell.mp3 (80%, Ch 2)";
        QTest::newRow("master volume") << int(etVolume) << "07:30  Master Volume: 40%";
        QTest::newRow("stop") << int(etStop) << "07:30  Stop playing (all channels)";
    }
    void deleteQuestionNamesTheEvent()
    {
        QFETCH(int, kind);
        QFETCH(QString, named);
        // Close events before and after put the tested one in row 1; a question about the wrong
        // row would name 06:00 or 09:00.
        f->events().AddClose(6, 0, -1, true, false);
        if (kind == etMedia)
            f->events().AddMedia(7, 30, -1, true, false, 2, "/music/Bells/long bell.mp3", 80);
        else if (kind == etVolume)
            f->events().AddVolume(7, 30, -1, true, false, 40);
        else
            f->events().AddStop(7, 30, -1, true, false, 0);
        f->events().AddClose(9, 0, -1, true, false);
        TMainEventsForm *form = f->open();
        form->lstEventList->setCurrentRow(1);
        MsgBoxRecorder answers(IDNO);
        form->sbEventDelete->click();
        QCOMPARE(answers.calls().size(), 1);
        QCOMPARE(answers.calls()[0].Text, "Delete selected event ?\n" + named);
        QCOMPARE(f->events().Count(), 3);
    }

    // A shortened name in the list has the whole path as its row's tooltip.
    void mediaRowsShowTheirPathAsTooltip()
    {
        const QString path = "/home/user/Music/School bells/first lesson of the day.mp3";
        f->events().AddMedia(7, 30, -1, true, false, 2, path, 80);
        f->events().AddClose(9, 0, -1, true, false);
        TMainEventsForm *form = f->open();
        QCOMPARE(form->lstEventList->item(0)->toolTip(), path);
        QCOMPARE(form->lstEventList->item(1)->toolTip(), QString());
    }

    void deleteAnsweredNoChangesNothing()
    {
        addThreeEvents();
        TMainEventsForm *form = f->open();
        form->lstEventList->setCurrentRow(1);
        // Taken before the question, so that the comparison can tell a list left alone from one
        // rebuilt with the same rows.
        const QList<QListWidgetItem *> before = rowItems(form->lstEventList);
        MsgBoxRecorder answers(IDNO);
        form->sbEventDelete->click();
        QCOMPARE(answers.calls().size(), 1);
        QCOMPARE(f->events().Count(), 3);
        QCOMPARE(rowItems(form->lstEventList), before); // not rebuilt
        QCOMPARE(f->selectedRow(), 1);
        // The fixture starts without a settings file, so its absence shows that nothing was saved.
        QVERIFY(!QFile::exists(f->iniPath));
    }

    void moveExchangesTimesAndTheSelectionFollows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("button");
        // 1 is media and 3 is stop. "31" says the two have changed places, "13" that they have
        // not, as for a first row moved up.
        QTest::addColumn<QString>("kinds"); // EventType per row, after the move
        QTest::addColumn<int>("selectedAfter");
        QTest::newRow("stop up") << 1 << "sbMoveUp"
                                 << "31" << 0;
        QTest::newRow("play down") << 0 << "sbMoveDn"
                                   << "31" << 1;
        QTest::newRow("first up") << 0 << "sbMoveUp"
                                  << "13" << 0;
        QTest::newRow("last down") << 1 << "sbMoveDn"
                                   << "13" << 1;
    }
    void moveExchangesTimesAndTheSelectionFollows()
    {
        QFETCH(int, row);
        QFETCH(QString, button);
        QFETCH(QString, kinds);
        QFETCH(int, selectedAfter);
        f->events().AddMedia(7, 0, -1, true, false, 1, QStringLiteral("/tmp/a.mp3"), 50);
        f->events().AddStop(8, 0, -1, true, false, 0);
        TMainEventsForm *form = f->open();
        form->lstEventList->setCurrentRow(row);
        const QList<QListWidgetItem *> before = rowItems(form->lstEventList);
        QTest::mouseClick(form->findChild<QToolButton *>(button), Qt::LeftButton);
        QString after;
        for (qint32 i = 0; i < f->events().Count(); ++i)
            after += QString::number(f->events().Items(i)->EventType);
        QCOMPARE(after, kinds);
        QCOMPARE(f->times(), (QStringList{"07:00", "08:00"})); // the times stay in place
        QCOMPARE(f->selectedRow(), selectedAfter);
        QVERIFY(rowItems(form->lstEventList) != before); // rebuilt, also when nothing moved
        // Each digit is paired with its time: "31" is expected as "07:00/3" and "08:00/1".
        QCOMPARE(storedEvents(f->iniPath),
                 (QStringList{"07:00/" + kinds.left(1), "08:00/" + kinds.mid(1)}));
    }

    void executeRunsADisabledEventAndMarksItDone()
    {
        // The fourth argument, false, makes the event disabled; Execute runs it all the same.
        f->events().AddClose(9, 0, -1, false, false);
        TMainEventsForm *form = f->open();
        QSignalSpy closes(form, &TMainEventsForm::CloseRequested);
        // The fixture's clock stands at this moment, so MarkTime can be compared exactly.
        f->now = QDateTime(f->today, QTime(12, 34, 56));
        QTest::mouseClick(form->sbEventRun, Qt::LeftButton);
        QCOMPARE(closes.size(), 1);
        QCOMPARE(f->marks(), QStringLiteral("D"));
        QCOMPARE(f->events().Items(0)->MarkTime, f->now);
        QCOMPARE(f->selectedRow(), 0);
    }

    // One click on Execute would power the machine off: it asks first, and No
    // leaves everything as it was.
    void executeAsksBeforeAShutdown_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << IDNO;
        QTest::newRow("yes") << IDYES;
    }
    void executeAsksBeforeAShutdown()
    {
        QFETCH(int, answer);
        PrivateSystemBus bus;
        QVERIFY(bus.isValid());
        // Takes the calls for the shutdown on a private bus, so the machine running the tests
        // stays on. Bus and fake have to be there before the click.
        FakeLogind logind(bus.address());
        QVERIFY(logind.isRegistered());
        f->events().AddShutdown(22, 0, -1, true, false);
        TMainEventsForm *form = f->open();
        QSignalSpy closes(form, &TMainEventsForm::CloseRequested);
        MsgBoxRecorder answers(answer);
        QTest::mouseClick(form->sbEventRun, Qt::LeftButton);
        QCOMPARE(answers.calls().size(), 1);
        QCOMPARE(answers.calls()[0].Text, QStringLiteral("Shut down the computer now?"));
        QCOMPARE(answers.calls()[0].Flags, quint16(0x124)); // Yes/No, question, No the default
        // The answer decides all three: with Yes the window asks to close, the fake gets calls and
        // the event is marked "D"; with No none of it happens.
        const bool yes = answer == IDYES;
        QCOMPARE(closes.size(), yes ? 1 : 0);
        QCOMPARE(!logind.calls().isEmpty(), yes);
        QCOMPARE(f->marks(), yes ? QStringLiteral("D") : QStringLiteral("."));
    }

    void stopAllClearsTheMarksOfEveryRow()
    {
        addThreeEvents();
        TMainEventsForm *form = f->open();
        const QDateTime marked(f->today, QTime(7, 0));
        for (qint32 i = 0; i < 3; ++i) {
            // Rows 0 and 2 are done and row 1 is skipped, so both kinds of mark are there to be
            // cleared.
            f->events().Items(i)->Done = i != 1;
            f->events().Items(i)->Skipped = i == 1;
            f->events().Items(i)->MarkTime = marked;
        }
        form->lstEventList->setCurrentRow(2);
        form->sbEventStop->click();
        QCOMPARE(f->marks(), QStringLiteral("..."));
        // Only the marks go; the time of the marking stays.
        QCOMPARE(f->events().Items(1)->MarkTime, marked);
    }

    void newStoresSelectsAndSavesTheEvent()
    {
        addThreeEvents();
        TMainEventsForm *form = f->open();
        // The last row is selected, so the selection has to move to the new event: 07:30 sorts in
        // as row 1.
        form->lstEventList->setCurrentRow(2);
        EditorAnswerer editor(storeCloseEventAt(QTime(7, 30)));
        QTest::mouseClick(form->sbEventNew, Qt::LeftButton);
        // No waiting is needed: the click returns after the editor was closed.
        QCOMPARE(editor.opened, 1);
        QCOMPARE(f->times(), (QStringList{"07:00", "07:30", "08:00", "09:00"}));
        QCOMPARE(f->selectedRow(), 1);
        QCOMPARE(f->events().Items(1)->EventType, quint8(etClose));
        // The flag must be down again once the new row is selected.
        QVERIFY(!f->events().Items(1)->SelectPending);
        QCOMPARE(storedEvents(f->iniPath),
                 (QStringList{"07:00/1", "07:30/4", "08:00/3", "09:00/4"}));
    }

    void editStoresTheReplacementAndSaves()
    {
        addThreeEvents();
        TMainEventsForm *form = f->open();
        form->lstEventList->setCurrentRow(1);
        form->show();
        form->activateWindow();
        // Keyboard shortcuts work only in the active window, so the key must wait for that.
        QVERIFY(QTest::qWaitForWindowActive(form));
        EditorAnswerer editor(storeCloseEventAt(QTime(6, 15)));
        QTest::keyClick(form, Qt::Key_E, Qt::AltModifier); // "&Edit..."
        QTRY_COMPARE(editor.opened, 1);
        QTRY_COMPARE(f->events().Items(0)->Hour, quint16(6));
        // The edited 08:00 event is gone and its replacement sorts in first, so there are still
        // three.
        QCOMPARE(f->times(), (QStringList{"06:15", "07:00", "09:00"}));
        QCOMPARE(f->selectedRow(), 0);
        QCOMPARE(storedEvents(f->iniPath), (QStringList{"06:15/4", "07:00/1", "09:00/4"}));
    }

    void cancelledEditorLeavesRowsAndSelection_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("new") << "sbEventNew";
        QTest::newRow("edit") << "sbEventEdit";
    }
    void cancelledEditorLeavesRowsAndSelection()
    {
        QFETCH(QString, button);
        addThreeEvents();
        TMainEventsForm *form = f->open();
        form->lstEventList->setCurrentRow(2);
        const QList<QListWidgetItem *> before = rowItems(form->lstEventList);
        EditorAnswerer editor(cancelEditor);
        form->findChild<QToolButton *>(button)->click();
        QCOMPARE(editor.opened, 1);
        // Cancel must not even rebuild the rows, and it saves nothing.
        QCOMPARE(rowItems(form->lstEventList), before);
        QCOMPARE(f->selectedRow(), 2);
        QCOMPARE(f->events().Count(), 3);
        QVERIFY(!QFile::exists(f->iniPath));
    }

    void doubleClickEditsTheSelectedRow()
    {
        addThreeEvents();
        TMainEventsForm *form = f->open();
        // Declared before the answerer, which writes to it through a reference from inside the
        // editor's loop.
        QTime shown;
        EditorAnswerer editor([&shown](TEventItemForm *dialog) {
            shown = dialog->findChild<QTimeEdit *>(QStringLiteral("edTime"))->time();
            cancelEditor(dialog);
        });
        const QRect row = form->lstEventList->visualItemRect(form->lstEventList->item(2));
        // The first click selects row 2, and the double click then acts on the selected row; its
        // editor must show 09:00.
        QTest::mouseClick(form->lstEventList->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(form->lstEventList->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(editor.opened, 1);
        QCOMPARE(shown, QTime(9, 0));
    }

    // Delete, Enter and Insert in the list do what their buttons do; with a
    // modifier they are left to the list.
    void listKeysActAsTheirButtons_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // What the key is expected to set off: "delete", or "edit" with the checked kind and the
        // time the editor shows. An empty text means that nothing happens.
        QTest::addColumn<QString>("acts");
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << "delete";
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << "edit rbClose 09:00";
        // Qt reports keypad keys with KeypadModifier set, so this one must not count as a modifier
        // that stops the key.
        QTest::newRow("keypad Enter")
            << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "edit rbClose 09:00";
        QTest::newRow("Insert") << int(Qt::Key_Insert) << 0 << "edit rbMedia now";
        QTest::newRow("Ctrl+Delete") << int(Qt::Key_Delete) << int(Qt::ControlModifier) << "";
    }
    void listKeysActAsTheirButtons()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, acts);
        addThreeEvents();
        TMainEventsForm *form = f->open();
        form->lstEventList->setCurrentRow(2);
        MsgBoxRecorder answers(IDYES);
        QString shown;
        EditorAnswerer editor([&shown](TEventItemForm *dialog) {
            for (QRadioButton *radio : dialog->findChildren<QRadioButton *>())
                if (radio->isChecked())
                    shown = radio->objectName();
            const QTime time = dialog->findChild<QTimeEdit *>(QStringLiteral("edTime"))->time();
            // Row 2 is the 09:00 event, so that time means an edit of it. A new event starts at
            // the present time; under two minutes of difference are allowed, as the test itself
            // takes time.
            if (time == QTime(9, 0))
                shown += QStringLiteral(" 09:00");
            else if (qAbs(time.secsTo(QTime::currentTime())) < 120)
                shown += QStringLiteral(" now"); // a new event's time
            cancelEditor(dialog);
        });
        QTest::keyClick(form->lstEventList, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QString done;
        // Turns what happened into the words of the acts column. A key that sets off nothing
        // leaves the text empty.
        if (editor.opened == 1)
            done = QStringLiteral("edit ") + shown;
        else if (answers.calls().size() == 1 && f->events().Count() == 2)
            done = QStringLiteral("delete");
        QCOMPARE(done, acts);
        // Also catches a key that does two things at once, which the text alone would not show.
        QCOMPARE(editor.opened + answers.calls().size(), acts.isEmpty() ? 0 : 1);
    }

    // The list's context menu: the commands of the selected row, Duplicate among them.
    void contextMenuOffersTheRowCommands()
    {
        addThreeEvents();
        TMainEventsForm *form = f->open();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QWidget *viewport = form->lstEventList->viewport();
        const QRect row = form->lstEventList->visualItemRect(form->lstEventList->item(1));
        QTest::mousePress(viewport, Qt::RightButton, {}, row.center());
        QTest::mouseRelease(viewport, Qt::RightButton, {}, row.center());
        // The offscreen platform cannot give a menu the keyboard.
        const char *noGrab = "This plugin does not support grabbing the keyboard";
        // Each call covers one such warning, and a test fails if the announced warning does not
        // come, so the call is repeated before the second opening of the menu.
        QTest::ignoreMessage(QtWarningMsg, noGrab);
        QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, row.center(),
                                    viewport->mapToGlobal(row.center()));
        QApplication::sendEvent(viewport, &menuAsked);
        QTRY_VERIFY(form->pmEventList->isVisible());
        QCOMPARE(f->selectedRow(), 1);
        QStringList offered;
        // A minus after the text marks a disabled command, so the list expected below also says
        // that all four are enabled.
        for (QAction *action : form->pmEventList->actions())
            offered << action->text() + (action->isEnabled() ? QString() : QStringLiteral("-"));
        QCOMPARE(offered, (QStringList{"&Edit...", "E&xecute", "&Delete...", "D&uplicate"}));
        form->pmEventList->hide();

        // Delete through the menu asks as the button does.
        MsgBoxRecorder answers(IDNO);
        // Answered No, so the three events are still there for what follows.
        form->actEventDelete->trigger();
        QCOMPARE(answers.calls().size(), 1);
        QCOMPARE(f->events().Count(), 3);

        // With no row selected the commands are there but disabled.
        form->lstEventList->clearSelection();
        QTest::ignoreMessage(QtWarningMsg, noGrab);
        QApplication::sendEvent(viewport, &menuAsked);
        QTRY_VERIFY(form->pmEventList->isVisible());
        for (QAction *action : form->pmEventList->actions())
            QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
        form->pmEventList->hide();
    }

    // A copy right after the original, selected, and saved as any edit is.
    void duplicatePlacesACopyAfterTheEvent_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("stored");
        QTest::newRow("media") << 0 << "07:00/1 07:00/1 08:00/3 09:00/4";
        QTest::newRow("close") << 2 << "07:00/1 08:00/3 09:00/4 09:00/4";
    }
    void duplicatePlacesACopyAfterTheEvent()
    {
        QFETCH(int, row);
        QFETCH(QString, stored);
        addThreeEvents();
        // Marked done so that the media row shows that the copy does not take over the mark.
        f->events().Items(0)->Done = true;
        TMainEventsForm *form = f->open();
        form->lstEventList->setCurrentRow(row);
        // Kept to show that the original object stays in its row and the copy comes after it, not
        // the other way round.
        const TEventItem *original = form->RowEvent(row);
        form->actEventDuplicate->trigger();
        QCOMPARE(f->events().Count(), 4);
        QCOMPARE(form->lstEventList->count(), 4);
        QCOMPARE(form->RowEvent(row), original);
        QCOMPARE(f->selectedRow(), row + 1);
        const TEventItem *copy = form->RowEvent(row + 1);
        QCOMPARE(copy->EventType, original->EventType);
        QCOMPARE(EventMediaFile(*copy), EventMediaFile(*original));
        // The copy is the second event at its time, and the index says so.
        QCOMPARE(copy->SameTimeIndex, 2);
        QVERIFY(!copy->Done);
        QCOMPARE(storedEvents(f->iniPath).join(u' '), stored);
    }

    void aFailedSaveIsReportedAndNothingElseIsLost()
    {
        // A file where the data folder should be: the settings cannot be written.
        QFile blocker(f->env.dataHome() + QStringLiteral("/blocked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Done before the events are added and the window is opened, so that neither works with
        // the deleted object.
        delete AppConfig;
        AppConfig = new TAppConfig(blocker.fileName() + QStringLiteral("/SORV.INI"));
        addThreeEvents();
        TMainEventsForm *form = f->open();
        MsgBoxRecorder answers(IDYES);
        ErrorReportRecorder errors;
        form->sbEventDelete->click();
        // The failed save does not undo the delete: the event is gone from memory, and the error
        // is reported once.
        QCOMPARE(f->events().Count(), 2);
        QCOMPARE(errors.messages().size(), 1);
        QVERIFY2(errors.messages()[0].startsWith(QStringLiteral("Unable to write to")),
                 qPrintable(errors.messages()[0]));
    }

    void helpOpensTheHelpFile_data()
    {
        QTest::addColumn<bool>("set");
        QTest::newRow("set") << true;
        QTest::newRow("empty") << false;
    }
    void helpOpensTheHelpFile()
    {
        QFETCH(bool, set);
        TestDesktopPrograms desktop;
        QVERIFY(desktop.registerProgram(QStringLiteral("viewer"),
                                        QStringLiteral("application/vnd.ms-htmlhelp")));
        const QString helpFile = desktop.root() + QStringLiteral("/sorv/SORV.CHM");
        // The content, not only the name, is that of a help file, so the type registered for the
        // viewer can be recognised.
        QVERIFY(writeFile(helpFile, TestDesktopPrograms::chmFileStart()));
        HelpFile = set ? helpFile : QString();
        TMainEventsForm *form = f->open();
        MsgBoxRecorder box;
        QTest::mouseClick(form->sbHelp, Qt::LeftButton);
        if (set)
            QTRY_COMPARE(desktop.opened(QStringLiteral("viewer")), QStringList{helpFile});
        // The opener is a child of the form and goes when it has finished, so the count that
        // follows is final.
        QTRY_VERIFY(!form->findChild<THelpOpener *>());
        QCOMPARE(desktop.opened(QStringLiteral("viewer")).size(), set ? 1 : 0);
        QVERIFY(box.calls().isEmpty());
        // A global, so it is cleared for the tests that come after.
        HelpFile.clear();
    }

    void statusLabel_data()
    {
        QTest::addColumn<bool>("disable");
        QTest::addColumn<bool>("mute");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // DISABLED: any colour as legible on the yellow as the red of NO SOUNDS.
        QTest::newRow("none") << false << false << "" << QColor();
        QTest::newRow("mute") << false << true << "NO SOUNDS" << QColor(Qt::red);
        QTest::newRow("disable") << true << false << "DISABLED" << QColor();
        // DISABLED takes precedence over NO SOUNDS.
        QTest::newRow("both") << true << true << "DISABLED" << QColor();
    }
    void statusLabel()
    {
        QFETCH(bool, disable);
        QFETCH(bool, mute);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        TMainEventsForm *form = f->open();
        form->show();
        QSignalSpy muteSwitched(form, &TMainEventsForm::MuteSwitched);
        QSignalSpy disableSwitched(form, &TMainEventsForm::DisableSwitched);
        // As the tray menu does: set the boxes; their handlers run as for a click.
        form->cbMute->setChecked(mute);
        form->cbDisable->setChecked(disable);
        // Setting a box to the state it already has emits nothing, so the count is 0 for a switch
        // left off.
        QCOMPARE(muteSwitched.size(), mute ? 1 : 0);
        QCOMPARE(disableSwitched.size(), disable ? 1 : 0);
        if (mute)
            QCOMPARE(muteSwitched[0][0].toBool(), true);
        QCOMPARE(form->lbStatus->text(), text);
        // isVisible can be true only while the form is shown, hence the show() above.
        QCOMPARE(form->lbStatus->isVisible(), !text.isEmpty());
        if (!text.isEmpty()) {
            const QColor shown = form->lbStatus->palette().color(QPalette::WindowText);
            if (color.isValid())
                QCOMPARE(shown, color);
            // Red on yellow is (0.9278 + 0.05) / (0.2126 + 0.05), about 3.7, and sets the lowest
            // contrast accepted.
            QVERIFY2(contrast(shown, Qt::yellow) >= contrast(Qt::red, Qt::yellow),
                     qPrintable(shown.name()));
            QCOMPARE(form->lbStatus->palette().color(QPalette::Window), QColor(Qt::yellow));
            // Without it the yellow of the palette would not be painted.
            QVERIFY(form->lbStatus->autoFillBackground());
        }
        form->cbMute->setChecked(false);
        form->cbDisable->setChecked(false);
        QVERIFY(!form->lbStatus->isVisible());
    }
};

int main(int argc, char **argv)
{
    // Comes first, so that nothing made afterwards can already have connected to the bus.
    PrivateSystemBus::PointSystemBusAtNothing(); // never the real system bus
    QApplication app(argc, argv);
    TestMainEvents test;
    return RunTestSuite(&test, argc, argv);
}
#include "tst_mainevents.moc"
