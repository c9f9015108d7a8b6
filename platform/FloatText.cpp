/*
 * Turns doubles and scaled currency amounts into text and reads numbers back, taking separators
 * from the settings record. Output of doubles goes through TuiFloatDigits, a sign, a string of
 * decimal digits without trailing zeros and an exponent, so rounding and layout work on decimal
 * digits and not on binary fractions. uiFormatFloat parses its pattern first, rounds the digits to
 * the places the pattern allows, and only then builds the integer, fraction and exponent parts.
 * Reading rebuilds the text in plain ASCII form before converting it.
 */
#include "platform/FloatText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Exponent is the number of digits before the decimal point: 1234.5 gives Digits 12345 and
// Exponent 4, 0.05 gives 5 and -1. Zero and non-finite values give the default object, so callers
// test for non-finite values first.
TuiFloatDigits TuiFloatDigits::FromDouble(double value, int precision)
{
    TuiFloatDigits d;
    if (value == 0 || !std::isfinite(value))
        return d;
    d.Negative = value < 0;
    precision = qBound(1, precision, 17);
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(value));
    // buf holds "D.DDDDe+XX"
    const char* e = static_cast<const char*>(memchr(buf, 'e', size_t(n)));
    if (!e)
        return d;
    // Picking out digits alone skips the decimal point, whatever character the C locale uses for
    // it.
    for (const char* p = buf; p < e; ++p)
        if (*p >= '0' && *p <= '9')
            d.Digits += *p;
    d.Exponent = std::atoi(e + 1) + 1;
    while (d.Digits.endsWith('0'))
        d.Digits.chop(1);
    if (d.Digits.isEmpty())
        d = TuiFloatDigits();
    return d;
}

// Rounds halves away from zero, judging by the first dropped digit alone. The digits stay free of
// trailing zeros, and a result of zero becomes the default object.
void TuiFloatDigits::RoundToSignificant(int keep)
{
    if (keep >= Digits.size())
        return;
    // With keep 0 a first digit of 5 or more goes on and rounds up to a single 1: 0.6 to no
    // decimals becomes 1.
    if (keep < 0 || (keep == 0 && Digits[0] < '5')) {
        *this = TuiFloatDigits();
        return;
    }
    const bool up = Digits[keep] >= '5';
    Digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && Digits[i] == '9') {
            Digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            Digits[i] = char(Digits[i] + 1);
        } else {
            // All kept digits were nines, so the number grows by one place: 0.96 to one decimal
            // turns 9 into 10 and Exponent 0 into 1, which reads 1.0.
            Digits.prepend('1');
            ++Exponent;
        }
    }
    while (Digits.endsWith('0'))
        Digits.chop(1);
    if (Digits.isEmpty())
        *this = TuiFloatDigits();
}

void TuiFloatDigits::RoundToDecimals(int decimals)
{
    // 1234.567 to 2 decimals keeps 4 + 2 digits. The sum is negative when the value lies far below
    // the last place, as for 0.0004 to 2 decimals, and the result is zero.
    RoundToSignificant(Exponent + decimals);
}

static QString NonFiniteText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// The digit at a position of the decimal expansion, counted from the first
// digit of the mantissa (0-based); zeros outside the stored digits.
static char DigitAt(const TuiFloatDigits& d, int index)
{
    return index >= 0 && index < d.Digits.size() ? d.Digits[index] : '0';
}

