/*
 * Computes the math functions of spreadsheet formulas: each handler reads its arguments from the
 * AParams token chain, checks their domain and leaves a value, an array or an error on Sender.
 * Functions of one number go through Unary, which takes the calculation and an optional domain
 * test, and the SUMX functions go through SumOfPairs with their term. The argument readers set the
 * error on Sender before they answer false, so a handler then simply returns. The array products
 * read their arguments through TgmEvaluatedArgument and check shape and size before they touch an
 * element.
 */
#include "spreadsheet/functions/MathFunctions.h"

#include "spreadsheet/formulas/ArrayTokens.h"
#include "spreadsheet/formulas/ConstantTokens.h"
#include "spreadsheet/functions/EvaluatedArguments.h"
#include "spreadsheet/functions/DistributionNumerics.h"
#include "spreadsheet/functions/EnumValues.h"
#include "spreadsheet/functions/NumericArguments.h"
#include "spreadsheet/model/base/FormulaErrors.h"

#include <QRandomGenerator>
#include <cstring>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// BASE pads to at most this many characters, as the text of a formula
// result is short; a larger length is #NUM!.
constexpr double gmMaxBaseLength = 255;
// MMULT's result and work: an array formula covers far fewer cells, and a
// product of whole columns must not allocate or run without bound.
constexpr qint64 gmMaxMatrixElements = 1000000;
// Counts multiplications, not cells: two 1000 x 1000 matrices give 1,000,000 elements, which the
// element limit still admits, but need 1,000,000,000 multiplications and are refused by this one.
constexpr qint64 gmMaxMatrixWork = 100000000;
// The index of a character is its digit value, so BASE uses the table from value to character and
// DECIMAL from character to value. Its 36 entries are why both refuse a radix above 36, and the
// letters are upper case only.
const char gmDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// A function of one number with an optional domain error.
template <typename TFunction>
void Unary(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, TFunction AFunction,
           bool (*AFails)(double) = nullptr, TgmSpreadSheetFormulaErrorCode AError = ecNUM)
{
    // The domain test sees the number as the double that was read; only the calculation gets it
    // widened to TgmExtended. AFails is a plain function pointer, so a lambda passed for it must
    // not capture anything.
    double x = 0;
    if (!gmReadNumber(Sender, AParams, 0, x))
        return;
    // The test comes before the call, so AFunction never runs on a number that its handler has
    // declared outside the domain. AError has no effect without AFails.
    if (AFails && AFails(x))
        Sender->SetError(AError);
    else
        Sender->AddValue(AFunction(TgmExtended(x)));
}

// The domain test of the reciprocal functions CSC, CSCH, COT and COTH, whose divisor is 0 at x =
// 0. They pass ecDivByZero with it in place of the default ecNUM.
bool IsZero(double x)
{
    return x == 0;
}

// An integer result: Integer where it fits, else a floating value.
void PushWhole(TgmSpreadSheetFormulaResult* Sender, double AValue)
{
    // The range is tested before the cast, as converting a double outside the range of qint32 is
    // undefined. The test is symmetric, so 2147483647 becomes an integer while 2147483648 and
    // -2147483648 stay floating.
    if (std::fabs(AValue) <= std::numeric_limits<qint32>::max())
        Sender->AddValue(qint32(AValue));
    else
        Sender->AddValue(AValue);
}

