/*
 * Keeps the merged areas of a sheet in two structures that must agree: a list that owns the
 * objects in the order of making, and an index by position that answers look-ups. Adding removes
 * the overlapped areas, appends a cell, records the undo command where recording is on, and places
 * the area, which indexes it, styles the cells where that is due and notifies the sheet. Removing
 * one takes it out of both structures, notifies the sheet and then records. Look-ups keep their
 * last answer in mutable caches, so whatever changes an area has to reset them.
 */
#include "spreadsheet/model/MergedCells.h"

#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/references/ReferenceParser.h"

#include <algorithm>
#include <exception>

namespace {

// The scope exit is made after BeginSheetUpdate, so an update that failed to begin is not ended.
// The caller must keep the result in a named variable: a discarded one would end the update at
// once.
auto SheetLock(IgmSpreadSheetMergedCellsOwner* AOwner)
{
    AOwner->BeginSheetUpdate();
    return TuiScopeExit([AOwner] { AOwner->EndSheetUpdate(); });
}

bool IsInside(const TRect& AInner, const TRect& AOuter)
{
    return AInner.Left >= AOuter.Left && AInner.Right <= AOuter.Right && AInner.Top >= AOuter.Top &&
           AInner.Bottom <= AOuter.Bottom;
}

} // namespace

// ---------------------------------------------------------------------------
// TgmSpreadSheetMergedCell

void TgmSpreadSheetMergedCell::SetArea(const TRect& AArea)
{
    // Asks the history itself, while Add passes on the answer it already has. No undo command is
    // recorded on this path.
    PlaceArea(AArea, FOwner->IsHistoryProcessing());
}

void TgmSpreadSheetMergedCell::PlaceArea(const TRect& AArea, bool AHistoryProcessing)
{
    TgmSpreadSheetMergedCellList* list = FOwner;
    IgmSpreadSheetMergedCellsOwner* view = list->FOwner;
    const bool wasIndexed = FIndexed;
    // Has to come before FArea changes, since the index removes the cell by its old area.
    list->Unindex(this);
    FArea = gmSpreadSheetValidateArea(AArea);
    list->FIndex.Add(this, FArea);
    // Set only after the index took the cell: if that throws, the flag stays false and a later
    // Unindex does not try to remove the entry.
    FIndexed = true;
    // The cell is already indexed here, so a look-up made while styling can find the new area.
    // Answers left in the caches meanwhile are dropped by either notification below.
    if (!view->IsReadingDocument() && !view->IsReadingFromClipboard() && !AHistoryProcessing)
        view->CalculateMergedCellStyle(FArea);
    // A new area only widens the used area; a moved one may narrow it.
    if (wasIndexed)
        list->Changed();
    else
        list->AreaAdded(FArea);
}

TgmSpreadSheetCell* TgmSpreadSheetMergedCell::ActiveCell() const
{
    return FOwner->FOwner->GetCellAt(FArea.Top, FArea.Left);
}

TgmSpreadSheetMergedCell* TgmSpreadSheetMergedCell::Next() const
{
    auto it = std::next(FPosition);
    return it == FOwner->FChain.end() ? nullptr : it->get();
}

TgmSpreadSheetMergedCell* TgmSpreadSheetMergedCell::Prev() const
{
    // The first cell is tested before stepping back, as std::prev of begin is undefined.
    return FPosition == FOwner->FChain.begin() ? nullptr : std::prev(FPosition)->get();
}

bool TgmSpreadSheetMergedCell::Contains(int ARow, int AColumn) const
{
    return gmSpreadSheetAreaContainsCell(FArea, ARow, AColumn);
}

