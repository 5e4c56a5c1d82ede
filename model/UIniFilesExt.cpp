#include "model/UIniFilesExt.h"

#include "support/Exceptions.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>

namespace {

// A text value comes back with at most this many characters.
constexpr qsizetype MaxValueLength = 2047;
// A settings file is a few hundred kilobytes at most; anything past this is not read,
// so a huge or endless file cannot exhaust memory.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

bool IsBlank(QStringView Line)
{
    return Line.trimmed().isEmpty();
}

bool IsAsciiUpper(char16_t C)
{
    return C >= u'A' && C <= u'Z';
}

char16_t AsciiLower(char16_t C)
{
    return IsAsciiUpper(C) ? char16_t(C + (u'a' - u'A')) : C;
}

// False when Bytes is not whole, valid UTF-8 (a character cut off at the end included).
bool DecodeUtf8(QByteArrayView Bytes, QString &Text)
{
    QStringDecoder Utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    Text = Utf8(Bytes);
    return !Utf8.hasError();
}

// UTF-8; a line in another encoding (a hand edit, an old file) reads as Latin-1, so
// every byte keeps a character and the other lines stay as they are.
QString DecodeText(const QByteArray &Data)
{
    QString Text;
    if (!DecodeUtf8(Data, Text)) {
        Text.clear();
        for (qsizetype Start = 0; Start < Data.size();) {
            const qsizetype NewLine = Data.indexOf('\n', Start);
            const qsizetype End = NewLine < 0 ? Data.size() : NewLine + 1;
            const QByteArrayView Line(Data.constData() + Start, End - Start);
            QString Decoded;
            Text += DecodeUtf8(Line, Decoded) ? Decoded : QString::fromLatin1(Line);
            Start = End;
        }
    }
    // The decoder drops one byte order mark; further ones would come back as one on
    // the next read, so none is kept.
    qsizetype Marks = 0;
    while (Marks < Text.size() && Text.at(Marks) == QChar::ByteOrderMark)
        ++Marks;
    return Text.mid(Marks);
}

// Whether two names are equal without regard to case. Names are nearly always ASCII
// and compared in a loop of their own; the others compare as Qt folds their case.
// Case folding keeps a name's length in UTF-16 units.
bool SameName(QStringView A, QStringView B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype I = 0; I < A.size(); ++I) {
        const char16_t X = A[I].unicode();
        const char16_t Y = B[I].unicode();
        if (X >= 128 || Y >= 128)
            return A.toString().toCaseFolded() == B.toString().toCaseFolded();
        if (AsciiLower(X) != AsciiLower(Y))
            return false;
    }
    return true;
}

// Cuts Text after Max code points, never inside a surrogate pair.
QStringView LeftCodePoints(QStringView Text, qsizetype Max)
{
    qsizetype Pos = 0;
    for (qsizetype Taken = 0; Pos < Text.size() && Taken < Max; ++Taken)
        Pos += (Text.at(Pos).isHighSurrogate() && Pos + 1 < Text.size() &&
                Text.at(Pos + 1).isLowSurrogate())
                   ? 2
                   : 1;
    return Text.left(Pos);
}

bool IsQuote(QChar C)
{
    return C == u'"' || C == u'\'';
}

QStringView Unquoted(QStringView Text)
{
    if (Text.size() >= 2 && IsQuote(Text.front()) && Text.back() == Text.front())
        return Text.mid(1, Text.size() - 2);
    return Text;
}

// The value as written so that reading gives it back: line breaks cannot be stored
// and become blanks; blanks at either end or enclosing quotes are protected by a pair
// of quotes, which reading removes again.
QString Encoded(QString Value)
{
    Value.replace(u'\r', u' ').replace(u'\n', u' ');
    if (Value.trimmed().size() != Value.size() || Unquoted(Value).size() != Value.size())
        return u'"' + Value + u'"';
    return Value;
}