// The SUMX functions: the sum of a term over the pairs of numbers.
void SumOfPairs(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                TgmExtended (*ATerm)(TgmExtended, TgmExtended))
{
    // Both arguments must be present before they are evaluated; a call with fewer is #N/A.
    if (TgmSpreadSheetFormulaResult::GetParamsCount(AParams) < 2) {
        Sender->SetError(ecNA);
        return;
    }
    const TgmEvaluatedArgument xs(Sender, AParams, 0);
    const TgmEvaluatedArgument ys(Sender, AParams, 1);
    // The first argument is checked first, so its error wins when both have one. An argument that
    // does not exist gives #N/A.
    for (const TgmEvaluatedArgument* argument : {&xs, &ys}) {
        if (argument->Error() != ecNone || !argument->Exists()) {
            Sender->SetError(argument->Exists() ? argument->Error() : ecNA);
            return;
        }
    }
    // Only the number of elements has to match, not the shape: a row of 6 may be paired with a
    // block of 2 x 3.
    if (xs.Dimension().Count() != ys.Dimension().Count()) {
        Sender->SetError(ecNA);
        return;
    }
    if (xs.IsTooLarge()) {
        Sender->SetError(ecNUM);
        return;
    }
    const int xColumns = xs.Dimension().ColumnCount;
    const int yColumns = ys.Dimension().ColumnCount;
    TgmExtended sum = 0;
    // Becomes true at the first usable pair. It tells a sum that is really 0 from one to which
    // nothing contributed.
    bool good = false;
    for (int row = 0; row < xs.Dimension().RowCount; ++row) {
        for (int column = 0; column < xColumns; ++column) {
            TuiVariant x, y;
            TgmSpreadSheetFormulaErrorCode error = ecNone;
            xs.Item(row, column, x, error);
            if (error != ecNone) {
                Sender->SetError(error);
                return;
            }
            double xNumber = 0, yNumber = 0;
            // A Boolean written in an array constant keeps its pair usable though it adds nothing
            // to the sum; any other element that is not a number drops the pair.
            const bool xIsNumber = gmElementNumber(x, xNumber);
            if (!xIsNumber && !(x.IsBoolean() && xs.IsArrayConstant()))
                continue;
            // Elements are paired by their running index, row by row, which is what lets the
            // shapes differ. With xs of 1 x 6 and ys of 2 x 3, column 4 of xs gives t = 4 and so
            // row 1, column 1 of ys. The index is 64-bit because row times columns may exceed an
            // int.
            const qint64 t = qint64(row) * xColumns + column;
            ys.Item(int(t / yColumns), int(t % yColumns), y, error);
            if (error != ecNone) {
                Sender->SetError(error);
                return;
            }
            const bool yIsNumber = gmElementNumber(y, yNumber);
            if (!yIsNumber && !(y.IsBoolean() && ys.IsArrayConstant()))
                continue;
            // Set even when one side is a Boolean of an array constant, so such pairs alone give 0
            // and not #VALUE!.
            good = true;
            if (xIsNumber && yIsNumber)
                sum += ATerm(xNumber, yNumber);
        }
    }
    // No usable pair at all, for example two ranges of text, is #VALUE!.
    if (!good)
        Sender->SetError(ecValue);
    else
        Sender->AddValue(sum);
}

} // namespace

// Trigonometric and hyperbolic functions

void gmfnSin(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Unary(Sender, AParams, [](TgmExtended x) { return std::sin(x); });
}

void gmfnCos(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Unary(Sender, AParams, [](TgmExtended x) { return std::cos(x); });
}

void gmfnTan(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Unary(Sender, AParams, [](TgmExtended x) { return std::tan(x); });
}

void gmfnSinh(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Unary(Sender, AParams, [](TgmExtended x) { return std::sinh(x); });
}

void gmfnCosh(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Unary(Sender, AParams, [](TgmExtended x) { return std::cosh(x); });
}

void gmfnTanh(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Unary(Sender, AParams, [](TgmExtended x) { return std::tanh(x); });
}

void gmfnSec(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    // No domain test is needed: pi is irrational, so no floating value is exactly an odd multiple
    // of pi/2, where the cosine would be 0.
    Unary(Sender, AParams, [](TgmExtended x) { return 1 / std::cos(x); });
}

void gmfnSech(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    // The hyperbolic cosine is at least 1, so the divisor cannot be 0.
    Unary(Sender, AParams, [](TgmExtended x) { return 1 / std::cosh(x); });
}

