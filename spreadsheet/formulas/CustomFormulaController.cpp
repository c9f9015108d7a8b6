#include "spreadsheet/formulas/CustomFormulaController.h"

#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/formulas/FormulaMessages.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/formulas/ReferenceTokens.h"
#include "spreadsheet/formulas/FunctionInfo.h"
#include "spreadsheet/formulas/UncalculableTokens.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/CustomView.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/references/ViewCaption.h"
#include "spreadsheet/model/ViewData.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Evaluations nested through references the ordering cannot see (iteration
// of circles, references computed at run time) stop here, reading 0, so
// that no input drives the call stack deep.
constexpr int MaxEvaluationDepth = 200;
// Evaluations one calculation may redo to tell a circle met on speculation
// from a true one (EnsureCalculated).
constexpr qint64 SpeculationBudget = 65536;

const IgmSpreadSheetViewCaption* CaptionOf(TgmSpreadSheetCustomView* AView)
{
    return AView ? dynamic_cast<const IgmSpreadSheetViewCaption*>(AView) : nullptr;
}

} // namespace

bool TgmSpreadSheetCustomFormulaList::Remove(TgmSpreadSheetCustomFormula* AFormula)
{
    auto it = std::find(FItems.begin(), FItems.end(), AFormula);
    if (it == FItems.end())
        return false;
    FItems.erase(it);
    return true;
}

TgmSpreadSheetCustomFormulaController::TgmSpreadSheetCustomFormulaController(TgmCustomSpreadSheet* ASpreadSheet)
    : TgmSpreadSheetFormulaController(ASpreadSheet)
{
    uiAddLocalizerListener(this);
    uiAddFormatControllerListener(this);
}

TgmSpreadSheetCustomFormulaController::~TgmSpreadSheetCustomFormulaController()
{
    uiRemoveFormatControllerListener(this);
    uiRemoveLocalizerListener(this);
    // The formulas go first, each leaving the indexes on its way.
    while (!FItems.empty())
        Delete(FItems.back().get());
}

// ---------------------------------------------------------------------------
// The list

void TgmSpreadSheetCustomFormulaController::Add(std::unique_ptr<TgmSpreadSheetCustomFormula> AFormula)
{
    TgmSpreadSheetCustomFormula* formula = AFormula.get();
    if (formula->FControllerIndex >= 0)
        return;
    formula->FControllerIndex = qint32(FItems.size());
    FItems.push_back(std::move(AFormula));
    RegisterReferences(formula, false);
}

void TgmSpreadSheetCustomFormulaController::Remove(TgmSpreadSheetCustomFormula* AFormula)
{
    const qint32 index = AFormula->FControllerIndex;
    if (index < 0 || size_t(index) >= FItems.size() || FItems[size_t(index)].get() != AFormula)
        return;
    FDependencies.Unregister(AFormula);
    FLookupReads.Forget(AFormula);
    FVolatileFormulas.erase(AFormula);
    DropDocumentValue(AFormula);
    std::erase_if(FCircularReferencePaths, [AFormula](const auto& APath) { return APath->Anchor() == AFormula; });
    TakeOffDirtyList(AFormula);
    if (AFormula->FIsArrayFormula) {
        // A formula its cell has let go of knows no sheet any more: then
        // every sheet's list is searched, so that none keeps a freed formula.
        auto it = FArrayFormulas.find(AFormula->View());
        if (it == FArrayFormulas.end() || !it->second->Remove(AFormula)) {
            for (it = FArrayFormulas.begin(); it != FArrayFormulas.end(); ++it)
                if (it->second->Remove(AFormula))
                    break;
        }
        if (it != FArrayFormulas.end() && it->second->Count() == 0)
            FArrayFormulas.erase(it);
    }
    // The last formula takes the freed place: removing many formulas stays
    // linear.
    FItems[size_t(index)].release();
    if (size_t(index) + 1 != FItems.size()) {
        FItems[size_t(index)] = std::move(FItems.back());
        FItems[size_t(index)]->FControllerIndex = index;
    }
    FItems.pop_back();
    AFormula->FControllerIndex = -1;
    std::erase(FEvaluated, AFormula);
    if (AFormula->FSetAside) {
        AFormula->FSetAside = false;
        std::erase(FSetAsideFormulas, AFormula);
    }
}

void TgmSpreadSheetCustomFormulaController::TakeOffDirtyList(TgmSpreadSheetCustomFormula* AFormula)
{
    if (AFormula->FDirtyIndex < 0)
        return;
    TgmSpreadSheetCustomFormula* last = FDirtyFormulas.back();
    FDirtyFormulas[size_t(AFormula->FDirtyIndex)] = last;
    last->FDirtyIndex = AFormula->FDirtyIndex;
    FDirtyFormulas.pop_back();
    AFormula->FDirtyIndex = -1;
}

void TgmSpreadSheetCustomFormulaController::Delete(TgmSpreadSheetCustomFormula* AFormula)
{
    const qint32 index = AFormula->FControllerIndex;
    if (index < 0 || size_t(index) >= FItems.size() || FItems[size_t(index)].get() != AFormula)
        return;
    std::unique_ptr<TgmSpreadSheetCustomFormula> owned(FItems[size_t(index)].release());
    FItems[size_t(index)].reset(AFormula);
    Remove(AFormula);
    owned.reset();
}

// ---------------------------------------------------------------------------
// Dependencies and dirty formulas

void TgmSpreadSheetCustomFormulaController::FormulaReferencesChanged(TgmSpreadSheetCustomFormula* AFormula)
{
    // Only the list's formulas are registered: Remove takes them out again.
    // A formula outside it (a defined name's, a cell's not yet placed) lives
    // on its owner's terms and would be left behind in the index when freed.
    if (AFormula->IsInController())
        RegisterReferences(AFormula, true);
}

void TgmSpreadSheetCustomFormulaController::RegisterReferences(TgmSpreadSheetCustomFormula* AFormula, bool AListed)
{
    // A large load adds millions: a new formula has nothing to take out.
    if (AListed)
        FDependencies.Unregister(AFormula);
    FDependencies.Register(AFormula, AFormula->View());
    if (AListed)
        FLookupReads.Forget(AFormula);
    bool isVolatile = false;
    for (TgmSpreadSheetFormulaToken* token = AFormula->FTokens; token && !isVolatile; token = token->Next())
        isVolatile = token->IsVolatile();
    if (isVolatile)
        FVolatileFormulas.insert(AFormula);
    else if (AListed && !FVolatileFormulas.empty())
        FVolatileFormulas.erase(AFormula);
    MarkDirty(AFormula);
}

void TgmSpreadSheetCustomFormulaController::SheetRemoved()
{
    FSheetRemoved = true;
    FColumnSums.ForgetAll();
    FAreaFacts.clear();
}

void TgmSpreadSheetCustomFormulaController::SheetsReordered()
{
    bool changed = false;
    // A deleted sheet: its readers, direct or through names (also inside
    // compiled formulas, whose names are not seen), read #REF! now. Deleting
    // a sheet is rare; every formula takes its references anew.
    const bool all = FSheetRemoved;
    FSheetRemoved = false;
    for (const auto& formula : FItems)
        if (all || formula->FReadsSheetSpan) {
            FormulaReferencesChanged(formula.get());
            changed = true;
        }
    if (changed && SpreadSheet())
        SpreadSheet()->AddChanges({sscData});
}

