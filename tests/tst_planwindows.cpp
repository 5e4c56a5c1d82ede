/*
 * Works the plan windows the way a user would and checks what they show, ask and leave in the
 * global AppConfig. Each test constructs an EventsWindowFixture before it touches AppConfig; most
 * then load the same school year and open the main form, the event editor or a calendar dialog on
 * those settings. Time comes from Fixture.now, so dates in the expectations are fixed. Where a
 * message box is expected, a MsgBoxRecorder must be alive before the call that raises it. Modal
 * dialogs block their caller, so the code that answers them is queued first. The last test joins
 * both sides, comparing the scheduler's marks with the calendar preview day by day.
 */
#include "EventFormDriver.h"
#include "EventsWindowFixture.h"
#include "model/UIniFilesExt.h"
#include "support/SchoolYear.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "ui/CalendarDialog.h"
#include "ui/DateField.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextCharFormat>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace EventFormDriver;

namespace {

// The expectations below lean on this data: the plans Normal, Half day, Holiday and Exam day in
// that order, six events (three in Normal, two in Half day, one in Holiday, none in Exam day) and
// five calendar entries. A change to it shifts counts and texts in many tests.
void LoadSchoolYear()
{
    TIniFileExt Ini{QString()};
    Ini.LoadFromData(SchoolYearIni());
    AppConfig->LoadFromIni(Ini);
}

// "HH:MM" of the rows the list shows, in order.
QStringList VisibleRows(TMainEventsForm &Form)
{
    // The list keeps a row for events of every plan and hides those of plans not shown, so
    // counting rows alone would prove nothing. Both numbers are padded to two digits: hour 7 and
    // minute 5 give "07:05".
    QStringList Rows;
    for (int Row = 0; Row < Form.lstEventList->count(); ++Row)
        if (!Form.lstEventList->item(Row)->isHidden()) {
            const TEventItem *Event = Form.RowEvent(Row);
            Rows << QStringLiteral("%1:%2")
                        .arg(Event->Hour, 2, 10, QLatin1Char('0'))
                        .arg(Event->Minute, 2, 10, QLatin1Char('0'));
        }
    return Rows;
}

// Finds the first event with exactly this time and plan name, case included, or gives -1. The
// tests also use the result as a row number of lstEventList, which works because rows and events
// share their order.
qint32 IndexAt(int Hour, int Minute, const QString &Plan)
{
    for (qint32 I = 0; I < AppConfig->Events.Count(); ++I) {
        const TEventItem *E = AppConfig->Events.Items(I);
        if (E->Hour == Hour && E->Minute == Minute && E->Plan == Plan)
            return I;
    }
    return -1;
}

// Needs SORV_SOURCE_DIR in the environment; unset, the path would begin at /tests and the sample
// calendars would not be found.
QString IcsPath(const QString &Name)
{
    return qEnvironmentVariable("SORV_SOURCE_DIR") + "/tests/data/ics/" + Name;
}

// Once the next modal dialog is up, Act is given the input dialog it is (or null).
template <typename F> void OnNextInputDialog(F Act)
{
    // Call this before the code that opens the dialog, since that code does not return until the
    // dialog closes. The zero timer then fires inside the dialog's own event loop. Act is copied,
    // but what it captures by reference must outlive the dialog.
    QTimer::singleShot(
        0, [Act] { Act(qobject_cast<QInputDialog *>(QApplication::activeModalWidget())); });
}

} // namespace

// The plans in the windows: the events window's plan chooser and line about
// today, the event editor's plan and days, and the calendar dialog.
class TstPlanWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot ending in _data with the slot of the same name and runs the latter once
    // for each row; the names must match exactly.
    void editorStoresPlanAndDays_data();
    void editorStoresPlanAndDays();
    void editorRefusesNoDay();
    void newEventGoesToTheShownPlan();
    void windowShowsOnePlanAndToday();
    void movesStayInTheShownPlan();
    void deletePlanAsksFirst_data();
    void deletePlanAsksFirst();
    void renameAndAddPlans();
    void calendarEntriesAndPreview();
    void calendarImport_data();
    void calendarImport();
    void importOffersAQuietPlan_data();
    void importOffersAQuietPlan();
    void importIntoANewPlan();
    void typedDatesGiveThatDate_data();
    void typedDatesGiveThatDate();
    void entryRefusesLastDayBeforeFirst();
    void schedulerAgreesWithThePreviewAllYear();
};