void gmfnCsc(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    // Of the multiples of pi only 0 can be held exactly, so testing x itself for 0 is enough to
    // keep the divisor from being 0.
    Unary(Sender, AParams, [](TgmExtended x) { return 1 / std::sin(x); }, IsZero, ecDivByZero);
}

void gmfnCsch(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Unary(Sender, AParams, [](TgmExtended x) { return 1 / std::sinh(x); }, IsZero, ecDivByZero);
}

void gmfnCot(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Unary(Sender, AParams, [](TgmExtended x) { return 1 / std::tan(x); }, IsZero, ecDivByZero);
}

void gmfnCoth(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Unary(Sender, AParams, [](TgmExtended x) { return 1 / std::tanh(x); }, IsZero, ecDivByZero);
}

void gmfnAsin(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    // The ends -1 and 1 belong to the domain; beyond them the library would return a NaN, which
    // the test turns into #NUM!.
    Unary(Sender, AParams, [](TgmExtended x) { return std::asin(x); }, [](double x) { return std::fabs(x) > 1; });
}

void gmfnAcos(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Unary(Sender, AParams, [](TgmExtended x) { return std::acos(x); }, [](double x) { return std::fabs(x) > 1; });
}

void gmfnAtan(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Unary(Sender, AParams, [](TgmExtended x) { return std::atan(x); });
}

void gmfnAtan2(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[2];
    if (!gmReadNumbers(Sender, AParams, a))
        return;
    // The point (0, 0) has no angle. The library would answer 0 or pi there, so it has to be
    // caught first.
    if (a[0] == 0 && a[1] == 0)
        Sender->SetError(ecDivByZero);
    else
        Sender->AddValue(std::atan2(TgmExtended(a[1]), TgmExtended(a[0])));
}

// The inverse hyperbolic functions use the library forms of the same
// logarithms, which keep their precision for large and small arguments.
void gmfnAsinh(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Unary(Sender, AParams, [](TgmExtended x) { return std::asinh(x); });
}

void gmfnAcosh(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    // 1 is allowed and gives 0; below it there is no real result.
    Unary(Sender, AParams, [](TgmExtended x) { return std::acosh(x); }, [](double x) { return x < 1; });
}

void gmfnAtanh(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    // The ends are excluded here, unlike for ASIN, because the function is infinite at -1 and 1.
    Unary(Sender, AParams, [](TgmExtended x) { return std::atanh(x); }, [](double x) { return std::fabs(x) >= 1; });
}

// Subtracting the arctangent from pi/2 gives a curve without a jump at 0, where atan(1 / x) would
// divide by zero and change sign.
void gmfnAcot(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    // The principal value, 0 to pi: ACOT(-1) is 3pi/4.
    Unary(Sender, AParams, [](TgmExtended x) { return gmPi / 2 - std::atan(x); });
}

void gmfnAcoth(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    // Uses acoth(x) = atanh(1 / x). The domain |x| > 1 keeps 1 / x strictly between -1 and 1, as
    // atanh needs, and also rules out the division by 0.
    Unary(Sender, AParams, [](TgmExtended x) { return std::atanh(1 / x); }, [](double x) { return std::fabs(x) <= 1; });
}

// Angles, exponentials, logarithms and powers

void gmfnPi(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken*)
{
    Sender->AddValue(gmPi);
}

void gmfnDegrees(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Unary(Sender, AParams, [](TgmExtended x) { return x * 57.295779513082320877L; });
}

void gmfnRadians(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Unary(Sender, AParams, [](TgmExtended x) { return x * 0.017453292519943295769L; });
}

void gmfnExp(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Unary(Sender, AParams, [](TgmExtended x) { return std::exp(x); });
}

void gmfnLn(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Unary(Sender, AParams, [](TgmExtended x) { return std::log(x); }, [](double x) { return x <= 0; });
}

