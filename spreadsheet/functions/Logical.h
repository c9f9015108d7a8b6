#pragma once
// The logical functions: AND, OR, XOR over every value of their arguments,
// NOT, TRUE, FALSE, and the lazy IF, IFERROR and IFNA, which evaluate only
// the argument they return and build their element-wise results themselves
// inside array formulas.

class TgmSpreadSheetFormulaResult;
class TgmSpreadSheetFormulaToken;

// Registers the blank-run fold of AND, OR and XOR's walk (at start-up, with
// the function table).
void gmSpreadSheetRegisterLogicalBlankRunFoldings();

void gmfnAnd(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnOr(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnXor(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnNot(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnTrue(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnFalse(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnIF(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnIfError(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnIfNA(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
