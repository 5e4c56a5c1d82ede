#include "model/UIniFilesExt.h"

#include "support/Exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// A text value comes back with at most this many characters.
constexpr qsizetype MaxValueLength = 2047;
// A settings file is a few hundred kilobytes at most; anything past this is not read,
// so a huge or endless file cannot exhaust memory.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

// Names compare without regard to case. Names are nearly always ASCII, and the
// general case folding is slow enough to show at ten thousand events.
QString Folded(const QString &Name)
{
    bool Upper = false;
    for (const QChar C : Name) {
        if (C.unicode() >= 128)
            return Name.toCaseFolded();
        Upper = Upper || (C >= u'A' && C <= u'Z');
    }
    if (!Upper)
        return Name;
    QString Lower = Name;
    for (QChar &C : Lower)
        if (C >= u'A' && C <= u'Z')
            C = QChar(C.unicode() + ('a' - 'A'));
    return Lower;
}

bool IsBlank(const QString &Line)
{
    return Line.trimmed().isEmpty();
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

// Cuts Text after Max code points, never inside a surrogate pair.
QString LeftCodePoints(const QString &Text, qsizetype Max)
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

QString Unquoted(const QString &Text)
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
    if (Value.trimmed() != Value || Unquoted(Value) != Value)
        return u'"' + Value + u'"';
    return Value;
}