// Decimal with optional sign, or hexadecimal after "$" or "0x" (up to 32 bits, taken
// as two's complement). Anything else, an empty text included, fails.
bool ParseInteger(QStringView Digits, qint32 &Value)
{
    bool Negative = false;
    if (!Digits.isEmpty() && (Digits.front() == u'-' || Digits.front() == u'+')) {
        Negative = Digits.front() == u'-';
        Digits = Digits.mid(1);
    }
    int Base = 10;
    if (Digits.startsWith(u'$')) {
        Digits = Digits.mid(1);
        Base = 16;
    } else if (Digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        Digits = Digits.mid(2);
        Base = 16;
    }
    if (Digits.isEmpty())
        return false;
    quint64 Magnitude = 0;
    for (const QChar C : Digits) {
        const int Digit = C.isDigit() && C.unicode() < 128 ? C.unicode() - '0'
                          : Base == 16 && C.toLower() >= u'a' && C.toLower() <= u'f'
                              ? C.toLower().unicode() - 'a' + 10
                              : -1;
        if (Digit < 0)
            return false;
        Magnitude = Magnitude * Base + static_cast<quint64>(Digit);
        if (Magnitude > 0xFFFFFFFFu)
            return false;
    }
    qint64 Signed;
    if (Base == 16) {
        Signed = static_cast<qint32>(static_cast<quint32>(Magnitude));
    } else {
        Signed = static_cast<qint64>(Magnitude);
        if (Signed > (Negative ? 2147483648LL : 2147483647LL))
            return false;
    }
    Value = static_cast<qint32>(Negative ? -Signed : Signed);
    return true;
}

} // namespace

TIniFileExt::TIniFileExt(const QString &FileName) : FFileName(FileName)
{
    FSections.emplace_back();
    // Only a plain file is opened: a pipe or device of that name would block or never end.
    if (!QFileInfo(FileName).isFile())
        return;
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly)) {
        FPartlyRead = true;
        return;
    }
    LoadFromData(File.read(MaxFileSize));
    FPartlyRead = File.error() != QFileDevice::NoError || File.size() > MaxFileSize;
}

// Equal for names equal without regard to case: each character is hashed folded
// (every half of a surrogate pair alike: they fold to pairs).
IniNames::TFoldedName::TFoldedName(QStringView Name) : Name(Name), Hash(14695981039346656037ULL)
{
    for (const QChar C : Name) {
        char16_t Folded = C.unicode();
        if (Folded < 128)
            Folded = AsciiLower(Folded);
        else
            Folded = C.isSurrogate() ? char16_t(0xD800) : C.toCaseFolded().unicode();
        Hash = (Hash ^ Folded) * 1099511628211ULL;
    }
}

bool IniNames::operator==(TFoldedName A, TFoldedName B)
{
    return A.Hash == B.Hash && SameName(A.Name, B.Name);
}

size_t IniNames::qHash(TFoldedName Key, size_t Seed)
{
    // The table takes the low bits, which the steps of the name's hash mix poorly.
    size_t Hash = Key.Hash ^ Seed;
    Hash ^= Hash >> 33;
    Hash *= 0xff51afd7ed558ccdULL;
    Hash ^= Hash >> 33;
    return Hash;
}

void TIniFileExt::LoadFromData(const QByteArray &Data)
{
    FLastSection = 0;
    FSectionIndex.clear();
    FSections.clear();
    FSections.emplace_back();
    // The lines refer to the characters of FText, which stays as it is from here on.
    FText = DecodeText(Data);
    const QChar *Text = FText.constData();
    const qsizetype Size = FText.size();
    qsizetype Start = 0;
    while (Start < Size) {
        qsizetype End = QStringView(Text + Start, Size - Start).indexOf(u'\n');
        End = End < 0 ? Size : Start + End;
        qsizetype Stop = End;
        while (Stop > Start && Text[Stop - 1] == u'\r')
            --Stop;
        QString Line = QString::fromRawData(Text + Start, Stop - Start);
        Start = End + 1;

        const QStringView Trimmed = QStringView(Line).trimmed();
        const qsizetype Close = Trimmed.lastIndexOf(u']');
        if (Trimmed.startsWith(u'[') && Close > 0) {
            TSection Section;
            Section.Name = Trimmed.mid(1, Close - 1).trimmed().toString();
            Section.Header = std::move(Line);
            FSections.push_back(std::move(Section));
        } else {
            AddLine(FSections.back(), std::move(Line));
        }
    }
    RebuildSectionIndex();
}