// "clicks" names the controls pressed in order, starting from an event set for Saturday and Sunday
// ("67"). In the third row the days go 67, then 1234567 with sbDaysAll, 12345 with sbDaysWork, and
// 123456 once cbDay6 is toggled on.
void TstPlanWindows::editorStoresPlanAndDays_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("days");
    QTest::newRow("untouched") << QStringList{} << "Normal"
                               << "67";
    QTest::newRow("every day") << QStringList{"sbDaysAll"} << "Normal"
                               << "1234567";
    QTest::newRow("Mon-Fri, then Saturday too")
        << QStringList{"sbDaysAll", "sbDaysWork", "cbDay6"} << "Normal"
        << "123456";
    QTest::newRow("Monday too, another plan") << QStringList{"cbDay1"} << "Exam day"
                                              << "167";
}

void TstPlanWindows::editorStoresPlanAndDays()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, plan);
    QFETCH(QString, days);
    EventsWindowFixture Fixture;
    LoadSchoolYear();
    MsgBoxRecorder Boxes;
    const qint32 Index = IndexAt(6, 0, "Normal"); // the weekend volume
    // The lambda runs while the editor is open, and Edit's result tells whether the event was
    // stored. The first checks confirm that the form was filled from the event, without which the
    // clicks would start from the wrong days.
    const bool Stored = Edit(Index, [&](TEventItemForm &Form) {
        QCOMPARE(Control<QComboBox>(Form, "cbEventPlan")->currentText(), QString("Normal"));
        QVERIFY(!Control<QCheckBox>(Form, "cbDay5")->isChecked());
        QVERIFY(Control<QCheckBox>(Form, "cbDay6")->isChecked());
        for (const QString &Name : clicks)
            Click(Form, Name.toLatin1().constData());
        auto *Plans = Control<QComboBox>(Form, "cbEventPlan");
        Plans->setCurrentIndex(Plans->findText(plan));
        Click(Form, "sbOK");
    });
    QVERIFY(Stored);
    QCOMPARE(Boxes.calls().size(), 0);
    // The stored event is expected at the end of the list, not at its old index, so Index is no
    // longer used here. Hour and type then prove that it is the same weekend volume event.
    const TEventItem *Event = AppConfig->Events.Items(AppConfig->Events.Count() - 1);
    QCOMPARE(Event->Hour, quint16(6));
    QCOMPARE(Event->EventType, quint8(etVolume));
    QCOMPARE(Event->Plan, plan);
    QCOMPARE(Weekdays::ToKey(Event->Weekdays), days);
}

// Takes both days off a "67" event, so that none is left when OK is pressed. The refusal has to
// keep the form open, show one message and leave the stored event as it was.
void TstPlanWindows::editorRefusesNoDay()
{
    EventsWindowFixture Fixture;
    LoadSchoolYear();
    MsgBoxRecorder Boxes;
    const qint32 Index = IndexAt(6, 0, "Normal"); // Saturday and Sunday
    const bool Stored = Edit(Index, [&](TEventItemForm &Form) {
        Click(Form, "cbDay6");
        Click(Form, "cbDay7");
        Click(Form, "sbOK");
        QVERIFY(Form.isVisible());
        QCOMPARE(Boxes.calls().size(), 1);
        QCOMPARE(Boxes.calls().first().Text, QString("Choose at least one day of the week."));
    });
    QVERIFY(!Stored);
    // Nothing was stored, so the event is still at Index, unlike after a successful edit.
    QCOMPARE(Weekdays::ToKey(AppConfig->Events.Items(Index)->Weekdays), QString("67"));
}

void TstPlanWindows::newEventGoesToTheShownPlan()
{
    EventsWindowFixture Fixture;
    LoadSchoolYear();
    MsgBoxRecorder Boxes;
    Fixture.open();
    TMainEventsForm &Form = *Fixture.form;
    Form.ShowPlan("Exam day");
    TEventItemForm Dialog(&Form);
    // The plan has to be set before EditEvent(-1), which edits a new event instead of an existing
    // one; the lambda then finds it already chosen in the combo box.
    Dialog.SetNewEventPlan(Form.ShownPlan());
    // Queued ahead of EditEvent, which blocks while the dialog is open.
    QTimer::singleShot(0, &Dialog, [&] {
        QCOMPARE(Control<QComboBox>(Dialog, "cbEventPlan")->currentText(), QString("Exam day"));
        Control<QAbstractButton>(Dialog, "rbClose")->setChecked(true);
        Click(Dialog, "sbOK");
        // If OK is refused the dialog stays up and EditEvent would never return. Rejecting it
        // turns a hang into a failed check.
        if (Dialog.isVisible())
            Dialog.reject();
    });
    QVERIFY(Dialog.EditEvent(-1));
    Form.ShowEditedEvent();
    QCOMPARE(Form.ShownPlan(), QString("Exam day"));
    // Exam day has no events in the loaded data, so the single visible row can only be the new
    // one.
    QCOMPARE(VisibleRows(Form).size(), 1);
    QVERIFY(Form.SelectedIndex() >= 0);
    QCOMPARE(Form.RowEvent(Form.SelectedIndex())->Plan, QString("Exam day"));
}

