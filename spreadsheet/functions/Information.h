#pragma once
// The information functions that test what kind of value an argument
// holds: ISBLANK, ISERR, ISERROR, ISEVEN, ISLOGICAL, ISNA, ISNONTEXT,
// ISNUMBER, ISODD, ISREF, ISTEXT, N and NA.

class TgmSpreadSheetFormulaResult;
class TgmSpreadSheetFormulaToken;

void gmfnIsBlank(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnIsErr(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnIsError(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnIsEven(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnIsLogical(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnIsNA(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnIsNonText(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnIsNumber(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnIsOdd(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnIsRef(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnIsText(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnN(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnNA(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
