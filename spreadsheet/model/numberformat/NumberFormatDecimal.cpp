// Decimal digits of doubles and the General text of a number.

#include "spreadsheet/model/numberformat/NumberFormatDecimal.h"

#include "platform/LocaleFormatSettings.h"
#include "spreadsheet/model/base/FormatSettings.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace
{

// The powers of ten that an 80-bit extended value holds exactly.
constexpr long double Powers[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                  1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                  1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

long double Scale(double AValue, int AShift)
{
    return AShift >= 0 ? AValue * Powers[AShift] : AValue / Powers[-AShift];
}

} // namespace

TgmNumberFormatDigits TgmNumberFormatDigits::FromDouble(double AValue, int APrecision)
{
    TgmNumberFormatDigits result;
    const double value = std::fabs(AValue);
    if (value == 0 || !std::isfinite(value))
        return result;
    APrecision = qBound(1, APrecision, 18);

    // Whole numbers of up to 15 digits are common in sheets and need no
    // floating-point conversion.
    if (value < 1e15 && value == std::floor(value)) {
        char buffer[24];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<quint64>(value));
        const int length = int(end - buffer);
        std::memcpy(result.Digits, buffer, length);
        result.Count = length;
        result.Exponent = length;
        result.Normalize();
        if (result.Count > APrecision)
            result.RoundToSignificant(APrecision);
        return result;
    }

    if (APrecision <= 15 && value >= 1e-12 && value < 1e27) {
        // Scale by an exact power of ten in extended precision so that the
        // wanted digits form an integer, then round half up: as exact as the
        // general conversion for every value not within 1e-19 of a tie, and
        // several times faster.
        int binaryExponent = 0;
        std::frexp(value, &binaryExponent);
        // floor(log10(value)) or one less.
        int decimalExponent = int(std::floor((binaryExponent - 1) * 0.30102999566398120));
        // With at most 15 digits and this range, |shift| stays within the table.
        int shift = APrecision - 1 - decimalExponent;
        long double scaled = Scale(value, shift);
        if (scaled >= Powers[APrecision]) {
            --shift;
            scaled = Scale(value, shift);
        }
        quint64 integer = quint64(scaled + 0.5L);
        char buffer[24];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, integer);
        const int length = int(end - buffer);
        std::memcpy(result.Digits, buffer, length);
        result.Count = length;
        result.Exponent = length - shift;
        result.Normalize();
        return result;
    }

    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                         APrecision - 1);
    // "d.dddde+XX"
    const char* p = buffer;
    result.Digits[result.Count++] = *p++;
    if (p < end && *p == '.')
        ++p;
    while (p < end && *p != 'e')
        result.Digits[result.Count++] = *p++;
    int exponent = 0;
    if (p < end && *p == 'e') {
        ++p;
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        std::from_chars(p, end, exponent);
        if (negative)
            exponent = -exponent;
    }
    result.Exponent = exponent + 1;
    result.Normalize();
    return result;
}

void TgmNumberFormatDigits::Normalize()
{
    int leading = 0;
    while (leading < Count && Digits[leading] == '0')
        ++leading;
    if (leading > 0) {
        std::memmove(Digits, Digits + leading, Count - leading);
        Count -= leading;
        Exponent -= leading;
    }
    while (Count > 0 && Digits[Count - 1] == '0')
        --Count;
    if (Count == 0)
        Exponent = 0;
}

void TgmNumberFormatDigits::RoundUpAt(int ALength)
{
    if (ALength <= 0) {
        // Every kept digit is a leading zero: the result is one unit of the
        // last kept position.
        Exponent = Exponent - ALength + 1;
        Digits[0] = '1';
        Count = 1;
        return;
    }
    Count = qMin(Count, ALength);
    for (int i = Count; i < ALength; ++i)
        Digits[i] = '0';
    Count = ALength;
    int i = Count - 1;
    while (i >= 0 && Digits[i] == '9') {
        Digits[i] = '0';
        --i;
    }
    if (i >= 0) {
        ++Digits[i];
    } else {
        // The carry ran out of the first digit: 99.9 becomes 100.
        std::memmove(Digits + 1, Digits, qMin(Count, MaxDigits - 1));
        Digits[0] = '1';
        Count = qMin(Count + 1, MaxDigits);
        ++Exponent;
    }
    Normalize();
}

void TgmNumberFormatDigits::RoundToDecimals(int ADecimals)
{
    if (Count == 0)
        return;
    // Positions as the rounding rule counts them: from the first significant
    // digit for values of 1 or more, from the first decimal digit otherwise.
    const int offset = Exponent > 0 ? 0 : -Exponent;
    const auto digitAt = [&](int position) {
        const int index = position - offset;
        return index >= 0 && index < Count ? Digits[index] - '0' : 0;
    };
    const int first = Exponent > 0 ? Exponent + ADecimals : ADecimals; // first dropped position
    if (first - offset >= Count)
        return; // nothing to drop
    bool noise = true;
    for (int position = first + 1; position <= 16 && noise; ++position)
        noise = digitAt(position) == 9;
    int dropped = digitAt(first);
    if (noise && dropped < 9)
        ++dropped;
    const int keep = first - offset; // kept digits of Digits
    if (dropped >= 5) {
        RoundUpAt(keep);
    } else if (keep <= 0) {
        Count = 0;
        Exponent = 0;
    } else {
        Count = keep;
        Normalize();
    }
}

void TgmNumberFormatDigits::RoundToSignificant(int ASignificant)
{
    if (Count <= ASignificant)
        return;
    const bool up = Digits[ASignificant] >= '5';
    Count = ASignificant;
    if (up)
        RoundUpAt(ASignificant);
    else
        Normalize();
}