// Decimal with optional sign, or hexadecimal after "$" or "0x" (up to 32 bits, taken
// as two's complement). Anything else, an empty text included, fails.
bool ParseInteger(const QString &Text, qint32 &Value)
{
    QStringView Digits(Text);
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

void TIniFileExt::LoadFromData(const QByteArray &Data)
{
    FSections.clear();
    FSections.emplace_back();
    const QString Text = DecodeText(Data);
    qsizetype Start = 0;
    while (Start < Text.size()) {
        qsizetype End = Text.indexOf(u'\n', Start);
        if (End < 0)
            End = Text.size();
        qsizetype Stop = End;
        while (Stop > Start && Text.at(Stop - 1) == u'\r')
            --Stop;
        const QString Line = Text.mid(Start, Stop - Start);
        Start = End + 1;

        const QString Trimmed = Line.trimmed();
        const qsizetype Close = Trimmed.lastIndexOf(u']');
        if (Trimmed.startsWith(u'[') && Close > 0) {
            TSection Section;
            Section.Name = Trimmed.mid(1, Close - 1).trimmed();
            Section.Header = Line;
            FSections.push_back(std::move(Section));
        } else {
            AddLine(FSections.back(), Line);
        }
    }
    RebuildSectionIndex();
}

void TIniFileExt::AddLine(TSection &Target, const QString &Raw)
{
    if (IsBlank(Raw)) {
        ++Target.TrailingBlanks;
        return;
    }
    // Blank lines between other lines stay where they were.
    for (; Target.TrailingBlanks > 0; --Target.TrailingBlanks)
        Target.Lines.push_back(TLine{QString(), -1});
    TLine Line{Raw, Raw.indexOf(u'=')};
    if (Line.EqPos >= 0) {
        const QString Key = Folded(Raw.left(Line.EqPos).trimmed());
        if (Key.isEmpty())
            Line.EqPos = -1;
        else if (!Target.Keys.contains(Key))
            Target.Keys.insert(Key, static_cast<qsizetype>(Target.Lines.size()));
    }
    Target.Lines.push_back(std::move(Line));
}

void TIniFileExt::RebuildSectionIndex()
{
    FSectionIndex.clear();
    for (size_t I = 1; I < FSections.size(); ++I)
        FSectionIndex[Folded(FSections[I].Name)].push_back(I);
}

TIniFileExt::TLine *TIniFileExt::FindKey(const QString &Section, const QString &Ident)
{
    const auto Found = FSectionIndex.constFind(Folded(Section));
    if (Found == FSectionIndex.cend())
        return nullptr;
    const QString Key = Folded(Ident.trimmed());
    for (const size_t I : *Found) {
        TSection &S = FSections[I];
        const auto Line = S.Keys.constFind(Key);
        if (Line != S.Keys.cend())
            return &S.Lines[static_cast<size_t>(*Line)];
    }
    return nullptr;
}

const TIniFileExt::TLine *TIniFileExt::FindKey(const QString &Section, const QString &Ident) const
{
    return const_cast<TIniFileExt *>(this)->FindKey(Section, Ident);
}

QString TIniFileExt::ValueOf(const TLine &Line)
{
    return LeftCodePoints(Unquoted(Line.Raw.mid(Line.EqPos + 1).trimmed()), MaxValueLength);
}

QString TIniFileExt::ReadString(const QString &Section, const QString &Ident,
                                const QString &Default) const
{
    const TLine *Line = FindKey(Section, Ident);
    return Line ? ValueOf(*Line) : Default;
}

qint32 TIniFileExt::ReadInteger(const QString &Section, const QString &Ident, qint32 Default) const
{
    const TLine *Line = FindKey(Section, Ident);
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
    const auto Found = FSectionIndex.constFind(Folded(Section));
    if (Found == FSectionIndex.cend())
        return Names;
    for (const size_t I : *Found)
        for (const TLine &Line : FSections[I].Lines)
            if (Line.EqPos >= 0)
                Names.append(Line.Raw.left(Line.EqPos).trimmed());
    return Names;
}

bool TIniFileExt::SectionExists(const QString &Section) const
{
    return FSectionIndex.contains(Folded(Section));
}

bool TIniFileExt::ValueExists(const QString &Section, const QString &Ident) const
{
    return FindKey(Section, Ident) != nullptr;
}

TIniFileExt::TSection &TIniFileExt::SectionForWrite(const QString &Section)
{
    const auto Found = FSectionIndex.constFind(Folded(Section));
    if (Found != FSectionIndex.cend())
        return FSections[Found->front()];
    TSection Added;
    Added.Name = Section;
    Added.Header = u'[' + Section + u']';
    Added.New = true;
    FSections.push_back(std::move(Added));
    FSectionIndex[Folded(Section)].push_back(FSections.size() - 1);
    return FSections.back();
}

void TIniFileExt::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    if (TLine *Line = FindKey(Section, Ident)) {
        Line->Raw = Line->Raw.left(Line->EqPos) + u'=' + Encoded(Value);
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
    const QString Name = Folded(Section);
    if (!FSectionIndex.contains(Name))
        return;
    FSections.erase(std::remove_if(FSections.begin() + 1, FSections.end(),
                                   [&Name](const TSection &S) { return Folded(S.Name) == Name; }),
                    FSections.end());
    RebuildSectionIndex();
}

QByteArray TIniFileExt::SaveToData() const
{
    QString Text;
    for (const TSection &Section : FSections) {
        // A section this program adds is set off from what comes before by a blank line.
        if (Section.New && !Text.isEmpty() && !Text.endsWith(QLatin1String("\n\n")))
            Text += u'\n';
        if (!Section.Header.isNull())
            Text += Section.Header + u'\n';
        for (const TLine &Line : Section.Lines)
            Text += Line.Raw + u'\n';
        for (qsizetype I = 0; I < Section.TrailingBlanks; ++I)
            Text += u'\n';
    }
    return Text.toUtf8();
}

void TIniFileExt::UpdateFile() const
{
    // Writing a file that could not be read whole would drop what was not read.
    if (FPartlyRead)
        throw EIniFileError(QStringLiteral("Unable to write to %1").arg(FFileName));
    QSaveFile File(FFileName);
    const QByteArray Data = SaveToData();
    if (!File.open(QIODevice::WriteOnly) || File.write(Data) != Data.size() || !File.commit())
        throw EIniFileError(QStringLiteral("Unable to write to %1").arg(FFileName));
}