void TgmSpreadSheetCustomFormulaController::AllSheetsRemoving()
{
    // Marking the readers of every cell that goes, cell by cell, costs more
    // than freeing the cells: the readers go too. The block totals and the
    // facts about areas name the sheets' data, which goes.
    FAllSheetsGoing = true;
    FColumnSums.ForgetAll();
    FAreaFacts.clear();
}

void TgmSpreadSheetCustomFormulaController::AllSheetsRemoved()
{
    FAllSheetsGoing = false;
}

void TgmSpreadSheetCustomFormulaController::BeginBulkLoad(int AExpectedCount)
{
    FBulkLoading = true;
    // A load places values without telling of each.
    FColumnSums.ForgetAll();
    FAreaFacts.clear();
    // Most formulas read a cell or two.
    FDependencies.Reserve(qint64(std::max(AExpectedCount, 0)) * 2);
    FDirtyFormulas.reserve(FDirtyFormulas.size() + size_t(std::max(AExpectedCount, 0)));
    FItems.reserve(FItems.size() + size_t(std::max(AExpectedCount, 0)));
}

std::vector<std::pair<char*, std::size_t>> TgmSpreadSheetCustomFormulaController::BulkLoadRoom(bool ADirty) const
{
    const auto room = [](const auto& AList) {
        using TItem = typename std::decay_t<decltype(AList)>::value_type;
        return std::pair<char*, std::size_t>(
            reinterpret_cast<char*>(const_cast<TItem*>(AList.data() + AList.size())),
            (AList.capacity() - AList.size()) * sizeof(TItem));
    };
    if (!ADirty)
        return {room(FItems)};
    return {room(FItems), room(FDirtyFormulas)};
}

void TgmSpreadSheetCustomFormulaController::EndBulkLoad()
{
    if (!FBulkLoading)
        return;
    FBulkLoading = false;
    FDependencies.Trim();
    // The room made for formulas that kept their values after all: no
    // calculation comes to give it back.
    if (FDirtyFormulas.capacity() > 65536 && FDirtyFormulas.size() < FDirtyFormulas.capacity() / 4)
        FDirtyFormulas.shrink_to_fit();
}

void TgmSpreadSheetCustomFormulaController::DropStartingValues()
{
    for (const auto& formula : FItems)
        if (formula->HasResult() && !formula->FKeepsDocumentValue) {
            formula->ClearResult();
            if (formula->FDirtyIndex < 0) {
                formula->FDirtyIndex = qint32(FDirtyFormulas.size());
                FDirtyFormulas.push_back(formula.get());
            }
        }
}

void TgmSpreadSheetCustomFormulaController::InvalidateVolatileFormulas()
{
    // Formulas already dirty are walked too: a value given to a dirty
    // formula keeps it from being calculated.
    std::vector<TgmSpreadSheetCustomFormula*> pending(FVolatileFormulas.begin(), FVolatileFormulas.end());
    std::unordered_set<TgmSpreadSheetCustomFormula*> seen;
    while (!pending.empty()) {
        TgmSpreadSheetCustomFormula* formula = pending.back();
        pending.pop_back();
        if (formula->FControllerIndex < 0 || !seen.insert(formula).second)
            continue;
        DropDocumentValue(formula);
        formula->ClearResult();
        if (formula->FDirtyIndex < 0) {
            formula->FDirtyIndex = qint32(FDirtyFormulas.size());
            FDirtyFormulas.push_back(formula);
        }
        if (!formula->HasOwnerCell())
            continue;
        const TRect area = formula->FIsArrayFormula && !formula->ArrayFormulaSize().isEmpty()
                               ? formula->ArrayFormulaArea()
                               : TRect(formula->FAnchorColumn, formula->FAnchorRow, formula->FAnchorColumn,
                                       formula->FAnchorRow);
        FDependencies.ForEachDependent(formula->View(), area, [&pending, &seen](TgmSpreadSheetCustomFormula* ADependent) {
            if (!seen.count(ADependent))
                pending.push_back(ADependent);
        });
    }
}

void TgmSpreadSheetCustomFormulaController::CellChanged(TgmSpreadSheetCustomView* AView, IgmSpreadSheetViewData* AData,
                                                        int ARow, int AColumn)
{
    if (FAllSheetsGoing)
        return;
    // The block totals follow every change, the elements an array formula
    // writes included.
    if (AData && FColumnSums.HasTotals())
        FColumnSums.Forget(AData, ARow, AColumn);
    const bool marks = !(FCalculationInProcess || FUpdatingSlaveCells || FBulkLoading);
    if (!marks && FAreaFacts.empty())
        return;
    TgmSpreadSheetLookupReads::TChange change = LookupChange(AView, TRect(AColumn, ARow, AColumn, ARow), AData);
    if (!FAreaFacts.empty())
        ForgetAreaFacts(AView, AData, ARow, AColumn, marks ? &change : nullptr);
    if (!marks)
        return;
    MarkDependentsDirty(change);
    // What INDIRECT or OFFSET read is known only once they run: they are
    // calculated again after every change, which the next pass marks.
    FVolatilePending = !FVolatileFormulas.empty();
}

bool TgmSpreadSheetCustomFormulaController::DependentChanged(TgmSpreadSheetCustomFormula* ADependent)
{
    DropDocumentValue(ADependent);
    if (ADependent->FDirtyIndex < 0)
        return true;
    // Already waiting for its turn, it may hold a value given it meanwhile
    // (the one an undo put back with it, or a file kept), which would be
    // taken for its result: what it reads is not that value's any more.
    if (ADependent->HasResult())
        ADependent->ClearResult();
    return false;
}

void TgmSpreadSheetCustomFormulaController::MarkDirty(TgmSpreadSheetCustomFormula* AFormula)
{
    // False for a formula already dirty or outside the list.
    const auto mark = [this](TgmSpreadSheetCustomFormula* AItem) {
        if (AItem->FDirtyIndex >= 0 || AItem->FControllerIndex < 0)
            return false;
        AItem->FDirtyIndex = qint32(FDirtyFormulas.size());
        FDirtyFormulas.push_back(AItem);
        AItem->ClearResult();
        return true;
    };
    // Without a cell (or while a load files every formula dirty anyway)
    // nothing reads the formula: it alone is marked, with no work list.
    if (FBulkLoading || !AFormula->HasOwnerCell()) {
        mark(AFormula);
        return;
    }
    TMarking marking(*this);
    const size_t base = FMarkPending.size();
    FMarkPending.push_back(AFormula);
    while (FMarkPending.size() > base) {
        TgmSpreadSheetCustomFormula* formula = FMarkPending.back();
        FMarkPending.pop_back();
        if (!mark(formula) || !formula->HasOwnerCell())
            continue;
        const bool array = formula->FIsArrayFormula && !formula->ArrayFormulaSize().isEmpty();
        if (!array && !MayBeRead(formula->View(), formula->FAnchorRow, formula->FAnchorColumn))
            continue;
        const TRect area = array ? formula->ArrayFormulaArea()
                                 : TRect(formula->FAnchorColumn, formula->FAnchorRow, formula->FAnchorColumn,
                                         formula->FAnchorRow);
        FDependencies.ForEachDependent(formula->View(), area, [this](TgmSpreadSheetCustomFormula* ADependent) {
            if (DependentChanged(ADependent))
                FMarkPending.push_back(ADependent);
        });
    }
}

