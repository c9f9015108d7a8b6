/*
 * Keeps an INI file in memory as a list of sections, each with its list of keys, and turns it back
 * into text on demand. The constructor reads the file once through SetText; after that the readers
 * and writers work on the lists alone, and nothing reaches the disk until UpdateFile writes what
 * Text gives. Lookups go through FindSection and FindKey, linear searches that return the first
 * match or nullptr. Values are held unescaped: SetText unescapes them and Text escapes them.
 */
#include "platform/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <utility>

namespace {

bool SameName(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

QString EscapeValue(const QString& AValue)
{
    // The backslash itself must be escaped too, or a value holding a backslash followed by n would
    // read back as a line break.
    QString result;
    result.reserve(AValue.size());
    for (QChar c : AValue) {
        if (c == u'\\')
            result += QStringLiteral("\\\\");
        else if (c == u'\n')
            result += QStringLiteral("\\n");
        else if (c == u'\r')
            result += QStringLiteral("\\r");
        else
            result += c;
    }
    return result;
}

QString UnescapeValue(const QString& AValue)
{
    // Without a backslash there is nothing to undo, so the value is returned without building a
    // new string.
    if (!AValue.contains(u'\\'))
        return AValue;
    QString result;
    result.reserve(AValue.size());
    for (qsizetype i = 0; i < AValue.size(); ++i) {
        const QChar c = AValue[i];
        // A backslash at the very end has no partner and is kept as it is; the test also keeps the
        // read of the next character inside the string.
        if (c != u'\\' || i + 1 == AValue.size()) {
            result += c;
            continue;
        }
        // Advancing here consumes both characters of the pair, so an escaped backslash followed by
        // n gives a backslash and an n, not a line break.
        const QChar next = AValue[++i];
        if (next == u'n')
            result += u'\n';
        else if (next == u'r')
            result += u'\r';
        else if (next == u'\\')
            result += u'\\';
        else {
            // Not one of ours: kept as it stands.
            result += c;
            result += next;
        }
    }
    return result;
}

} // namespace

TuiIniFile::TuiIniFile(const QString& AFileName) : FFileName(AFileName)
{
    if (FFileName.isEmpty())
        return;
    QFile file(FFileName);
    // The size is checked before readAll, so an oversized file never gets into memory; FLoaded
    // then stays false and the object is empty.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize)
        return;
    SetText(QString::fromUtf8(file.readAll()));
    FLoaded = true;
}

void TuiIniFile::SetText(const QString& AText)
{
    FSections.clear();
    TSection* current = nullptr;
    const QStringList lines = AText.split(u'\n');
    for (const QString& rawLine : lines) {
        // Trimming also removes the carriage return that a Windows line ending leaves after the
        // split at the line feed.
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // For "[Main]" close is 5 and mid(1, 4) gives "Main"; with no closing bracket the
            // length -1 takes the rest of the line.
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            // A section name met again continues the first section of that name, so its keys are
            // merged there.
            current = FindSection(name);
            if (!current) {
                FSections.push_back({name, {}});
                // Taken anew after push_back, which may move the sections and leave older pointers
                // into the vector dangling.
                current = &FSections.back();
            }
            continue;
        }
        // Only the first equals sign splits the line: "a=b=c" is key "a" with value "b=c". Lines
        // with no equals sign, with nothing before it, or ahead of the first section are skipped.
        const qsizetype eq = line.indexOf(u'=');
        if (!current || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // Trimmed before unescaping, so an escaped line break at the end of a value survives.
        const QString value = UnescapeValue(line.mid(eq + 1).trimmed());
        // A key met twice keeps its first place and its first value, as the
        // first match is what a reader finds.
        bool known = false;
        for (const TKey& k : current->Keys)
            known = known || SameName(k.Name, key);
        if (!known)
            current->Keys.push_back({key, value});
    }
}

QString TuiIniFile::Text() const
{
    // Built from the lists alone, so comment lines, which SetText skips, do not appear in the
    // result.
    QString text;
    for (const TSection& section : FSections) {
        text += u'[' + section.Name + QStringLiteral("]\n");
        for (const TKey& key : section.Keys)
            text += key.Name + u'=' + EscapeValue(key.Value) + u'\n';
        text += u'\n';
    }
    return text;
}

const TuiIniFile::TSection* TuiIniFile::FindSection(const QString& ASection) const
{
    for (const TSection& section : FSections)
        if (SameName(section.Name, ASection))
            return &section;
    return nullptr;
}

TuiIniFile::TSection* TuiIniFile::FindSection(const QString& ASection)
{
    // as_const selects the const overload; without it this function would call itself forever.
    // Casting const away is sound because the object is not const here.
    return const_cast<TSection*>(std::as_const(*this).FindSection(ASection));
}

const TuiIniFile::TKey* TuiIniFile::FindKey(const QString& ASection, const QString& AKey) const
{
    if (const TSection* section = FindSection(ASection))
        for (const TKey& key : section->Keys)
            if (SameName(key.Name, AKey))
                return &key;
    return nullptr;
}

QStringList TuiIniFile::Sections() const
{
    QStringList result;
    for (const TSection& section : FSections)
        result += section.Name;
    return result;
}

QStringList TuiIniFile::Keys(const QString& ASection) const
{
    QStringList result;
    if (const TSection* section = FindSection(ASection))
        for (const TKey& key : section->Keys)
            result += key.Name;
    return result;
}

bool TuiIniFile::SectionExists(const QString& ASection) const
{
    return FindSection(ASection) != nullptr;
}

bool TuiIniFile::ValueExists(const QString& ASection, const QString& AKey) const
{
    return FindKey(ASection, AKey) != nullptr;
}

QString TuiIniFile::ReadString(const QString& ASection, const QString& AKey, const QString& ADefault) const
{
    const TKey* key = FindKey(ASection, AKey);
    return key ? key->Value : ADefault;
}

int TuiIniFile::ReadInteger(const QString& ASection, const QString& AKey, int ADefault) const
{
    const TKey* key = FindKey(ASection, AKey);
    if (!key)
        return ADefault;
    bool ok = false;
    // "0x1F" gives 31. A number outside the range of int fails the conversion like any other bad
    // text and yields ADefault.
    const int value = key->Value.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)
                          ? key->Value.mid(2).toInt(&ok, 16)
                          : key->Value.toInt(&ok, 10);
    return ok ? value : ADefault;
}

