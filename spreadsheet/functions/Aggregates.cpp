/*
 * Computes the aggregate worksheet functions: sums, products, counts, averages, extremes, the
 * variance family, skewness, deviations, the geometric mean and SUBTOTAL. Most handlers build an
 * accumulator with processing flags, let Walk feed the argument values into it through a step
 * function, and then push one number or an error on Sender. Measures of spread need a second pass,
 * so their accumulator also lists the numbers while it sums them. Plain sums, counts and averages
 * over a single area first try the controller's ready totals. SUBTOTAL reuses the same helpers
 * with flags that leave out hidden rows and nested subtotals.
 */
#include "spreadsheet/functions/Aggregates.h"

#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/formulas/FormulaProgram.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/functions/EnumValues.h"
#include "spreadsheet/formulas/FunctionFrame.h"
#include "spreadsheet/formulas/FunctionToken.h"
#include "spreadsheet/formulas/ReferenceTokens.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/CustomView.h"
#include "spreadsheet/model/ViewData.h"

#include <cmath>
#include <iterator>
#include <typeinfo>

namespace {

// Whether the cell's formula calls SUBTOTAL at any depth.
bool CellCallsSubTotal(IgmSpreadSheetCellData* ACell)
{
    // A missing cell and a cell without a formula cannot call anything, so most cells are answered
    // here without looking at tokens.
    if (!ACell || ACell->GetDataType() != cdtFormula)
        return false;
    const TgmSpreadSheetFormula* formula = ACell->GetAsFormula();
    if (!formula)
        return false;
    // A compact formula is asked through its program's prototype: making
    // its tree for the question would undo what it saves.
    const TgmSpreadSheetFormulaToken* tokens =
        formula->Program() ? formula->Program()->Prototype() : formula->Tokens();
    return gmSpreadSheetTokensCallFunction(tokens, gmSpreadSheetSubTotalFunctionNumber,
                                                      [](const TgmSpreadSheetFormulaToken* AToken) {
                                                          const TgmSpreadSheetFunctionInfo* info =
                                                              AToken->CalledFunction();
                                                          // Tokens that call no function give -1, so that they
                                                          // differ from the number searched for.
                                                          return info ? int(info->Token) : -1;
                                                      });
}

// The operation selects what AccumulateValue does with a number. For aoCount the running total is
// updated too, but the counting functions read the counters and not Result.
enum TgmAccumulateOperation : quint8 { aoAdd, aoAddSquare, aoMultiply, aoCount };

// Sums and products run in extended precision; cells store doubles.
using TgmExtended = long double;

// The accumulator of one aggregate call with the settings its walk step is
// bound to.
struct TgmAggregateValues : TgmSpreadSheetEnumValues
{
    // AInitial must be the neutral value of the operation: 0 for sums, but 1 for a product, which
    // would otherwise stay 0.
    TgmAggregateValues(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetEnumValuesProcessingInfo& AInfo,
                       TgmAccumulateOperation AOperation, bool AAllValues, TgmExtended AInitial = 0)
        : TgmSpreadSheetEnumValues(Sender->FormatSettings(), AInfo), Operation(AOperation), AllValues(AAllValues),
          Result(AInitial)
    {
    }

