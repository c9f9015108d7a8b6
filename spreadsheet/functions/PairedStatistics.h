#pragma once
// The statistics of paired data: CORREL, PEARSON, RSQ, the covariances,
// SLOPE, INTERCEPT, FORECAST and STEYX. Both arguments are read element by
// element; only the positions where both hold a number count (errors, text,
// Booleans and blanks drop the pair), and each function divides one sum by
// another.

class TgmSpreadSheetFormulaResult;
class TgmSpreadSheetFormulaToken;

void gmfnCorrel(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnCovariance_P(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnCovariance_S(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnRSQ(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnSlope(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnIntercept(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnForecast(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnSTEYX(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
