/*
 * Loads and saves TAppConfig against real INI files and compares the result either field by field
 * or byte by byte. A typical test writes text with WriteFile, builds a TAppConfig on the same
 * path, calls Load and compares the flattened event list from Describe; the save tests go the
 * other way and compare ReadFile with literal text. FPath ties these helpers together: init has to
 * set it before a test body runs, which Qt Test does before each function and each data row. Round
 * trips use a second TAppConfig, so nothing left in the first object can hide a value that was not
 * written.
 */
#include "model/Config.h"
#include "model/UIniFilesExt.h"
#include "support/Exceptions.h"
#include "support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One line per event: "HH:MM #Sequence on|off type fields...".
QString Describe(const TEventList &List)
{
    QStringList Lines;
    for (qint32 I = 0; I < List.Count(); ++I) {
        const TEventItem *E = List.Items(I);
        QString Line = QStringLiteral("%1:%2 #%3 %4 %5")
                           .arg(E->Hour, 2, 10, QLatin1Char('0'))
                           .arg(E->Minute, 2, 10, QLatin1Char('0'))
                           .arg(E->Sequence)
                           .arg(E->Enabled ? "on" : "off")
                           .arg(E->EventType);
        // The type number decides which subclass the item is cast to, so a case must match the
        // class the list creates for that type. Types 4 and 5 have no field of their own and add
        // nothing to the line.
        switch (E->EventType) {
        case etMedia: {
            const auto *M = static_cast<const TEventMediaItem *>(E);
            Line +=
                QStringLiteral(" ch%1 vl%2 [%3]").arg(M->Channel).arg(M->Volume).arg(M->MediaFile);
            break;
        }
        case etVolume:
            Line += QStringLiteral(" vl%1").arg(static_cast<const TEventVolumeItem *>(E)->Volume);
            break;
        case etStop:
            Line += QStringLiteral(" ch%1").arg(static_cast<const TEventStopItem *>(E)->Channel);
            break;
        case etVolumeWave:
            Line +=
                QStringLiteral(" vl%1").arg(static_cast<const TEventVolumeWaveItem *>(E)->Volume);
            break;
        case etVolumeSynth:
            Line +=
                QStringLiteral(" vl%1").arg(static_cast<const TEventVolumeSynthItem *>(E)->Volume);
            break;
        }
        // None of the literal expected texts contains this suffix, so a flag left set or a nonzero
        // SameTimeIndex after a load makes those comparisons fail.
        if (E->SelectPending || E->Done || E->Skipped || E->SameTimeIndex != 0)
            Line += QStringLiteral(" (marked)"); // a loaded event starts unmarked
        Lines << Line;
    }
    // Joined without a final line break, so an empty list gives an empty text and the last event
    // has no trailing newline to match.
    return Lines.join(u'\n');
}

// Serves both as input and as the exact output of saveWritesExactText, so key order, blank lines
// and the final newline all count. loadEvents_data cuts it from the first "Count" to the end,
// which works as long as [Events] is the last section and no earlier line contains that word.
const QByteArray ExampleFile = "[Options]\n"
                               "StartWin=0\n"
                               "StartMin=1\n"
                               "\n"
                               "[MainEventsPos]\n"
                               "Left=200\n"
                               "Top=150\n"
                               "Width=540\n"
                               "Height=410\n"
                               "\n"
                               "[Events]\n"
                               "Count=2\n"
                               "E001HH=7\n"
                               "E001MM=30\n"
                               "E001EN=1\n"
                               "E001ET=1\n"
                               "E001CH=2\n"
                               "E001MF=C:\\Sounds\\rain.mp3\n"
                               "E001VL=80\n"
                               "E002HH=8\n"
                               "E002MM=15\n"
                               "E002EN=0\n"
                               "E002ET=3\n"
                               "E002CH=0\n";

} // namespace

