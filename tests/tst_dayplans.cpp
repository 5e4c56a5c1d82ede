/*
 * Checks how day plans, calendar entries and weekdays decide which events run on a date, and how
 * they are read, written, renamed and deleted. Load and Save pass INI text through a TIniFileExt
 * in memory, so the tests need no files. RunsOn and Describe turn a configuration into one line of
 * text, which is what most tests compare. Events and calendar entries refer to plans by name, so
 * the operations on plans also take the event list and must keep all three in step.
 */
#include "model/Config.h"
#include "model/DayPlans.h"
#include "model/UIniFilesExt.h"
#include "support/SchoolYear.h"
#include "support/TestMain.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// The dates and counts in the tests below rely on this text: four plans, five calendar entries and
// six events. Being const, it can be shared by the tests.
const QByteArray SchoolFile = SchoolYearIni();

void Load(TAppConfig &Config, const QByteArray &Data)
{
    TIniFileExt Ini{QString()};
    Ini.LoadFromData(Data);
    Config.LoadFromIni(Ini);
}

// Start is the text the configuration is saved over. Left out, the result holds just what
// SaveToIni writes; given, it also shows what becomes of lines already there.
QByteArray Save(const TAppConfig &Config, const QByteArray &Start = QByteArray())
{
    TIniFileExt Ini{QString()};
    Ini.LoadFromData(Start);
    Config.SaveToIni(Ini);
    return Ini.SaveToData();
}

// "HH:MM kind" of each event that runs on Date, in order; then the plan of the day.
QString RunsOn(const TAppConfig &Config, const QDate &Date)
{
    QStringList Parts;
    for (const TEventItem *Event : Config.Plans.EventsOn(Config.Events, Date)) {
        Parts << QStringLiteral("%1:%2/%3")
                     .arg(Event->Hour, 2, 10, QLatin1Char('0'))
                     .arg(Event->Minute, 2, 10, QLatin1Char('0'))
                     .arg(Event->EventType);
        // EventsOn and RunsOn answer the same question in two ways. The added words match no
        // expected text, so a listed event that RunsOn denies fails the test.
        if (!Config.Plans.RunsOn(*Event, Date))
            Parts << QStringLiteral("(listed but RunsOn disagrees)");
    }
    return Config.Plans.PlanOn(Date) + QStringLiteral(": ") + Parts.join(u' ');
}

// The plans, the calendar entries and each event's plan and days, in one text.
QString Describe(const TAppConfig &Config)
{
    // Colours are not part of this text and are checked separately where they matter.
    QStringList Plans;
    for (const TDayPlan &Plan : Config.Plans.Plans())
        Plans << Plan.Name;
    QStringList Entries;
    for (const TCalendarEntry &Entry : Config.Plans.Entries)
        Entries << QStringLiteral("%1..%2 %3 [%4]")
                       .arg(Entry.First.toString(Qt::ISODate), Entry.Last.toString(Qt::ISODate),
                            Entry.Plan, Entry.Description);
    QStringList Events;
    for (qint32 I = 0; I < Config.Events.Count(); ++I)
        Events << Config.Events.Items(I)->Plan + u'/' +
                      Weekdays::ToKey(Config.Events.Items(I)->Weekdays);
    return QStringLiteral("plans: %1 | calendar: %2 | events: %3")
        .arg(Plans.join(u','), Entries.join(u','), Events.join(u','));
}

// Gives an enabled type 4 event at 09:00. Extra has to be whole lines that repeat the same padded
// number, as in Event(2, "E002PL=Holiday\n").
QByteArray Event(int Number, const QByteArray &Extra)
{
    const QByteArray P = QStringLiteral("E%1").arg(Number, 3, 10, QLatin1Char('0')).toLatin1();
    return P + "HH=9\n" + P + "MM=0\n" + P + "EN=1\n" + P + "ET=4\n" + Extra;
}

} // namespace

// Each test, and each data row, loads its own TAppConfig, so changing plans or events in one
// cannot affect another.
class TstDayPlans : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void weekdays_data();
    void weekdays();
    void eventsOnDate_data();
    void eventsOnDate();
    void badInputReadsAsNearestSoundThing_data();
    void badInputReadsAsNearestSoundThing();
    void roundTripKeepsEverything();
    void defaultsWriteNoNewKeys();
    void newKeysOnlyAddLines();
    void renameMovesEventsAndEntries();
    void renameAndAddRefuseBadNames_data();
    void renameAndAddRefuseBadNames();
    void deleteTakesEventsAndEntries();
    void moveAndNumberWithinPlan_data();
    void moveAndNumberWithinPlan();
};

