/*
 * Evaluates a function call inside a formula and writes the call back as text. Calculate either
 * hands the argument holders to the row's handler once, with the outcome cached, or starts a
 * per-element pass that calls the handler for each cell of the result array. During a pass the
 * holders are unlinked from this token and a substitute chain, built while the dimension is worked
 * out, stands in for them. SaveChildrenOrder opens the pass and EndPerCellEvaluation must close it
 * on every way out, because until then the token has no children of its own.
 */
#include "spreadsheet/formulas/FunctionToken.h"

#include "platform/Localizer.h"
#include "spreadsheet/formulas/ConstantTokens.h"
#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/formulas/CustomFormulaController.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/formulas/ReferenceTokens.h"
#include "spreadsheet/formulas/UnknownTokens.h"
#include "spreadsheet/formulas/FunctionFrame.h"
#include "spreadsheet/model/base/FormatSettings.h"

#include <algorithm>

namespace {

bool IsArrayToken(const TgmSpreadSheetFormulaToken* AToken)
{
    return dynamic_cast<const TgmSpreadSheetFormulaArrayToken*>(AToken) != nullptr;
}

bool IsAreaToken(const TgmSpreadSheetFormulaToken* AToken)
{
    return dynamic_cast<const TgmSpreadSheetFormulaAreaReferenceToken*>(AToken) != nullptr;
}

// A token whose value may be an array that only evaluation shows.
bool IsComputedToken(const TgmSpreadSheetFormulaToken* AToken)
{
    // Operators need no test here: they make a chain of more than one token, and PrepareArgument
    // evaluates such chains without asking this function.
    return dynamic_cast<const TgmSpreadSheetFormulaFunctionToken*>(AToken) ||
           dynamic_cast<const TgmSpreadSheetFormulaParenthesesToken*>(AToken) ||
           dynamic_cast<const TgmSpreadSheetFormulaCustomDefinedNameToken*>(AToken);
}

// A new holder with AValue (may be nil) as its only child.
std::unique_ptr<TgmSpreadSheetFormulaToken> MakeHolder(TgmSpreadSheetFormulaToken* AValue,
                                                       TgmSpreadSheetCustomFormula* AOwner)
{
    auto holder = std::make_unique<TgmSpreadSheetFormulaToken>();
    if (AValue)
        TgmSpreadSheetFormulaToken::AddChild(holder.get(), AValue);
    // Set after the child is linked, so that the owner reaches the child too and not just the
    // holder.
    holder->SetOwnerOfTree(AOwner);
    return holder;
}

// An error code wins over the value, which is then dropped. The caller owns the new token until it
// links it into a tree or array.
TgmSpreadSheetFormulaToken* ValueToken(const TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode ACode)
{
    if (ACode != ecNone)
        return new TgmSpreadSheetFormulaErrorValueToken(ACode);
    return new TgmSpreadSheetFormulaVariantToken(AValue);
}

} // namespace

// The row is kept by pointer, is never deleted here and is shared with copies made by CopyToken,
// so it must outlive them all.
TgmSpreadSheetFormulaFunctionToken::TgmSpreadSheetFormulaFunctionToken(const TgmSpreadSheetFunctionInfo* AInformation)
    : FInformation(AInformation)
{
}

TgmSpreadSheetFormulaFunctionToken::~TgmSpreadSheetFormulaFunctionToken()
{
    // A handler that raised in the middle of a per-element pass leaves the
    // holders unlinked: give them back before the children are freed.
    if (FPerElement)
        EndPerCellEvaluation();
}

// ---------------------------------------------------------------------------
// Parameter kinds

void TgmSpreadSheetFormulaFunctionToken::InitializeParamInfo()
{
    // Without a row or its ParamInfo the kinds stay empty and the dirty flag stays set; no
    // argument then counts as a value parameter.
    if (!FInformation || !FInformation->ParamInfo)
        return;
    FInformation->ParamInfo(FMaxParamCount, FParamKind);
    // Has to follow ParamInfo, which supplies the kinds to be lengthened, and counts the arguments
    // linked at this moment. The first request for the kinds must therefore come after the
    // arguments are attached.
    ExpandUnlimitedParams();
    FIsDirtyParamInfo = false;
    FFakeParams.assign(size_t(FMaxParamCount), nullptr);
}

