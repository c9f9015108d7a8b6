// Inserting, deleting and moving cells.
#include "spreadsheet/model/editing/CellsModification.h"

#include "platform/Localizer.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/history/HistoryContainerCommands.h"

#include "platform/BusyCursor.h"
#include "platform/ScopeExit.h"
#include "spreadsheet/model/conditional/ConditionalFormattingRule.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/styles/CellStyle.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/styles/DefaultCellStyle.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/print/PrintOptions.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/history/HistoryCellsModificationCommands.h"
#include "spreadsheet/model/history/HistoryCommands.h"

#include <algorithm>
#include <vector>

// Inserts, deletes and moves blocks of cells on one sheet and takes along what depends on their
// positions: formula references, merged areas, hyperlinks, rule areas, print settings, outline
// groups and anchored containers. An insert or delete goes from Process through NormalizeArea to
// Run, which notes the containers, lets DoInsert or DoDelete shift the cells, puts the containers
// back and refreshes the formulas. FArea is the band itself and FMovableArea reaches from it to
// the sheet's end; nearly every step reads both, so they must be set first. Replay enters Run for
// a recorded step and leaves out what other recorded commands bring back. Moving a block has a
// Process of its own that serves both a new move and its undo or redo.
GM_RESOURCESTRING(sgmErrorMoveBeyondSheet, "The cells cannot be moved past the edge of the worksheet.",
                  "Ячейки нельзя переместить за край листа.");

namespace {

// These are the last valid indexes, not counts, so the last n columns begin at MaxColumn + 1 - n.
constexpr int MaxColumn = gmSpreadSheetMaxColumnIndex;
constexpr int MaxRow = gmSpreadSheetMaxRowIndex;

// An area with rows and columns exchanged: (Top, Left, Bottom, Right).
TRect Transposed(const TRect& R)
{
    // Lets code written for columns serve rows too: afterwards Left..Right is the range of rows
    // and Top..Bottom that of columns. Columns 2..3 in rows 5..7, stored as (2, 5, 3, 7), become
    // (5, 2, 7, 3).
    return TRect(R.Top, R.Left, R.Bottom, R.Right);
}

// The user declined to unmerge cells: the operation stops quietly.
struct TUnmergeDeclined
{
};

// Tells an area that still holds cells from one that shrank away, where Right is less than Left or
// Bottom less than Top. The far edge of the sheet is not tested: callers compare with MaxColumn
// and MaxRow or clamp.
bool IsValid(const TRect& R)
{
    return R.Left >= 0 && R.Top >= 0 && R.Right >= R.Left && R.Bottom >= R.Top;
}

// Limits each edge on its own, so an area wholly past the sheet's end would become a strip on the
// last column or row instead of vanishing. Where that matters, as for shifted hyperlinks, the
// caller tests Left and Top before clamping.
TRect Clamp(const TRect& R)
{
    return TRect(std::clamp(R.Left, 0, MaxColumn), std::clamp(R.Top, 0, MaxRow), std::clamp(R.Right, 0, MaxColumn),
                 std::clamp(R.Bottom, 0, MaxRow));
}

void RefreshFormulas(TgmSpreadSheetTableView* AView)
{
    AView->FormulaController()->UpdateAnchorsAndBounds();
    AView->LayoutChanged();
}

} // namespace

// --- base -------------------------------------------------------------------------------------

bool TgmSpreadSheetTableViewCustomCellsModificationHelper::IsHistoryAction() const
{
    // True while the history itself drives the change. The steps then record nothing and skip the
    // adjustments whose earlier state is already in the history.
    return History()->InProcess();
}

// Must run before the cells shift: anchors hang on cells, so bounds worked out afterwards would
// already have followed them. Comment containers are unregistered for the time of the shift and
// RestoreContainers registers them again.
void TgmSpreadSheetTableViewCustomCellsModificationHelper::FixContainers()
{
    FFixedContainers.clear();
    TgmSpreadSheetContainers* containers = FView->Containers();
    const bool record = !IsHistoryAction() && History()->CanAddCommand();
    for (int i = 0; i < containers->Count(); ++i) {
        TgmSpreadSheetContainer* container = containers->Items(i);
        if (record)
            History()->AddCommand(std::make_unique<TgmSpreadSheetHistoryChangeContainerCommand>(*container, false));
        // Only the containers the helper wants to hold in place are remembered, with their old
        // type and bounds; the others follow their anchor cells.
        if (IsContainerFixed(*container))
            FFixedContainers.push_back(
                {container, container->AnchorType(), container->Calculator()->CalculateBounds()});
        if (auto* comment = dynamic_cast<TgmSpreadSheetCommentContainer*>(container))
            containers->UnregisterCommentContainer(comment);
    }
}

// Called from a scope guard, so comment containers are registered again even when a step throws.
// Under undo or redo the list of fixed containers is emptied without being applied.
void TgmSpreadSheetTableViewCustomCellsModificationHelper::RestoreContainers()
{
    TgmSpreadSheetContainers* containers = FView->Containers();
    for (int i = 0; i < containers->Count(); ++i)
        if (auto* comment = dynamic_cast<TgmSpreadSheetCommentContainer*>(containers->Items(i)))
            containers->RegisterCommentContainer(comment);
    // The container may have been deleted since FixContainers, so its pointer is looked up in the
    // list before it is used. The guard inside the loop pairs BeginUpdate with EndUpdate even if
    // restoring throws.
    if (!IsHistoryAction())
        for (const TFixedContainer& fixed : FFixedContainers)
            if (containers->IndexOf(fixed.Container) >= 0) {
                fixed.Container->BeginUpdate();
                TuiScopeExit end([&fixed] { fixed.Container->EndUpdate(); });
                RestoreContainer(*fixed.Container, fixed.Bounds, fixed.Type);
            }
    FFixedContainers.clear();
}

// If the anchor type is still the recorded one, only the anchors are fitted to the old bounds. If
// it changed in between, the type is put back first and the anchors are then worked out from the
// bounds. The move helper replaces this with the second way for every container.
void TgmSpreadSheetTableViewCustomCellsModificationHelper::RestoreContainer(TgmSpreadSheetContainer& AContainer,
                                                                          const TRect& ABounds,
                                                                          TgmSpreadSheetContainerAnchorType AType)
{
    if (AContainer.AnchorType() == AType)
        AContainer.Calculator()->UpdateAnchorsAfterResize(ABounds, false);
    else {
        AContainer.SetAnchorType(AType);
        AContainer.Calculator()->UpdateAnchors(ABounds);
    }
}

// For containers whose anchor was moved on purpose or that are about to be deleted: left in the
// list, they would be pulled back to their old bounds by RestoreContainers.
void TgmSpreadSheetTableViewCustomCellsModificationHelper::ForgetContainer(const TgmSpreadSheetContainer* AContainer)
{
    std::erase_if(FFixedContainers, [AContainer](const TFixedContainer& AItem) { return AItem.Container == AContainer; });
}

void TgmSpreadSheetTableViewCustomCellsModificationHelper::CheckAreaEditable(const TRect& AArea)
{
    FView->CheckCanModifyArea(cmmReplace, AArea);
}

// --- insert and delete ------------------------------------------------------------------------

TgmSpreadSheetTableViewCellsModificationHelper::TgmSpreadSheetTableViewCellsModificationHelper(
    TgmSpreadSheetTableView* AView, bool ADeletion)
    : TgmSpreadSheetTableViewCustomCellsModificationHelper(AView), FDeletion(ADeletion)
{
}

// Settles the kind of shift, the band and the moving area, in that order, since each depends on
// the one before. A shift of cells over the full width or height becomes a shift of whole rows or
// columns: moving cells down in rows 5..7 across all columns is treated as cmShiftRows.
void TgmSpreadSheetTableViewCellsModificationHelper::NormalizeArea(TRect AArea)
{
    if (Modification == cmShiftCellsVertically && AArea.Left == 0 && AArea.Right >= MaxColumn)
        Modification = cmShiftRows;
    if (Modification == cmShiftCellsHorizontally && AArea.Top == 0 && AArea.Bottom >= MaxRow)
        Modification = cmShiftColumns;
    if (Modification == cmShiftColumns)
        AArea = TRect(AArea.Left, 0, AArea.Right, MaxRow);
    else if (Modification == cmShiftRows)
        AArea = TRect(0, AArea.Top, MaxColumn, AArea.Bottom);
    // Orders the corners and cuts the band to the sheet, so the size computations below can rely
    // on Right >= Left and Bottom >= Top.
    FArea = Clamp(TRect(std::min(AArea.Left, AArea.Right), std::min(AArea.Top, AArea.Bottom),
                        std::max(AArea.Left, AArea.Right), std::max(AArea.Top, AArea.Bottom)));
    // The moving area begins with the band itself, not after it. Shifting vertically in columns
    // 2..3 and rows 5..7 gives columns 2..3 from row 5 to the last row.
    if (Modification == cmShiftCellsVertically || Modification == cmShiftRows)
        FMovableArea = TRect(FArea.Left, FArea.Top, FArea.Right, MaxRow);
    else
        FMovableArea = TRect(FArea.Left, FArea.Top, MaxColumn, FArea.Bottom);
    FIsHorizontalShifting = Modification == cmShiftCellsHorizontally || Modification == cmShiftColumns;
}