TgmSpreadSheetCustomFormulaController::TMarking::TMarking(TgmSpreadSheetCustomFormulaController& AController)
    : FController(AController)
{
    // What the stretches tell holds while the index stays as it is: for one
    // marking, which changes nothing in it.
    if (FController.FMarkingDepth++ != 0)
        return;
    FController.FMarkedInMarking = 0;
    if (!FController.FStretches.empty()) {
        FController.FStretches.clear();
        FController.FLastStretch = nullptr;
    }
}

TgmSpreadSheetCustomFormulaController::TMarking::~TMarking()
{
    // A marking cut short by an exception leaves nothing for the next.
    if (--FController.FMarkingDepth == 0)
        FController.FMarkPending.clear();
}

bool TgmSpreadSheetCustomFormulaController::MayBeRead(TgmSpreadSheetCustomView* AView, int ARow, int AColumn)
{
    // A column of formulas dirtied together (the members of a shared
    // formula reading a changed cell) is asked about as a stretch of rows
    // once enough of it is marked: when no formula reads any cell of the
    // stretch, its formulas are not looked up one by one. The answer for a
    // cell of a stretch nothing reads is empty, so the marking and its order
    // stay what the lookups cell by cell give.
    constexpr int StretchShift = 10;
    constexpr int MarksBeforeAsking = 32;
    // A marking of a few formulas keeps no stretches.
    if (FMarkedInMarking < MarksBeforeAsking) {
        ++FMarkedInMarking;
        return true;
    }
    const TStretchKey key{AView, (qint64(AColumn) << 32) | quint32(ARow >> StretchShift)};
    if (!FLastStretch || !(FLastStretchKey == key)) {
        FLastStretch = &FStretches[key];
        FLastStretchKey = key;
    }
    TStretch& stretch = *FLastStretch;
    if (stretch.Asked)
        return stretch.Read;
    if (++stretch.Marked < MarksBeforeAsking)
        return true;
    stretch.Asked = true;
    const int top = (ARow >> StretchShift) << StretchShift;
    const int bottom = std::min(top + (1 << StretchShift) - 1, gmSpreadSheetMaxRowIndex);
    bool read = false;
    FDependencies.ForEachDependent(AView, TRect(AColumn, top, AColumn, bottom),
                                   [&read](TgmSpreadSheetCustomFormula*) { read = true; });
    stretch.Read = read;
    return read;
}

TgmSpreadSheetLookupReads::TChange TgmSpreadSheetCustomFormulaController::LookupChange(TgmSpreadSheetCustomView* AView,
                                                                                       const TRect& AArea,
                                                                                       IgmSpreadSheetViewData* AData)
{
    // The cells of a sheet being freed are not to be read.
    const bool readable = !FLookupReads.IsEmpty() && AView && !AView->IsDestroying();
    return TgmSpreadSheetLookupReads::TChange(AView, AArea, readable ? (AData ? AData : ViewData(AView)) : nullptr);
}

void TgmSpreadSheetCustomFormulaController::MarkDependentsDirty(TgmSpreadSheetCustomView* AView, const TRect& AArea,
                                                                IgmSpreadSheetViewData* AData)
{
    MarkDependentsDirty(LookupChange(AView, AArea, AData));
}

void TgmSpreadSheetCustomFormulaController::MarkDependentsDirty(const TgmSpreadSheetLookupReads::TChange& AChange)
{
    TMarking marking(*this);
    const TgmSpreadSheetLookupReads::TChange& change = AChange;
    FDependencies.ForEachDependent(change.View, change.Area, [this, &change](TgmSpreadSheetCustomFormula* ADependent) {
        // A lookup reading the area only off the line it found stays.
        if (FLookupReads.Unaffected(ADependent, change))
            return;
        if (DependentChanged(ADependent))
            MarkDirty(ADependent);
    });
}

void TgmSpreadSheetCustomFormulaController::KeepDocumentValue(TgmSpreadSheetCustomFormula* AFormula,
                                                              const TuiVariant& AValue,
                                                              TgmSpreadSheetFormulaErrorCode AErrorCode)
{
    if (!AFormula->IsInController())
        return;
    FDocumentValues[AFormula] = {AValue, AErrorCode};
    AFormula->FKeepsDocumentValue = true;
    AFormula->SetStartingValue(AValue, AErrorCode);
}

void TgmSpreadSheetCustomFormulaController::ForgetDocumentValue(TgmSpreadSheetCustomFormula* AFormula)
{
    FDocumentValues.erase(AFormula);
    AFormula->FKeepsDocumentValue = false;
}

std::unique_ptr<TgmSpreadSheetFormulaResult> TgmSpreadSheetCustomFormulaController::DocumentResult(
    TgmSpreadSheetCustomFormula* AFormula)
{
    const auto kept = FDocumentValues.find(AFormula);
    if (kept == FDocumentValues.end() || !gmSpreadSheetHasUncalculableToken(AFormula->FTokens)) {
        ForgetDocumentValue(AFormula);
        return nullptr;
    }
    auto result = std::make_unique<TgmSpreadSheetFormulaResult>(AFormula);
    if (kept->second.ErrorCode != ecNone)
        result->SetError(kept->second.ErrorCode);
    else
        result->AddValue(kept->second.Value);
    return result;
}

// ---------------------------------------------------------------------------
// Recalculation

void TgmSpreadSheetCustomFormulaController::ClearFormulasResults()
{
    for (const auto& formula : FItems)
        formula->ClearResult();
}

void TgmSpreadSheetCustomFormulaController::UpdateAnchorsAndBounds()
{
    for (const auto& formula : FItems)
        formula->UpdateArrayFormulaArea();
}

void TgmSpreadSheetCustomFormulaController::Calculate()
{
    RunCalculation(true);
}

void TgmSpreadSheetCustomFormulaController::CalculateChanged()
{
    // The formulas being loaded are dirty until all of them are placed:
    // one calculated now could read a cell whose formula is still to come.
    if (FBulkLoading)
        return;
    RunCalculation(false);
}

void TgmSpreadSheetCustomFormulaController::FormulaEvaluated(TgmSpreadSheetCustomFormula* AFormula)
{
    FEvaluated.push_back(AFormula);
    // A value its document kept does not come from what the lookups read,
    // nor does the 0 of a circle: a change that could not alter what they
    // found must still reach the formula once the circle is broken.
    const bool circle = AFormula->FResultValue && AFormula->FResultValue->HasCircularReferences();
    FLookupReads.Evaluated(AFormula, !AFormula->FKeepsDocumentValue && !AFormula->FIsArrayFormula && !circle);
}

