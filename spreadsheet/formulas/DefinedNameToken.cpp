/*
 * Turns a name used in a formula into the value of the name's own formula. DefinedName finds the
 * name, NameFormula gets its parsed formula, and Calculate runs that formula's tokens and adds the
 * outcome to the caller's result. The methods that hand out a value, items, a dimension or a
 * vector go through Evaluate, which runs Calculate into a fresh result. The busy mark sits on the
 * name's formula, not on the token, so a circle is noticed even when different tokens lead back to
 * the same name.
 */
#include "spreadsheet/formulas/DefinedNameToken.h"

#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/CustomView.h"
#include "spreadsheet/model/DefinedNames.h"

namespace {

// Marks a name formula busy for the time of one evaluation or walk, on
// behalf of AFor; an evaluation for another cell inside it gives the mark
// back as it found it.
class TBusyGuard
{
public:
    // The old mark is saved in the initializers, before the body overwrites it. A walk over
    // references passes no AFor and so marks the formula for nobody.
    explicit TBusyGuard(TgmSpreadSheetDefinedNameFormula* AFormula, TgmSpreadSheetCustomFormula* AFor = nullptr)
        : FFormula(AFormula), FWasBusy(AFormula->Busy()), FWasFor(AFormula->EvaluatedFor())
    {
        FFormula->SetBusy(true);
        FFormula->SetEvaluatedFor(AFor);
    }
    // Restores instead of clearing. If a name busy for A1 is evaluated for B1 in between, it is
    // again busy for A1 afterwards, and a later return to it for A1 still counts as a circle.
    ~TBusyGuard()
    {
        FFormula->SetBusy(FWasBusy);
        FFormula->SetEvaluatedFor(FWasFor);
    }
    // A copy would put the old mark back a second time, possibly while another evaluation holds
    // the formula.
    TBusyGuard(const TBusyGuard&) = delete;
    TBusyGuard& operator=(const TBusyGuard&) = delete;

private:
    TgmSpreadSheetDefinedNameFormula* FFormula;
    bool FWasBusy;
    TgmSpreadSheetCustomFormula* FWasFor;
};

// The formula outside every name that an evaluation of AOwner's tokens is
// for: AOwner itself, unless it is a name's formula being evaluated.
TgmSpreadSheetCustomFormula* EvaluatedFor(TgmSpreadSheetCustomFormula* AOwner)
{
    // Hands the outer formula down a chain: when A1 uses X and X uses Y, Y is evaluated for A1
    // too. This needs X's guard to be set before X's tokens are calculated.
    if (auto* name = dynamic_cast<TgmSpreadSheetDefinedNameFormula*>(AOwner))
        return name->EvaluatedFor();
    return AOwner;
}

} // namespace

TgmSpreadSheetFormulaDefinedNameToken::TgmSpreadSheetFormulaDefinedNameToken(
    const QString& AValue, std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> ALink,
    TgmSpreadSheetDefinedNames* ADefinedNames)
    : TgmSpreadSheetFormulaCustomDefinedNameToken(AValue), FDefinedNames(ADefinedNames), FLink(std::move(ALink))
{
    if (FLink)
        FLink->SetOwner(this);
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaDefinedNameToken::CopyToken(int, int) const
{
    // The target cell is ignored, as the token holds no position. The link is cloned because each
    // token owns its own, and the constructor makes the copy the owner of the clone.
    return new TgmSpreadSheetFormulaDefinedNameToken(FValue, FLink ? FLink->Clone() : nullptr, FDefinedNames);
}

TgmSpreadSheetDefinedName* TgmSpreadSheetFormulaDefinedNameToken::DefinedName() const
{
    if (!FDefinedNames)
        return nullptr;
    // A link settles the scope for good: if it leads to no view, or the sheet lacks the name, the
    // workbook's names are not tried.
    if (FLink) {
        auto* scope = dynamic_cast<TgmSpreadSheetCustomView*>(FLink->ActualData());
        return scope ? FDefinedNames->GetItemByName(FValue, scope) : nullptr;
    }
    if (TgmSpreadSheetCustomView* view = View())
        if (TgmSpreadSheetDefinedName* name = FDefinedNames->GetItemByName(FValue, view))
            return name;
    return FDefinedNames->GetItemByName(FValue, nullptr);
}

bool TgmSpreadSheetFormulaDefinedNameToken::UpdateValue(TgmSpreadSheetDefinedName* ADefinedName,
                                                        const QString& ANewName)
{
    // The lookup uses the old text, so this must run while the collection still finds ADefinedName
    // under it. A token with the same text that resolves to another scope's name is left alone.
    if (!ADefinedName || DefinedName() != ADefinedName)
        return false;
    FValue = ANewName;
    return true;
}

void TgmSpreadSheetFormulaDefinedNameToken::ToText(QStringList& AStack)
{
    AStack.append(FLink ? FLink->ReferencePrefix() + FValue : FValue);
}

TgmSpreadSheetCustomFormula* TgmSpreadSheetFormulaDefinedNameToken::NameFormula() const
{
    TgmSpreadSheetDefinedName* name = DefinedName();
    auto* controller = FOwner ? dynamic_cast<TgmSpreadSheetWorkbookFormulaController*>(FOwner->Controller()) : nullptr;
    TgmSpreadSheetDefinedNameFormula* formula = controller ? controller->DefinedNameFormula(name) : nullptr;
    // A formula with a parse error counts as no formula, so Calculate reports ecName for it.
    // Callers cast the result back to the name formula class, so nothing else may be returned
    // here.
    return formula && formula->ErrorIndex() == 0 ? formula : nullptr;
}

void TgmSpreadSheetFormulaDefinedNameToken::Calculate(TgmSpreadSheetFormulaResult& AResult)
{
    auto* formula = static_cast<TgmSpreadSheetDefinedNameFormula*>(NameFormula());
    if (!formula) {
        AResult.SetError(ecName);
        return;
    }
    // A name that reaches itself through other names has no value. A cell
    // the name reads that reads the name again evaluates it for itself, and
    // so meets its own circle there.
    TgmSpreadSheetCustomFormula* evaluatedFor = EvaluatedFor(FOwner);
    // With X defined as Y+1 and Y as X+1, a cell using X marks X, then Y, both for itself. Y's
    // token then finds X busy for the same cell and gives ecValue instead of recursing forever.
    if (formula->Busy() && formula->EvaluatedFor() == evaluatedFor) {
        AResult.SetError(ecValue);
        return;
    }
    // Must come before the calculation below, since tokens inside the name read this mark.
    TBusyGuard guard(formula, evaluatedFor);
    // The name's formula is read as the formula using it reads its own.
    const bool arrayContext = AResult.ArrayContext() || (FOwner && FOwner->IsArrayFormula());
    AResult.AddResultValue(formula->Calculate(formula->Tokens(), arrayContext));
}

std::unique_ptr<TgmSpreadSheetFormulaResult> TgmSpreadSheetFormulaDefinedNameToken::Evaluate()
{
    auto result = std::make_unique<TgmSpreadSheetFormulaResult>(FOwner);
    Calculate(*result);
    return result;
}

void TgmSpreadSheetFormulaDefinedNameToken::GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    std::unique_ptr<TgmSpreadSheetFormulaResult> result = Evaluate();
    AErrorCode = result->ErrorCode();
    // On an error AValue carries the error's text, so it is filled in either way.
    AValue = AErrorCode == ecNone ? result->Value() : TuiVariant(gmSpreadSheetErrorCodeToString(AErrorCode));
}

