/*
 * Computes correlation, covariance and straight-line regression results from two equally shaped
 * arguments. CalculatePairedSums does the shared work: it turns both arguments into lists of
 * optional numbers, skips positions where either has none, and leaves the pair count, the means
 * and the deviation sums in a TgmPairedSums. The entry points combine those sums through Divide,
 * which guards against a zero denominator. A helper here that returns false has already put the
 * error on Sender, so its caller just stops without adding a value.
 */
#include "spreadsheet/functions/PairedStatistics.h"

#include "spreadsheet/functions/EvaluatedArguments.h"
#include "spreadsheet/functions/DistributionNumerics.h"
#include "spreadsheet/functions/NumericArguments.h"
#include "spreadsheet/model/base/FormulaErrors.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

// The sums of the paired deviations of the complete pairs.
struct TgmPairedSums
{
    // The means and sums keep their zeros until Count has passed the caller's minimum, so use them
    // only after CalculatePairedSums has returned true.
    int Count = 0;
    TgmExtended MeanX = 0;
    TgmExtended MeanY = 0;
    TgmExtended SumXY = 0; // sum of dx dy
    TgmExtended SumXX = 0; // sum of dx^2
    TgmExtended SumYY = 0; // sum of dy^2
};

// The numbers of one argument row by row: a number or date of a range or an
// array, nothing for any other element or for a single value. An error
// among the elements is the result's error (AError, the first one found).
std::vector<std::optional<double>> ReadPairedArray(const TgmEvaluatedArgument& AArgument,
                                                   TgmSpreadSheetFormulaErrorCode& AError)
{
    const TgmSpreadSheetFormulaTokenDimension& dimension = AArgument.Dimension();
    // One slot per element in row order, so equal indexes in two lists of the same shape are the
    // same position. A single value leaves its slots empty and therefore gives no pair.
    std::vector<std::optional<double>> result(size_t(dimension.Count()));
    if (!AArgument.IsRange())
        return result;
    size_t index = 0;
    for (int row = 0; row < dimension.RowCount; ++row) {
        for (int column = 0; column < dimension.ColumnCount; ++column, ++index) {
            TuiVariant value;
            TgmSpreadSheetFormulaErrorCode error = ecNone;
            AArgument.Item(row, column, value, error);
            double number = 0;
            // AError may already hold an error from the other argument's read; the test keeps that
            // earlier one.
            if (error != ecNone && AError == ecNone)
                AError = error;
            if (error == ecNone && gmElementNumber(value, number))
                result[index] = number;
        }
    }
    return result;
}

// Reads arguments AFirst (y) and AFirst + 1 (x) and sums their complete
// pairs; false with the error on Sender when the shapes differ or there are
// no more than AMinimum pairs.
bool CalculatePairedSums(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, int AFirst,
                         int AMinimum, TgmPairedSums& ASums)
{
    const TgmEvaluatedArgument first(Sender, AParams, AFirst);
    const TgmEvaluatedArgument second(Sender, AParams, AFirst + 1);
    if (!first.Exists() || !second.Exists() || first.Error() != ecNone || second.Error() != ecNone ||
        !(first.Dimension() == second.Dimension()))
        return gmFail(Sender, ecNA);
    // One size check is enough because the dimensions are equal by now. It must come before the
    // reads, which allocate a slot for each element.
    if (first.IsTooLarge())
        return gmFail(Sender, ecNUM);
    TgmSpreadSheetFormulaErrorCode error = ecNone;
    // Both reads share one error variable, so when y and x each hold an error, the one in y is
    // reported.
    const std::vector<std::optional<double>> y = ReadPairedArray(first, error);
    const std::vector<std::optional<double>> x = ReadPairedArray(second, error);
    if (error != ecNone)
        return gmFail(Sender, error);
    TgmExtended sumX = 0, sumY = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        if (x[i] && y[i]) {
            sumX += *x[i];
            sumY += *y[i];
            ++ASums.Count;
        }
    }
    // AMinimum is exclusive: 0 asks for one pair, 1 for two, 2 for three. The test also keeps
    // Count above zero for the divisions below.
    if (ASums.Count <= AMinimum)
        return gmFail(Sender, ecDivByZero);
    ASums.MeanX = sumX / ASums.Count;
    ASums.MeanY = sumY / ASums.Count;
    // The deviations need the final means, hence a second pass. For y = 2, 4, 9 and x = 1, 2, 3
    // the means are 5 and 2, which gives SumXY 7, SumXX 2 and SumYY 26.
    for (size_t i = 0; i < x.size(); ++i) {
        if (x[i] && y[i]) {
            const TgmExtended dx = *x[i] - ASums.MeanX;
            const TgmExtended dy = *y[i] - ASums.MeanY;
            ASums.SumXY += dx * dy;
            ASums.SumXX += dx * dx;
            ASums.SumYY += dy * dy;
        }
    }
    return true;
}