bool TgmSpreadSheetCustomFormulaController::DropFormulaHiddenByArray(int AIndex)
{
    TgmSpreadSheetCustomFormula* formula = FItems[size_t(AIndex)].get();
    if (formula->FIsArrayFormula || !formula->HasOwnerCell())
        return false;
    TgmSpreadSheetCustomFormula* array = nullptr;
    if (IsPartOfArrayFormula(formula->View(), formula->FAnchorRow, formula->FAnchorColumn, &array) != 2)
        return false;
    FormulaDropped(formula);
    return true;
}

void TgmSpreadSheetCustomFormulaController::FormulaDropped(TgmSpreadSheetCustomFormula* AFormula)
{
    Delete(AFormula);
}

void TgmSpreadSheetCustomFormulaController::RunCalculation(bool AFull)
{
    if (FCalculationInProcess)
        return;
    FCalculationInProcess = true;
    FCircularPath = nullptr;
    FCachedView = nullptr;
    FCachedViewData = nullptr;
    FEvaluated.clear();
    FColumnSums.Clear();
    FAreaFactsAsked.clear();
    FSpeculationBudget = SpeculationBudget;
    try {
        if (AFull) {
            FCircularReferencePaths.clear();
            ClearFormulasResults();
            UpdateAnchorsAndBounds();
            for (TgmSpreadSheetCustomFormula* formula : FDirtyFormulas)
                formula->FDirtyIndex = -1;
            FDirtyFormulas.clear();
            // Array formulas first: a cell formula left inside another
            // formula's array area is dropped before it would be read.
            for (int i = 0; i < Count();) {
                if (!DropFormulaHiddenByArray(i))
                    ++i;
            }
            for (int i = 0; i < Count(); ++i)
                CalculateFormula(FItems[size_t(i)].get());
        } else {
            FVolatilePending = false;
            for (TgmSpreadSheetCustomFormula* formula : FVolatileFormulas)
                if (formula->FDirtyIndex < 0)
                    MarkDirty(formula);
            const size_t knownPaths = FCircularReferencePaths.size();
            while (!FDirtyFormulas.empty()) {
                TgmSpreadSheetCustomFormula* formula = FDirtyFormulas.back();
                FDirtyFormulas.pop_back();
                formula->FDirtyIndex = -1;
                if (formula->FControllerIndex >= 0 && !formula->HasResult())
                    CalculateFormula(formula);
            }
            ForgetRecalculatedPaths(knownPaths);
        }
    } catch (...) {
        ClearSetAside();
        for (TgmSpreadSheetCustomFormula* formula : FEvaluated)
            for (TgmSpreadSheetFormulaToken* token = formula->FTokens; token; token = token->Next())
                token->ClearCachedResult();
        FEvaluated.clear();
        FColumnSums.Clear();
        FAreaFacts.clear();
        FLookupReads.EndPass();
        FRoundValues.clear();
        FRoundResults.clear();
        FIterationCircle = false;
        FCalculationInProcess = false;
        FCircularPath = nullptr;
        throw;
    }
    ClearSetAside();
    // A compact formula that took the full evaluation (an input that is no
    // plain number) lets its tree go again once its result is a number or
    // an error.
    for (TgmSpreadSheetCustomFormula* formula : FEvaluated)
        if (!formula->DropEvaluationTokens())
            for (TgmSpreadSheetFormulaToken* token = formula->FTokens; token; token = token->Next())
                token->ClearCachedResult();
    FEvaluated.clear();
    // A document's load leaves the list of dirty formulas long and empty:
    // its room (a pointer per formula) goes back.
    if (FDirtyFormulas.empty() && FDirtyFormulas.capacity() > 65536)
        FDirtyFormulas.shrink_to_fit();
    FColumnSums.Clear();
    FLookupReads.EndPass();
    FCalculationInProcess = false;
}

void TgmSpreadSheetCustomFormulaController::ClearSetAside()
{
    for (TgmSpreadSheetCustomFormula* formula : FSetAsideFormulas)
        formula->FSetAside = false;
    FSetAsideFormulas.clear();
}

void TgmSpreadSheetCustomFormulaController::ForgetRecalculatedPaths(size_t AKnownCount)
{
    // A circle found before stays listed while nothing it runs through
    // changed: its formulas were not calculated again. One whose anchor was
    // calculated in this pass was looked for again, and is listed anew (after
    // the known ones) if it still closes.
    if (AKnownCount == 0)
        return;
    const std::unordered_set<TgmSpreadSheetCustomFormula*> evaluated(FEvaluated.begin(), FEvaluated.end());
    const auto known = FCircularReferencePaths.begin() + qsizetype(AKnownCount);
    const auto kept = std::remove_if(FCircularReferencePaths.begin(), known, [&evaluated](const auto& APath) {
        return evaluated.count(APath->Anchor()) > 0;
    });
    FCircularReferencePaths.erase(kept, known);
}

TgmSpreadSheetFormulaResult* TgmSpreadSheetCustomFormulaController::PreviousRoundResult(
    TgmSpreadSheetCustomFormula* AFormula)
{
    FIterationCircle = true;
    const auto known = FRoundValues.find(AFormula);
    auto result = std::make_unique<TgmSpreadSheetFormulaResult>(AFormula);
    if (known != FRoundValues.end())
        result->AddValue(known->second);
    else
        result->AddValue(qint32(0));
    FRoundResults.push_back(std::move(result));
    return FRoundResults.back().get();
}

void TgmSpreadSheetCustomFormulaController::IterateCircle(TgmSpreadSheetCustomFormula* AFormula, size_t AFirstEvaluated)
{
    // Every round calculates the formulas of the first one again, each
    // reading the values its circle had after the round before; the rounds
    // stop at the workbook's count or once no value changes. The rounds run
    // one after the other, so the count, not the stack, bounds the work.
    // The count includes the plain calculation that found the circle.
    const int rounds = AFormula->GetMaxIterationCount() - 1;
    for (int round = 1; round < rounds && FIterationCircle; ++round) {
        bool changed = false;
        for (size_t i = AFirstEvaluated; i < FEvaluated.size(); ++i) {
            TgmSpreadSheetCustomFormula* formula = FEvaluated[i];
            if (!formula->HasResult())
                continue;
            const TuiVariant value = formula->CachedResult()->Value();
            auto [it, added] = FRoundValues.try_emplace(formula, value);
            if (added || !(it->second == value)) {
                it->second = value;
                changed = true;
            }
        }
        if (!changed)
            break;
        for (size_t i = AFirstEvaluated; i < FEvaluated.size(); ++i) {
            TgmSpreadSheetCustomFormula* formula = FEvaluated[i];
            formula->ClearResult();
            for (TgmSpreadSheetFormulaToken* token = formula->FTokens; token; token = token->Next())
                token->ClearCachedResult();
        }
        FEvaluated.resize(AFirstEvaluated);
        FIterationCircle = false;
        AFormula->ResultValue();
    }
    FRoundValues.clear();
    FRoundResults.clear();
    FIterationCircle = false;
}

