#include "spreadsheet/functions/EvaluatedArguments.h"

#include "spreadsheet/formulas/ArrayTokens.h"
#include "spreadsheet/formulas/ConstantTokens.h"
#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/formulas/FormulaResult.h"

namespace {

const TgmSpreadSheetFormulaToken* Holder(const TgmSpreadSheetFormulaToken* AParams, int AIndex)
{
    while (AParams && AIndex-- > 0)
        AParams = AParams->Next();
    return AParams;
}

} // namespace

bool gmSpreadSheetIsArrayFormula(const TgmSpreadSheetFormulaResult* Sender)
{
    return Sender->Owner() && Sender->Owner()->IsArrayFormula();
}

TgmEvaluatedArgument::TgmEvaluatedArgument(TgmEvaluatedArgument&&) noexcept = default;
TgmEvaluatedArgument& TgmEvaluatedArgument::operator=(TgmEvaluatedArgument&&) noexcept = default;
TgmEvaluatedArgument::~TgmEvaluatedArgument() = default;

void TgmEvaluatedArgument::Evaluate(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                                    int AIndex, const TuiVariant& ADefault)
{
    Token = nullptr;
    Error = ecNone;
    Rows = Columns = 1;
    FValue = ADefault;
    const TgmSpreadSheetFormulaToken* holder = Holder(AParams, AIndex);
    if (!holder || !Sender->Owner())
        return;
    FResult = Sender->Owner()->Calculate(holder->FirstChild());
    if (!FResult->Validate()) {
        Error = FResult->ErrorCode();
        return;
    }
    if (FResult->Count() == 0) {
        FValue = TuiVariant::Null();
        return;
    }
    Token = FResult->LastItem();
    const TgmSpreadSheetFormulaTokenDimension dimension = Token->GetDimension(Error);
    if (Error != ecNone)
        return;
    Rows = dimension.RowCount;
    Columns = dimension.ColumnCount;
    if (IsSingle()) {
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        Token->GetValueRelatedWithCell(Sender->Owner()->Anchor(), FValue, code);
        if (code != ecNone)
            Error = code;
    }
}

void TgmEvaluatedArgument::Element(int ARow, int AColumn, TuiVariant& AValue,
                                   TgmSpreadSheetFormulaErrorCode& ACode) const
{
    AValue = TuiVariant::Null();
    ACode = Error;
    if (ACode != ecNone)
        return;
    if (IsSingle() || !Token) {
        AValue = FValue;
        return;
    }
    if (ARow >= Rows || AColumn >= Columns) {
        ACode = ecNA;
        return;
    }
    Token->GetValueAsArrayItem(ARow, AColumn, AValue, ACode);
}

void TgmEvaluatedArgument::BroadcastElement(int ARow, int AColumn, TuiVariant& AValue,
                                            TgmSpreadSheetFormulaErrorCode& ACode) const
{
    Element(Rows == 1 ? 0 : ARow, Columns == 1 ? 0 : AColumn, AValue, ACode);
}

void gmSpreadSheetPushArray(TgmSpreadSheetFormulaResult* Sender, int ARows, int AColumns,
                            const std::function<void(int, int, TuiVariant&, TgmSpreadSheetFormulaErrorCode&)>& AElement)
{
    auto array = std::make_unique<TgmSpreadSheetFormulaArrayToken>();
    for (int row = 0; row < ARows; ++row) {
        if (row > 0)
            array->AddRowSeparator();
        for (int column = 0; column < AColumns; ++column) {
            TuiVariant value;
            TgmSpreadSheetFormulaErrorCode code = ecNone;
            AElement(row, column, value, code);
            if (code != ecNone)
                array->AddElement(new TgmSpreadSheetFormulaErrorValueToken(code));
            else
                array->AddElement(new TgmSpreadSheetFormulaVariantToken(value.IsEmptyOrNull() ? TuiVariant(0) : value));
        }
    }
    Sender->AddTemporary(std::move(array));
}

void gmSpreadSheetCalculateArgument(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                                    int AIndex)
{
    const TgmSpreadSheetFormulaToken* holder = Holder(AParams, AIndex);
    const int before = Sender->Count();
    if (holder)
        CalculateTokens(holder->FirstChild(), *Sender, true);
    if (!Sender->Validate())
        return;
    if (Sender->Count() == before) {
        Sender->AddValue(0);
        return;
    }
    TgmSpreadSheetFormulaToken* top = Sender->LastItem();
    if (top->IsEnumeration())
        return;
    TuiVariant value;
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    top->GetValueRelatedWithCell(Sender->Owner() ? Sender->Owner()->Anchor() : QPoint(), value, code);
    if (code == ecNone && value.IsEmptyOrNull()) {
        Sender->Delete(Sender->Count() - 1);
        Sender->AddValue(0);
    }
}
