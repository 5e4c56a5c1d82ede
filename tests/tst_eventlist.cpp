/*
 * Checks how a TEventList sorts, numbers, moves, copies, deletes and marks its events, and how the
 * schedule functions compare times by hour and minute. Many tests start from a short text such as
 * "07:30/1 07:30/2", which Fill turns into events, then call an operation and compare the list,
 * written back as text, with the expected string. Slots ending in _data supply rows, and Qt Test
 * runs the slot of the same name once for each row. Every test that needs a list builds its own,
 * so tests and rows don't depend on one another.
 */
#include "model/EventList.h"
#include "model/Schedule.h"
#include "support/TestMain.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// "HH:MM/Sequence" for each event, in list order.
QString Times(const TEventList &List)
{
    QStringList Parts;
    for (qint32 I = 0; I < List.Count(); ++I) {
        const TEventItem *E = List.Items(I);
        // The hour and minute are padded to two digits, the sequence is not: 7, 5 and 12 give
        // "07:05/12". Specs written this way come back from Times unchanged, so the same text can
        // serve as input and as expected result.
        Parts << QStringLiteral("%1:%2/%3")
                     .arg(E->Hour, 2, 10, QLatin1Char('0'))
                     .arg(E->Minute, 2, 10, QLatin1Char('0'))
                     .arg(E->Sequence);
    }
    return Parts.join(u' ');
}

// Gives each event's number within its time, in list order: 0 for an event alone at its time,
// otherwise 1, 2, 3 and so on. Three events at 07:30 followed by one at 08:00 read "1 2 3 0".
QString SameTimeIndexes(const TEventList &List)
{
    QStringList Parts;
    for (qint32 I = 0; I < List.Count(); ++I)
        Parts << QString::number(List.Items(I)->SameTimeIndex);
    return Parts.join(u' ');
}

// One character for each event, in list order and without separators, so the position of an x in
// the string is the index of the marked event.
QString SelectPendingMarks(const TEventList &List)
{
    QString Marks;
    for (qint32 I = 0; I < List.Count(); ++I)
        Marks += List.Items(I)->SelectPending ? u'x' : u'.';
    return Marks;
}

// Fills List from "HH:MM/Sequence ..." with close events.
void Fill(TEventList &List, const QString &Spec)
{
    // Empty parts are skipped, so an empty Spec adds nothing; the "empty" row of nextSequence_data
    // needs that.
    for (const QString &Part : Spec.split(u' ', Qt::SkipEmptyParts)) {
        // Splits at either separator: "07:05/-4" becomes "07", "05" and "-4", the minus sign
        // staying with the sequence. All three fields must be present, as they are indexed without
        // a check.
        const QStringList Fields = Part.split(QRegularExpression(QStringLiteral("[:/]")));
        // The last two arguments are Enabled and SelectPending. Events are appended in the order
        // of Spec without sorting, which tests rely on when they address them by index. A sequence
        // of -1 can't be written in Spec, because the add operations replace it with the next free
        // number.
        List.AddClose(Fields[0].toUShort(), Fields[1].toUShort(), Fields[2].toInt(), true, false);
    }
}

} // namespace

class TstEventList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compareEvents_data();
    void compareEvents();
    void sortByTime_data();
    void sortByTime();
    void sameTimeIndexFollowsTimeChanges();
    void move_data();
    void move();
    void duplicate_data();
    void duplicate();
    void duplicateCopiesEveryField();
    void badIndexRaisesAndChangesNothing_data();
    void badIndexRaisesAndChangesNothing();
    void deleteFreesAndShifts();
    void nextSequence_data();
    void nextSequence();
    void addOperationsSetKindAndFields();
    void emptyListOperationsDoNothing();
    void clearMarks();
    void scheduleFunctions_data();
    void scheduleFunctions();
};