    TgmAccumulateOperation Operation;
    // Set for the functions that also take in texts and the like (AVERAGEA, MAXA, VARA, COUNTA,
    // COUNTBLANK). It changes both how a value is tested for being numeric and which counter gives
    // the count.
    bool AllValues;
    TgmExtended Result;
    // The extremes: the running value and whether one has entered.
    bool Larger = true;
    // Tells an extreme of 0 apart from no value yet, so no special starting number is needed.
    bool HasExtremum = false;
    double Extremum = 0;
    // Texts of no character (a formula's ""), which COUNTBLANK counts.
    int EmptyTextCount = 0;
};

// Goes from the untyped pointer to the base type first and then down to the accumulator. Neither
// cast checks anything: the steps below work only with a TgmAggregateValues behind AData.
TgmAggregateValues& ValuesOf(void* AData)
{
    return static_cast<TgmAggregateValues&>(*static_cast<TgmSpreadSheetEnumValues*>(AData));
}

// A date is read through its double directly, other values through TryToDouble. Its success is not
// looked at, because the callers pass only values that CheckValueOnNumeric has accepted.
double NumberOf(const TuiVariant& AValue)
{
    double number = 0;
    if (AValue.IsDate())
        return AValue.DoubleValue();
    AValue.TryToDouble(number);
    return number;
}

bool IsCellIncluded(const TgmSpreadSheetEnumValuesProcessingInfo& AInfo, void* ACellInfo)
{
    // Without cell information there is no row or formula to judge, so the value counts. The same
    // holds when neither exclusion is asked for, which spares the lookups below for ordinary
    // calls.
    if (!ACellInfo || !(AInfo.IgnoreHiddenRows || AInfo.ForSubTotal))
        return true;
    const auto* cell = static_cast<const TgmSpreadSheetForEachCellInfo*>(ACellInfo);
    auto* data = dynamic_cast<IgmSpreadSheetViewData*>(cell->View);
    if (!data)
        return true;
    // The row test comes before the formula test, so the tokens of cells in hidden rows are not
    // searched.
    if (AInfo.IgnoreHiddenRows && !data->IsRowVisible(cell->Row))
        return false;
    return !(AInfo.ForSubTotal && CellCallsSubTotal(data->GetCellData(cell->Row, cell->Column)));
}

bool AccumulateValue(const TuiVariant& AValue, bool ACanConvertStrToNumber, TgmSpreadSheetFormulaErrorCode& AErrorCode,
                     void* AData, void* AInfo)
{
    TgmAggregateValues& values = ValuesOf(AData);
    if (values.Operation == aoCount)
        AErrorCode = ecNone; // counting never stops at an error value
    // Exclusion is tested before the error, so an error in a left-out cell does not reach the
    // result. A SUBTOTAL with code 109 over a hidden row holding an error still gives the sum of
    // the visible rows.
    if (!IsCellIncluded(values.FProcessingInfo, AInfo))
        return true;
    if (AErrorCode != ecNone) {
        values.SetErrorCode(AErrorCode);
        return false;
    }
    // The test stands before the numeric check and is independent of its outcome; only COUNTBLANK
    // reads this counter.
    if (AValue.IsString() && AValue.StringValue().isEmpty())
        ++values.EmptyTextCount;
    TuiVariant output;
    if (values.CheckValueOnNumeric(AValue, ACanConvertStrToNumber, output, !values.AllValues)) {
        const double number = NumberOf(output);
        if (values.FProcessingInfo.PopulateNumericListWhenAccumulateResult)
            values.FNumericList.push_back(number);
        switch (values.Operation) {
        case aoAdd:
        case aoCount: values.Result += number; break;
        // One factor is widened before the multiplication, so the square is formed in extended
        // precision and not rounded to a double first.
        case aoAddSquare: values.Result += TgmExtended(number) * number; break;
        case aoMultiply: values.Result *= number; break;
        }
    } else if (ACanConvertStrToNumber && values.Operation != aoCount) {
        // Text that was allowed to convert but is no number is an error for sums and products,
        // while counting just passes over it. The final Validate then reports the error to the
        // walk.
        values.SetErrorCode(ecValue);
    } else if (values.AllValues && values.FProcessingInfo.PopulateNumericListWhenAccumulateResult &&
               !AValue.IsEmptyOrNull()) {
        // A text cell is 0 for VARA and STDEVA. A blank cell is not counted,
        // so it must not enter the list either.
        values.FNumericList.push_back(0);
    }
    return values.Validate();
}

bool AccumulateExtremum(const TuiVariant& AValue, bool ACanConvertStrToNumber,
                        TgmSpreadSheetFormulaErrorCode& AErrorCode, void* AData, void* AInfo)
{
    TgmAggregateValues& values = ValuesOf(AData);
    // As in AccumulateValue, the exclusion must come before the error test, so that errors in
    // left-out cells are ignored.
    if (!IsCellIncluded(values.FProcessingInfo, AInfo))
        return true;
    if (AErrorCode != ecNone) {
        values.SetErrorCode(AErrorCode);
        return false;
    }
    TuiVariant output;
    double number = 0;
    // Three outcomes follow when the value is not numeric: an error where conversion was allowed,
    // a skip for blanks and for the plain MAX and MIN, and otherwise the 0 that number already
    // holds. A text cell beside -3 thus makes MAXA 0.
    if (values.CheckValueOnNumeric(AValue, ACanConvertStrToNumber, output, !values.AllValues))
        number = NumberOf(output);
    else if (ACanConvertStrToNumber) {
        values.SetErrorCode(ecValue);
        return false;
    } else if (!values.AllValues || AValue.IsEmptyOrNull())
        return true;
    // The first value enters without a comparison. For MAX over -5 and -2 the running value is -5
    // and then -2; a start at 0 would have hidden both.
    if (!values.HasExtremum || (values.Larger ? number > values.Extremum : number < values.Extremum)) {
        values.Extremum = number;
        values.HasExtremum = true;
    }
    return true;
}

// Walks the arguments into the accumulator; false with the walk's error set
// on Sender when it met one.
bool Walk(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, TgmAggregateValues& AValues,
          bool (*AStep)(const TuiVariant&, bool, TgmSpreadSheetFormulaErrorCode&, void*, void*) = AccumulateValue)
{
    gmSpreadSheetEnumParameters(Sender, AParams, &AValues, AStep);
    // An error can sit in two places. One found by a step is in the accumulator and has to be
    // copied to Sender; one raised by the walk itself is already there and shows in the last line.
    // Callers may push a value only after true.
    if (!AValues.Validate()) {
        Sender->SetError(AValues.FErrorCode);
        return false;
    }
    return Sender->Validate();
}

TgmSpreadSheetEnumValuesProcessingInfo Flags(bool APopulateList, bool AIgnoreHiddenRows = false,
                                             bool AForSubTotal = false)
{
    // AForSubTotal is passed twice, as the third and the fifth argument; both have to change
    // together.
    return gmSpreadSheetEnumValuesProcessingInfo(true, APopulateList, AForSubTotal, AIgnoreHiddenRows, AForSubTotal);
}

void PushNumber(TgmSpreadSheetFormulaResult* Sender, TgmExtended AValue)
{
    // The only narrowing of a sum or product to double happens here, at the end, so the steps
    // before it do not add rounding of their own.
    Sender->AddValue(double(AValue));
}

// The count and mean of the values; false when the walk met an error.
bool CalculateMeanAndCount(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                           TgmAggregateValues& AValues, int& ACount, TgmExtended& AMean)
{
    if (!Walk(Sender, AParams, AValues))
        return false;
    // With AllValues the count is all that was visited except blanks, and must agree with the
    // zeros AccumulateValue lists for texts. VARA over the cells 2, 4 and a text lists 2, 4, 0:
    // count 3, mean 2, squared deviations 8, variance 4.
    ACount = AValues.AllValues ? AValues.FCount - AValues.FEmptyCount - AValues.FNullCount : AValues.FNumericCount;
    // No values give a mean of 0 instead of a division by zero. The call still succeeds, so
    // callers that need values must test the count themselves.
    AMean = ACount > 0 ? AValues.Result / ACount : 0;
    return true;
}

TgmExtended SumOfSquaredDeviations(const std::vector<double>& AList, TgmExtended AMean)
{
    // Needs the finished mean, hence the list from the first pass: for 1, 2, 6 with mean 3 it adds
    // 4 + 1 + 9 = 14. An empty list gives 0.
    TgmExtended sum = 0;
    for (double x : AList)
        sum += (x - AMean) * (x - AMean);
    return sum;
}

TgmExtended SumOfAbsoluteDeviations(const std::vector<double>& AList, TgmExtended AMean)
{
    // The difference is extended, so std::fabs picks its long double overload and no precision is
    // lost. For 1, 2, 6 with mean 3 it adds 2 + 1 + 3 = 6.
    TgmExtended sum = 0;
    for (double x : AList)
        sum += std::fabs(x - AMean);
    return sum;
}

// The sum and count of the numbers of a lone argument that is an area, from
// the blocks' totals and running sums of its columns (the moving totals and
// averages of a long column read overlapping areas; one sum over a large
// area is answered after an edit from the blocks that did not change);
// false when the walk must do it. They equal the walk's to the last bit
// (ColumnSums.h).
bool SumOfColumnArea(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                     const TgmSpreadSheetEnumValuesProcessingInfo& AFlags, TgmExtended& ASum, int& ACount)
{
    // Cells left out (hidden rows, nested subtotals) or listed one by one
    // need the walk.
    if (AFlags.IgnoreHiddenRows || AFlags.ForSubTotal || AFlags.PopulateNumericListWhenAccumulateResult)
        return false;
    TgmSpreadSheetCustomFormula* owner = Sender->Owner();
    TgmSpreadSheetCustomFormulaController* controller = owner ? owner->Controller() : nullptr;
    // A second argument, an array context or an error already on Sender rules the shortcut out; so
    // does a formula without a controller to ask.
    if (!controller || !AParams || AParams->Next() || Sender->ArrayContext() || !Sender->Validate())
        return false;
    // The holder's first child starts the argument's postfix chain. A chain of more than one
    // token, such as A1:A9*2, is a computed value and not an area.
    TgmSpreadSheetFormulaToken* chain = AParams->FirstChild();
    // The area token itself: 3-D areas and the rest walk as they always did.
    if (!chain || chain->Next() || typeid(*chain) != typeid(TgmSpreadSheetFormulaAreaReferenceToken))
        return false;
    TRect bounds;
    if (!static_cast<TgmSpreadSheetFormulaAreaReferenceToken*>(chain)->GetBounds(bounds))
        return false;
    // The controller may still decline, and the caller then walks. Sender has not been given
    // anything up to here, so the walk starts from an unchanged state.
    return controller->TrySumArea(chain->View(), bounds, ASum, ACount);
}

void CalculateSum(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                  TgmAccumulateOperation AOperation, const TgmSpreadSheetEnumValuesProcessingInfo& AFlags)
{
    TgmExtended sum = 0;
    int count = 0;
    // Only the plain sum has ready totals; SUMSQ shares this function but goes to the walk.
    if (AOperation == aoAdd && SumOfColumnArea(Sender, AParams, AFlags, sum, count)) {
        PushNumber(Sender, sum);
        return;
    }
    TgmAggregateValues values(Sender, AFlags, AOperation, false);
    if (Walk(Sender, AParams, values))
        PushNumber(Sender, values.Result);
}

void CalculateProduct(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                      const TgmSpreadSheetEnumValuesProcessingInfo& AFlags)
{
    TgmAggregateValues values(Sender, AFlags, aoMultiply, false, 1);
    // Without any number the accumulator still holds its initial 1, which must not show as the
    // product, so the result is 0.
    if (Walk(Sender, AParams, values))
        PushNumber(Sender, values.FNumericCount == 0 ? 0 : values.Result);
}

void CalculateCount(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                    const TgmSpreadSheetEnumValuesProcessingInfo& AFlags)
{
    TgmExtended sum = 0;
    int count = 0;
    // The totals bring the count of numbers along; the sum is not used here.
    if (SumOfColumnArea(Sender, AParams, AFlags, sum, count)) {
        Sender->AddValue(qint32(count));
        return;
    }
    TgmAggregateValues values(Sender, AFlags, aoCount, false);
    if (Walk(Sender, AParams, values))
        Sender->AddValue(qint32(values.FNumericCount));
}

void CalculateCountA(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                     const TgmSpreadSheetEnumValuesProcessingInfo& AFlags)
{
    TgmAggregateValues values(Sender, AFlags, aoCount, true);
    // Blanks are visited as well and are taken off again: five visited cells with two empty ones
    // give 3.
    if (Walk(Sender, AParams, values))
        Sender->AddValue(qint32(values.FCount - values.FEmptyCount - values.FNullCount));
}

void CalculateAverage(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, bool AAllValues,
                      const TgmSpreadSheetEnumValuesProcessingInfo& AFlags)
{
    TgmAggregateValues values(Sender, AFlags, aoAdd, AAllValues);
    int count = 0;
    TgmExtended mean = 0;
    TgmExtended sum = 0;
    // The ready totals cover numbers only, so AVERAGEA has to walk. In the walking branch a false
    // return means the error is already on Sender.
    if (!AAllValues && SumOfColumnArea(Sender, AParams, AFlags, sum, count))
        mean = count > 0 ? sum / count : 0;
    else if (!CalculateMeanAndCount(Sender, AParams, values, count, mean))
        return;
    // A mean of 0 alone does not show whether there were values, so the count decides between a
    // result and the division error.
    if (count < 1)
        Sender->SetError(ecDivByZero);
    else
        PushNumber(Sender, mean);
}

void CalculateExtremum(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, bool ALarger,
                       bool AAllValues, const TgmSpreadSheetEnumValuesProcessingInfo& AFlags)
{
    // The operation given here has no effect, as AccumulateExtremum does not read it; Larger picks
    // the direction.
    TgmAggregateValues values(Sender, AFlags, aoAdd, AAllValues);
    values.Larger = ALarger;
    // If no number was met, the result is 0 and not an error.
    if (Walk(Sender, AParams, values, AccumulateExtremum))
        PushNumber(Sender, values.FNumericCount == 0 ? 0 : values.Extremum);
}

// The variance, or its square root; false with the error set on Sender.
bool CalculateVariance(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, bool ASample,
                       const TgmSpreadSheetEnumValuesProcessingInfo& AFlags, bool AAllValues, TgmExtended& AResult)
{
    // The flags are copied to switch the list on whatever the caller asked for, since the second
    // pass reads it. SUBTOTAL relies on this: it passes flags without the list.
    TgmSpreadSheetEnumValuesProcessingInfo flags = AFlags;
    flags.PopulateNumericListWhenAccumulateResult = true;
    TgmAggregateValues values(Sender, flags, aoAdd, AAllValues);
    int count = 0;
    TgmExtended mean = 0;
    if (!CalculateMeanAndCount(Sender, AParams, values, count, mean))
        return false;
    // A sample divides by one less than the count. A single number therefore gives the division
    // error as a sample, but a variance of 0 as a whole population.
    if (ASample)
        --count;
    if (count < 1) {
        Sender->SetError(ecDivByZero);
        return false;
    }
    // For 2, 4, 6 the mean is 4 and the squared deviations add up to 8: the sample variance is 8 /
    // 2 = 4, the population variance 8 / 3, about 2.67.
    AResult = SumOfSquaredDeviations(values.FNumericList, mean) / count;
    return true;
}

// The three choices that tell the eight variance functions apart: divisor, treatment of texts, and
// whether the root is taken.
struct TgmVarianceRow
{
    bool Sample;
    bool AllValues;
    bool SquareRoot;
};

// By TgmSpreadSheetVariance.
constexpr TgmVarianceRow gmVarianceRows[] = {
    {true, false, false},  // VAR.S
    {false, false, false}, // VAR.P
    {true, true, false},   // VARA
    {false, true, false},  // VARPA
    {true, false, true},   // STDEV.S
    {false, false, true},  // STDEV.P
    {true, true, true},    // STDEVA
    {false, true, true},   // STDEVPA
};
// The table is indexed by the enumeration value, so its rows must keep the enumeration's order.
// This check notices a missing or extra row, but not two that are swapped.
static_assert(std::size(gmVarianceRows) == vkStDevPA + 1);

void PushVariance(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                  TgmSpreadSheetVariance AKind, const TgmSpreadSheetEnumValuesProcessingInfo& AFlags)
{
    const TgmVarianceRow& row = gmVarianceRows[AKind];
    TgmExtended variance = 0;
    // On false the error is already on Sender and nothing is pushed. The root is taken in extended
    // precision, before the narrowing.
    if (CalculateVariance(Sender, AParams, row.Sample, AFlags, row.AllValues, variance))
        PushNumber(Sender, row.SquareRoot ? std::sqrt(variance) : variance);
}

void CalculateSkewness(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, bool ASample)
{
    TgmAggregateValues values(Sender, Flags(true, true), aoAdd, false);
    int n = 0;
    TgmExtended mean = 0;
    if (!CalculateMeanAndCount(Sender, AParams, values, n, mean))
        return;
    // The sample formula divides by n - 2, so it needs three numbers; the population form keeps
    // the same limit.
    if (n < 3) {
        Sender->SetError(ecDivByZero);
        return;
    }
    const double s2 = double(SumOfSquaredDeviations(values.FNumericList, mean));
    double s3 = 0;
    for (double x : values.FNumericList) {
        const double d = double(x - mean);
        s3 = double(s3 + d * d * d);
    }
    // Equal numbers have no spread: the quotient below divides by zero.
    if (s2 == 0) {
        Sender->SetError(ecDivByZero);
        return;
    }
    double result = 0;
    if (ASample) {
        const double s = std::sqrt(s2 / (n - 1));
        // The leading product is a double, so the divisions by the integers n - 1 and n - 2 lose
        // no fraction. For 1, 1, 4 the mean is 2, s2 is 6 and s3 is 6: s is the root of 3 and the
        // result about 1.73.
        result = n * s3 / (n - 1) / (n - 2) / s / s / s;
    } else {
        const double s = std::sqrt(s2 / n);
        // The population form divides by n throughout: for 1, 1, 4 s is the root of 2, and 6 / 3
        // divided by its cube gives about 0.71.
        result = s3 / n / s / s / s;
    }
    Sender->AddValue(result);
}

// The n-th root of the product; -1 when a number is not positive. An
// overflowing product gives 0, which sends the caller to the second attempt.
double GeometricMean(const std::vector<double>& AList, bool AFirstAttempt)
{
    // An empty list answers like a number that is not positive, so the caller reports ecNUM.
    if (AList.empty())
        return -1;
    const double n = double(AList.size());
    TgmExtended r = 1;
    for (double x : AList) {
        if (x <= 0)
            return -1;
        // The first attempt multiplies the numbers and takes one root at the end; the second
        // multiplies their roots, which keeps the product small. For 2 and 8 these are the root of
        // 16 and 1.41 * 2.83, both 4.
        r *= AFirstAttempt ? TgmExtended(x) : std::pow(TgmExtended(x), 1 / TgmExtended(n));
        // The product is judged as a double, even if the extended type could hold more. This may
        // end the first attempt before a later negative number is seen; the second attempt goes
        // through the list again and finds it.
        if (!std::isfinite(double(r)))
            return 0;
    }
    if (!AFirstAttempt)
        return double(r);
    // A product that shrank to 0 by underflow also returns 0 and so gets the second attempt.
    return r > 0 ? double(std::pow(r, 1 / TgmExtended(n))) : 0;
}

} // namespace