void TstDayPlans::weekdays_data()
{
    // The key as found in a file, the key written back for it, and the text shown to people.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("text");
    QTest::newRow("none: every day") << ""
                                     << "1234567"
                                     << "Every day";
    QTest::newRow("school week") << "12345"
                                 << "12345"
                                 << "Mon-Fri";
    QTest::newRow("weekend") << "67"
                             << "67"
                             << "Sat-Sun";
    QTest::newRow("apart") << "135"
                           << "135"
                           << "Mon, Wed, Fri";
    // Two neighbouring days are listed singly, while three or more in a row become a range, as in
    // Mon-Thu below. Saturday with Sunday is the exception and reads Sat-Sun.
    QTest::newRow("two days in a row") << "12"
                                       << "12"
                                       << "Mon, Tue";
    QTest::newRow("run and single") << "12347"
                                    << "12347"
                                    << "Mon-Thu, Sun";
    // Order and repeats carry no meaning: 5311 is stored as 135.
    QTest::newRow("any order, repeats") << "5311"
                                        << "135"
                                        << "Mon, Wed, Fri";
    QTest::newRow("blanks around") << " 67 "
                                   << "67"
                                   << "Sat-Sun";
    QTest::newRow("eight: out of range") << "8"
                                         << "1234567"
                                         << "Every day";
    // One digit outside 1 to 7 spoils the whole key. 120 is not read as 12 but as every day, so a
    // damaged key never silences a bell.
    QTest::newRow("zero: out of range") << "120"
                                        << "1234567"
                                        << "Every day";
    // Each digit is a day, so 127 means days 1, 2 and 7 and not a mask with all seven bits set.
    QTest::newRow("a mask number") << "127"
                                   << "127"
                                   << "Mon, Tue, Sun";
    QTest::newRow("text") << "Mon-Fri"
                          << "1234567"
                          << "Every day";
    QTest::newRow("blank inside") << "1 2"
                                  << "1234567"
                                  << "Every day";
}

void TstDayPlans::weekdays()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, text);
    const quint8 Days = Weekdays::FromKey(key);
    QCOMPARE(Weekdays::ToKey(Days), stored);
    QCOMPARE(Weekdays::Describe(Days), text);
    // Reading back the written key has to give the same mask, or days would change from one save
    // to the next.
    QCOMPARE(Weekdays::FromKey(Weekdays::ToKey(Days)), Days);
}

void TstDayPlans::eventsOnDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("runs");
    // 2026-12-17 is a Thursday.
    QTest::newRow("school day") << QDate(2026, 12, 17) << "Normal: 07:55/1";
    QTest::newRow("Saturday: weekend volume, no bells") << QDate(2026, 12, 19) << "Normal: 06:00/2";
    QTest::newRow("day before the holidays") << QDate(2026, 12, 18) << "Normal: 07:55/1";
    QTest::newRow("first day of the holidays") << QDate(2026, 12, 21) << "Holiday: 20:00/5";
    // The holiday entry starts on the 21st and the half day on the 23rd. Both cover this date, and
    // the later start decides.
    QTest::newRow("half day inside the holidays starts later and wins")
        << QDate(2026, 12, 23) << "Half day: 11:30/3 12:00/1";
    QTest::newRow("holidays on a Sunday") << QDate(2026, 12, 27) << "Holiday: 20:00/5";
    // Three entries cover this date. The holidays began in December and lose; the exams and the
    // Normal entry both start on this day, and Normal wins because it lasts one day instead of
    // three.
    QTest::newRow("same start: the shorter entry wins") << QDate(2027, 1, 6) << "Normal: 07:55/1";
    // The plan is named although nothing runs: a day without events does not fall back to Normal.
    QTest::newRow("exam day: a plan with no events is silent") << QDate(2027, 1, 7) << "Exam day: ";
    QTest::newRow("last day of the exams") << QDate(2027, 1, 8) << "Exam day: ";
    QTest::newRow("day after") << QDate(2027, 1, 11) << "Normal: 07:55/1";
    QTest::newRow("leap day in an entry") << QDate(2028, 2, 29) << "Half day: 11:30/3 12:00/1";
    QTest::newRow("entry's last day, a Wednesday")
        << QDate(2028, 3, 1) << "Half day: 11:30/3 12:00/1";
    QTest::newRow("after it") << QDate(2028, 3, 2) << "Normal: 07:55/1";
    // An invalid date gives no events at all, while the plan is still reported as Normal.
    QTest::newRow("no date") << QDate() << "Normal: ";
}