void TstEventList::compareEvents_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");
    QTest::newRow("equal") << "07:05/12"
                           << "07:05/12" << 0;
    QTest::newRow("hour first") << "07:59/9999"
                                << "08:00/1" << -1;
    QTest::newRow("minute second") << "07:05/99"
                                   << "07:06/1" << -1;
    QTest::newRow("sequence third") << "07:05/13"
                                    << "07:05/12" << 1;
    // Text order decides here: "10000" comes before "9999" because '1' is less than '9', although
    // the number is larger.
    QTest::newRow("five-digit sequence by text") << "07:05/10000"
                                                 << "07:05/9999" << -1;
    // Hours follow text order too: "100:00" precedes "20:00" because its first character is the
    // smaller one.
    QTest::newRow("three-digit hour by text") << "100:00/1"
                                              << "20:00/1" << -1;
    // The minus sign precedes the digits in character order, so this row gets the same answer from
    // text as from numbers.
    QTest::newRow("negative sequence by text") << "07:05/-4"
                                               << "07:05/1" << -1;
}

void TstEventList::compareEvents()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    TEventList List;
    // Fill keeps the order of the text, so a is item 0 and b is item 1.
    Fill(List, a + u' ' + b);
    const int Result = CompareEvents(List.Items(0), List.Items(1));
    // Reduces any result to -1, 0 or 1, because only the sign of CompareEvents matters: a result
    // of 5 gives 1 - 0 = 1, and -5 gives 0 - 1 = -1.
    QCOMPARE((Result > 0) - (Result < 0), sign);
    // Swapping the arguments must flip the sign, and equal events must stay at 0. A sort needs
    // this, or the order would depend on which event is passed first.
    const int Reverse = CompareEvents(List.Items(1), List.Items(0));
    QCOMPARE((Reverse > 0) - (Reverse < 0), -sign);
}

void TstEventList::sortByTime_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("sorted");
    QTest::addColumn<QString>("sameTime");
    QTest::newRow("one") << "09:00/1"
                         << "09:00/1"
                         << "0";
    QTest::newRow("three at 07:30, one at 08:00") << "08:00/1 07:30/4 07:30/2 07:30/3"
                                                  << "07:30/2 07:30/3 07:30/4 08:00/1"
                                                  << "1 2 3 0";
    // Events of one time start out separated here. Their numbers come out as 1 2 1 2 only if
    // numbering happens after sorting, when each run lies together.
    QTest::newRow("runs apart") << "07:30/1 07:31/2 07:30/3 07:31/4"
                                << "07:30/1 07:30/3 07:31/2 07:31/4"
                                << "1 2 1 2";
    QTest::newRow("five-digit sequence") << "07:05/9999 07:05/10000 07:04/1"
                                         << "07:04/1 07:05/10000 07:05/9999"
                                         << "0 1 2";
    QTest::newRow("midnight and late") << "23:59/1 00:00/2"
                                       << "00:00/2 23:59/1"
                                       << "0 0";
}

void TstEventList::sortByTime()
{
    QFETCH(QString, events);
    TEventList List;
    Fill(List, events);
    List.SortByTime();
    QTEST(Times(List), "sorted");
    // NumberSameTime isn't called here: SortByTime has to renumber the events itself.
    QTEST(SameTimeIndexes(List), "sameTime");
}

void TstEventList::sameTimeIndexFollowsTimeChanges()
{
    TEventList List;
    Fill(List, "07:30/1 07:30/2");
    List.SortByTime();
    QCOMPARE(SameTimeIndexes(List), "1 2");
    // Writing the field directly leaves the old numbers 1 and 2 in place. The next sort must reset
    // both, including the one of the 07:30 event, whose own time didn't change but which is now
    // alone.
    List.Items(1)->Minute = 45;
    List.SortByTime();
    QCOMPARE(SameTimeIndexes(List), "0 0");
}

