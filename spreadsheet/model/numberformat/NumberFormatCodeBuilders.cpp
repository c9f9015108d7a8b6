// Building and taking apart number-format codes.

#include "spreadsheet/model/numberformat/NumberFormatCodeBuilders.h"

#include <cmath>

namespace
{

// A "?" does not count, so ConvertFloatSection turns it into literal text instead of a digit
// placeholder.
bool IsPlaceholder(QChar AChar) { return AChar == u'#' || AChar == u'0'; }

QString Quoted(const QString& AText) { return u'"' + AText + u'"'; }

// Gives the "," at ACommaPos of AText three placeholders after it and one
// before it: "0," becomes "#,##0".
void NormalizeGroup(QString& AText, qsizetype ACommaPos)
{
    // The group was just appended, so whatever follows the comma is placeholders and the length
    // alone gives their count. A group that already has three or more is not shortened.
    qsizetype following = AText.size() - ACommaPos - 1;
    // Moving the comma left reuses the placeholders in front of it before new ones are added, so a
    // "0" keeps its place at the right. "#,0" first becomes ",#0", then ",##0" and at last
    // "#,##0".
    while (following < 3 && ACommaPos > 0 && IsPlaceholder(AText[ACommaPos - 1])) {
        std::swap(AText[ACommaPos - 1], AText[ACommaPos]);
        --ACommaPos;
        ++following;
    }
    for (; following < 3; ++following)
        AText.insert(ACommaPos + 1, u'#');
    if (ACommaPos == 0 || !IsPlaceholder(AText[ACommaPos - 1]))
        AText.insert(ACommaPos, u'#');
}

// Converts one section of a float pattern to a number-format code, scanning from left to right. It
// must get a single section, because ";" has no branch of its own and would end up inside a
// literal.
QString ConvertFloatSection(const QString& ASection)
{
    QString out;
    const qsizetype length = ASection.size();
    qsizetype i = 0;
    while (i < length) {
        const QChar c = ASection[i];
        if (QStringView(u" #+-.0Ee").contains(c)) {
            out += c;
            ++i;
        } else if (c == u'\'' || c == u'"') {
            const qsizetype close = ASection.indexOf(c, i + 1);
            // Without a closing quote only the quote character is consumed, leaving an empty
            // literal in its place. The text after it is still converted as pattern.
            if (close < 0) {
                out += QStringLiteral("\"\"");
                ++i;
            } else {
                out += Quoted(ASection.mid(i + 1, close - i - 1));
                i = close + 1;
            }
        } else if (c == u'%') {
            // The escape makes the sign plain text; a bare "%" in a code would also multiply the
            // shown value by 100.
            out += QStringLiteral("\\%");
            ++i;
        } else if (c == u',') {
            // A comma right after the decimal point still means grouping, which belongs to the
            // integer part. The point is taken off, the group is completed, and the point is put
            // back behind it: "0.," becomes "#,##0.".
            const bool afterPoint = out.endsWith(u'.');
            if (afterPoint)
                out.chop(1);
            const qsizetype commaPos = out.size();
            out += u',';
            for (++i; i < length && IsPlaceholder(ASection[i]); ++i)
                out += ASection[i];
            NormalizeGroup(out, commaPos);
            if (afterPoint)
                out += u'.';
        } else {
            // Collects a literal run. Its first character can match neither stop condition, since
            // the branches above took those, so the run has at least one character and the outer
            // loop advances. Spaces, signs and "E" inside the run stay part of the text.
            qsizetype end = i;
            while (end < length) {
                const QChar d = ASection[end];
                if (QStringView(u"'\"#0%").contains(d))
                    break;
                // A comma or point ends the text only when a placeholder follows it, as it then
                // belongs to a number. In "a, b" it remains text.
                if ((d == u',' || d == u'.') && end + 1 < length && IsPlaceholder(ASection[end + 1]))
                    break;
                ++end;
            }
            const QString run = ASection.mid(i, end - i);
            // A single character is escaped and a longer run is quoted: "x" gives "\x", "kg" gives
            // the quoted word.
            out += run.size() == 1 ? u'\\' + run : Quoted(run);
            i = end;
        }
    }
    return out;
}

// A locale pattern for ConvertDateTimeDisplayFormat's "c", "ddddd" and
// "dddddd".
QString LocalePattern(const QString& APattern)
{
    return TgmSpreadSheetDisplayFormatConverter::ConvertLocaleDateTimePattern(APattern);
}

} // namespace

// Appends the sections to AList without clearing it. Quotes and backslashes are kept, so joining
// the sections with ";" restores the code. An empty code adds nothing, while "0;" adds "0" and an
// empty section.
void TgmSpreadSheetNumberFormatSplitter::Split(const QString& AFormatCode, QStringList& AList)
{
    if (AFormatCode.isEmpty())
        return;
    QString section;
    bool quoted = false;
    const qsizetype length = AFormatCode.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = AFormatCode[i];
        if (quoted) {
            section += c;
            quoted = c != u'"';
        } else if (c == u'\\') {
            // The escaped character is copied together with its backslash, so an escaped ";" does
            // not split and an escaped quote does not open a literal.
            section += c;
            if (i + 1 < length)
                section += AFormatCode[++i];
        } else if (c == u'"') {
            section += c;
            quoted = true;
        } else if (c == u';') {
            AList.append(section);
            section.clear();
        } else {
            section += c;
        }
    }
    AList.append(section);
}