void TgmSpreadSheetCustomFormulaController::CalculateFormula(TgmSpreadSheetCustomFormula* AFormula)
{
    FCircularReference = false;
    FIterationCircle = false;
    const size_t firstEvaluated = FEvaluated.size();
    if (!FCalculationInProcess)
        AFormula->EnsureResult();
    else if (!AFormula->HasResult())
        EnsureCalculated(AFormula, false);
    if (FIterationCircle && !FCircularReference)
        IterateCircle(AFormula, firstEvaluated);
    if (!FCircularReference)
        return;
    // The circle may be one a precedent met rather than AFormula's own (the
    // speculation budget spent, it is no longer told apart). Every result
    // this turn gave with the circle's 0 goes: the trace below finds
    // whether AFormula closes a circle, and the others have their turn after
    // it, each reading what is final by then.
    std::vector<TgmSpreadSheetCustomFormula*> marked;
    for (size_t i = firstEvaluated; i < FEvaluated.size(); ++i) {
        TgmSpreadSheetCustomFormula* formula = FEvaluated[i];
        if (formula != AFormula && formula->FResultValue && formula->FResultValue->HasCircularReferences()) {
            formula->ClearResult();
            for (TgmSpreadSheetFormulaToken* token = formula->FTokens; token; token = token->Next())
                token->ClearCachedResult();
            marked.push_back(formula);
        }
    }
    AFormula->ClearResult();
    for (TgmSpreadSheetFormulaToken* token = AFormula->FTokens; token; token = token->Next())
        token->ClearCachedResult();
    FCircularReference = false;
    auto path = std::make_unique<TgmSpreadSheetReferencePath>(CaptionOf(AFormula->View()), AFormula->FAnchorRow,
                                                              AFormula->FAnchorColumn);
    path->SetAnchor(AFormula);
    FCircularPath = path.get();
    try {
        AFormula->ResultValue();
    } catch (...) {
        FCircularPath = nullptr;
        throw;
    }
    // Once handed to the list the path is no longer extended by later
    // evaluations.
    FCircularPath = nullptr;
    if (FCircularReference)
        FCircularReferencePaths.push_back(std::move(path));
    // The marked formulas' turns come next, each one's own marked ones
    // before the rest, as nested turns would take them; one stack for the
    // whole walk keeps the depth of the call stack at one however long a
    // chain of circles is.
    FCircleFollowUps.insert(FCircleFollowUps.end(), marked.rbegin(), marked.rend());
    if (FFollowingUpCircles)
        return;
    FFollowingUpCircles = true;
    TuiScopeExit done([this] {
        FFollowingUpCircles = false;
        FCircleFollowUps.clear();
    });
    while (!FCircleFollowUps.empty()) {
        TgmSpreadSheetCustomFormula* formula = FCircleFollowUps.back();
        FCircleFollowUps.pop_back();
        if (!formula->HasResult())
            CalculateFormula(formula);
    }
}

TgmSpreadSheetFormulaResult* TgmSpreadSheetCustomFormulaController::EnsureCalculated(TgmSpreadSheetCustomFormula* AFormula,
                                                                                   bool AWantResult)
{
    if (AFormula->HasResult())
        return AWantResult ? AFormula->CachedResult() : nullptr;
    // A formula only waiting on the stack below (not being evaluated) is
    // read before its turn when the order of the references differs from
    // what evaluation reads: C5 =SUM(Top)*F1 refers to F1 but stops at the
    // error of SUM(Top). Without iteration it is calculated now, so that
    // only a formula that really reads itself is a circle; with iteration the
    // rounds settle such a read.
    const bool waiting = AFormula->FOnCalculationStack && AFormula->GetMaxIterationCount() > 1;
    if (AFormula->FIteration > 0 || waiting || FEvaluationDepth >= MaxEvaluationDepth) {
        // A circle: the formula is being evaluated, or it waits for formulas
        // that read it. With iteration on it reads its value of the previous
        // round (CalculateFormula runs the rounds); without it (and past the
        // depth cap) it reads 0 as at the iteration limit.
        if (AFormula->GetMaxIterationCount() > 1 && FEvaluationDepth < MaxEvaluationDepth)
            return PreviousRoundResult(AFormula);
        if (FEvaluationDepth >= MaxEvaluationDepth)
            FCircularReference = true;
        return AFormula->Evaluate(true);
    }
    // Plain arithmetic over cells whose values are there (most formulas of a
    // large sheet, once what they read is calculated) needs no ordering.
    if (!AFormula->FOnCalculationStack && AFormula->EvaluatePlain(*this))
        return AWantResult ? AFormula->CachedResult() : nullptr;

    // The formulas AFormula refers to are calculated first, deepest first,
    // from an explicit stack; each then evaluates reading only cached
    // results. They are calculated ahead on speculation: AFormula may never
    // read them (IF, an error met first), so a circle one of them meets is
    // not yet AFormula's. The results that circle gave are dropped, and those
    // formulas are calculated when they are read or have their own turn,
    // where a true circle is met again. Such a formula is set aside for
    // the rest of the calculation, and so is a formula waiting to be
    // calculated ahead that reads one: neither is calculated ahead again,
    // only when read or in its own turn. Without that, every formula
    // waiting on the stack walked the same circle again, and a small circle
    // or a chain reading one cost many times its size.
    // The stacks are the controller's, kept between formulas: a nested call
    // (a reference found while evaluating) works above this one's part.
    const size_t frameBase = FFrames.size();
    const size_t pendingBase = FPending.size();
    auto push = [&](TgmSpreadSheetCustomFormula* AItem) {
        AItem->FOnCalculationStack = true;
        const size_t begin = FPending.size();
        CollectPendingPrecedents(AItem, FPending);
        FFrames.push_back({AItem, begin, begin, FPending.size()});
    };
    // A circle met while one formula calculates marks that formula (and,
    // through what they read, the formulas reading it), not the unrelated
    // precedents calculated after it.
    bool circular = FCircularReference;
    ++FEvaluationDepth;
    try {
        push(AFormula);
        while (FFrames.size() > frameBase) {
            TCalculationFrame& frame = FFrames.back();
            if (frame.Next < frame.End) {
                TgmSpreadSheetCustomFormula* precedent = FPending[frame.Next++];
                if (!precedent->HasResult() && !precedent->FOnCalculationStack && precedent->FIteration == 0 &&
                    !precedent->FSetAside)
                    push(precedent);
                continue;
            }
            TgmSpreadSheetCustomFormula* formula = frame.Formula;
            const auto setAside = [](TgmSpreadSheetCustomFormula* AItem) {
                return AItem->FSetAside && !AItem->HasResult();
            };
            if (!FSetAsideFormulas.empty() && formula != AFormula && !formula->FSetAside && FSpeculationBudget > 0 &&
                std::any_of(FPending.begin() + qsizetype(frame.Begin), FPending.begin() + qsizetype(frame.End),
                            setAside)) {
                formula->FSetAside = true;
                FSetAsideFormulas.push_back(formula);
            }
            FPending.resize(frame.Begin);
            FFrames.pop_back();
            formula->FOnCalculationStack = false;
            if (!formula->HasResult() && (formula == AFormula || !formula->FSetAside)) {
                FCircularReference = false;
                const size_t evaluatedBefore = FEvaluated.size();
                const int pathBefore = FCircularPath ? FCircularPath->Count() : 0;
                formula->Evaluate(false);
                if (FCircularReference && formula != AFormula && FSpeculationBudget > 0) {
                    ForgetSpeculativeResults(evaluatedBefore);
                    // The reads of a result thrown away are no steps of the
                    // path being traced.
                    if (FCircularPath)
                        FCircularPath->Truncate(pathBefore);
                }
                circular = circular || FCircularReference;
            }
        }
    } catch (...) {
        for (size_t i = frameBase; i < FFrames.size(); ++i)
            FFrames[i].Formula->FOnCalculationStack = false;
        FFrames.resize(frameBase);
        FPending.resize(pendingBase);
        --FEvaluationDepth;
        FCircularReference = circular || FCircularReference;
        throw;
    }
    --FEvaluationDepth;
    FCircularReference = circular;
    if (AFormula->HasResult())
        return AWantResult ? AFormula->CachedResult() : nullptr;
    return AFormula->Evaluate(true);
}

