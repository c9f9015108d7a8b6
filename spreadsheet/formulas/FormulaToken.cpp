/*
 * Gives the formula tree its links and its default behaviour. Tokens form sibling chains through
 * FPrev and FNext, with a parent and a first child; a plain token is the holder of an argument,
 * whose expression is its child chain. Calculating a chain lets its tokens work in order on the
 * value stack of one result. A holder only pushes itself there, and its children are calculated
 * through the owner formula when its value is asked for. The static tree operations keep sibling,
 * parent and first-child links in step and tell the parent through ChildRemoved. Deleting a token
 * frees its whole subtree.
 */
#include "spreadsheet/formulas/FormulaToken.h"

#include "platform/Localizer.h"
#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/formulas/CustomFormulaController.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/formulas/FormulaText.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/CustomView.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/formulas/FormulaMessages.h"
#include "spreadsheet/model/base/ValueUtils.h"
#include "spreadsheet/formulas/Vectors.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/ViewData.h"

#include <QVarLengthArray>
#include <typeinfo>
#include <vector>

TgmSpreadSheetFormulaToken::~TgmSpreadSheetFormulaToken()
{
    // A token deleted on its own first leaves its chain, so that its neighbours and parent keep no
    // dangling link. Inside DestroyTokens the flag is set, because the tokens around it may
    // already be freed and must not be touched.
    if (!FIsDestroyingByParent)
        ExtractFromList();
    DestroyTokens(FChildFirst);
}

// ---------------------------------------------------------------------------
// Virtual operations

void TgmSpreadSheetFormulaToken::ToText(QStringList& AStack)
{
    // The children are written on a stack of their own and joined, so a whole argument counts as
    // one string for the token that takes it.
    AStack.append(TokensToText(FChildFirst));
}

// The token is pushed as borrowed and uncalculated, so it must live as long as it stays on the
// stack.
void TgmSpreadSheetFormulaToken::Calculate(TgmSpreadSheetFormulaResult& AResult)
{
    AResult.Add(this);
}

void TgmSpreadSheetFormulaToken::CalculateDimension(TgmSpreadSheetFormulaTokenDimension& ADimension,
                                                    TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    ADimension.SetDimension(1, 1);
    AErrorCode = ecNone;
}

void TgmSpreadSheetFormulaToken::ClearCachedResult()
{
    for (TgmSpreadSheetFormulaToken* token = FChildFirst; token; token = token->FNext)
        token->ClearCachedResult();
}

// A single value stands for any column, so the index is ignored and the vector has one element;
// ExtractRow does the same.
std::unique_ptr<TgmSpreadSheetVector> TgmSpreadSheetFormulaToken::ExtractColumn(int,
                                                                                TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    return GetValueAsVector(AErrorCode);
}

std::unique_ptr<TgmSpreadSheetVector> TgmSpreadSheetFormulaToken::ExtractRow(int, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    return GetValueAsVector(AErrorCode);
}

std::unique_ptr<TgmSpreadSheetSimpleVector>
TgmSpreadSheetFormulaToken::GetValueAsVector(TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    // AErrorCode stays ecNone even when the value is an error: that error is stored in the vector
    // beside its element.
    AErrorCode = ecNone;
    TuiVariant value;
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    GetValue(value, code);
    auto vector = std::make_unique<TgmSpreadSheetSimpleVector>(1);
    vector->Add(value, code);
    return vector;
}

// One value means one call of AProc. An error does not prevent the call: the callback receives the
// code, may react to it, and its answer is returned to the caller.
bool TgmSpreadSheetFormulaToken::ForEach(TgmSpreadSheetForEachCallBack AProc, void* AData,
                                         TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    TuiVariant value;
    GetValue(value, AErrorCode);
    return AProc(value, CanConvertStrToNumber(), AErrorCode, AData, nullptr);
}

TgmSpreadSheetCustomView* TgmSpreadSheetFormulaToken::View() const
{
    return FOwner ? FOwner->View() : nullptr;
}

// A holder has no reference of its own to move, so the change is only passed down; AModified is
// the same flag for the whole subtree.
void TgmSpreadSheetFormulaToken::UpdateReferences(TgmSpreadSheetCustomView* AView, const TRect& AArea, bool& AModified,
                                                  TgmSpreadSheetFormulaUpdateReferencesMode AMode,
                                                  const QPoint& ATargetOrigin)
{
    for (TgmSpreadSheetFormulaToken* token = FChildFirst; token; token = token->FNext)
        token->UpdateReferences(AView, AArea, AModified, AMode, ATargetOrigin);
}

