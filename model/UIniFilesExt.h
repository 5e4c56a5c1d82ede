#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <vector>

namespace IniNames {

// A name found without regard to case. It refers to characters stored elsewhere (a
// line of the file, a section's name), so looking names up copies nothing; its hash
// is kept, so that neither a growing table nor a mismatch reads those characters.
struct TFoldedName
{
    explicit TFoldedName(QStringView Name);
    QStringView Name;
    size_t Hash;
};
bool operator==(TFoldedName A, TFoldedName B);
size_t qHash(TFoldedName Key, size_t Seed);

} // namespace IniNames

// The keys of one section, written in order apart from any file, to go into one with
// TIniFileExt::ReplaceSection: a section of many thousand keys written anew as a
// whole then needs no lookups. Values are written as TIniFileExt writes them.
class TIniSectionText
{
public:
    void WriteString(QStringView Ident, const QString &Value);
    void WriteInteger(QStringView Ident, qint32 Value);
    void WriteBool(QStringView Ident, bool Value);

private:
    friend class TIniFileExt;
    QString FText;                  // the lines, one after the other
    std::vector<qsizetype> FStarts; // where each line begins in FText
};

// The settings file: an INI file of "[Section]" lines and "Key=Value" lines, in
// UTF-8. Sections and keys are found by name without regard to case; where a name
// occurs twice the first one counts. Lines the program does not know (other
// sections and keys, comments) are kept as they are.
//
// The constructor reads the whole file; writes change the copy in memory, and
// UpdateFile() replaces the file in one step, so a failed save leaves the old
// file whole.
class TIniFileExt
{
public:
    // Reads FileName; a missing or unreadable file reads as empty.
    explicit TIniFileExt(const QString &FileName);

    const QString &FileName() const { return FFileName; }

    // Text: blanks around the value dropped, one pair of enclosing quotes (" or ')
    // removed, at most 2047 characters. Default when the key is missing.
    QString ReadString(const QString &Section, const QString &Ident, const QString &Default) const;
    // Decimal with optional sign, or hexadecimal after "$" or "0x"; anything
    // else gives Default.
    qint32 ReadInteger(const QString &Section, const QString &Ident, qint32 Default) const;
    // An integer that is not 0.
    bool ReadBool(const QString &Section, const QString &Ident, bool Default) const;

    // The key names of Section, in file order.
    QStringList ReadSection(const QString &Section) const;
    bool ValueExists(const QString &Section, const QString &Ident) const;
    // How many key lines the sections of that name hold, duplicates included.
    qsizetype KeyCount(const QString &Section) const;

    // Sets the first key of that name, or appends it to the section; a missing
    // section is appended to the end of the file.
    void WriteString(const QString &Section, const QString &Ident, const QString &Value);
    void WriteInteger(const QString &Section, const QString &Ident, qint32 Value);
    void WriteBool(const QString &Section, const QString &Ident, bool Value);

    // Removes every section of that name with all its lines.
    void EraseSection(const QString &Section);
    // Removes every section of that name and adds one at the end with the lines of
    // Text in their order: EraseSection and then a WriteString for each key, when no
    // key of Text repeats.
    void ReplaceSection(const QString &Section, TIniSectionText &&Text);

    // Writes the whole content to FileName through a new file that replaces the
    // old one only when complete. Raises EIniFileError "Unable to write to <path>".
    void UpdateFile() const;

    // The content as parsed from / as written to the file.
    void LoadFromData(const QByteArray &Data);
    QByteArray SaveToData() const;

private:
    using TFoldedName = IniNames::TFoldedName;
    struct TLine
    {
        // The line as it stands, without its line break. A line read from the file
        // shares the characters of FText, a line of a replaced section those of its
        // Text; a line written by itself has its own.
        QString Raw;
        qsizetype EqPos = -1; // position of '=' when the line is a key, else -1
    };
    struct TFirstLine
    {
        qsizetype Index = -1; // the first line with that key
    };
    struct TSection
    {
        QString Name;                 // as written between the brackets, trimmed
        QString Header;               // the "[...]" line; null for the lines before any section
        std::vector<TLine> Lines;     // keys, comments and other lines
        qsizetype TrailingBlanks = 0; // blank lines after the last other line
        // Key name (in its line) -> first line with it; built when first asked for, so
        // that a section read only to be replaced is never indexed.
        mutable QHash<TFoldedName, TFirstLine> Keys;
        mutable bool Indexed = false;
        mutable bool UniqueKeys = true;   // no key name occurs twice (known once indexed)
        mutable qsizetype LastFound = -1; // the line of the key found last
        bool New = false;                 // added by this program, not read from the file
        QString Text; // the characters of its lines when it was replaced as a whole
    };
    struct TKeyPlace
    {
        TSection *Section = nullptr;
        qsizetype Line = -1;
    };

    static QStringView KeyOf(const TLine &Line);
    static QStringView ValueOf(const TLine &Line);
    const std::vector<size_t> *SectionsNamed(QStringView Section) const;
    TKeyPlace FindKey(QStringView Section, QStringView Ident) const;
    static TKeyPlace FindKeyIn(const TSection &Section, QStringView Key);
    static qsizetype NearLastFound(const TSection &Section, QStringView Key);
    const TLine *FindLine(QStringView Section, QStringView Ident) const;
    void AddLine(TSection &Target, QString Raw);
    TSection &SectionForWrite(const QString &Section);
    void RebuildSectionIndex();
    static void IndexKeys(const TSection &Section);

    QString FFileName;
    bool FPartlyRead = false;        // the file exists but was not read whole
    QString FText;                   // the file's text; lines read refer to it
    mutable size_t FLastSection = 0; // the one section of the name asked for last; 0: none
    std::vector<TSection> FSections; // [0]: the lines before the first section
    QHash<TFoldedName, std::vector<size_t>> FSectionIndex; // section name -> sections
};