// The tests share one temporary directory but no configuration object; each builds its own
// TAppConfig, so they may run alone or in any order.
class TstConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void loadEvents_data();
    void loadEvents();
    void hugeCountReadsOnlyPresentEntries();
    void noFileGivesDefaults();
    void loadKeepsCurrentValuesAsDefaults();
    void farWindowPlacesAreBounded();
    void saveWritesExactText();
    void saveKeepsUnknownAndRewritesEvents();
    void saveEmptyList();
    void thousandEventsRoundTrip();
    void allKindsRoundTrip();
    void saveFailureRaisesAndKeepsFile();
    void lastRunsAndScheduleOptions();
    void outputDevicesRoundTrip();

private:
    // Returns the path so that the call can stand directly in a TAppConfig constructor.
    QString WriteFile(const QByteArray &Text);
    QByteArray ReadFile() const;

    // Deletes the directory and what is in it when the test object goes.
    QTemporaryDir FDir;
    // The one path WriteFile and ReadFile work on; a TAppConfig must be built on it for them to
    // see its file.
    QString FPath;
};

void TstConfig::init()
{
    // The function name keeps the files of different tests apart, for example SORVloadEvents.INI.
    // Rows of one data-driven test share that name, which is why the file left by the row before
    // has to be removed.
    FPath = FDir.filePath(QStringLiteral("SORV%1.INI").arg(QTest::currentTestFunction()));
    QFile::remove(FPath);
}

QString TstConfig::WriteFile(const QByteArray &Text)
{
    // WriteOnly truncates, so a second call within a test replaces the text. File is flushed and
    // closed on return, before the caller's configuration opens the path. QVERIFY cannot be used
    // here, as it returns without a value and this function must return one; hence qFatal.
    QFile File(FPath);
    if (!File.open(QIODevice::WriteOnly) || File.write(Text) != Text.size())
        qFatal("cannot write %s", qPrintable(FPath));
    return FPath;
}

QByteArray TstConfig::ReadFile() const
{
    QFile File(FPath);
    // The marker makes a file that was not written look different from one written empty.
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
}