void TgmSpreadSheetFormulaToken::EnumReferences(const TgmSpreadSheetFormulaEnumReferenceTokensProc& AProc,
                                                bool AProcessDefinedNames)
{
    for (TgmSpreadSheetFormulaToken* token = FChildFirst; token; token = token->FNext)
        token->EnumReferences(AProc, AProcessDefinedNames);
}

bool TgmSpreadSheetFormulaToken::IsVolatile() const
{
    for (const TgmSpreadSheetFormulaToken* token = FChildFirst; token; token = token->FNext)
        if (token->IsVolatile())
            return true;
    return false;
}

void TgmSpreadSheetFormulaToken::GetCellValue(TgmSpreadSheetCustomView* AView, int ARow, int AColumn,
                                              TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    AValue = TuiVariant();
    // Indexes are 0-based and the two maximums are themselves valid. A row of -1, for example,
    // gives ecRefErr with an empty value.
    if (ARow < 0 || ARow > gmSpreadSheetMaxRowIndex || AColumn < 0 || AColumn > gmSpreadSheetMaxColumnIndex) {
        AErrorCode = ecRefErr;
        return;
    }
    AErrorCode = ecNone;
    TgmSpreadSheetCustomFormulaController* controller = FOwner ? FOwner->Controller() : nullptr;
    // A controller resolves the view itself. Without one the view must implement the data
    // interface directly; a nil view or a failed cast leaves data nil, which ends as ecRefErr
    // below.
    IgmSpreadSheetViewData* data = controller                ? controller->ViewDataOf(AView)
                                   : AView ? dynamic_cast<IgmSpreadSheetViewData*>(AView)
                                           : nullptr;
    if (!data) {
        AErrorCode = ecRefErr;
        return;
    }
    if (!controller) {
        // A formula outside any workbook reads the stored cells as they are.
        if (IgmSpreadSheetCellData* cell = data->GetCellData(ARow, AColumn)) {
            // An error cell gives both its code and the error's text. A formula cell gives an
            // empty value with ecNone, since nothing here calculates it.
            if (cell->GetDataType() == cdtError) {
                AErrorCode = cell->GetAsError();
                AValue = gmSpreadSheetErrorCodeToString(AErrorCode);
            } else if (cell->GetDataType() != cdtFormula) {
                AValue = cell->GetAsVariant();
                // A date leaves here as a plain double, not as a date variant.
                if (AValue.IsDate())
                    AValue = AValue.DoubleValue();
            }
        }
        return;
    }
    TgmSpreadSheetCustomFormula* arrayFormula = nullptr;
    // A cell covered by an array formula takes its item of that formula's result instead of its
    // own content. Mind the order of the arguments in the next call: column first, then row.
    if (controller->IsPartOfArrayFormula(AView, ARow, AColumn, &arrayFormula) != 0)
        controller->GetArrayFormulaCellValue(arrayFormula, AValue, AErrorCode, AColumn, ARow);
    else
        controller->GetCellValue(AView, data, ARow, AColumn, AErrorCode, AValue);
}

void TgmSpreadSheetFormulaToken::GetValueAsArrayItem(int, int, TuiVariant& AValue,
                                                     TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    GetValue(AValue, AErrorCode);
}

void TgmSpreadSheetFormulaToken::GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    // Evaluation needs the owner formula, so a token that has not been given one yet answers
    // ecValue.
    if (!FOwner) {
        AValue = TuiVariant();
        AErrorCode = ecValue;
        return;
    }
    std::unique_ptr<TgmSpreadSheetFormulaResult> result = FOwner->Calculate(FChildFirst);
    // Value() must come before ErrorCode(): on an empty valid stack it sets #VALUE!, and a code
    // read earlier would still be ecNone.
    AValue = result->Value();
    AErrorCode = result->ErrorCode();
}

void TgmSpreadSheetFormulaToken::GetValueRelatedWithCell(const QPoint&, TuiVariant& AValue,
                                                         TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    GetValue(AValue, AErrorCode);
}

// ---------------------------------------------------------------------------
// Tree operations

TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaToken::Add(TgmSpreadSheetFormulaToken* APrev,
                                                           TgmSpreadSheetFormulaToken* AToken)
{
    // With a nil APrev the token starts a new chain, and the caller keeps the returned pointer as
    // its head.
    if (!APrev || !AToken)
        return AToken;
    if (APrev->FNext) {
        // In the middle of a chain AToken must be a single token: its own FNext is overwritten
        // here, so siblings behind it would be lost. The two branches below accept a whole chain.
        AToken->FNext = APrev->FNext;
        APrev->FNext->FPrev = AToken;
        AToken->FPrev = APrev;
        APrev->FNext = AToken;
        AToken->FParent = APrev->FParent;
    } else if (APrev->FParent) {
        // APrev is the last child here, so appending to the parent's children puts AToken right
        // behind it.
        AddChild(APrev->FParent, AToken);
    } else {
        APrev->FNext = AToken;
        AToken->FPrev = APrev;
        // At the top level there is no parent, and a chain that once hung under one must forget
        // it.
        for (TgmSpreadSheetFormulaToken* token = AToken; token; token = token->FNext)
            token->FParent = nullptr;
    }
    return AToken;
}

void TgmSpreadSheetFormulaToken::AddChild(TgmSpreadSheetFormulaToken* AParent, TgmSpreadSheetFormulaToken* AToken)
{
    if (!AParent || !AToken)
        return;
    AddChild(AParent, AToken, nullptr);
}

void TgmSpreadSheetFormulaToken::AddChild(TgmSpreadSheetFormulaToken* AParent, TgmSpreadSheetFormulaToken* AToken,
                                          TgmSpreadSheetFormulaToken* ALastChild)
{
    if (!AParent || !AToken)
        return;
    // ALastChild spares the walk to the end of the children when tokens are added one after
    // another. It is used only if it really is the last child of AParent; a stale or nil hint
    // falls back to the walk.
    TgmSpreadSheetFormulaToken* const last =
        ALastChild && ALastChild->FParent == AParent && !ALastChild->FNext ? ALastChild
                                                                          : LastOfChain(AParent->FChildFirst);
    AToken->FPrev = last;
    if (last)
        last->FNext = AToken;
    else
        AParent->FChildFirst = AToken;
    // Every sibling behind AToken joins the parent too; walks such as SetOwnerOfTree climb back
    // through FParent and rely on it.
    for (TgmSpreadSheetFormulaToken* token = AToken; token; token = token->FNext)
        token->FParent = AParent;
}

// APrev may be any token of its chain. The answer is APrev itself, not the new token, unless APrev
// is nil and AToken becomes the chain.
TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaToken::Append(TgmSpreadSheetFormulaToken* APrev,
                                                              TgmSpreadSheetFormulaToken* AToken)
{
    if (!APrev)
        return AToken;
    Add(APrev->LastSibling(), AToken);
    return APrev;
}

void TgmSpreadSheetFormulaToken::DestroyTokens(TgmSpreadSheetFormulaToken*& ATokens)
{
    // ATokens may be the parent's own first-child link: take the chain first.
    TgmSpreadSheetFormulaToken* const first = ATokens;
    if (!first)
        return;
    ATokens = nullptr;
    TgmSpreadSheetFormulaToken* parent = first->FParent;
    // Only the tokens from the first one onwards are freed. Siblings before it stay alive, so
    // their chain is cut here.
    if (first->FPrev)
        first->FPrev->FNext = nullptr;
    if (parent) {
        if (parent->FChildFirst == first)
            parent->FChildFirst = nullptr;
        parent->ChildRemoved();
    }
    // Children are spliced into the chain right after their parent before it
    // is freed, so a deep tree is freed in one loop, without recursion and
    // without a work list.
    TgmSpreadSheetFormulaToken* token = first;
    while (token) {
        // For a token A with children c1 and c2 and a sibling B, the chain A, B becomes A, c1, c2,
        // B. Clearing FChildFirst leaves the destructor of A nothing to free, so c1 and c2 are
        // deleted once, by this loop.
        if (token->FChildFirst) {
            LastOfChain(token->FChildFirst)->FNext = token->FNext;
            token->FNext = token->FChildFirst;
            token->FChildFirst = nullptr;
        }
        // The next link is read before the delete, and the flag keeps the destructor from writing
        // to tokens that are already gone.
        TgmSpreadSheetFormulaToken* next = token->FNext;
        token->FIsDestroyingByParent = true;
        delete token;
        token = next;
    }
}

