/*
 * Evaluates function arguments for handlers that work on whole ranges and arrays. An evaluated
 * argument runs its token chain in a private result, then keeps the token it gave, its dimension
 * and its errors, so that elements can be picked later by position. Evaluation must therefore come
 * before picking. The free functions work on the caller's result instead: they read plain numbers,
 * push a built array or calculate an argument in place.
 */
#include "spreadsheet/functions/EvaluatedArguments.h"

#include "spreadsheet/formulas/ArrayTokens.h"
#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/formulas/FormulaResult.h"

const TgmSpreadSheetFormulaToken* gmArgumentToken(const TgmSpreadSheetFormulaToken* AParams, int AIndex)
{
    while (AParams && AIndex-- > 0)
        AParams = AParams->Next();
    return AParams;
}

// AValue is written only on success, so the caller's earlier value survives a false return.
bool gmNumberArgument(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, int AIndex,
                      double& AValue)
{
    TuiVariant value;
    if (!Sender->ExtractNumericParameter(value, AParams, AIndex))
        return false;
    AValue = value.ToDouble();
    return true;
}

bool gmNumberArgument(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, int AIndex,
                      double AIfAbsent, double AIfEmpty, double& AValue)
{
    TuiVariant value;
    if (!Sender->ExtractNumericParameterDef(value, TuiVariant(AIfAbsent), TuiVariant(AIfEmpty), AParams, AIndex))
        return false;
    AValue = value.ToDouble();
    return true;
}

bool gmSpreadSheetIsArrayFormula(const TgmSpreadSheetFormulaResult* Sender)
{
    return Sender->ArrayContext() || (Sender->Owner() && Sender->Owner()->IsArrayFormula());
}

// Defaulted here because the header only forward-declares TgmSpreadSheetFormulaResult, and
// unique_ptr needs the complete type to delete it. A move copies the raw FToken, so evaluate the
// source again before reading from it.
TgmEvaluatedArgument::TgmEvaluatedArgument(TgmEvaluatedArgument&&) noexcept = default;
TgmEvaluatedArgument& TgmEvaluatedArgument::operator=(TgmEvaluatedArgument&&) noexcept = default;
TgmEvaluatedArgument::~TgmEvaluatedArgument() = default;

void TgmEvaluatedArgument::Evaluate(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                                    int AIndex, const TuiVariant& ADefault, bool AArrayContext)
{
    // Everything is reset first, so one object can be evaluated repeatedly without keeping a token
    // that belonged to the discarded result.
    FResult.reset();
    FToken = nullptr;
    FError = FValueError = ecNone;
    FDimension.SetDimension(1, 1);
    FValue = ADefault;
    const TgmSpreadSheetFormulaToken* holder = gmArgumentToken(AParams, AIndex);
    if (!holder || !Sender->Owner())
        return;
    // From here the argument is present, so ADefault no longer applies.
    FValue = TuiVariant::Null();
    TgmSpreadSheetFormulaToken* token = holder->FirstChild();
    if (!token)
        return;
    FResult = std::make_unique<TgmSpreadSheetFormulaResult>(Sender->Owner());
    FResult->SetArrayContext(AArrayContext || Sender->ArrayContext());
    const bool isReference = EvaluateToReference(token, *FResult);
    if (!FResult->Validate()) {
        FError = FResult->ErrorCode();
        return;
    }
    // A chain that pushed nothing counts as an empty argument. A reference is exempt, since its
    // token is used whether or not the result holds anything.
    if (!isReference && FResult->Count() == 0)
        return;
    FToken = token;
    FDimension = FToken->GetDimension(FError);
    if (FError != ecNone)
        return;
    // An error of the value goes to FValueError, so Error() stays ecNone while Failure() reports
    // it.
    if (IsSingle())
        FToken->GetValueRelatedWithCell(Sender->Owner()->Anchor(), FValue, FValueError);
}

bool TgmEvaluatedArgument::IsRange() const
{
    return IsArrayConstant() || (FToken && FToken->IsReference() && FToken->IsEnumeration());
}

bool TgmEvaluatedArgument::IsArrayConstant() const
{
    return dynamic_cast<const TgmSpreadSheetFormulaArrayToken*>(FToken) != nullptr;
}

void TgmEvaluatedArgument::Item(int ARow, int AColumn, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& ACode) const
{
    // Nothing is checked here: the caller must know that a token exists and that the position lies
    // inside the dimension. Element makes those checks itself.
    ACode = ecNone;
    FToken->GetValueAsArrayItem(ARow, AColumn, AValue, ACode);
}

void TgmEvaluatedArgument::Element(int ARow, int AColumn, TuiVariant& AValue,
                                   TgmSpreadSheetFormulaErrorCode& ACode) const
{
    AValue = TuiVariant::Null();
    ACode = Failure();
    if (ACode != ecNone)
        return;
    // Tested before the bounds, so a single value answers (4, 2) with itself, whereas a 3x1
    // argument gives #N/A there because its rows run from 0 to 2.
    if (IsSingle() || !FToken) {
        AValue = FValue;
        return;
    }
    if (ARow >= Rows() || AColumn >= Columns()) {
        ACode = ecNA;
        return;
    }
    FToken->GetValueAsArrayItem(ARow, AColumn, AValue, ACode);
}

void TgmEvaluatedArgument::BroadcastElement(int ARow, int AColumn, TuiVariant& AValue,
                                            TgmSpreadSheetFormulaErrorCode& ACode) const
{
    // A 1x3 argument asked for (4, 2) reads (0, 2), but (4, 3) still gives #N/A, since its three
    // columns are not stretched.
    Element(Rows() == 1 ? 0 : ARow, Columns() == 1 ? 0 : AColumn, AValue, ACode);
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

void gmSpreadSheetPushArray(TgmSpreadSheetFormulaResult* Sender, int ARows, int AColumns,
                            const std::function<void(int, int, TuiVariant&, TgmSpreadSheetFormulaErrorCode&)>& AElement)
{
    Sender->AddTemporary(TgmSpreadSheetFormulaArrayToken::Build(
        ARows, AColumns, [&](int ARow, int AColumn, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& ACode) {
            AElement(ARow, AColumn, AValue, ACode);
            // Done after AElement whatever code it set; ACode itself is left alone.
            if (AValue.IsEmptyOrNull())
                AValue = 0;
        }));
}

void gmSpreadSheetCalculateArgument(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                                    int AIndex)
{
    const TgmSpreadSheetFormulaToken* holder = gmArgumentToken(AParams, AIndex);
    // Sender may already hold other values, so only a change in the count shows that the chain
    // pushed something. An absent argument leaves it unchanged too and becomes 0.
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
    // Ranges and arrays stay whole, so blanks inside them are not replaced.
    if (top->IsEnumeration())
        return;
    TuiVariant value;
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    top->GetValueRelatedWithCell(Sender->Owner() ? Sender->Owner()->Anchor() : QPoint(), value, code);
    // Dropping the blank and pushing 0 keeps the count the same. A token whose value is an error
    // stays on top as it is.
    if (code == ecNone && value.IsEmptyOrNull()) {
        Sender->Delete(Sender->Count() - 1);
        Sender->AddValue(0);
    }
}
