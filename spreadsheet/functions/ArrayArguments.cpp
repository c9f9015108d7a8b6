/*
 * Picks one argument out of a call's parameter list, evaluates it once with references left as
 * references, and then hands out its values by row and column. Callers check Error and Exists
 * before Item, because a missing or failed argument leaves no token to read from.
 */
#include "spreadsheet/functions/ArrayArguments.h"

#include "spreadsheet/formulas/ArrayTokens.h"

TgmArrayArgument::TgmArrayArgument(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                                   int AIndex)
{
    // A list shorter than AIndex ends the loop with null, so the argument simply does not exist
    // and no error is set.
    const TgmSpreadSheetFormulaToken* holder = AParams;
    for (int i = 0; holder && i < AIndex; ++i)
        holder = holder->Next();
    if (!holder || !holder->FirstChild())
        return;
    FResult = std::make_unique<TgmSpreadSheetFormulaResult>(Sender->Owner());
    TgmSpreadSheetFormulaToken* token = holder->FirstChild();
    const bool isReference = EvaluateToReference(token, *FResult);
    if (!FResult->Validate()) {
        FError = FResult->ErrorCode();
        return;
    }
    FToken = token;
    if (!FToken)
        return;
    FIsArray = dynamic_cast<TgmSpreadSheetFormulaArrayToken*>(FToken) != nullptr;
    // An array is a range even though it is not a reference.
    FIsRange = FIsArray || (isReference && FToken->IsEnumeration());
    FDimension = FToken->GetDimension(FError);
}

void TgmArrayArgument::Item(int ARow, int AColumn, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AError) const
{
    AError = ecNone;
    FToken->GetValueAsArrayItem(ARow, AColumn, AValue, AError);
}

bool gmElementNumber(const TuiVariant& AValue, double& ANumber)
{
    if (AValue.IsDate()) {
        ANumber = AValue.DoubleValue();
        return true;
    }
    if (AValue.IsBoolean() || !AValue.IsNumeric())
        return false;
    ANumber = AValue.ToDouble();
    return true;
}
