/*
 * Checks that INI text is read, changed and written back by fixed rules. Most tests build the
 * object from text with FromText and compare what the Read methods or SaveToData give; the last
 * ones go through real files and UpdateFile. Qt Test runs a slot once for each row filled in by
 * the slot of the same name ending in _data. One object serves the whole run, so the file tests
 * share the folder FDir, and each uses names of its own in it. The folder "missing" must stay
 * uncreated, because two tests count on its absence.
 */
#include "support/TestEnv.h"
#include "support/TestMain.h"

#include "model/UIniFilesExt.h"
#include "support/Exceptions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TIniFileExt FromText(const QByteArray &Text)
{
    // The braces make this an object: with QString() in their place the line would declare a
    // function named Ini, and LoadFromData below would not compile.
    TIniFileExt Ini(QString{});
    Ini.LoadFromData(Text);
    return Ini;
}

} // namespace

// QCOMPARE and QVERIFY leave the slot at the first failure. Process-wide changes therefore have to
// be undone before the checks, as writeFailingMidwayKeepsOldFile does with the size limit.
class TstIniFileExt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readString_data();
    void readString();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void readSectionListsKeysInFileOrder();
    void write_data();
    void write();
    void replaceSectionWritesAsKeyByKey_data();
    void replaceSectionWritesAsKeyByKey();
    void readsInAnyOrderFindTheFirstKey_data();
    void readsInAnyOrderFindTheFirstKey();
    void writtenTextReadsBack_data();
    void writtenTextReadsBack();
    void junkNeverCrashes_data();
    void junkNeverCrashes();
    void hugeLineIsRead();
    void fileThatIsNoPlainFileReadsEmpty();
    void readsAndReplacesTheFile();
    void failedWriteRaisesAndKeepsOldFile_data();
    void failedWriteRaisesAndKeepsOldFile();
    void writeFailingMidwayKeepsOldFile();
    void fileNotReadWholeIsNotReplaced();

private:
    QTemporaryDir FDir;
};

