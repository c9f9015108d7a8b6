/*
 * Computes the worksheet text functions. A gmfn function reads its arguments from AParams through
 * Sender, works on local strings and doubles, and hands the outcome back with AddValue, or with
 * Fail when an argument is out of range. Arguments are read in order, and as a rule the first one
 * that cannot be read ends the function with no value added. Pairs that differ in one detail share
 * a helper in the anonymous namespace and pass a flag, and the one-argument conversions pass a
 * mapping function instead. Positions arrive counted from 1 and are lowered by one where QString
 * needs them. No state is kept between calls.
 */
#include "spreadsheet/functions/TextFunctions.h"

#include "platform/LocaleFormatSettings.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/functions/EvaluatedArguments.h"
#include "spreadsheet/model/numberformat/NumberFormatCodeBuilders.h"
#include "spreadsheet/model/numberformat/NumberFormatDecimal.h"
#include "spreadsheet/model/numberformat/NumberFormatFacade.h"
#include "platform/MaskMatch.h"
#include "spreadsheet/functions/Rounding.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/base/ValueUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// The longest text a function builds.
constexpr qint64 gmMaxTextLength = 32767;
// The most decimals DOLLAR and FIXED write.
constexpr double gmMaxDecimals = 127;

// A count or position truncated toward zero, kept inside the range of an
// int whatever the double (a text is never that long).
qint64 Truncated64(double AValue)
{
    // NaN has to be caught first: clamp lets it through, and casting it to an integer is
    // undefined.
    if (std::isnan(AValue))
        return 0;
    // Clamping before the cast keeps infinities and huge values defined: -2.7 gives -2, and 1e300
    // gives 4294967296. Both bounds are exact in a double.
    return static_cast<qint64>(std::clamp(std::trunc(AValue), -4294967296.0, 4294967296.0));
}

// Reads one argument as text. On false the caller should return without adding a value; AText has
// been assigned by then, but is not meant to be used.
bool Text(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, int AIndex, QString& AText)
{
    AText = Sender->ExtractStringParameter(AParams, AIndex);
    return Sender->Validate();
}

// Only records the error. The caller still has to return, or skip its AddValue, by itself.
void Fail(TgmSpreadSheetFormulaResult* Sender)
{
    Sender->SetError(ecValue);
}

// The digits of a non-negative number with ADecimals decimals, grouped by
// thousands when AGroup, with the workbook's separators.
QString FormatNumber(long double AValue, int ADecimals, bool AGroup, const TuiFormatSettings& ASettings)
{
    // The 'f' format never switches to an exponent and writes '.' whatever the locale, so the
    // search for the point below is reliable. With ADecimals 0 there is no point and the fraction
    // stays empty.
    QString digits = QString::number(double(AValue), 'f', ADecimals);
    QString fraction;
    const qsizetype point = digits.indexOf(u'.');
    if (point >= 0) {
        fraction = digits.mid(point + 1);
        digits.truncate(point);
    }
    // Working from the right keeps the smaller indexes valid after each insertion: 1234567 is cut
    // at 4, then at 1, giving 1,234,567. The value must come without its sign, which would be
    // counted as a digit: -123456 would become -,123,456.
    if (AGroup)
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, ASettings.ThousandSeparator);
    if (!fraction.isEmpty())
        digits += ASettings.DecimalSeparator + fraction;
    return digits;
}

