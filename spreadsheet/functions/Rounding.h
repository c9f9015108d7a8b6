#pragma once
// Rounding and whole parts: ROUND and its kin, the CEILING and FLOOR
// families, MROUND, EVEN, ODD, INT, MOD, QUOTIENT, SIGN and ABS, with the
// rounding routines that the text functions share.
//
// Rounding runs in extended precision and forgives the representation
// error of stored doubles: 1.005 is stored just below the half, yet rounds
// to 1.01 at two digits, as the user typed it. No conversion of a double to
// an integer can overflow: a value out of range is #NUM!.

class TgmSpreadSheetFormulaResult;
class TgmSpreadSheetFormulaToken;

// 10^n by repeated multiplication (a negative n as the reciprocal); false
// with #NUM! on Sender when it overflows.
bool PowerOfTen(TgmSpreadSheetFormulaResult* Sender, long long n, long double& AResult);
// x rounded to n decimals, halves away from zero (n < 0 rounds to tens,
// hundreds, ...); false with #NUM! when 10^n overflows.
bool RoundValue(TgmSpreadSheetFormulaResult* Sender, long double x, long long n, long double& AResult);
// x rounded toward zero to n decimals.
bool RoundValueDown(TgmSpreadSheetFormulaResult* Sender, long double x, long long n, long double& AResult);

void gmfnRound(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnRoundDown(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnRoundUp(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnTrunc(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnMRound(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnCeiling(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnCeiling_Math(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnCeiling_Precise(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnFloor(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnFloor_Math(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnFloor_Precise(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnEven(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnOdd(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnInt(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnMod(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnQuotient(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnSign(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnAbs(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