namespace
{

void AppendDigits(QString& AText, const char* ADigits, int ACount)
{
    for (int i = 0; i < ACount; ++i)
        AText.append(QChar(char16_t(ADigits[i])));
}

// Fixed notation with up to ADecimals digits after the point, trailing zeros
// dropped (the pattern "0.###...").
void AppendFixed(QString& AText, TgmNumberFormatDigits ADigits, int ADecimals, QChar ADecimalSeparator)
{
    ADigits.RoundToDecimals(ADecimals);
    const int integerCount = ADigits.IntegerDigitCount();
    if (integerCount == 0)
        AText.append(u'0');
    for (int i = 0; i < integerCount; ++i)
        AText.append(QChar(char16_t(ADigits.IntegerDigit(i))));
    const int fractionCount = ADigits.FractionDigitCount();
    if (fractionCount > 0) {
        AText.append(ADecimalSeparator);
        for (int j = 0; j < fractionCount; ++j)
            AText.append(QChar(char16_t(ADigits.FractionDigit(j))));
    }
}

// "d.dddE+XX" with at most ASignificant significant digits, trailing zeros
// dropped.
void AppendScientific(QString& AText, TgmNumberFormatDigits AMantissa, int ASignificant, QChar ADecimalSeparator)
{
    AMantissa.RoundToSignificant(ASignificant);
    AText.append(QChar(char16_t(AMantissa.Digits[0])));
    if (AMantissa.Count > 1) {
        AText.append(ADecimalSeparator);
        AppendDigits(AText, AMantissa.Digits + 1, AMantissa.Count - 1);
    }
    const int exponent = AMantissa.Exponent - 1;
    AText.append(u'E');
    AText.append(exponent < 0 ? u'-' : u'+');
    char buffer[8];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, exponent < 0 ? -exponent : exponent);
    if (end - buffer < 2)
        AText.append(u'0');
    AppendDigits(AText, buffer, int(end - buffer));
}

// NAN and INF; false for a finite value.
bool AppendNonFinite(QString& AText, double AValue)
{
    if (std::isnan(AValue))
        AText.append(u"NAN");
    else if (std::isinf(AValue))
        AText.append(AValue < 0 ? u"-INF" : u"INF");
    else
        return false;
    return true;
}

} // namespace

void gmNumberFormatFloatToText(const TuiFormatSettings& ASettings, double AValue, QString& AText)
{
    if (AppendNonFinite(AText, AValue))
        return;
    // The conversion keeps 15 significant digits, as many as a double holds
    // reliably, so 0.1 + 0.2 shows 0.3.
    const TgmNumberFormatDigits digits = TgmNumberFormatDigits::FromDouble(AValue, 15);
    if (digits.IsZero()) {
        AText.append(u'0');
        return;
    }
    const double magnitude = std::fabs(AValue);
    bool scientific = magnitude > 1e11 || magnitude < 1e-10;
    if (!scientific && magnitude < 1e-8) {
        // Scientific when "0.############" would take more than 11 characters.
        TgmNumberFormatDigits probe = digits;
        probe.RoundToDecimals(12);
        scientific = !probe.IsZero() && 2 + probe.FractionDigitCount() > 11;
    }
    if (AValue < 0)
        AText.append(u'-');
    if (scientific) {
        AppendScientific(AText, digits, 6, ASettings.DecimalSeparator);
        return;
    }
    TgmNumberFormatDigits whole = digits;
    whole.RoundToDecimals(0);
    const int integerLength = qMax(whole.IntegerDigitCount(), 1);
    AppendFixed(AText, digits, qMax(10 - integerLength, 0), ASettings.DecimalSeparator);
}

QString gmNumberFormatFloatToText(const TuiFormatSettings& ASettings, double AValue)
{
    QString text;
    gmNumberFormatFloatToText(ASettings, AValue, text);
    return text;
}

QString gmNumberFormatFloatToFullText(const TuiFormatSettings& ASettings, double AValue)
{
    QString text;
    if (AppendNonFinite(text, AValue))
        return text;
    const TgmNumberFormatDigits digits = TgmNumberFormatDigits::FromDouble(AValue, 15);
    if (digits.IsZero())
        return QStringLiteral("0");
    if (AValue < 0)
        text.append(u'-');
    const double magnitude = std::fabs(AValue);
    if (magnitude >= 1e15 || magnitude < 1e-10)
        AppendScientific(text, digits, 15, ASettings.DecimalSeparator);
    else
        AppendFixed(text, digits, 15 - digits.Exponent, ASettings.DecimalSeparator);
    return text;
}

QString gmNumberFormatFloatToRoundTripText(QChar ADecimalSeparator, double AValue)
{
    QString text;
    if (AppendNonFinite(text, AValue))
        return text;
    if (AValue == 0)
        return QStringLiteral("0");
    // Fixed notation for the magnitudes people type that way (100000, not
    // 1E+05), scientific beyond them (1E-300, 1E+21).
    const double magnitude = std::fabs(AValue);
    const std::chars_format format =
        magnitude >= 1e-7 && magnitude < 1e21 ? std::chars_format::fixed : std::chars_format::scientific;
    char buffer[48];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, AValue, format);
    text.reserve(int(end - buffer));
    for (const char* c = buffer; c != end; ++c)
        text.append(*c == '.' ? ADecimalSeparator : *c == 'e' ? QChar(u'E') : QChar(QLatin1Char(*c)));
    return text;
}

// The workbook's General rendering is the number formats' one implementation
// of this rule.
QString gmSpreadSheetFloatToText(const TuiFormatSettings& settings, double value)
{
    return gmNumberFormatFloatToText(settings, value);
}

QString gmSpreadSheetFloatToText(const TgmSpreadSheetCustomFormatSettings& settings, double value)
{
    return gmSpreadSheetFloatToText(settings.Data, value);
}