QStringView TIniFileExt::KeyOf(const TLine &Line)
{
    return QStringView(Line.Raw).left(Line.EqPos).trimmed();
}

void TIniFileExt::AddLine(TSection &Target, QString Raw)
{
    if (IsBlank(Raw)) {
        ++Target.TrailingBlanks;
        return;
    }
    // Blank lines between other lines stay where they were.
    for (; Target.TrailingBlanks > 0; --Target.TrailingBlanks)
        Target.Lines.push_back(TLine{QString(), -1});
    const qsizetype EqPos = Raw.indexOf(u'=');
    Target.Lines.push_back(TLine{std::move(Raw), EqPos});
    TLine &Line = Target.Lines.back();
    if (Line.EqPos < 0)
        return;
    // The key refers to the characters of the line where it now stays (a QString
    // keeps its characters where they are when it moves).
    const QStringView Key = KeyOf(Line);
    if (Key.isEmpty()) {
        Line.EqPos = -1;
        return;
    }
    if (Target.Indexed) {
        TFirstLine &First = Target.Keys[TFoldedName{Key}];
        if (First.Index < 0)
            First.Index = qsizetype(Target.Lines.size()) - 1;
        else
            Target.UniqueKeys = false;
    }
}

void TIniFileExt::IndexKeys(const TSection &Section)
{
    if (Section.Indexed)
        return;
    Section.Keys.reserve(qsizetype(Section.Lines.size()));
    qsizetype KeyLines = 0;
    for (size_t I = 0; I < Section.Lines.size(); ++I) {
        const TLine &Line = Section.Lines[I];
        if (Line.EqPos < 0)
            continue;
        ++KeyLines;
        TFirstLine &First = Section.Keys[TFoldedName{KeyOf(Line)}];
        if (First.Index < 0)
            First.Index = qsizetype(I);
    }
    Section.UniqueKeys = Section.Keys.size() == KeyLines;
    Section.Indexed = true;
}

void TIniFileExt::RebuildSectionIndex()
{
    FLastSection = 0;
    FSectionIndex.clear();
    for (size_t I = 1; I < FSections.size(); ++I)
        FSectionIndex[TFoldedName{FSections[I].Name}].push_back(I);
}

const std::vector<size_t> *TIniFileExt::SectionsNamed(QStringView Section) const
{
    const auto Found = FSectionIndex.constFind(TFoldedName{Section});
    return Found == FSectionIndex.cend() ? nullptr : &*Found;
}

TIniFileExt::TKeyPlace TIniFileExt::FindKey(QStringView Section, QStringView Ident) const
{
    const QStringView Key = Ident.trimmed();
    // Most lookups ask for the same section as the one before.
    if (FLastSection > 0 && SameName(FSections[FLastSection].Name, Section))
        return FindKeyIn(FSections[FLastSection], Key);
    const std::vector<size_t> *Sections = SectionsNamed(Section);
    if (!Sections)
        return {};
    if (Sections->size() == 1)
        FLastSection = Sections->front();
    for (const size_t I : *Sections)
        if (const TKeyPlace Place = FindKeyIn(FSections[I], Key); Place.Section)
            return Place;
    return {};
}

TIniFileExt::TKeyPlace TIniFileExt::FindKeyIn(const TSection &Section, QStringView Key)
{
    IndexKeys(Section);
    qsizetype Found = NearLastFound(Section, Key);
    if (Found < 0) {
        const auto Line = Section.Keys.constFind(TFoldedName{Key});
        if (Line == Section.Keys.cend())
            return {};
        Found = Line->Index;
    }
    Section.LastFound = Found;
    return {const_cast<TSection *>(&Section), Found};
}