void gmSpreadSheetRegisterAggregateBlankRunFoldings()
{
    // Both step functions have internal linkage, so they can be registered only from within this
    // unit.
    gmSpreadSheetRegisterEnumValuesCallback(AccumulateValue);
    gmSpreadSheetRegisterEnumValuesCallback(AccumulateExtremum);
}

void gmfnSum(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    // A sum of nothing is 0, as files written by other programs hold it.
    if (!AParams) {
        Sender->AddValue(qint32(0));
        return;
    }
    CalculateSum(Sender, AParams, aoAdd, Flags(false));
}

void gmfnSumSq(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateSum(Sender, AParams, aoAddSquare, Flags(false));
}

void gmfnProduct(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateProduct(Sender, AParams, Flags(false));
}

void gmfnCount(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateCount(Sender, AParams, Flags(false));
}

void gmfnCountA(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateCountA(Sender, AParams, Flags(false));
}

void gmfnCountBlank(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    // The counting operation keeps error values from ending the walk, so cells with errors do not
    // spoil the number of blanks.
    TgmAggregateValues values(Sender, Flags(false), aoCount, true);
    // Three kinds add up: empty values, nulls, and texts without characters, which a formula can
    // return.
    if (Walk(Sender, AParams, values))
        Sender->AddValue(qint32(values.FEmptyCount + values.FNullCount + values.EmptyTextCount));
}