// Modification and MergedCellsConflictResolution must be set before the call. The whole change is
// one history step, and its class matters later: ShiftMergedCellsAndHyperlinks looks for the
// insert action. The step is ended on success, on a declined question and on an exception, which
// then goes on to the caller.
void TgmSpreadSheetTableViewCellsModificationHelper::Process(const TRect& AArea)
{
    NormalizeArea(AArea);
    TgmSpreadSheetHistory* history = History();
    if (FDeletion)
        history->BeginAction<TgmSpreadSheetHistoryDeleteCellsAction>();
    else
        history->BeginAction<TgmSpreadSheetHistoryInsertCellsAction>();
    try {
        Run();
    } catch (const TUnmergeDeclined&) {
        // Nothing was changed yet: the step ends empty.
    } catch (...) {
        history->EndAction();
        throw;
    }
    history->EndAction();
}

// Runs a recorded step again, with the area and kind taken as given: NormalizeArea is skipped and
// no history action is opened. Conflicting merged areas are unmerged without asking. FReplaying
// stays set afterwards, so a helper that has replayed is not one to call Process on.
void TgmSpreadSheetTableViewCellsModificationHelper::Replay(const TRect& AArea,
                                                            TgmSpreadSheetCellsModification AModification,
                                                            bool AIsHorizontal, bool AStyleInserted)
{
    FReplaying = true;
    FReplayStyles = AStyleInserted;
    Modification = AModification;
    MergedCellsConflictResolution = mccrUnmergeAllAffectedCells;
    FArea = AArea;
    FMovableArea = AArea;
    if (AModification == cmShiftCellsVertically || AModification == cmShiftRows)
        FMovableArea.Bottom = MaxRow;
    else
        FMovableArea.Right = MaxColumn;
    FIsHorizontalShifting = AIsHorizontal;
    try {
        Run();
    } catch (const TUnmergeDeclined&) {
    }
}

void TgmSpreadSheetTableViewCellsModificationHelper::Run()
{
    // The cells that anchors will move to are made before the objects'
    // states are recorded: undo then frees them only after the objects have
    // let go of them.
    if (FDeletion && !FReplaying && !IsHistoryAction())
        ProcessContainersInDeletedArea(FArea, true);
    // Stands outside the guard below: containers are restored only if they were all noted first.
    FixContainers();
    {
        // The inner block ends this guard before RefreshFormulas runs, so the containers are back
        // in place when the view learns that its layout changed.
        TuiScopeExit restore([this] { RestoreContainers(); });
        if (FDeletion)
            DoDelete();
        else
            DoInsert();
    }
    RefreshFormulas(FView);
    FView->AddChanges({sscData, sscModified, sscDimension});
}

// ATarget is where the cells at the band's start go. Inserting columns 2..3 passes column 4; a
// delete passes -1 on the shifting axis, as its cells go nowhere. A new operation must call this
// once only, or references would shift twice: DoDelete calls it itself, while an insert leaves it
// to the Shift methods.
void TgmSpreadSheetTableViewCellsModificationHelper::UpdateReferences(int AMode, const QPoint& ATarget)
{
    FView->FormulaController()->UpdateReferences(FView, FArea, TgmSpreadSheetFormulaUpdateReferencesMode(AMode),
                                                 ATarget);
    // Rule formulas of every sheet follow as well; a replay leaves them to
    // the snapshots the operation recorded.
    if (IsHistoryAction() || FReplaying)
        return;
    TgmCustomSpreadSheet* book = FView->SpreadSheet();
    for (int i = 0; book && i < book->SheetCount(); ++i) {
        // A rule on another sheet can refer to this one, so every table sheet of the book is
        // visited, while FView is passed on as the sheet that changed. Sheets of another kind give
        // nullptr here and are passed over.
        auto* sheet = dynamic_cast<TgmSpreadSheetTableView*>(book->Sheets(i));
        TgmSpreadSheetConditionalFormatting* formatting = sheet ? sheet->ConditionalFormatting() : nullptr;
        for (int j = 0; formatting && j < formatting->RuleCount(); ++j)
            formatting->GetRule(j)->UpdateReferences(FView, FArea, TgmSpreadSheetFormulaUpdateReferencesMode(AMode),
                                                     ATarget);
    }
}

// The order carries the result: conflicts are settled, references rewritten and anchors taken out
// of the band before its cells are freed; then the rest closes the gap, and merged areas and
// hyperlinks follow last.
void TgmSpreadSheetTableViewCellsModificationHelper::DoDelete()
{
    const bool cellShift = Modification == cmShiftCellsHorizontally || Modification == cmShiftCellsVertically;
    // Asked before the first merged area, reference or cell is touched. The Shift methods ask
    // again, but by then the conflicting areas are gone and nothing is found.
    if (cellShift)
        CheckMergedCellsConflicts();
    // A replay leaves merged areas, hyperlinks and cells to the commands the
    // operation recorded: a redo has run them already, and doing it again
    // here would remove what they moved into the deleted band.
    if (!FReplaying)
        FView->MergedCells()->DeleteItemsInArea(FArea, true);
    UpdateReferences(urmDelete, FIsHorizontalShifting ? QPoint(-1, FArea.Top) : QPoint(FArea.Left, -1));
    // Second pass over the containers, now with the real moves. It must come before the cells are
    // cleared, or anchors would still point at cells that are being freed.
    if (!FReplaying && !IsHistoryAction())
        ProcessContainersInDeletedArea(FArea, false);
    // The cells of the area go first (each recorded, so undo brings them
    // back), then the positions after them move up or left.
    if (!FReplaying)
        FView->ClearCells(FArea, TgmSpreadSheetTableViewClearCellsOptions{ccoValues, ccoHyperlinks, ccoComments,
                                                                          ccoStyles, ccoFreeCellInstances});
    else {
        // A replay frees what is left (nothing is recorded meanwhile).
        std::vector<TgmSpreadSheetCell*> cells;
        // The cells are gathered first because deleting them inside the walk would change the
        // lists being walked.
        FView->ForEachCell(FArea, [&cells](TgmSpreadSheetCell* ACell) { cells.push_back(ACell); });
        for (auto it = cells.rbegin(); it != cells.rend(); ++it)
            (*it)->Owner()->DeleteItem(*it);
    }
    switch (Modification) {
    case cmShiftCellsHorizontally:
        // The shift is the negative size of the band: for columns 2..3 it is 2 - 3 - 1 = -2.
        ShiftCellsHorizontally(FArea.Left, FArea.Top, FArea.Left - FArea.Right - 1, FArea.Bottom);
        break;
    case cmShiftCellsVertically:
        ShiftCellsVertically(FArea.Top, FArea.Left, FArea.Top - FArea.Bottom - 1, FArea.Right);
        break;
    case cmShiftColumns:
    case cmShiftRows: {
        const bool columns = Modification == cmShiftColumns;
        TgmSpreadSheetTableItems* items = columns ? static_cast<TgmSpreadSheetTableItems*>(FView->Columns())
                                                  : static_cast<TgmSpreadSheetTableItems*>(FView->Rows());
        const int first = columns ? FArea.Left : FArea.Top;
        const int last = columns ? FArea.Right : FArea.Bottom;
        // The band's hidden indexes without items come back with the band.
        if (!FReplaying && History()->CanAddCommand())
            History()->AddCommand(std::make_unique<TgmSpreadSheetHistoryChangeHiddenRunsCommand>(*items, first, last));
        // The items are gathered before any is deleted, because the loop needs each item's
        // NextItem to go on. Items come in index order, so the walk can stop at the first one past
        // the band.
        std::vector<TgmSpreadSheetTableItem*> doomed;
        for (TgmSpreadSheetTableItem* item = items->First(); item && item->Index() <= last; item = item->NextItem())
            if (item->Index() >= first)
                doomed.push_back(item);
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
            items->DeleteItem(*it);
        // Cells the clear kept go with their rows.
        if (!columns)
            FView->Rows()->ForEachRowCells(first, last, [](TgmSpreadSheetTableRowCells& ACells) { ACells.Clear(); });
        ShiftItems(columns, first, first - last - 1);
        break;
    }
    }
    // Recorded after the clearing on purpose: undo goes through the commands backwards, so the gap
    // is opened first and the deleted cells then return into it.
    if (!FReplaying && History()->CanAddCommand())
        History()->AddCommand(
            std::make_unique<TgmSpreadSheetHistoryDeleteCommand>(FView, FIsHorizontalShifting, Modification, FArea));
    ShiftMergedCellsAndHyperlinks(true);
    // When only cells shift, the styled columns or rows stay where they are, so a position that
    // showed an item's style without a cell of its own needs that style carried to its new place.
    // Whole rows and columns take their styles along and need no such step.
    if (Modification == cmShiftCellsHorizontally)
        ApplyCrossItemStyles(true, FArea.Left - FArea.Right - 1, FMovableArea);
    else if (Modification == cmShiftCellsVertically)
        ApplyCrossItemStyles(false, FArea.Top - FArea.Bottom - 1, Transposed(FMovableArea));
}