void TstIniFileExt::readString_data()
{
    // Each row asks for one key with "default" as the fallback. A row that expects "default"
    // therefore says the key was not found, while an empty result, as in "empty value", says it
    // was found with nothing after the equals sign.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    const QByteArray Long = "[S]\nK=" + QByteArray(3000, 'a') + "\n";
    // The limit counts whole characters: 2047 bells are 4094 UTF-16 units, so a cut after 2047
    // units would fail. The closing quote lies beyond the cut, so the quotes have to come off
    // first; otherwise the opening one would stay in the result.
    QByteArray Wide = "[S]\nK=\"";
    for (int I = 0; I < 3000; ++I)
        Wide += "\xF0\x9F\x94\x94"; // a bell, two UTF-16 units
    Wide += "\"\n";

    QTest::newRow("plain") << QByteArray("[S]\nK=v\n") << "S"
                           << "K"
                           << "v";
    QTest::newRow("blanks dropped") << QByteArray("[S]\n  K \t=  two words \t\n") << "S"
                                    << "K"
                                    << "two words";
    // The order matters: outer blanks are dropped first, then the quotes, and nothing is trimmed
    // after that. This is how a value can keep blanks at its ends.
    QTest::newRow("double quotes removed") << QByteArray("[S]\nK= \" padded \" \n") << "S"
                                           << "K"
                                           << " padded ";
    QTest::newRow("single quotes removed") << QByteArray("[S]\nK='x'\n") << "S"
                                           << "K"
                                           << "x";
    QTest::newRow("one pair only") << QByteArray("[S]\nK=\"\"x\"\"\n") << "S"
                                   << "K"
                                   << "\"x\"";
    QTest::newRow("unmatched quotes kept") << QByteArray("[S]\nK=\"x'\n") << "S"
                                           << "K"
                                           << "\"x'";
    // One character cannot be opening and closing quote at once, so a pair needs at least two
    // characters.
    QTest::newRow("lone quote kept") << QByteArray("[S]\nK=\"\n") << "S"
                                     << "K"
                                     << "\"";
    QTest::newRow("equals sign in value") << QByteArray("[S]\nK=a=b\n") << "S"
                                          << "K"
                                          << "a=b";
    QTest::newRow("empty value") << QByteArray("[S]\nK=\n") << "S"
                                 << "K"
                                 << "";
    QTest::newRow("2047 characters") << Long << "S"
                                     << "K" << QString(2047, u'a');
    QTest::newRow("2047 characters beyond the BMP")
        << Wide << "S"
        << "K" << QString::fromUtf8("\xF0\x9F\x94\x94").repeated(2047);
    QTest::newRow("names without case") << QByteArray("[sEcTiOn]\nmYkEy=v\n") << "Section"
                                        << "MYKEY"
                                        << "v";
    QTest::newRow("blanks in header") << QByteArray("  [ S ]  \nK=v\n") << "S"
                                      << "K"
                                      << "v";
    QTest::newRow("duplicate key: first") << QByteArray("[S]\nK=1\nK=2\n") << "S"
                                          << "K"
                                          << "1";
    QTest::newRow("duplicate section: first") << QByteArray("[S]\nK=1\n[T]\n[S]\nK=2\n") << "S"
                                              << "K"
                                              << "1";
    // Sections of one name act as one: the search goes on into the second when the first has no
    // such key.
    QTest::newRow("key in second section of that name") << QByteArray("[S]\nA=1\n[S]\nK=2\n") << "S"
                                                        << "K"
                                                        << "2";
    QTest::newRow("CRLF") << QByteArray("[S]\r\nK=v\r\nL=w\r\n") << "S"
                          << "K"
                          << "v";
    QTest::newRow("no final newline") << QByteArray("[S]\nK=last") << "S"
                                      << "K"
                                      << "last";
    // With the mark left on the line, "[S]" would not be seen as a header and K would belong to no
    // section.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[S]\nK=v\n") << "S"
                                     << "K"
                                     << "v";
    QTest::newRow("UTF-8") << QByteArray("[S]\nK=/musik/Glocke \xC3\xA4.mp3\n") << "S"
                           << "K" << QString::fromUtf8("/musik/Glocke \xC3\xA4.mp3");
    QTest::newRow("invalid UTF-8 reads as Latin-1")
        << QByteArray("[S]\nK=C:\\Musik\\Glocke \xE4.mp3\n") << "S"
        << "K" << QString::fromLatin1("C:\\Musik\\Glocke \xE4.mp3");
    // One text with a line in each encoding: 0xC3 0xBC is valid UTF-8, a lone 0xE4 before a full
    // stop is not. The choice is made line by line, so one bad line does not garble the others.
    const QByteArray Mixed = "[S]\nA=/m\xC3\xBCsik/Glocke.mp3\nK=/musik/Glocke \xE4.mp3\n";
    QTest::newRow("mixed file: UTF-8 line") << Mixed << "S"
                                            << "A" << QString::fromUtf8("/m\xC3\xBCsik/Glocke.mp3");
    QTest::newRow("mixed file: Latin-1 line")
        << Mixed << "S"
        << "K" << QString::fromLatin1("/musik/Glocke \xE4.mp3");
    // A lead byte with nothing after it must neither vanish nor be held back for more input: the
    // result has two characters.
    QTest::newRow("UTF-8 cut off at the end reads as Latin-1")
        << QByteArray("[S]\nK=a\xC3") << "S"
        << "K" << QString::fromLatin1("a\xC3");
    QTest::newRow("missing key") << QByteArray("[S]\nA=1\n") << "S"
                                 << "K"
                                 << "default";
    QTest::newRow("missing section") << QByteArray("[T]\nK=1\n") << "S"
                                     << "K"
                                     << "default";
    QTest::newRow("key before any section") << QByteArray("K=1\n[S]\n") << "S"
                                            << "K"
                                            << "default";
    QTest::newRow("line without equals") << QByteArray("[S]\nK\n") << "S"
                                         << "K"
                                         << "default";
    // "[T" lacks its closing bracket, so S stays the current section and K=1 belongs to it.
    QTest::newRow("header without bracket is no section") << QByteArray("[S]\n[T\nK=1\n") << "S"
                                                          << "K"
                                                          << "1";
    QTest::newRow("empty file") << QByteArray() << "S"
                                << "K"
                                << "default";
}

