// The numeric sections: plain numbers with grouping, scaling and percent,
// scientific notation, and fractions.

#include "spreadsheet/model/numberformat/NumberFormat.h"

#include <charconv>
#include <cmath>

namespace
{

// The integer digits of a rounded expansion, zeros after the significant
// digits included (a double has at most 309 of them).
struct TIntegerDigits
{
    char Digits[320];
    int Count = 0;

    explicit TIntegerDigits(const TgmNumberFormatDigits& ADigits)
    {
        Count = qMin(ADigits.IntegerDigitCount(), int(sizeof Digits));
        for (int i = 0; i < Count; ++i)
            Digits[i] = ADigits.IntegerDigit(i);
    }
    explicit TIntegerDigits(qint64 AValue)
    {
        const auto [end, ec] = std::to_chars(Digits, Digits + sizeof Digits, AValue);
        Count = int(end - Digits);
    }
};

constexpr double ZeroMagnitude = 1e-16;
// Digits taken from a double before rounding to the shown decimals: the
// digits a double holds reliably, so that 2.675 (stored as 2.67499999...)
// shows 2.68 with two decimals.
constexpr int SignificantDigits = 15;

// A whole number of a fraction as it is shown: like the other sections, no
// more than 15 significant digits, the rest zeros, since a double's digits
// past them are noise (123456789012345678 shows 123456789012346000).
qint64 ShownWhole(qint64 AValue)
{
    constexpr qint64 limit = 1'000'000'000'000'000; // 10^SignificantDigits
    if (AValue < limit)
        return AValue;
    qint64 scale = 1;
    while (AValue / scale >= limit)
        scale *= 10;
    // Values stay below 9E18 (the caller's bound), so rounding up cannot
    // overflow.
    return (AValue / scale + (AValue % scale >= scale / 2 ? 1 : 0)) * scale;
}

} // namespace

TgmSimpleNumericNumberFormat::TgmSimpleNumericNumberFormat(TgmNumberFormatElementList AList,
                                                           const TgmNumericNumberFormatLayout& ALayout)
    : TgmSimpleNumberFormat(std::move(AList)),
      FDecimalCount(ALayout.DecimalCount),
      FDecimalSeparatorIndex(ALayout.DecimalSeparatorIndex),
      FDisplayFactor(std::pow(1000.0, ALayout.ScalingCommas)),
      FGrouping(ALayout.Grouping),
      FIntegerCount(ALayout.IntegerCount),
      FPercentCount(ALayout.PercentCount)
{
}

void TgmSimpleNumericNumberFormat::FormatInteger(const TgmNumberFormatContext& AContext,
                                                 TgmNumberFormatResult& AResult, int ABegin, int AEnd,
                                                 const char* ADigits, int ADigitCount, bool AGrouping,
                                                 bool AOverflowAtEnd) const
{
    const QChar separator = AContext.Data().ThousandSeparator;
    // Writes the digit at position APosition from the right, with the
    // thousands separator after it when a group ends there.
    const auto appendDigit = [&](QChar ADigit, int APosition) {
        AResult.Append(ADigit);
        if (AGrouping && APosition > 0 && APosition % 3 == 0)
            AResult.Append(separator);
    };
    int placeholders = 0;
    for (int i = ABegin; i < AEnd; ++i)
        placeholders += DigitAt(i) ? 1 : 0;
    if (placeholders == 0) {
        FormatElementsEmpty(AContext, AResult, ABegin, AEnd);
        if (AOverflowAtEnd)
            for (int q = 0; q < ADigitCount; ++q)
                appendDigit(QChar(char16_t(ADigits[q])), ADigitCount - 1 - q);
        return;
    }
    int placeholder = 0;
    for (int i = ABegin; i < AEnd; ++i) {
        const TgmNumberFormatElementDigit* digit = DigitAt(i);
        if (!digit) {
            FList[i]->FormatEmpty(AContext, AResult);
            continue;
        }
        const int position = placeholders - 1 - placeholder; // from the right
        if (placeholder == 0)
            for (int q = 0; q < ADigitCount - placeholders; ++q)
                appendDigit(QChar(char16_t(ADigits[q])), ADigitCount - 1 - q);
        if (position < ADigitCount) {
            appendDigit(QChar(char16_t(ADigits[ADigitCount - 1 - position])), position);
        } else if (const QChar empty = digit->EmptyChar(); !empty.isNull()) {
            // A zero placeholder keeps its group separator ("0,005").
            if (empty == u'0')
                appendDigit(empty, position);
            else
                AResult.Append(empty);
        }
        ++placeholder;
    }
}