// A missing cell counts as outside, so callers can pass an anchor that has none.
bool TgmSpreadSheetTableViewCellsModificationHelper::InArea(const TgmSpreadSheetCell* ACell, const TRect& AArea) const
{
    return ACell && ACell->ColumnIndex() >= AArea.Left && ACell->ColumnIndex() <= AArea.Right &&
           ACell->RowIndex() >= AArea.Top && ACell->RowIndex() <= AArea.Bottom;
}

// Decides which containers must keep their place. A one-cell container moves only if its cell
// does. A two-cell container may move or stretch only if both corners lie across the band's full
// shifting lane; with one corner beside the lane, it would be skewed.
bool TgmSpreadSheetTableViewCellsModificationHelper::IsContainerFixed(const TgmSpreadSheetContainer& AContainer) const
{
    const TgmSpreadSheetCell* cell1 = AContainer.AnchorPoint1()->Cell();
    const TgmSpreadSheetCell* cell2 = AContainer.AnchorPoint2()->Cell();
    switch (AContainer.AnchorType()) {
    case catOneCell:
        return !InArea(cell1, FMovableArea);
    case catTwoCell: {
        // Both corners move along when both lie in the moving band or
        // before it on the shifting axis.
        TRect band = FMovableArea;
        // The lane is opened to the sheet's start so that a container around the band stretches.
        // With rows 5..7 inserted, one from row 2 to row 9 keeps its first corner and its second
        // goes to row 12.
        if (FIsHorizontalShifting)
            band.Left = 0;
        else
            band.Top = 0;
        return !(InArea(cell1, band) && InArea(cell2, band));
    }
    default:
        return false;
    }
}

// Called twice for a delete. With APrepare it only makes the cells that anchors will need; without
// it, anchors are moved and containers lying wholly in the band are deleted. Forgetting a
// container matters in the second pass only, since FixContainers fills the list anew in between.
void TgmSpreadSheetTableViewCellsModificationHelper::ProcessContainersInDeletedArea(const TRect& AArea, bool APrepare)
{
    TgmSpreadSheetContainers* containers = FView->Containers();
    const auto moveOut = [&](TgmSpreadSheetContainerAnchorPoint& AAnchor, bool AAfter) {
        if (APrepare)
            AnchorTargetCell(AAnchor, AArea, AAfter);
        else
            MoveAnchorOutOfArea(AAnchor, AArea, AAfter);
    };
    // Walks backwards, because deleting a container takes it out of the list being walked.
    for (int i = containers->Count(); i-- > 0;) {
        TgmSpreadSheetContainer* container = containers->Items(i);
        TgmSpreadSheetContainerAnchorPoint* a1 = container->AnchorPoint1();
        TgmSpreadSheetContainerAnchorPoint* a2 = container->AnchorPoint2();
        if (container->AnchorType() == catOneCell) {
            if (InArea(a1->Cell(), AArea)) {
                moveOut(*a1, true);
                ForgetContainer(container);
            }
        } else if (container->AnchorType() == catTwoCell) {
            const bool in1 = InArea(a1->Cell(), AArea);
            const bool in2 = InArea(a2->Cell(), AArea);
            if (in1 && in2) {
                if (!APrepare) {
                    ForgetContainer(container);
                    containers->Delete(container);
                }
            } else if (in1) {
                // A container that loses only its start now begins right after the band. With rows
                // 5..7 deleted, one from row 6 to row 10 is anchored at row 8, and the shift then
                // brings it to rows 5..7.
                moveOut(*a1, true);
                if (a2->Cell())
                    ForgetContainer(container);
            } else if (in2 && a1->Cell()) {
                // A container that loses only its end is cut off at the far edge of the cell
                // before the band.
                moveOut(*a2, false);
                ForgetContainer(container);
            }
        }
    }
}

// Moves only the coordinate on the shifting axis and makes the cell if there is none. Both passes
// use it, so the second one gets the very cells the first prepared.
TgmSpreadSheetCell* TgmSpreadSheetTableViewCellsModificationHelper::AnchorTargetCell(
    const TgmSpreadSheetContainerAnchorPoint& AAnchor, const TRect& AArea, bool AAfter)
{
    const TgmSpreadSheetCell* cell = AAnchor.Cell();
    int row = cell->RowIndex();
    int column = cell->ColumnIndex();
    if (FIsHorizontalShifting)
        column = std::clamp(AAfter ? AArea.Right + 1 : AArea.Left - 1, 0, MaxColumn);
    else
        row = std::clamp(AAfter ? AArea.Bottom + 1 : AArea.Top - 1, 0, MaxRow);
    return FView->CreateCell(row, column);
}

void TgmSpreadSheetTableViewCellsModificationHelper::MoveAnchorOutOfArea(TgmSpreadSheetContainerAnchorPoint& AAnchor,
                                                                       const TRect& AArea, bool AAfter)
{
    TgmSpreadSheetCell* target = AnchorTargetCell(AAnchor, AArea, AAfter);
    // The offset puts the corner exactly on the band's edge: 0 at the start of the cell after it,
    // or the full width or height of the cell before it. The offset on the other axis is kept.
    const TRect bounds = target->GetAbsoluteBounds();
    QPoint offset = AAnchor.Offset();
    if (FIsHorizontalShifting)
        offset.setX(AAfter ? 0 : bounds.Width());
    else
        offset.setY(AAfter ? 0 : bounds.Height());
    AAnchor.SetCell(target);
    AAnchor.SetOffset(offset);
}

// Opens the gap first, then styles it, then moves merged areas and hyperlinks. The styles are
// taken from the neighbours on both sides, so they can be worked out only once the old cells stand
// after the band.
void TgmSpreadSheetTableViewCellsModificationHelper::DoInsert()
{
    switch (Modification) {
    case cmShiftCellsHorizontally:
        ShiftCellsHorizontally(FArea.Left, FArea.Top, FArea.Right - FArea.Left + 1, FArea.Bottom);
        break;
    case cmShiftCellsVertically:
        ShiftCellsVertically(FArea.Top, FArea.Left, FArea.Bottom - FArea.Top + 1, FArea.Right);
        break;
    case cmShiftColumns:
        ShiftItems(true, FArea.Left, FArea.Right - FArea.Left + 1);
        break;
    case cmShiftRows:
        ShiftItems(false, FArea.Top, FArea.Bottom - FArea.Top + 1);
        break;
    }
    // The shift is recorded before the inserted band gets its styles: undo
    // takes the styles off the band first and then removes the band, redo
    // makes the band and then styles it. The merged areas take their new
    // places after that, as they do when their own commands are redone.
    if (!FReplaying && History()->CanAddCommand())
        History()->AddCommand(
            std::make_unique<TgmSpreadSheetHistoryInsertCommand>(FView, FIsHorizontalShifting, Modification, FArea));
    // From here on the band is given as items by cross items: rows are handed over transposed, so
    // one routine serves both directions.
    switch (Modification) {
    case cmShiftCellsHorizontally:
        InitializeInsertedItems(true, FArea);
        break;
    case cmShiftCellsVertically:
        InitializeInsertedItems(false, Transposed(FArea));
        break;
    case cmShiftColumns:
        InitializeInsertedItems(true, TRect(FArea.Left, 0, FArea.Right, MaxRow));
        break;
    case cmShiftRows:
        InitializeInsertedItems(false, TRect(FArea.Top, 0, FArea.Bottom, MaxColumn));
        break;
    }
    ShiftMergedCellsAndHyperlinks(false);
}

// Refuses a shift that would push something over the sheet's edge. Inserting 2 columns requires
// the last 2 to be free. Any existing cell in the affected cross range counts, even one that holds
// only a style, and so does a row or column with a style of its own. The Shift methods call it
// before they move anything.
void TgmSpreadSheetTableViewCellsModificationHelper::CheckOffSheetShift(bool AColumns, int AFirst, int ALast,
                                                                        int ACrossFirst, int ACrossLast)
{
    if (IsHistoryAction() || FReplaying || AFirst > ALast)
        return;
    TgmSpreadSheetTableItems* items = AColumns ? static_cast<TgmSpreadSheetTableItems*>(FView->Columns())
                                               : static_cast<TgmSpreadSheetTableItems*>(FView->Rows());
    bool empty = true;
    for (TgmSpreadSheetTableItem* item = items->Last(); item && item->Index() >= AFirst && empty;
         item = item->PrevItem())
        if (item->Index() <= ALast && !item->IsDefaultStyle())
            empty = false;
    if (empty) {
        const TRect area = AColumns ? TRect(AFirst, ACrossFirst, ALast, ACrossLast) : TRect(ACrossFirst, AFirst, ACrossLast, ALast);
        FView->ForEachCell(area, [&empty](TgmSpreadSheetCell*) { empty = false; });
    }
    if (!empty)
        throw EgmSpreadSheetError(sgmErrorPossibleDataLoss.Text());
}