void TstDayPlans::eventsOnDate()
{
    QFETCH(QDate, date);
    QFETCH(QString, runs);
    TAppConfig Config{QString()};
    Load(Config, SchoolFile);
    QCOMPARE(RunsOn(Config, date), runs);
}

void TstDayPlans::badInputReadsAsNearestSoundThing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("read");
    const QByteArray Plans = "[Plans]\nCount=1\nP001NM=Holiday\n";
    // "Nowhere" is in neither the plan list nor the calendar, so the event goes to Normal and is
    // not lost.
    QTest::newRow("unknown plan: Normal")
        << QByteArray() + "[Events]\nCount=2\n" + Event(1, "E001PL=Nowhere\n") +
               Event(2, "E002PL=Holiday\n") + Plans
        << "plans: Normal,Holiday | calendar:  | events: Normal/1234567,Holiday/1234567";
    QTest::newRow("weekdays out of range: every day")
        << QByteArray() + "[Events]\nCount=3\n" + Event(1, "E001WD=9\n") + Event(2, "E002WD=0\n") +
               Event(3, "E003WD=\n")
        << "plans: Normal | calendar:  | events: Normal/1234567,Normal/1234567,Normal/1234567";
    QTest::newRow("last before first: the dates taken the other way round")
        << QByteArray() +
               "[Calendar]\nCount=1\nC001FD=2026-12-31\nC001LD=2026-12-24\nC001PL=Normal\n"
        << "plans: Normal | calendar: 2026-12-24..2026-12-31 Normal [] | events: ";
    // 30 February does not exist, so that entry ends on its first day, just like the one without a
    // last date. The second entry also has no plan and gets Normal.
    QTest::newRow("no last date, or one that does not parse: one day")
        << QByteArray() + "[Calendar]\nCount=2\nC001FD=2026-12-24\nC001PL=Normal\n"
                          "C002FD=2026-12-25\nC002LD=2026-02-30\n"
        << "plans: Normal | calendar: 2026-12-24..2026-12-24 Normal [],"
           "2026-12-25..2026-12-25 Normal [] | events: ";
    // The date must be written as year, month and day with two-digit month and day: 24.12.2026,
    // month 13 and 2027-1-3 are refused. Blanks around a valid date do no harm, so C003 alone
    // remains.
    QTest::newRow("first date that does not parse: entry left out, the rest kept")
        << QByteArray() + "[Calendar]\nCount=4\nC001FD=24.12.2026\nC001LD=2026-12-26\n"
                          "C002FD=2026-13-01\nC003FD= 2027-01-02 \nC003DS=kept\nC004FD=2027-1-3\n"
        << "plans: Normal | calendar: 2027-01-02..2027-01-02 Normal [kept] | events: ";
    // Entries are found by the keys present, so a huge Count costs nothing. The calendar's
    // "holiday" matches the plan in spite of its case and takes over the spelling of the plan
    // list.
    QTest::newRow("Count larger than the entries present")
        << QByteArray() + "[Plans]\nCount=999999999\nP002NM=Holiday\n[Calendar]\nCount=2147483647\n"
                          "C007FD=2026-12-24\nC007PL=holiday\n"
        << "plans: Normal,Holiday | calendar: 2026-12-24..2026-12-24 Holiday [] | events: ";
    // Unlike for events, Count does not limit plans or calendar entries: 0, missing or negative,
    // all those present are read.
    QTest::newRow("Count smaller or missing: every entry present is read")
        << QByteArray() +
               "[Plans]\nCount=0\nP001NM=A\nP002NM=B\n[Calendar]\nC001FD=2026-12-24\nC001PL=B\n"
               "Count=-5\n"
        << "plans: Normal,A,B | calendar: 2026-12-24..2026-12-24 B [] | events: ";
    // Names are compared without case, so "a" repeats "A" and "NORMAL" is the plan that is there
    // anyway. P5, P+06 and P0007 are not numbers in the written form and are passed over.
    QTest::newRow("plan names: blank, repeated, Normal again, other spellings of a number")
        << QByteArray() + "[Plans]\nCount=5\nP001NM=\nP002NM=A\nP003NM=a\nP004NM=NORMAL\nP5NM=B\n"
                          "P+06NM=C\nP0007NM=D\n"
        << "plans: Normal,A | calendar:  | events: ";
    // There is no [Plans] section; the calendar entry adds Holiday to the list. The event that
    // names Holiday keeps it, so the calendar's plans have to be known before events are matched
    // to plans.
    QTest::newRow("an entry for a plan not in the list brings the plan")
        << QByteArray() + "[Events]\nCount=1\n" + Event(1, "E001PL=Holiday\n") +
               "[Calendar]\nCount=1\nC001FD=2026-12-24\nC001PL=Holiday\nC001DS=Christmas\n"
        << "plans: Normal,Holiday | calendar: 2026-12-24..2026-12-24 Holiday [Christmas] | "
           "events: Holiday/1234567";
    // The text compared does not show colours; the pattern check in the test catches "red" if it
    // gets through.
    QTest::newRow("a bad colour takes one of the program's")
        << QByteArray() + "[Plans]\nCount=1\nP001NM=A\nP001CL=red\n"
        << "plans: Normal,A | calendar:  | events: ";
}