void TgmSimpleNumericNumberFormat::FormatDecimals(const TgmNumberFormatContext& AContext,
                                                  TgmNumberFormatResult& AResult, int ABegin, int AEnd,
                                                  const TgmNumberFormatDigits& ADigits) const
{
    const int significant = ADigits.FractionDigitCount();
    int position = 0;
    for (int i = ABegin; i < AEnd; ++i) {
        const TgmNumberFormatElementDigit* digit = DigitAt(i);
        if (digit && position < significant)
            digit->FormatDigit(QChar(char16_t(ADigits.FractionDigit(position))), AResult);
        else
            FList[i]->FormatEmpty(AContext, AResult);
        position += digit ? 1 : 0;
    }
}

void TgmSimpleNumericNumberFormat::FormatNumber(const TgmNumberFormatContext& AContext,
                                                TgmNumberFormatResult& AResult, const TgmNumberFormatDigits& ADigits,
                                                int AEnd, bool AGrouping) const
{
    const bool hasDecimals = FDecimalSeparatorIndex >= 0 && FDecimalSeparatorIndex < AEnd;
    const TIntegerDigits integerDigits(ADigits);
    FormatInteger(AContext, AResult, 0, hasDecimals ? FDecimalSeparatorIndex : AEnd, integerDigits.Digits,
                  integerDigits.Count, AGrouping, hasDecimals);
    if (hasDecimals) {
        FList[FDecimalSeparatorIndex]->Format(AContext, AResult);
        FormatDecimals(AContext, AResult, FDecimalSeparatorIndex + 1, AEnd, ADigits);
    }
}

bool TgmSimpleNumericNumberFormat::FormatNonNumber(const TgmNumberFormatValue& AValue,
                                                   const TgmNumberFormatSettings& ASettings,
                                                   TgmNumberFormatResult& AResult) const
{
    if (AValue.IsNumeric() && std::isfinite(AValue.Number))
        return false;
    TgmGeneralNumberFormat::Instance().Format(AValue, ASettings, AResult);
    return true;
}

void TgmSimpleNumericNumberFormat::Format(const TgmNumberFormatValue& AValue, const TgmNumberFormatSettings& ASettings,
                                          TgmNumberFormatResult& AResult) const
{
    if (FormatNonNumber(AValue, ASettings, AResult))
        return;
    const TgmNumberFormatContext context{AValue, ASettings};
    const int count = int(FList.size());
    const int start = AResult.Length();
    const double value = AValue.Number;
    if (std::fabs(value) <= ZeroMagnitude) {
        FormatElementsEmpty(context, AResult, 0, count);
        AResult.IsText = bFalse;
        return;
    }
    double magnitude = std::fabs(value);
    if (FPercentCount > 0)
        magnitude *= 100;
    if (FDisplayFactor > 1)
        magnitude /= FDisplayFactor;
    TgmNumberFormatDigits digits = TgmNumberFormatDigits::FromDouble(magnitude, SignificantDigits);
    digits.RoundToDecimals(FDecimalCount);

    FormatNumber(context, AResult, digits, count, FGrouping);
    if (NeedsMinus(value))
        AResult.Insert(start, u'-');
    AResult.IsText = bFalse;
}