// Readers and writers mostly go through a section in order, so the key asked for is
// often just after the one found last, or a few lines before it; finding it there
// reads no table. Only where no key of the section repeats: the line found is then
// the first with that key.
qsizetype TIniFileExt::NearLastFound(const TSection &Section, QStringView Key)
{
    constexpr qsizetype Reach = 4;
    if (!Section.UniqueKeys || Section.LastFound < 0)
        return -1;
    const auto Named = [&Section, Key](qsizetype I) {
        const TLine &Line = Section.Lines[size_t(I)];
        if (Line.EqPos < 0)
            return false;
        // Trimmed only where blanks are likely: lines this program wrote have none.
        const QStringView Name = QStringView(Line.Raw).left(Line.EqPos);
        return SameName(Name.size() == Key.size() ? Name : Name.trimmed(), Key);
    };
    const qsizetype Last = Section.LastFound;
    const qsizetype End = std::min(Last + Reach + 1, qsizetype(Section.Lines.size()));
    for (qsizetype I = Last + 1; I < End; ++I)
        if (Named(I))
            return I;
    for (qsizetype I = Last; I >= 0 && I >= Last - Reach; --I)
        if (Named(I))
            return I;
    return -1;
}

const TIniFileExt::TLine *TIniFileExt::FindLine(QStringView Section, QStringView Ident) const
{
    const TKeyPlace Place = FindKey(Section, Ident);
    return Place.Section ? &Place.Section->Lines[size_t(Place.Line)] : nullptr;
}

QStringView TIniFileExt::ValueOf(const TLine &Line)
{
    return LeftCodePoints(Unquoted(QStringView(Line.Raw).mid(Line.EqPos + 1).trimmed()),
                          MaxValueLength);
}

QString TIniFileExt::ReadString(const QString &Section, const QString &Ident,
                                const QString &Default) const
{
    const TLine *Line = FindLine(Section, Ident);
    return Line ? ValueOf(*Line).toString() : Default;
}

qint32 TIniFileExt::ReadInteger(const QString &Section, const QString &Ident, qint32 Default) const
{
    const TLine *Line = FindLine(Section, Ident);
    qint32 Value = 0;
    return Line && ParseInteger(ValueOf(*Line), Value) ? Value : Default;
}

bool TIniFileExt::ReadBool(const QString &Section, const QString &Ident, bool Default) const
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

QStringList TIniFileExt::ReadSection(const QString &Section) const
{
    QStringList Names;
    if (const std::vector<size_t> *Sections = SectionsNamed(Section))
        for (const size_t I : *Sections)
            for (const TLine &Line : FSections[I].Lines)
                if (Line.EqPos >= 0)
                    Names.append(KeyOf(Line).toString());
    return Names;
}

qsizetype TIniFileExt::KeyCount(const QString &Section) const
{
    qsizetype Count = 0;
    if (const std::vector<size_t> *Sections = SectionsNamed(Section))
        for (const size_t I : *Sections)
            for (const TLine &Line : FSections[I].Lines)
                Count += Line.EqPos >= 0 ? 1 : 0;
    return Count;
}

bool TIniFileExt::ValueExists(const QString &Section, const QString &Ident) const
{
    return FindLine(Section, Ident) != nullptr;
}

TIniFileExt::TSection &TIniFileExt::SectionForWrite(const QString &Section)
{
    if (const std::vector<size_t> *Sections = SectionsNamed(Section))
        return FSections[Sections->front()];
    TSection Added;
    Added.Name = Section;
    Added.Header = u'[' + Section + u']';
    Added.New = true;
    Added.Indexed = true;
    FSections.push_back(std::move(Added));
    FSectionIndex[TFoldedName{FSections.back().Name}].push_back(FSections.size() - 1);
    return FSections.back();
}