void TstPlanWindows::windowShowsOnePlanAndToday()
{
    EventsWindowFixture Fixture;
    LoadSchoolYear();
    // A Thursday that no calendar entry covers, so Normal applies. It also tells the two Normal
    // events apart further down: 07:55 runs Monday to Friday, 06:00 at weekends.
    Fixture.now = QDateTime(QDate(2026, 12, 17), QTime(10, 0));
    Fixture.open();
    TMainEventsForm &Form = *Fixture.form;
    QCOMPARE(Form.lbToday->text(), QString("Today, Thursday, 17 December: Normal"));
    QCOMPARE(Form.ShownPlan(), QString("Normal"));
    QCOMPARE(VisibleRows(Form), QStringList({"06:00", "07:55", "08:00"}));
    QVERIFY(Form.SelectedIndex() >= 0);
    QVERIFY(!Form.lstEventList->item(Form.SelectedIndex())->isHidden());
    // Today: the Mon-Fri bell runs, the weekend volume does not.
    QVERIFY(Form.RunsToday(*AppConfig->Events.Items(IndexAt(7, 55, "Normal"))));
    QVERIFY(!Form.RunsToday(*AppConfig->Events.Items(IndexAt(6, 0, "Normal"))));

    Form.cbPlan->setCurrentIndex(Form.cbPlan->findText("Half day"));
    QCOMPARE(VisibleRows(Form), QStringList({"11:30", "12:00"}));
    QCOMPARE(Form.RowEvent(Form.SelectedIndex())->Plan, QString("Half day"));
    // The scheduler marks the row of an event it runs, perhaps of another plan:
    // a hidden row is never the one Edit or Delete would act on.
    Form.lstEventList->setCurrentRow(IndexAt(7, 55, "Normal"));
    QCOMPARE(Form.SelectedIndex(), -1);
    QVERIFY(!Form.sbEventDelete->isEnabled());

    // The clock passes midnight into a half day inside the holidays.
    Fixture.now = QDateTime(QDate(2026, 12, 23), QTime(0, 0, 5));
    // Nothing here tells the form that the time has changed; it has to notice by itself, so the
    // label is polled until it matches or the wait runs out.
    QTRY_COMPARE(Form.lbToday->text(), QString("Today, Wednesday, 23 December: Half day"));
    QVERIFY(Form.RunsToday(*AppConfig->Events.Items(IndexAt(12, 0, "Half day"))));
    Fixture.now = QDateTime(QDate(2026, 12, 24), QTime(0, 0, 5));
    // The entry's own text follows the plan name in brackets. The day before showed no brackets,
    // because there the half day took precedence over the holidays around it.
    QTRY_COMPARE(Form.lbToday->text(),
                 QString("Today, Thursday, 24 December: Holiday (Christmas holidays)"));
}

void TstPlanWindows::movesStayInTheShownPlan()
{
    EventsWindowFixture Fixture;
    LoadSchoolYear();
    Fixture.open();
    TMainEventsForm &Form = *Fixture.form;
    Form.ShowPlan("Half day");
    const qint32 Row = IndexAt(12, 0, "Half day");
    Form.lstEventList->setCurrentRow(Row);
    // A move swaps times with the neighbouring event of the shown plan. The media event goes from
    // 12:00 to 11:30 and the stop from 11:30 to 12:00, so the visible times read the same as
    // before. The type and hour of the selected row are what prove that the move happened.
    Form.sbMoveClick(Form.sbMoveUp);
    QCOMPARE(VisibleRows(Form), QStringList({"11:30", "12:00"}));
    QCOMPARE(Form.RowEvent(Form.SelectedIndex())->EventType, quint8(etMedia));
    QCOMPARE(Form.RowEvent(Form.SelectedIndex())->Hour, quint16(11));
    // Normal's events kept their times.
    Form.ShowPlan("Normal");
    QCOMPARE(VisibleRows(Form), QStringList({"06:00", "07:55", "08:00"}));
}

// Half day owns two of the six events, so Yes leaves 6 - 2 = 4 and No leaves all 6. "plans" is the
// remaining plan names in their stored order.
void TstPlanWindows::deletePlanAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("events");
    QTest::addColumn<QString>("plans");
    QTest::newRow("No keeps everything") << IDNO << 6 << "Normal,Half day,Holiday,Exam day";
    QTest::newRow("Yes deletes its events") << IDYES << 4 << "Normal,Holiday,Exam day";
}