// DOLLAR and FIXED: the number rounded as ROUND does and written out.
void CalculateRoundedText(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, bool ACurrency)
{
    // The flag for leaving out separators is read for FIXED only. For DOLLAR it stays 0, so its
    // digits are always grouped.
    double number = 0;
    double decimals = 2;
    double noCommas = 0;
    if (!gmNumberArgument(Sender, AParams, 0, number) ||
        !gmNumberArgument(Sender, AParams, 1, 2, ACurrency ? 0 : 2, decimals) ||
        (!ACurrency && !gmNumberArgument(Sender, AParams, 2, 0, 0, noCommas)))
        return;
    // Written as a negated comparison so that NaN fails too. It also makes the cast to int below
    // well defined.
    if (!(std::fabs(decimals) <= gmMaxDecimals)) {
        Fail(Sender);
        return;
    }
    const int digits = int(std::trunc(decimals));
    long double rounded = 0;
    // A negative count rounds to the left of the point: 1234.5 with -2 becomes 1200.
    if (!RoundValue(Sender, number, digits, rounded))
        return;
    const TuiFormatSettings& settings = Sender->FormatSettings().Data;
    // No fewer than 0 decimals can be written, hence the max: the 1200 above comes out as "1,200"
    // with a comma as separator. The sign is left off here and decided below from the rounded
    // number, not the original, so -0.001 at 2 decimals shows as "0.00" without a minus. A flag of
    // 0.5 truncates to 0 and still groups.
    const QString text = FormatNumber(std::fabs(rounded), std::max(digits, 0), std::trunc(noCommas) == 0, settings);
    // FIXED puts a plain minus in front. DOLLAR passes the unsigned digits on, and the workbook's
    // negative or positive currency pattern settles where the sign and the symbol go.
    if (!ACurrency)
        Sender->AddValue(rounded < 0 ? u'-' + text : text);
    else if (rounded < 0)
        Sender->AddValue(TgmSpreadSheetCurrencyFormatHelper::GetNegativeFormat(settings.CurrencyString, text, false,
                                                                               settings.NegCurrFormat));
    else
        Sender->AddValue(TgmSpreadSheetCurrencyFormatHelper::GetPositiveFormat(settings.CurrencyString, text, false,
                                                                               settings.CurrencyFormat));
}

// LEFT and RIGHT.
void CalculateSide(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, bool ALeft)
{
    QString text;
    double count = 1;
    if (!Text(Sender, AParams, 0, text) || !gmNumberArgument(Sender, AParams, 1, 1, 0, count))
        return;
    // Tested before truncation, so -0.5 is an error although it would truncate to 0.
    if (count < 0) {
        Fail(Sender);
        return;
    }
    const qint64 n = Truncated64(count);
    // A count at or past the length returns the whole text; 0 returns an empty one.
    if (n >= text.size())
        Sender->AddValue(text);
    else
        Sender->AddValue(ALeft ? text.left(n) : text.right(n));
}

// FIND (case-sensitive, literal) and SEARCH (ignoring case, with wildcards).
void CalculateFind(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, bool ASearch)
{
    QString needle;
    QString text;
    double start = 1;
    if (!Text(Sender, AParams, 0, needle) || !Text(Sender, AParams, 1, text) ||
        !gmNumberArgument(Sender, AParams, 2, 1, ASearch ? 1 : 0, start))
        return;
    // The start must fall on a character of the text, so an empty text fails whatever is sought.
    // The check also comes before the narrowing casts to int below.
    const qint64 from = Truncated64(start);
    if (from < 1 || from > text.size()) {
        Fail(Sender);
        return;
    }
    // An empty needle is found right where the search starts.
    if (needle.isEmpty()) {
        Sender->AddValue(qint32(from));
        return;
    }
    // Both branches yield a position from 1, with 0 or less for no match: indexOf counts from 0
    // and returns -1, so adding 1 serves both cases. Finding "a" in "banana" from 3 searches from
    // index 2, hits index 3 and returns 4.
    const qint64 position = ASearch ? gmSpreadSheetMaskMatch(needle, text, int(from), true)
                                    : text.indexOf(needle, from - 1, Qt::CaseSensitive) + 1;
    if (position <= 0)
        Fail(Sender);
    else
        Sender->AddValue(qint32(position));
}

using TgmTextMap = QString (*)(const QString&);