void TstConfig::loadEvents_data()
{
    // loadEvents puts an [Options] section and the [Events] header in front of this text.
    QTest::addColumn<QByteArray>("events"); // body of the [Events] section
    QTest::addColumn<QString>("expected");
    QTest::newRow("example") << ExampleFile.mid(ExampleFile.indexOf("Count"))
                             << "07:30 #1 on 1 ch2 vl80 [C:\\Sounds\\rain.mp3]\n"
                                "08:15 #2 off 3 ch0";
    // E001 is present but lies past Count, so it is not read. The next three rows treat a missing,
    // unreadable or negative Count the same way.
    QTest::newRow("Count 0") << QByteArray("Count=0\nE001ET=4\n") << "";
    QTest::newRow("Count missing") << QByteArray("E001ET=4\n") << "";
    QTest::newRow("Count not a number") << QByteArray("Count=two\nE001ET=4\n") << "";
    QTest::newRow("Count negative") << QByteArray("Count=-3\nE001ET=4\n") << "";
    // A gap does not end the reading, and the sequence number comes from the order of loading, not
    // from the key: entry 3 becomes #2.
    QTest::newRow("Count 3, entries 1 and 3")
        << QByteArray("Count=3\nE001ET=4\nE001HH=1\nE003ET=5\nE003HH=3\n")
        << "01:00 #1 on 4\n03:00 #2 on 5";
    QTest::newRow("entries past Count ignored")
        << QByteArray("Count=1\nE001ET=4\nE002ET=5\n") << "00:00 #1 on 4";
    // Entries are taken by ascending number: E002 stands first in the file and has the earlier
    // time, yet it comes out as #2.
    QTest::newRow("file order, not time order")
        << QByteArray("Count=2\nE002ET=4\nE002HH=1\nE001ET=4\nE001HH=9\n")
        << "09:00 #1 on 4\n01:00 #2 on 4";
    QTest::newRow("no HH or MM: midnight")
        << QByteArray("Count=1\nE001ET=2\nE001VL=5\n") << "00:00 #1 on 2 vl5";
    // The channel used when CH is missing depends on the type: 1 for media here, 0 for stop in the
    // next row.
    QTest::newRow("media without CH plays on 1")
        << QByteArray("Count=1\nE001ET=1\n") << "00:00 #1 on 1 ch1 vl0 []";
    QTest::newRow("stop without CH stops all")
        << QByteArray("Count=1\nE001ET=3\n") << "00:00 #1 on 3 ch0";
    // Of these values just 0 switches an event off. Text that is no number counts like a missing
    // key and leaves the event on.
    QTest::newRow("EN 0, 2, text, missing")
        << QByteArray("Count=4\nE001ET=4\nE001EN=0\nE002ET=4\nE002EN=2\n"
                      "E003ET=4\nE003EN=no\nE004ET=4\n")
        << "00:00 #1 off 4\n00:00 #2 on 4\n00:00 #3 on 4\n00:00 #4 on 4";
    // Loading does not check the hour against the clock, so 25 stays. It keeps 16 bits, so 65537 =
    // 65536 + 1 becomes 1. Both hex prefixes are understood: $0A is 10 and 0x1e is 30.
    QTest::newRow("HH 25 kept, low 16 bits, hex")
        << QByteArray("Count=3\nE001ET=4\nE001HH=25\nE002ET=4\nE002HH=65537\n"
                      "E003ET=4\nE003HH=$0A\nE003MM=0x1e\n")
        << "25:00 #1 on 4\n01:00 #2 on 4\n10:30 #3 on 4";
    // Types 0, 8 and x are dropped one by one, and E004 becomes #1, since skipped entries use up
    // no sequence number.
    QTest::newRow("ET outside 1..7 skips that entry only")
        << QByteArray("Count=4\nE001ET=0\nE002ET=8\nE003ET=x\nE004ET=6\nE004VL=30\n")
        << "00:00 #1 on 6 vl30";
    // The quotes around E001MF are removed, but they protect the blank at the start of the name,
    // which must survive.
    QTest::newRow("every kind")
        << QByteArray("Count=7\nE001ET=1\nE001CH=5\nE001MF=\" /a b.mp3\"\nE001VL=100\n"
                      "E002ET=2\nE002VL=10\nE003ET=3\nE003CH=4\nE004ET=4\nE005ET=5\n"
                      "E006ET=6\nE006VL=60\nE007ET=7\nE007VL=70\n")
        << "00:00 #1 on 1 ch5 vl100 [ /a b.mp3]\n00:00 #2 on 2 vl10\n00:00 #3 on 3 ch4\n"
           "00:00 #4 on 4\n00:00 #5 on 5\n00:00 #6 on 6 vl60\n00:00 #7 on 7 vl70";
    QTest::newRow("names without case")
        << QByteArray("count=1\ne001et=4\ne001hh=6\n") << "06:00 #1 on 4";
    // An entry number counts in the form the writer gives it, padded with zeros to three digits.
    // E01, E0001, E+01 and "E 1" are therefore no entries, while E009 is within Count=9 and
    // becomes #1.
    QTest::newRow("only the written spelling of a number")
        << QByteArray("Count=9\nE01ET=4\nE0001ET=4\nE+01ET=4\nE 1ET=4\nE009ET=5\n")
        << "00:00 #1 on 5";
    // From 1000 on the number outgrows the padding and is written with four digits.
    QTest::newRow("prefix E1000") << QByteArray("Count=1000\nE1000ET=4\nE1000MM=5\n")
                                  << "00:05 #1 on 4";
    // The first value wins for Count as well: the later Count=0 does not empty the list, and the
    // hour stays 1, not 2.
    QTest::newRow("duplicate keys: first counts")
        << QByteArray("Count=1\nE001ET=4\nE001HH=1\nE001HH=2\nCount=0\n") << "01:00 #1 on 4";
}