void TstIniFileExt::readString()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QTEST(FromText(text).ReadString(section, key, "default"), "expected");
}

void TstIniFileExt::readInteger_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");
    // Differs from every number the table expects to be read, so a refused text cannot be mistaken
    // for an accepted one. readInteger passes the same -77.
    const int Default = -77;
    QTest::newRow("decimal") << QByteArray("80") << 80;
    QTest::newRow("negative") << QByteArray("-1") << -1;
    QTest::newRow("plus sign") << QByteArray("+5") << 5;
    QTest::newRow("leading zeros") << QByteArray("007") << 7;
    // 32 digits, yet the value is 42: the length of the text must not decide whether a number is
    // too large.
    QTest::newRow("many leading zeros") << QByteArray(30, '0') + "42" << 42;
    QTest::newRow("blanks around") << QByteArray("  42\t") << 42;
    QTest::newRow("quoted") << QByteArray("\"42\"") << 42;
    QTest::newRow("dollar hex") << QByteArray("$1F") << 31;
    QTest::newRow("0x hex") << QByteArray("0x1f") << 31;
    QTest::newRow("0X hex") << QByteArray("0X1F") << 31;
    QTest::newRow("negative hex") << QByteArray("-$10") << -16;
    // Hex may fill all 32 bits and is taken as a signed pattern: $FFFFFFFF is 4294967295, which
    // becomes -1. Decimal numbers have no such room, so 2147483648 gives the default.
    QTest::newRow("hex fills 32 bits") << QByteArray("$FFFFFFFF") << -1;
    QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
    QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483648LL);
    QTest::newRow("too large") << QByteArray("2147483648") << Default;
    QTest::newRow("hex too large") << QByteArray("0x100000000") << Default;
    QTest::newRow("very long number") << QByteArray(5000, '9') << Default;
    QTest::newRow("empty") << QByteArray("") << Default;
    QTest::newRow("sign only") << QByteArray("-") << Default;
    QTest::newRow("prefix only") << QByteArray("$") << Default;
    QTest::newRow("0x only") << QByteArray("0x") << Default;
    QTest::newRow("trailing text") << QByteArray("12abc") << Default;
    QTest::newRow("blank inside") << QByteArray("1 2") << Default;
    QTest::newRow("fraction") << QByteArray("1.5") << Default;
    QTest::newRow("word") << QByteArray("abc") << Default;
    QTest::newRow("hex digits without prefix") << QByteArray("1F") << Default;
    QTest::newRow("non-ASCII digit") << QByteArray("\xD9\xA3") << Default;
}

void TstIniFileExt::readInteger()
{
    QFETCH(QByteArray, value);
    const TIniFileExt Ini = FromText("[S]\nK=" + value + "\n");
    QTEST(Ini.ReadInteger("S", "K", -77), "expected");
    QCOMPARE(Ini.ReadInteger("S", "Missing", -77), -77);
}

void TstIniFileExt::readBool_data()
{
    // The value is read as an integer, where zero is false and any other number true. Text that is
    // no number gives the default, even the word "true": with false as default the result is
    // false.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");
    QTest::newRow("0") << QByteArray("0") << true << false;
    QTest::newRow("1") << QByteArray("1") << false << true;
    QTest::newRow("2") << QByteArray("2") << false << true;
    QTest::newRow("-1") << QByteArray("-1") << false << true;
    QTest::newRow("text, default true") << QByteArray("yes") << true << true;
    QTest::newRow("text, default false") << QByteArray("true") << false << false;
    QTest::newRow("empty, default true") << QByteArray("") << true << true;
}

void TstIniFileExt::readBool()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, defaultValue);
    QTEST(FromText("[S]\nK=" + value + "\n").ReadBool("S", "K", defaultValue), "expected");
}

void TstIniFileExt::readSectionListsKeysInFileOrder()
{
    // The text mixes what the listing must cope with: "; note" has no equals sign and is left out,
    // " a =2" is listed as a, [s] adds its keys to those of [S], and b appears twice because
    // duplicates are not merged.
    const TIniFileExt Ini = FromText("[S]\nb=1\n; note\n a =2\n[T]\nc=3\n[s]\nd=4\nb=5\n");
    QCOMPARE(Ini.ReadSection("S"), QStringList({"b", "a", "d", "b"}));
    QCOMPARE(Ini.ReadSection("U"), QStringList());
    QCOMPARE(Ini.ReadSection("t"), QStringList({"c"})); // section names ignore case
    QVERIFY(Ini.ValueExists("S", "D"));
    QVERIFY(!Ini.ValueExists("T", "d"));
}