// Codes other than 1 to 3 put the currency directly in front. An empty currency is not quoted,
// which avoids a pointless empty literal, but the space of codes 2 and 3 remains.
QString TgmSpreadSheetCurrencyFormatHelper::GetPositiveFormat(const QString& ACurrency, const QString& APattern,
                                                              bool AQuoteCurrency, int APositiveFormat)
{
    const QString currency = AQuoteCurrency && !ACurrency.isEmpty() ? Quoted(ACurrency) : ACurrency;
    switch (APositiveFormat) {
    case 1: return APattern + currency;
    case 2: return currency + u' ' + APattern;
    case 3: return APattern + u' ' + currency;
    default: return currency + APattern;
    }
}

QString TgmSpreadSheetCurrencyFormatHelper::GetNegativeFormat(const QString& ACurrency, const QString& APattern,
                                                              bool AQuoteCurrency, int ANegativeFormat)
{
    const QString c = AQuoteCurrency && !ACurrency.isEmpty() ? Quoted(ACurrency) : ACurrency;
    const QString& n = APattern;
    // A fill stays next to the currency, before the sign or parenthesis.
    if (APattern.startsWith(u'*') && (ANegativeFormat == 0 || ANegativeFormat == 1 || ANegativeFormat == 14)) {
        // The "*" and the character it repeats form a pair that must not be separated. With code 1
        // and the pattern "* 0", the result is the currency, "* ", then "-0". Code 14 loses its
        // own space here, as the fill already provides the gap.
        const QString fill = APattern.left(2);
        const QString rest = APattern.mid(2);
        if (ANegativeFormat == 1)
            return c + fill + u'-' + rest;
        return c + fill + u'(' + rest + u')';
    }
    switch (ANegativeFormat) {
    case 0: return u'(' + c + n + u')';
    case 1: return u'-' + c + n;
    case 2: return c + u'-' + n;
    case 3: return c + n + u'-';
    case 4: return u'(' + n + c + u')';
    case 5: return u'-' + n + c;
    case 6: return n + u'-' + c;
    case 7: return n + c + u'-';
    case 8: return u'-' + n + u' ' + c;
    case 9: return u'-' + c + u' ' + n;
    case 10: return n + u' ' + c + u'-';
    case 11: return c + u' ' + n + u'-';
    case 12: return c + QStringLiteral(" -") + n;
    case 13: return n + QStringLiteral("- ") + c;
    case 14: return u'(' + c + u' ' + n + u')';
    default: return u'(' + n + u' ' + c + u')';
    }
}

QString TgmSpreadSheetCurrencyFormatHelper::GetFormat(const TgmSpreadSheetFormatSettings& ASettings,
                                                      const QString& APattern)
{
    return GetFormat(ASettings.Data, ASettings.CurrencyFormat, APattern);
}

// Builds two sections, the second one in red for negative values. With "$", "#,##0.00" and both
// layout codes 0 the result is "$"#,##0.00;[Red]("$"#,##0.00). APattern goes into both sections,
// so it must be a single section itself.
QString TgmSpreadSheetCurrencyFormatHelper::GetFormat(const TuiFormatSettings& ASettings, const QString& ACurrency,
                                                      const QString& APattern)
{
    return GetPositiveFormat(ACurrency, APattern, true, ASettings.CurrencyFormat) + QStringLiteral(";[Red]") +
           GetNegativeFormat(ACurrency, APattern, true, ASettings.NegCurrFormat);
}

// Takes the negative layout codes, not the positive ones, and must stay in step with the switch in
// GetNegativeFormat. Unknown codes give true because the default layout there also puts the
// currency last.
bool TgmSpreadSheetCurrencyFormatHelper::IsCurrencySymbolFollowsValue(int ANegativeFormat)
{
    switch (ANegativeFormat) {
    case 0: case 1: case 2: case 3: case 9: case 11: case 12: case 14:
        return false;
    default:
        return true;
    }
}

QString TgmSpreadSheetDateTimeFormatHelper::GetDefaultFormat(double AValue)
{
    return GetDefaultFormat(AValue, uiGlobalFormatSettings());
}

QString TgmSpreadSheetDateTimeFormatHelper::GetDefaultFormat(double AValue, const TuiFormatSettings& ASettings)
{
    // The whole part counts days and the fraction is the time of day. 45000.5 gets date and time,
    // 45000 only the short date, and 0.5 only the short time; 0 also counts as a time.
    const double whole = std::trunc(AValue);
    if (whole != 0 && AValue != whole)
        return TgmSpreadSheetDisplayFormatConverter::ConvertDateTimeDisplayFormat(QStringLiteral("C"), AValue,
                                                                                  ASettings);
    if (whole != 0)
        return LocalePattern(ASettings.ShortDateFormat);
    return LocalePattern(ASettings.ShortTimeFormat);
}