TgmNumericNumberFormatExponent::TgmNumericNumberFormatExponent(TgmNumberFormatElementList AList,
                                                               const TgmNumericNumberFormatLayout& ALayout,
                                                               int AExpIndex, int AExpCount, bool AExplicitSign)
    : TgmSimpleNumericNumberFormat(std::move(AList), ALayout),
      FExpCount(AExpCount),
      FExpIndex(AExpIndex),
      FExplicitSign(AExplicitSign)
{
    // Optional integer placeholders ("##0.0E+0") ask for an exponent that is a
    // multiple of their count, as engineering notation does.
    const int integerEnd = FDecimalSeparatorIndex >= 0 && FDecimalSeparatorIndex < FExpIndex ? FDecimalSeparatorIndex
                                                                                              : FExpIndex;
    int placeholders = 0;
    bool optional = false;
    for (int i = 0; i < integerEnd; ++i) {
        if (!FList[i]->IsDigit())
            continue;
        ++placeholders;
        optional = optional || !dynamic_cast<const TgmNumberFormatElementDigitZero*>(FList[i].get());
    }
    FEngineering = optional && placeholders > 1;
    FIntegerCount = placeholders;
}

void TgmNumericNumberFormatExponent::Format(const TgmNumberFormatValue& AValue, const TgmNumberFormatSettings& ASettings,
                                            TgmNumberFormatResult& AResult) const
{
    if (FormatNonNumber(AValue, ASettings, AResult))
        return;
    const TgmNumberFormatContext context{AValue, ASettings};
    const int count = int(FList.size());
    const int start = AResult.Length();
    const double value = AValue.Number;

    TgmNumberFormatDigits mantissa = TgmNumberFormatDigits::FromDouble(value, SignificantDigits);
    int exponent = 0;
    if (!mantissa.IsZero()) {
        const int k = FIntegerCount;
        // Integer digits the mantissa shows: as many as there are placeholders
        // (a value below 1 shows one), or 1 to k in engineering notation.
        int integerDigits;
        if (FEngineering) {
            const int scientific = mantissa.Exponent - 1;
            const int floorDiv = scientific >= 0 ? scientific / k : -((-scientific + k - 1) / k);
            exponent = floorDiv * k;
            integerDigits = mantissa.Exponent - exponent;
        } else {
            integerDigits = mantissa.Exponent > 0 ? k : qMin(k, 1);
            exponent = mantissa.Exponent - integerDigits;
        }
        mantissa.Exponent = integerDigits;
        mantissa.RoundToDecimals(FDecimalCount);
        // A mantissa rounded up to the next power of ten takes the next
        // exponent: 999.9 with 0.00E+00 is 1.00E+03, not 10.00E+02. In
        // engineering notation the carried digit stays while the placeholders
        // hold it (99.99 with ##0E+0 is 100E+0); only a mantissa grown past
        // them moves on by a whole step.
        const int shown = FEngineering ? k : integerDigits;
        if (!mantissa.IsZero() && mantissa.Exponent > shown) {
            const int step = FEngineering ? k : 1;
            mantissa.Exponent -= step;
            exponent += step;
        }
    }

    FormatNumber(context, AResult, mantissa, FExpIndex, false);
    AResult.Append(u'E');
    if (exponent < 0)
        AResult.Append(u'-');
    else if (FExplicitSign)
        AResult.Append(u'+');
    const TIntegerDigits exponentDigits(qint64(exponent < 0 ? -exponent : exponent));
    FormatInteger(context, AResult, FExpIndex, count, exponentDigits.Digits, exponentDigits.Count, false, true);
    if (NeedsMinus(value))
        AResult.Insert(start, u'-');
    AResult.IsText = bFalse;
}

TgmNumericFractionNumberFormat::TgmNumericFractionNumberFormat(TgmNumberFormatElementList AList,
                                                               const TgmNumericNumberFormatLayout& ALayout,
                                                               int APreFractionIndex, int ABarIndex,
                                                               int ADividendCount, int ADivisorCount,
                                                               int ADivisorIndex)
    : TgmSimpleNumericNumberFormat(std::move(AList), ALayout),
      FDividendCount(ADividendCount),
      FDivisorCount(ADivisorCount),
      FDivisorIndex(ADivisorIndex)
{
    // A fraction keeps the index of the last element before the numerator
    // where a number keeps its decimal separator, and the first element after
    // the bar in place of the decimal count.
    FDecimalSeparatorIndex = APreFractionIndex;
    FDecimalCount = ABarIndex;
    FGrouping = false;
}