void TgmSpreadSheetTableViewCellsModificationHelper::CheckMergedCellsConflicts()
{
    std::vector<TgmSpreadSheetMergedCell*> conflicts;
    TgmSpreadSheetMergedCellList* merged = FView->MergedCells();
    for (TgmSpreadSheetMergedCell* cell = merged->First(); cell; cell = cell->Next())
        if (gmSpreadSheetAreasIntersect(cell->Area(), FMovableArea) &&
            !gmSpreadSheetAreaInside(cell->Area(), FMovableArea))
            conflicts.push_back(cell);
    if (conflicts.empty())
        return;
    switch (FReplaying ? mccrUnmergeAllAffectedCells : MergedCellsConflictResolution) {
    case mccrShowConfirmation: {
        // Without a dialog service nobody can agree, so it counts as declined and the operation
        // stops.
        IgmSpreadSheetDialogs* dialogs = FView->SpreadSheet()->Dialogs();
        if (!dialogs || !dialogs->ShowConfirmation(sgmUnmergeCellsConfirmation.Text()))
            throw TUnmergeDeclined();
        break;
    }
    case mccrRaiseException:
        throw EgmSpreadSheetError(sgmErrorCannotMoveBecauseOfMergedCells.Text());
    default:
        break;
    }
    // Unmerging waits until all conflicts are known and permitted; deleting during the search
    // would also break the walk along Next.
    for (auto it = conflicts.rbegin(); it != conflicts.rend(); ++it)
        merged->Delete(*it);
}

void TgmSpreadSheetTableViewCellsModificationHelper::ShiftCellsHorizontally(int AStartColumn, int ATop, int ADelta,
                                                                            int ABottom)
{
    if (ADelta > 0)
        CheckOffSheetShift(true, MaxColumn + 1 - ADelta, MaxColumn, ATop, ABottom);
    CheckMergedCellsConflicts();
    // For a delete this was done in DoDelete, so only an insert does it here.
    if (!FDeletion)
        UpdateReferences(urmInsert, QPoint(FArea.Right + 1, FArea.Top));
    TgmSpreadSheetTableRows* rows = FView->Rows();
    rows->ForEachRowCells(ATop, ABottom, [&](TgmSpreadSheetTableRowCells& ACells) {
        ACells.ShiftIndexes(AStartColumn, ADelta);
        // Each cell in the shifted stretch needs a column item at its new index, because a later
        // shift of whole columns leaves behind cells whose column has none.
        for (TgmSpreadSheetCell* cell = ACells.Last(); cell && cell->Index() >= AStartColumn; cell = cell->Prev())
            FView->Columns()->CreateItem(cell->Index());
    });
    // Areas beside the band keep their references but gain or lose values.
    FView->FormulaController()->CellsMoved(FView, FMovableArea);
    // Splits rule areas along the border of the moving area first. Each piece is then either
    // wholly inside or wholly outside, and the next call can shift it as a rectangle.
    if (!FReplaying)
        ExcludeAreaFromConditionalFormatting(FMovableArea);
    ShiftConditionalFormattingAreas(ADelta, 0);
    ShiftPrintOptions(ADelta, 0);
}

// Cells change rows here, so they are moved one at a time, unlike the horizontal shift that
// renumbers them within their row. The rest follows the same order: edge check, conflicts,
// references, cells, rule areas, print settings.
void TgmSpreadSheetTableViewCellsModificationHelper::ShiftCellsVertically(int ATop, int ALeft, int ADelta, int ARight)
{
    if (ADelta > 0)
        CheckOffSheetShift(false, MaxRow + 1 - ADelta, MaxRow, ALeft, ARight);
    CheckMergedCellsConflicts();
    if (!FDeletion)
        UpdateReferences(urmInsert, QPoint(FArea.Left, FArea.Bottom + 1));
    TgmSpreadSheetTableRows* rows = FView->Rows();
    std::vector<qint32> affected;
    rows->ForEachRowCells(ATop, gmSpreadSheetMaxRowIndex,
                          [&affected](TgmSpreadSheetTableRowCells& ACells) { affected.push_back(ACells.RowIndex()); });
    // Going down, the lowest row must leave first: with a shift of 2, row 10 goes to 12 before row
    // 8 takes its place. Going up, the natural order already does this.
    if (ADelta > 0)
        std::reverse(affected.begin(), affected.end());
    for (const qint32 row : affected) {
        // The row is looked up by index again at its turn, and one without cells is passed over.
        TgmSpreadSheetTableRowCells* rowCells = rows->FindRowCells(row);
        if (!rowCells)
            continue;
        // MoveTo takes a cell out of this row's list, so the cells are gathered before the first
        // one leaves.
        std::vector<TgmSpreadSheetCell*> cells;
        for (TgmSpreadSheetCell* cell = rowCells->FindItem(ALeft); cell && cell->Index() <= ARight; cell = cell->Next())
            cells.push_back(cell);
        const int target = row + ADelta;
        for (TgmSpreadSheetCell* cell : cells)
            cell->MoveTo(target, cell->ColumnIndex());
    }
    FView->FormulaController()->CellsMoved(FView, FMovableArea);
    if (!FReplaying)
        ExcludeAreaFromConditionalFormatting(FMovableArea);
    ShiftConditionalFormattingAreas(0, ADelta);
    ShiftPrintOptions(0, ADelta);
}

// Shifts whole columns or rows together with hidden runs, the frozen part, rule areas, print
// settings and outline groups. A negative ADelta closes the gap of a band that DoDelete has
// already emptied.
void TgmSpreadSheetTableViewCellsModificationHelper::ShiftItems(bool AColumns, int AFirst, int ADelta)
{
    const int maxIndex = AColumns ? MaxColumn : MaxRow;
    if (ADelta > 0)
        CheckOffSheetShift(AColumns, maxIndex + 1 - ADelta, maxIndex, 0, AColumns ? MaxRow : MaxColumn);
    if (!FDeletion)
        UpdateReferences(urmInsert, AColumns ? QPoint(FArea.Right + 1, FArea.Top) : QPoint(FArea.Left, FArea.Bottom + 1));
    TgmSpreadSheetTableItems* items = AColumns ? static_cast<TgmSpreadSheetTableItems*>(FView->Columns())
                                               : static_cast<TgmSpreadSheetTableItems*>(FView->Rows());
    if (ADelta > 0) {
        // What the shift pushes past the last index goes (it was checked to
        // hold nothing).
        std::vector<TgmSpreadSheetTableItem*> doomed;
        // Items that would get an index past the sheet's end are dropped before the shift: for 2
        // inserted columns, those at MaxColumn - 1 and MaxColumn. Rows also hold cells apart from
        // their items, hence the second clearing.
        for (TgmSpreadSheetTableItem* item = items->Last(); item && item->Index() > maxIndex - ADelta;
             item = item->PrevItem())
            doomed.push_back(item);
        for (TgmSpreadSheetTableItem* item : doomed)
            items->DeleteItem(item);
        if (!AColumns)
            FView->Rows()->ForEachRowCells(maxIndex - ADelta + 1, maxIndex,
                                           [](TgmSpreadSheetTableRowCells& ACells) { ACells.Clear(); });
    }
    if (AColumns)
        items->ShiftIndexes(AFirst, ADelta);
    else
        FView->Rows()->ShiftIndexes(AFirst, ADelta);
    // A deletion moves what stands after the deleted band: the band itself
    // is dropped, not the indexes before it.
    items->ShiftHiddenRuns(ADelta < 0 ? AFirst - ADelta : AFirst, ADelta);
    // The frozen part grows with an insert inside it and shrinks with a delete, but not beyond the
    // index before the band. With row 6 frozen and rows 5..7 deleted, the value is max(4, 3) = 4;
    // with rows 2..3 deleted, it is max(1, 4) = 4.
    const int frozen = AColumns ? FView->FrozenColumn() : FView->FrozenRow();
    if (frozen >= AFirst) {
        const int value = ADelta < 0 ? std::max(AFirst - 1, frozen + ADelta) : frozen + ADelta;
        if (AColumns)
            FView->SetFrozenColumn(std::min(value, maxIndex));
        else
            FView->SetFrozenRow(std::min(value, maxIndex));
    }
    ShiftConditionalFormattingAreas(AColumns ? ADelta : 0, AColumns ? 0 : ADelta);
    ShiftPrintOptions(AColumns ? ADelta : 0, AColumns ? 0 : ADelta);
    // Outline groups are moved by a new operation only, not by undo, redo or a replay.
    if (!IsHistoryAction() && !FReplaying && items->Groups())
        ShiftGroups(items->Groups()->Root(), AFirst, ADelta);
}

// --- styles of inserted cells ----------------------------------------------------------------
//
// An insert action keeps no style changes: the styles an insert gives its
// band are worked out again when the insert is redone, and go with the band
// when it is undone. Undoing a delete puts back what was there instead.

