#include "spreadsheet/formulas/FunctionFrame.h"

#include "spreadsheet/formulas/ArrayTokens.h"
#include "spreadsheet/formulas/ConstantTokens.h"
#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/model/base/FormulaErrors.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The first token of a tree, in the order of the search of nested calls,
// that the predicate accepts; null when none does.
const TgmSpreadSheetFormulaToken* FindToken(const TgmSpreadSheetFormulaToken* ATokens,
                                            const std::function<bool(const TgmSpreadSheetFormulaToken*)>& AAccept)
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
        if (AAccept(token))
            return token;
        if (token->FirstChild()) {
            if (token->Next())
                pending.push_back(token->Next());
            token = token->FirstChild();
        } else {
            token = token->Next();
        }
    }
    return nullptr;
}

bool IsArrayConstant(const TgmSpreadSheetFormulaToken* AToken)
{
    return dynamic_cast<const TgmSpreadSheetFormulaArrayToken*>(AToken) != nullptr;
}

// An argument the handler of a scalar function gets one element at a time.
struct TgmElementWiseArgument
{
    TgmSpreadSheetFormulaToken* Holder;
    TgmSpreadSheetFormulaToken* Value; // the array constant or the area
};

// The arguments of a call that are taken element by element: a value
// parameter given as one array constant, or in an array formula as one area.
std::vector<TgmElementWiseArgument> ElementWiseArguments(const TgmSpreadSheetFunctionInfo& AInfo,
                                                         TgmSpreadSheetFormulaToken* AParams, bool AArrayFormula)
{
    int count = 0;
    TgmSpreadSheetFunctionParamKindInfo kinds;
    AInfo.ParamInfo(count, kinds);
    std::vector<TgmElementWiseArgument> result;
    int index = 0;
    for (TgmSpreadSheetFormulaToken* holder = AParams; holder; holder = holder->Next(), ++index) {
        // Past the kinds, arguments repeat an unlimited last kind, which
        // takes ranges whole.
        const TgmSpreadSheetFunctionParamKind kind = index < count ? kinds[size_t(index)] : fpkArray;
        if (kind != fpkValue && kind != fpkNonRequiredValue)
            continue;
        TgmSpreadSheetFormulaToken* value = holder->FirstChild();
        if (!value || value->Next())
            continue;
        if (IsArrayConstant(value) || (AArrayFormula && value->IsReference() && value->IsEnumeration()))
            result.push_back({holder, value});
    }
    return result;
}

// Calls the handler once per element of the combined dimension, each time
// with the element-wise arguments replaced by their element, and pushes the
// results as an array.
void CallElementWise(const TgmSpreadSheetFunctionInfo& AInfo, TgmSpreadSheetFormulaResult& Sender,
                     TgmSpreadSheetFormulaToken* AParams, const std::vector<TgmElementWiseArgument>& AArguments,
                     int ARows, int AColumns)
{
    auto array = std::make_unique<TgmSpreadSheetFormulaArrayToken>();
    for (int row = 0; row < ARows; ++row) {
        if (row > 0)
            array->AddRowSeparator();
        for (int column = 0; column < AColumns; ++column) {
            // Put each argument's element in place of the argument.
            for (const TgmElementWiseArgument& argument : AArguments) {
                TuiVariant value;
                TgmSpreadSheetFormulaErrorCode code = ecNone;
                argument.Value->GetValueFromArray(row, column, value, code);
                argument.Value->ExtractFromList();
                TgmSpreadSheetFormulaToken* element =
                    code != ecNone ? static_cast<TgmSpreadSheetFormulaToken*>(new TgmSpreadSheetFormulaErrorValueToken(code))
                                   : new TgmSpreadSheetFormulaVariantToken(value);
                element->SetOwnerOfTree(argument.Value->Owner());
                TgmSpreadSheetFormulaToken::AddChild(argument.Holder, element);
            }
            TgmSpreadSheetFormulaResult result(Sender.Owner());
            AInfo.Proc(&result, AParams);
            gmSpreadSheetCheckFiniteResult(result, 0);
            // Put the arguments back.
            for (const TgmElementWiseArgument& argument : AArguments) {
                TgmSpreadSheetFormulaToken* element = argument.Holder->FirstChild()->ExtractFromList();
                delete element;
                TgmSpreadSheetFormulaToken::AddChild(argument.Holder, argument.Value);
            }
            if (result.Validate())
                array->AddElement(new TgmSpreadSheetFormulaVariantToken(result.Value()));
            else
                array->AddElement(new TgmSpreadSheetFormulaErrorValueToken(result.ErrorCode()));
        }
    }
    Sender.AddTemporary(std::move(array));
}

} // namespace

void gmSpreadSheetCallFunction(const TgmSpreadSheetFunctionInfo* AInfo, TgmSpreadSheetFormulaResult& Sender,
                               TgmSpreadSheetFormulaToken* AParams)
{
    if (!AInfo || !AInfo->Proc) {
        Sender.SetError(ecName);
        return;
    }
    const TgmSpreadSheetCustomFormula* owner = Sender.Owner();
    const bool arrayFormula = owner && owner->IsArrayFormula();
    if (AInfo->ResultKind == frkValue && AInfo->ParamInfo && owner &&
        (arrayFormula || FindToken(AParams, IsArrayConstant))) {
        const std::vector<TgmElementWiseArgument> arguments = ElementWiseArguments(*AInfo, AParams, arrayFormula);
        int rows = 1;
        int columns = 1;
        for (const TgmElementWiseArgument& argument : arguments) {
            TgmSpreadSheetFormulaErrorCode code = ecNone;
            const TgmSpreadSheetFormulaTokenDimension dimension = argument.Value->GetDimension(code);
            if (code != ecNone) {
                Sender.SetError(code);
                break;
            }
            rows = std::max(rows, dimension.RowCount);
            columns = std::max(columns, dimension.ColumnCount);
        }
        if (Sender.Validate() && (rows > 1 || columns > 1)) {
            CallElementWise(*AInfo, Sender, AParams, arguments, rows, columns);
            return;
        }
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
    Sender.Delete(Sender.Count() - 1);
    Sender.SetError(ecNUM);
}

bool gmSpreadSheetTokensCallFunction(const TgmSpreadSheetFormulaToken* ATokens, int ANumber,
                                     const std::function<int(const TgmSpreadSheetFormulaToken*)>& ANumberOf)
{
    return FindToken(ATokens, [&](const TgmSpreadSheetFormulaToken* AToken) { return ANumberOf(AToken) == ANumber; });
}