void TstIniFileExt::write_data()
{
    // A missing section is added at the end, with one blank line before it unless the text is
    // empty. Lines end in a bare newline whatever the input used, and the last line gets one too.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // Each row: WriteString("S", "K", "v"), WriteInteger("T", "N", -5), EraseSection("E").
    QTest::newRow("new file") << QByteArray() << QByteArray("[S]\nK=v\n\n[T]\nN=-5\n");
    // The name and what follows it up to the equals sign stay, "n =" here; only the text after the
    // sign is replaced, so the blank there goes.
    QTest::newRow("existing keys changed in place, spelling and order kept")
        << QByteArray("[t]\nn = 1\n[s]\nk=old\nx=1\n") << QByteArray("[t]\nn =-5\n[s]\nk=v\nx=1\n");
    // K goes right after A=1, the section's last line that is not blank, so the gap before [T]
    // keeps its two lines.
    QTest::newRow("new key goes after the section's last line, before blank lines")
        << QByteArray("; top\n[S]\nA=1\n\n\n[T]\nN=1\n")
        << QByteArray("; top\n[S]\nA=1\nK=v\n\n\n[T]\nN=-5\n");
    // Everything from a header to the next one goes, blank lines included, and [e] counts as E.
    QTest::newRow("erase removes every section of that name with its comments")
        << QByteArray("[E]\nA=1\n; gone\n\n[S]\nK=1\n[e]\nB=2\n[T]\nN=1\n")
        << QByteArray("[S]\nK=v\n[T]\nN=-5\n");
    QTest::newRow("unknown lines kept as they stand")
        << QByteArray("# not a key\n[U]\n  odd line  \nweird = \"x\" \n[S]\nK=1")
        << QByteArray("# not a key\n[U]\n  odd line  \nweird = \"x\" \n[S]\nK=v\n\n[T]\nN=-5\n");
    QTest::newRow("CRLF and duplicates")
        << QByteArray("[S]\r\nK=1\r\nK=2\r\n") << QByteArray("[S]\nK=v\nK=2\n\n[T]\nN=-5\n");
    QTest::newRow("blank lines inside a section stay")
        << QByteArray("[S]\nA=1\n\nB=2\n") << QByteArray("[S]\nA=1\n\nB=2\nK=v\n\n[T]\nN=-5\n");
}

void TstIniFileExt::write()
{
    QFETCH(QByteArray, before);
    TIniFileExt Ini = FromText(before);
    Ini.WriteString("S", "K", "v");
    Ini.WriteInteger("T", "N", -5);
    // Erasing comes last, so the lines just written must survive the removal of lines above them,
    // as in the row that starts with [E].
    Ini.EraseSection("E");
    QTEST(Ini.SaveToData(), "after");
}

void TstIniFileExt::replaceSectionWritesAsKeyByKey_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::newRow("new file") << QByteArray();
    // Erased first, the section is written anew at the end of the text, so replacing it does not
    // keep its place between A and B.
    QTest::newRow("section in the middle, comments and blank lines")
        << QByteArray("; top\n[A]\nx=1\n\n[E]\n; gone\nK1=old\n\n[B]\ny=2\n");
    QTest::newRow("two sections of that name, other case")
        << QByteArray("[e]\nK1=1\n[B]\ny=2\n[E]\nK2=2\n");
    QTest::newRow("CRLF, no final newline") << QByteArray("[A]\r\nx=1\r\n[E]\r\nK1=1");
}

