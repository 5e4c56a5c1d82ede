/*
 * Finds the version record in a named section of an ELF file and turns it into text. Constructing
 * a TVersionInfo does the whole read: TElfVersionReader locates the section and fetches its bytes,
 * toHostOrder makes the numbers native, and isVersionRecord then checks them. Data is stored only
 * after all checks pass, so a null FixedInfo() stands for every kind of failure, from a missing
 * file to a wrong signature.
 */
#include "support/VersionInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>
#include <cstring>
#include <optional>

namespace {

// Reads the version section of an ELF file (32 or 64 bits, either byte order),
// checking every offset against the file, so a truncated or garbage file is
// simply a file without version data.
class TElfVersionReader
{
public:
    // The reader keeps a reference, so the file must be open and outlive it. The size is taken
    // once and serves all later range checks.
    explicit TElfVersionReader(QFile &file) : FFile(file), FFileSize(file.size()) {}

    struct TSection
    {
        quint64 Offset = 0;
        quint64 Size = 0;
    };

    std::optional<TSection> FindSection(const char *name)
    {
        // ReadHeader fills the fields that SectionHeader relies on, so it has to run first.
        if (!ReadHeader())
            return std::nullopt;
        const std::optional<TSectionHeader> strings = SectionHeader(FStringsIndex);
        if (!strings || strings->Type == kNoBits)
            return std::nullopt;
        const QByteArray names = Read(strings->Offset, strings->Size);
        if (names.isNull())
            return std::nullopt;
        // Entry 0 is reserved in ELF and never names a real section.
        for (quint64 i = 1; i < FSectionCount; ++i) {
            const std::optional<TSectionHeader> section = SectionHeader(i);
            if (!section)
                return std::nullopt;
            if (section->Type != kNoBits && NameAt(names, section->Name) == name)
                return TSection{section->Offset, section->Size};
        }
        return std::nullopt;
    }

    QByteArray Read(quint64 offset, quint64 size)
    {
        // Subtracting after the offset check avoids the wraparound that offset + size could have.
        // In a file of 100 bytes, offset 90 with size 20 fails because 20 is more than the
        // remaining 10.
        if (size > kMaxRead || offset > quint64(FFileSize) || size > quint64(FFileSize) - offset)
            return QByteArray();
        if (!FFile.seek(qint64(offset)))
            return QByteArray();
        QByteArray data = FFile.read(qint64(size));
        // A short read gives a null array, so callers never work on partial data.
        return data.size() == qint64(size) ? data : QByteArray();
    }

    bool BigEndian() const { return FBigEndian; }

private:
    static constexpr quint32 kNoBits = 8;                 // SHT_NOBITS: no data in the file
    static constexpr quint64 kMaxRead = 16 * 1024 * 1024; // no real table comes near this
    static constexpr quint16 kIndexInSection0 = 0xFFFF;   // SHN_XINDEX

    struct TSectionHeader
    {
        quint32 Name = 0;
        quint32 Type = 0;
        quint32 Link = 0;
        quint64 Offset = 0;
        quint64 Size = 0;
    };

    quint64 Field(const QByteArray &data, int at, int width) const
    {
        // The position is not checked here; callers stay within the fixed header sizes they have
        // read. The conversion functions accept unaligned addresses.
        const uchar *p = reinterpret_cast<const uchar *>(data.constData()) + at;
        switch (width) {
        case 2:
            return FBigEndian ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
        case 4:
            return FBigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
        default:
            return FBigEndian ? qFromBigEndian<quint64>(p) : qFromLittleEndian<quint64>(p);
        }
    }

