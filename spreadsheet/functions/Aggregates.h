#pragma once
// The handlers that fold every value of every argument into one number: SUM,
// SUMSQ, PRODUCT, the counts, the means, the extremes, the variances and
// deviations, SKEW, GEOMEAN and SUBTOTAL.
//
// Two modes decide how cells count: numbers only (text, Booleans and blanks
// in ranges are ignored), or all values (a Boolean cell is 1 or 0, a text
// cell is counted and, where the values are listed, is 0). A value typed in
// the formula counts when it reads as a number; other literal text is
// #VALUE!, except for the counting functions, which never fail on a value.

#include <QtGlobal>

class TgmSpreadSheetFormulaResult;
class TgmSpreadSheetFunctionInfo;
class TgmSpreadSheetFormulaToken;

// Registers the blank-run folds of the aggregates' walks (at start-up, with
// the function table).
void gmSpreadSheetRegisterAggregateBlankRunFoldings();

void gmfnSum(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnSumSq(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnProduct(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnCount(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnCountA(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnCountBlank(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnAverage(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnAverageA(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnMax(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnMaxA(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnMin(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnMinA(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);

// The variances and standard deviations, each a row of the table that says
// how it counts (sample or population, numbers only or all values, the
// variance or its square root).
enum TgmSpreadSheetVariance : quint8 { vkVar_S, vkVar_P, vkVarA, vkVarPA, vkStDev_S, vkStDev_P, vkStDevA, vkStDevPA };
void gmSpreadSheetVariance(TgmSpreadSheetVariance AKind, TgmSpreadSheetFormulaResult* Sender,
                           TgmSpreadSheetFormulaToken* AParams);
// The handler of the function table for one row.
template <TgmSpreadSheetVariance AKind>
void gmfnVariance(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    gmSpreadSheetVariance(AKind, Sender, AParams);
}

void gmfnAveDev(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnDevSq(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnSkew(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnSkew_P(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnGeomean(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnSubTotal(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);

// The BIFF8 number of SUBTOTAL, whose cells SUBTOTAL leaves out.
constexpr int gmSpreadSheetSubTotalFunctionNumber = 344;

