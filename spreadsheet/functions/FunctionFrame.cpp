/*
 * Runs a worksheet function on the result stack, turns a non-finite answer into #NUM!, and
 * searches a token tree for a function number. A call notes the stack's height before the function
 * pushes its answer, so the check afterwards can tell a new value from one an outer expression
 * left there. A null row or procedure ends in ecName.
 */
#include "spreadsheet/functions/FunctionFrame.h"

#include "spreadsheet/formulas/FormulaResult.h"

#include <cmath>
#include <vector>

void gmSpreadSheetCallFunction(const TgmSpreadSheetFunctionInfo* AInfo, TgmSpreadSheetFormulaResult& Sender,
                               TgmSpreadSheetFormulaToken* AParams)
{
    if (!AInfo || !AInfo->Proc) {
        Sender.SetError(ecName);
        return;
    }
    const int count = Sender.Count();
    AInfo->Proc(&Sender, AParams);
    gmSpreadSheetCheckFiniteResult(Sender, count);
}

void gmSpreadSheetCheckFiniteResult(TgmSpreadSheetFormulaResult& Sender, int AStackCountBefore)
{
    if (!Sender.Validate() || Sender.Count() <= AStackCountBefore)
        return;
    TgmSpreadSheetFormulaToken* top = Sender.LastItem();
    if (top->IsEnumeration())
        return;
    TuiVariant value;
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    top->GetValue(value, code);
    if (code != ecNone || !(value.IsFloat() || value.IsDate()) || std::isfinite(value.DoubleValue()))
        return;
    // The infinite or NaN number comes off the stack first, so the error replaces it instead of
    // lying on top of it.
    Sender.Delete(Sender.Count() - 1);
    Sender.SetError(ecNUM);
}

bool gmSpreadSheetTokensCallFunction(const TgmSpreadSheetFormulaToken* ATokens, int ANumber,
                                     const std::function<int(const TgmSpreadSheetFormulaToken*)>& ANumberOf)
{
    // The siblings still to visit at each level above the current token.
    std::vector<const TgmSpreadSheetFormulaToken*> pending;
    const TgmSpreadSheetFormulaToken* token = ATokens;
    while (token || !pending.empty()) {
        if (!token) {
            token = pending.back();
            pending.pop_back();
            continue;
        }
        if (ANumberOf(token) == ANumber)
            return true;
        if (token->FirstChild()) {
            // The next sibling is parked before going down and picked up once the subtree is done.
            // The explicit stack stands in for recursion, so deep nesting does not use up the call
            // stack.
            if (token->Next())
                pending.push_back(token->Next());
            token = token->FirstChild();
        } else {
            token = token->Next();
        }
    }
    return false;
}