// Pushes ANumerator / ADenominator, #DIV/0! for a zero denominator.
bool Divide(TgmSpreadSheetFormulaResult* Sender, TgmExtended ANumerator, TgmExtended ADenominator,
            TgmExtended& AResult)
{
    // The comparison is exact: x values of 4, 4, 4 make SumXX 0, so a slope ends here. A quotient
    // only goes to AResult; adding it to Sender is left to the caller.
    if (ADenominator == 0)
        return gmFail(Sender, ecDivByZero);
    AResult = ANumerator / ADenominator;
    return true;
}

void CalculateCovariance(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, bool ASample)
{
    TgmPairedSums sums;
    TgmExtended result = 0;
    // A single pair passes the minimum of 0: the population divisor is then 1, but the sample
    // divisor is 0 and ends in #DIV/0!. A SumXY of 7 over three pairs gives 7/3 or 7/2.
    if (CalculatePairedSums(Sender, AParams, 0, 0, sums) &&
        Divide(Sender, sums.SumXY, sums.Count - (ASample ? 1 : 0), result))
        Sender->AddValue(result);
}

// The correlation coefficient; false with the error on Sender.
bool Correlation(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, TgmExtended& AResult)
{
    TgmPairedSums sums;
    // If either argument has no spread, the root is 0 and the result #DIV/0!. Sums of 7, 2 and 26
    // give 7 / sqrt(52), about 0.971.
    return CalculatePairedSums(Sender, AParams, 0, 1, sums) &&
           Divide(Sender, sums.SumXY, std::sqrt(sums.SumXX * sums.SumYY), AResult);
}

// The regression line of arguments AFirst (y) on AFirst + 1 (x).
bool CalculateRegression(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, int AFirst,
                         TgmExtended& AIntercept, TgmExtended& ASlope)
{
    TgmPairedSums sums;
    if (!CalculatePairedSums(Sender, AParams, AFirst, 1, sums) || !Divide(Sender, sums.SumXY, sums.SumXX, ASlope))
        return false;
    // The line runs through the point of both means, so the slope must be known first: 7 / 2 =
    // 3.5, then 5 - 3.5 * 2 = -2.
    AIntercept = sums.MeanY - ASlope * sums.MeanX;
    return true;
}

} // namespace

void gmfnCorrel(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TgmExtended r = 0;
    if (Correlation(Sender, AParams, r))
        Sender->AddValue(r);
}

void gmfnCovariance_P(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateCovariance(Sender, AParams, false);
}

void gmfnCovariance_S(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateCovariance(Sender, AParams, true);
}

void gmfnRSQ(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TgmExtended r = 0;
    if (Correlation(Sender, AParams, r))
        Sender->AddValue(r * r);
}

void gmfnSlope(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TgmExtended intercept = 0, slope = 0;
    if (CalculateRegression(Sender, AParams, 0, intercept, slope))
        Sender->AddValue(slope);
}

void gmfnIntercept(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TgmExtended intercept = 0, slope = 0;
    if (CalculateRegression(Sender, AParams, 0, intercept, slope))
        Sender->AddValue(intercept);
}

void gmfnForecast(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double x = 0;
    TgmExtended intercept = 0, slope = 0;
    // The x to predict for is argument 0, which moves the y and x data to arguments 1 and 2.
    if (gmReadNumber(Sender, AParams, 0, x) && CalculateRegression(Sender, AParams, 1, intercept, slope))
        Sender->AddValue(intercept + slope * x);
}

void gmfnSTEYX(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TgmPairedSums sums;
    TgmExtended ratio = 0;
    // The divisor holds Count - 2, hence at least three pairs. Sums of 7, 2 and 26 give (52 - 49)
    // / 2 = 1.5, whose root is about 1.22. For points on a straight line rounding can leave the
    // ratio slightly negative; the clamp to 0 keeps the root from becoming NaN.
    if (CalculatePairedSums(Sender, AParams, 0, 2, sums) &&
        Divide(Sender, sums.SumYY * sums.SumXX - sums.SumXY * sums.SumXY, (sums.Count - 2) * sums.SumXX, ratio))
        Sender->AddValue(std::sqrt(std::max<TgmExtended>(ratio, 0)));
}