// Runs a one-argument text function: reads the text, maps it, adds the result. AMap is a plain
// function pointer, so a lambda passed here cannot capture anything.
void CalculateTextMap(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, TgmTextMap AMap)
{
    QString text;
    if (Text(Sender, AParams, 0, text))
        Sender->AddValue(AMap(text));
}

} // namespace

// The number is truncated before the range check, so 65.9 gives "A" and 0.9 is an error. The code
// is used directly as a UTF-16 unit, U+0001 to U+00FF.
void gmfnChar(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double number = 0;
    if (!gmNumberArgument(Sender, AParams, 0, number))
        return;
    const qint64 code = Truncated64(number);
    if (code < 1 || code > 255)
        Fail(Sender);
    else
        Sender->AddValue(QString(QChar(char16_t(code))));
}

// Drops the code units below 32, line breaks and tabs included. Spaces and everything above them
// stay.
void gmfnClean(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateTextMap(Sender, AParams, [](const QString& AText) {
        QString result;
        result.reserve(AText.size());
        for (QChar c : AText)
            if (c.unicode() >= 32)
                result += c;
        return result;
    });
}

// Returns the first UTF-16 unit as a number: "A" gives 65. The result may exceed the 255 that
// gmfnChar accepts, as "€" gives 8364. An empty text has no first unit and ends in the error.
void gmfnCode(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    QString text;
    Text(Sender, AParams, 0, text);
    if (text.isEmpty())
        Fail(Sender);
    else
        Sender->AddValue(qint32(text[0].unicode()));
}

// Joins however many arguments the call has, in order; with none the result is an empty text.
void gmfnConcatenate(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    QString result;
    const int count = TgmSpreadSheetFormulaResult::GetParamsCount(AParams);
    for (int i = 0; i < count; ++i) {
        QString text;
        if (!Text(Sender, AParams, i, text))
            return;
        // Checked before appending, so the result never grows past the limit. A text of exactly
        // 32767 units is accepted; one more is an error, not a cut.
        if (result.size() + text.size() > gmMaxTextLength) {
            Fail(Sender);
            return;
        }
        result += text;
    }
    Sender->AddValue(result);
}

void gmfnDollar(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateRoundedText(Sender, AParams, true);
}

void gmfnFixed(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateRoundedText(Sender, AParams, false);
}

// Compares code unit by code unit: "A" and "a" differ, and so do a composed accented letter and
// the same letter with a combining accent. The result is a boolean.
void gmfnExact(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    QString first;
    QString second;
    if (Text(Sender, AParams, 0, first) && Text(Sender, AParams, 1, second))
        Sender->AddValue(TuiVariant(first == second));
}

void gmfnFind(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateFind(Sender, AParams, false);
}

void gmfnSearch(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateFind(Sender, AParams, true);
}

void gmfnLeft(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateSide(Sender, AParams, true);
}

void gmfnRight(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateSide(Sender, AParams, false);
}

// Counts code units, so a character outside the basic plane, such as an emoji, counts as 2.
void gmfnLen(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    QString text;
    if (Text(Sender, AParams, 0, text))
        Sender->AddValue(qint32(text.size()));
}

void gmfnLower(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateTextMap(Sender, AParams, [](const QString& AText) { return AText.toLower(); });
}

// The mapping does not depend on the system locale and may lengthen the text: "ß" becomes "SS".
void gmfnUpper(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateTextMap(Sender, AParams, [](const QString& AText) { return AText.toUpper(); });
}

void gmfnMid(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    QString text;
    double start = 0;
    double count = 0;
    if (!Text(Sender, AParams, 0, text) || !gmNumberArgument(Sender, AParams, 1, start) ||
        !gmNumberArgument(Sender, AParams, 2, count))
        return;
    const qint64 from = Truncated64(start);
    const qint64 n = Truncated64(count);
    // Unlike in CalculateSide, the count is tested after truncation, so -0.5 counts as 0 and gives
    // an empty text.
    if (from <= 0 || n < 0) {
        Fail(Sender);
        return;
    }
    // A start past the end gives an empty text, not an error. A count reaching past the end is
    // cut: "abc" from 2 for 10 gives "bc".
    Sender->AddValue(from <= text.size() && n > 0 ? text.mid(from - 1, std::min<qint64>(n, text.size())) : QString());
}