// The whole section written at once gives the same file as erasing it and writing
// each key, and the keys read back alike.
void TstIniFileExt::replaceSectionWritesAsKeyByKey()
{
    QFETCH(QByteArray, before);
    const QList<std::pair<QString, QString>> Keys = {
        {"Count", "3"}, {"K1", "plain"}, {"K2", " blanks "},    {"K3", "'quoted'"},
        {"K4", "a\nb"}, {"K5", ""},      {"K6", "/m\u00fcsik"}, {"X=Y", "in name"},
    };
    TIniFileExt KeyByKey = FromText(before);
    KeyByKey.EraseSection("E");
    // Collects the lines of a section without its name, which comes with ReplaceSection. The calls
    // must follow the order of those on KeyByKey, since the two texts are compared byte for byte.
    TIniSectionText Text;
    for (const auto &[Key, Value] : Keys) {
        KeyByKey.WriteString("E", Key, Value);
        Text.WriteString(Key, Value);
    }
    KeyByKey.WriteInteger("E", "N", -12);
    Text.WriteInteger(u"N", -12);
    KeyByKey.WriteBool("E", "B", true);
    Text.WriteBool(u"B", true);

    TIniFileExt Whole = FromText(before);
    // Text is handed over here, so all its writes have to come before, and nothing reads it
    // afterwards.
    Whole.ReplaceSection("E", std::move(Text));
    QCOMPARE(Whole.SaveToData(), KeyByKey.SaveToData());
    // Compared with each other and not with the list, because a value may come back changed: the
    // line break in K4 is read as a blank.
    for (const auto &[Key, Value] : Keys)
        QCOMPARE(Whole.ReadString("e", Key, "missing"), KeyByKey.ReadString("E", Key, "missing"));
    QCOMPARE(Whole.ReadInteger("E", "n", 0), -12);
    // Written after it, a key changes in place and a new one goes to the end.
    Whole.WriteString("E", "K2", "changed");
    Whole.WriteString("E", "New", "1");
    KeyByKey.WriteString("E", "K2", "changed");
    KeyByKey.WriteString("E", "New", "1");
    QCOMPARE(Whole.SaveToData(), KeyByKey.SaveToData());
    QCOMPARE(Whole.ReadString("E", "K2", {}), "changed");
}

void TstIniFileExt::readsInAnyOrderFindTheFirstKey_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("keys");   // read one after the other in section S
    QTest::addColumn<QStringList>("values"); // "-" for a missing key
    // A search that merely went on from the last hit would, after B=2, come to A=3 first. The rows
    // want 1 for every A, whatever was read before.
    const QByteArray Repeated = "[S]\nA=1\nB=2\nA=3\nC=4\nB=5\nD=6\n";
    QTest::newRow("repeated keys, in file order")
        << Repeated << QStringList{"A", "B", "A", "C", "B", "D"}
        << QStringList{"1", "2", "1", "4", "2", "6"};
    QTest::newRow("repeated keys, backwards")
        << Repeated << QStringList{"D", "B", "C", "A", "B", "A"}
        << QStringList{"6", "2", "4", "1", "2", "1"};
    // B=t stands between the two S sections and must be passed over. After C=4, a read of A has to
    // return to the top for 1 and not run on to 5.
    const QByteArray Split = "[S]\nA=1\nB=2\n[T]\nB=t\n[s]\nB=3\nC=4\nA=5\n";
    QTest::newRow("sections of one name") << Split << QStringList{"A", "B", "C", "A", "B", "C"}
                                          << QStringList{"1", "2", "4", "1", "2", "4"};
    QByteArray Long = "[S]\n";
    for (int I = 0; I < 40; ++I)
        Long += "K" + QByteArray::number(I) + "=" + QByteArray::number(I * 10) + "\n";
    QTest::newRow("far apart, case and blanks")
        << Long + "  late  = x\n"
        << QStringList{"K1", "k2", "K39", "K0", "LATE", "K38", "missing", "K20", "K21"}
        << QStringList{"10", "20", "390", "0", "x", "380", "-", "200", "210"};
}

// Lookups that follow the file and lookups that jump about find the same lines.
void TstIniFileExt::readsInAnyOrderFindTheFirstKey()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, values);
    const TIniFileExt Ini = FromText(text);
    // All the reads of a row go to the same object, so whatever it may remember from one lookup is
    // there for the next.
    for (qsizetype I = 0; I < keys.size(); ++I)
        QCOMPARE(Ini.ReadString("S", keys[I], "-"), values[I]);
}

