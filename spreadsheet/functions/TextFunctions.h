/*
 * Declares the worksheet text functions, one entry point each, with a common signature. Nothing is
 * returned: Sender supplies the arguments held in AParams and receives the value or the error.
 */
#pragma once
// The text functions. Lengths and positions count UTF-16 code units from 1.
// DOLLAR and FIXED write numbers with the workbook's number settings, so a
// sheet shows the same text on every machine.

class TgmSpreadSheetFormulaResult;
// Forward declarations are enough, since only pointers are passed; callers need not include the
// formula engine.
class TgmSpreadSheetFormulaToken;

void gmfnChar(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnClean(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnCode(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnConcatenate(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnDollar(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnExact(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
// Matches case and takes the sought text literally; gmfnSearch ignores case and accepts wildcards.
// Both report an error when nothing is found.
void gmfnFind(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnFixed(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnLeft(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnLen(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnLower(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
// A start past the end gives an empty text, while a start below 1 is an error.
void gmfnMid(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnProper(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
// Replaces by position and length; gmfnSubstitute replaces by content.
void gmfnReplace(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnRept(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnRight(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnSearch(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnSubstitute(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnT(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnText(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnTrim(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnUpper(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
// Dates and times come back as serial numbers, not as date values.
void gmfnValue(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