QString uiFloatToStrPrecision(double value, int precision, const TuiFormatSettings& settings)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    const TuiFloatDigits d = TuiFloatDigits::FromDouble(value, precision);
    if (d.IsZero())
        return QStringLiteral("0");
    QString s;
    if (d.Negative)
        s += u'-';
    // With precision 15, 0.0001 has Exponent -3 and stays in fixed notation, 0.00001 becomes 1E-5,
    // and 1E15 needs 16 integer digits and so stays scientific.
    if (d.Exponent > precision || d.Exponent < -3) {
        s += QChar(d.Digits[0]);
        if (d.Digits.size() > 1) {
            s += settings.DecimalSeparator;
            s += QString::fromLatin1(d.Digits.mid(1));
        }
        s += u'E';
        s += QString::number(d.Exponent - 1);
        return s;
    }
    if (d.Exponent <= 0) {
        s += u'0';
        s += settings.DecimalSeparator;
        s += QString(-d.Exponent, u'0');
        s += QString::fromLatin1(d.Digits);
        return s;
    }
    // DigitAt supplies the trimmed zeros: 1500 is stored as 15 with Exponent 4.
    for (int i = 0; i < d.Exponent; ++i)
        s += QChar(DigitAt(d, i));
    if (d.Digits.size() > d.Exponent) {
        s += settings.DecimalSeparator;
        s += QString::fromLatin1(d.Digits.mid(d.Exponent));
    }
    return s;
}

QString uiFloatToStr(double value, const TuiFormatSettings& settings)
{
    return uiFloatToStrPrecision(value, 15, settings);
}

QString uiCurrToStr(qint64 amountTimes10000, const TuiFormatSettings& settings)
{
    const bool negative = amountTimes10000 < 0;
    // Negating in unsigned arithmetic also works for the lowest qint64, whose magnitude does not
    // fit the signed type.
    const quint64 magnitude = negative ? quint64(0) - quint64(amountTimes10000) : quint64(amountTimes10000);
    QString s = negative ? QStringLiteral("-") : QString();
    s += QString::number(magnitude / 10000);
    // Padding to four digits keeps the leading zeros: 10500 splits into 1 and 0500, which is
    // trimmed to 05 and gives 1.05.
    QString frac = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QChar(u'0'));
    while (frac.endsWith(u'0'))
        frac.chop(1);
    if (!frac.isEmpty()) {
        s += settings.DecimalSeparator;
        s += frac;
    }
    return s;
}

namespace {

// IntZeros is the least number of integer digits, IntPlaces counts all integer placeholders.
// FracMin and FracMax bound the fraction digits, ExpDigits is the least width of the exponent.
struct TPattern
{
    int IntZeros = 0;
    int IntPlaces = 0;
    bool Thousands = false;
    int FracMin = 0;
    int FracMax = 0;
    bool Scientific = false;
    QChar ExpLetter = u'E';
    bool ExpPlus = false;
    int ExpDigits = 0;
};

// "#,##0.00" gives IntPlaces 4, IntZeros 1, Thousands, and 2 for both fraction bounds. Characters
// without a meaning here are skipped, not copied to the output.
TPattern ParsePattern(const QString& pattern)
{
    TPattern p;
    bool inFraction = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if ((c == u'E' || c == u'e') && i + 1 < pattern.size() && (pattern[i + 1] == u'+' || pattern[i + 1] == u'-')) {
            p.Scientific = true;
            p.ExpLetter = c;
            p.ExpPlus = pattern[i + 1] == u'+';
            for (i += 2; i < pattern.size() && pattern[i] == u'0'; ++i)
                ++p.ExpDigits;
            break;
        }
        if (c == u'.') {
            inFraction = true;
        } else if (c == u',') {
            if (!inFraction)
                p.Thousands = true;
        } else if (c == u'0' || c == u'#') {
            if (inFraction) {
                ++p.FracMax;
                // A 0 also makes the places before it mandatory: "0.0#0" always shows three
                // decimals.
                if (c == u'0')
                    p.FracMin = p.FracMax;
            } else {
                ++p.IntPlaces;
                if (c == u'0')
                    ++p.IntZeros;
            }
        }
    }
    return p;
}

QString GroupThousands(const QString& digits, QChar separator)
{
    QString s;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Counts from the right, so 1234567 gets separators where 6 and 3 digits remain.
        if (i > 0 && (n - i) % 3 == 0)
            s += separator;
        s += digits[i];
    }
    return s;
}

// The fraction digits from a mantissa position, trimmed to the minimum.
QString FractionDigits(const TuiFloatDigits& d, int first, const TPattern& p)
{
    QString frac;
    for (int i = 0; i < p.FracMax; ++i)
        frac += QChar(DigitAt(d, first + i));
    while (frac.size() > p.FracMin && frac.endsWith(u'0'))
        frac.chop(1);
    return frac;
}

} // namespace

