#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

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
    bool SectionExists(const QString &Section) const;
    bool ValueExists(const QString &Section, const QString &Ident) const;

    // Sets the first key of that name, or appends it to the section; a missing
    // section is appended to the end of the file.
    void WriteString(const QString &Section, const QString &Ident, const QString &Value);
    void WriteInteger(const QString &Section, const QString &Ident, qint32 Value);
    void WriteBool(const QString &Section, const QString &Ident, bool Value);

    // Removes every section of that name with all its lines.
    void EraseSection(const QString &Section);

    // Writes the whole content to FileName through a new file that replaces the
    // old one only when complete. Raises EIniFileError "Unable to write to <path>".
    void UpdateFile() const;

    // The content as parsed from / as written to the file.
    void LoadFromData(const QByteArray &Data);
    QByteArray SaveToData() const;

private:
    struct TLine
    {
        QString Raw;          // the line as it stands, without its line break
        qsizetype EqPos = -1; // position of '=' when the line is a key, else -1
    };
    struct TSection
    {
        QString Name;                   // as written between the brackets, trimmed
        QString Header;                 // the "[...]" line; empty for the lines before any section
        std::vector<TLine> Lines;       // keys, comments and other lines
        qsizetype TrailingBlanks = 0;   // blank lines after the last other line
        QHash<QString, qsizetype> Keys; // case-folded key name -> first line with it
        bool New = false;               // added by this program, not read from the file
    };

    static QString ValueOf(const TLine &Line);
    TLine *FindKey(const QString &Section, const QString &Ident);
    const TLine *FindKey(const QString &Section, const QString &Ident) const;
    void AddLine(TSection &Target, const QString &Raw);
    TSection &SectionForWrite(const QString &Section);
    void RebuildSectionIndex();

    QString FFileName;
    bool FPartlyRead = false;                          // the file exists but was not read whole
    std::vector<TSection> FSections;                   // [0]: the lines before the first section
    QHash<QString, std::vector<size_t>> FSectionIndex; // case-folded name -> sections
};
