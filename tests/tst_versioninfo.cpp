/*
 * Checks that a version record is found in the section ".sorv_version" of an ELF file and turned
 * into text, and that anything else yields an unloaded TVersionInfo. The good inputs are this
 * test's own executable, the built program and small files assembled by ElfBuilder in both word
 * sizes and byte orders. The bad ones are cut or patched copies of these, plain files and random
 * bytes. Data functions write their files into one temporary folder shared by the whole run and
 * pass on only the paths, which the test functions then open.
 */
#include "support/TestMain.h"
#include "support/VersionInfo.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cstring>

namespace {

// Writes a small ELF file of either class and byte order whose section table
// holds ".shstrtab" and, when asked, a version section with the given record.
class ElfBuilder
{
public:
    ElfBuilder(bool is64, bool bigEndian) : m_64(is64), m_big(bigEndian) {}

    QByteArray build(const QByteArray &versionSection, const char *sectionName = ".sorv_version")
    {
        // Offset 0 is the empty name, ".shstrtab" starts at 1 and the section's name at 11; the
        // section headers below rely on these numbers. The explicit length 11 is needed because
        // the text begins with a zero byte, where QByteArray would otherwise stop.
        const QByteArray names = QByteArray("\0.shstrtab\0", 11) + sectionName + '\0';
        const int headerSize = m_64 ? 64 : 52;
        const int entrySize = m_64 ? 64 : 40;
        QByteArray file(headerSize, '\0');
        const quint64 namesAt = file.size();
        file += names;
        const quint64 dataAt = file.size();
        file += versionSection;
        // Aligns the section table to 8 bytes. In a 64-bit file with the default name the data
        // starts at 64 + 25 = 89, a 68-byte record ends at 157, and the table starts at 160.
        while (file.size() % 8)
            file += '\0';
        const quint64 tableAt = file.size();
        // Only a null array drops the version section; an empty but non-null one would still get a
        // header of size 0.
        const int sections = versionSection.isNull() ? 2 : 3;

        QByteArray header;
        // The literal is split because "\x7FE" would read the E as a further hex digit.
        header += QByteArray("\x7F"
                             "ELF");
        header += char(m_64 ? 2 : 1);
        header += char(m_big ? 2 : 1);
        header += char(1);
        header += QByteArray(9, '\0');
        put(header, 2, 2);                  // e_type: executable
        put(header, 2, 62);                 // e_machine
        put(header, 4, 1);                  // e_version
        put(header, m_64 ? 8 : 4, 0);       // e_entry
        put(header, m_64 ? 8 : 4, 0);       // e_phoff
        put(header, m_64 ? 8 : 4, tableAt); // e_shoff
        put(header, 4, 0);                  // e_flags
        put(header, 2, headerSize);
        put(header, 2, 0);
        put(header, 2, 0);
        put(header, 2, entrySize);
        put(header, 2, sections);
        put(header, 2, 1); // e_shstrndx
        // The header can be written only now that the table's offset is known. It is exactly as
        // long as the zeros reserved for it, 64 or 52 bytes, so no offset taken earlier shifts.
        file.replace(0, header.size(), header);

        // The order fixes the indexes: ELF reserves entry 0 as an empty one, entry 1 must be the
        // name table that e_shstrndx points to, and the version section comes last as entry 2.
        file += section(0, 0, 0, 0);
        file += section(1, 3, namesAt, names.size());
        if (!versionSection.isNull())
            file += section(11, 1, dataAt, versionSection.size());
        return file;
    }

    // Written number by number through put instead of copying a struct, so that the record takes
    // the byte order of the file being built. The version pair appears twice, first as file
    // version, then as product version.
    QByteArray record(quint32 ms, quint32 ls) const
    {
        QByteArray out(kVersionMagic, sizeof(kVersionMagic));
        put(out, 4, sizeof(TVersionRecord));
        put(out, 4, 0);
        const quint32 fixed[13] = {
            kFixedFileInfoSignature, 0x10000, ms, ls, ms, ls, 0x3F, 0, 0, 1, 0, 0, 0};
        for (quint32 value : fixed)
            put(out, 4, value);
        return out;
    }

private:
    // The fields add up to 64 bytes for the 64-bit class and 40 for the 32-bit one, which must
    // agree with entrySize in build.
    QByteArray section(quint32 name, quint32 type, quint64 offset, quint64 size) const
    {
        QByteArray out;
        put(out, 4, name);
        put(out, 4, type);
        put(out, m_64 ? 8 : 4, 0); // flags
        put(out, m_64 ? 8 : 4, 0); // addr
        put(out, m_64 ? 8 : 4, offset);
        put(out, m_64 ? 8 : 4, size);
        put(out, 4, 0); // link
        put(out, 4, 0); // info
        put(out, m_64 ? 8 : 4, 1);
        put(out, m_64 ? 8 : 4, 0);
        return out;
    }

