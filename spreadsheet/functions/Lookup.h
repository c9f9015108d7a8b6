#pragma once
// The lookup and reference functions: ADDRESS, AREAS, CHOOSE, COLUMN(S),
// ROW(S), FORMULATEXT, HLOOKUP, VLOOKUP, LOOKUP, MATCH, INDEX, INDIRECT,
// OFFSET and TRANSPOSE.
//
// The approximate searches are binary searches that skip items they cannot
// compare (texts among numbers, blanks): over sorted data they take
// logarithmic steps, also over whole columns, whose blank runs they jump
// with the sheet's search for the next filled cell. Exact searches are
// linear and jump blank runs the same way when a blank cannot match.

#include "platform/Geometry.h"
#include "platform/Variant.h"

#include <functional>

class TgmSpreadSheetCustomView;
enum TgmSpreadSheetFormulaErrorCode : quint8;
class TgmSpreadSheetFormulaResult;
class TgmSpreadSheetFormulaToken;

void gmfnAddress(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnAreas(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnChoose(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnColumn(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnColumns(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnFormulaText(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnHLookup(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnIndex(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnIndirect(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnLookup(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnMatch(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnOffset(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnRow(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnRows(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnTranspose(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);
void gmfnVLookup(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);

// The searches on a sequence of AcLength items read by AItem, for the
// handlers and for tests that check them against a model. AAllItems: the
// sequence is a whole row or column. Each answers an index or -1.
using TgmLookupItemProc = std::function<void(int AIndex, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& ACode)>;
int gmSpreadSheetLookupAscending(const TuiVariant& AValue, int ALength, const TgmLookupItemProc& AItem,
                                 bool AAllItems = false);
int gmSpreadSheetLookupDescending(const TuiVariant& AValue, int ALength, const TgmLookupItemProc& AItem,
                                  bool AAllItems = false);
int gmSpreadSheetLookupExact(const TuiVariant& AValue, int ALength, const TgmLookupItemProc& AItem);

// A sheet name as a reference prefix: in apostrophes (its own doubled)
// wherever formula text needs them.
QString gmSpreadSheetQuotedSheetName(const QString& AName);