bool TgmSpreadSheetTableViewCellsModificationHelper::StylesInserted() const
{
    // A replay goes by the flag its command passed in; otherwise only a new operation gives
    // styles, not one run by the history.
    return FReplaying ? FReplayStyles : !IsHistoryAction();
}
//
// "Items" are the columns (AColumns) or the rows the operation works along;
// "cross items" the other kind. A position is (item index, cross index).

TgmSpreadSheetTableItems* TgmSpreadSheetTableViewCellsModificationHelper::Items(bool AColumns) const
{
    return AColumns ? static_cast<TgmSpreadSheetTableItems*>(FView->Columns())
                    : static_cast<TgmSpreadSheetTableItems*>(FView->Rows());
}

TgmSpreadSheetCell* TgmSpreadSheetTableViewCellsModificationHelper::CellAt(bool AColumns, int AIndex, int ACross,
                                                                         bool ACreate) const
{
    // Turns the pair of item and cross index into row and column: (3, 7) is row 7, column 3 when
    // working along columns, and row 3, column 7 when working along rows. Without ACreate the
    // answer can be nullptr.
    const int row = AColumns ? ACross : AIndex;
    const int column = AColumns ? AIndex : ACross;
    return ACreate ? FView->CreateCell(row, column) : FView->GetCell(row, column);
}

namespace {

// A missing style has no border, so the neighbours at the sheet's edge need no test of their own.
bool HasBorder(const TgmSpreadSheetCellStyleHandle* AStyle, TuiBorder ASide)
{
    return AStyle && AStyle->Borders()->BorderStyle[ASide] != sscbsDefault;
}

// Source and target side may differ, because the right border of a left neighbour becomes the left
// border of the inserted cell.
void CopyBorder(TgmSpreadSheetCellStyle& AStyle, TuiBorder ATarget, const TgmSpreadSheetCellStyleHandle& ASource,
                TuiBorder ASide)
{
    TgmSpreadSheetCellBorder* border = AStyle.Borders(ATarget);
    border->SetStyle(ASource.Borders()->BorderStyle[ASide]);
    border->SetColor(ASource.Borders()->BorderColor[ASide]);
}

} // namespace

// The inserted position starts with the whole style of the neighbour before it, and then its
// borders are settled. Mind the order of the two flags: AIsLast comes before AIsFirst, and
// swapping them would compile.
void TgmSpreadSheetTableViewCellsModificationHelper::ApplyNeighbourStyle(
    TgmSpreadSheetCellStyle& AStyle, TgmSpreadSheetCellStyleHandle* ABefore, bool AIsLast, bool AIsFirst,
    TgmSpreadSheetCellStyleHandle* AAfter, bool AColumns)
{
    // Inserted columns lie between a left and a right neighbour; rows between
    // the one above and the one below.
    const TuiBorder farSide = AColumns ? bRight : bBottom;
    const TuiBorder nearSide = AColumns ? bLeft : bTop;
    if (ABefore)
        AStyle.SetHandle(ABefore);
    AStyle.BeginUpdate();
    try {
        // Borders taken over from the neighbour stay only if both neighbours have one facing the
        // band, as in a ruled grid. Otherwise all four go back to the default, so that the edge of
        // a box is not repeated in every inserted column or row.
        if (!(HasBorder(ABefore, farSide) && HasBorder(AAfter, nearSide))) {
            const TgmSpreadSheetCellStyleHandle* defaults = FView->SpreadSheet()->DefaultCellStyle()->Handle();
            for (TuiBorder side : {bLeft, bTop, bRight, bBottom})
                CopyBorder(AStyle, side, *defaults, side);
        }
        // The outer positions of the band then take the border of the neighbour they touch. If
        // columns 2..4 are inserted and only column 1 has a right border, column 2 gets it as its
        // left border and columns 3 and 4 get none.
        if (AIsFirst && HasBorder(ABefore, farSide))
            CopyBorder(AStyle, nearSide, *ABefore, farSide);
        if (AIsLast && HasBorder(AAfter, nearSide))
            CopyBorder(AStyle, farSide, *AAfter, nearSide);
    } catch (...) {
        AStyle.EndUpdate();
        throw;
    }
    AStyle.EndUpdate();
}

// Gives the style a position shows: that of its own cell, else of a styled row, else of the
// column. An index before the first or after the last gives nullptr, as does a position with
// neither cell nor items.
TgmSpreadSheetCellStyleHandle* TgmSpreadSheetTableViewCellsModificationHelper::GetNeighbourStyle(bool AColumns,
                                                                                               int AIndex,
                                                                                               int ACross) const
{
    if (AIndex < 0 || AIndex > (AColumns ? MaxColumn : MaxRow))
        return nullptr;
    if (TgmSpreadSheetCell* cell = CellAt(AColumns, AIndex, ACross, false))
        return cell->StyleHandle();
    TgmSpreadSheetTableItem* item = Items(AColumns)->GetItem(AIndex);
    TgmSpreadSheetTableItem* cross = Items(!AColumns)->GetItem(ACross);
    // A styled row shows over the column: horizontally the row is the cross
    // item, vertically the item itself.
    if (AColumns) {
        if (cross && !cross->IsDefaultStyle())
            return cross->StyleHandle();
        return item ? item->StyleHandle() : nullptr;
    }
    if (item && !item->IsDefaultStyle())
        return item->StyleHandle();
    return cross ? cross->StyleHandle() : nullptr;
}

// Styles one inserted column or row across its cross range. AFirst and ALast are the ends of the
// band: all its positions look at the same two neighbours, and AIndex only decides which outer
// borders apply.
void TgmSpreadSheetTableViewCellsModificationHelper::InitializeInsertedCells(bool AColumns, int AIndex, int AFirst,
                                                                            int ALast, int ACrossFirst, int ACrossLast)
{
    if (!StylesInserted())
        return;
    TgmSpreadSheetTableItems* crossItems = Items(!AColumns);
    // Rows hold cells without an item of their own.
    qint32 lastCross = crossItems->Last() ? crossItems->Last()->Index() : -1;
    if (AColumns)
        lastCross = std::max(lastCross, FView->Rows()->LastCellRow());
    if (lastCross < 0)
        return;
    const int last = std::min(ACrossLast, lastCross);
    TgmSpreadSheetTableItem* previous = Items(AColumns)->GetItem(AFirst - 1);
    TgmSpreadSheetTableItem* next = Items(AColumns)->GetItem(ALast + 1);
    TgmSpreadSheetCellStyleHandle* previousStyle = previous ? previous->StyleHandle() : nullptr;
    TgmSpreadSheetCellStyleHandle* nextStyle = next ? next->StyleHandle() : nullptr;
    const bool wholeItems = Modification == cmShiftColumns || Modification == cmShiftRows;
    auto isPlain = [](const TgmSpreadSheetCellStyleHandle* AStyle) { return !AStyle || AStyle->IsDefault(); };
    auto initialize = [&](int ACross) {
        TgmSpreadSheetCellStyleHandle* before = GetNeighbourStyle(AColumns, AFirst - 1, ACross);
        TgmSpreadSheetCellStyleHandle* after = GetNeighbourStyle(AColumns, ALast + 1, ACross);
        if (!before && !after)
            return;
        if (CellAt(AColumns, AIndex, ACross, false) == nullptr) {
            // No cell is made where it would look as the position does
            // without one: the default style and no border, or what the
            // inserted row or column took from its neighbours already.
            const bool farBorder = AIndex == ALast && HasBorder(after, AColumns ? bLeft : bTop);
            if (isPlain(before) && !farBorder)
                return;
            if (wholeItems && before == previousStyle && after == nextStyle)
                return;
        }
        ApplyNeighbourStyle(*CellAt(AColumns, AIndex, ACross, true)->Style(), before, AIndex == ALast,
                            AIndex == AFirst, after, AColumns);
    };
    // Without styled neighbours only the rows that exist (an item or cells)
    // can give a style: walking them skips the empty stretches of a tall
    // sheet.
    const bool plainNeighbours = (!previous || previous->IsDefaultStyle()) && (!next || next->IsDefaultStyle());
    if (plainNeighbours && AColumns) {
        std::vector<int> crosses;
        for (TgmSpreadSheetTableItem* cross = crossItems->First(); cross && cross->Index() <= last;
             cross = cross->NextItem())
            if (cross->Index() >= ACrossFirst)
                crosses.push_back(cross->Index());
        FView->Rows()->ForEachRowCells(ACrossFirst, last, [&crosses](TgmSpreadSheetTableRowCells& ACells) {
            crosses.push_back(ACells.RowIndex());
        });
        // A row with both an item and cells was gathered twice. The styling waits for the end of
        // both walks because it can make cells, which would change the lists being walked.
        std::sort(crosses.begin(), crosses.end());
        crosses.erase(std::unique(crosses.begin(), crosses.end()), crosses.end());
        for (int cross : crosses)
            initialize(cross);
        return;
    }
    // Here a neighbouring row or column is styled, or rows are being inserted, so every cross
    // index up to the last is looked at.
    for (int cross = ACrossFirst; cross <= last; ++cross)
        initialize(cross);
}