bool TgmSpreadSheetMergedCell::Intersects(const TRect& AArea) const
{
    TRect common;
    return gmSpreadSheetIntersectAreas(FArea, AArea, common);
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetMergedCellList

TgmSpreadSheetMergedCellList::TgmSpreadSheetMergedCellList(IgmSpreadSheetMergedCellsOwner* AOwner) : FOwner(AOwner) {}

TgmSpreadSheetMergedCellList::~TgmSpreadSheetMergedCellList() = default;

IgmSpreadSheetMergedCellsHistory* TgmSpreadSheetMergedCellList::Recorder() const
{
    IgmSpreadSheetMergedCellsHistory* history = History();
    return history && history->CanAddCommand() ? history : nullptr;
}

bool TgmSpreadSheetMergedCellList::IsHistoryProcessing() const
{
    IgmSpreadSheetMergedCellsHistory* history = History();
    return history && history->IsProcessing();
}

TgmSpreadSheetMergedCell* TgmSpreadSheetMergedCellList::Items(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return nullptr;
    auto it = FChain.begin();
    std::advance(it, AIndex);
    return it->get();
}

int TgmSpreadSheetMergedCellList::IndexOf(const TgmSpreadSheetMergedCell* ACell) const
{
    int index = 0;
    for (const auto& cell : FChain) {
        if (cell.get() == ACell)
            return index;
        ++index;
    }
    return -1;
}

TgmSpreadSheetMergedCell* TgmSpreadSheetMergedCellList::Add(const TRect& AArea)
{
    if (AArea.Left < 0 || AArea.Top < 0 || AArea.Right < AArea.Left || AArea.Bottom < AArea.Top ||
        AArea.Left > gmSpreadSheetMaxColumnIndex || AArea.Top > gmSpreadSheetMaxRowIndex)
        return nullptr;
    const TRect area = gmSpreadSheetValidateArea(AArea);
    // Tested after clamping, which can shrink an area to one cell: one row high, starting in the
    // last column and ending three columns further on, it keeps that column alone.
    if (area.Left == area.Right && area.Top == area.Bottom)
        return nullptr;
    auto lock = SheetLock(FOwner);
    // Asked once: finding the history is not free, and loading a file adds
    // areas by the thousand.
    IgmSpreadSheetMergedCellsHistory* history = History();
    const bool historyProcessing = history && history->IsProcessing();
    // Also while a document is read: a file that declares overlapping
    // areas must not leave two areas claiming one cell. An undo or redo step
    // restores a state that had none.
    if (!historyProcessing)
        DeleteItemsInArea(area, false);
    std::unique_ptr<TgmSpreadSheetMergedCell> created(new TgmSpreadSheetMergedCell(this, FNextSequence++));
    TgmSpreadSheetMergedCell* cell = created.get();
    cell->FPosition = FChain.insert(FChain.end(), std::move(created));
    try {
        if (history && history->CanAddCommand()) {
            history->BeginMergeCellsAction();
            TuiScopeExit endAction([history] { history->EndMergeCellsAction(); });
            // Recorded before placing, while the cell's area is still all zero, as the history
            // expects for a new cell. Style changes made by PlaceArea fall inside the same action,
            // which is ended even when placing throws.
            history->AddMergeCellsCommand(*this, cell, area);
            cell->PlaceArea(area, historyProcessing);
        } else {
            cell->PlaceArea(area, historyProcessing);
        }
    } catch (...) {
        // The index entry goes only if it was made, then erasing the node frees the cell, so no
        // half-placed cell stays in the list.
        Unindex(cell);
        FChain.erase(cell->FPosition);
        throw;
    }
    return cell;
}

TgmSpreadSheetMergedCell* TgmSpreadSheetMergedCellList::Add(const QString& AAreaText)
{
    const TRect area = gmSpreadSheetParseAreaReference(AAreaText);
    // Text that yields no proper rectangle raises here, where the other overload would quietly
    // answer nullptr. A rectangle that passes can still get nullptr from it, for instance when it
    // is one cell.
    if (area.Left < 0 || area.Top < 0 || area.Right < area.Left || area.Bottom < area.Top)
        throw EgmSpreadSheetError(uiFormat(sgmErrorInvalidCellsReference, {AAreaText}));
    return Add(area);
}

void TgmSpreadSheetMergedCellList::Unindex(TgmSpreadSheetMergedCell* ACell)
{
    if (ACell->FIndexed) {
        FIndex.Remove(ACell, ACell->FArea);
        ACell->FIndexed = false;
    }
    // Unconditional, as the caches may hold this cell or an area widened by it.
    ResetCaches();
}

void TgmSpreadSheetMergedCellList::FreeCell(TgmSpreadSheetMergedCell* ACell)
{
    const TRect area = ACell->FArea;
    Unindex(ACell);
    // Taking the pointer out of the node keeps the object alive until the return, so its position
    // can still be read for the erase. Pointers to the cell held elsewhere dangle afterwards.
    const std::unique_ptr<TgmSpreadSheetMergedCell> owned = std::move(*ACell->FPosition);
    FChain.erase(ACell->FPosition);
    Changed();
    if (IgmSpreadSheetMergedCellsHistory* history = Recorder())
        history->AddMergeCellsCommand(*this, nullptr, area);
}

void TgmSpreadSheetMergedCellList::Delete(TgmSpreadSheetMergedCell* ACell)
{
    // Null and cells of another list are ignored; erasing the latter here would use an iterator of
    // the wrong list.
    if (ACell && ACell->FOwner == this)
        FreeCell(ACell);
}

void TgmSpreadSheetMergedCellList::Clear()
{
    if (FChain.empty())
        return;
    // The cells leave all at once; then each records its area, so that undo
    // merges them again.
    TgmSpreadSheetMergedCell::TChain chain = std::move(FChain);
    FChain.clear();
    FIndex.Clear();
    ResetCaches();
    std::exception_ptr failure;
    try {
        if (IgmSpreadSheetMergedCellsHistory* history = Recorder()) {
            for (const auto& cell : chain)
                history->AddMergeCellsCommand(*this, nullptr, cell->FArea);
        }
    } catch (...) {
        // Kept until the cells are freed and the sheet is told, so that a failure while recording
        // skips neither; then it is thrown on.
        failure = std::current_exception();
    }
    chain.clear();
    Changed();
    if (failure)
        std::rethrow_exception(failure);
}

std::vector<TgmSpreadSheetMergedCell*> TgmSpreadSheetMergedCellList::Collect(const TRect& AArea, bool AEnclosedOnly) const
{
    std::vector<TgmSpreadSheetMergedCell*> result;
    FIndex.ForEachIntersecting(AArea, [&](TgmSpreadSheetMergedCell* cell) {
        if (!AEnclosedOnly || IsInside(cell->FArea, AArea))
            result.push_back(cell);
        return true;
    });
    // Add only appends, with a growing sequence number, so sorting by it gives the chain's order
    // without walking the whole chain.
    std::sort(result.begin(), result.end(),
              [](const TgmSpreadSheetMergedCell* a, const TgmSpreadSheetMergedCell* b) { return a->FSequence < b->FSequence; });
    return result;
}

void TgmSpreadSheetMergedCellList::DeleteItemsInArea(const TRect& AArea, bool AEnclosedItemsOnly)
{
    auto lock = SheetLock(FOwner);
    // Gathered first, because FreeCell changes the index that the search walks.
    const std::vector<TgmSpreadSheetMergedCell*> cells = Collect(AArea, AEnclosedItemsOnly);
    for (auto it = cells.rbegin(); it != cells.rend(); ++it)
        FreeCell(*it);
}

TgmSpreadSheetMergedCell* TgmSpreadSheetMergedCellList::FindCell(int ARow, int AColumn) const
{
    if (ARow < 0 || AColumn < 0 || FChain.empty())
        return nullptr;
    // After a look-up at row 2, column 1 found an area of rows 2 to 4 and columns 1 to 3, row 4,
    // column 3 is answered from the cache. A cached nullptr serves only the very same cell, as it
    // says nothing of the neighbours.
    if (FCachedPointValid &&
        ((ARow == FCachedRow && AColumn == FCachedColumn) || (FCachedCell && FCachedCell->Contains(ARow, AColumn))))
        return FCachedCell;
    FCachedCell = FIndex.Find(ARow, AColumn);
    FCachedRow = ARow;
    FCachedColumn = AColumn;
    FCachedPointValid = true;
    return FCachedCell;
}

TgmSpreadSheetMergedCell* TgmSpreadSheetMergedCellList::FindArea(const TRect& AArea) const
{
    // Undo may move one area back over another's place before that one
    // moves on: the areas holding the corner are asked for the exact one.
    TgmSpreadSheetMergedCell* found = nullptr;
    FIndex.ForEachIntersecting(TRect(AArea.Left, AArea.Top, AArea.Left, AArea.Top),
                               [&found, &AArea](TgmSpreadSheetMergedCell* ACell) {
                                   if (ACell->FArea != AArea)
                                       return true;
                                   found = ACell;
                                   return false;
                               });
    return found;
}

TRect TgmSpreadSheetMergedCellList::CheckCell(int ARow, int AColumn) const
{
    if (TgmSpreadSheetMergedCell* cell = FindCell(ARow, AColumn))
        return cell->Area();
    return TRect(AColumn, ARow, AColumn, ARow);
}

TRect TgmSpreadSheetMergedCellList::ExpandArea(const TRect& AArea) const
{
    if (AArea.Left < 0 || AArea.Top < 0 || FChain.empty())
        return AArea;
    if (FCachedAreaValid && FCachedSourceArea == AArea)
        return FCachedExpandedArea;
    // Every pass takes in the areas meeting the rectangle as it now stands,
    // until a pass adds nothing: areas between the edges and areas reached
    // only through another area are taken in too. A pass asks only for the
    // strips the rectangle gained since the last one (an area meeting the
    // part asked before was taken in then), so a chain of overlapping areas
    // costs about one look-up per area instead of one per pass.
    TRect result = AArea;
    auto takeIn = [&result](TgmSpreadSheetMergedCell* cell) {
        const TRect& area = cell->FArea;
        result = TRect(std::min(result.Left, area.Left), std::min(result.Top, area.Top),
                       std::max(result.Right, area.Right), std::max(result.Bottom, area.Bottom));
        return true;
    };
    FIndex.ForEachIntersecting(result, takeIn);
    for (TRect asked = AArea; !(asked == result);) {
        // A fixed copy, since takeIn can widen result while the strips are asked. Example: columns
        // 2 to 3, rows 2 to 3 meet an area of columns 3 to 5, rows 3 to 6, giving columns 2 to 5,
        // rows 2 to 6. The strips are then rows 4 to 6 at full width and columns 4 to 5 in rows 2
        // to 3; if they add nothing, the loop ends.
        const TRect whole = result;
        if (asked.Top > whole.Top)
            FIndex.ForEachIntersecting(TRect(whole.Left, whole.Top, whole.Right, asked.Top - 1), takeIn);
        if (asked.Bottom < whole.Bottom)
            FIndex.ForEachIntersecting(TRect(whole.Left, asked.Bottom + 1, whole.Right, whole.Bottom), takeIn);
        if (asked.Left > whole.Left)
            FIndex.ForEachIntersecting(TRect(whole.Left, asked.Top, asked.Left - 1, asked.Bottom), takeIn);
        if (asked.Right < whole.Right)
            FIndex.ForEachIntersecting(TRect(asked.Right + 1, asked.Top, whole.Right, asked.Bottom), takeIn);
        asked = whole;
    }
    FCachedSourceArea = AArea;
    FCachedExpandedArea = result;
    FCachedAreaValid = true;
    return result;
}

bool TgmSpreadSheetMergedCellList::HasItemsInArea(const TRect& AArea) const
{
    // The walk answers false when the callback stopped it, so the first area met settles the
    // question.
    return !FIndex.ForEachIntersecting(AArea, [](TgmSpreadSheetMergedCell*) { return false; });
}

void TgmSpreadSheetMergedCellList::EnumCells(const TEnumProc& AProc) const
{
    // A copy of the chain: the procedure may remove areas.
    std::vector<TgmSpreadSheetMergedCell*> cells;
    cells.reserve(FChain.size());
    for (const auto& cell : FChain)
        cells.push_back(cell.get());
    for (TgmSpreadSheetMergedCell* cell : cells)
        AProc(cell);
}

void TgmSpreadSheetMergedCellList::EnumCells(const TRect& AArea, const TEnumProc& AProc) const
{
    for (TgmSpreadSheetMergedCell* cell : Collect(AArea, false))
        AProc(cell);
}

void TgmSpreadSheetMergedCellList::Extract(const TRect& AArea, std::vector<TgmSpreadSheetMergedCell*>& ADest) const
{
    ADest = Collect(AArea, false);
}

void TgmSpreadSheetMergedCellList::ResetCaches() const
{
    FCachedPointValid = false;
    FCachedCell = nullptr;
    FCachedAreaValid = false;
}

void TgmSpreadSheetMergedCellList::Changed()
{
    // Reset before the sheet is told, so that look-ups it makes while processing the change do not
    // meet old answers.
    ResetCaches();
    FOwner->MergedCellsChanged();
}

void TgmSpreadSheetMergedCellList::AreaAdded(const TRect& AArea)
{
    ResetCaches();
    FOwner->MergedAreaAdded(AArea);
}