void gmfnAverage(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateAverage(Sender, AParams, false, Flags(false));
}

void gmfnAverageA(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateAverage(Sender, AParams, true, Flags(false));
}

void gmfnMax(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateExtremum(Sender, AParams, true, false, Flags(false));
}

void gmfnMaxA(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateExtremum(Sender, AParams, true, true, Flags(false));
}

void gmfnMin(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateExtremum(Sender, AParams, false, false, Flags(false));
}

void gmfnMinA(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateExtremum(Sender, AParams, false, true, Flags(false));
}

void gmSpreadSheetVariance(TgmSpreadSheetVariance AKind, TgmSpreadSheetFormulaResult* Sender,
                           TgmSpreadSheetFormulaToken* AParams)
{
    PushVariance(Sender, AParams, AKind, Flags(true));
}

void gmfnAveDev(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TgmAggregateValues values(Sender, Flags(true), aoAdd, false);
    int count = 0;
    TgmExtended mean = 0;
    if (!CalculateMeanAndCount(Sender, AParams, values, count, mean))
        return;
    // Without numbers this function reports ecNUM, unlike the averages and variances, which report
    // the division error. For 1, 2, 6 the result is 6 / 3 = 2.
    if (count < 1)
        Sender->SetError(ecNUM);
    else
        PushNumber(Sender, SumOfAbsoluteDeviations(values.FNumericList, mean) / count);
}