void gmfnLog10(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Unary(Sender, AParams, [](TgmExtended x) { return std::log10(x); }, [](double x) { return x <= 0; });
}

void gmfnLog(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double number = 0, base = 10;
    // The two defaults differ: without a second argument the base is 10, but one that is left
    // empty or is an empty cell counts as 0 and ends in #NUM!.
    if (!gmReadNumber(Sender, AParams, 0, number) || !gmReadOptionalNumber(Sender, AParams, 1, 10, 0, base))
        return;
    // Base 1 is tested first because its logarithm, the divisor below, is 0. LOG(-5, 1) is
    // therefore a division by zero error and not #NUM!.
    if (base == 1)
        Sender->SetError(ecDivByZero);
    else if (number <= 0 || base <= 0)
        Sender->SetError(ecNUM);
    else
        Sender->AddValue(std::log(TgmExtended(number)) / std::log(TgmExtended(base)));
}

void gmfnPower(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double number = 0, power = 0;
    // A power that is absent or empty counts as 0, so any number but 0 then gives 1.
    if (!gmReadNumber(Sender, AParams, 0, number) || !gmReadOptionalNumber(Sender, AParams, 1, 0, 0, power))
        return;
    // The order matters: 0 to the power 0 is #NUM!, and 0 to a negative power, a hidden 1 / 0, is
    // a division by zero. A negative number takes whole powers only: (-2)^3 is -8, while (-8)^0.5
    // has no real result and would be a NaN.
    if (number == 0 && power == 0)
        Sender->SetError(ecNUM);
    else if (number == 0 && power < 0)
        Sender->SetError(ecDivByZero);
    else if (number < 0 && power != std::trunc(power))
        Sender->SetError(ecNUM);
    else
        Sender->AddValue(std::pow(TgmExtended(number), TgmExtended(power)));
}

void gmfnSqrt(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Unary(Sender, AParams, [](TgmExtended x) { return std::sqrt(x); }, [](double x) { return x < 0; });
}

void gmfnSqrtPi(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double x = 0;
    // Unlike SQRT, which reads through Unary, this refuses a Boolean argument with #VALUE!.
    if (!gmReadNumberWithoutBoolean(Sender, AParams, 0, x))
        return;
    if (x < 0)
        Sender->SetError(ecNUM);
    else
        Sender->AddValue(std::sqrt(x * gmPi));
}

// Factorials and combinations

void gmfnFact(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    // The fraction is cut off both in the test and in the calculation, so -0.5 counts as 0 and is
    // accepted, while -1 is #NUM!.
    Unary(Sender, AParams, [](TgmExtended x) { return Factorial(std::trunc(x)); },
          [](double x) { return std::trunc(x) < 0; });
}

void gmfnFactDouble(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    Unary(
        Sender, AParams,
        [](TgmExtended x) {
            // Every factor is above 1, so the product is infinite after a
            // few thousand of them however large n is.
            TgmExtended result = 1;
            // Multiplies every second number downwards: 7 gives 7 * 5 * 3 = 105. For -1, 0 and 1
            // the loop does not run and the result is the empty product 1, which is why the domain
            // test below refuses only numbers under -1.
            for (TgmExtended factor = std::trunc(x); factor > 1 && std::isfinite(result); factor -= 2)
                result = std::trunc(result * factor);
            return result;
        },
        [](double x) { return x < -1; });
}

void gmfnCombin(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[2];
    if (!gmReadNumbers(Sender, AParams, a))
        return;
    // Fractions are cut off before the domain test, so COMBIN(5.9, 2.9) is C(5, 2) = 10.
    const TgmExtended n = std::trunc(a[0]), k = std::trunc(a[1]);
    if (n < 0 || k < 0 || n < k)
        Sender->SetError(ecNUM);
    else
        Sender->AddValue(Combinations(n, k));
}