// A move exchanges time and sequence with the neighbour and marks the moved event, but leaves both
// at their index until the next sort. In the first row the event at index 1 holds 09:00/1 and gets
// 07:00/3, so the list reads "09:00/1 07:00/3" with the mark still second. After SortByTime the
// marked event is first.
void TstEventList::move_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("afterMove");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QString>("afterSort");
    QTest::addColumn<QString>("sameTime");
    QTest::addColumn<QString>("marksAfterSort");
    // The moved event (09:00, sequence 1) takes over 07:00/3 and the row above.
    QTest::newRow("up takes the time above") << "07:00/3 09:00/1" << true << 1 << "09:00/1 07:00/3"
                                             << ".x"
                                             << "07:00/3 09:00/1"
                                             << "0 0"
                                             << "x.";
    QTest::newRow("down takes the time below")
        << "07:00/3 09:00/1" << false << 0 << "09:00/1 07:00/3"
        << "x."
        << "07:00/3 09:00/1"
        << "0 0"
        << ".x";
    QTest::newRow("up at the top does nothing")
        << "07:00/1 08:00/2" << true << 0 << "07:00/1 08:00/2"
        << ".."
        << "07:00/1 08:00/2"
        << "0 0"
        << "..";
    // The two directions treat bad indexes differently: MoveUp ignores 0 and anything below it,
    // while an index of Count or more raises an error, as badIndexRaisesAndChangesNothing_data
    // expects.
    QTest::newRow("up below the top does nothing")
        << "07:00/1 08:00/2" << true << -3 << "07:00/1 08:00/2"
        << ".."
        << "07:00/1 08:00/2"
        << "0 0"
        << "..";
    QTest::newRow("down at the bottom does nothing")
        << "07:00/1 08:00/2" << false << 1 << "07:00/1 08:00/2"
        << ".."
        << "07:00/1 08:00/2"
        << "0 0"
        << "..";
    // The mirror image of MoveUp: the last index and anything past it is ignored, while a negative
    // index raises.
    QTest::newRow("down past the bottom does nothing")
        << "07:00/1 08:00/2" << false << 5 << "07:00/1 08:00/2"
        << ".."
        << "07:00/1 08:00/2"
        << "0 0"
        << "..";
    // Times are equal, so exchanging them has no effect and the sequences decide. The event at
    // index 2 gives its 3 for the 2 above it, and the sort then puts it in the middle: "..x"
    // becomes ".x.".
    QTest::newRow("within a run only sequences change")
        << "07:30/1 07:30/2 07:30/3" << true << 2 << "07:30/1 07:30/3 07:30/2"
        << "..x"
        << "07:30/1 07:30/2 07:30/3"
        << "1 2 3"
        << ".x.";
}

void TstEventList::move()
{
    QFETCH(QString, events);
    QFETCH(bool, up);
    QFETCH(int, index);
    TEventList List;
    Fill(List, events);
    up ? List.MoveUp(index) : List.MoveDown(index);
    // Compared before sorting as well, since the sort would hide which values each index received.
    QTEST(Times(List), "afterMove");
    QTEST(SelectPendingMarks(List), "marks");
    List.SortByTime();
    QTEST(Times(List), "afterSort");
    QTEST(SameTimeIndexes(List), "sameTime");
    QTEST(SelectPendingMarks(List), "marksAfterSort");
}

// A copy has to sort directly behind its original, so it takes over the next sequence used at that
// time and the later events shift along. In "first of three" the 07:30 sequences are 1, 2 and 5,
// and the next free number is 6. The copy ends up with 2, leaving 5 and 6 to the events after it.
void TstEventList::duplicate_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("afterSort");
    QTest::addColumn<QString>("marks");
    QTest::newRow("alone at its time") << "07:00/1 08:00/2" << 0 << "07:00/1 07:00/3 08:00/2"
                                       << ".x.";
    QTest::newRow("last of its time") << "07:30/1 07:30/2" << 1 << "07:30/1 07:30/2 07:30/3"
                                      << "..x";
    // The copy sorts right after the original; the later ones keep their order.
    QTest::newRow("first of three")
        << "07:30/1 07:30/2 07:30/5 09:00/4" << 0 << "07:30/1 07:30/2 07:30/5 07:30/6 09:00/4"
        << ".x...";
    QTest::newRow("middle of three")
        << "07:30/1 07:30/2 07:30/5" << 1 << "07:30/1 07:30/2 07:30/5 07:30/6"
        << "..x.";
}