void gmfnDevSq(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TgmAggregateValues values(Sender, Flags(true), aoAdd, false);
    int count = 0;
    TgmExtended mean = 0;
    // The count needs no test, because nothing is divided by it: without numbers the sum over the
    // empty list is 0.
    if (CalculateMeanAndCount(Sender, AParams, values, count, mean))
        PushNumber(Sender, SumOfSquaredDeviations(values.FNumericList, mean));
}

void gmfnSkew(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateSkewness(Sender, AParams, true);
}

void gmfnSkew_P(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateSkewness(Sender, AParams, false);
}

void gmfnGeomean(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TgmSpreadSheetEnumValues values(Sender->FormatSettings(), Flags(false));
    if (!AParams) {
        Sender->SetError(ecNA);
        return;
    }
    // This function does not go through Walk: the base accumulator collects the numbers and
    // returns its error code, which has to be put on Sender here.
    const TgmSpreadSheetFormulaErrorCode code = values.PopulateNumericList(Sender, AParams, true);
    if (code != ecNone) {
        Sender->SetError(code);
        return;
    }
    double result = GeometricMean(values.FNumericList, true);
    // Exactly 0 is the signal to try again, and never a valid mean, since all numbers must be
    // positive. A result of -1 skips the retry and ends as ecNUM.
    if (result == 0)
        result = GeometricMean(values.FNumericList, false);
    if (result > 0)
        Sender->AddValue(result);
    else
        Sender->SetError(ecNUM);
}