QString TgmSpreadSheetDisplayFormatConverter::ConvertDateTimeDisplayFormat(const QString& APattern, double AValue)
{
    return ConvertDateTimeDisplayFormat(APattern, AValue, uiGlobalFormatSettings());
}

// Replaces the pattern run by run, where a run is one letter repeated in either case. Text taken
// from the locale settings goes straight to the output and is not scanned again, so its letters
// cannot be mistaken for specifiers.
QString TgmSpreadSheetDisplayFormatConverter::ConvertDateTimeDisplayFormat(const QString& APattern, double AValue,
                                                                           const TuiFormatSettings& ASettings)
{
    QString pattern = APattern;
    pattern.replace(QStringLiteral("AMPM"), QStringLiteral("AM/PM"), Qt::CaseInsensitive);
    QString out;
    const qsizetype length = pattern.size();
    qsizetype i = 0;
    while (i < length) {
        const QChar c = pattern[i];
        const QChar lower = c.toLower();
        qsizetype run = 1;
        while (i + run < length && pattern[i + run].toLower() == lower)
            ++run;
        if (c == u'\'' || c == u'"') {
            const qsizetype close = pattern.indexOf(c, i + 1);
            // An unclosed quote makes the rest of the pattern literal.
            const qsizetype end = close < 0 ? length : close;
            out += Quoted(pattern.mid(i + 1, end - i - 1));
            i = close < 0 ? length : close + 1;
            continue;
        }
        switch (lower.unicode()) {
        case u'c':
            out += LocalePattern(ASettings.ShortDateFormat);
            // Subtracting the floor leaves a fraction from 0 up to 1 for negative values too, so
            // the time appears exactly when the value is not a whole day.
            if (AValue - std::floor(AValue) > 0)
                out += u' ' + LocalePattern(ASettings.LongTimeFormat);
            // Each "c" stands for itself, so only one character is consumed even when several
            // follow one another.
            run = 1;
            break;
        case u'd':
            if (run <= 4)
                out += QString(run, u'd');
            else if (run == 5)
                out += LocalePattern(ASettings.ShortDateFormat);
            else
                out += LocalePattern(ASettings.LongDateFormat);
            break;
        case u'n':
            // Number-format codes have no separate letter for minutes; they share "m" with months.
            out += QString(run, u'm');
            break;
        case u't':
            out += run == 1 ? QStringLiteral("h:mm") : QStringLiteral("h:mm:ss");
            break;
        case u'z':
            // The separator in front of the milliseconds gives way to a decimal point, so "ss:zzz"
            // becomes "ss.000". The last character written is dropped unless it is a digit.
            if (!out.isEmpty() && !out.back().isDigit())
                out.chop(1);
            out += u'.' + QString(run, u'0');
            break;
        default:
            out += pattern.mid(i, run);
            break;
        }
        i += run;
    }
    return out;
}

// Sections are converted one at a time because a literal run would otherwise swallow the ";" after
// it. Empty sections stay in place, so the later ones keep their position.
QString TgmSpreadSheetDisplayFormatConverter::ConvertFloatValueDisplayFormat(const QString& APattern)
{
    QStringList sections;
    TgmSpreadSheetNumberFormatSplitter::Split(APattern, sections);
    for (QString& section : sections)
        section = ConvertFloatSection(section);
    return sections.join(u';');
}

// Translates a locale's date or time pattern to a code: "HH:mm" becomes "hh:mm" and "h:mm tt"
// becomes "h:mm AM/PM". Merging "H" into "h" loses nothing, as a code's hours run to 23 unless it
// contains an AM/PM marker.
QString TgmSpreadSheetDisplayFormatConverter::ConvertLocaleDateTimePattern(const QString& APattern)
{
    QString out;
    const qsizetype length = APattern.size();
    for (qsizetype i = 0; i < length;) {
        const QChar c = APattern[i];
        if (c == u'\'') {
            // 'text' is literal; '' inside it is an apostrophe.
            QString text;
            qsizetype j = i + 1;
            for (; j < length; ++j) {
                if (APattern[j] != u'\'')
                    text += APattern[j];
                else if (j + 1 < length && APattern[j + 1] == u'\'')
                    text += APattern[++j];
                else
                    break;
            }
            // Two quotes in a row outside a literal stand for one apostrophe, which is the case
            // where the loop stops at once with no text. An unclosed literal runs to the end of
            // the pattern.
            out += text.isEmpty() && j == i + 1 ? QStringLiteral("\\'") : Quoted(text);
            i = j + 1;
        } else if (c == u't' || c == u'T') {
            // The whole run yields one marker, so "t" and "tt" give the same result.
            while (i < length && (APattern[i] == u't' || APattern[i] == u'T'))
                ++i;
            out += QStringLiteral("AM/PM");
        } else if (c == u'H') {
            out += u'h';
            ++i;
        } else if (c == u'"' || c == u'\\' || c == u'@' || c == u'#' || c == u'0' || c == u'?') {
            // Characters with a meaning in codes stay literal.
            out += u'\\';
            out += c;
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}