void TstEventList::duplicate()
{
    QFETCH(QString, events);
    QFETCH(int, index);
    TEventList List;
    Fill(List, events);
    // Kept as a pointer because the sort may change the event's index; the loop at the end finds
    // it again by identity.
    const TEventItem *Original = List.Items(index);
    const qint32 Copy = List.Duplicate(index);
    // The copy is appended and its index returned, so indexes below it stay valid until the next
    // sort.
    QCOMPARE(Copy, List.Count() - 1);
    QCOMPARE(List.Items(index), Original);
    List.SortByTime();
    QTEST(Times(List), "afterSort");
    QTEST(SelectPendingMarks(List), "marks");
    // The copy is right after the original.
    for (qint32 I = 0; I < List.Count(); ++I)
        if (List.Items(I) == Original)
            QVERIFY(List.Items(I + 1)->SelectPending);
}

void TstEventList::duplicateCopiesEveryField()
{
    TEventList List;
    List.AddMedia(7, 45, 3, false, false, 4, QStringLiteral("/music/bell.ogg"), 65);
    TEventItem *Original = List.Items(0);
    Original->Plan = QStringLiteral("Half day");
    Original->Weekdays = 0x1f;
    Original->Done = true;
    Original->Failed = true;
    // The run state is filled in on the original so that the checks for an unset state in the copy
    // mean something; with empty values there they would pass even if everything were copied.
    Original->MarkTime = QDateTime(QDate(2024, 3, 14), QTime(7, 45));
    Original->LastRun = Original->MarkTime;
    List.AddStop(8, 0, 4, true, false, 2);
    // Copies are appended, so the media copy lands at index 2 and the stop copy at index 3.
    List.Duplicate(0);
    List.Duplicate(1);
    const auto *Media = static_cast<const TEventMediaItem *>(List.Items(2));
    QCOMPARE(Media->EventType, quint8(etMedia));
    // Seven fields are checked in one string. Enabled is false in the original and prints as 0.
    QCOMPARE(QStringLiteral("%1:%2 %3 %4 %5 %6 %7")
                 .arg(Media->Hour)
                 .arg(Media->Minute)
                 .arg(Media->Enabled)
                 .arg(Media->Channel)
                 .arg(Media->MediaFile)
                 .arg(Media->Volume)
                 .arg(Media->Plan),
             QStringLiteral("7:45 0 4 /music/bell.ogg 65 Half day"));
    QCOMPARE(Media->Weekdays, quint8(0x1f));
    QVERIFY(Media->Serial != Original->Serial);
    // A new event: no marks, never run.
    QVERIFY(!Media->Done && !Media->Failed && !Media->MarkTime.isValid());
    QVERIFY(!Media->LastRun.isValid());
    const auto *Stop = static_cast<const TEventStopItem *>(List.Items(3));
    QCOMPARE(Stop->EventType, quint8(etStop));
    QCOMPARE(Stop->Channel, 2);
}

// The list under test holds three events, so index 3 is Count, the first one past the end.
void TstEventList::badIndexRaisesAndChangesNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("index");
    QTest::newRow("Items(Count)") << "Items" << 3;
    QTest::newRow("Items(-1)") << "Items" << -1;
    QTest::newRow("Delete(Count)") << "Delete" << 3;
    QTest::newRow("Delete(-1)") << "Delete" << -1;
    // The row above index 3 is the valid index 2, so checking only the neighbour would let this
    // through. At index 4 both are out of range.
    QTest::newRow("MoveUp(Count)") << "MoveUp" << 3;
    QTest::newRow("MoveUp(Count+1)") << "MoveUp" << 4;
    QTest::newRow("MoveDown(-1)") << "MoveDown" << -1;
    QTest::newRow("Duplicate(Count)") << "Duplicate" << 3;
}