void gmfnCombinA(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[2];
    if (!gmReadNumbers(Sender, AParams, a))
        return;
    const TgmExtended n = std::trunc(a[0]), k = std::trunc(a[1]);
    // Nothing can be chosen from an empty set, except nothing: n = 0 with k = 0 passes on to the
    // next branch. That branch also keeps n + k - 1 from becoming -1. COMBINA(4, 3) goes to the
    // last one as C(6, 3) = 20.
    if (n < 0 || k < 0 || (n == 0 && k > 0))
        Sender->SetError(ecNUM);
    else if (k == 0)
        Sender->AddValue(1);
    else
        // n (n + 1) ... (n + k - 1) / k! is C(n + k - 1, k), whose product
        // runs over the shorter side.
        Sender->AddValue(Combinations(n + k - 1, k));
}

// Number bases

void gmfnBase(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[2];
    double minLength = 0;
    // The minimum length is optional; absent or empty it is 0, which means no padding.
    if (!gmReadNumbers(Sender, AParams, a) || !gmReadOptionalNumber(Sender, AParams, 2, 0, 0, minLength))
        return;
    const double radix = std::trunc(a[1]);
    // Numbers from 2^63 on have no 64-bit integer.
    if (a[0] < 0 || radix < 2 || radix > 36 || minLength < 0 || minLength > gmMaxBaseLength || a[0] >= 0x1p63) {
        Sender->SetError(ecNUM);
        return;
    }
    // The cast drops the fraction. It must follow the range check above, since converting a
    // negative or too large double is undefined.
    quint64 number = quint64(a[0]);
    QString text;
    // Digits come out lowest first and are therefore prepended: 255 in base 16 gives F, then F
    // before it. The loop body runs once even for 0, so that 0 yields the text 0 and not an empty
    // one.
    do {
        text.prepend(QLatin1Char(gmDigits[number % quint64(radix)]));
        number /= quint64(radix);
    } while (number != 0);
    // The length is a minimum: 7 in base 2 with length 5 becomes 00111, and text that is already
    // longer is not cut.
    const qsizetype length = qsizetype(minLength);
    if (text.size() < length)
        text.prepend(QString(length - text.size(), QLatin1Char('0')));
    Sender->AddValue(text);
}

void gmfnDecimal(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    // Raised to upper case to match gmDigits, so ff and FF read alike.
    const QString text = Sender->ExtractStringParameter(AParams, 0).toUpper();
    double radix = 0;
    // The text is read without a return code, so its error shows only in Validate, which has to be
    // asked before the radix is read.
    if (!Sender->Validate() || !gmReadNumber(Sender, AParams, 1, radix))
        return;
    radix = std::trunc(radix);
    if (radix < 2 || radix > 36) {
        Sender->SetError(ecNUM);
        return;
    }
    const quint64 base = quint64(radix);
    quint64 value = 0;
    for (QChar c : text) {
        // The limit of 128 comes before the cast to char: U+0141 would otherwise be narrowed to
        // its low byte 0x41 and pass as A.
        const char* digit = c.unicode() < 128 ? std::strchr(gmDigits, char(c.unicode())) : nullptr;
        // strchr also finds the terminating zero of the table when c is the null character; the
        // test of *digit sorts that out. Every character that is no digit gets the value base,
        // which the next check refuses.
        const quint64 d = digit && *digit ? quint64(digit - gmDigits) : base;
        // A digit outside the radix, or a value beyond 64 bits.
        if (d >= base || value > (std::numeric_limits<quint64>::max() - d) / base) {
            Sender->SetError(ecNUM);
            return;
        }
        // The check above is value * base + d <= maximum solved for value, so this step cannot
        // wrap around. FF in base 16 runs 0, 15, 15 * 16 + 15 = 255.
        value = value * base + d;
    }
    // The integer is exact up to here; as a double, a value above 2^53 may be rounded.
    PushWhole(Sender, double(value));
}

// Random numbers