void TstPlanWindows::deletePlanAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(int, events);
    QFETCH(QString, plans);
    EventsWindowFixture Fixture;
    LoadSchoolYear();
    Fixture.open();
    TMainEventsForm &Form = *Fixture.form;
    // Answers each box with the row's button, so it has to exist before DeleteShownPlan asks.
    MsgBoxRecorder Boxes(answer);
    Form.ShowPlan("Half day");
    Form.DeleteShownPlan();
    QCOMPARE(Boxes.calls().size(), 1);
    QCOMPARE(
        Boxes.calls().first().Text,
        QString(
            "Delete the plan \"Half day\"? Its events (2) and calendar entries (2) go with it."));
    QCOMPARE(AppConfig->Events.Count(), events);
    QStringList Names;
    for (const TDayPlan &Plan : AppConfig->Plans.Plans())
        Names << Plan.Name;
    QCOMPARE(Names.join(u','), plans);
    if (answer == IDYES) { // and it is in the file
        // A second TAppConfig reads the fixture's settings file afresh. No save is called here, so
        // this shows that deleting a plan writes the file itself.
        TAppConfig Saved(Fixture.iniPath);
        Saved.Load();
        QCOMPARE(Saved.Events.Count(), 4);
        QCOMPARE(Saved.Plans.IndexOf("Half day"), -1);
    }

    // "Normal" cannot go; a plan without events or entries goes without a question.
    Boxes.clear();
    Form.ShowPlan("Normal");
    Form.DeleteShownPlan();
    // The one box is the refusal, not a question, so even a recorder that answers Yes cannot get
    // Normal deleted.
    QCOMPARE(Boxes.calls().size(), 1);
    QCOMPARE(Boxes.calls().first().Text, QString("The plan \"Normal\" cannot be deleted."));
    // Adding a plan also makes it the shown one, which is why DeleteShownPlan can follow without a
    // ShowPlan.
    QVERIFY(Form.AddPlanNamed("Sports day"));
    Boxes.clear();
    Form.DeleteShownPlan();
    QCOMPARE(Boxes.calls().size(), 0);
    QCOMPARE(AppConfig->Plans.IndexOf("Sports day"), -1);
}

void TstPlanWindows::renameAndAddPlans()
{
    EventsWindowFixture Fixture;
    LoadSchoolYear();
    Fixture.open();
    TMainEventsForm &Form = *Fixture.form;
    MsgBoxRecorder Boxes;
    // "Normal" is neither renamed nor deleted: the menu does not offer it.
    Form.ShowPlan("Normal");
    QVERIFY(!Form.actPlanRename->isEnabled());
    QVERIFY(!Form.actPlanDelete->isEnabled());
    // The plan can change through the combo box or through ShowPlan, and the menu actions must
    // follow both ways. The checks therefore go to and fro: by combo box to Half day, back to
    // index 0 (Normal), then by ShowPlan.
    Form.cbPlan->setCurrentIndex(Form.cbPlan->findText("Half day"));
    QVERIFY(Form.actPlanRename->isEnabled());
    QVERIFY(Form.actPlanDelete->isEnabled());
    Form.cbPlan->setCurrentIndex(0);
    QVERIFY(!Form.actPlanRename->isEnabled());
    QVERIFY(!Form.actPlanDelete->isEnabled());
    Form.ShowPlan("Half day");
    QVERIFY(Form.actPlanRename->isEnabled());
    QVERIFY(Form.RenameShownPlan("Short day"));
    QCOMPARE(Form.ShownPlan(), QString("Short day"));
    QCOMPARE(VisibleRows(Form), QStringList({"11:30", "12:00"}));
    // Plan names are compared without regard to case, so "holiday" clashes with Holiday; the
    // message repeats the name as it was typed.
    QVERIFY(!Form.RenameShownPlan("holiday"));
    QCOMPARE(Boxes.calls().last().Text, QString("There is already a plan \"holiday\"."));
    // A name made of spaces is refused as well, and the plan shown stays the same.
    QVERIFY(!Form.AddPlanNamed("  "));
    QVERIFY(Form.AddPlanNamed("Sunday hours"));
    QCOMPARE(Form.ShownPlan(), QString("Sunday hours"));
    QVERIFY(VisibleRows(Form).isEmpty());
    QCOMPARE(Form.SelectedIndex(), -1);
    QVERIFY(!Form.sbEventEdit->isEnabled());
    TAppConfig Saved(Fixture.iniPath);
    Saved.Load();
    // The new plan goes after the four existing ones, hence index 4. The next check shows that a
    // rename carries the plan's events along: both are found under "Short day" in the saved file.
    QCOMPARE(Saved.Plans.IndexOf("Sunday hours"), 4);
    QCOMPARE(Saved.Plans.EventCount("Short day", Saved.Events), 2);
}