void TstDayPlans::badInputReadsAsNearestSoundThing()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, read);
    TAppConfig Config{QString()};
    Load(Config, file);
    QCOMPARE(Describe(Config), read);
    // Each plan, Normal included, must end up with a # and six lower-case hex digits, whatever the
    // file said.
    for (const TDayPlan &Plan : Config.Plans.Plans())
        QVERIFY2(QRegularExpression("^#[0-9a-f]{6}$").match(Plan.Colour).hasMatch(),
                 qPrintable(Plan.Colour));
    // What was read is written so that it reads the same again.
    TAppConfig Again{QString()};
    // Saved over the faulty text and not over an empty one. An old C007FD left beside a newly
    // numbered entry, for instance, would be read as a second entry.
    Load(Again, Save(Config, file));
    QCOMPARE(Describe(Again), read);
}

void TstDayPlans::roundTripKeepsEverything()
{
    TAppConfig Config{QString()};
    Load(Config, SchoolFile);
    // Quotes, a line break and a blank at the end are the characters that a value on a single line
    // can lose.
    Config.Plans.Entries[0].Description = QStringLiteral("Christmas \"holidays\"\nline two ");
    const QByteArray Saved = Save(Config);
    TAppConfig Again{QString()};
    Load(Again, Saved);
    // An INI value cannot span lines, so the line break comes back as a blank. That one difference
    // is undone before comparing; the quotes and the last blank have to survive.
    QCOMPARE(Describe(Again).replace(QStringLiteral("\"holidays\" line two "),
                                     QStringLiteral("\"holidays\"\nline two ")),
             Describe(Config));
    QCOMPARE(Again.Plans.ColourOf("Exam day"), Config.Plans.ColourOf("Exam day"));
    // After the first pass through the file format, saving again must not change a byte.
    QCOMPARE(Save(Again), Saved);
    for (const QDate &Date : {QDate(2026, 12, 23), QDate(2027, 1, 7), QDate(2028, 2, 29)})
        QCOMPARE(RunsOn(Again, Date), RunsOn(Config, Date));
}

void TstDayPlans::defaultsWriteNoNewKeys()
{
    // An old file: no plans, no weekdays. It reads as every event every day in
    // "Normal" and is written back without a key it did not have.
    const QByteArray Old = "[Events]\nCount=2\n" + Event(1, "E001CH=0\n") + Event(2, "");
    TAppConfig Config{QString()};
    Load(Config, Old);
    QCOMPARE(Describe(Config),
             "plans: Normal | calendar:  | events: Normal/1234567,Normal/1234567");
    // 2026-12-14 is a Monday, so the seven steps cover each weekday once.
    for (int Day = 0; Day < 7; ++Day)
        QCOMPARE(Config.Plans.EventsOn(Config.Events, QDate(2026, 12, 14).addDays(Day)).size(),
                 size_t(2));
    // Saved over no text, so a PL or WD key or a new section found here can only have come from
    // the writer.
    const QByteArray Saved = Save(Config);
    QVERIFY2(!QRegularExpression("(PL|WD)=|\\[Plans\\]|\\[Calendar\\]")
                  .match(QString::fromUtf8(Saved))
                  .hasMatch(),
             Saved.constData());
}

