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
void gmfnVar_S(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnVar_P(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnVarA(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnVarPA(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnStDev_S(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnStDev_P(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnStDevA(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnStDevPA(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnAveDev(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnDevSq(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnSkew(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnSkew_P(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnGeomean(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnSubTotal(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);

// The BIFF8 number of SUBTOTAL, whose cells SUBTOTAL leaves out.
constexpr int gmSpreadSheetSubTotalFunctionNumber = 344;