// AArea is given in items: Left..Right are the inserted columns or rows, Top..Bottom the cross
// range. A band at index 0 has nothing before it to copy and takes no style from a neighbour.
void TgmSpreadSheetTableViewCellsModificationHelper::InitializeInsertedItems(bool AColumns, const TRect& AArea)
{
    const bool cellShift = Modification == cmShiftCellsHorizontally || Modification == cmShiftCellsVertically;
    if (cellShift)
        ApplyCrossItemStyles(AColumns, AArea.Right - AArea.Left + 1, TRect(AArea.Left, AArea.Top, AColumns ? MaxColumn : MaxRow, AArea.Bottom));
    if (AArea.Left <= 0)
        return;
    // Read after the shift, so the item at Right + 1 is the one that stood at the band's start
    // before the insert.
    TgmSpreadSheetTableItems* items = Items(AColumns);
    TgmSpreadSheetTableItem* previous = items->GetItem(AArea.Left - 1);
    TgmSpreadSheetTableItem* next = items->GetItem(AArea.Right + 1);
    for (int i = AArea.Left; i <= AArea.Right; ++i) {
        // Only an insert styled as new makes items: cells shifted within
        // rows or columns need none, and an undo that inserts a deleted band
        // again leaves the band to what the delete recorded. An item made at
        // a hidden index would keep the wrong hidden state.
        if (!cellShift && StylesInserted()) {
            TgmSpreadSheetTableItem* item = items->CreateItem(i);
            if (previous && !previous->IsDefaultStyle())
                ApplyNeighbourStyle(*item->Style(), previous->StyleHandle(), i == AArea.Right, i == AArea.Left,
                                    next ? next->StyleHandle() : nullptr, AColumns);
            // A size set by hand on the neighbour goes on to each inserted item; a default size is
            // left to the sheet.
            if (previous && !previous->DefaultSize())
                item->SetSize(previous->Size());
        }
        InitializeInsertedCells(AColumns, i, AArea.Left, AArea.Right, AArea.Top, AArea.Bottom);
    }
}

// Gives positions without a cell a style of their own where the item's style would be wrong after
// a shift of cells. With AHandle, they get the style that came along from another index; with
// nullptr, they are shielded from the style of the item they now lie in.
void TgmSpreadSheetTableViewCellsModificationHelper::ApplyItemStyle(bool AColumns, TgmSpreadSheetTableItem& AItem,
                                                                   TgmSpreadSheetCellStyleHandle* AHandle,
                                                                   int ACrossFirst, int ACrossLast)
{
    TgmSpreadSheetTableItems* crossItems = Items(!AColumns);
    // Vertical shifting: the items are rows, whose style wins over columns.
    const bool vertical = !AColumns;
    for (int cross = ACrossFirst; cross <= ACrossLast; ++cross) {
        if (CellAt(AColumns, AItem.Index(), cross, false))
            continue;
        TgmSpreadSheetTableItem* crossItem = crossItems->GetItem(cross);
        // When working along columns, a styled row covers the column's style, so the position
        // looks right already.
        if (!vertical && crossItem && !crossItem->IsDefaultStyle())
            continue;
        if (AHandle) {
            // A cell is made only if the item's own style differs; equal handles would show the
            // same anyway.
            if (AHandle != AItem.StyleHandle())
                CellAt(AColumns, AItem.Index(), cross, true)->SetStyleHandle(AHandle);
        } else if (crossItem || (AColumns && FView->Rows()->FindRowCells(cross) &&
                                 !FView->Rows()->FindRowCells(cross)->IsEmpty())) {
            // A cell in the row's style keeps the column's from showing (a
            // row holding cells counts, with or without an item).
            TgmSpreadSheetCellStyleHandle* handle = crossItem ? crossItem->StyleHandle() : nullptr;
            CellAt(AColumns, AItem.Index(), cross, true)
                ->SetStyleHandle(handle ? handle : FView->SpreadSheet()->DefaultCellStyle()->Handle());
        }
    }
}

// AArea is in items by cross items, as above. The styled items are listed before any cell is made;
// the first pass then styles the places they shift to and the second treats the places they came
// from. Cells made by the first pass are left alone by the second.
void TgmSpreadSheetTableViewCellsModificationHelper::ApplyCrossItemStyles(bool AColumns, int ADelta, const TRect& AArea)
{
    if (!StylesInserted())
        return;
    TgmSpreadSheetTableItems* items = Items(AColumns);
    const int maxIndex = AColumns ? MaxColumn : MaxRow;
    std::vector<TgmSpreadSheetTableItem*> styled;
    for (TgmSpreadSheetTableItem* item = items->Last(); item && item->Index() >= AArea.Left; item = item->PrevItem())
        if (item->Index() <= AArea.Right && !item->IsDefaultStyle())
            styled.push_back(item);
    std::vector<std::pair<int, TgmSpreadSheetCellStyleHandle*>> sources;
    for (TgmSpreadSheetTableItem* item : styled)
        sources.emplace_back(item->Index(), item->StyleHandle());
    for (const auto& [index, handle] : sources) {
        // Targets off the sheet or before the moving area are left out: with columns 2..3 deleted,
        // column 3 would go to 1, which is not part of the shift.
        const int target = index + ADelta;
        if (target >= AArea.Left && target <= maxIndex)
            ApplyItemStyle(AColumns, *items->CreateItem(target), handle, AArea.Top, AArea.Bottom);
    }
    for (const auto& [index, handle] : sources)
        if (TgmSpreadSheetTableItem* item = items->GetItem(index))
            ApplyItemStyle(AColumns, *item, nullptr, AArea.Top, AArea.Bottom);
}

// Shifts or resizes one rectangle in place. True means it is still valid, also when the moving
// area did not touch it; false tells the caller to drop it. Deleting columns 2..3 turns an area
// over just these into 2..1, which is refused.
bool TgmSpreadSheetTableViewCellsModificationHelper::ShiftArea(TRect& R, const TRect& AMovable, int DX, int DY,
                                                               bool ADeletion)
{
    if (!gmSpreadSheetAreasIntersect(R, AMovable))
        return true;
    // An area over all columns stays that way when columns shift, and one over all rows when rows
    // shift; otherwise a whole-row area would lose its end with each delete.
    const bool wholeRows = R.Left == 0 && R.Right >= MaxColumn;
    const bool wholeColumns = R.Top == 0 && R.Bottom >= MaxRow;
    // The area must lie within the moving rows, or only part of it would move and it would no
    // longer be a rectangle. The end shifts in any case, the start only if it moves too: with 2
    // columns inserted at column 2, columns 2..6 become 4..8, while columns 1..5 grow to 1..7.
    if (DX != 0 && !wholeRows && AMovable.Top <= R.Top && R.Bottom <= AMovable.Bottom) {
        R.Right += DX;
        if (AMovable.Left < R.Left || (AMovable.Left == R.Left && !ADeletion))
            R.Left = std::max(0, R.Left + DX);
    }
    if (DY != 0 && !wholeColumns && AMovable.Left <= R.Left && R.Right <= AMovable.Right) {
        R.Bottom += DY;
        if (AMovable.Top < R.Top || (AMovable.Top == R.Top && !ADeletion))
            R.Top = std::max(0, R.Top + DY);
    }
    return IsValid(R);
}

// Cuts rule areas along the border of AArea without changing which cells they cover. Areas wholly
// inside or outside stay whole, and a rule gets new areas only if one was cut, so other rules see
// no change.
void TgmSpreadSheetTableViewCustomCellsModificationHelper::ExcludeAreaFromConditionalFormatting(const TRect& AArea)
{
    if (IsHistoryAction())
        return;
    TgmSpreadSheetConditionalFormatting* formatting = FView->ConditionalFormatting();
    for (int i = formatting->RuleCount() - 1; i >= 0; --i) {
        auto* rule = formatting->GetRule(i);
        const TgmSpreadSheetAreaList& areas = rule->Areas();
        TgmSpreadSheetAreaList result;
        bool changed = false;
        for (const TRect& area : areas) {
            if (!gmSpreadSheetAreasIntersect(area, AArea) || gmSpreadSheetAreaInside(area, AArea)) {
                result.Add(area);
                continue;
            }
            changed = true;
            const TRect o(std::max(area.Left, AArea.Left), std::max(area.Top, AArea.Top),
                          std::min(area.Right, AArea.Right), std::min(area.Bottom, AArea.Bottom));
            // Strips left and right at full height, then above and below the overlap; empty ones
            // fail IsValid. Area (0, 0, 9, 9) cut by columns 2..4 from row 3 down gives (0, 0, 1,
            // 9), (5, 0, 9, 9), (2, 0, 4, 2) and the overlap (2, 3, 4, 9), with nothing below.
            for (const TRect& part : {TRect(area.Left, area.Top, o.Left - 1, area.Bottom),
                                      TRect(o.Right + 1, area.Top, area.Right, area.Bottom),
                                      TRect(o.Left, area.Top, o.Right, o.Top - 1),
                                      TRect(o.Left, o.Bottom + 1, o.Right, area.Bottom)})
                if (IsValid(part))
                    result.Add(part);
            result.Add(o);
        }
        if (changed)
            rule->SetAreas(result);
    }
}