bool TgmSpreadSheetFormulaDefinedNameToken::ForEach(TgmSpreadSheetForEachCallBack AProc, void* AData,
                                                    TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    std::unique_ptr<TgmSpreadSheetFormulaResult> result = Evaluate();
    // An empty result without an error is reported as ecValue, so a false return from here comes
    // with an error code.
    if (result->ErrorCode() != ecNone || result->Count() == 0) {
        AErrorCode = result->ErrorCode() != ecNone ? result->ErrorCode() : ecValue;
        return false;
    }
    return result->LastItem()->ForEach(AProc, AData, AErrorCode);
}

void TgmSpreadSheetFormulaDefinedNameToken::CalculateDimension(TgmSpreadSheetFormulaTokenDimension& ADimension,
                                                               TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    std::unique_ptr<TgmSpreadSheetFormulaResult> result = Evaluate();
    AErrorCode = result->ErrorCode();
    // One by one is the answer for an error or an empty result; otherwise the item replaces it.
    ADimension.SetDimension(1, 1);
    if (AErrorCode == ecNone && result->Count() > 0)
        result->FirstItem()->CalculateDimension(ADimension, AErrorCode);
}

std::unique_ptr<TgmSpreadSheetVector> TgmSpreadSheetFormulaDefinedNameToken::ExtractColumn(
    int AIndex, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    std::unique_ptr<TgmSpreadSheetFormulaResult> result = Evaluate();
    AErrorCode = result->ErrorCode();
    // Callers get a vector of length 0 rather than null. For an empty result AErrorCode stays
    // ecNone.
    if (AErrorCode != ecNone || result->Count() == 0)
        return std::make_unique<TgmSpreadSheetSimpleVector>(0);
    return result->FirstItem()->ExtractColumn(AIndex, AErrorCode);
}

std::unique_ptr<TgmSpreadSheetVector> TgmSpreadSheetFormulaDefinedNameToken::ExtractRow(
    int AIndex, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    std::unique_ptr<TgmSpreadSheetFormulaResult> result = Evaluate();
    AErrorCode = result->ErrorCode();
    if (AErrorCode != ecNone || result->Count() == 0)
        return std::make_unique<TgmSpreadSheetSimpleVector>(0);
    return result->FirstItem()->ExtractRow(AIndex, AErrorCode);
}

void TgmSpreadSheetFormulaDefinedNameToken::EnumReferences(const TgmSpreadSheetFormulaEnumReferenceTokensProc& AProc,
                                                           bool AProcessDefinedNames)
{
    // Without the flag a name contributes no references, not even those of its own formula.
    if (!AProcessDefinedNames)
        return;
    auto* formula = static_cast<TgmSpreadSheetDefinedNameFormula*>(NameFormula());
    // Unlike in Calculate, a busy mark ends the walk whoever it is for. With X and Y naming each
    // other, the walk goes X, Y and stops on meeting X again.
    if (!formula || formula->Busy())
        return;
    TBusyGuard guard(formula);
    // Passing true makes the walk follow names inside this name. The mark is gone once the walk
    // leaves, so a name used twice side by side reports its references twice.
    formula->EnumReferences(AProc, true);
}