void TgmSpreadSheetCustomFormulaController::ForgetSpeculativeResults(size_t AFirstEvaluated)
{
    // Results without the circle flag came before the circle was met, from
    // values that were final: they stay.
    FSpeculationBudget -= qint64(FEvaluated.size() - AFirstEvaluated);
    for (size_t i = AFirstEvaluated; i < FEvaluated.size(); ++i) {
        TgmSpreadSheetCustomFormula* formula = FEvaluated[i];
        if (!formula->FResultValue || !formula->FResultValue->HasCircularReferences())
            continue;
        formula->ClearResult();
        for (TgmSpreadSheetFormulaToken* token = formula->FTokens; token; token = token->Next())
            token->ClearCachedResult();
        if (!formula->FSetAside) {
            formula->FSetAside = true;
            FSetAsideFormulas.push_back(formula);
        }
    }
    FCircularReference = false;
}

void TgmSpreadSheetCustomFormulaController::CollectPendingPrecedents(
    TgmSpreadSheetCustomFormula* AFormula, std::vector<TgmSpreadSheetCustomFormula*>& APrecedents)
{
    TgmSpreadSheetCustomView* ownView = AFormula->View();
    auto consider = [&APrecedents](TgmSpreadSheetCustomFormula* AItem) {
        if (AItem && !AItem->HasResult() && !AItem->FOnCalculationStack && AItem->FIteration == 0 &&
            !AItem->FSetAside)
            APrecedents.push_back(AItem);
    };
    AFormula->EnumReferences(
        TgmSpreadSheetFormulaEnumReferencesProc([&](const TRect& AArea, TgmSpreadSheetCustomView* AView) {
            TgmSpreadSheetCustomView* view = AView ? AView : ownView;
            IgmSpreadSheetViewData* data = ViewDataOf(view);
            if (!data)
                return;
            const TRect area = gmSpreadSheetValidateArea(AArea);
            if (area.Left == area.Right && area.Top == area.Bottom) {
                if (IgmSpreadSheetCellData* cell = data->GetCellData(area.Top, area.Left))
                    consider(CellFormula(cell));
            } else if (!HoldsNoFormula(view, area)) {
                data->ForEachCell(area, [&consider](IgmSpreadSheetCellData* ACell) { consider(CellFormula(ACell)); });
            }
            auto arrays = FArrayFormulas.find(view);
            if (arrays != FArrayFormulas.end())
                for (int i = 0; i < arrays->second->Count(); ++i) {
                    TgmSpreadSheetCustomFormula* array = arrays->second->Items(i);
                    TRect common;
                    if (gmSpreadSheetIntersectAreas(array->ArrayFormulaArea(), area, common))
                        consider(array);
                }
        }),
        true);
}

// ---------------------------------------------------------------------------
// Array formulas

void TgmSpreadSheetCustomFormulaController::AddArrayFormula(TgmSpreadSheetCustomFormula* AFormula)
{
    auto& list = FArrayFormulas[AFormula->View()];
    if (!list)
        list = std::make_unique<TgmSpreadSheetCustomFormulaList>();
    list->Add(AFormula);
}

void TgmSpreadSheetCustomFormulaController::EnumArrayFormulas(TgmSpreadSheetCustomView* AView,
                                                              const TgmSpreadSheetEnumFormulasFunc& AProc) const
{
    auto it = FArrayFormulas.find(AView);
    if (it == FArrayFormulas.end())
        return;
    for (int i = 0; i < it->second->Count(); ++i)
        if (!AProc(it->second->Items(i)))
            break;
}

int TgmSpreadSheetCustomFormulaController::IsPartOfArrayFormula(TgmSpreadSheetCustomView* AView, int ARow,
                                                                int AColumn,
                                                                TgmSpreadSheetCustomFormula** AFormula) const
{
    if (AFormula)
        *AFormula = nullptr;
    auto it = FArrayFormulas.find(AView);
    if (it == FArrayFormulas.end())
        return 0;
    for (int i = 0; i < it->second->Count(); ++i) {
        TgmSpreadSheetCustomFormula* formula = it->second->Items(i);
        if (gmSpreadSheetAreaContainsCell(formula->ArrayFormulaArea(), ARow, AColumn)) {
            if (AFormula)
                *AFormula = formula;
            return formula->FAnchorRow == ARow && formula->FAnchorColumn == AColumn ? 1 : 2;
        }
    }
    return 0;
}

void TgmSpreadSheetCustomFormulaController::GetArrayFormulaCellValue(TgmSpreadSheetCustomFormula* AFormula,
                                                                     TuiVariant& AValue,
                                                                     TgmSpreadSheetFormulaErrorCode& AErrorCode,
                                                                     int AColumn, int ARow)
{
    if (AFormula->FReadingValue) {
        // The array's elements read its own cells ({=A1} over A1:A4): a
        // circle, whose cells read 0.
        if (FCalculationInProcess)
            FCircularReference = true;
        AValue = qint32(0);
        AErrorCode = ecNone;
        return;
    }
    AFormula->FReadingValue = true;
    TuiScopeExit reading([AFormula] { AFormula->FReadingValue = false; });
    TgmSpreadSheetFormulaResult* result = AFormula->CalculatingSubResult();
    if (!result || result->Count() == 0)
        result = AFormula->ResultValue();
    if (result->Validate() && result->Count() > 0) {
        TgmSpreadSheetFormulaToken* top = result->LastItem();
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        const TgmSpreadSheetFormulaTokenDimension dimension = top->GetDimension(code);
        if (dimension.RowCount == 0 && dimension.ColumnCount == 0)
            top->SetIsDirty(true);
        AErrorCode = ecNone;
        top->GetValueFromArray(ARow - AFormula->FAnchorRow, AColumn - AFormula->FAnchorColumn, AValue, AErrorCode);
        if (AErrorCode != ecNone)
            AValue = gmSpreadSheetErrorCodeToString(AErrorCode);
    } else {
        AValue = result->Value();
        AErrorCode = result->ErrorCode();
    }
}