void TstConfig::loadEvents()
{
    QFETCH(QByteArray, events);
    TAppConfig Config(WriteFile("[Options]\nStartMin=1\n[Events]\n" + events));
    // In the rows with no readable Count this also shows that Load clears the list when it finds
    // no entry at all.
    Config.Events.AddClose(1, 1, -1, true, true); // replaced by the load
    Config.Load();
    QTEST(Describe(Config.Events), "expected");
}

void TstConfig::hugeCountReadsOnlyPresentEntries()
{
    // Count is the largest qint32. Entry 2147483647 is the last one possible and has to be read,
    // while 2147483648 is one too many and must neither wrap round nor be accepted. A loop from 1
    // to Count would run past the time limit below.
    TAppConfig Config(WriteFile("[Events]\nCount=2147483647\nE001ET=4\nE2147483647ET=5\n"
                                "E2147483648ET=4\n"));
    QElapsedTimer Timer;
    Timer.start();
    Config.Load();
    QCOMPARE(Describe(Config.Events), "00:00 #1 on 4\n00:00 #2 on 5");
    // Generous: reading two entries must not take anything like a pass over Count.
    QVERIFY2(Timer.elapsed() < 30000, qPrintable(QString::number(Timer.elapsed())));
}

void TstConfig::noFileGivesDefaults()
{
    // init has removed the file, so this path does not exist; Load must accept that without
    // raising and leave the path in IniFileName.
    TAppConfig Config(FPath);
    Config.Load();
    QCOMPARE(Config.IniFileName, FPath);
    QVERIFY(!Config.StartWin && !Config.StartMin);
    QCOMPARE(Config.WindowRect, QRect(0, 0, 0, 0));
    QCOMPARE(Config.Events.Count(), 0);
}

void TstConfig::loadKeepsCurrentValuesAsDefaults()
{
    // Load falls back to what the fields hold at the time of the call. "junk" leaves StartMin
    // true, the empty Width leaves 77 and the missing Height leaves 88, while Top=0x10 is read as
    // 16.
    TAppConfig Config(WriteFile("[Options]\nStartWin=1\nStartMin=junk\n"
                                "[MainEventsPos]\nLeft=-20\nTop=0x10\nWidth=\n"));
    Config.StartMin = true;
    Config.WindowRect = QRect(0, 0, 77, 88);
    Config.Load();
    QVERIFY(Config.StartWin);
    QVERIFY(Config.StartMin);
    QCOMPARE(Config.WindowRect, QRect(-20, 16, 77, 88));
}

void TstConfig::farWindowPlacesAreBounded()
{
    // Edges past an int would overflow the rectangle; no screen reaches that far.
    TAppConfig Config(WriteFile("[MainEventsPos]\nLeft=2147483647\nTop=-2147483648\n"
                                "Width=2147483647\nHeight=-7\n"));
    Config.Load();
    // Positions and sizes are cut to 2^30 either way. QRect keeps its right edge as left + width -
    // 1, and 2^30 + 2^30 - 1 = 2147483647 just fits an int. Height -7 is within the bounds and
    // stays as it is.
    QCOMPARE(Config.WindowRect, QRect(1 << 30, -(1 << 30), 1 << 30, -7));
}

void TstConfig::saveWritesExactText()
{
    // There is no file yet, so the order of sections and keys in the result is the writer's own.
    TAppConfig Config(FPath);
    Config.StartMin = true;
    Config.WindowRect = QRect(200, 150, 540, 410);
    Config.Events.AddMedia(7, 30, -1, true, false, 2, "C:\\Sounds\\rain.mp3", 80);
    Config.Events.AddStop(8, 15, -1, false, false, 0);
    Config.Save();
    QCOMPARE(ReadFile(), ExampleFile);

    // Loading what was written and saving it once more must give the same bytes, so that repeated
    // saves do not slowly change a file.
    TAppConfig Again(FPath);
    Again.Load();
    QVERIFY(!Again.StartWin && Again.StartMin);
    QCOMPARE(Again.WindowRect, QRect(200, 150, 540, 410));
    QCOMPARE(Describe(Again.Events), "07:30 #1 on 1 ch2 vl80 [C:\\Sounds\\rain.mp3]\n"
                                     "08:15 #2 off 3 ch0");
    Again.Save();
    QCOMPARE(ReadFile(), ExampleFile);
}

