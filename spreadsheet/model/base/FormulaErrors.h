#pragma once
// The error values of formulas and cells (#NULL!, #DIV/0!, ...) and their
// texts. Evaluation reports failures as these codes, never as exceptions.

#include <QString>

enum TgmSpreadSheetFormulaErrorCode : quint8 { ecNone, ecNull, ecDivByZero, ecValue, ecRefErr, ecName, ecNUM, ecNA };
constexpr int gmSpreadSheetFormulaErrorCodeCount = ecNA + 1;

// "#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A" (through
// the localizer); empty for ecNone and for values outside the range.
QString gmSpreadSheetErrorCodeToString(TgmSpreadSheetFormulaErrorCode code);
// The code whose text equals the text, ignoring case; false for any other
// text (the empty text included).
bool gmSpreadSheetTryTextToErrorCode(const QString& text, TgmSpreadSheetFormulaErrorCode& code);