// Only this token leaves, together with its children; its siblings close the gap. The caller must
// then free it or link it elsewhere. FOwner is left as it was.
TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaToken::ExtractFromList()
{
    if (FPrev)
        FPrev->FNext = FNext;
    if (FNext)
        FNext->FPrev = FPrev;
    if (FParent) {
        if (FParent->FChildFirst == this)
            FParent->FChildFirst = FNext;
        FParent->ChildRemoved();
    }
    FPrev = nullptr;
    FNext = nullptr;
    FParent = nullptr;
    return this;
}

// Goes down from the chain to the deepest token that covers the position. If a token covers 2 to 8
// and holds an argument token covering 6 to 7, position 6 gives the inner token and position 8 the
// outer one.
TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaToken::FindToken(int ASourcePosition,
                                                                  TgmSpreadSheetFormulaToken* ATokens)
{
    TgmSpreadSheetFormulaToken* found = nullptr;
    TgmSpreadSheetFormulaToken* chain = ATokens;
    while (chain) {
        TgmSpreadSheetFormulaToken* match = nullptr;
        for (TgmSpreadSheetFormulaToken* token = chain; token; token = token->FNext) {
            // Both ends of a range are inclusive. A finish before the start marks an empty range,
            // which is matched at its start position only.
            const bool covers = token->FSourceFinish < token->FSourceStart
                                    ? ASourcePosition == token->FSourceStart
                                    : token->FSourceStart <= ASourcePosition && ASourcePosition <= token->FSourceFinish;
            if (covers) {
                match = token;
                break;
            }
        }
        if (!match) {
            // Holders carry no source range of their own: look through them.
            for (TgmSpreadSheetFormulaToken* token = chain; token && !match; token = token->FNext)
                if (token->FSourceStart == 0 && token->FSourceFinish == 0 && token->FChildFirst)
                    if (TgmSpreadSheetFormulaToken* inner = FindToken(ASourcePosition, token->FChildFirst))
                        match = inner;
            // When nothing deeper covers the position, the last match one level up is the answer,
            // or nil when there was none.
            return match ? match : found;
        }
        found = match;
        chain = match->FChildFirst;
    }
    return found;
}

void TgmSpreadSheetFormulaToken::Remove(TgmSpreadSheetFormulaToken*& AList, TgmSpreadSheetFormulaToken* AToken)
{
    if (!AToken)
        return;
    // A list pointer to the removed token must not dangle: it moves to the previous token, else to
    // the next, and becomes nil when the token was alone.
    if (AList == AToken)
        AList = AToken->FPrev ? AToken->FPrev : AToken->FNext;
    // The subtree is freed with the token. Its links are already empty at that point, so the
    // destructor has no neighbours to change.
    delete AToken->ExtractFromList();
}

// Puts ADest in the place of ASource and frees ASource with its children. ADest must be a non-nil
// token that stands in no other chain, because its parent and sibling links are overwritten.
void TgmSpreadSheetFormulaToken::Replace(TgmSpreadSheetFormulaToken*& ASource, TgmSpreadSheetFormulaToken* ADest)
{
    if (!ASource || ASource == ADest)
        return;
    // ASource may be the very link that is rewritten below, such as the parent's first child, so
    // the old token is kept in a local pointer.
    TgmSpreadSheetFormulaToken* source = ASource;
    ADest->FParent = source->FParent;
    ADest->FPrev = source->FPrev;
    ADest->FNext = source->FNext;
    if (source->FPrev)
        source->FPrev->FNext = ADest;
    if (source->FNext)
        source->FNext->FPrev = ADest;
    if (source->FParent) {
        if (source->FParent->FChildFirst == source)
            source->FParent->FChildFirst = ADest;
        source->FParent->ChildRemoved();
    }
    // The new token and its descendants take over the owner formula, without which GetValue would
    // answer ecValue.
    ADest->SetOwnerOfTree(source->FOwner);
    // The old token's links are cleared before the delete; otherwise its destructor would unlink
    // it again and write its old neighbours over the links to ADest.
    source->FParent = nullptr;
    source->FPrev = nullptr;
    source->FNext = nullptr;
    delete source;
    ASource = ADest;
}