void TstConfig::saveKeepsUnknownAndRewritesEvents()
{
    // Mixes what a hand edit can leave behind: CRLF line ends, a section name in other case,
    // unknown keys, a second [Events] section and no line break at the end.
    WriteFile("; written by hand\r\n"
              "[mainEventsPos]\r\n"
              "left=1\r\n"
              "Extra=keep me\r\n"
              "\r\n"
              "[Events]\r\n"
              "Count=5\r\n"
              "E001ET=4\r\n"
              "E005ET=5\r\n"
              "Stray=x\r\n"
              "\r\n"
              "[Custom]\r\n"
              "a = b ; note\r\n"
              "[Events]\r\n"
              "E004ET=4");
    TAppConfig Config(FPath);
    Config.Load();
    // Both sections named Events are read; both are replaced by one.
    QCOMPARE(Describe(Config.Events), "00:00 #1 on 4\n00:00 #2 on 4\n00:00 #3 on 5");
    // Deleting index 0 twice removes entries 1 and 4 and leaves the type 5 event that came from
    // E005. It is saved as E001, because numbers are given afresh on each save.
    Config.Events.Delete(0);
    Config.Events.Delete(0);
    Config.WindowRect.moveLeft(200);
    Config.Save();
    // In a section that stays, known keys change in place with their spelling kept, and missing
    // ones are added after the last key. [Events] is thrown away as a whole, including Stray, and
    // written anew at the end, so no old entry can outlive the event it described. Line ends
    // become plain newlines.
    QCOMPARE(ReadFile(), QByteArray("; written by hand\n"
                                    "[mainEventsPos]\n"
                                    "left=200\n"
                                    "Extra=keep me\n"
                                    "Top=0\n"
                                    "Width=0\n"
                                    "Height=0\n"
                                    "\n"
                                    "[Custom]\n"
                                    "a = b ; note\n"
                                    "\n"
                                    "[Options]\n"
                                    "StartWin=0\n"
                                    "StartMin=0\n"
                                    "\n"
                                    "[Events]\n"
                                    "Count=1\n"
                                    "E001HH=0\n"
                                    "E001MM=0\n"
                                    "E001EN=1\n"
                                    "E001ET=5\n"));
}

void TstConfig::saveEmptyList()
{
    // Save is called without a Load, so the list is empty while the file still has two events.
    // They have to vanish instead of being merged, or Count=0 would stand above stale entries.
    WriteFile("[Events]\nCount=2\nE001ET=4\nE002ET=4\n");
    TAppConfig Config(FPath);
    Config.Save();
    QCOMPARE(ReadFile(), QByteArray("[Options]\nStartWin=0\nStartMin=0\n\n"
                                    "[MainEventsPos]\nLeft=0\nTop=0\nWidth=0\nHeight=0\n\n"
                                    "[Events]\nCount=0\n"));
}

void TstConfig::thousandEventsRoundTrip()
{
    TAppConfig Config(FPath);
    for (int I = 0; I < 1000; ++I)
        Config.Events.AddVolume(quint16(I / 60 % 24), quint16(I % 60), -1, I % 3 != 0, false,
                                I % 101);
    Config.Save();
    const TIniFileExt Ini(FPath);
    const QStringList Keys = Ini.ReadSection("Events");
    // One Count key plus HH, MM, EN, ET and VL for each event, that is 5001 keys.
    QCOMPARE(Keys.size(), 1 + 1000 * 5);
    QVERIFY(Keys.contains("E001VL"));
    QVERIFY(Keys.contains("E999ET"));
    QVERIFY(Keys.contains("E1000HH"));
    QVERIFY(!Keys.contains("E0999ET"));

    TAppConfig Again(FPath);
    Again.Load();
    QCOMPARE(Describe(Again.Events), Describe(Config.Events));
}