void TstIniFileExt::writtenTextReadsBack_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("readBack");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("plain") << "/a b/c.mp3"
                           << "/a b/c.mp3" << QByteArray("K=/a b/c.mp3");
    // Quotes are added only where reading would otherwise drop something, here the last blank.
    QTest::newRow("blank at the end") << "/a/b "
                                      << "/a/b " << QByteArray("K=\"/a/b \"");
    QTest::newRow("blank at the start") << " b"
                                        << " b" << QByteArray("K=\" b\"");
    // Left bare, the single quotes would be taken off on reading; with double ones around them,
    // the one pair removed is the added one.
    QTest::newRow("enclosing quotes") << "'b'"
                                      << "'b'" << QByteArray("K=\"'b'\"");
    QTest::newRow("quote inside") << "a\"b"
                                  << "a\"b" << QByteArray("K=a\"b");
    // Each line break character becomes one blank, so a CRLF leaves two. Written as it is, the
    // rest would stand on a line of its own and open a section S.
    QTest::newRow("line breaks become blanks") << "a\nb\r\n[S]"
                                               << "a b  [S]" << QByteArray("K=a b  [S]");
    QTest::newRow("non-ASCII as UTF-8")
        << QString::fromUtf8("/m\xC3\xBCsik") << QString::fromUtf8("/m\xC3\xBCsik")
        << QByteArray("K=/m\xC3\xBCsik");
}

void TstIniFileExt::writtenTextReadsBack()
{
    QFETCH(QString, value);
    TIniFileExt Ini = FromText("[S]\nOther=1\n");
    Ini.WriteString("S", "K", value);
    const QByteArray Data = Ini.SaveToData();
    QFETCH(QByteArray, line);
    QCOMPARE(Data, "[S]\nOther=1\n" + line + "\n");
    // Read through a fresh object, so the value comes from the written text and not from what Ini
    // holds.
    QTEST(FromText(Data).ReadString("S", "K", "default"), "readBack");
    QCOMPARE(FromText(Data).ReadInteger("S", "Other", 0), 1);
}

void TstIniFileExt::junkNeverCrashes_data()
{
    QTest::addColumn<QByteArray>("text");
    QByteArray Binary;
    // 7919 is odd, so every 256 steps run through all byte values once, and 4096 steps give each
    // of them 16 times. The same bytes come on every run, so a failure can be repeated.
    for (int I = 0; I < 4096; ++I)
        Binary += char((I * 7919 + 13) % 256);
    QTest::newRow("binary") << Binary;
    QTest::newRow("NUL bytes") << QByteArray("[S]\0\nK=\0v\n[\0]\n=\n", 18);
    QTest::newRow("only brackets and equals") << QByteArray("[]\n]\n[\n=\n==\n[[]]\n");
    QTest::newRow("truncated UTF-8") << QByteArray("[S]\nK=\xC3");
    QTest::newRow("lone CRs") << QByteArray("[S]\rK=1\r\r\n\r");
}

void TstIniFileExt::junkNeverCrashes()
{
    QFETCH(QByteArray, text);
    TIniFileExt Ini = FromText(text);
    Ini.ReadString("S", "K", {});
    Ini.ReadInteger("S", "K", 0);
    Ini.ReadSection("S");
    // Taken before the changes below. The first pass may tidy the text, such as its line ends, so
    // the last check compares this result with its own second pass and not with the input.
    const QByteArray First = Ini.SaveToData();
    Ini.WriteString("S", "K", "v");
    Ini.EraseSection("");
    QCOMPARE(FromText(Ini.SaveToData()).ReadString("S", "K", {}), "v");
    // What was read is written back the same way every time.
    QCOMPARE(FromText(First).SaveToData(), First);
}

void TstIniFileExt::hugeLineIsRead()
{
    // Eight megabytes in one line: only the value handed out is cut to 2047 characters, not the
    // line, so the key after it is still found.
    const QByteArray Big(8 * 1024 * 1024, 'x');
    const TIniFileExt Ini = FromText("[S]\nJunk=" + Big + "\nK=12\n");
    QCOMPARE(Ini.ReadInteger("S", "K", 0), 12);
    QCOMPARE(Ini.ReadString("S", "Junk", {}).size(), 2047);
}