void TstPlanWindows::calendarEntriesAndPreview()
{
    EventsWindowFixture Fixture;
    LoadSchoolYear();
    Fixture.now = QDateTime(QDate(2026, 12, 17), QTime(10, 0));
    TCalendarDialog Dialog(*AppConfig);
    QCOMPARE(Dialog.calMonth->selectedDate(), QDate(2026, 12, 17));
    // Fields are separated by tabs: time, plan, action, channel, volume and full path. A stop has
    // no volume or file and shows "-" for both.
    QCOMPARE(Dialog.PreviewLines(), QStringList({"07:55\tNormal\tPlay\t1\t80%\t/bells/start.mp3"}));
    QCOMPARE(Dialog.lvPreview->topLevelItemCount(), 1);
    // The file by its name, which tells files of one folder apart; the path is its hint.
    QCOMPARE(Dialog.lvPreview->topLevelItem(0)->text(5), QString("start.mp3"));
    QCOMPARE(Dialog.lvPreview->topLevelItem(0)->toolTip(5), QString("/bells/start.mp3"));
    // Dates covered are marked in their plan's colour.
    QCOMPARE(Dialog.calMonth->dateTextFormat(QDate(2026, 12, 23)).background().color(),
             QColor(AppConfig->Plans.ColourOf("Half day")));
    // Qt::NoBrush means the day has no background of its own, as expected for a date without a
    // calendar entry.
    QCOMPARE(Dialog.calMonth->dateTextFormat(QDate(2026, 12, 17)).background().style(),
             Qt::NoBrush);

    // An exam day on the 17th: the preview follows at once, the settings on OK only.
    Dialog.AddEntry({QDate(2026, 12, 17), QDate(2026, 12, 17), "exam day", "Maths"});
    // Exam day has no events, so the bell of 07:55 disappears from the preview. The entry was
    // given as "exam day", yet the label below shows the plan's stored spelling.
    QCOMPARE(Dialog.PreviewLines(), QStringList());
    QCOMPARE(Dialog.lbPreview->text(), QString("Thursday, 17 December 2026: Exam day (Maths) - "
                                               "no events"));
    QCOMPARE(AppConfig->Plans.PlanOn(QDate(2026, 12, 17)), QString("Normal"));
    QCOMPARE(Dialog.lvEntries->topLevelItemCount(), 6);
    // A leap day far beyond the school year: the entry covering it must be found by its real date.
    Dialog.ShowDate(QDate(2028, 2, 29));
    QCOMPARE(Dialog.PreviewLines(), QStringList({"11:30\tHalf day\tStop\t2\t-\t-",
                                                 "12:00\tHalf day\tPlay\t2\t80%\t/bells/end.mp3"}));
    Dialog.accept();
    QCOMPARE(AppConfig->Plans.PlanOn(QDate(2026, 12, 17)), QString("Exam day"));

    // Delete the Christmas holidays (second by date, after the exam day).
    TCalendarDialog Again(*AppConfig);
    QCOMPARE(Again.lvEntries->topLevelItem(1)->text(3), QString("Christmas holidays"));
    Again.lvEntries->setCurrentItem(Again.lvEntries->topLevelItem(1));
    QVERIFY(Again.sbEntryDelete->isEnabled());
    Again.sbEntryDelete->click();
    QCOMPARE(Again.lvEntries->topLevelItemCount(), 5);
    // A Monday that the deleted holidays used to cover; without them it falls back to Normal and
    // its 07:55 bell.
    Again.ShowDate(QDate(2026, 12, 28));
    QCOMPARE(Again.PreviewLines(), QStringList({"07:55\tNormal\tPlay\t1\t80%\t/bells/start.mp3"}));
    Again.reject();
    // Rejecting drops the deletion. Six is the five loaded entries plus the exam day accepted
    // earlier.
    QCOMPARE(AppConfig->Plans.Entries.size(), size_t(6));

    // A time out of range from a hand-edited file is shown as never running, not as a run.
    const qint32 Broken =
        AppConfig->Events.AddMedia(25, 61, -1, true, false, 3, "/bells/x.mp3", 50);
    TCalendarDialog WithBroken(*AppConfig);
    WithBroken.ShowDate(QDate(2026, 12, 16));
    QCOMPARE(WithBroken.PreviewLines(),
             QStringList({"07:55\tNormal\tPlay\t1\t80%\t/bells/start.mp3"}));
    // The two views differ on purpose: PreviewLines lists what will run, while the tree has an
    // extra row for the event at 25:61 so that a user can see why it stays silent.
    QCOMPARE(WithBroken.lvPreview->topLevelItemCount(), 2);
    const QTreeWidgetItem *Never = WithBroken.lvPreview->topLevelItem(1);
    QCOMPARE(Never->text(0), QString("25:61"));
    QCOMPARE(Never->toolTip(0), QString("Never falls due: 25:61 is not a time of day"));
    WithBroken.reject();
    AppConfig->Events.Delete(Broken);
}