qint64 TgmNumericFractionNumberFormat::MaxDenominator() const
{
    qint64 limit = 1;
    for (int i = 0; i < qMin(FDivisorCount, 7); ++i)
        limit *= 10;
    return limit;
}

void TgmNumericFractionNumberFormat::GetFraction(double AValue, qint64& ANumerator, qint64& ADenominator) const
{
    const double whole = std::floor(AValue);
    const double fraction = AValue - whole;
    if (fraction == 0 || fraction < 1e-7) {
        ANumerator = qint64(whole);
        ADenominator = 1;
        return;
    }
    const qint64 limit = MaxDenominator();

    // Walk the Stern-Brocot tree between 0/1 and 1/1 towards the value,
    // keeping the closest fraction seen whose denominator stays below the
    // limit. A run of steps to the same side is taken at once: along it the
    // error shrinks, so its last step is the best of the run.
    qint64 a = 0, b = 1, c = 1, d = 1; // lower a/b, upper c/d
    qint64 bestNumerator = fraction < 1 - fraction ? 0 : 1;
    qint64 bestDenominator = 1;
    double bestError = std::fabs(double(bestNumerator) - fraction);
    const auto consider = [&](qint64 p, qint64 q) {
        const double error = std::fabs(double(p) / double(q) - fraction);
        if (error < bestError) {
            bestError = error;
            bestNumerator = p;
            bestDenominator = q;
        }
    };
    const auto above = [&](qint64 p, qint64 q) { return double(p) / double(q) > fraction; };
    while (b + d < limit) {
        if (above(a + c, b + d)) {
            // Upper bounds (k*a + c)/(k*b + d) while they stay above.
            qint64 steps = (limit - 1 - d) / b;
            const long double gap = (long double)fraction * b - a;
            if (gap > 0) {
                const long double bound = ((long double)c - (long double)fraction * d) / gap;
                if (bound < (long double)steps)
                    steps = qMax<qint64>(1, qint64(std::ceil(bound)) - 1);
            }
            while (steps > 1 && !above(steps * a + c, steps * b + d))
                --steps;
            while (steps * b + b + d < limit && above((steps + 1) * a + c, (steps + 1) * b + d))
                ++steps;
            c += steps * a;
            d += steps * b;
            consider(c, d);
        } else {
            // Lower bounds (a + k*c)/(b + k*d) while they stay at or below.
            qint64 steps = (limit - 1 - b) / d;
            const long double gap = (long double)c - (long double)fraction * d;
            if (gap > 0) {
                const long double bound = ((long double)fraction * b - a) / gap;
                if (bound < (long double)steps)
                    steps = qMax<qint64>(1, qint64(std::floor(bound)));
            }
            while (steps > 1 && above(a + steps * c, b + steps * d))
                --steps;
            while (b + steps * d + d < limit && !above(a + (steps + 1) * c, b + (steps + 1) * d))
                ++steps;
            a += steps * c;
            b += steps * d;
            consider(a, b);
        }
    }
    ANumerator = bestNumerator + qint64(whole) * bestDenominator;
    ADenominator = bestDenominator;
}

void TgmNumericFractionNumberFormat::FormatDivisor(const TgmNumberFormatContext& AContext,
                                                   TgmNumberFormatResult& AResult, qint64 ADenominator) const
{
    const TIntegerDigits digits(ADenominator);
    int position = 0;
    for (int i = FDecimalCount; i < FDivisorIndex; ++i) {
        const TgmNumberFormatElementDigit* digit = DigitAt(i);
        if (digit && position < digits.Count)
            digit->FormatDigit(QChar(char16_t(digits.Digits[position])), AResult);
        else
            FList[i]->FormatEmpty(AContext, AResult);
        position += digit ? 1 : 0;
    }
    for (; position < digits.Count; ++position)
        AResult.Append(QChar(char16_t(digits.Digits[position])));
}

void TgmExplicitNumericFractionNumberFormat::GetFraction(double AValue, qint64& ANumerator,
                                                         qint64& ADenominator) const
{
    const double whole = std::floor(AValue);
    ADenominator = FDivisorCount;
    ANumerator = qint64(std::nearbyint((AValue - whole) * FDivisorCount)) + qint64(whole) * FDivisorCount;
}