// Reading does not report a path it cannot use: a pipe, a folder and a missing file all act as an
// empty file, and the caller gets its default.
void TstIniFileExt::fileThatIsNoPlainFileReadsEmpty()
{
    const QString Fifo = FDir.filePath("fifo.ini");
    QCOMPARE(mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
    QElapsedTimer Timer;
    Timer.start();
    const TIniFileExt FromFifo(Fifo); // must not wait for a writer
    QCOMPARE(FromFifo.ReadSection("S"), QStringList());
    const TIniFileExt FromFolder(FDir.path());
    QCOMPARE(FromFolder.SaveToData(), QByteArray());
    const TIniFileExt Missing(FDir.filePath("missing/none.ini"));
    QCOMPARE(Missing.ReadInteger("S", "K", 3), 3);
}

void TstIniFileExt::readsAndReplacesTheFile()
{
    const QString Path = FDir.filePath("replace.ini");
    QFile File(Path);
    QVERIFY(File.open(QIODevice::WriteOnly));
    File.write("[S]\r\nK=1\r\n[Keep]\r\nx=y");
    File.close();
    // Readable by the owner alone. A new file made under the usual umask would be readable by
    // others, so the check further down shows that the replacement took over the old permissions.
    QVERIFY(File.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    TIniFileExt Ini(Path);
    QCOMPARE(Ini.ReadInteger("S", "K", 0), 1);
    Ini.WriteInteger("S", "K", 2);
    Ini.UpdateFile();

    QVERIFY(File.open(QIODevice::ReadOnly));
    QCOMPARE(File.readAll(), "[S]\nK=2\n[Keep]\nx=y\n");
    File.close();
    QCOMPARE(File.permissions() & (QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                   QFileDevice::ReadOther | QFileDevice::WriteOther),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The star and the hidden files catch a temporary file left beside the real one.
    QCOMPARE(QDir(FDir.path()).entryList({"replace.ini*"}, QDir::Files | QDir::Hidden),
             QStringList{"replace.ini"});
}

void TstIniFileExt::failedWriteRaisesAndKeepsOldFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("locked"); // made read-only after the old file is written
    QTest::newRow("missing folder") << "missing/sorv.ini"
                                    << "";
    QTest::newRow("folder is a file") << "plain/sorv.ini"
                                      << "";
    QTest::newRow("path is a folder") << "folder"
                                      << "";
    QTest::newRow("read-only folder") << "user/lockeddir/sorv.ini"
                                      << "user/lockeddir";
    // Putting a new file over this one needs only the right to write in the folder, so the missing
    // write permission of the file itself has to be honoured separately.
    QTest::newRow("read-only file") << "user/lockedfile/sorv.ini"
                                    << "user/lockedfile/sorv.ini";
}

void TstIniFileExt::failedWriteRaisesAndKeepsOldFile()
{
    QFETCH(QString, path);
    QFETCH(QString, locked);
    QFile Plain(FDir.filePath("plain"));
    QVERIFY(Plain.open(QIODevice::WriteOnly));
    Plain.close();
    QDir(FDir.path()).mkpath("folder");
    const QString FullPath = FDir.filePath(path);
    const QString Folder = QFileInfo(FullPath).path();
    const QByteArray Old = "[S]\nK=old\n";
    // Permissions bind an ordinary user, as whom the program runs; root writes anyway,
    // so a root run gives root up here, in a folder that user may write.
    std::optional<AsOrdinaryUser> User;
    if (!locked.isEmpty()) {
        const auto Open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        // The temporary folder is open to its owner alone. Others may now pass through it but not
        // list it; without that the ordinary user could not reach "user".
        QVERIFY(QFile::setPermissions(FDir.path(), Open | QFileDevice::ExeOther));
        QVERIFY(QDir(FDir.path()).mkpath("user"));
        QVERIFY(QFile::setPermissions(FDir.filePath("user"), Open | QFileDevice::ReadOther |
                                                                 QFileDevice::WriteOther |
                                                                 QFileDevice::ExeOther));
        // In a root run, the rest of the slot works as the ordinary user. "user" had to be made
        // and opened up before, while root still could; the folder and file below come after, so
        // that the ordinary user owns them and may change their permissions.
        User.emplace();
        QVERIFY(User->isValid());
        QVERIFY(QDir().mkpath(Folder));
        QFile File(FullPath);
        QVERIFY(File.open(QIODevice::WriteOnly));
        File.write(Old);
        File.close();
        // Without write permission on a folder no entry can be added or renamed in it. The execute
        // bit stays, so the file in it can still be reached.
        QVERIFY(QFile::setPermissions(FDir.filePath(locked),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }

    TIniFileExt Ini(FullPath);
    Ini.WriteString("S", "K", "new");
    QString Message;
    try {
        Ini.UpdateFile();
    } catch (const EIniFileError &Error) {
        Message = Error.Message;
    }
    QCOMPARE(Message, "Unable to write to " + FullPath);

    if (!locked.isEmpty()) {
        QFile File(FullPath);
        QVERIFY(File.open(QIODevice::ReadOnly));
        QCOMPARE(File.readAll(), Old);
        QCOMPARE(QDir(Folder).entryList(QDir::Files | QDir::Hidden), QStringList{"sorv.ini"});
        // Given back so that the locked folder can be emptied when FDir is removed.
        QFile::setPermissions(FDir.filePath(locked), QFileDevice::ReadOwner |
                                                         QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner);
    }
}

// A file too large to be read whole: a save would drop its unread part, so it refuses.
void TstIniFileExt::fileNotReadWholeIsNotReplaced()
{
    const QString Path = FDir.filePath("huge.ini");
    QFile File(Path);
    QVERIFY(File.open(QIODevice::WriteOnly));
    File.write("[S]\nK=old\n");
    // Grows the file to 65 megabytes, more than is read; the key at the start is still found.
    QVERIFY(File.resize(65 * 1024 * 1024)); // sparse: costs no disk
    File.close();

    TIniFileExt Ini(Path);
    QCOMPARE(Ini.ReadString("S", "K", ""), QString("old"));
    Ini.WriteString("S", "K", "new");
    QVERIFY_THROWS_EXCEPTION(EIniFileError, Ini.UpdateFile());
    // The refusal must leave the file alone, so it keeps its full 68157440 bytes.
    QCOMPARE(QFileInfo(Path).size(), 65 * 1024 * 1024);
}

// A disk that fills up during the save: the size limit makes the write fail after the
// first few kilobytes of the new content.
void TstIniFileExt::writeFailingMidwayKeepsOldFile()
{
    const QString Path = FDir.filePath("midway/sorv.ini");
    QDir(FDir.path()).mkpath("midway");
    const QByteArray Old = "[S]\nK=old\n";
    QFile File(Path);
    QVERIFY(File.open(QIODevice::WriteOnly));
    File.write(Old);
    File.close();

    TIniFileExt Ini(Path);
    // About 230,000 bytes of text, far over the 4096 allowed below, so the failure comes in the
    // middle of the writing and not at its start.
    for (int I = 0; I < 5000; ++I)
        Ini.WriteString("S", QStringLiteral("K%1").arg(I), QString(40, u'v'));

    // By default this signal ends the process when a write passes the size limit. Ignored, it lets
    // the write fail with an error that the code can handle.
    const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit Saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &Saved), 0);
    // Only the soft limit is lowered. The hard one stays, so a process without privileges may
    // raise the limit again afterwards.
    rlimit Small = Saved;
    Small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &Small), 0);
    QString Message;
    try {
        Ini.UpdateFile();
    } catch (const EIniFileError &Error) {
        Message = Error.Message;
    }
    // Comes before the checks: a failed QCOMPARE leaves the slot, and the limit would then hold
    // for every file the process writes later, test logs included.
    setrlimit(RLIMIT_FSIZE, &Saved);
    std::signal(SIGXFSZ, OldHandler);

    QCOMPARE(Message, "Unable to write to " + Path);
    QVERIFY(File.open(QIODevice::ReadOnly));
    QCOMPARE(File.readAll(), Old);
    QCOMPARE(QDir(FDir.filePath("midway")).entryList(QDir::Files | QDir::Hidden),
             QStringList{"sorv.ini"});
}

SORV_TEST_GUILESS_MAIN(TstIniFileExt)
#include "tst_inifileext.moc"