void gmfnRand(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken*)
{
    // generateDouble lies in [0, 1), so 0 can occur and 1 cannot.
    Sender->AddValue(QRandomGenerator::global()->generateDouble());
}

void gmfnRandBetween(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TuiVariant first, second;
    double bottom = 0, top = 0;
    if (!gmSpreadSheetCheckTwoParameters(Sender, AParams, first, second) ||
        !gmReadNumberWithoutBoolean(Sender, AParams, 0, bottom) || !gmReadNumberWithoutBoolean(Sender, AParams, 1, top))
        return;
    // Equal bounds are accepted; only a lower bound above the upper one is #NUM!.
    if (bottom > top) {
        Sender->SetError(ecNUM);
        return;
    }
    const double a = std::trunc(bottom) - (bottom < 0 ? 1 : 0);
    const double b = std::trunc(top) - (top < 0 ? 1 : 0);
    const double whole = std::floor(QRandomGenerator::global()->generateDouble() * (b - a + 1));
    double r = std::nearbyint(bottom + whole);
    if (r < bottom)
        r = a + 1;
    if (top - bottom >= 1)
        r = std::min(r, b);
    else if (r > top)
        r = std::min(r, b + 1);
    PushWhole(Sender, r);
}

// Array products

void gmfnMMult(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    const TgmEvaluatedArgument left(Sender, AParams, 0);
    const TgmEvaluatedArgument right(Sender, AParams, 1);
    // When an argument does not exist, the error of the left one takes precedence over that of the
    // right one, and #VALUE! stands in when neither has one.
    if (!left.Exists() || !right.Exists()) {
        Sender->SetError(left.Error() != ecNone ? left.Error() : right.Error() != ecNone ? right.Error() : ecValue);
        return;
    }
    const TgmSpreadSheetFormulaTokenDimension l = left.Dimension(), r = right.Dimension();
    // The columns of the left matrix must match the rows of the right one, since each result
    // element pairs a row of the left with a column of the right.
    if (left.Error() != ecNone || right.Error() != ecNone || l.ColumnCount != r.RowCount) {
        Sender->SetError(ecValue);
        return;
    }
    // Widened before multiplying so that the product of two ints cannot overflow. The work is
    // computed only once elements is known to be within its limit, which keeps that product inside
    // 64 bits too.
    const qint64 elements = qint64(l.RowCount) * r.ColumnCount;
    if (elements > gmMaxMatrixElements || elements * l.ColumnCount > gmMaxMatrixWork || left.IsTooLarge() ||
        right.IsTooLarge()) {
        Sender->SetError(ecNUM);
        return;
    }
    // Copies an argument into a flat vector, row by row, so that each element is evaluated once
    // and not again for every result cell that uses it. The first element with an error or without
    // a number ends MMULT; nothing is skipped or taken as 0.
    auto read = [Sender](const TgmEvaluatedArgument& AArgument, std::vector<double>& AValues) {
        const TgmSpreadSheetFormulaTokenDimension d = AArgument.Dimension();
        AValues.reserve(size_t(d.Count()));
        for (int row = 0; row < d.RowCount; ++row) {
            for (int column = 0; column < d.ColumnCount; ++column) {
                TuiVariant value;
                TgmSpreadSheetFormulaErrorCode error = ecNone;
                AArgument.Item(row, column, value, error);
                double number = 0;
                if (error == ecNone && !gmElementNumber(value, number))
                    error = ecValue;
                if (error != ecNone)
                    return gmFail(Sender, error);
                AValues.push_back(number);
            }
        }
        return true;
    };
    std::vector<double> a, b;
    if (!read(left, a) || !read(right, b))
        return;
    auto array = std::make_unique<TgmSpreadSheetFormulaArrayToken>();
    // With both matrices stored by rows, element (i, k) of the left one is at i * its columns + k
    // and (k, j) of the right one at k * its columns + j. A 2 x 3 by 3 x 2 product thus gives 2 x
    // 2 elements, each a sum of three products.
    for (int i = 0; i < l.RowCount; ++i) {
        // Separators stand between rows, so none goes before the first.
        if (i > 0)
            array->AddRowSeparator();
        for (int j = 0; j < r.ColumnCount; ++j) {
            TgmExtended sum = 0;
            for (int k = 0; k < l.ColumnCount; ++k)
                sum += TgmExtended(a[size_t(i) * l.ColumnCount + k]) * b[size_t(k) * r.ColumnCount + j];
            // A product beyond the largest double is #NUM!, never an infinity.
            if (std::isfinite(double(sum)))
                array->AddElement(new TgmSpreadSheetFormulaFloatValueToken(double(sum)));
            else
                array->AddElement(new TgmSpreadSheetFormulaErrorValueToken(ecNUM));
        }
    }
    // Hands the finished array over to Sender; it must not be used here afterwards.
    Sender->AddTemporary(std::move(array));
}