void TgmExplicitNumericFractionNumberFormat::FormatDivisor(const TgmNumberFormatContext& AContext,
                                                           TgmNumberFormatResult& AResult, qint64 ADenominator) const
{
    FormatElementsEmpty(AContext, AResult, FDecimalCount, FDivisorIndex);
    const TIntegerDigits digits(ADenominator);
    for (int i = 0; i < digits.Count; ++i)
        AResult.Append(QChar(char16_t(digits.Digits[i])));
}

bool TgmNumericFractionNumberFormat::HasZeroPlaceholder(int ABegin, int AEnd) const
{
    for (int i = ABegin; i < AEnd; ++i)
        if (dynamic_cast<const TgmNumberFormatElementDigitZero*>(FList[i].get()))
            return true;
    return false;
}

void TgmNumericFractionNumberFormat::Format(const TgmNumberFormatValue& AValue, const TgmNumberFormatSettings& ASettings,
                                            TgmNumberFormatResult& AResult) const
{
    double magnitude = std::fabs(AValue.Number);
    for (int i = 0; i < FPercentCount; ++i)
        magnitude *= 100;
    // Numerators are 64-bit integers: values whose numerator could overflow
    // show the General way.
    if (!AValue.IsNumeric() || !(magnitude * double(MaxDenominator()) < 9e18)) {
        TgmGeneralNumberFormat::Instance().Format(AValue, ASettings, AResult);
        return;
    }
    const TgmNumberFormatContext context{AValue, ASettings};
    const int count = int(FList.size());
    const int start = AResult.Length();
    const int barIndex = FDecimalCount;
    const int numeratorBegin = FDecimalSeparatorIndex >= 0 ? FDecimalSeparatorIndex : 0;

    qint64 numerator = 0, denominator = 1;
    if (FIntegerCount > 0) {
        qint64 whole = qint64(std::floor(magnitude));
        GetFraction(magnitude - double(whole), numerator, denominator);
        if (numerator >= denominator) {
            // The fraction rounded up to a whole one.
            whole += numerator / denominator;
            numerator %= denominator;
        }
        int lastPlaceholder = -1;
        for (int i = 0; i < numeratorBegin; ++i)
            if (DigitAt(i))
                lastPlaceholder = i;
        if (whole > 0 || lastPlaceholder < 0) {
            const TIntegerDigits digits(ShownWhole(whole));
            FormatInteger(context, AResult, 0, numeratorBegin, digits.Digits, whole > 0 ? digits.Count : 0, false,
                          false);
        } else {
            // No whole part: "0" in the last integer placeholder, blanked out
            // when a fraction follows so that fractions stay aligned; a "0"
            // placeholder always shows its digit.
            const int integerStart = AResult.Length();
            FormatElementsEmpty(context, AResult, 0, lastPlaceholder);
            AResult.Append(u'0');
            if (numerator != 0 && !HasZeroPlaceholder(lastPlaceholder, lastPlaceholder + 1))
                AResult.FillBySpaces(integerStart);
            FormatElementsEmpty(context, AResult, lastPlaceholder + 1, numeratorBegin);
        }
    } else {
        FormatElementsEmpty(context, AResult, 0, numeratorBegin);
        GetFraction(magnitude, numerator, denominator);
    }

    const int fractionStart = AResult.Length();
    if (numerator == 0) {
        const char zero = '0';
        FormatInteger(context, AResult, numeratorBegin, barIndex, &zero, 1, false, true);
        AResult.Append(u'/');
        FormatDivisor(context, AResult, denominator);
        if (FIntegerCount > 0 && !HasZeroPlaceholder(numeratorBegin, barIndex))
            AResult.FillBySpaces(fractionStart);
    } else {
        const TIntegerDigits digits(ShownWhole(numerator));
        FormatInteger(context, AResult, numeratorBegin, barIndex, digits.Digits, digits.Count, false, true);
        AResult.Append(u'/');
        FormatDivisor(context, AResult, denominator);
    }
    FormatElementsEmpty(context, AResult, FDivisorIndex, count);
    if (NeedsMinus(AValue.Number))
        AResult.Insert(start, u'-');
    AResult.IsText = bFalse;
}
