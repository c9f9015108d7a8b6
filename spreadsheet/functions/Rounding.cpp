/*
 * Implements the spreadsheet's rounding, multiple-of and whole-part functions. The ROUND group
 * scales the number by a power of ten from PowerOfTen, cuts it to a whole number in long double
 * and scales it back, while the CEILING and FLOOR entry points only hand a kind to
 * CalculateMultiple. Several routines work on the magnitude and put the sign back at the end, so
 * cutting means toward zero and adding one means away from it. Reading, range checks and
 * calculation are chained so that the first failure ends the call without a value.
 */
#include "spreadsheet/functions/Rounding.h"

#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/functions/EnumValues.h"
#include "spreadsheet/functions/EvaluatedArguments.h"
#include "spreadsheet/model/base/FormulaErrors.h"

#include <cmath>

namespace {

using TgmExtended = long double;

// Beyond this many digits 10^n overflows (or underflows to 0) in extended
// precision anyway; the bound keeps the count inside a long long.
constexpr double gmMaxDigits = 100000;

// The largest magnitude that converts to a 64-bit integer.
constexpr double gmMaxInt64 = 9223372036854775807.0;

// Gives 0 for a NaN as well, since both comparisons are false.
int SignOf(TgmExtended x)
{
    return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

// A digit count truncated toward zero; out of any meaningful range #NUM!.
bool Digits(TgmSpreadSheetFormulaResult* Sender, double AValue, long long& ADigits)
{
    // The negated comparison also rejects a NaN, which would pass a plain "greater than" test and
    // then reach the integer conversion.
    if (!(std::fabs(AValue) <= gmMaxDigits)) {
        Sender->SetError(ecNUM);
        return false;
    }
    ADigits = static_cast<long long>(std::trunc(AValue));
    return true;
}

// Narrows to double only here, as the last step, so that the scaling and dividing before it keep
// their extra digits.
void PushRounded(TgmSpreadSheetFormulaResult* Sender, TgmExtended AValue)
{
    Sender->AddValue(double(AValue));
}

// The two arguments of MROUND and QUOTIENT: an empty cell is 0; a logical
// is #VALUE! where the function takes none.
bool TwoNumbers(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, double& A, double& B,
                bool AFirstWithoutBoolean, bool ASecondWithoutBoolean)
{
    TuiVariant value;
    // Each flag picks the reader for its own argument: MROUND sets both, QUOTIENT only the one for
    // the denominator. Argument 0 is read first, and a failure there leaves argument 1 unread.
    const auto read = [&](int AIndex, bool AWithoutBoolean, double& AValue) {
        if (!AWithoutBoolean)
            return gmNumberArgument(Sender, AParams, AIndex, AValue);
        if (!Sender->ExtractNumericParameterWithoutBoolean(value, AParams, AIndex))
            return false;
        AValue = value.ToDouble();
        return true;
    };
    return read(0, AFirstWithoutBoolean, A) && read(1, ASecondWithoutBoolean, B);
}

// The value to 15 significant digits, the precision a quotient of two
// typed decimals is meant at (1.3/0.2 is 6.4999999999999991 in binary).
TgmExtended ToSignificantDigits(TgmExtended AValue)
{
    // Zero has no logarithm and an infinite value no usable exponent, so both go back unchanged.
    if (AValue == 0 || !std::isfinite(double(AValue)))
        return AValue;
    // The exponent places the first digit, and the scale moves 15 digits in front of the decimal
    // point. A quotient a hair below 6.5 has exponent 0 and scale 1E14, becomes 650000000000000
    // and comes back as 6.5.
    const int exponent = int(std::floor(std::log10(std::fabs(double(AValue)))));
    const TgmExtended scale = std::pow(10.0L, 14 - exponent);
    return std::nearbyint(AValue * scale) / scale;
}

// Tells CalculateMultiple which arguments to read, which sign and zero checks apply, and when to
// step away from zero.
enum TgmMultipleKind : quint8 {
    mkCeiling,
    mkCeilingMath,
    mkCeilingPrecise,
    mkFloor,
    mkFloorMath,
    mkFloorPrecise,
};

// The CEILING and FLOOR families: the number rounded to a multiple of the
// significance, whose sign never shows in the result.
void CalculateMultiple(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, TgmMultipleKind AKind)
{
    double number = 0;
    double significance = 1;
    double mode = 0;
    if (!gmNumberArgument(Sender, AParams, 0, number))
        return;
    if (AKind == mkCeiling || AKind == mkFloor) {
        if (!gmNumberArgument(Sender, AParams, 1, significance))
            return;
    } else if (!gmNumberArgument(Sender, AParams, 1, 1, 1, significance)) {
        return;
    }
    // The mode is read for the two MATH kinds only; for the others it stays 0 and a third argument
    // is not looked at.
    if ((AKind == mkCeilingMath || AKind == mkFloorMath) && !gmNumberArgument(Sender, AParams, 2, 0, 0, mode))
        return;
    // Only this sign mix is refused, and only for CEILING and FLOOR. A negative number may have a
    // significance of either sign, which then decides the direction below.
    if ((AKind == mkCeiling || AKind == mkFloor) && number > 0 && significance < 0) {
        Sender->SetError(ecNUM);
        return;
    }
    // The number is tested first, so FLOOR(0,0) is 0. With a number of 5 and a significance of 0,
    // FLOOR goes on to #DIV/0! while the other kinds give 0.
    if (number == 0 || (significance == 0 && AKind != mkFloor)) {
        Sender->AddValue(0.0);
        return;
    }
    if (significance == 0) {
        Sender->SetError(ecDivByZero);
        return;
    }
    // The quotient is taken without its sign, so the steps below count multiples away from zero.
    TgmExtended q = std::fabs(TgmExtended(number) / significance);
    // More multiples than a double can count (a significance of 1E-307).
    if (!std::isfinite(double(q))) {
        Sender->SetError(ecNUM);
        return;
    }
    // A quotient within the last digits of a whole number is that number
    // (FLOOR(0.3,0.1) is 0.3, not 0.2); the tolerance is relative, so a
    // tiny number against a large significance still rounds up to it.
    const TgmExtended whole = std::nearbyint(q);
    if (whole > 0 && std::fabs(q - whole) <= whole * 1e-12L)
        q = whole;
    TgmExtended c = std::trunc(q);
    const TgmExtended fraction = q - c;
    // Going up means one more multiple in magnitude, so for a negative number it lowers the
    // result. For -2.5 and 2, c is 1: CEILING leaves it and gives -2, FLOOR goes up and gives -4.
    // With a significance of -2 the two swap: CEILING gives -4 and FLOOR -2.
    bool up = false;
    switch (AKind) {
    case mkCeiling: up = fraction != 0 && TgmExtended(number) * significance > 0; break;
    case mkCeilingMath: up = fraction != 0 && (number > 0 || mode != 0); break;
    case mkCeilingPrecise: up = fraction != 0 && number > 0; break;
    case mkFloor: up = fraction != 0 && number < 0 && significance > 0; break;
    case mkFloorMath: up = fraction != 0 && number < 0 && mode == 0; break;
    case mkFloorPrecise: up = fraction != 0 && number < 0; break;
    }
    if (up)
        c += 1;
    PushRounded(Sender, SignOf(number) * std::fabs(TgmExtended(significance)) * c);
}

} // namespace

bool PowerOfTen(TgmSpreadSheetFormulaResult* Sender, long long n, long double& AResult)
{
    TgmExtended p = 1;
    // The loop stops once p is infinite, so a count of 100000 does not run to its end. A negative
    // n builds the positive power first and so fails with #NUM! on overflow too, instead of giving
    // 0.
    for (long long i = 0, count = n < 0 ? -n : n; i < count && std::isfinite(p); ++i)
        p *= 10;
    if (!std::isfinite(p)) {
        Sender->SetError(ecNUM);
        return false;
    }
    AResult = n < 0 ? 1 / p : p;
    return true;
}

bool RoundValue(TgmSpreadSheetFormulaResult* Sender, long double x, long long n, long double& AResult)
{
    TgmExtended p = 1;
    if (!PowerOfTen(Sender, n, p))
        return false;
    // A negative n makes the scale a fraction: 1250 at n = -2 becomes 12.5, is rounded to 13, and
    // the division by p at the end brings it to 1300.
    const TgmExtended a = x * p;
    TgmExtended b = std::trunc(a);
    const int s = SignOf(x);
    // The half lies on the side of x, so one comparison of magnitudes serves both signs: -2.5 at 0
    // digits has b = -2, s = -1 and h = 2.5, and b moves to -3. For x = 0 the step s is 0 and the
    // result stays 0.
    const TgmExtended h = std::fabs(b + s / 2.0L);
    const TgmExtended m = std::max(std::fabs(a), h);
    const TgmExtended epsilon = std::max(m * 1e-12L, 1e-12L);
    if (std::fabs(a) > h || std::fabs(std::fabs(a) - h) <= epsilon)
        b += s;
    AResult = b / p;
    return true;
}

bool RoundValueDown(TgmSpreadSheetFormulaResult* Sender, long double x, long long n, long double& AResult)
{
    TgmExtended p = 1;
    if (!PowerOfTen(Sender, n, p))
        return false;
    const TgmExtended f = std::fabs(x * p);
    // Truncated in extended precision: no 64-bit conversion to overflow.
    TgmExtended c = std::trunc(f);
    // A scaled value just under a whole number counts as that number. 0.29 at two digits scales to
    // about 28.999999999999998; without this step it would be cut to 0.28.
    if (std::fabs(f - c - 1) <= 1e-10L)
        c += 1;
    AResult = SignOf(x) * c / p;
    return true;
}

void gmfnRound(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double number = 0;
    double digits = 0;
    long long n = 0;
    TgmExtended result = 0;
    // The digit count goes through Digits before RoundValue sees it, so PowerOfTen gets a bounded
    // whole number.
    if (gmNumberArgument(Sender, AParams, 0, number) && gmNumberArgument(Sender, AParams, 1, digits) &&
        Digits(Sender, digits, n) && RoundValue(Sender, number, n, result))
        PushRounded(Sender, result);
}

void gmfnRoundDown(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double number = 0;
    double digits = 0;
    long long n = 0;
    TgmExtended result = 0;
    if (gmNumberArgument(Sender, AParams, 0, number) && gmNumberArgument(Sender, AParams, 1, digits) &&
        Digits(Sender, digits, n) && RoundValueDown(Sender, number, n, result))
        PushRounded(Sender, result);
}

void gmfnTrunc(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double number = 0;
    double digits = 0;
    long long n = 0;
    TgmExtended result = 0;
    // Differs from gmfnRoundDown only in the overload that reads the digit count, so a change to
    // RoundValueDown affects both functions.
    if (gmNumberArgument(Sender, AParams, 0, number) && gmNumberArgument(Sender, AParams, 1, 0, 0, digits) &&
        Digits(Sender, digits, n) && RoundValueDown(Sender, number, n, result))
        PushRounded(Sender, result);
}

// ROUNDUP truncates its digit count, as ROUND and ROUNDDOWN do.
void gmfnRoundUp(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double number = 0;
    double digits = 0;
    if (!gmNumberArgument(Sender, AParams, 0, number) || !gmNumberArgument(Sender, AParams, 1, digits))
        return;
    if (!(std::fabs(digits) <= gmMaxDigits)) {
        Sender->SetError(ecNUM);
        return;
    }
    TgmExtended p = 1;
    if (!PowerOfTen(Sender, static_cast<long long>(std::trunc(digits)), p))
        return;
    const TgmExtended f = std::fabs(number * p);
    TgmExtended c = std::trunc(f);
    // A surplus of up to 1E-12 is taken as representation error. 1.1 at one digit scales to
    // slightly more than 11 and stays 1.1 instead of becoming 1.2.
    if (f - c > 1e-12L)
        c += 1;
    PushRounded(Sender, SignOf(number) * c / p);
}

void gmfnMRound(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double number = 0;
    double multiple = 0;
    if (!TwoNumbers(Sender, AParams, number, multiple, true, true))
        return;
    // Once opposite signs are refused, the quotient below is positive, so its half rounds away
    // from zero and the sign of the result comes from the multiple.
    if (number * multiple < 0) {
        Sender->SetError(ecNUM);
        return;
    }
    if (number == 0 || multiple == 0) {
        Sender->AddValue(0.0);
        return;
    }
    // MROUND(1.3,0.2) depends on this: the quotient becomes exactly 6.5, t goes from 6 to 7 and
    // the result is 1.4. The raw quotient lies below the half and would give 1.2.
    const TgmExtended q = ToSignificantDigits(TgmExtended(number) / multiple);
    TgmExtended t = std::trunc(q);
    if (q - t >= 0.5L)
        t += 1;
    PushRounded(Sender, multiple * t);
}

void gmfnCeiling(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateMultiple(Sender, AParams, mkCeiling);
}

// Works like CEILING.PRECISE until the mode is nonzero; then negative numbers move away from zero:
// -5.5 with 2 gives -4 at mode 0 and -6 at mode -1.
void gmfnCeiling_Math(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateMultiple(Sender, AParams, mkCeilingMath);
}

void gmfnCeiling_Precise(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateMultiple(Sender, AParams, mkCeilingPrecise);
}

void gmfnFloor(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateMultiple(Sender, AParams, mkFloor);
}

// Here a nonzero mode moves negative numbers toward zero: -5.5 with 2 gives -6 at mode 0 and -4 at
// mode -1.
void gmfnFloor_Math(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateMultiple(Sender, AParams, mkFloorMath);
}

void gmfnFloor_Precise(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateMultiple(Sender, AParams, mkFloorPrecise);
}

void gmfnEven(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double number = 0;
    if (!gmNumberArgument(Sender, AParams, 0, number))
        return;
    // As a double the limit is 2^63, itself one too large for a qint64, so the comparison must
    // stay strict. The negated form also turns a NaN into #NUM!.
    if (!(std::fabs(number) < gmMaxInt64)) {
        Sender->SetError(ecNUM);
        return;
    }
    // An odd whole part needs one step whether or not a fraction follows: 3 and 3.2 both give 4.
    // An even one moves by two only for a fraction: 2.5 gives 4, 2 stays 2. The sign returns at
    // the end, so -1.5 gives -2.
    qint64 a = static_cast<qint64>(std::fabs(std::trunc(number)));
    if (a % 2 != 0)
        a += 1;
    else if (number != std::trunc(number))
        a += 2;
    PushRounded(Sender, TgmExtended(SignOf(number)) * a);
}

void gmfnOdd(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double number = 0;
    if (!gmNumberArgument(Sender, AParams, 0, number))
        return;
    TgmExtended v = number;
    // A fraction first moves to the next whole number away from zero, then an even result moves
    // one further: 1.5 goes to 2 and then 3, -1.5 to -2 and then -3. Zero counts as even and gives
    // 1. The parity test uses fmod, so no integer conversion limits the range.
    if (v != std::trunc(v))
        v = v >= 0 ? std::trunc(v + 1) : std::trunc(v - 1);
    if (std::fmod(v, 2.0L) == 0)
        v = v >= 0 ? v + 1 : v - 1;
    PushRounded(Sender, v);
}

void gmfnInt(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double number = 0;
    // The floor goes toward minus infinity: -2.5 gives -3, where TRUNC gives -2.
    if (gmNumberArgument(Sender, AParams, 0, number))
        Sender->AddValue(std::floor(number));
}

void gmfnMod(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double number = 0;
    double divisor = 0;
    if (!gmNumberArgument(Sender, AParams, 0, number) || !gmNumberArgument(Sender, AParams, 1, divisor))
        return;
    if (divisor == 0) {
        Sender->SetError(ecDivByZero);
        return;
    }
    // The floored quotient gives the remainder the sign of the divisor: MOD(-3,2) is -3 + 4 = 1
    // and MOD(3,-2) is 3 - 4 = -1. Rounding in the quotient can still leave the opposite sign,
    // which the next test flips.
    TgmExtended r = number - TgmExtended(divisor) * std::floor(TgmExtended(number) / divisor);
    if ((r < 0 && divisor > 0) || (r > 0 && divisor < 0))
        r = -r;
    PushRounded(Sender, r);
}

void gmfnQuotient(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double numerator = 0;
    double denominator = 0;
    if (!TwoNumbers(Sender, AParams, numerator, denominator, false, true))
        return;
    if (denominator == 0) {
        Sender->SetError(ecDivByZero);
        return;
    }
    // Cut toward zero, so -7 by 2 gives -3. The strict range check has to come before the
    // conversion, because the result is added as a 64-bit integer and not as a double.
    const TgmExtended q = std::trunc(TgmExtended(numerator) / denominator);
    if (!(std::fabs(q) < gmMaxInt64)) {
        Sender->SetError(ecNUM);
        return;
    }
    Sender->AddValue(TuiVariant(static_cast<qint64>(q)));
}

void gmfnSign(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double number = 0;
    // The sign is added as a 32-bit integer, unlike the doubles that ABS and INT add.
    if (gmNumberArgument(Sender, AParams, 0, number))
        Sender->AddValue(qint32(SignOf(number)));
}

void gmfnAbs(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double number = 0;
    if (gmNumberArgument(Sender, AParams, 0, number))
        Sender->AddValue(std::fabs(number));
}
