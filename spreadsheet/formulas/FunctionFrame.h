#pragma once
// The calling frame of the worksheet functions: how a function token runs the
// handler of its row, and the rules that hold for every handler.
//
// C++ does not stop on a floating-point overflow or an invalid operation, so
// a handler may compute an infinity or a NaN. The frame turns such a result
// into #NUM! here, once, for every handler; a handler whose operation is a
// division by zero tests for it itself and answers #DIV/0!.

#include "spreadsheet/formulas/FunctionInfo.h"

#include <functional>

class TgmSpreadSheetFormulaResult;
class TgmSpreadSheetFormulaToken;

// Calls the row's handler with the first argument holder (null without
// arguments). No row, or a row without a handler, is #NAME?.
void gmSpreadSheetCallFunction(const TgmSpreadSheetFunctionInfo* AInfo, TgmSpreadSheetFormulaResult& Sender,
                               TgmSpreadSheetFormulaToken* AParams);

// When the value a handler pushed (the top of the stack above
// AStackCountBefore) is a number that is not finite, replaces it by #NUM!.
void gmSpreadSheetCheckFiniteResult(TgmSpreadSheetFormulaResult& Sender, int AStackCountBefore);

// Whether a token tree calls the function with BIFF8 number ANumber at any
// depth; ANumberOf answers a token's function number (-1 for tokens that are
// no function call). Walks children before the next sibling without
// recursion.
bool gmSpreadSheetTokensCallFunction(const TgmSpreadSheetFormulaToken* ATokens, int ANumber,
                                     const std::function<int(const TgmSpreadSheetFormulaToken*)>& ANumberOf);