void TgmSpreadSheetFormulaFunctionToken::ExpandUnlimitedParams()
{
    const auto unlimited = std::find_if(FParamKind.begin(), FParamKind.end(), [](TgmSpreadSheetFunctionParamKind k) {
        return k == fpkUnlimited || k == fpkNonRequiredUnlimited;
    });
    const int count = ChildCount();
    // Kinds are only ever added: with two kinds, the last unlimited, four arguments give four
    // kinds, while one argument leaves the two as they are.
    if (unlimited == FParamKind.end() || count <= int(FParamKind.size()))
        return;
    // The repeated arguments are of the repeating kind: AND(TRUE,A1:A3) and
    // SUBTOTAL(9,A1:A3,B1:B3) take their ranges whole in array formulas too.
    FParamKind.resize(size_t(count), fpkNonRequiredUnlimited);
    // Keeps the count equal to the length of FParamKind, since FFakeParams is sized from it.
    FMaxParamCount = count;
}

int TgmSpreadSheetFormulaFunctionToken::MaxParamCount()
{
    if (FIsDirtyParamInfo)
        InitializeParamInfo();
    return FMaxParamCount;
}

const TgmSpreadSheetFunctionParamKindInfo& TgmSpreadSheetFormulaFunctionToken::ParamKind()
{
    if (FIsDirtyParamInfo)
        InitializeParamInfo();
    return FParamKind;
}

bool TgmSpreadSheetFormulaFunctionToken::IsValueParameter(int AIndex)
{
    const TgmSpreadSheetFunctionParamKindInfo& kinds = ParamKind();
    // Arguments past the kinds repeat an unlimited last kind, which takes
    // ranges whole.
    return AIndex < int(kinds.size()) &&
           (kinds[size_t(AIndex)] == fpkValue || kinds[size_t(AIndex)] == fpkNonRequiredValue);
}

bool TgmSpreadSheetFormulaFunctionToken::HasArrayArgument() const
{
    // Walks the argument chains and the chains of nested calls without
    // recursion.
    std::vector<const TgmSpreadSheetFormulaToken*> pending;
    // An omitted argument is a holder without a child, so it adds nothing to the list.
    for (const TgmSpreadSheetFormulaToken* holder = FChildFirst; holder; holder = holder->Next())
        if (holder->FirstChild())
            pending.push_back(holder->FirstChild());
    while (!pending.empty()) {
        const TgmSpreadSheetFormulaToken* chain = pending.back();
        pending.pop_back();
        for (const TgmSpreadSheetFormulaToken* token = chain; token; token = token->Next()) {
            // Only array constants count, at any depth. F(SUM({1,2})) answers true although SUM
            // yields one value; the per-element pass then finds a 1 by 1 size and falls back to
            // the plain call.
            if (IsArrayToken(token))
                return true;
            if (dynamic_cast<const TgmSpreadSheetFormulaParenthesesToken*>(token)) {
                if (token->FirstChild())
                    pending.push_back(token->FirstChild());
            } else if (dynamic_cast<const TgmSpreadSheetFormulaFunctionToken*>(token)) {
                for (const TgmSpreadSheetFormulaToken* holder = token->FirstChild(); holder; holder = holder->Next())
                    if (holder->FirstChild())
                        pending.push_back(holder->FirstChild());
            }
        }
    }
    return false;
}

bool TgmSpreadSheetFormulaFunctionToken::IsArrayFormula() const
{
    return FOwner && FOwner->IsArrayFormula();
}

bool TgmSpreadSheetFormulaFunctionToken::IsEnumeration() const
{
    return FInformation && FInformation->ResultKind == frkArray;
}

bool TgmSpreadSheetFormulaFunctionToken::IsVolatile() const
{
    if (FInformation) {
        // RAND, NOW, OFFSET, CELL, INDIRECT, TODAY, INFO by file number;
        // RANDBETWEEN has none.
        static constexpr quint16 Volatile[] = {63, 74, 78, 125, 148, 221, 244};
        if (std::find(std::begin(Volatile), std::end(Volatile), FInformation->Token) != std::end(Volatile))
            return true;
        if (FInformation->NamePtr && qstrcmp(FInformation->NamePtr->Key, "sfnRandBetween") == 0)
            return true;
    }
    return TgmSpreadSheetListToken::IsVolatile();
}