    // Appends the lowest width bytes of value in the file's byte order: 0x1234 with width 2
    // becomes 12 34 in a big-endian file and 34 12 in a little-endian one.
    void put(QByteArray &out, int width, quint64 value) const
    {
        for (int i = 0; i < width; ++i) {
            const int shift = m_big ? 8 * (width - 1 - i) : 8 * i;
            out += char((value >> shift) & 0xFF);
        }
    }

    bool m_64;
    bool m_big;
};

// Returns a null path when the file cannot be opened or is not written in full, so callers can
// tell by isEmpty.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &data)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return QString();
    return path;
}

QByteArray readSelf()
{
    QFile self(QCoreApplication::applicationFilePath());
    if (!self.open(QIODevice::ReadOnly))
        return QByteArray();
    return self.readAll();
}

// An unloaded object must still be usable: no fixed info, and a text that ends after the word and
// its space.
void verifyNotLoaded(const TVersionInfo &info)
{
    QVERIFY(!info.FLoaded);
    QCOMPARE(info.FDataSize, 0u);
    QVERIFY(info.FData.isEmpty());
    QVERIFY(info.FixedInfo() == nullptr);
    QCOMPARE(VersionText(info), QString("Version "));
}

} // namespace

class TestVersionInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void ownExecutableIsVersion13();
    void programExecutableIsVersion13();
    void fileWithoutVersionIsNotLoaded_data();
    void fileWithoutVersionIsNotLoaded();
    void otherElfKindsAreRead_data();
    void otherElfKindsAreRead();
    void truncatedOrDamagedFilesAreNotLoaded_data();
    void truncatedOrDamagedFilesAreNotLoaded();
    void randomGarbageIsSafe();
    void versionTextFormat_data();
    void versionTextFormat();

private:
    // Lives as long as the test object, so files written by a data function still exist when its
    // rows run.
    QTemporaryDir m_dir;
};

void TestVersionInfo::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestVersionInfo::ownExecutableIsVersion13()
{
    const TVersionInfo info(QCoreApplication::applicationFilePath());
    QCOMPARE(info.FPath, QCoreApplication::applicationFilePath());
    QVERIFY(info.FLoaded);
    QCOMPARE(info.FDataSize, quint32(sizeof(TVersionRecord)));
    QCOMPARE(info.FData.size(), int(info.FDataSize));
    // The handle is the record's byte offset in the file, as the damaged-magic row below relies
    // on. It cannot be 0, where the ELF header sits.
    QVERIFY(info.FInfoHandle > 0);
    QVERIFY(info.FixedInfo() != nullptr);
    QCOMPARE(info.FixedInfo()->dwSignature, kFixedFileInfoSignature);
    const TFileVersion version = info.FileVersion();
    // Each half holds two 16-bit numbers, the high word first.
    QCOMPARE(version.MS, 0x00010003u); // 1.3
    QCOMPARE(version.LS, 0x00000000u); // .0.0
    QCOMPARE(VersionText(info), QString("Version 1.03.000"));
}

void TestVersionInfo::programExecutableIsVersion13()
{
    const QString program = qEnvironmentVariable("SORV_BINARY_DIR") + "/sorv";
    QVERIFY2(QFile::exists(program), qPrintable(program + " is not built"));
    const TVersionInfo info(program);
    QVERIFY(info.FLoaded);
    QCOMPARE(info.FileVersion().MS, 0x00010003u);
    QCOMPARE(info.FileVersion().LS, 0u);

    // "sorv --version" prints the same version and ends.
    QProcess process;
    // Starts from the inherited environment so that library paths and the like stay in force. The
    // two overrides let the program run without a display or a session bus, either of which could
    // otherwise add messages to the error output checked below.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    process.setProcessEnvironment(environment);
    process.start(program, {"--version"});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
             "Sorv " + FormatFileVersion(info.FileVersion()) + "\n");
    QCOMPARE(process.readAllStandardError(), QByteArray());
}