void TgmSpreadSheetCustomFormulaController::UpdateSlaveCells(TgmSpreadSheetCustomView* AView,
                                                             TgmSpreadSheetCustomFormula* AFormula)
{
    IgmSpreadSheetViewData* data = ViewData(AView);
    if (!data)
        throw EgmSpreadSheetError(sgmErrorViewDataNotSupported.Text());
    const bool saved = FUpdatingSlaveCells;
    FUpdatingSlaveCells = true;
    try {
        const TRect area = AFormula->ArrayFormulaArea();
        for (int row = area.Top; row <= area.Bottom; ++row)
            for (int column = area.Left; column <= area.Right; ++column) {
                if (row == area.Top && column == area.Left)
                    continue;
                TuiVariant value;
                TgmSpreadSheetFormulaErrorCode code = ecNone;
                GetArrayFormulaCellValue(AFormula, value, code, column, row);
                if (value.IsEmpty())
                    value = 0;
                data->SetCellValue(row, column, code, value);
            }
    } catch (...) {
        FUpdatingSlaveCells = saved;
        throw;
    }
    FUpdatingSlaveCells = saved;
}

// ---------------------------------------------------------------------------
// Cell values

IgmSpreadSheetViewData* TgmSpreadSheetCustomFormulaController::ViewData(TgmSpreadSheetCustomView* AView)
{
    return AView ? dynamic_cast<IgmSpreadSheetViewData*>(AView) : nullptr;
}

IgmSpreadSheetViewData* TgmSpreadSheetCustomFormulaController::ColumnSumsData(TgmSpreadSheetCustomView* AView,
                                                                              int ATop, int ABottom)
{
    if (!FCalculationInProcess || !TgmSpreadSheetColumnSums::Covers(ATop, ABottom))
        return nullptr;
    // Array formulas write their elements into cells while the pass runs.
    const auto arrays = FArrayFormulas.find(AView);
    if (arrays != FArrayFormulas.end() && arrays->second->Count() > 0)
        return nullptr;
    return ViewDataOf(AView);
}

bool TgmSpreadSheetCustomFormulaController::TrySumArea(TgmSpreadSheetCustomView* AView, const TRect& AArea,
                                                       long double& ASum, int& ACount)
{
    IgmSpreadSheetViewData* data = ColumnSumsData(AView, AArea.Top, AArea.Bottom);
    return data && FColumnSums.TrySum(data, AArea.Left, AArea.Right, AArea.Top, AArea.Bottom, ASum, ACount);
}

bool TgmSpreadSheetCustomFormulaController::HoldsNoFormula(TgmSpreadSheetCustomView* AView, const TRect& AArea)
{
    // The blocks' totals outlive the pass: a large area read again after an
    // edit is not walked again for its formulas.
    IgmSpreadSheetViewData* data = ColumnSumsData(AView, AArea.Top, AArea.Bottom);
    return data && FColumnSums.HasNoFormula(data, AArea.Left, AArea.Right, AArea.Top, AArea.Bottom);
}

bool TgmSpreadSheetCustomFormulaController::TryCountArea(TgmSpreadSheetCustomView* AView, const TRect& AArea,
                                                         const QString& ACriterion, bool ABlankMatches,
                                                         const std::function<bool(int, int)>& AMatches, qint64& ACount)
{
    // A walk cut short by a circle counts what it saw: it walks.
    IgmSpreadSheetViewData* data = CircularReference() ? nullptr : ColumnSumsData(AView, AArea.Top, AArea.Bottom);
    return data && FColumnSums.TryCount(data, AArea.Left, AArea.Right, AArea.Top, AArea.Bottom, ACriterion,
                                        ABlankMatches, AMatches, ACount);
}

TgmSpreadSheetCustomFormulaController::TAreaFact* TgmSpreadSheetCustomFormulaController::AreaFact(
    TgmSpreadSheetCustomView* AView, const TRect& AArea, int AKind,
    const std::function<std::unique_ptr<TAreaFact>()>& AMake)
{
    // A fact kept follows every value put into its area and goes when a
    // formula enters it: only the array formulas, which write into cells as
    // they calculate, are looked for again.
    const TAreaFactKey key{AView, AKind, AArea.Left, AArea.Top, AArea.Right, AArea.Bottom};
    const auto known = FAreaFacts.find(key);
    if (known != FAreaFacts.end())
        return ColumnSumsData(AView, AArea.Top, AArea.Bottom) ? known->second.get() : nullptr;
    if (!HoldsNoFormula(AView, AArea))
        return nullptr;
    if (FAreaFactsAsked.insert(key).second)
        return nullptr;
    return FAreaFacts.emplace(key, AMake()).first->second.get();
}

void TgmSpreadSheetCustomFormulaController::ForgetAreaFacts(TgmSpreadSheetCustomView* AView,
                                                            IgmSpreadSheetViewData* AData, int ARow, int AColumn,
                                                            TgmSpreadSheetLookupReads::TChange* AChange)
{
    // A fact follows a value put into its area. Array formulas write into
    // cells as they calculate, and a formula's value is not at hand: then,
    // and for a sheet being freed, the facts of the cell go.
    const auto arrays = FArrayFormulas.find(AView);
    bool follows = AData && AView && !AView->IsDestroying() &&
                   (arrays == FArrayFormulas.end() || arrays->second->Count() == 0);
    if (follows) {
        IgmSpreadSheetCellData* cell = AData->GetCellData(ARow, AColumn);
        follows = !cell || cell->GetDataType() != cdtFormula;
    }
    std::erase_if(FAreaFacts, [&](const auto& AFact) {
        const TAreaFactKey& key = AFact.first;
        if (!(key.View == AView && ARow >= key.Top && ARow <= key.Bottom && AColumn >= key.Left &&
              AColumn <= key.Right))
            return false;
        if (!follows)
            return true;
        if (AChange)
            if (const TgmSpreadSheetKeyIndex* index = AFact.second->KeyIndex())
                FLookupReads.TakeKeyLines(*AChange, TRect(key.Left, key.Top, key.Right, key.Bottom), *index);
        return !AFact.second->Follow(*this, AView, AData, ARow, AColumn);
    });
}

void TgmSpreadSheetCustomFormulaController::LookupRead(TgmSpreadSheetCustomFormula* AFormula,
                                                       TgmSpreadSheetCustomView* AView, const TRect& ATable,
                                                       bool AVertical, bool AExact, bool AText, const void* ASite,
                                                       int ALine)
{
    // Only an evaluation that FormulaEvaluated ends tells.
    if (FCalculationInProcess && AFormula->IsInController() && AFormula->Iteration() > 0)
        FLookupReads.Read(AFormula, AView ? AView : AFormula->View(), ATable, AVertical, AExact, AText, ASite, ALine);
}

IgmSpreadSheetViewData* TgmSpreadSheetCustomFormulaController::ViewDataOf(TgmSpreadSheetCustomView* AView)
{
    if (!FCalculationInProcess)
        return ViewData(AView);
    if (AView != FCachedView) {
        FCachedView = AView;
        FCachedViewData = ViewData(AView);
    }
    return FCachedViewData;
}

TgmSpreadSheetCustomFormula* TgmSpreadSheetCustomFormulaController::CellFormula(IgmSpreadSheetCellData* ACell)
{
    if (!ACell || ACell->GetDataType() != cdtFormula)
        return nullptr;
    return ACell->GetAsFormula();
}