void TstEventList::badIndexRaisesAndChangesNothing()
{
    QFETCH(QString, operation);
    QFETCH(int, index);
    TEventList List;
    Fill(List, "07:00/1 08:00/2 09:00/3");
    // Stays empty if nothing is raised, which makes the comparison of the message fail.
    QString Message;
    try {
        if (operation == "Items")
            List.Items(index);
        else if (operation == "Delete")
            List.Delete(index);
        else if (operation == "MoveUp")
            List.MoveUp(index);
        else if (operation == "Duplicate")
            List.Duplicate(index);
        else
            List.MoveDown(index);
    } catch (const EListError &Error) {
        Message = Error.Message;
    }
    QCOMPARE(Message, "TBaseList : Index out of bounds");
    // The error must come before any change: no time exchanged, no event added or removed, no mark
    // set.
    QCOMPARE(Times(List), "07:00/1 08:00/2 09:00/3");
    QCOMPARE(SelectPendingMarks(List), "...");
}

void TstEventList::deleteFreesAndShifts()
{
    TEventList List;
    Fill(List, "07:00/1 08:00/2 09:00/3");
    List.Delete(1);
    QCOMPARE(Times(List), "07:00/1 09:00/3");
    // The 09:00 event has moved down from index 2 to 1, so the same index now removes it.
    List.Delete(1);
    List.Delete(0);
    QCOMPARE(List.Count(), 0);
    Fill(List, "07:00/1 08:00/2");
    List.Clear();
    QCOMPARE(List.Count(), 0);
}

void TstEventList::nextSequence_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<int>("next");
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("largest 7") << "07:00/3 07:00/7 07:00/2" << 8;
    // The result never drops below 1: adding one to the largest value here, -2, would give -1.
    QTest::newRow("all negative") << "07:00/-4 07:00/-2" << 1;
    QTest::newRow("zero") << "07:00/0" << 1;
}

void TstEventList::nextSequence()
{
    QFETCH(QString, events);
    QFETCH(int, next);
    TEventList List;
    Fill(List, events);
    QCOMPARE(List.NextSequence(), next);
    // A sequence of -1 asks for the next free number. It must equal the value read just before, so
    // NextSequence only looks at the list and reserves nothing.
    const qint32 Index = List.AddStop(6, 0, -1, true, false, 0);
    QCOMPARE(List.Items(Index)->Sequence, next);
}

void TstEventList::addOperationsSetKindAndFields()
{
    TEventList List;
    List.AddMedia(7, 30, 5, true, true, 2, "/sounds/bell.ogg", 80);
    List.AddVolume(7, 31, -1, false, false, 40);
    List.AddStop(7, 32, -1, true, false, 3);
    List.AddClose(7, 33, -1, true, false);
    List.AddShutdown(7, 34, -1, true, false);
    List.AddVolumeWave(7, 35, -1, true, false, 60);
    List.AddVolumeSynth(7, 36, -1, true, false, 70);
    QCOMPARE(List.Count(), 7);
    for (qint32 I = 0; I < List.Count(); ++I) {
        const TEventItem *E = List.Items(I);
        // The add calls above follow the order of the event kinds, which are numbered from 1.
        // Reordering those calls would break this check and the casts below, which pick each type
        // by its index.
        QCOMPARE(E->EventType, quint8(I + 1));
        QCOMPARE(E->Minute, quint16(30 + I));
        // The first event gets 5 explicitly; the other six pass -1 and continue with 6 to 11.
        QCOMPARE(E->Sequence, 5 + I);
        QCOMPARE(E->SameTimeIndex, 0);
        QVERIFY(!E->Done && !E->Skipped && E->MarkTime.isNull());
    }
    const auto *Media = static_cast<const TEventMediaItem *>(List.Items(0));
    QCOMPARE(Media->Channel, 2);
    QCOMPARE(Media->MediaFile, "/sounds/bell.ogg");
    QCOMPARE(Media->Volume, 80);
    QVERIFY(Media->Enabled && Media->SelectPending);
    QVERIFY(!List.Items(1)->Enabled);
    QCOMPARE(static_cast<const TEventVolumeItem *>(List.Items(1))->Volume, 40);
    QCOMPARE(static_cast<const TEventStopItem *>(List.Items(2))->Channel, 3);
    QCOMPARE(static_cast<const TEventVolumeWaveItem *>(List.Items(5))->Volume, 60);
    QCOMPARE(static_cast<const TEventVolumeSynthItem *>(List.Items(6))->Volume, 70);
}