void TestVersionInfo::fileWithoutVersionIsNotLoaded_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("system program") << QString("/bin/true");
    QTest::newRow("missing file") << m_dir.filePath("not-there");
    QTest::newRow("empty path") << QString();
    QTest::newRow("folder") << m_dir.path();
    // An empty file still counts as written: write returns 0, which equals the data's size.
    QTest::newRow("empty file") << writeFile(m_dir, "empty", QByteArray(""));
    QTest::newRow("text file") << writeFile(m_dir, "text", "[Desktop Entry]\nName=x\n");
    ElfBuilder elf(true, false);
    QTest::newRow("elf without section") << writeFile(m_dir, "nosection", elf.build(QByteArray()));
    // The record itself is intact and the name is just one letter short, so a comparison by prefix
    // would show up here.
    QTest::newRow("other section name")
        << writeFile(m_dir, "othername", elf.build(elf.record(0x10003, 0), ".sorv_versio"));
}

void TestVersionInfo::fileWithoutVersionIsNotLoaded()
{
    QFETCH(QString, path);
    const TVersionInfo info(path);
    verifyNotLoaded(info);
}

void TestVersionInfo::otherElfKindsAreRead_data()
{
    QTest::addColumn<bool>("is64");
    QTest::addColumn<bool>("bigEndian");
    QTest::newRow("64-bit little-endian") << true << false;
    QTest::newRow("64-bit big-endian") << true << true;
    QTest::newRow("32-bit little-endian") << false << false;
    QTest::newRow("32-bit big-endian") << false << true;
}

void TestVersionInfo::otherElfKindsAreRead()
{
    QFETCH(bool, is64);
    QFETCH(bool, bigEndian);
    ElfBuilder elf(is64, bigEndian);
    // The halves stand for 2.10.4.7. All four numbers differ, so swapped words or bytes cannot
    // pass unnoticed.
    const QString path =
        writeFile(m_dir, QTest::currentDataTag(), elf.build(elf.record(0x0002000A, 0x00040007)));
    const TVersionInfo info(path);
    QVERIFY(info.FLoaded);
    QCOMPARE(info.FileVersion().MS, 0x0002000Au);
    QCOMPARE(info.FileVersion().LS, 0x00040007u);
    QCOMPARE(VersionText(info), QString("Version 2.10.007"));
}