QString uiFormatFloat(const QString& pattern, double value, const TuiFormatSettings& settings)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    const TPattern p = ParsePattern(pattern);
    TuiFloatDigits d = TuiFloatDigits::FromDouble(value, 15);
    QString intPart;
    QString frac;
    QString expText;
    if (p.Scientific) {
        const int intDigits = qMax(1, p.IntPlaces);
        // Rounds before the exponent is read, because a carry changes it: 9.996 with "0.00E+00"
        // becomes 1.00E+01. Each integer placeholder takes a digit, so 12345 with "##0.0E+0" gives
        // 123.5E+2.
        d.RoundToSignificant(intDigits + p.FracMax);
        for (int i = 0; i < intDigits; ++i)
            intPart += QChar(DigitAt(d, i));
        frac = FractionDigits(d, intDigits, p);
        const int exponent = d.IsZero() ? 0 : d.Exponent - intDigits;
        expText = p.ExpLetter;
        if (exponent < 0)
            expText += u'-';
        else if (p.ExpPlus)
            expText += u'+';
        expText += QStringLiteral("%1").arg(std::abs(exponent), p.ExpDigits, 10, QChar(u'0'));
    } else {
        d.RoundToDecimals(p.FracMax);
        for (int i = 0; i < d.Exponent; ++i)
            intPart += QChar(DigitAt(d, i));
        // Padding comes before grouping so that added zeros are grouped too: 12 with "0,000" gives
        // 0012, then 0,012.
        if (intPart.size() < p.IntZeros)
            intPart.prepend(QString(p.IntZeros - intPart.size(), u'0'));
        if (p.Thousands)
            intPart = GroupThousands(intPart, settings.ThousandSeparator);
        // For values below 0.1 the start position is negative and DigitAt returns the zeros after
        // the decimal separator.
        frac = FractionDigits(d, d.Exponent, p);
    }
    QString s;
    // Tested after rounding, so -0.001 with "0.00" shows no minus sign.
    if (d.Negative && !d.IsZero())
        s += u'-';
    s += intPart;
    if (!frac.isEmpty()) {
        s += settings.DecimalSeparator;
        s += frac;
    }
    s += expText;
    return s;
}

// Accepts surrounding blanks, a sign, digits with the settings' decimal separator and an exponent.
// On failure value is left unchanged.
bool uiTryStrToFloat(const QString& text, double& value, const TuiFormatSettings& settings)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    QByteArray ascii;
    ascii.reserve(end - begin);
    qsizetype i = begin;
    if (i < end && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            ascii += '-';
        // A leading plus is dropped because std::from_chars does not accept one.
        ++i;
    }
    int mantissaDigits = 0;
    auto takeDigits = [&](int& count) {
        while (i < end && text[i] >= u'0' && text[i] <= u'9') {
            ascii += char(text[i].unicode());
            ++count;
            ++i;
        }
    };
    takeDigits(mantissaDigits);
    if (i < end && text[i] == settings.DecimalSeparator) {
        ascii += '.';
        ++i;
        takeDigits(mantissaDigits);
    }
    // Digits on one side of the separator suffice: "5." and ".5" pass, a lone separator fails.
    if (mantissaDigits == 0)
        return false;
    if (i < end && (text[i] == u'e' || text[i] == u'E')) {
        ascii += 'e';
        ++i;
        if (i < end && (text[i] == u'+' || text[i] == u'-'))
            ascii += char(text[i++].unicode());
        int expDigits = 0;
        takeDigits(expDigits);
        if (expDigits == 0)
            return false;
    }
    // Anything left over refuses the text, thousand separators included.
    if (i != end)
        return false;
    double result = 0;
    const char* first = ascii.constData();
    const char* last = first + ascii.size();
    const auto [ptr, ec] = std::from_chars(first, last, result);
    // Also refuses well-formed numbers beyond the range of a double, such as 1E400.
    if (ec != std::errc() || ptr != last || !std::isfinite(result))
        return false;
    value = result;
    return true;
}