bool TgmSpreadSheetFormulaFunctionToken::HasPrefix() const
{
    // Only a function without a file number of its own and with a positive PrefixID can have a
    // prefix. The controller test below limits it to writing, so text made at other times has the
    // bare name.
    if (!FInformation || FInformation->Token != gmSpreadSheetFunctionNoToken || FInformation->PrefixID <= 0)
        return false;
    TgmSpreadSheetCustomFormulaController* controller = FOwner ? FOwner->Controller() : nullptr;
    return controller && controller->IsWriting();
}

// ---------------------------------------------------------------------------
// Evaluation

void TgmSpreadSheetFormulaFunctionToken::Calculate(TgmSpreadSheetFormulaResult& AResult)
{
    if (!FInformation || !FInformation->Proc) {
        AResult.SetError(ecName);
        return;
    }
    // Inside an argument read as a whole array (SUMPRODUCT's) a scalar
    // function spreads over ranges as it does in an array formula.
    const bool arrayContext = IsArrayFormula() || AResult.ArrayContext();
    // Functions that do not return a single value get their arrays whole and are called once. For
    // a scalar function with a value parameter, A1:A3 goes to the handler as an area in an
    // ordinary formula, but gives three calls in an array formula.
    if (FInformation->ResultKind != frkValue || !(arrayContext || HasArrayArgument())) {
        CallHandler(AResult);
        return;
    }
    CalculatePerElement(AResult, arrayContext);
}

void TgmSpreadSheetFormulaFunctionToken::CallHandler(TgmSpreadSheetFormulaResult& AResult)
{
    // A cached error is reported without pushing a value; a cached value is pushed as if the
    // handler had just returned it.
    if (FIsCachedResultPresent) {
        AResult.SetError(FCachedResultErrorCode);
        if (FCachedResultErrorCode == ecNone)
            AResult.AddValue(FCachedResultValue);
        return;
    }
    // Taken before the call, because the stack may already hold items of the surrounding
    // expression and the check needs the height the handler started from.
    const int count = AResult.Count();
    FInformation->Proc(&AResult, FChildFirst);
    gmSpreadSheetCheckFiniteResult(AResult, count);
    // Comes after the finite check, so that an error set by the check is what gets cached.
    StoreCachedResult(AResult);
}

void TgmSpreadSheetFormulaFunctionToken::StoreCachedResult(TgmSpreadSheetFormulaResult& AResult)
{
    // The old entry is dropped first: each early return below then leaves the cache empty instead
    // of stale.
    FIsCachedResultPresent = false;
    FCachedResultValue = TuiVariant();
    TgmSpreadSheetCustomFormulaController* controller = FOwner ? FOwner->Controller() : nullptr;
    // Inside an iterated circle the same call must see its inputs change.
    if (!controller || !controller->CalculationInProcess() || AResult.HasCircularReferences() ||
        (FOwner && FOwner->Iteration() > 1))
        return;
    FCachedResultErrorCode = AResult.ErrorCode();
    if (AResult.Count() > 0) {
        TgmSpreadSheetFormulaToken* top = AResult.LastItem();
        // Arrays and other enumerable results are not cached. The error code written above has no
        // effect then, as the presence flag is still false.
        if (top->IsEnumeration())
            return;
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        top->GetValue(FCachedResultValue, code);
        // An error of the result itself takes precedence; the code carried by the top token is
        // used only when there is none.
        if (FCachedResultErrorCode == ecNone)
            FCachedResultErrorCode = code;
    }
    FIsCachedResultPresent = true;
}

void TgmSpreadSheetFormulaFunctionToken::ClearCachedResult()
{
    FIsCachedResultPresent = false;
    FCachedResultValue = TuiVariant();
    TgmSpreadSheetListToken::ClearCachedResult();
}