    // Fills the table fields and accepts them only if the whole section table fits in the file.
    // The entry size is tested for its minimum first, because the last check divides by it; that
    // division also keeps the count times entry size from overflowing.
    bool ReadHeader()
    {
        const QByteArray ident = Read(0, 16);
        if (ident.isNull() || !ident.startsWith("\x7F"
                                                "ELF"))
            return false;
        const char elfClass = ident.at(4);
        const char byteOrder = ident.at(5);
        if ((elfClass != 1 && elfClass != 2) || (byteOrder != 1 && byteOrder != 2))
            return false;
        F64 = elfClass == 2;
        FBigEndian = byteOrder == 2;
        const QByteArray header = Read(0, F64 ? 64 : 52);
        if (header.isNull())
            return false;
        const int addr = F64 ? 8 : 4;
        // Three addresses or offsets follow the first 24 bytes, and the table position is the
        // third. For 64 bits it is at 24 + 16 = 40, and the entry size, count and names index
        // follow at 58, 60 and 62. For 32 bits the positions are 32, 46, 48 and 50.
        const int shoffAt = 24 + 2 * addr;
        FSectionTable = Field(header, shoffAt, addr);
        const int rest = shoffAt + addr + 4 + 2 + 2 + 2; // flags, ehsize, phentsize, phnum
        FEntrySize = Field(header, rest, 2);
        FSectionCount = Field(header, rest + 2, 2);
        FStringsIndex = Field(header, rest + 4, 2);
        if (FSectionTable == 0 || FEntrySize < (F64 ? 64u : 40u))
            return false;
        if (FSectionCount == 0 || FStringsIndex == kIndexInSection0) {
            // Too many sections for the header: the real numbers are in section 0.
            const std::optional<TSectionHeader> first = SectionHeader(0, true);
            if (!first)
                return false;
            if (FSectionCount == 0)
                FSectionCount = first->Size;
            if (FStringsIndex == kIndexInSection0)
                FStringsIndex = first->Link;
        }
        // The whole table must lie in the file.
        return FSectionCount > 0 && FStringsIndex < FSectionCount &&
               FSectionCount <= kMaxRead / FEntrySize && FSectionTable <= quint64(FFileSize) &&
               FSectionCount * FEntrySize <= quint64(FFileSize) - FSectionTable;
    }

    std::optional<TSectionHeader> SectionHeader(quint64 index, bool unchecked = false)
    {
        // ReadHeader asks for entry 0 unchecked, because the count may still be 0 at that point.
        if (!unchecked && index >= FSectionCount)
            return std::nullopt;
        const QByteArray entry = Read(FSectionTable + index * FEntrySize, F64 ? 64 : 40);
        if (entry.isNull())
            return std::nullopt;
        TSectionHeader header;
        header.Name = quint32(Field(entry, 0, 4));
        header.Type = quint32(Field(entry, 4, 4));
        // The wider 64-bit fields move the positions of offset, size and link; name and type are
        // in the same place in both layouts.
        if (F64) {
            header.Offset = Field(entry, 24, 8);
            header.Size = Field(entry, 32, 8);
            header.Link = quint32(Field(entry, 40, 4));
        } else {
            header.Offset = Field(entry, 16, 4);
            header.Size = Field(entry, 20, 4);
            header.Link = quint32(Field(entry, 24, 4));
        }
        return header;
    }

    static QByteArray NameAt(const QByteArray &names, quint32 at)
    {
        if (at >= quint32(names.size()))
            return QByteArray();
        // A name without its closing zero inside the table counts as empty, so it cannot match a
        // real section name.
        const int end = names.indexOf('\0', int(at));
        return end < 0 ? QByteArray() : names.mid(int(at), end - int(at));
    }