// "%1" stands for the path of the imported file and is filled in by the test. "again" is the
// message for a second import of the same file: entries already there are reported as such, while
// a file that could not be used gives the same error twice.
void TstPlanWindows::calendarImport_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("again");
    QTest::newRow("school holidays")
        << "school-holidays.ics" << 2
        << "2 calendar entries imported for the plan \"Holiday\".\n"
           "1 event with a time of day was left out."
        << "Nothing was imported: every calendar entry of %1 is already there.\n"
           "1 event with a time of day was left out.";
    QTest::newRow("one of each: no plural")
        << "one-day.ics" << 1
        << "1 calendar entry imported for the plan \"Holiday\".\n"
           "1 event with a time of day was left out."
        << "Nothing was imported: every calendar entry of %1 is already there.\n"
           "1 event with a time of day was left out.";
    const QString CutOff = "Nothing was imported from %1.\nThis is not a complete iCalendar file.";
    QTest::newRow("cut off") << "cut-off.ics" << 0 << CutOff << CutOff;
    const QString Missing = "Cannot read %1: No such file or directory";
    QTest::newRow("missing") << "no-such-file.ics" << 0 << Missing << Missing;
}

void TstPlanWindows::calendarImport()
{
    QFETCH(QString, file);
    QFETCH(int, added);
    QFETCH(QString, message);
    QFETCH(QString, again);
    EventsWindowFixture Fixture;
    Fixture.now = QDateTime(QDate(2026, 9, 1), QTime(10, 0));
    QCOMPARE(AppConfig->Plans.AddPlan("Holiday"), QString());
    MsgBoxRecorder Boxes;
    TCalendarDialog Dialog(*AppConfig);
    // The plan is named in lower case here and as "Holiday" the second time. Both must find the
    // same plan, or the repeat would not count as a duplicate.
    QCOMPARE(Dialog.ImportFile(IcsPath(file), "holiday"), added);
    QCOMPARE(Boxes.calls().size(), 1);
    // A successful import does not name the file, and QString::arg warns when there is no place
    // marker to fill, so it is called just for the texts that have one.
    QCOMPARE(Boxes.calls().first().Text,
             message.contains("%1") ? message.arg(IcsPath(file)) : message);
    QCOMPARE(Dialog.lvEntries->topLevelItemCount(), added);
    // The same file again adds nothing twice, and says why.
    QCOMPARE(Dialog.ImportFile(IcsPath(file), "Holiday"), 0);
    QCOMPARE(Boxes.calls().size(), 2);
    QCOMPARE(Boxes.calls().last().Text, again.arg(IcsPath(file)));
    QCOMPARE(int(Dialog.Entries().size()), added);
    Dialog.accept();
    QCOMPARE(int(AppConfig->Plans.Entries.size()), added);
    // An entry's last day still belongs to it, so the plan must hold on that date too. For the
    // files that fail there are no entries and the loop checks nothing.
    for (const TCalendarEntry &Entry : AppConfig->Plans.Entries)
        QCOMPARE(AppConfig->Plans.PlanOn(Entry.Last), QString("Holiday"));
}

void TstPlanWindows::importOffersAQuietPlan_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("deleted");
    QTest::addColumn<QString>("offered");
    // Half day rings, Holiday only shuts down, Exam day has no events.
    QTest::newRow("Normal shown: the plan without events")
        << "Normal" << QStringList() << "Exam day";
    QTest::newRow("a quiet plan shown: that one") << "Holiday" << QStringList() << "Holiday";
    QTest::newRow("a ringing plan shown: not that one")
        << "Half day" << QStringList() << "Exam day";
    QTest::newRow("only a ringing plan: a new one")
        << "Half day" << QStringList{"Holiday", "Exam day"} << "New plan...";
}

void TstPlanWindows::importOffersAQuietPlan()
{
    QFETCH(QString, shown);
    QFETCH(QStringList, deleted);
    QFETCH(QString, offered);
    EventsWindowFixture Fixture;
    LoadSchoolYear();
    // Done before the dialog is built, because the choices come from the plans it is given. With
    // Holiday and Exam day gone, Normal and Half day remain, both of which ring.
    for (const QString &Plan : deleted)
        AppConfig->Plans.DeletePlan(Plan, AppConfig->Events);
    TCalendarDialog Dialog(*AppConfig, nullptr, shown);
    QString Offered;
    QStringList Choices;
    OnNextInputDialog([&](QInputDialog *Ask) {
        QVERIFY(Ask);
        Offered = Ask->textValue();
        Choices = Ask->comboBoxItems();
        Ask->reject();
    });
    // The queued lambda notes the offer and cancels, and a cancelled question gives no plan name.
    QCOMPARE(Dialog.AskImportPlan(), QString());
    QCOMPARE(Offered, offered);
    // One choice for each plan plus "New plan..." at the end: 4 + 1 = 5 with the full school year,
    // 2 + 1 = 3 after two deletions.
    QCOMPARE(Choices.size(), int(AppConfig->Plans.Plans().size()) + 1);
    QCOMPARE(Choices.last(), QString("New plan..."));
}

