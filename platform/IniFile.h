#pragma once
// INI files: "[Section]" lines and "Key=Value" lines under them. Sections
// and keys keep the order in which they were read or first written, so a
// file written here lists its keys exactly as the program wrote them. Names
// of sections and keys are compared without regard to ASCII letter case;
// keys and values are trimmed of blanks. A value holding a line break or a
// backslash is escaped ("\n", "\r", "\\") so that no value can add lines of
// its own to the file.

#include <QString>
#include <QStringList>
#include <vector>

class TuiIniFile
{
public:
    // Reads the file when it exists; a missing or unreadable file reads as
    // empty (Loaded() tells which).
    explicit TuiIniFile(const QString& AFileName = QString());

    const QString& FileName() const { return FFileName; }
    bool Loaded() const { return FLoaded; }

    // Replaces the content by the text of an INI file.
    void SetText(const QString& AText);
    QString Text() const;

    QStringList Sections() const;
    QStringList Keys(const QString& ASection) const;
    bool SectionExists(const QString& ASection) const;
    bool ValueExists(const QString& ASection, const QString& AKey) const;

    QString ReadString(const QString& ASection, const QString& AKey, const QString& ADefault = QString()) const;
    // A decimal (or 0x hexadecimal) integer; ADefault when missing or not a number.
    int ReadInteger(const QString& ASection, const QString& AKey, int ADefault = 0) const;
    // An integer, non-zero meaning True; ADefault when missing or not a number.
    bool ReadBool(const QString& ASection, const QString& AKey, bool ADefault = false) const;

    // Changes the key in place, or appends it to its section (the section is
    // appended to the file when new).
    void WriteString(const QString& ASection, const QString& AKey, const QString& AValue);
    void WriteInteger(const QString& ASection, const QString& AKey, int AValue);
    void WriteBool(const QString& ASection, const QString& AKey, bool AValue);

    void EraseSection(const QString& ASection);
    void DeleteKey(const QString& ASection, const QString& AKey);

    // Writes the file (UTF-8) through a temporary file renamed into place;
    // False when it could not be written, and the old file is left as it was.
    bool UpdateFile() const;

    // Files larger than this are not read: an INI file of the program is a
    // few kilobytes, and a huge one is damaged or not ours.
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

private:
    struct TKey
    {
        QString Name;
        QString Value;
    };
    struct TSection
    {
        QString Name;
        std::vector<TKey> Keys;
    };
    const TSection* FindSection(const QString& ASection) const;
    TSection* FindSection(const QString& ASection);
    const TKey* FindKey(const QString& ASection, const QString& AKey) const;

    QString FFileName;
    bool FLoaded = false;
    std::vector<TSection> FSections;
};