void gmfnSumProduct(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    const int count = TgmSpreadSheetFormulaResult::GetParamsCount(AParams);
    if (count == 0) {
        Sender->SetError(ecValue);
        return;
    }
    std::vector<std::unique_ptr<TgmEvaluatedArgument>> arguments;
    for (int i = 0; i < count; ++i) {
        arguments.push_back(std::make_unique<TgmEvaluatedArgument>(Sender, AParams, i));
        const TgmEvaluatedArgument& argument = *arguments.back();
        if (argument.Error() != ecNone) {
            Sender->SetError(argument.Error());
            return;
        }
        // Unlike the SUMX functions, the shapes must be equal and not just the counts. The first
        // argument is compared with itself and so sets the shape for the rest.
        if (!argument.Exists() || !(argument.Dimension() == arguments.front()->Dimension())) {
            Sender->SetError(ecValue);
            return;
        }
    }
    // All arguments have the same dimension by now, so asking the first one is enough.
    if (arguments.front()->IsTooLarge()) {
        Sender->SetError(ecNUM);
        return;
    }
    const TgmSpreadSheetFormulaTokenDimension dimension = arguments.front()->Dimension();
    TgmExtended sum = 0;
    bool anyGood = false;
    for (int row = 0; row < dimension.RowCount; ++row) {
        for (int column = 0; column < dimension.ColumnCount; ++column) {
            // The product over all arguments at one position: {1,2} and {3,4} give 1 * 3 + 2 * 4 =
            // 11.
            TgmExtended p = 1;
            bool good = true;
            for (size_t i = 0; i < arguments.size() && p != 0; ++i) {
                TuiVariant value;
                TgmSpreadSheetFormulaErrorCode error = ecNone;
                arguments[i]->Item(row, column, value, error);
                if (error != ecNone) {
                    Sender->SetError(error);
                    return;
                }
                double number = 0;
                if (gmElementNumber(value, number)) {
                    p *= number;
                } else {
                    p = 0;
                    // An element that is not a number makes its product 0. A Boolean of an array
                    // constant does so too but leaves the position usable, as in SumOfPairs.
                    if (!(arguments[i]->IsArrayConstant() && value.IsBoolean()))
                        good = false;
                }
            }
            sum += p;
            anyGood = anyGood || good;
        }
    }
    // #VALUE! only if no position was usable; a single usable one is enough for a sum, even if
    // that is 0.
    if (!anyGood)
        Sender->SetError(ecValue);
    else
        Sender->AddValue(sum);
}

void gmfnSumX2MY2(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    SumOfPairs(Sender, AParams, [](TgmExtended x, TgmExtended y) { return x * x - y * y; });
}

void gmfnSumX2PY2(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    SumOfPairs(Sender, AParams, [](TgmExtended x, TgmExtended y) { return x * x + y * y; });
}

void gmfnSumXMY2(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    SumOfPairs(Sender, AParams, [](TgmExtended x, TgmExtended y) { return (x - y) * (x - y); });
}