bool TgmSpreadSheetCustomFormulaController::GetPlainCellNumber(TgmSpreadSheetCustomView* AView, int ARow, int AColumn,
                                                               double& AValue, bool& AInteger)
{
    if (ARow < 0 || ARow > gmSpreadSheetMaxRowIndex || AColumn < 0 || AColumn > gmSpreadSheetMaxColumnIndex)
        return false;
    IgmSpreadSheetViewData* data = ViewDataOf(AView);
    if (!data || IsPartOfArrayFormula(AView, ARow, AColumn, nullptr) != 0)
        return false;
    IgmSpreadSheetCellData* cell = data->GetCellData(ARow, AColumn);
    TuiVariant value;
    if (cell) {
        switch (cell->GetDataType()) {
        case cdtError:
            return false;
        case cdtFloat:
        case cdtDateTime:
            AValue = cell->GetAsFloat();
            AInteger = false;
            return true;
        case cdtInteger:
            AValue = cell->GetAsFloat();
            AInteger = true;
            return true;
        case cdtFormula: {
            TgmSpreadSheetCustomFormula* formula = CellFormula(cell);
            auto settled = [formula]() {
                return formula->HasResult() && !formula->CalculatingSubResult() &&
                       formula->GetActualErrorCode() == ecNone &&
                       !(formula->FResultValue && formula->FResultValue->HasCircularReferences());
            };
            if (!formula || !settled())
                return false;
            value = formula->ActualValue();
            if (!settled())
                return false;
            break;
        }
        default:
            value = cell->GetAsVariant();
            break;
        }
    }
    // The operators read a blank as the integer 0.
    if (value.IsEmptyOrNull() || value.VarType() == varInteger) {
        AValue = value.IsEmptyOrNull() ? 0 : double(value.IntegerValue());
        AInteger = true;
        return true;
    }
    if (value.VarType() != varDouble)
        return false;
    AValue = value.DoubleValue();
    AInteger = false;
    return true;
}

void TgmSpreadSheetCustomFormulaController::GetCellValue(TgmSpreadSheetCustomView* AView,
                                                         IgmSpreadSheetViewData* AViewData, int ARow, int AColumn,
                                                         TgmSpreadSheetFormulaErrorCode& AErrorCode, TuiVariant& AValue)
{
    AValue = TuiVariant();
    AErrorCode = ecNone;
    IgmSpreadSheetCellData* cell = AViewData->GetCellData(ARow, AColumn);
    if (!cell)
        return;
    switch (cell->GetDataType()) {
    case cdtError:
        AErrorCode = cell->GetAsError();
        AValue = gmSpreadSheetErrorCodeToString(AErrorCode);
        break;
    case cdtDateTime:
        AValue = cell->GetAsFloat();
        break;
    case cdtFormula: {
        TgmSpreadSheetCustomFormula* formula = CellFormula(cell);
        if (!formula)
            break;
        const IgmSpreadSheetViewCaption* caption = CaptionOf(AView);
        if (FCircularPath)
            FCircularPath->Add(ARow, AColumn, caption);
        TgmSpreadSheetFormulaResult* result = formula->CalculatingSubResult();
        if (!result || result->Count() == 0) {
            formula->EnsureResult();
            result = formula->HasPlainResult() ? nullptr : formula->ResultValue();
        }
        if (result && result->HasCircularReferences())
            FCircularReference = true;
        // The value first: an area that does not intersect the reading cell
        // finds its #VALUE! only when its value is taken.
        AValue = formula->ActualValue();
        AErrorCode = result ? result->ErrorCode() : ecNone;
        if (FCircularPath && !FCircularReference)
            FCircularPath->Remove(ARow, AColumn, caption);
        break;
    }
    default:
        AValue = cell->GetAsVariant();
        break;
    }
}

// ---------------------------------------------------------------------------
// Circular references

void TgmSpreadSheetCustomFormulaController::CheckCircularReferences()
{
    if (FHasCircularReferences && !FCircularReferencePaths.empty())
        return;
    FHasCircularReferences = !FCircularReferencePaths.empty();
    if (FHasCircularReferences)
        throw EgmSpreadSheetCircularReferencesError(sgmErrorCircularMessage.Text());
}

QString TgmSpreadSheetCustomFormulaController::CircularReferencePathsAsString() const
{
    QStringList lines;
    for (const auto& path : FCircularReferencePaths)
        lines.append(sgmErrorCircularPathPrefix.Text() + path->StepTexts().join(QStringLiteral(" -> ")));
    return lines.join(QStringLiteral("\r\n"));
}

// ---------------------------------------------------------------------------
// Settings

void TgmSpreadSheetCustomFormulaController::UpdateFormatSettings()
{
    if (TgmSpreadSheetFormatSettings* settings = FormatSettings())
        settings->UpdateSettings();
}

void TgmSpreadSheetCustomFormulaController::FormatSettingsChanged()
{
    UpdateFormatSettings();
    // Function names follow the language of the settings.
    FunctionsRepository().TranslationChanged(FormatSettings());
}

void ParseFormulaTextInto(const QString& AText, std::unique_ptr<TgmSpreadSheetCustomFormula>& AFormula)
{
    const QString trimmed = AText.trimmed();
    const QString text = trimmed.startsWith(u'=') ? trimmed : u'=' + trimmed;
    TgmSpreadSheetCustomFormulaController* controller = AFormula ? AFormula->Controller() : nullptr;
    std::unique_ptr<TgmSpreadSheetAbstractFormulaParser> parser = controller ? controller->CreateParser() : nullptr;
    const bool parsed = parser && parser->ParseFormula(text, AFormula.get()) && AFormula->ErrorIndex() == 0;
    if (!parsed) {
        const int position = AFormula && AFormula->ErrorIndex() > 0 ? AFormula->ErrorIndex() : 1;
        AFormula.reset();
        throw EgmSpreadSheetError(uiFormat(sgmErrorInvalidReference, {text, QString::number(position)}));
    }
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetCustomFormulaController::CreateReferenceToken(TgmSpreadSheetCustomView* AView,
                                                                                       const TRect& AArea)
{
    return gmSpreadSheetCreateReferenceToken(AView, AArea);
}

void TgmSpreadSheetCustomFormulaController::UpdateReferences(TgmSpreadSheetCustomView* AView, const TRect& AArea,
                                                             TgmSpreadSheetFormulaUpdateReferencesMode AMode,
                                                             const QPoint& ATargetOrigin)
{
    // Cells inserted, deleted or moved: the blocks no longer hold what they
    // summed, nor the facts of their areas what they held.
    FColumnSums.ForgetAll();
    FAreaFacts.clear();
    for (const auto& formula : FItems)
        UpdateReferences(formula.get(), AView, AArea, AMode, ATargetOrigin);
}

bool TgmSpreadSheetCustomFormulaController::UpdateReferences(TgmSpreadSheetCustomFormula* AFormula,
                                                             TgmSpreadSheetCustomView* AView, const TRect& AArea,
                                                             TgmSpreadSheetFormulaUpdateReferencesMode AMode,
                                                             const QPoint& ATargetOrigin)
{
    return AFormula && AFormula->UpdateReferences(AView, AArea, AMode, ATargetOrigin);
}