// Letters a to z are capitalized after any character without distinct
// upper- and lower-case forms; other letters stay lower case.
void gmfnProper(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateTextMap(Sender, AParams, [](const QString& AText) {
        QString result = AText.toLower();
        for (qsizetype i = 0; i < result.size(); ++i) {
            // A character whose lower and upper forms are equal has no case and so starts a word
            // after it: "2nd" becomes "2Nd" and "it's" becomes "It'S". Comparing both forms works
            // although the previous letter may already have been capitalized by this loop.
            const bool wordStart = i == 0 || result[i - 1].toLower() == result[i - 1].toUpper();
            // Every cased letter, not only a to z: "иван" is "Иван".
            if (wordStart)
                result[i] = result[i].toUpper();
        }
        return result;
    });
}

void gmfnReplace(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    QString text;
    double start = 0;
    double count = 0;
    QString insert;
    if (!Text(Sender, AParams, 0, text) || !gmNumberArgument(Sender, AParams, 1, start) ||
        !gmNumberArgument(Sender, AParams, 2, count) || !Text(Sender, AParams, 3, insert))
        return;
    const qint64 from = Truncated64(start);
    const qint64 n = Truncated64(count);
    if (from <= 0 || n < 0) {
        Fail(Sender);
        return;
    }
    // A start past the end appends, whatever the count, because there is nothing to remove.
    if (from > text.size()) {
        Sender->AddValue(text + insert);
        return;
    }
    // The removal stops at the end of the text, and the insertion goes where the removed part
    // began: "abcdef" from 2 for 3 with "X" becomes "aef", then "aXef". A count of 0 only inserts.
    text.remove(from - 1, std::min<qint64>(n, text.size()));
    text.insert(from - 1, insert);
    Sender->AddValue(text);
}

void gmfnRept(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    QString text;
    double count = 0;
    if (!Text(Sender, AParams, 0, text) || !gmNumberArgument(Sender, AParams, 1, count))
        return;
    const qint64 n = Truncated64(count);
    // For an empty text the product is 0, so no count of 0 or more is refused. For "ab" the
    // highest count is 16383, making 32766 units.
    if (n < 0 || n * text.size() > gmMaxTextLength) {
        Fail(Sender);
        return;
    }
    // Repeating an empty text is pointless, so its count, which may be in the billions, is
    // replaced by 0.
    Sender->AddValue(text.repeated(text.isEmpty() ? 0 : n));
}

void gmfnSubstitute(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    QString text;
    QString oldText;
    QString newText;
    if (!Text(Sender, AParams, 0, text) || !Text(Sender, AParams, 1, oldText) || !Text(Sender, AParams, 2, newText))
        return;
    // 0 stands for "replace all" and can only mean that the argument is absent: a given instance
    // that truncates to 0 or less is an error.
    qint64 instance = 0;
    if (TgmSpreadSheetFormulaResult::ParameterExists(AParams, 3)) {
        double number = 0;
        if (!gmNumberArgument(Sender, AParams, 3, number))
            return;
        instance = Truncated64(number);
        if (instance <= 0) {
            Fail(Sender);
            return;
        }
    }
    // Nothing to look for leaves the text as it is. This comes after the instance check, so a bad
    // instance is an error even here.
    if (oldText.isEmpty()) {
        Sender->AddValue(text);
        return;
    }
    if (instance == 0) {
        // Every replacement must fit: count the occurrences first.
        const qint64 grows = qint64(text.count(oldText)) * (newText.size() - oldText.size());
        if (text.size() + grows > gmMaxTextLength) {
            Fail(Sender);
            return;
        }
        Sender->AddValue(text.replace(oldText, newText, Qt::CaseSensitive));
        return;
    }
    // Occurrences counted at every starting position, overlapping ones too.
    qsizetype position = -1;
    // Starting at -1 makes the first search begin at index 0, and each later one begins a single
    // unit after the last hit. In "aaa" the second "aa" is thus at index 1, and replacing it with
    // "b" gives "ab". With fewer occurrences than asked for, the text comes back unchanged.
    for (qint64 found = 0; found < instance; ++found) {
        position = text.indexOf(oldText, position + 1, Qt::CaseSensitive);
        if (position < 0) {
            Sender->AddValue(text);
            return;
        }
    }
    Sender->AddValue(text.replace(position, oldText.size(), newText));
}