void TstConfig::allKindsRoundTrip()
{
    TAppConfig Config(FPath);
    TEventList &E = Config.Events;
    // A blank at the start, a letter outside ASCII and quotes within the name each need care in
    // the writer; without it the name would come back trimmed, garbled or cut.
    E.AddMedia(1, 2, -1, true, false, 5, QString::fromUtf8(" /m\xC3\xBCsik/\"a\".ogg"), 100);
    E.AddVolume(3, 4, -1, false, false, 0);
    E.AddStop(5, 6, -1, true, false, 3);
    E.AddClose(7, 8, -1, false, false);
    E.AddShutdown(9, 10, -1, true, false);
    E.AddVolumeWave(11, 12, -1, true, false, 55);
    E.AddVolumeSynth(13, 14, -1, false, false, 66);
    Config.Save();
    TAppConfig Again(FPath);
    Again.Load();
    QCOMPARE(Describe(Again.Events), Describe(Config.Events));
}

void TstConfig::saveFailureRaisesAndKeepsFile()
{
    // The parent folder does not exist, so the file cannot be created; Save must report that and
    // not make the folder itself.
    const QString Path = FDir.filePath("no such folder/SORV.INI");
    TAppConfig Config(Path);
    Config.Events.AddClose(1, 1, -1, true, false);
    // Stays empty if Save does not raise, so the comparison below fails in that case too.
    QString Message;
    try {
        Config.Save();
    } catch (const EIniFileError &Error) {
        Message = Error.Message;
    }
    QCOMPARE(Message, "Unable to write to " + Path);
    QVERIFY(!QDir(FDir.filePath("no such folder")).exists());
}

// A file of an earlier version has no last runs and no schedule options: its events
// never ran, and the options take their defaults. What we write reads back.
void TstConfig::lastRunsAndScheduleOptions()
{
    // The stages below build on each other, since they use the same file: defaults, changed
    // values, defaults again, then hand-edited text.
    TAppConfig Old(WriteFile(ExampleFile));
    Old.Load();
    QCOMPARE(Old.Events.Count(), 2);
    QVERIFY(Old.Events.Items(0)->LastRun.isNull());
    QCOMPARE(Old.MissedMinutes, 1);
    QCOMPARE(Old.KeepAwake, true);
    Old.Save();
    QVERIFY(!ReadFile().contains("MissedMinutes")); // defaults leave the file as it was
    QVERIFY(!ReadFile().contains("KeepAwake"));

    // Index 1 is the second event and is written as E002LR, in ISO form without a zone. The first
    // event still has a null LastRun and gets no key.
    Old.Events.Items(1)->LastRun = QDateTime(QDate(2024, 3, 14), QTime(8, 15));
    Old.MissedMinutes = 15;
    Old.KeepAwake = false;
    Old.Save();
    const QByteArray Text = ReadFile();
    QVERIFY2(Text.contains("\nE002LR=2024-03-14T08:15:00\n"), Text.constData());
    QVERIFY(!Text.contains("E001LR"));
    QVERIFY(Text.contains("\nMissedMinutes=15\n"));
    QVERIFY(Text.contains("\nKeepAwake=0\n"));
    TAppConfig Again(FPath);
    Again.Load();
    QVERIFY(Again.Events.Items(0)->LastRun.isNull());
    QCOMPARE(Again.Events.Items(1)->LastRun, QDateTime(QDate(2024, 3, 14), QTime(8, 15)));
    QCOMPARE(Again.MissedMinutes, 15);
    QCOMPARE(Again.KeepAwake, false);

    // Back to the defaults: the values in the file follow.
    Again.MissedMinutes = 1;
    Again.KeepAwake = true;
    // Once the keys are in the file, default values have to be written over them. Leaving them
    // out, as the first save did, would let 15 and 0 be read back.
    Again.Save();
    TAppConfig Reset(FPath);
    Reset.Load();
    QCOMPARE(Reset.MissedMinutes, 1);
    QCOMPARE(Reset.KeepAwake, true);

    // Hand-edited values: an unreadable last run is none, a catch-up beyond a day is a day.
    TAppConfig Edited(WriteFile("[Options]\nMissedMinutes=100000\n[Events]\nCount=1\n"
                                "E001HH=7\nE001MM=0\nE001ET=4\nE001LR=yesterday\n"));
    Edited.Load();
    // The limit is one day, 24 * 60 = 1440 minutes.
    QCOMPARE(Edited.MissedMinutes, 1440);
    QVERIFY(Edited.Events.Items(0)->LastRun.isNull());
}