    QFile &FFile;
    qint64 FFileSize;
    bool F64 = false;
    bool FBigEndian = false;
    // These four values can be relied on only after ReadHeader has returned true.
    quint64 FSectionTable = 0;
    quint64 FEntrySize = 0;
    quint64 FSectionCount = 0;
    quint64 FStringsIndex = 0;
};

// The record's numbers in the reading machine's byte order.
void toHostOrder(QByteArray &data, bool fileBigEndian)
{
    if (fileBigEndian == (Q_BYTE_ORDER == Q_BIG_ENDIAN))
        return;
    // The caller must have made sure that data holds a full TVersionRecord. Magic is compared as
    // bytes and is not swapped.
    auto *record = reinterpret_cast<TVersionRecord *>(data.data());
    record->Size = qbswap(record->Size);
    record->Reserved = qbswap(record->Reserved);
    // The fixed block is walked as a row of quint32 values, so each of its fields must keep that
    // width.
    quint32 *fields = &record->Fixed.dwSignature;
    for (size_t i = 0; i < sizeof(TFixedFileInfo) / sizeof(quint32); ++i)
        fields[i] = qbswap(fields[i]);
}

bool isVersionRecord(const QByteArray &data)
{
    // The size comes first because the casts below read a whole record. The number checks expect
    // host order, so toHostOrder has to run before this.
    if (data.size() < int(sizeof(TVersionRecord)))
        return false;
    const auto *record = reinterpret_cast<const TVersionRecord *>(data.constData());
    return std::memcmp(record->Magic, kVersionMagic, sizeof(kVersionMagic)) == 0 &&
           record->Size == sizeof(TVersionRecord) &&
           record->Fixed.dwSignature == kFixedFileInfoSignature;
}

} // namespace

TVersionInfo::TVersionInfo(const QString &FileName) : FPath(FileName)
{
    ReadVersionData();
}

void TVersionInfo::ReadVersionData()
{
    // Everything is cleared first, so an early return leaves the object in the unloaded state.
    FLoaded = false;
    FDataSize = 0;
    FData.clear();
    FInfoHandle = 0;

    QFile file(FPath);
    if (FPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    TElfVersionReader reader(file);
    const auto section = reader.FindSection(kVersionSectionName);
    // A section may be longer than the record, and its extra bytes are kept, but one above 65535
    // bytes is rejected.
    if (!section || section->Size < sizeof(TVersionRecord) || section->Size > 0xFFFF)
        return;
    QByteArray data = reader.Read(section->Offset, section->Size);
    if (data.isNull())
        return;
    toHostOrder(data, reader.BigEndian());
    if (!isVersionRecord(data))
        return;
    FData = data;
    FDataSize = quint32(data.size());
    // An offset beyond 32 bits is stored as 0, so FLoaded and not the handle tells whether data is
    // present.
    FInfoHandle = section->Offset <= 0xFFFFFFFFu ? quint32(section->Offset) : 0;
    FLoaded = true;
}

const TFixedFileInfo *TVersionInfo::FixedInfo() const
{
    if (!FLoaded || FData.size() < int(sizeof(TVersionRecord)))
        return nullptr;
    // The pointer leads into FData, so it is valid only while this object lives and its data is
    // not read again.
    return &reinterpret_cast<const TVersionRecord *>(FData.constData())->Fixed;
}

TFileVersion TVersionInfo::FileVersion() const
{
    const TFixedFileInfo *info = FixedInfo();
    // The default value does not reveal that the record is missing; callers that care test
    // FixedInfo(), as VersionText does.
    if (!info)
        return {};
    return {info->dwFileVersionMS, info->dwFileVersionLS};
}

QString FormatFileVersion(const TFileVersion &Version)
{
    // MS 0x00010002 with LS 0x00030004 gives "1.02.004"; the upper half of LS is not shown. The
    // widths are minimums, so longer numbers are not cut.
    return QStringLiteral("%1.%2.%3")
        .arg(Version.MS >> 16)
        .arg(Version.MS & 0xFFFF, 2, 10, QLatin1Char('0'))
        .arg(Version.LS & 0xFFFF, 3, 10, QLatin1Char('0'));
}

QString VersionText(const TVersionInfo &Info)
{
    QString text = QCoreApplication::translate("TMainEventsForm", "Version ");
    // Without a record the text is the bare translated word, with no number after it.
    if (Info.FixedInfo())
        text += FormatFileVersion(Info.FileVersion());
    return text;
}