void TgmSpreadSheetFormulaToken::Replace(TgmSpreadSheetFormulaToken*& AList, TgmSpreadSheetFormulaToken*& ASource,
                                         TgmSpreadSheetFormulaToken* ADest)
{
    // This is compared before the replacement, which frees the old token and changes ASource.
    const bool isHead = AList == ASource;
    Replace(ASource, ADest);
    if (isHead)
        AList = ADest;
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaToken::GetItem(int AIndex) const
{
    if (AIndex < 0)
        return nullptr;
    TgmSpreadSheetFormulaToken* token = FChildFirst;
    while (token && AIndex-- > 0)
        token = token->FNext;
    // Past the last child the walk ends at nil, so an index that is too large gives nil just like
    // a negative one.
    return token;
}

int TgmSpreadSheetFormulaToken::CountTokens(const TgmSpreadSheetFormulaToken* AToken)
{
    int count = 0;
    for (; AToken; AToken = AToken->FNext)
        ++count;
    return count;
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaToken::FirstSibling()
{
    TgmSpreadSheetFormulaToken* token = this;
    while (token->FPrev)
        token = token->FPrev;
    return token;
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaToken::LastSibling()
{
    return LastOfChain(this);
}

int TgmSpreadSheetFormulaToken::SiblingCount()
{
    // Counting starts from the head of the chain, so the answer includes this token and is the
    // same for each of its siblings.
    return CountTokens(FirstSibling());
}

// Reaches this token, the siblings after it and all their descendants; siblings before it keep
// their owner, so call it on the head to cover a whole chain.
void TgmSpreadSheetFormulaToken::SetOwner(TgmSpreadSheetCustomFormula* AValue)
{
    for (TgmSpreadSheetFormulaToken* token = this; token; token = token->FNext)
        token->SetOwnerOfTree(AValue);
}

void TgmSpreadSheetFormulaToken::SetOwnerOfTree(TgmSpreadSheetCustomFormula* AValue)
{
    // A walk along the links (first child, next sibling, back up through
    // the parents): no recursion and no work list.
    TgmSpreadSheetFormulaToken* token = this;
    while (true) {
        token->FOwner = AValue;
        if (token->FChildFirst) {
            token = token->FChildFirst;
            continue;
        }
        // Climbs until a token has a next sibling. The climb ends at the starting token, whose own
        // siblings are therefore never entered.
        while (token != this && !token->FNext)
            token = token->FParent;
        if (token == this)
            return;
        token = token->FNext;
    }
}

const TgmSpreadSheetFormatSettings* TgmSpreadSheetFormulaToken::FormatSettings() const
{
    return FOwner ? FOwner->FormatSettings() : nullptr;
}

// ---------------------------------------------------------------------------
// Value access

TgmSpreadSheetFormulaTokenDimension TgmSpreadSheetFormulaToken::GetDimension(TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    TgmSpreadSheetFormulaTokenDimension dimension;
    TgmSpreadSheetFormulaTokenDimension* cache = DimensionCache();
    // A class without a cache has its dimension calculated at each call. With a cache it is
    // calculated once, or each time while IsDimensionVolatile says so.
    if (!cache) {
        AErrorCode = ecNone;
        CalculateDimension(dimension, AErrorCode);
    } else if (!FIsDimensionCalculated || IsDimensionVolatile()) {
        *cache = {};
        CalculateDimension(*cache, AErrorCode);
        FIsDimensionCalculated = true;
        dimension = *cache;
    } else {
        AErrorCode = ecNone;
        dimension = *cache;
    }
    // No rows and no error means that there is no usable size, which is reported as ecValue. This
    // also covers a cached dimension, since the cache holds no error code.
    if (AErrorCode == ecNone && dimension.RowCount == 0)
        AErrorCode = ecValue;
    return dimension;
}

void TgmSpreadSheetFormulaToken::GetValueFromArray(int ARowIndex, int AColumnIndex, TuiVariant& AValue,
                                                   TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    // AErrorCode is read as well as written: an incoming ecNA would stop the item from being read,
    // so callers start with another code such as ecNone.
    AValue = TuiVariant::Null();
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    const TgmSpreadSheetFormulaTokenDimension dimension = GetDimension(code);
    // A single row or column is repeated over the larger area, and anything else out of range is
    // ecNA. With 3 rows and 1 column, item (2, 4) reads (2, 0), while item (3, 0) gives ecNA.
    if (ARowIndex >= dimension.RowCount) {
        if (dimension.RowCount == 1)
            ARowIndex = 0;
        else
            AErrorCode = ecNA;
    }
    if (AErrorCode != ecNA && AColumnIndex >= dimension.ColumnCount) {
        if (dimension.ColumnCount == 1)
            AColumnIndex = 0;
        else
            AErrorCode = ecNA;
    }
    if (AErrorCode != ecNA)
        GetValueAsArrayItem(ARowIndex, AColumnIndex, AValue, AErrorCode);
}

// ---------------------------------------------------------------------------
// Chains

void CalculateTokens(TgmSpreadSheetFormulaToken* AToken, TgmSpreadSheetFormulaResult& AResult,
                     bool AConvertNullToZero)
{
    // The chain is postfix: operands are pushed before the operator that takes them, so the tokens
    // must run in this order.
    for (TgmSpreadSheetFormulaToken* token = AToken; token; token = token->Next())
        token->Calculate(AResult);
    if (AConvertNullToZero)
        AResult.ConvertTopNullToZero();
}

// On return AToken may have been replaced by the top item of AResult. That token stays on the
// stack and may be owned by it, so AResult must outlive the use of AToken. A nil token gives
// false.
bool EvaluateToReference(TgmSpreadSheetFormulaToken*& AToken, TgmSpreadSheetFormulaResult& AResult)
{
    // A chain that only begins with a reference (A1:A3*2, B1:INDEX(...))
    // is an expression: it is calculated like any other.
    if (AToken && (!AToken->IsReference() || AToken->Next())) {
        CalculateTokens(AToken, AResult, false);
        if (AResult.Count() > 0)
            AToken = AResult.LastItem();
    }
    return AToken && AToken->IsReference();
}

// A holder has no coordinates, so the target cell does not matter, and its children are added by
// CopyTokens. A derived class must override this, or CopyTokens rejects its copy.
TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaToken::CopyToken(int, int) const
{
    return new TgmSpreadSheetFormulaToken(); // an argument holder
}

// Copies AChain, its following siblings and all their descendants for the target cell. The answer
// is the head of the copy, or nil if a single token cannot be copied; a nil chain also gives nil.
// No owner is set here.
TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaToken::CopyTokens(const TgmSpreadSheetFormulaToken* AChain,
                                                                   int ATargetRow, int ATargetColumn)
{
    // Chains still to copy and the copy that takes them as children (nil:
    // the top chain). A work list: nesting never recurses.
    struct TPending
    {
        const TgmSpreadSheetFormulaToken* Source;
        TgmSpreadSheetFormulaToken* Parent;
    };
    // On the stack for the usual formula: a sheet copies hundreds of
    // thousands.
    QVarLengthArray<TPending, 16> pending;
    QVarLengthArray<TgmSpreadSheetFormulaToken*, 32> copies;
    if (AChain)
        pending.push_back({AChain, nullptr});
    TgmSpreadSheetFormulaToken* first = nullptr;
    TgmSpreadSheetFormulaToken* last = nullptr;
    while (!pending.empty()) {
        // The order in which the pending chains are taken does not matter: each one is copied
        // whole, from left to right, under its own parent.
        const TPending item = pending.back();
        pending.removeLast();
        for (const TgmSpreadSheetFormulaToken* token = item.Source; token; token = token->Next()) {
            TgmSpreadSheetFormulaToken* copy = token->CopyToken(ATargetRow, ATargetColumn);
            // A class that does not copy itself would come back as its base:
            // never take that for a copy.
            if (copy && typeid(*copy) != typeid(*token)) {
                delete copy;
                copy = nullptr;
            }
            if (!copy) {
                // Each copy is linked into the tree as soon as it is made, so freeing from the
                // head releases everything copied so far.
                DestroyTokens(first);
                return nullptr;
            }
            // The positions stay those of the source formula's text, whatever the target cell is.
            copy->SetSourceRange(token->SourceStart(), token->SourceFinish());
            if (item.Parent) {
                AddChild(item.Parent, copy);
            } else {
                if (!first)
                    first = copy;
                else
                    Add(last, copy);
                last = copy;
            }
            // The children are queued with the copy as their parent, which is already linked by
            // then.
            if (token->HasChildren())
                pending.push_back({token->FirstChild(), copy});
            copies.push_back(copy);
        }
    }
    // A call's parameter kinds follow its argument count: known once the
    // arguments are there, as after parsing.
    for (TgmSpreadSheetFormulaToken* copy : copies)
        copy->CopyCompleted();
    return first;
}