void TstPlanWindows::importIntoANewPlan()
{
    EventsWindowFixture Fixture;
    Fixture.now = QDateTime(QDate(2026, 9, 1), QTime(10, 0));
    LoadSchoolYear();
    // Not read afterwards, but ImportFile reports its result in a message box, which would
    // otherwise wait for a user.
    MsgBoxRecorder Boxes;
    TCalendarDialog Dialog(*AppConfig, nullptr, "Normal");
    OnNextInputDialog([](QInputDialog *Ask) {
        QVERIFY(Ask);
        Ask->setTextValue("New plan...");
        // Armed before the first dialog is accepted, because AskImportPlan goes straight on to ask
        // for the name and blocks again.
        OnNextInputDialog([](QInputDialog *Name) {
            QVERIFY(Name);
            Name->setTextValue("Holidays");
            Name->accept();
        });
        Ask->accept();
    });
    QCOMPARE(Dialog.AskImportPlan(), QString("Holidays"));
    QCOMPARE(Dialog.ImportFile(IcsPath("school-holidays.ics"), "Holidays"), 2);
    // The settings get the plan on OK only, with the entries that name it.
    QCOMPARE(AppConfig->Plans.IndexOf("Holidays"), -1);
    Dialog.accept();
    // Any index above 0 will do: the plan exists and has not taken the place of Normal, which
    // comes first.
    QVERIFY(AppConfig->Plans.IndexOf("Holidays") > 0);
    QCOMPARE(AppConfig->Plans.PlanOn(QDate(2027, 1, 5)), QString("Holidays"));
    QCOMPARE(AppConfig->Plans.EventCount("Holidays", AppConfig->Events), 0);
}

// Positions refer to the text "2026-12-17": characters 0 to 3 are the year and 8 to 9 the day.
// Selecting from 8 with length 2 and typing "24" gives 2026-12-24. An impossible date must give an
// invalid QDate, not a nearby day.
void TstPlanWindows::typedDatesGiveThatDate_data()
{
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<int>("selectLength");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::newRow("ISO with dashes") << 0 << 10 << "2026-12-18" << QDate(2026, 12, 18);
    QTest::newRow("digits only") << 0 << 10 << "20270106" << QDate(2027, 1, 6);
    QTest::newRow("a year over the selected one") << 0 << 4 << "2027" << QDate(2027, 12, 17);
    QTest::newRow("a day over the selected one") << 8 << 2 << "24" << QDate(2026, 12, 24);
    QTest::newRow("no such day") << 0 << 10 << "2026-02-30" << QDate();
}

void TstPlanWindows::typedDatesGiveThatDate()
{
    QFETCH(int, selectFrom);
    QFETCH(int, selectLength);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    EventsWindowFixture Fixture;
    const QDate Shown(2026, 12, 17);
    TCalendarEntryDialog Dialog(AppConfig->Plans, {Shown, Shown, "Normal", QString()}, nullptr);
    for (TDateField *Field : {Dialog.edFirst, Dialog.edLast}) {
        QCOMPARE(Field->date(), Shown);
        Field->edText->setSelection(selectFrom, selectLength);
        // Keys arrive one at a time; the first replaces the selection and the rest follow it. The
        // field thus passes through incomplete texts such as "2-12-17", and must not rewrite them
        // or the later digits would land in the wrong place.
        QTest::keyClicks(Field->edText, typed);
        QCOMPARE(Field->date(), date);
    }
}

void TstPlanWindows::entryRefusesLastDayBeforeFirst()
{
    EventsWindowFixture Fixture;
    MsgBoxRecorder Boxes;
    TCalendarEntryDialog Dialog(
        AppConfig->Plans, {QDate(2027, 1, 6), QDate(2026, 12, 21), "Normal", "Christmas"}, nullptr);
    Dialog.accept();
    // The dialog is never shown; accept() is called directly. A refusal leaves the result at its
    // initial value, Rejected.
    QCOMPARE(Dialog.result(), int(QDialog::Rejected));
    QCOMPARE(Boxes.calls().size(), 1);
    QCOMPARE(Boxes.calls().first().Text,
             QString("The last day (2026-12-21) comes before the first day (2027-01-06)."));
    // No date at all is refused too, with what was typed.
    Dialog.edLast->edText->setText("2027-02-30");
    Dialog.accept();
    QCOMPARE(Dialog.result(), int(QDialog::Rejected));
    QCOMPARE(Boxes.calls().size(), 2);
    QCOMPARE(Boxes.calls().last().Text,
             QString("The last day \"2027-02-30\" is not a date; write it as 2026-12-24."));
    // Put right, it is taken as typed, not swapped.
    Dialog.edLast->setDate(QDate(2027, 1, 8));
    Dialog.accept();
    QCOMPARE(Dialog.result(), int(QDialog::Accepted));
    // Still the two boxes from before: the corrected dates raise no further message.
    QCOMPARE(Boxes.calls().size(), 2);
    QCOMPARE(Dialog.Entry().First, QDate(2027, 1, 6));
    QCOMPARE(Dialog.Entry().Last, QDate(2027, 1, 8));
}

