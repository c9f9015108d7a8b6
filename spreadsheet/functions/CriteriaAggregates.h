#pragma once
// COUNTIF, COUNTIFS, SUMIF, SUMIFS, AVERAGEIF and AVERAGEIFS: count, sum or
// average the cells of a range whose values meet a criterion and whose
// neighbours at the same offsets in further ranges meet further criteria.
//
// A criterion is a comparison and a value (">=10", "abc", "a*"). Texts
// compare ignoring case; a text criterion with "*" or "?" is a mask that
// must match the whole text ("a?" counts ab, not abc). Numbers match
// numbers and texts match texts: a text cell holding 5 is not the number 5.

#include "platform/Variant.h"
#include "spreadsheet/model/base/FormatSettings.h"

class TgmSpreadSheetFormulaResult;
class TgmSpreadSheetFormulaToken;
struct TgmSpreadSheetForEachCellInfo;
enum TgmSpreadSheetFormulaErrorCode : quint8;

// Whether the value meets the criterion (AOperation, ACriterion) as the
// criterion-text parser gives it (texts upper-cased).
bool MatchesCriterion(const TuiVariant& AValue, TgmSpreadSheetFormulaOperation AOperation,
                      const TuiVariant& ACriterion);

void gmfnCountIF(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnCountIFS(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnSumIF(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnSumIFS(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnAverageIF(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnAverageIFS(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);

// How a range walk that skips a run of ACount blank cells (the first at
// AInfo) hands the run to the criteria walk: at once when no cell of the
// run can count, as one multiplied step when every cell counts alike, cell
// by cell otherwise. Answers false to stop the walk.
using TgmSpreadSheetForEachCallBackProc = bool (*)(const TuiVariant&, bool, TgmSpreadSheetFormulaErrorCode&, void*,
                                                   void*);
bool gmSpreadSheetFoldCriteriaBlankRun(TgmSpreadSheetForEachCallBackProc AProc, void* AData, int ACount,
                                       const TgmSpreadSheetForEachCellInfo& AInfo,
                                       TgmSpreadSheetFormulaErrorCode& AErrorCode);
// Registers the fold for the walk of the criteria functions (at start-up,
// with the function table).
void gmSpreadSheetRegisterCriteriaBlankRunFoldings();