void TIniFileExt::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    if (const TKeyPlace Place = FindKey(Section, Ident); Place.Section) {
        TLine &Line = Place.Section->Lines[size_t(Place.Line)];
        // The key refers to the line's characters: it goes while they are replaced.
        Place.Section->Keys.remove(TFoldedName{KeyOf(Line)});
        Line.Raw = Line.Raw.left(Line.EqPos) + u'=' + Encoded(Value);
        Place.Section->Keys.insert(TFoldedName{KeyOf(Line)}, TFirstLine{Place.Line});
        return;
    }
    TSection &Target = SectionForWrite(Section);
    const qsizetype Blanks = Target.TrailingBlanks;
    Target.TrailingBlanks = 0;
    AddLine(Target, Ident + u'=' + Encoded(Value));
    Target.TrailingBlanks = Blanks;
}

void TIniFileExt::WriteInteger(const QString &Section, const QString &Ident, qint32 Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

void TIniFileExt::WriteBool(const QString &Section, const QString &Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFileExt::EraseSection(const QString &Section)
{
    if (!SectionsNamed(Section))
        return;
    const TFoldedName Name{Section};
    FLastSection = 0;
    FSectionIndex.clear(); // it refers to the names of sections about to go
    FSections.erase(
        std::remove_if(FSections.begin() + 1, FSections.end(),
                       [&Name](const TSection &S) { return TFoldedName{S.Name} == Name; }),
        FSections.end());
    RebuildSectionIndex();
}

void TIniFileExt::ReplaceSection(const QString &Section, TIniSectionText &&Text)
{
    EraseSection(Section);
    TSection &Target = SectionForWrite(Section);
    Target.Text = std::move(Text.FText);
    // Its keys are indexed when first looked up, if ever.
    Target.Indexed = false;
    Target.Keys.clear();
    const QChar *Characters = Target.Text.constData();
    const std::vector<qsizetype> &Starts = Text.FStarts;
    for (size_t I = 0; I < Starts.size(); ++I) {
        const qsizetype End = I + 1 < Starts.size() ? Starts[I + 1] : Target.Text.size();
        AddLine(Target, QString::fromRawData(Characters + Starts[I], End - Starts[I]));
    }
}

void TIniSectionText::WriteString(QStringView Ident, const QString &Value)
{
    FStarts.push_back(FText.size());
    FText += Ident;
    FText += u'=';
    FText += Encoded(Value);
}

void TIniSectionText::WriteInteger(QStringView Ident, qint32 Value)
{
    FStarts.push_back(FText.size());
    FText += Ident;
    FText += u'=';
    char Digits[16];
    const auto Written = std::to_chars(Digits, Digits + sizeof Digits, Value);
    FText += QLatin1String(Digits, Written.ptr);
}

void TIniSectionText::WriteBool(QStringView Ident, bool Value)
{
    WriteInteger(Ident, Value ? 1 : 0);
}

QByteArray TIniFileExt::SaveToData() const
{
    qsizetype Size = 0;
    for (const TSection &Section : FSections) {
        Size += Section.Header.size() + 2 + Section.TrailingBlanks;
        for (const TLine &Line : Section.Lines)
            Size += Line.Raw.size() + 1;
    }
    QString Text;
    Text.reserve(Size);
    for (const TSection &Section : FSections) {
        // A section this program adds is set off from what comes before by a blank line.
        if (Section.New && !Text.isEmpty() && !Text.endsWith(QLatin1String("\n\n")))
            Text += u'\n';
        if (!Section.Header.isNull()) {
            Text += Section.Header;
            Text += u'\n';
        }
        for (const TLine &Line : Section.Lines) {
            Text += Line.Raw;
            Text += u'\n';
        }
        for (qsizetype I = 0; I < Section.TrailingBlanks; ++I)
            Text += u'\n';
    }
    return Text.toUtf8();
}

void TIniFileExt::UpdateFile() const
{
    // Writing a file that could not be read whole would drop what was not read.
    if (FPartlyRead)
        throw EIniFileError(
            QCoreApplication::translate("TIniFileExt", "Unable to write to %1").arg(FFileName));
    QSaveFile File(FFileName);
    const QByteArray Data = SaveToData();
    if (!File.open(QIODevice::WriteOnly) || File.write(Data) != Data.size() || !File.commit())
        throw EIniFileError(
            QCoreApplication::translate("TIniFileExt", "Unable to write to %1").arg(FFileName));
}