bool TuiIniFile::ReadBool(const QString& ASection, const QString& AKey, bool ADefault) const
{
    // The default travels as 1 or 0, so text that is not a number, such as "true", gives ADefault.
    return ReadInteger(ASection, AKey, ADefault ? 1 : 0) != 0;
}

void TuiIniFile::WriteString(const QString& ASection, const QString& AKey, const QString& AValue)
{
    TSection* section = FindSection(ASection);
    if (!section) {
        FSections.push_back({ASection, {}});
        section = &FSections.back();
    }
    for (TKey& key : section->Keys)
        if (SameName(key.Name, AKey)) {
            // Only the value changes; the key keeps the spelling it was first stored with.
            key.Value = AValue;
            return;
        }
    section->Keys.push_back({AKey, AValue});
}

void TuiIniFile::WriteInteger(const QString& ASection, const QString& AKey, int AValue)
{
    WriteString(ASection, AKey, QString::number(AValue));
}

void TuiIniFile::WriteBool(const QString& ASection, const QString& AKey, bool AValue)
{
    WriteString(ASection, AKey, AValue ? QStringLiteral("1") : QStringLiteral("0"));
}

void TuiIniFile::EraseSection(const QString& ASection)
{
    std::erase_if(FSections, [&](const TSection& s) { return SameName(s.Name, ASection); });
}

void TuiIniFile::DeleteKey(const QString& ASection, const QString& AKey)
{
    if (TSection* section = FindSection(ASection))
        std::erase_if(section->Keys, [&](const TKey& k) { return SameName(k.Name, AKey); });
}

bool TuiIniFile::UpdateFile() const
{
    if (FFileName.isEmpty())
        return false;
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = Text().toUtf8();
    // A short write skips commit, and QSaveFile then discards its temporary file when destroyed,
    // leaving the old file alone.
    return file.write(bytes) == bytes.size() && file.commit();
}