void TstEventList::emptyListOperationsDoNothing()
{
    TEventList List;
    List.SortByTime();
    List.NumberSameTime();
    List.ClearSelectPending();
    List.ClearRunMarks();
    // Index 0 equals Count in an empty list, yet this must not raise: being at the top takes
    // precedence over the range error.
    List.MoveUp(0);
    QCOMPARE(List.Count(), 0);
    QCOMPARE(List.NextSequence(), 1);
}

void TstEventList::clearMarks()
{
    TEventList List;
    Fill(List, "07:00/1 08:00/2");
    const QDateTime Mark(QDate(2024, 5, 6), QTime(7, 0, 2));
    for (qint32 I = 0; I < List.Count(); ++I) {
        List.Items(I)->Done = true;
        List.Items(I)->Skipped = true;
        List.Items(I)->SelectPending = true;
        List.Items(I)->MarkTime = Mark;
    }
    // Resets Done and Skipped only. MarkTime and SelectPending have to survive, the latter having
    // its own ClearSelectPending.
    List.ClearRunMarks();
    QVERIFY(!List.Items(0)->Done && !List.Items(1)->Skipped);
    QCOMPARE(List.Items(1)->MarkTime, Mark);
    QCOMPARE(SelectPendingMarks(List), "xx");
    List.ClearSelectPending();
    QCOMPARE(SelectPendingMarks(List), "..");
}

void TstEventList::scheduleFunctions_data()
{
    QTest::addColumn<QDateTime>("a");
    QTest::addColumn<QDateTime>("b");
    QTest::addColumn<bool>("sameHourMinute");
    // Seconds and milliseconds are not zero, so TimeToMinute has something to remove: 07:30:15.250
    // must become 07:30:00.000.
    const QDateTime Base(QDate(2024, 3, 1), QTime(7, 30, 15, 250));
    QTest::newRow("same minute, other second and day")
        << Base << QDateTime(QDate(2023, 1, 9), QTime(7, 30, 59)) << true;
    QTest::newRow("next minute") << Base << Base.addSecs(60) << false;
    QTest::newRow("same minute, other hour") << Base << Base.addSecs(3600) << false;
}

void TstEventList::scheduleFunctions()
{
    QFETCH(QDateTime, a);
    QFETCH(QDateTime, b);
    QTEST(SameHourMinute(a, b), "sameHourMinute");
    QCOMPARE(TimeToMinute(a), QTime(a.time().hour(), a.time().minute(), 0, 0));
    QVERIFY(IsEventTime(quint16(a.time().hour()), quint16(a.time().minute()), a));
    // With hour and minute swapped, 30 and 7 must not match 07:30. That holds only while the two
    // values of a differ, which new rows have to respect.
    QVERIFY(!IsEventTime(quint16(a.time().minute()), quint16(a.time().hour()), a));
    // SameTime takes the four numbers instead of two date-times and must agree with SameHourMinute
    // on every row.
    QTEST(SameTime(quint16(a.time().hour()), quint16(a.time().minute()), quint16(b.time().hour()),
                   quint16(b.time().minute())),
          "sameHourMinute");
}

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included below, after the
// class, for the slots to be found and linked.
SORV_TEST_GUILESS_MAIN(TstEventList)
#include "tst_eventlist.moc"