void gmfnSubTotal(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TuiVariant codeValue;
    if (!Sender->ExtractNumericParameter(codeValue, AParams, 0))
        return;
    // Fractions are cut off, so 9.9 selects function 9. The number stays a double until the range
    // is checked, because converting a huge value to int would be undefined.
    const double number = std::trunc(codeValue.ToDouble());
    const bool ignoreHidden = number >= 101 && number <= 111;
    // Written as a negated range so that a value which is not a number fails it as well.
    if (!(number >= 1 && number <= 11) && !ignoreHidden) {
        Sender->SetError(ecValue);
        return;
    }
    // Codes 101 to 111 select the same functions as 1 to 11: 109 and 9 both give 9.
    const int code = int(number) % 100;
    // The first argument is the code; the values start with the one after it.
    const TgmSpreadSheetFormulaToken* values = AParams ? AParams->Next() : nullptr;
    // The last flag leaves out cells whose own formula calls SUBTOTAL, so a grand total over a
    // column does not add its group totals a second time. It also keeps SumOfColumnArea from
    // answering, since ready totals would include those cells.
    TgmSpreadSheetEnumValuesProcessingInfo flags = Flags(false, ignoreHidden, true);
    // No default is needed: the range check above leaves only 1 to 11.
    switch (code) {
    case 1: CalculateAverage(Sender, values, false, flags); break;
    case 2: CalculateCount(Sender, values, flags); break;
    case 3: CalculateCountA(Sender, values, flags); break;
    case 4: CalculateExtremum(Sender, values, true, false, flags); break;
    case 5: CalculateExtremum(Sender, values, false, false, flags); break;
    case 6: CalculateProduct(Sender, values, flags); break;
    case 7: PushVariance(Sender, values, vkStDev_S, flags); break;
    case 8: PushVariance(Sender, values, vkStDev_P, flags); break;
    case 9: CalculateSum(Sender, values, aoAdd, flags); break;
    case 10: PushVariance(Sender, values, vkVar_S, flags); break;
    case 11: PushVariance(Sender, values, vkVar_P, flags); break;
    }
}