void TgmSpreadSheetFormulaFunctionToken::SaveChildrenOrder()
{
    // The holders are collected in one loop and unlinked in a second, because unlinking a holder
    // would break the Next() chain being walked.
    FChildrenOrder.clear();
    for (TgmSpreadSheetFormulaToken* holder = FChildFirst; holder; holder = holder->Next())
        FChildrenOrder.push_back(holder);
    // The handler walks a chain of its own: the holders leave the token
    // until the pass ends.
    for (TgmSpreadSheetFormulaToken* holder : FChildrenOrder)
        holder->ExtractFromList();
    FCalculatedDataList.clear();
    FPassedParams.assign(FChildrenOrder.size(), nullptr);
    // Covers the arguments given as well as the declared maximum, so PrepareArgument can index it
    // with any argument number. The inner max keeps a negative count from turning into a huge
    // size_t.
    FFakeParams.assign(std::max(FChildrenOrder.size(), size_t(std::max(FMaxParamCount, 0))), nullptr);
    FFirstFakeToken = nullptr;
    FPerElement = true;
}

void TgmSpreadSheetFormulaFunctionToken::EndPerCellEvaluation()
{
    // The substitute chain is taken apart first. It mixes original holders with temporary ones,
    // and freeing the temporaries while still linked would leave originals pointing at dead
    // neighbours. Entries are nil when the pass stopped before reaching them.
    for (TgmSpreadSheetFormulaToken* holder : FPassedParams)
        if (holder)
            holder->ExtractFromList();
    // Relinks the originals in their saved order, which is the argument order. Those that were
    // passed on have been unlinked just above, so ExtractFromList must accept a holder that is in
    // no list.
    for (TgmSpreadSheetFormulaToken* holder : FChildrenOrder) {
        holder->ExtractFromList();
        AddChild(this, holder);
    }
    FChildrenOrder.clear();
    FPassedParams.clear();
    std::fill(FFakeParams.begin(), FFakeParams.end(), nullptr);
    FCalculatedDataList.clear();
    FFirstFakeToken = nullptr;
    FPerElement = false;
    FArrayContext = false;
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaFunctionToken::PrepareArgument(
    int AIndex, TgmSpreadSheetFormulaToken* AHolder, TgmSpreadSheetFormulaTokenDimension& ADimension,
    TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    ADimension.SetDimension(1, 1);
    AErrorCode = ecNone;
    // A parameter that takes ranges whole keeps its own holder and the 1 by 1 size, so it never
    // enlarges the result.
    if (!IsValueParameter(AIndex))
        return AHolder;
    TgmSpreadSheetFormulaToken* child = AHolder->FirstChild();
    // Remembers ASource as the place the elements are read from and returns an empty holder that
    // CalculatePerCell fills for each cell. The raw pointers stay valid as the list grows, since
    // it moves only the unique_ptrs.
    auto spread = [&](TgmSpreadSheetFormulaToken* ASource) {
        FFakeParams[size_t(AIndex)] = ASource;
        FCalculatedDataList.push_back(MakeHolder(nullptr, FOwner));
        return FCalculatedDataList.back().get();
    };
    // A lone array constant, or an area in array context, can be read in place without evaluation.
    if (child && !child->Next() && (IsArrayToken(child) || (FArrayContext && IsAreaToken(child)))) {
        ADimension = child->GetDimension(AErrorCode);
        return spread(AHolder);
    }
    // An omitted argument, or a lone constant or reference, goes to the handler unchanged. Longer
    // chains and computed tokens have to be evaluated to learn whether they give an array.
    if (!child || (!child->Next() && !IsComputedToken(child)))
        return AHolder;
    std::unique_ptr<TgmSpreadSheetFormulaResult> result =
        FOwner ? FOwner->Calculate(child, FArrayContext) : std::make_unique<TgmSpreadSheetFormulaResult>(nullptr);
    if (!result->Validate()) {
        AErrorCode = result->ErrorCode();
        // The error token gets a holder of its own, owned by the pass, and ADimension stays 1 by
        // 1.
        FCalculatedDataList.push_back(MakeHolder(new TgmSpreadSheetFormulaErrorValueToken(AErrorCode), FOwner));
        return spread(FCalculatedDataList.back().get());
    }
    TgmSpreadSheetFormulaToken* top = result->Count() > 0 ? result->LastItem() : nullptr;
    if (top && (IsArrayToken(top) || (FArrayContext && IsAreaToken(top)))) {
        ADimension = top->GetDimension(AErrorCode);
        if (AErrorCode != ecNone)
            return AHolder;
        // The elements are copied because the result, with any temporaries it owns, is gone when
        // this method returns, while the source must last until the pass ends.
        auto* array = new TgmSpreadSheetFormulaArrayToken();
        for (int row = 0; row < ADimension.RowCount; ++row) {
            if (row > 0)
                array->AddRowSeparator();
            for (int column = 0; column < ADimension.ColumnCount; ++column) {
                TuiVariant value;
                TgmSpreadSheetFormulaErrorCode code = ecNone;
                top->GetValueFromArray(row, column, value, code);
                // An error in one element stays in that element and does not fail the whole
                // argument.
                array->AddElement(ValueToken(value, code));
            }
        }
        FCalculatedDataList.push_back(MakeHolder(array, FOwner));
        return spread(FCalculatedDataList.back().get());
    }
    // A computed single value is not substituted: the handler gets the original chain and
    // evaluates it itself.
    return AHolder;
}

void TgmSpreadSheetFormulaFunctionToken::CalculateDimension(TgmSpreadSheetFormulaTokenDimension& ADimension,
                                                            TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    ADimension.SetDimension(1, 1);
    AErrorCode = ecNone;
    // Outside a pass there are no saved holders to measure, so the call counts as a single cell.
    if (!FPerElement)
        return;
    TgmSpreadSheetFormulaToken* last = nullptr;
    for (size_t i = 0; i < FChildrenOrder.size(); ++i) {
        TgmSpreadSheetFormulaTokenDimension d;
        TgmSpreadSheetFormulaToken* passed = PrepareArgument(int(i), FChildrenOrder[i], d, AErrorCode);
        // Rows and columns grow separately: a 1 by 3 array with a 2 by 1 array gives a 2 by 3
        // result.
        ADimension.SetDimension(std::max(ADimension.RowCount, d.RowCount),
                                std::max(ADimension.ColumnCount, d.ColumnCount));
        FPassedParams[i] = passed;
        // Links the passed holders as siblings, giving the handler a chain of the same length and
        // order as the real arguments.
        if (last)
            Add(last, passed);
        else
            FFirstFakeToken = passed;
        last = passed;
    }
}

void TgmSpreadSheetFormulaFunctionToken::CalculatePerElement(TgmSpreadSheetFormulaResult& AResult, bool AArrayContext)
{
    // Called for its side effect of loading the kinds. It must precede SaveChildrenOrder, after
    // which the token has no children to count and a late load would also wipe FFakeParams.
    MaxParamCount();
    SaveChildrenOrder();
    FArrayContext = AArrayContext;
    try {
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        // Besides the size, this yields FPassedParams and FFirstFakeToken, which
        // CalculateDimension fills and CalculatePerCell relies on.
        const TgmSpreadSheetFormulaTokenDimension dimension = GetDimension(code);
        if (code != ecNone) {
            // The holders go back before the handler runs, as it is given FChildFirst, which is
            // empty during a pass. This path does not store a cached result.
            EndPerCellEvaluation();
            AResult.SetError(code);
            FInformation->Proc(&AResult, FChildFirst);
            return;
        }
        // Nothing to spread, as with {5}: the plain call answers a single value instead of a 1 by
        // 1 array and can be cached.
        if (dimension.RowCount == 1 && dimension.ColumnCount == 1) {
            EndPerCellEvaluation();
            CallHandler(AResult);
            return;
        }
        CalculatePerCell(AResult, dimension);
    } catch (...) {
        EndPerCellEvaluation();
        throw;
    }
    EndPerCellEvaluation();
}

void TgmSpreadSheetFormulaFunctionToken::CalculatePerCell(TgmSpreadSheetFormulaResult& AResult,
                                                          const TgmSpreadSheetFormulaTokenDimension& ADimension)
{
    std::unique_ptr<TgmSpreadSheetFormulaArrayToken> array;
    // A separate stack keeps element results off AResult, where only the finished array is put.
    // The array context is handed on so that nested calls spread as they would under AResult.
    TgmSpreadSheetFormulaResult result(AResult.Owner());
    result.SetArrayContext(AResult.ArrayContext());
    // A second pass runs when the array was flagged during the first one
    // (an element read a formula that was still being calculated).
    for (int pass = 0; pass < 2; ++pass) {
        array = std::make_unique<TgmSpreadSheetFormulaArrayToken>();
        for (int row = 0; row < ADimension.RowCount; ++row) {
            if (row > 0)
                array->AddRowSeparator();
            for (int column = 0; column < ADimension.ColumnCount; ++column) {
                std::vector<TgmSpreadSheetFormulaToken*> elements;
                for (size_t i = 0; i < FPassedParams.size(); ++i) {
                    TgmSpreadSheetFormulaToken* source = i < FFakeParams.size() ? FFakeParams[i] : nullptr;
                    // An argument that is not spread keeps its holder's content, the same for all
                    // cells.
                    if (!source)
                        continue;
                    TuiVariant value;
                    TgmSpreadSheetFormulaErrorCode code = ecNone;
                    if (TgmSpreadSheetFormulaToken* values = source->FirstChild())
                        values->GetValueFromArray(row, column, value, code);
                    TgmSpreadSheetFormulaToken* element = ValueToken(value, code);
                    element->SetOwnerOfTree(FOwner);
                    // Puts the element in the empty holder the handler sees at this argument's
                    // position.
                    AddChild(FPassedParams[i], element);
                    elements.push_back(element);
                }
                // Called directly and not through CallHandler, whose cache would repeat the first
                // element's result in every cell.
                FInformation->Proc(&result, FFirstFakeToken);
                gmSpreadSheetCheckFiniteResult(result, 0);
                // A failed element becomes an error value in its cell and the remaining cells are
                // still calculated.
                array->AddElement(result.Validate() ? ValueToken(result.Value(), ecNone)
                                                    : ValueToken(TuiVariant(), result.ErrorCode()));
                // Cleared before the elements are deleted, so that no stack item can refer to a
                // freed token. The next cell then starts with an empty stack and empty holders.
                result.Clear();
                for (TgmSpreadSheetFormulaToken* element : elements)
                    delete element;
            }
        }
        array->ResetDimension();
        if (!array->IsDirty())
            break;
    }
    // Ownership of the array passes to AResult, so it outlives the pass that built it.
    AResult.AddTemporary(std::move(array));
}

bool TgmSpreadSheetFormulaFunctionToken::ForEach(TgmSpreadSheetForEachCallBack AProc, void* AData,
                                                 TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    // The result stack needs the owning formula, so a token without one reports ecValue and never
    // calls AProc.
    if (!FOwner) {
        AErrorCode = ecValue;
        return false;
    }
    TgmSpreadSheetFormulaResult result(FOwner);
    Calculate(result);
    if (!result.Validate()) {
        AErrorCode = result.ErrorCode();
        return false;
    }
    // An array function passes on each element of its result through the array's own ForEach;
    // otherwise AProc is called once with the single value.
    if (IsEnumeration() && result.Count() > 0)
        return result.LastItem()->ForEach(AProc, AData, AErrorCode);
    return AProc(result.Value(), true, AErrorCode, AData, nullptr) && AErrorCode == ecNone;
}

// ---------------------------------------------------------------------------
// Text

void TgmSpreadSheetFormulaFunctionToken::AppendListText(QString& ABuilder)
{
    gmSpreadSheetAppendArgumentsText(this, ABuilder);
}

void TgmSpreadSheetFormulaFunctionToken::ToText(QStringList& AStack)
{
    QString text;
    if (FInformation) {
        if (HasPrefix())
            text += FInformation->GetPrefix();
        const TgmSpreadSheetFormatSettings* settings = FormatSettings();
        // The format settings supply the name for the current language; without them, or without a
        // name resource, the row's own Name is used.
        text += FInformation->NamePtr && settings ? settings->GetFunctionName(*FInformation->NamePtr)
                                                  : FInformation->Name;
    }
    // Written even without a row, in which case the text starts at the parenthesis.
    text += u'(';
    AppendListText(text);
    text += u')';
    // The whole call goes on the stack as one string, so an operator that follows can treat it as
    // a single operand.
    AStack.append(text);
}