void TstConfig::outputDevicesRoundTrip()
{
    // Channel5 carries blanks and quotes that reading strips. Channel6 is past the last channel
    // and is treated like any unknown key: not read, but kept.
    WriteFile("[Outputs]\n"
              "Channel2=usb-speaker\n"
              "Channel2Name=USB speaker\n"
              "Channel5= \"hdmi-out\" \n"
              "Channel6=ignored\n"
              "Extra=keep me\n");
    TAppConfig Config(FPath);
    Config.Load();
    // Outputs holds five places, with channel N at index N - 1.
    QCOMPARE(QList<QString>(Config.Outputs.begin(), Config.Outputs.end()),
             QList<QString>({"", "usb-speaker", "", "", "hdmi-out"}));
    QCOMPARE(Config.OutputOf(2), QStringLiteral("usb-speaker"));
    // Channels outside 1 to 5 give an empty device name instead of reaching outside Outputs.
    QCOMPARE(Config.OutputOf(0), QString());
    QCOMPARE(Config.OutputOf(6), QString());
    // A device's name as people know it is kept beside it.
    QCOMPARE(Config.OutputNameOf(QStringLiteral("usb-speaker")), QStringLiteral("USB speaker"));
    QCOMPARE(Config.OutputNameOf(QStringLiteral("hdmi-out")), QString());

    // Back to the default, another one chosen: the rest of the section stays, and the
    // name of the device given up goes with it.
    Config.SetOutputOf(2, QString());
    Config.SetOutputOf(3, QStringLiteral("alsa_output.pci-0000_00_1f.3.analog-stereo"));
    // Follows SetOutputOf, since the name belongs to the device the channel has at this point.
    Config.SetOutputNameOf(3, QStringLiteral("Built-in Audio"));
    // There is no channel 9; the list read back below still has five places.
    Config.SetOutputOf(9, QStringLiteral("nowhere"));
    QCOMPARE(Config.OutputNameOf(QStringLiteral("usb-speaker")), QString());
    Config.Save();
    const QByteArray Saved = ReadFile();
    // Compares the start alone, because Save adds the other sections after this one. Channel2 is
    // emptied in place instead of being removed, Channel5 loses its quotes, and the new Channel3
    // keys come after the last existing line.
    QVERIFY2(Saved.startsWith("[Outputs]\n"
                              "Channel2=\n"
                              "Channel2Name=\n"
                              "Channel5=hdmi-out\n"
                              "Channel6=ignored\n"
                              "Extra=keep me\n"
                              "Channel3=alsa_output.pci-0000_00_1f.3.analog-stereo\n"
                              "Channel3Name=Built-in Audio\n"),
             Saved.constData());
    TAppConfig Again(FPath);
    Again.Load();
    QCOMPARE(
        QList<QString>(Again.Outputs.begin(), Again.Outputs.end()),
        QList<QString>({"", "", "alsa_output.pci-0000_00_1f.3.analog-stereo", "", "hdmi-out"}));
    QCOMPARE(Again.OutputNameOf(QStringLiteral("alsa_output.pci-0000_00_1f.3.analog-stereo")),
             QStringLiteral("Built-in Audio"));
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
SORV_TEST_MAIN(TstConfig)
#include "tst_config.moc"