void TstDayPlans::newKeysOnlyAddLines()
{
    // A file with plans, stripped of the new keys and sections, is exactly the file
    // the same events give without plans: a program that knows only the old keys
    // reads the same events, and runs them every day.
    TAppConfig Config{QString()};
    Load(Config, SchoolFile);
    const QStringList WithPlans = QString::fromUtf8(Save(Config)).split(u'\n');
    // Puts each event back to the defaults by hand, since events hold their own plan name and
    // weekdays. Replacing Plans afterwards also drops the calendar.
    for (qint32 I = 0; I < Config.Events.Count(); ++I) {
        Config.Events.Items(I)->Plan = TDayPlans::NormalName();
        Config.Events.Items(I)->Weekdays = Weekdays::All;
    }
    Config.Plans = TDayPlans();
    const QStringList Without = QString::fromUtf8(Save(Config)).split(u'\n');

    QStringList Stripped;
    bool InNewSection = false;
    for (const QString &Line : WithPlans) {
        // Each section header sets the flag anew, so a new section is left out together with its
        // header until the next header.
        if (Line.startsWith(u'['))
            InNewSection = Line == QLatin1String("[Plans]") || Line == QLatin1String("[Calendar]");
        if (!InNewSection && !QRegularExpression("^E\\d+(PL|WD)=").match(Line).hasMatch())
            Stripped << Line;
    }
    // Splitting a text that ends in a line break leaves one empty piece at the end. Blank lines
    // that stood before a removed section could add more, and these are cut back to one.
    while (Stripped.size() > 1 && Stripped.last().isEmpty() &&
           Stripped[Stripped.size() - 2].isEmpty())
        Stripped.removeLast();
    QCOMPARE(Stripped, Without);
}

void TstDayPlans::renameMovesEventsAndEntries()
{
    TAppConfig Config{QString()};
    Load(Config, SchoolFile);
    // The old name is found without regard to case, and an empty answer means success. The plan
    // keeps its place in the list, while its two events and two calendar entries take the new
    // name.
    QCOMPARE(Config.Plans.RenamePlan("half day", "Short day", Config.Events), QString());
    QCOMPARE(Describe(Config),
             "plans: Normal,Short day,Holiday,Exam day | calendar: "
             "2026-12-21..2027-01-06 Holiday [Christmas holidays],"
             "2026-12-23..2026-12-23 Short day [],2027-01-06..2027-01-08 Exam day [],"
             "2027-01-06..2027-01-06 Normal [],2028-02-28..2028-03-01 Short day [] | events: "
             "Normal/12345,Short day/1234567,Holiday/1234567,Normal/1234567,Normal/67,"
             "Short day/12345");
    QCOMPARE(RunsOn(Config, QDate(2026, 12, 23)), "Short day: 11:30/3 12:00/1");
    // Another spelling of its own name is allowed.
    QCOMPARE(Config.Plans.RenamePlan("Short day", "SHORT DAY", Config.Events), QString());
    // The new spelling has to reach the calendar entry too, as that is where the plan of this date
    // comes from.
    QCOMPARE(Config.Plans.PlanOn(QDate(2026, 12, 23)), "SHORT DAY");
}

void TstDayPlans::renameAndAddRefuseBadNames_data()
{
    // A row without this name tests AddPlan, the others RenamePlan.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    QTest::newRow("rename Normal") << "Normal"
                                   << "Weekday"
                                   << "The plan \"Normal\" cannot be renamed.";
    // The new name is trimmed before it is checked, so the message shows "exam DAY" without
    // blanks; it clashes with "Exam day" because case does not count.
    QTest::newRow("rename to a taken name") << "Holiday"
                                            << " exam DAY "
                                            << "There is already a plan \"exam DAY\".";
    QTest::newRow("rename to blanks") << "Holiday"
                                      << "  "
                                      << "A plan needs a name.";
    QTest::newRow("add a taken name") << ""
                                      << "normal"
                                      << "There is already a plan \"normal\".";
    QTest::newRow("add blanks") << ""
                                << " "
                                << "A plan needs a name.";
}

void TstDayPlans::renameAndAddRefuseBadNames()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    TAppConfig Config{QString()};
    Load(Config, SchoolFile);
    const QString Before = Describe(Config);
    QCOMPARE(from.isEmpty() ? Config.Plans.AddPlan(to)
                            : Config.Plans.RenamePlan(from, to, Config.Events),
             message);
    // A refused change must leave plans, calendar and events as they were.
    QCOMPARE(Describe(Config), Before);
}