// Passes a text through and turns any other value into an empty text.
void gmfnT(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TuiVariant value;
    if (Sender->ExtractParameter(value, AParams, 0))
        Sender->AddValue(value.IsString() ? value.StringValue() : QString());
}

namespace {

// A format code with date or time parts and the digit placeholders # or ?
// ("mm###"), which no value can fill; brackets, quoted texts and escaped
// characters are passed over.
bool MixesDateAndDigits(const QString& ACode)
{
    // Both flags describe the current section only and restart at each semicolon: "mm###" is
    // refused, while "mm;###" is not.
    bool dateParts = false;
    bool digits = false;
    for (qsizetype i = 0; i < ACode.size(); ++i) {
        const QChar c = ACode[i];
        // Jumps to the closing quote. Without one the rest of the code counts as quoted, and the
        // loop ends.
        if (c == u'"') {
            const qsizetype end = ACode.indexOf(u'"', i + 1);
            i = end < 0 ? ACode.size() : end;
        } else if (c == u'[') {
            const qsizetype end = ACode.indexOf(u']', i + 1);
            i = end < 0 ? ACode.size() : end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // These three take the next character as a literal, so the d in "\d#" is no date part.
            ++i;
        } else if (c == u';') {
            if (dateParts && digits)
                return true;
            dateParts = digits = false;
        } else if (c == u'#' || c == u'?') {
            // The placeholder 0 is deliberately not counted here, so "ss.000" passes.
            digits = true;
        } else if (QStringLiteral("dmyhsDMYHS").contains(c)) {
            dateParts = true;
        }
    }
    return dateParts && digits;
}

} // namespace

// Settles the cases the formatter is not asked about (an empty code, General, mixed codes), then
// formats the value and finally corrects the sign of a negative that shows as zero. Booleans skip
// the number shortcuts and go to the formatter with their code.
void gmfnText(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TuiVariant value;
    TuiVariant format;
    if (!Sender->ExtractParameterDef(value, TuiVariant(0), AParams, 0) ||
        !Sender->ExtractParameterDef(format, TuiVariant(QString()), AParams, 1))
        return;
    // A format given as a number or a boolean is refused, not converted to text.
    if (!format.IsString()) {
        Fail(Sender);
        return;
    }
    QString code = format.StringValue();
    // Doubled quotes are reduced to single ones before any test, so the checks below and the
    // formatter work on the same code.
    code.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    code.replace(QStringLiteral("''"), QStringLiteral("'"));
    if (code.isEmpty() && (value.IsNumeric() || value.IsDate()) && !value.IsBoolean()) {
        Sender->AddValue(QString());
        return;
    }
    // A cell's General text is cut to what a standard column shows; the text
    // TEXT returns has no column, and keeps every digit the number holds.
    if (code.trimmed().compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 &&
        (value.IsNumeric() || value.IsDate()) && !value.IsBoolean()) {
        Sender->AddValue(gmNumberFormatFloatToFullText(Sender->FormatSettings().Data, value.ToDouble()));
        return;
    }
    if (MixesDateAndDigits(code)) {
        Fail(Sender);
        return;
    }
    TgmSpreadSheetNumberFormatResult result;
    gmSpreadSheetFormatValueWithSettings(value, code, Sender->FormatSettings(), result);
    if (result.IsError) {
        Fail(Sender);
        return;
    }
    // A negative number shown as no nonzero digit loses its sign: -0.0001
    // is "0" in "0", not "-0" (a section of its own for negatives still
    // shows as it is written).
    if ((value.IsNumeric() || value.IsDate()) && !value.IsBoolean() && value.ToDouble() < 0) {
        // Formats the value again without its sign. The minus is dropped only if this text has no
        // digit from 1 to 9 and equals the first one with its hyphens removed. -5 in "0" keeps its
        // sign because of the 5; -0.0001 in "0;(0)" keeps "(0)", which differs from "0".
        TgmSpreadSheetNumberFormatResult magnitude;
        gmSpreadSheetFormatValueWithSettings(TuiVariant(-value.ToDouble()), code, Sender->FormatSettings(),
                                             magnitude);
        const bool noDigit = std::none_of(magnitude.Text.cbegin(), magnitude.Text.cend(),
                                          [](QChar c) { return c >= u'1' && c <= u'9'; });
        if (!magnitude.IsError && noDigit && QString(result.Text).remove(u'-') == magnitude.Text)
            result.Text = magnitude.Text;
    }
    Sender->AddValue(result.Text);
}