// Undo, redo and replay skip this, because the rules' own snapshots put the areas back. The loop
// runs backwards since a rule left without areas is removed from the list.
void TgmSpreadSheetTableViewCellsModificationHelper::ShiftConditionalFormattingAreas(int DX, int DY)
{
    if (IsHistoryAction() || FReplaying)
        return;
    TgmSpreadSheetConditionalFormatting* formatting = FView->ConditionalFormatting();
    for (int i = formatting->RuleCount() - 1; i >= 0; --i) {
        auto* rule = formatting->GetRule(i);
        TgmSpreadSheetAreaList result;
        bool changed = false;
        for (const TRect& area : rule->Areas()) {
            TRect r = area;
            if (!gmSpreadSheetAreasIntersect(r, FMovableArea)) {
                result.Add(r);
                continue;
            }
            changed = true;
            // An insert can push the end of an area past the sheet, hence the clamp.
            if (ShiftArea(r, FMovableArea, DX, DY, FDeletion))
                result.Add(Clamp(r));
        }
        if (!changed)
            continue;
        if (result.IsEmpty())
            formatting->Remove(rule);
        else
            rule->SetAreas(result);
    }
}

// All print settings are recorded once, before the first change, so a single command brings back
// breaks, print area and repeated titles together.
void TgmSpreadSheetTableViewCellsModificationHelper::ShiftPrintOptions(int DX, int DY)
{
    if (IsHistoryAction() || FReplaying)
        return;
    TgmSpreadSheetTableViewOptionsPrint* print = FView->OptionsPrint();
    if (History()->CanAddCommand())
        History()->AddCommand(std::make_unique<TgmSpreadSheetHistoryChangePrintingOptionsCommand>(*print));
    TgmSpreadSheetTableViewOptionsPrintSource& source = print->Source();
    // A copy taken before anything shifts: the breaks are judged by the old print area, although
    // that area itself is moved further down. Without a print area, the whole sheet counts.
    const TRect printArea = source.Area().Assigned() ? source.Area().Rect()
                                                     : TRect(0, 0, MaxColumn, MaxRow);
    // Treats a break as a strip one column or row wide so that ShiftArea can move it: a column
    // break at 5 goes to 7 when 2 columns are inserted at column 2. Breaks outside the print area
    // are dropped, and two that end up on one index are kept once.
    auto shiftBreaks = [&](TgmSpreadSheetTableViewOptionsPrintPageBreaks& ABreaks, bool AColumns) {
        std::vector<quint32> result;
        for (quint32 value : ABreaks) {
            const int v = int(value);
            TRect r = AColumns ? TRect(v, 0, v, MaxRow) : TRect(0, v, MaxColumn, v);
            r = TRect(std::max(r.Left, printArea.Left), std::max(r.Top, printArea.Top),
                      std::min(r.Right, printArea.Right), std::min(r.Bottom, printArea.Bottom));
            if (!IsValid(r) || !ShiftArea(r, FMovableArea, DX, DY, FDeletion))
                continue;
            const quint32 moved = quint32(AColumns ? r.Right : r.Bottom);
            if (std::find(result.begin(), result.end(), moved) == result.end())
                result.push_back(moved);
        }
        if (result != ABreaks.Items())
            ABreaks.Assign(result);
    };
    if (DX != 0)
        shiftBreaks(print->Pagination().ColumnPageBreaks(), true);
    if (DY != 0)
        shiftBreaks(print->Pagination().RowPageBreaks(), false);
    // False means the rectangle was lost and has been reset. One that is not assigned counts as
    // kept, so it does not cause its counterpart to be reset below.
    auto shiftRect = [&](TgmSpreadSheetTableViewOptionsPrintRect& ARect) {
        if (!ARect.Assigned())
            return true;
        TRect r = ARect.Rect();
        if (ShiftArea(r, FMovableArea, DX, DY, FDeletion)) {
            if (r != ARect.Rect())
                ARect.SetRect(Clamp(r));
            return true;
        }
        ARect.Reset();
        return false;
    };
    shiftRect(source.Area());
    if (!shiftRect(source.ColumnsToRepeat()))
        source.RowsToRepeat().Reset();
    else if (!shiftRect(source.RowsToRepeat()))
        source.ColumnsToRepeat().Reset();
    // After the shift, a break may lie on the first column or row of the print area, where a page
    // begins anyway, so it is taken out.
    if (source.Area().Assigned()) {
        const TRect area = source.Area().Rect();
        print->Pagination().ColumnPageBreaks().Remove(quint32(area.Left));
        print->Pagination().RowPageBreaks().Remove(quint32(area.Top));
    }
}

// Runs after the cells have moved and the shift is recorded. An insert shifts by the band's size,
// a delete by minus that size, on the one axis in use.
void TgmSpreadSheetTableViewCellsModificationHelper::ShiftMergedCellsAndHyperlinks(bool ADeletion)
{
    if (IsHistoryAction() || FReplaying)
        return;
    const int size = FIsHorizontalShifting ? FArea.Right - FArea.Left + 1 : FArea.Bottom - FArea.Top + 1;
    const int DX = FIsHorizontalShifting ? (ADeletion ? -size : size) : 0;
    const int DY = FIsHorizontalShifting ? 0 : (ADeletion ? -size : size);
    // The cells moved: the counts of cells per column are taken anew, or a
    // merged area's pack would free the item of a column that holds cells
    // now (and cells without their column item stay behind in the next
    // shift of whole columns).
    FView->DimensionChanged();
    auto shifted = [&](const TRect& R, TRect& ANew) {
        if (!gmSpreadSheetAreasIntersect(R, FMovableArea))
            return false;
        // An area wholly in the moving part and clear of a deleted band moves as a whole;
        // otherwise only its end moves. With 3 rows inserted at row 5, rows 6..8 become 9..11 and
        // rows 4..6 grow to 4..9; with rows 5..7 deleted, rows 4..9 shrink to 4..6.
        if (gmSpreadSheetAreaInside(R, FMovableArea) && (!FDeletion || !gmSpreadSheetAreasIntersect(R, FArea)))
            ANew = TRect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY);
        else
            ANew = TRect(R.Left, R.Top, R.Right + DX, R.Bottom + DY);
        return true;
    };
    TgmSpreadSheetMergedCellList* merged = FView->MergedCells();
    IgmSpreadSheetMergedCellsHistory* mergedHistory = FView->GetMergedCellsHistory();
    // The styles the moved areas give their cells are kept by an insert's
    // step too: undo takes them back before the shift, redo after it.
    auto* insertAction = dynamic_cast<TgmSpreadSheetHistoryInsertCellsAction*>(History()->CurrentAction());
    if (insertAction)
        insertAction->SetKeepStyleChanges(true);
    // Switches the keeping of style changes off again even if a step below throws.
    TuiScopeExit refuseStyles([insertAction] {
        if (insertAction)
            insertAction->SetKeepStyleChanges(false);
    });
    // The list is copied first, because entries may be deleted in the loop and the walk along Next
    // would break.
    std::vector<TgmSpreadSheetMergedCell*> cells;
    for (TgmSpreadSheetMergedCell* cell = merged->First(); cell; cell = cell->Next())
        cells.push_back(cell);
    for (TgmSpreadSheetMergedCell* cell : cells) {
        TRect area;
        if (!shifted(cell->Area(), area))
            continue;
        // An area shrunk to a single cell is no longer merged and is deleted, like one that
        // vanished or left the sheet. The history command is added before SetArea, while the old
        // area can still be read from the cell.
        if (IsValid(area) && (area.Left != area.Right || area.Top != area.Bottom) && area.Left <= MaxColumn &&
            area.Top <= MaxRow) {
            if (mergedHistory && mergedHistory->CanAddCommand())
                mergedHistory->AddMergeCellsCommand(*merged, cell, area);
            cell->SetArea(area);
        } else
            merged->Delete(cell);
    }
    TgmSpreadSheetHyperlinks* hyperlinks = FView->Hyperlinks();
    std::vector<TgmSpreadSheetHyperlink*> links;
    for (TgmSpreadSheetHyperlink* link = hyperlinks->First(); link; link = link->Next())
        links.push_back(link);
    for (TgmSpreadSheetHyperlink* link : links) {
        TRect area;
        if (!shifted(link->Area(), area))
            continue;
        // Unlike a merged area, a hyperlink may cover a single cell, so only a vanished or
        // off-sheet one is deleted.
        if (IsValid(area) && area.Left <= MaxColumn && area.Top <= MaxRow)
            link->SetArea(Clamp(area));
        else
            hyperlinks->Delete(link);
    }
}