void TestVersionInfo::truncatedOrDamagedFilesAreNotLoaded_data()
{
    QTest::addColumn<QString>("path");
    const QByteArray self = readSelf();
    QVERIFY(self.size() > 4096);
    // The small cuts sit on the edges of the format: 4 leaves only the magic, 16 the
    // identification, 63 is one byte short of a 64-bit header and 64 ends right behind it.
    for (int size : {4, 16, 63, 64, 1000, int(self.size() / 2), int(self.size() - 1)})
        QTest::newRow(qPrintable(QString("own file cut at %1").arg(size)))
            << writeFile(m_dir, QString("cut%1").arg(size), self.left(size));

    QByteArray badMagic = self;
    const int at = int(TVersionInfo(QCoreApplication::applicationFilePath()).FInfoHandle);
    QVERIFY(at > 0);
    QCOMPARE(badMagic.mid(at, 8), QByteArray(kVersionMagic, sizeof(kVersionMagic)));
    badMagic[at] = 'X';
    QTest::newRow("record magic damaged") << writeFile(m_dir, "badmagic", badMagic);

    ElfBuilder elf(true, false);
    const QByteArray good = elf.build(elf.record(0x10003, 0));
    // The section header is built for the shortened data too, so the section lies wholly inside
    // the file and only its length is wrong.
    QByteArray shortRecord =
        elf.build(elf.record(0x10003, 0).left(int(sizeof(TVersionRecord)) - 4));
    QTest::newRow("record too short") << writeFile(m_dir, "short", shortRecord);

    // Overwrites bytes in a fresh copy without changing the length, so each row has a single
    // fault. The offsets used below are those of a 64-bit little-endian file.
    auto patched = [&](int offset, const QByteArray &bytes) {
        QByteArray copy = good;
        copy.replace(offset, bytes.size(), bytes);
        return copy;
    };
    // As an offset this is the largest 64-bit number. Adding a size to it wraps around, 68 more
    // giving 67, so a bounds check on the plain sum would let it through.
    const QByteArray huge(8, '\xFF');
    QTest::newRow("section table far out") << writeFile(m_dir, "shoff", patched(40, huge));
    QTest::newRow("section count huge")
        << writeFile(m_dir, "shnum", patched(60, QByteArray("\xFF\xFF", 2)));
    // Index 9, while the file has only sections 0 to 2.
    QTest::newRow("names index out of range")
        << writeFile(m_dir, "shstrndx", patched(62, QByteArray("\x09\x00", 2)));
    QTest::newRow("entry size too small")
        << writeFile(m_dir, "shentsize", patched(58, QByteArray("\x08\x00", 2)));
    QTest::newRow("unknown class") << writeFile(m_dir, "class", patched(4, QByteArray("\x07", 1)));
    // The version section's offset (in the third section header) points past the end.
    const int tableAt = good.size() - 3 * 64;
    // The offset field lies 24 bytes into a section header, behind two 4-byte and two 8-byte
    // fields.
    QTest::newRow("section data past end")
        << writeFile(m_dir, "secoff", patched(tableAt + 2 * 64 + 24, huge));
    // Name offset 65535 in a name table of 25 bytes.
    QTest::newRow("section name past names") << writeFile(
        m_dir, "secname", patched(tableAt + 2 * 64, QByteArray("\xFF\xFF\x00\x00", 4)));
}

void TestVersionInfo::truncatedOrDamagedFilesAreNotLoaded()
{
    QFETCH(QString, path);
    // Without this check a file that could not be written would pass, since an empty path is not
    // loaded either.
    QVERIFY(!path.isEmpty());
    const TVersionInfo info(path);
    verifyNotLoaded(info);
}

void TestVersionInfo::randomGarbageIsSafe()
{
    // Garbage behind a valid ELF identification, many times over: never a
    // crash, never a version.
    QRandomGenerator random(20240611);
    // The fixed seed gives the same 200 files in every run, so a failure can be repeated. Sizes
    // run from 16 to 4095, which leaves room for the 7 identification bytes copied over the start.
    for (int round = 0; round < 200; ++round) {
        QByteArray data(int(random.bounded(16, 4096)), '\0');
        for (char &c : data)
            c = char(random.bounded(256));
        std::memcpy(data.data(),
                    "\x7F"
                    "ELF\x02\x01\x01",
                    7);
        const QString path = writeFile(m_dir, "garbage", data);
        QVERIFY(!path.isEmpty());
        const TVersionInfo info(path);
        QVERIFY(!info.FLoaded);
    }
}

void TestVersionInfo::versionTextFormat_data()
{
    QTest::addColumn<quint32>("ms");
    QTest::addColumn<quint32>("ls");
    QTest::addColumn<QString>("text");
    QTest::newRow("1.3.0.0") << 0x00010003u << 0x00000000u << "1.03.000";
    QTest::newRow("2.10.4.7") << 0x0002000Au << 0x00040007u << "2.10.007";
    // The widths of two and three digits are minimums: 0x0159 is 345 and 0x04D2 is 1234, and both
    // appear uncut. The third number, 9, is left out of the text.
    QTest::newRow("12.345.9.1234") << 0x000C0159u << 0x000904D2u << "12.345.1234";
    QTest::newRow("0.0.0.0") << 0u << 0u << "0.00.000";
}

void TestVersionInfo::versionTextFormat()
{
    QFETCH(quint32, ms);
    QFETCH(quint32, ls);
    QFETCH(QString, text);
    QCOMPARE(FormatFileVersion({ms, ls}), text);
}

SORV_TEST_GUILESS_MAIN(TestVersionInfo)
#include "tst_versioninfo.moc"
