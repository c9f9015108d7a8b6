/*
 * Turns registered keys into text for the active locale and fills counts and arguments into it.
 * Constructing a resource string files it in the one shared localizer, which keeps a table of
 * translations per locale id; loaded INI text goes into the same tables, over the built-in
 * entries. A lookup reads the active locale's table and falls back to the string's default text.
 * For messages with a count, the plural forms are picked first and the arguments inserted
 * afterwards.
 */
#include "platform/Localizer.h"

#include "platform/LocalizerListeners.h"
#include "platform/PluralForms.h"

#include <algorithm>

TuiResourceString::TuiResourceString(const char* key, const char* defaultText, const char* russianText)
    : Key(key), Default(defaultText), Russian(russianText)
{
    // The localizer keeps this address, so the object must live as long as lookups can reach it.
    TuiLocalizer::Instance().Register(this);
}

QString TuiResourceString::Text() const
{
    return TuiLocalizer::Instance().Translate(*this);
}

TuiLocalizer& TuiLocalizer::Instance()
{
    // Created on first use, so resource strings built during static initialisation in other
    // modules can register whatever the order.
    static TuiLocalizer instance;
    return instance;
}

void TuiLocalizer::Register(const TuiResourceString* s)
{
    FStrings.push_back(s);
    // For a duplicate key the later string wins here, while FStrings keeps both. Keys are read as
    // Latin-1, texts as UTF-8.
    FByKey.insert(QString::fromLatin1(s->Key), s);
    // An empty Russian text gets no entry, so the lookup falls back to the default text.
    if (s->Russian && *s->Russian)
        FTables[LocaleRussian].insert(QString::fromLatin1(s->Key), QString::fromUtf8(s->Russian));
}

// Undoes EscapeIniValue. A backslash before any other character yields that character, and a lone
// one at the end of the value is kept.
static QString UnescapeIniValue(const QString& value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar c = value[++i];
            if (c == u'n') result += u'\n';
            else if (c == u'r') result += u'\r';
            else if (c == u't') result += u'\t';
            else result += c;
        } else {
            result += value[i];
        }
    }
    return result;
}

// Keeps a value on one line, since LoadTranslations splits at line feeds; the backslash is doubled
// so that a literal "\n" survives the round trip.
static QString EscapeIniValue(const QString& value)
{
    QString result;
    result.reserve(value.size());
    for (QChar c : value) {
        if (c == u'\\') result += QLatin1String("\\\\");
        else if (c == u'\n') result += QLatin1String("\\n");
        else if (c == u'\r') result += QLatin1String("\\r");
        else if (c == u'\t') result += QLatin1String("\\t");
        else result += c;
    }
    return result;
}

void TuiLocalizer::LoadTranslations(const QString& iniText)
{
    int section = -1;
    const QStringList lines = iniText.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';'))
            continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            bool ok = false;
            // A section name that is not a number gives -1, and its entries are skipped until the
            // next header.
            section = trimmed.mid(1, trimmed.size() - 2).toInt(&ok);
            if (!ok)
                section = -1;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (section < 0 || eq <= 0)
            continue;
        // Only the key is trimmed: spaces around the value are part of the text. The split is at
        // the first "=", so "A=b=c" gives key "A" and value "b=c".
        FTables[section].insert(line.left(eq).trimmed(), UnescapeIniValue(line.mid(eq + 1)));
    }
    uiNotifyTranslationChanged();
}

void TuiLocalizer::SetLocale(int localeId)
{
    if (FLocale == localeId)
        return;
    // Set before the listeners are told, so that texts they fetch are already in the new locale.
    FLocale = localeId;
    uiNotifyTranslationChanged();
}

QString TuiLocalizer::BuiltInTranslations() const
{
    QString result = QStringLiteral("[%1]\n").arg(LocaleRussian);
    // Reads the registered strings, not FTables, so entries loaded later do not show up here.
    for (const TuiResourceString* s : FStrings)
        if (s->Russian && *s->Russian)
            result += QString::fromLatin1(s->Key) + u'=' + EscapeIniValue(QString::fromUtf8(s->Russian)) + u'\n';
    return result;
}

QString TuiLocalizer::Translate(const TuiResourceString& s) const
{
    if (FLocale != LocaleDefault) {
        const auto table = FTables.constFind(FLocale);
        if (table != FTables.cend()) {
            const auto it = table->constFind(QString::fromLatin1(s.Key));
            // An entry with an empty value counts as a translation and gives an empty text, not
            // the default.
            if (it != table->cend())
                return *it;
        }
    }
    return QString::fromUtf8(s.Default);
}

QString TuiLocalizer::Translate(const QString& key) const
{
    const auto it = FByKey.constFind(key);
    return it == FByKey.cend() ? QString() : Translate(**it);
}

namespace {

// Which of a group's forms a count takes under the active locale.
int PluralFormIndex(qint64 ACount)
{
    const qint64 n = ACount < 0 ? -ACount : ACount;
    // Outside Russian there are two forms: 1 and -1 take the first, everything else, 0 included,
    // the second.
    if (TuiLocalizer::Instance().Locale() != TuiLocalizer::LocaleRussian)
        return n == 1 ? 0 : 1;
    const qint64 last = n % 10;
    const qint64 lastTwo = n % 100;
    // Russian: 1 and 21 take form 0, 2 and 24 form 1, and 0, 5, 11 and 112 form 2; the lastTwo
    // tests send 11 to 14 to form 2.
    if (last == 1 && lastTwo != 11)
        return 0;
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return 1;
    return 2;
}

} // namespace

// Forms stand in braces, as in "%d {cell|cells}". They are resolved before uiFormat runs, so
// braces inside an argument stay plain text.
QString uiFormatCount(const TuiResourceString& s, qint64 count, const QStringList& args)
{
    const QString text = s.Text();
    const int form = PluralFormIndex(count);
    QString chosen;
    chosen.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A "{" without a closing "}" is copied as an ordinary character.
        const qsizetype close = text[i] == u'{' ? text.indexOf(u'}', i + 1) : -1;
        if (close < 0) {
            chosen += text[i];
            continue;
        }
        const QStringList forms = text.mid(i + 1, close - i - 1).split(u'|');
        // The index is held to the last form given, so form 2 on a group of two takes the second.
        // split returns at least one item, so "{}" simply adds nothing.
        chosen += forms[std::min<qsizetype>(form, forms.size() - 1)];
        i = close;
    }
    return uiFormat(chosen, args);
}

// One pass over the pattern, so a "%s" inside an argument is not expanded. With the single
// argument "3", "%d of %d%%" becomes "3 of %d%".
QString uiFormat(const QString& pattern, const QStringList& args)
{
    QString result;
    result.reserve(pattern.size() + 16);
    qsizetype next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'%' && i + 1 < pattern.size()) {
            const QChar specifier = pattern[i + 1];
            if (specifier == u'%') {
                result += u'%';
                ++i;
                continue;
            }
            if ((specifier == u's' || specifier == u'd') && next < args.size()) {
                result += args[next++];
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}
