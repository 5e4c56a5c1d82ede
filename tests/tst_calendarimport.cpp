/*
 * Feeds calendar bytes to ImportCalendar and compares the whole result as text, with the same span
 * of 1 January 2026 to 31 December 2028 in both tests. Qt Test runs each test slot once for each
 * row its _data slot adds. One pair covers files that must give exact entries and a count of timed
 * events. The other covers broken input, which must give an error and nothing else.
 */
#include "model/CalendarImport.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QTest>

namespace {

QByteArray Fixture(const QString &Name)
{
    return readFile(qEnvironmentVariable("SORV_SOURCE_DIR") + "/tests/data/ics/" + Name);
}

// Writes one line per entry in list order, so a comparison covers order as well as content. An
// import without entries gives an empty string.
QString Describe(const TCalendarImport &Import)
{
    QStringList Entries;
    for (const TCalendarEntry &Entry : Import.Entries)
        Entries << QStringLiteral("%1..%2 %3 [%4]")
                       .arg(Entry.First.toString(Qt::ISODate), Entry.Last.toString(Qt::ISODate),
                            Entry.Plan, Entry.Description);
    return Entries.join(u'\n');
}

} // namespace

// Calendars as schools, holiday services and mail programs publish them.
class TstCalendarImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsWholeDays_data();
    void readsWholeDays();
    void brokenFileImportsNothing_data();
    void brokenFileImportsNothing();
};

void TstCalendarImport::readsWholeDays_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("entries");
    QTest::addColumn<int>("timed");
    // The December entry stands before the October one: entries are not expected in date order, so
    // sorting them would fail this row.
    QTest::newRow("school holidays, folded lines and a time-zone block")
        << "school-holidays.ics"
        << "2026-12-21..2027-01-06 Holiday [Christmas holidays]\n"
           "2026-10-30..2026-10-30 Holiday [Staff training day, no lessons]"
        << 1;
    // Both dates of an entry are inclusive: Easter, 26 to 29 March, is four days. Boxing Day skips
    // 2027, and the old New Year rule stops after 2027 although 1 January 2028 lies in the span.
    QTest::newRow("public holidays: yearly rules within the span, exceptions, durations")
        << "public-holidays.ics"
        << "2026-12-25..2026-12-25 Holiday [Christmas Day]\n"
           "2027-12-25..2027-12-25 Holiday [Christmas Day]\n"
           "2028-12-25..2028-12-25 Holiday [Christmas Day]\n"
           "2026-12-26..2026-12-26 Holiday [Boxing Day]\n"
           "2028-12-26..2028-12-26 Holiday [Boxing Day]\n"
           "2028-02-29..2028-02-29 Holiday [Leap day]\n"
           "2027-03-26..2027-03-29 Holiday [Easter (Good Friday to Easter Monday)]\n"
           "2026-01-01..2026-01-01 Holiday [New Year's Day (old rule)]\n"
           "2027-01-01..2027-01-01 Holiday [New Year's Day (old rule)]"
        << 0;
    QTest::newRow("midnight to midnight in a named zone counts as whole days")
        << "exams-outlook.ics"
        << "2027-03-15..2027-03-15 Holiday [Mathematics exam]\n"
           "2027-03-17..2027-03-17 Holiday [Physics exam]"
        << 1;
}

void TstCalendarImport::readsWholeDays()
{
    QFETCH(QString, file);
    QFETCH(QString, entries);
    QFETCH(int, timed);
    const QByteArray Data = Fixture(file);
    // Without this, an unread fixture would show up as an import error.
    QVERIFY(!Data.isEmpty());
    const TCalendarImport Import =
        ImportCalendar(Data, "Holiday", QDate(2026, 1, 1), QDate(2028, 12, 31));
    QCOMPARE(Import.Error, QString());
    QCOMPARE(Describe(Import), entries);
    QCOMPARE(Import.TimedEvents, timed);
}

void TstCalendarImport::brokenFileImportsNothing_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("error");
    QTest::newRow("cut off") << Fixture("cut-off.ics") << "This is not a complete iCalendar file.";
    QTest::newRow("a start that is not a date")
        << Fixture("bad-date.ics") << "The calendar file is damaged: ";
    QTest::newRow("a spreadsheet export")
        << Fixture("not-a-calendar.csv") << "This is not a complete iCalendar file.";
    QTest::newRow("empty") << QByteArray() << "This is not a complete iCalendar file.";
    // The explicit length is needed because the first byte is zero, which would otherwise end the
    // string and repeat the empty row. The closing END:VCALENDAR must not be enough to pass as a
    // calendar.
    QTest::newRow("binary") << QByteArray("\0\xff\xfe END:VCALENDAR", 17)
                            << "This is not a complete iCalendar file.";
    // The first event is valid, yet no entry may come back: one bad event rejects the whole file.
    QTest::newRow("an event without a start")
        << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:"
                      "20261224\r\nSUMMARY:ok\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nSUMMARY:no "
                      "start\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
        << "The calendar file has an event without a start date.";
}

void TstCalendarImport::brokenFileImportsNothing()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, error);
    const TCalendarImport Import =
        ImportCalendar(data, "Holiday", QDate(2026, 1, 1), QDate(2028, 12, 31));
    // Only the start is compared, since the damaged-file message goes on with details after its
    // colon.
    QVERIFY2(Import.Error.startsWith(error), qPrintable(Import.Error));
    QVERIFY(Import.Error.size() >= error.size());
    QCOMPARE(Describe(Import), QString());
    QCOMPARE(Import.TimedEvents, 0);
}

SORV_TEST_GUILESS_MAIN(TstCalendarImport)
#include "tst_calendarimport.moc"