void TstPlanWindows::schedulerAgreesWithThePreviewAllYear()
{
    // Close events stand for any kind: the scheduler runs them without sound.
    EventsWindowFixture Fixture;
    LoadSchoolYear();
    // Only the events are replaced; the plans and calendar entries of the school year stay and
    // decide which plan each date has.
    AppConfig->Events.Clear();
    struct TSpec
    {
        int Hour, Minute;
        const char *Plan;
        quint8 Days;
        bool Enabled;
    };
    // Each plan has its own times, so a line of time and plan identifies one event. The cases
    // cover weekdays, weekends, all days and a disabled event.
    const TSpec Specs[] = {{7, 55, "Normal", Weekdays::MondayToFriday, true},
                           {6, 0, "Normal", Weekdays::Bit(6) | Weekdays::Bit(7), true},
                           {8, 0, "Normal", Weekdays::All, false},
                           {11, 30, "Half day", Weekdays::MondayToFriday, true},
                           {12, 0, "Half day", Weekdays::All, true},
                           {20, 0, "Holiday", Weekdays::All, true}};
    for (const TSpec &Spec : Specs) {
        TEventItem *Event = AppConfig->Events.Items(AppConfig->Events.AddClose(
            quint16(Spec.Hour), quint16(Spec.Minute), -1, Spec.Enabled, false));
        Event->Plan = Spec.Plan;
        Event->Weekdays = Spec.Days;
    }
    // The evening before the first tested day, so the window opens before any of the compared
    // events is due.
    Fixture.now = QDateTime(QDate(2026, 8, 31), QTime(23, 0));
    Fixture.open();
    TCalendarDialog Preview(*AppConfig);
    for (QDate Date(2026, 9, 1); Date <= QDate(2027, 8, 31); Date = Date.addDays(1)) {
        // Every event's time is ticked on every date, including those of plans not in force, so
        // that an event of the wrong plan would get its chance to run and be caught.
        for (const TSpec &Spec : Specs)
            Fixture.tickAt(QDateTime(Date, QTime(Spec.Hour, Spec.Minute, 1)));
        QStringList Ran;
        QStringList Skipped;
        for (qint32 I = 0; I < AppConfig->Events.Count(); ++I) {
            const TEventItem *Event = AppConfig->Events.Items(I);
            const QString Line = QStringLiteral("%1:%2\t%3")
                                     .arg(Event->Hour, 2, 10, QLatin1Char('0'))
                                     .arg(Event->Minute, 2, 10, QLatin1Char('0'))
                                     .arg(Event->Plan);
            // Marks can remain from an earlier day, so they count only if made on this date. On
            // Thursday 17 December 2026 the plan is Normal: 07:55 has run, 06:00 is for weekends
            // and 08:00 is disabled, leaving "07:55" with "Normal" as the one line.
            if (Event->MarkTime.date() == Date && Event->Done)
                Ran << Line;
            if (Event->MarkTime.date() == Date && Event->Skipped)
                Skipped << Line;
        }
        Preview.ShowDate(Date);
        QStringList Expected;
        // Keeps the first two tab-separated fields, time and plan, to match the lines built above.
        // The lists are compared in order, so the preview has to sort its rows as the event list
        // does.
        for (const QString &Line : Preview.PreviewLines())
            Expected << Line.section(u'\t', 0, 1);
        QVERIFY2(Ran == Expected, qPrintable(Date.toString(Qt::ISODate) + ": ran " +
                                             Ran.join(u',') + ", preview " + Expected.join(u',')));
        // Only the disabled event is ever marked skipped, and only on its own days.
        const QStringList SkippedExpected = AppConfig->Plans.PlanOn(Date) == "Normal"
                                                ? QStringList{"08:00\tNormal"}
                                                : QStringList{};
        QVERIFY2(Skipped == SkippedExpected, qPrintable(Date.toString(Qt::ISODate)));
    }
}

// The .moc include has to stay below the class: a Q_OBJECT class defined in a .cpp file needs its
// generated code compiled in the same file.
SORV_TEST_MAIN(TstPlanWindows)
#include "tst_planwindows.moc"