void TstDayPlans::deleteTakesEventsAndEntries()
{
    TAppConfig Config{QString()};
    Load(Config, SchoolFile);
    QCOMPARE(Config.Plans.EventCount("HALF DAY", Config.Events), 2);
    // Takes two of the six events and two of the five calendar entries along, so none is left
    // naming a plan that no longer exists.
    Config.Plans.DeletePlan("Half day", Config.Events);
    QCOMPARE(Describe(Config),
             "plans: Normal,Holiday,Exam day | calendar: "
             "2026-12-21..2027-01-06 Holiday [Christmas holidays],"
             "2027-01-06..2027-01-08 Exam day [],2027-01-06..2027-01-06 Normal [] | events: "
             "Normal/12345,Holiday/1234567,Normal/1234567,Normal/67");
    // With the half-day entry gone, the longer holiday entry beneath it decides this date.
    QCOMPARE(RunsOn(Config, QDate(2026, 12, 23)), "Holiday: 20:00/5");
    Config.Plans.DeletePlan("Normal", Config.Events); // stays
    QCOMPARE(Config.Plans.Plans().front().Name, "Normal");
    QCOMPARE(Config.Events.Count(), 4);
    // A new plan after a deletion gets a colour no other plan has.
    QCOMPARE(Config.Plans.AddPlan("Sports day"), QString());
    QStringList Colours;
    for (const TDayPlan &Plan : Config.Plans.Plans())
        Colours << Plan.Colour;
    Colours.removeDuplicates();
    // Normal, Holiday, Exam day and Sports day: four colours left after removing repeats means
    // that no two plans share one.
    QCOMPARE(Colours.size(), 4);
}

void TstDayPlans::moveAndNumberWithinPlan_data()
{
    QTest::addColumn<QString>("move");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("after");
    // Plan, time, #event and (same-time number within its plan) of each row.
    const QString Start = "N07:00#1(1) H07:00#2 N07:00#3(2) H08:00#4 N09:00#5";
    QTest::newRow("none") << "" << 0 << Start;
    // Row 3 is H08:00#4. It passes over the N row above and changes places with H07:00#2. The
    // times stay in their rows, so #4 now runs at 07:00 and #2 at 08:00.
    QTest::newRow("up past the other plan's row")
        << "up" << 3 << "N07:00#1(1) H07:00#4 N07:00#3(2) H08:00#2 N09:00#5";
    // Row 2 is N07:00#3; it skips the H row and trades with N09:00#5, which takes over 07:00 and
    // the number (2).
    QTest::newRow("down past the other plan's row")
        << "down" << 2 << "N07:00#1(1) H07:00#2 N07:00#5(2) H08:00#4 N09:00#3";
    // Row 1 is the first H row. The N row above it is no partner for a trade, so nothing moves;
    // row 3 is likewise the last H row in the case below.
    QTest::newRow("top of its plan") << "up" << 1 << Start;
    QTest::newRow("bottom of its plan") << "down" << 3 << Start;
}

void TstDayPlans::moveAndNumberWithinPlan()
{
    QFETCH(QString, move);
    QFETCH(int, index);
    QFETCH(QString, after);
    TEventList List;
    // Letter K of this text and Hours[K] describe the same event, so the two must keep the same
    // length.
    const char *const Plans = "NHNHN";
    const int Hours[] = {7, 7, 7, 8, 9};
    for (int K = 0; K < 5; ++K) {
        TEventItem *E = List.Items(List.AddClose(quint16(Hours[K]), 0, -1, true, false));
        E->Plan = Plans[K] == 'N' ? "Normal" : "Half day";
        // Event K has one single day, so ToKey prints the digit K + 1 as its number; the digit
        // moves with the event while the times stay behind.
        E->Weekdays = Weekdays::Bit(K + 1); // tells the events apart
    }
    // The index in the data counts rows in time order, so the list is sorted before the move.
    List.SortByTime();
    if (move == "up")
        List.MoveUp(index);
    else if (move == "down")
        List.MoveDown(index);
    // Sorting again must not undo the move: the traded events have also traded times, so the order
    // already fits.
    List.SortByTime();
    QStringList Rows;
    for (qint32 I = 0; I < List.Count(); ++I) {
        const TEventItem *E = List.Items(I);
        Rows << QStringLiteral("%1%2:00#%3%4")
                    .arg(E->Plan.left(1))
                    .arg(E->Hour, 2, 10, QLatin1Char('0'))
                    .arg(Weekdays::ToKey(E->Weekdays))
                    .arg(E->SameTimeIndex ? QStringLiteral("(%1)").arg(E->SameTimeIndex)
                                          : QString());
    }
    QCOMPARE(Rows.join(u' '), after);
}

SORV_TEST_GUILESS_MAIN(TstDayPlans)
#include "tst_dayplans.moc"