// TRIM: control characters and spaces leave both ends, runs of spaces
// inside become one space.
void gmfnTrim(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateTextMap(Sender, AParams, [](const QString& AText) {
        // The kept part runs from first up to, but not including, last. For a blank text the two
        // meet and the result is empty.
        qsizetype first = 0;
        qsizetype last = AText.size();
        while (first < last && AText[first].unicode() <= 32)
            ++first;
        while (last > first && AText[last - 1].unicode() <= 32)
            --last;
        QString result;
        result.reserve(last - first);
        // A space is skipped only when the last unit kept is also a space. Tabs and line breaks
        // inside the text are kept and interrupt a run of spaces.
        for (qsizetype i = first; i < last; ++i)
            if (AText[i] != u' ' || result.isEmpty() || result.back() != u' ')
                result += AText[i];
        return result;
    });
}

// Tries three readings in turn: a number, a date or time, then text converted with the workbook's
// settings. The first that succeeds gives the result; booleans are not accepted.
void gmfnValue(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TuiVariant value;
    if (Sender->ExtractNumericParameterWithoutBoolean(value, AParams, 0)) {
        Sender->AddValue(value);
        return;
    }
    // Clears the error state before the next reading, so that a failed attempt does not decide the
    // outcome.
    Sender->SetError(ecNone);
    if (Sender->ExtractDateTimeParameterWithoutBoolean(value, AParams, 0)) {
        // A date becomes its serial number, which depends on the date system of the workbook.
        Sender->AddValue(value.IsDate() ? TuiVariant(gmSpreadSheetDateTimeToSerial(
                                              Sender->FormatSettings().DateTimeSystem, value.DoubleValue()))
                                        : value);
        return;
    }
    Sender->SetError(ecNone);
    TuiVariant raw;
    if (!Sender->ExtractParameter(raw, AParams, 0))
        return;
    TuiVariant converted;
    if (raw.IsString() && gmSpreadSheetTryTextToValue(raw.StringValue(), converted, Sender->FormatSettings())) {
        if (converted.IsDate()) {
            Sender->AddValue(gmSpreadSheetDateTimeToSerial(Sender->FormatSettings().DateTimeSystem,
                                                           converted.DoubleValue()));
            return;
        }
        // Text that converts to a boolean is not taken as a number and falls through to the error.
        if (converted.IsNumeric() && !converted.IsBoolean()) {
            Sender->AddValue(converted.ToDouble());
            return;
        }
    }
    Fail(Sender);
}