void TgmSpreadSheetTableViewCellsModificationHelper::ShiftGroups(TgmSpreadSheetTableItemGroup* AGroup, int AFirst,
                                                                 int ADelta)
{
    // Outlines are at most eight levels deep: the recursion is bounded.
    if (!AGroup)
        return;
    // An insert goes through the groups from last to first and a delete from first to last, so
    // that a group moves into space its neighbour has already left.
    int i = ADelta > 0 ? AGroup->Count() - 1 : 0;
    while (i >= 0 && i < AGroup->Count()) {
        TgmSpreadSheetTableItemGroup* child = AGroup->Items(i);
        const int start = child->StartIndex();
        const int finish = child->FinishIndex();
        int newStart;
        // A start before the band stays, one inside a deleted band falls to its first index, and
        // one after it shifts. With rows 5..7 deleted, start 7 becomes 5 and start 9 becomes 6.
        if (start < AFirst)
            newStart = start;
        else if (ADelta < 0 && AFirst - start >= ADelta)
            newStart = AFirst;
        else
            newStart = start + ADelta;
        int newFinish;
        // An insert right behind a group extends it: with 2 rows inserted at 5, group 2..4 becomes
        // 2..6. In a delete, an end inside the band falls to the index before it: with rows 5..7
        // deleted, end 7 becomes 4 and end 8 becomes 5.
        if (ADelta > 0 ? finish + 1 < AFirst : finish < AFirst)
            newFinish = finish;
        else if (ADelta < 0 && AFirst - finish - 1 >= ADelta)
            newFinish = AFirst - 1;
        else
            newFinish = finish + ADelta;
        if (newFinish >= newStart) {
            // Nested groups lie within their parent, so if the parent's range is unchanged there
            // is nothing to do below it.
            if (newStart != start || newFinish != finish) {
                child->BeginUpdate();
                ShiftGroups(child, AFirst, ADelta);
                // The edge that leads the movement is set first, so that the start does not pass
                // the end in between. Moving 5..7 by 4 with the start first would give 9..7 for a
                // moment.
                if (ADelta > 0) {
                    child->SetFinishIndex(newFinish);
                    child->SetStartIndex(newStart);
                } else {
                    child->SetStartIndex(newStart);
                    child->SetFinishIndex(newFinish);
                }
                child->EndUpdate();
            }
            i += ADelta > 0 ? -1 : 1;
        } else {
            // The group lay wholly in the deleted band. Its next sibling takes over its index, so
            // a delete goes on with the same i.
            child->Free();
            if (ADelta > 0)
                --i;
        }
    }
}

// --- move -------------------------------------------------------------------------------------

bool TgmSpreadSheetTableViewMoveCellsModificationHelper::IsContainerFixed(
    const TgmSpreadSheetContainer& AContainer) const
{
    // Containers anchored in the source or the target are held in place: cells leaving the source
    // would carry them along, and cells in the target are freed. One such corner is enough for a
    // two-cell container.
    const auto bound = [this](const TgmSpreadSheetCell* ACell) {
        const auto in = [ACell](const TRect& R) {
            return ACell->ColumnIndex() >= R.Left && ACell->ColumnIndex() <= R.Right && ACell->RowIndex() >= R.Top &&
                   ACell->RowIndex() <= R.Bottom;
        };
        return ACell && (in(FSourceArea) || in(FTargetArea));
    };
    switch (AContainer.AnchorType()) {
    case catOneCell:
        return bound(AContainer.AnchorPoint1()->Cell());
    case catTwoCell:
        return bound(AContainer.AnchorPoint1()->Cell()) || bound(AContainer.AnchorPoint2()->Cell());
    default:
        return false;
    }
}

// Works the anchors out anew from the old bounds even if the type is unchanged, because the cells
// they pointed at have moved away or been freed.
void TgmSpreadSheetTableViewMoveCellsModificationHelper::RestoreContainer(TgmSpreadSheetContainer& AContainer,
                                                                        const TRect& ABounds,
                                                                        TgmSpreadSheetContainerAnchorType AType)
{
    AContainer.SetAnchorType(AType);
    AContainer.Calculator()->UpdateAnchors(ABounds);
}

// ATargetPoint is the new top-left corner, x being the column and y the row. Moving (1, 1, 2, 3)
// to (4, 5) gives the target (4, 5, 5, 7).
void TgmSpreadSheetTableViewMoveCellsModificationHelper::Process(const TRect& AArea, const QPoint& ATargetPoint)
{
    FSourceArea = AArea;
    const int dx = ATargetPoint.x() - AArea.Left;
    const int dy = ATargetPoint.y() - AArea.Top;
    FTargetArea = TRect(AArea.Left + dx, AArea.Top + dy, AArea.Right + dx, AArea.Bottom + dy);
    // A target past the sheet's edge would pile several cells onto one:
    // refused rather than clamped.
    if (!IsValid(FTargetArea) || FTargetArea.Right > MaxColumn || FTargetArea.Bottom > MaxRow)
        throw EgmSpreadSheetError(sgmErrorMoveBeyondSheet.Text());
    // Returns before an action is opened, so a move onto itself leaves no empty step in the
    // history.
    if (dx == 0 && dy == 0)
        return;
    // The same method runs a new move and its undo or redo. Under the history it opens no action,
    // checks no permissions and leaves merged areas and cell contents to the recorded commands.
    const bool history = IsHistoryAction();
    TgmSpreadSheetHistory* hist = History();
    if (!history)
        hist->BeginAction<TgmSpreadSheetHistoryMoveCellsAction>();
    try {
        std::vector<TRect> mergedAreas;
        if (!history) {
            CheckAreaEditable(FSourceArea);
            CheckAreaEditable(FTargetArea);
            for (TgmSpreadSheetMergedCell* cell = FView->MergedCells()->First(); cell; cell = cell->Next())
                if (gmSpreadSheetAreasIntersect(cell->Area(), FSourceArea)) {
                    const TRect& a = cell->Area();
                    // Kept relative to the source's corner, as the areas are deleted before the
                    // move and added again at the target. With the source starting at column 1,
                    // row 1, a merged (2, 2, 3, 2) is kept as (1, 1, 2, 1).
                    mergedAreas.push_back(TRect(a.Left - AArea.Left, a.Top - AArea.Top, a.Right - AArea.Left,
                                                a.Bottom - AArea.Top));
                }
        }
        FixContainers();
        // This guard ends with the try block, so the containers are restored before the history
        // step is closed.
        TuiScopeExit restore([this] { RestoreContainers(); });
        FView->FormulaController()->UpdateReferences(FView, FSourceArea, urmMove, FTargetArea.TopLeft());
        if (history) {
            FView->ClearCellsOutsideArea(FTargetArea, FSourceArea, {ccoFreeCellInstances});
        } else {
            FView->MergedCells()->DeleteItemsInArea(FSourceArea);
            FView->MergedCells()->DeleteItemsInArea(FTargetArea);
            // Where source and target overlap, the cells are spared, because they have yet to be
            // moved themselves.
            FView->ClearCellsOutsideArea(FTargetArea, FSourceArea,
                                         {ccoValues, ccoHyperlinks, ccoComments, ccoStyles, ccoFreeCellInstances});
            // Recorded after the clearing, so undo first moves the block back and then refills the
            // target with what was there.
            if (hist->CanAddCommand())
                hist->AddCommand(std::make_unique<TgmSpreadSheetHistoryMoveCellCommand>(FView, FSourceArea, FTargetArea));
        }
        std::vector<TgmSpreadSheetCell*> cells;
        FView->ForEachCell(FSourceArea, [&cells](TgmSpreadSheetCell* ACell) { cells.push_back(ACell); });
        // Walk away from the target so that no cell lands on one not yet moved.
        std::stable_sort(cells.begin(), cells.end(), [dx, dy](TgmSpreadSheetCell* A, TgmSpreadSheetCell* B) {
            // Moving rows 3..5 down by one takes row 5 first, then 4, then 3. Within a row the
            // same holds for columns, which matters when dy is 0.
            if (A->RowIndex() != B->RowIndex())
                return dy > 0 ? A->RowIndex() > B->RowIndex() : A->RowIndex() < B->RowIndex();
            return dx > 0 ? A->ColumnIndex() > B->ColumnIndex() : A->ColumnIndex() < B->ColumnIndex();
        });
        for (TgmSpreadSheetCell* cell : cells)
            cell->MoveTo(cell->RowIndex() + dy, cell->ColumnIndex() + dx);
        // Values left the source and came over the target; only the readers
        // of the target were rewritten.
        FView->FormulaController()->CellsMoved(FView, FSourceArea);
        FView->FormulaController()->CellsMoved(FView, FTargetArea);
        // The merged areas return only when their cells stand in the target, so they are laid over
        // the moved contents.
        if (!history)
            for (const TRect& r : mergedAreas)
                FView->MergedCells()->Add(TRect(r.Left + FTargetArea.Left, r.Top + FTargetArea.Top,
                                                r.Right + FTargetArea.Left, r.Bottom + FTargetArea.Top));
        RefreshFormulas(FView);
        FView->AddChanges({sscData, sscModified, sscDimension});
    } catch (...) {
        // A failure closes the step and passes the exception on; nothing is taken back here.
        if (!history)
            hist->EndAction();
        throw;
    }
    if (!history)
        hist->EndAction();
}
