// Keyboard navigation of the worksheet controller: steps over hidden rows
// and columns and merged areas, data edges, Home/End/Page keys, Enter and
// Tab inside the selection (skipping locked cells on protected sheets) and
// the current region.
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/TableViewController.h"
#include "spreadsheet/view/TableViewInfo.h"

#include <limits>

namespace {

// Right and down count as forward, the direction in which indexes grow. The result is passed
// straight to TryGetNextVisibleItemIndex as its direction argument and picks the far or the near
// edge of an area.
bool IsForward(TgmSpreadSheetDirection ADirection)
{
    return ADirection == dirRight || ADirection == dirDown;
}

bool IsHorizontal(TgmSpreadSheetDirection ADirection)
{
    return ADirection == dirLeft || ADirection == dirRight;
}

// The limit belongs to the axis being walked: left and right change the column, so they end at the
// last column index.
int MaxIndex(TgmSpreadSheetDirection ADirection)
{
    return IsHorizontal(ADirection) ? gmSpreadSheetMaxColumnIndex : gmSpreadSheetMaxRowIndex;
}

// The overlap of two cell areas (inclusive edges).
TRect IntersectCells(const TRect& A, const TRect& B)
{
    // Areas that don't overlap give Right < Left or Bottom < Top, so an inclusive loop over the
    // result runs zero times. Columns 2..5 and 4..9 give 4..5.
    return TRect(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                 std::min(A.Bottom, B.Bottom));
}

// Works on its own copy, so the caller's state keeps Ctrl. Key handlers use it once Ctrl has
// served to choose the target, so that the focus move sees only the remaining keys.
TgmShiftState WithoutCtrl(TgmShiftState AShift)
{
    AShift.Exclude(ssCtrl);
    return AShift;
}

} // namespace

TgmSpreadSheetTableItems* TgmSpreadSheetTableViewController::ItemsForDirection(TgmSpreadSheetDirection ADirection) const
{
    return IsHorizontal(ADirection) ? Columns() : Rows();
}

// Steps from AIndex to the next visible index and leaves AResult untouched when there is none.
// Only the index along the direction comes from the caller; the other coordinate is the focused
// cell's, so merged areas are looked up in the focused row or column.
bool TgmSpreadSheetTableViewController::TryGetNextCellIndex(int AIndex, TgmSpreadSheetDirection ADirection,
                                                            int& AResult)
{
    TgmSpreadSheetTableItems* items = ItemsForDirection(ADirection);
    const bool forward = IsForward(ADirection);
    const bool horizontal = IsHorizontal(ADirection);
    int from = AIndex;
    // A merged area is one cell: stepping from inside it leaves it past its
    // far edge.
    const TRect own = horizontal ? MergedCells()->CheckCell(FocusedRow(), AIndex)
                                 : MergedCells()->CheckCell(AIndex, FocusedColumn());
    // Without a focused cell the looked-up rectangle is ignored and the step starts at AIndex
    // itself.
    if (FocusedRow() >= 0 && FocusedColumn() >= 0) {
        const int nearEdge = horizontal ? own.Left : own.Top;
        const int farEdge = horizontal ? own.Right : own.Bottom;
        // With columns 2..4 merged and all columns visible, a step right from column 2 starts at 4
        // and gives 5, and a step left from column 4 starts at 2 and gives 1. An area one index
        // wide along the direction changes nothing.
        if (farEdge > nearEdge)
            from = forward ? farEdge : nearEdge;
    }
    qint32 next = from;
    if (!items->TryGetNextVisibleItemIndex(from, forward, next))
        return false;
    if (next < 0 || next > MaxIndex(ADirection))
        return false;
    AResult = next;
    return true;
}

// Returns AIndex itself when no step is possible, so a caller at the edge of the sheet stays put
// instead of getting an invalid index.
int TgmSpreadSheetTableViewController::GetNextVisibleIndex(int AIndex, TgmSpreadSheetDirection ADirection)
{
    int result = AIndex;
    return TryGetNextCellIndex(AIndex, ADirection, result) ? result : AIndex;
}

// A position without a cell object and a cell object that is empty count alike.
bool TgmSpreadSheetTableViewController::IsCellEmpty(int ARow, int AColumn) const
{
    TgmSpreadSheetCell* cell = FTableView->GetCell(ARow, AColumn);
    return !cell || cell->IsEmpty();
}

// Tells whether a data-edge jump may stop at a cell: protection must allow selecting it, and
// within a merged area it must lie on the line the area is entered by.
bool TgmSpreadSheetTableViewController::IsCellAcceptable(int ARow, int AColumn, bool AHorizontal) const
{
    TgmSpreadSheetSheetProtectionOptions* protection = FTableView->OptionsProtection();
    // The locked state matters only when protection bars at least one of the two kinds, so the
    // lookup is left out when both are allowed.
    if (!protection->ActualAllowSelectLockedCells() || !protection->ActualAllowSelectUnlockedCells()) {
        const bool locked =
            FTableView->GetLockedStateOfCellsInArea(TRect(AColumn, ARow, AColumn, ARow)) == gmSpreadSheetLocked;
        if (locked ? !protection->ActualAllowSelectLockedCells() : !protection->ActualAllowSelectUnlockedCells())
            return false;
    }
    // For an area over rows 3..5, a horizontal jump along row 3 may stop in it, while one along
    // row 4 passes over it. Vertical jumps may stop only in the area's left column.
    if (TgmSpreadSheetMergedCell* merged = MergedCells()->FindCell(ARow, AColumn)) {
        const TRect& area = merged->Area();
        return AHorizontal ? ARow == area.Top : AColumn == area.Left;
    }
    return true;
}

int TgmSpreadSheetTableViewController::GetDataEdgeIndex(TgmSpreadSheetDirection ADirection)
{
    const bool horizontal = IsHorizontal(ADirection);
    const bool forward = IsForward(ADirection);
    const int row = FocusedRow();
    const int column = FocusedColumn();
    const int start = horizontal ? column : row;
    int last = MaxIndex(ADirection);
    // Bounds the forward search by the row's cells or the used rows, so it doesn't walk the rest
    // of the sheet. A row without cells gives -1, which makes the first step fail and the jump go
    // to the sheet's edge. Backward searches end at index 0 instead.
    if (forward) {
        if (horizontal) {
            const TgmSpreadSheetTableRowCells* cells = FTableView->Rows()->FindRowCells(row);
            last = cells ? int(cells->Count()) - 1 : -1;
        } else
            last = FTableView->Dimensions().Bottom;
    }
    auto cellAt = [&](int AIndex, int& ARow, int& AColumn) {
        ARow = horizontal ? row : AIndex;
        AColumn = horizontal ? AIndex : column;
    };
    auto nonEmpty = [&](int AIndex) {
        int r, c;
        cellAt(AIndex, r, c);
        return !IsCellEmpty(r, c);
    };
    auto acceptable = [&](int AIndex) {
        int r, c;
        cellAt(AIndex, r, c);
        return IsCellAcceptable(r, c, horizontal);
    };
    TgmSpreadSheetTableItems* items = ItemsForDirection(ADirection);
    // Skips hidden items and leaves ANext unchanged on failure. Each success moves strictly in the
    // chosen direction, so the loops below must end.
    auto step = [&](int AIndex, int& ANext) {
        qint32 next = AIndex;
        if (!items->TryGetNextVisibleItemIndex(AIndex, forward, next))
            return false;
        if (forward ? next > last : next < 0)
            return false;
        ANext = next;
        return true;
    };
    int result = -1;
    int index = start;
    int next = start;
    // Both the focused cell and its visible neighbour must hold data for the block case. A focused
    // cell at the end of its block takes the gap case, which is what carries a repeated jump on to
    // the next block.
    if (nonEmpty(start) && step(start, next) && nonEmpty(next)) {
        // Inside a block: its last acceptable cell.
        int lastAcceptable = -1;
        index = next;
        while (true) {
            if (!nonEmpty(index))
                break;
            // Cells that can't be stopped at don't end the block; they are only not remembered, so
            // the walk can pass a merged or protected cell and still find a later stop.
            if (acceptable(index))
                lastAcceptable = index;
            if (!step(index, next))
                break;
            index = next;
        }
        result = lastAcceptable;
    } else {
        // Across a gap: the first acceptable cell of the next block.
        index = start;
        // The start cell itself is not tested, as the first step leaves it. Data cells that are
        // not acceptable are passed over like gaps.
        while (step(index, next)) {
            index = next;
            if (nonEmpty(index) && acceptable(index)) {
                result = index;
                break;
            }
        }
    }
    // Still -1 when no data follows, and also when the block held no acceptable cell. Both cases
    // go to the first or last index of the axis.
    if (result < 0)
        result = forward ? MaxIndex(ADirection) : 0;
    return result;
}

// Without Shift the focus moves. With Shift the last selected area is rebuilt between the focused
// cell, which serves as the anchor, and the target: focus at row 5, column 2 and target row 3,
// column 4 give rows 3..5, columns 2..4 before ExpandArea.
void TgmSpreadSheetTableViewController::MoveFocusToCell(int ARow, int AColumn, TgmShiftState AShift)
{
    if (!CanFocusCell(AColumn, ARow))
        return;
    TgmSpreadSheetTableViewSelection* selection = Selection();
    if (AShift.Contains(ssShift) && selection->Count() > 0) {
        const TRect last = selection->Items(selection->Count() - 1);
        TRect area;
        // The shape of the last area decides how it grows: whole rows stay full width and change
        // only their rows, and an area that reaches the last row becomes whole columns. A
        // selection of the entire sheet meets the first test, so it is handled as rows.
        if (last.Left == 0 && last.Right >= gmSpreadSheetMaxColumnIndex)
            area = TRect(0, std::min(ARow, FocusedRow()), gmSpreadSheetMaxColumnIndex, std::max(ARow, FocusedRow()));
        else if (last.Bottom < gmSpreadSheetMaxRowIndex)
            area = FTableView->ExpandArea(TRect(std::min(AColumn, FocusedColumn()), std::min(ARow, FocusedRow()),
                                                std::max(AColumn, FocusedColumn()), std::max(ARow, FocusedRow())));
        else
            area = TRect(std::min(AColumn, FocusedColumn()), 0, std::max(AColumn, FocusedColumn()),
                         gmSpreadSheetMaxRowIndex);
        selection->SetItem(selection->Count() - 1, area);
        // SetFocused isn't called on this path, so the target corner has to be brought into view
        // here.
        MakeVisible(ARow, AColumn);
        return;
    }
    selection->SetFocused(ARow, AColumn, AShift);
}

// Moves the column only. With Shift the last area keeps its rows and spans from the focused column
// to AColumn: for columns 2..4, rows 1..6 with the focus in column 4, AColumn 1 gives columns
// 1..4, rows 1..6.
void TgmSpreadSheetTableViewController::MoveFocusToColumn(int AColumn, TgmShiftState AShift)
{
    AColumn = std::clamp(AColumn, 0, gmSpreadSheetMaxColumnIndex);
    TgmSpreadSheetTableViewSelection* selection = Selection();
    if (!AShift.Contains(ssShift) || selection->Count() == 0) {
        MoveFocusToCell(FocusedRow(), AColumn, AShift);
        return;
    }
    const TRect last = selection->Items(selection->Count() - 1);
    TRect area(std::min(FocusedColumn(), AColumn), last.Top, std::max(FocusedColumn(), AColumn), last.Bottom);
    // Whole rows or whole columns already span the sheet one way, so they skip both the focus
    // check and ExpandArea, which apply to ordinary areas only.
    const bool whole = (area.Left == 0 && area.Right >= gmSpreadSheetMaxColumnIndex) ||
                       (area.Top == 0 && area.Bottom >= gmSpreadSheetMaxRowIndex);
    if (!whole) {
        if (!CanFocusCell(AColumn, FocusedRow()))
            return;
        area = FTableView->ExpandArea(area);
    }
    selection->SetItem(selection->Count() - 1, area);
    // ExpandArea may have pushed the edge past AColumn, so the edge of the final area is shown, on
    // the side that moved. The row is passed as -1 because only the column changed.
    MakeVisible(-1, AColumn > FocusedColumn() ? area.Right : area.Left);
}

// The row counterpart of MoveFocusToColumn: with Shift the last area keeps its columns, and the
// focused row is the anchor.
void TgmSpreadSheetTableViewController::MoveFocusToRow(int ARow, TgmShiftState AShift)
{
    ARow = std::clamp(ARow, 0, gmSpreadSheetMaxRowIndex);
    TgmSpreadSheetTableViewSelection* selection = Selection();
    if (!AShift.Contains(ssShift) || selection->Count() == 0) {
        MoveFocusToCell(ARow, FocusedColumn(), AShift);
        return;
    }
    const TRect last = selection->Items(selection->Count() - 1);
    TRect area(last.Left, std::min(FocusedRow(), ARow), last.Right, std::max(FocusedRow(), ARow));
    const bool whole = (area.Left == 0 && area.Right >= gmSpreadSheetMaxColumnIndex) ||
                       (area.Top == 0 && area.Bottom >= gmSpreadSheetMaxRowIndex);
    if (!whole) {
        if (!CanFocusCell(FocusedColumn(), ARow))
            return;
        area = FTableView->ExpandArea(area);
    }
    selection->SetItem(selection->Count() - 1, area);
    MakeVisible(ARow > FocusedRow() ? area.Bottom : area.Top, -1);
}

// Turns an arrow key into a target index on one axis and leaves the move, or the Shift extension,
// to MoveFocusToColumn or MoveFocusToRow. A key other than left, right or up is taken as down.
void TgmSpreadSheetTableViewController::ProcessArrowKey(int AKey, TgmShiftState AShift)
{
    const TgmSpreadSheetDirection direction = AKey == Qt::Key_Left    ? dirLeft
                                              : AKey == Qt::Key_Right ? dirRight
                                              : AKey == Qt::Key_Up    ? dirUp
                                                                      : dirDown;
    const bool horizontal = IsHorizontal(direction);
    if (AShift.Contains(ssCtrl)) {
        const int target = GetDataEdgeIndex(direction);
        if (horizontal)
            MoveFocusToColumn(target, WithoutCtrl(AShift));
        else
            MoveFocusToRow(target, WithoutCtrl(AShift));
        return;
    }
    TgmSpreadSheetTableViewSelection* selection = Selection();
    int index = horizontal ? FocusedColumn() : FocusedRow();
    // Finds the edge that a Shift extension moves, the one away from the focus. With the focus in
    // column 5 and columns 5..8 selected, Right starts at 8 and grows to 9, and Left starts at 8
    // and shrinks to 7. With 3..5 selected, Right starts at 3 and shrinks to 4. If the area
    // reaches out on both sides, the edge in the arrow's direction is taken.
    if (AShift.Contains(ssShift) && selection->Count() > 0) {
        const TRect last = selection->Items(selection->Count() - 1);
        const int nearEdge = horizontal ? last.Left : last.Top;
        const int farEdge = horizontal ? last.Right : last.Bottom;
        if (IsForward(direction))
            index = farEdge > index ? farEdge : (nearEdge < index ? nearEdge : index);
        else
            index = nearEdge < index ? nearEdge : (farEdge > index ? farEdge : index);
    }
    // The moving edge of a Shift extension steps by plain items; the focus
    // steps over merged areas as one cell.
    int target = index;
    if (AShift.Contains(ssShift)) {
        qint32 next = index;
        if (ItemsForDirection(direction)->TryGetNextVisibleItemIndex(index, IsForward(direction), next) && next >= 0 &&
            next <= MaxIndex(direction))
            target = next;
    } else
        target = GetNextVisibleIndex(index, direction);
    if (horizontal)
        MoveFocusToColumn(target, AShift);
    else
        MoveFocusToRow(target, AShift);
}

// Home goes to the first visible column after the frozen part, and Ctrl+Home also to the first
// visible row after it. Ctrl+End goes to the corner of the used area.
void TgmSpreadSheetTableViewController::ProcessHomeEnd(bool AHome, TgmShiftState AShift)
{
    const bool ctrl = AShift.Contains(ssCtrl);
    if (AHome) {
        // The search starts one index before the candidate so that the candidate itself is found
        // when visible. With FrozenRow() at 1, row 2 is tried first, then the visible rows below
        // it. The preset value stands if the search fails.
        qint32 row = FTableView->FrozenRow() + 1;
        Rows()->TryGetNextVisibleItemIndex(row - 1, true, row);
        qint32 column = FTableView->FrozenColumn() + 1;
        Columns()->TryGetNextVisibleItemIndex(column - 1, true, column);
        if (ctrl)
            MoveFocusToCell(row, column, WithoutCtrl(AShift));
        else
            MoveFocusToColumn(column, AShift);
        return;
    }
    if (ctrl) {
        const TRect used = FTableView->Dimensions();
        qint32 row = used.Bottom;
        // Starting at Bottom - 1 lets the last used row be chosen when visible; if it is hidden,
        // the next visible row below it is taken. The column works the same way.
        Rows()->TryGetNextVisibleItemIndex(used.Bottom - 1, true, row);
        qint32 column = used.Right;
        Columns()->TryGetNextVisibleItemIndex(used.Right - 1, true, column);
        // Raises negative edges of the used area to 0, so that the move gets a valid cell address.
        MoveFocusToCell(std::max(0, row), std::max(0, column), WithoutCtrl(AShift));
        return;
    }
    int column = 0;
    if (const TgmSpreadSheetTableRowCells* cells = FTableView->Rows()->FindRowCells(FocusedRow()))
        column = GetNextVisibleIndex(int(cells->Count()) - 1, dirRight);
    MoveFocusToColumn(column, AShift);
}

// Scrolls by a page and keeps the focus at the same distance from the top, counted in visible
// rows. If the first scrollable row goes from 10 to 30 with no rows hidden, a focus at row 13
// moves to row 33.
void TgmSpreadSheetTableViewController::ProcessPageKey(bool ADown, TgmShiftState AShift)
{
    TgmSpreadSheetTableViewInfo* layout = ViewInfo();
    if (!layout)
        return;
    // The first and last visible rows are read from the layout, so it must be valid before they
    // are used; the same holds again after the scroll.
    layout->Validate();
    int reference = FocusedRow();
    TgmSpreadSheetTableViewSelection* selection = Selection();
    // With Shift the page step starts from the selection edge in the direction of the key, so
    // repeated presses keep extending the area.
    if (AShift.Contains(ssShift) && selection->Count() > 0) {
        const TRect last = selection->Items(selection->Count() - 1);
        if (!ADown && last.Top < reference)
            reference = last.Top;
        else if (ADown && last.Bottom > reference)
            reference = last.Bottom;
    }
    const int first = layout->FirstScrollableRow();
    const int bottom = std::max(first, layout->LastVisibleRow());
    // The reference may lie in the frozen rows or be scrolled out of view. It is brought into the
    // visible range first; a frozen row counts as the first scrollable one, with offset 0.
    reference = std::clamp(reference, first, bottom);
    TgmSpreadSheetTableItems* rows = Rows();
    int offset = 0;
    for (int i = first; i < reference; i = rows->GetNextVisibleItemIndex(i, true))
        ++offset;
    int position = 0;
    layout->Scroll(true, ADown ? scPageDown : scPageUp, position);
    layout->Validate();
    const int newFirst = layout->FirstScrollableRow();
    const int newBottom = std::max(newFirst, layout->LastVisibleRow());
    int target = newFirst;
    // Near the end of the sheet the new page may show fewer rows than the offset, so the walk
    // stops at the bottom row.
    for (int k = 0; k < offset && target < newBottom; ++k)
        target = rows->GetNextVisibleItemIndex(target, true);
    // A step over hidden rows can land beyond the bottom row, hence the clamp.
    MoveFocusToRow(std::clamp(target, newFirst, newBottom), AShift);
}

// --- Enter and Tab ----------------------------------------------------------------------------

void TgmSpreadSheetTableViewController::FirstVisibleCellOfArea(const TRect& AArea, bool AForward, int& ARow,
                                                               int& AColumn)
{
    // Tries the edge of the range first, then the nearest visible index inward. When the whole
    // range is hidden, the hidden edge is returned, so callers always get an index within the
    // area.
    auto firstVisible = [](TgmSpreadSheetTableItems* AItems, int AFrom, int ATo, bool AForward) {
        int i = AForward ? AFrom : ATo;
        if (AItems->GetItemVisible(i))
            return i;
        qint32 next = i;
        if (AItems->TryGetNextVisibleItemIndex(i, AForward, next) && next >= AFrom && next <= ATo)
            return int(next);
        return i;
    };
    ARow = firstVisible(Rows(), AArea.Top, AArea.Bottom, AForward);
    AColumn = firstVisible(Columns(), AArea.Left, AArea.Right, AForward);
    if (!AForward) {
        // The last cell of a merged area is reached at its top-left.
        const TRect merged = MergedCells()->CheckCell(ARow, AColumn);
        // The merged area may begin outside AArea, so its corner is limited to AArea's edges to
        // keep the result inside the selection.
        ARow = std::max(AArea.Top, merged.Top);
        AColumn = std::max(AArea.Left, merged.Left);
    }
}

// Tries three places in turn: the next cell on the line, the start of the next line, the next
// selected area. In columns 1..3, rows 1..2, moving right from row 1, column 3 gives row 2, column
// 1, and from row 2, column 3 the next area follows. Backward moves mirror this.
bool TgmSpreadSheetTableViewController::FocusNextCellWithoutSkipping(TgmSpreadSheetDirection ADirection,
                                                                      const TRect& AArea, int AAreaIndex, int& ARow,
                                                                      int& AColumn)
{
    const bool horizontal = IsHorizontal(ADirection);
    const bool forward = IsForward(ADirection);
    int row = FocusedRow();
    int column = FocusedColumn();
    int moved = horizontal ? column : row;
    const bool stepped = TryGetNextCellIndex(moved, ADirection, moved);
    const int nearEdge = horizontal ? AArea.Left : AArea.Top;
    const int farEdge = horizontal ? AArea.Right : AArea.Bottom;
    if (stepped && moved >= nearEdge && moved <= farEdge) {
        (horizontal ? column : row) = moved;
        ARow = row;
        AColumn = column;
        return true;
    }
    // Past the edge: the other end of the next (previous) line of the area.
    TgmSpreadSheetTableItems* crossItems = horizontal ? Rows() : Columns();
    const int cross = horizontal ? row : column;
    const TRect merged = MergedCells()->CheckCell(row, column);
    // Leaves from the merged area's edge so that the next line isn't one the area still covers:
    // with rows 2..3 merged, a move right past the edge continues at row 4 if that is visible.
    const int crossFrom = forward ? (horizontal ? merged.Bottom : merged.Right) : (horizontal ? merged.Top : merged.Left);
    qint32 nextCross = cross;
    const int crossNear = horizontal ? AArea.Top : AArea.Left;
    const int crossFar = horizontal ? AArea.Bottom : AArea.Right;
    if (crossItems->TryGetNextVisibleItemIndex(crossFrom, forward, nextCross) && nextCross >= crossNear &&
        nextCross <= crossFar) {
        TgmSpreadSheetTableItems* items = horizontal ? Columns() : Rows();
        int along = forward ? nearEdge : farEdge;
        if (!items->GetItemVisible(along)) {
            qint32 next = along;
            if (items->TryGetNextVisibleItemIndex(along, forward, next))
                along = next;
        }
        if (horizontal) {
            ARow = nextCross;
            AColumn = along;
        } else {
            ARow = along;
            AColumn = nextCross;
        }
        // Going backward may land on the far end of a merged area; the result is moved to its
        // top-left, limited to AArea.
        if (!forward) {
            const TRect m = MergedCells()->CheckCell(ARow, AColumn);
            ARow = std::max(AArea.Top, m.Top);
            AColumn = std::max(AArea.Left, m.Left);
        }
        return true;
    }
    // Past the area: the next (previous) selected area, wrapping.
    TgmSpreadSheetTableViewSelection* selection = Selection();
    // A negative index means the walk covers the whole sheet rather than a selected area, so there
    // is no other area to go on to and the focus stays.
    if (AAreaIndex < 0) {
        if (!stepped)
            return false;
        // The whole sheet: at its far corner the walk stops.
        return false;
    }
    const int count = selection->Count();
    // C++ keeps the sign of a negative dividend in %, so count is added before the second %. Going
    // back from area 0 of 3 gives (-1 + 3) % 3 = 2. A single area wraps onto itself.
    const int next = ((forward ? AAreaIndex + 1 : AAreaIndex - 1) % count + count) % count;
    FirstVisibleCellOfArea(selection->Items(next), forward, ARow, AColumn);
    return true;
}

// Finds the nearest visible unlocked cell strictly beyond the start position, or the first one in
// walking order with AFromStart, which ignores the start. ARow and AColumn are written only when a
// candidate is accepted, so they keep their values when the result is false.
bool TgmSpreadSheetTableViewController::FindUnlockedCellInArea(const TRect& AArea, bool ARowMajor, bool AForward,
                                                               bool AFromStart, int AStartRow, int AStartColumn,
                                                               int& ARow, int& AColumn)
{
    // The cells are scanned once; the best candidate in walking order wins.
    // Positions compare as (major, minor) pairs.
    auto key = [ARowMajor](int ARowIndex, int AColumnIndex) {
        // The low bits hold the minor index, so it must stay below 2^20 for columns and 2^21 for
        // rows or the order breaks. Row 2, column 3 gives 2097155 by rows and 6291458 by columns.
        return ARowMajor ? (qint64(ARowIndex) << 20) | AColumnIndex : (qint64(AColumnIndex) << 21) | ARowIndex;
    };
    const qint64 start = key(AStartRow, AStartColumn);
    qint64 best = AForward ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    bool found = false;
    TgmSpreadSheetTableItems* rows = Rows();
    TgmSpreadSheetTableItems* columns = Columns();
    TgmSpreadSheetMergedCellList* mergedCells = MergedCells();
    FTableView->ForEachCell(AArea, [&](TgmSpreadSheetCell* ACell) {
        const int r = ACell->RowIndex();
        const int c = ACell->ColumnIndex();
        if (ACell->StyleHandle()->States().Contains(csLocked))
            return;
        if (!rows->GetItemVisible(r) || !columns->GetItemVisible(c))
            return;
        const qint64 k = key(r, c);
        if (!AFromStart && (AForward ? k <= start : k >= start))
            return;
        // Keeps the smallest key going forward and the largest going backward, so the result
        // doesn't depend on the order in which the cells are visited.
        if (AForward ? k >= best : k <= best)
            return;
        if (TgmSpreadSheetMergedCell* merged = mergedCells->FindCell(r, c)) {
            // Only when the merged area's other cells inside the navigation
            // area are hidden.
            const TRect m = IntersectCells(merged->Area(), AArea);
            for (int rr = m.Top; rr <= m.Bottom; ++rr)
                for (int cc = m.Left; cc <= m.Right; ++cc)
                    if ((rr != r || cc != c) && rows->GetItemVisible(rr) && columns->GetItemVisible(cc))
                        return;
        }
        best = k;
        ARow = r;
        AColumn = c;
        found = true;
    });
    return found;
}

// Searches the rest of the current area first, then the selected areas in order, each from its
// beginning (from its end backwards).
bool TgmSpreadSheetTableViewController::FocusNextUnlockedCell(TgmSpreadSheetDirection ADirection, const TRect& AArea,
                                                              int AAreaIndex, int& ARow, int& AColumn)
{
    const bool rowMajor = IsHorizontal(ADirection);
    const bool forward = IsForward(ADirection);
    // Start after the focused cell's merged area (before it backwards).
    const TRect merged = MergedCells()->CheckCell(FocusedRow(), FocusedColumn());
    // The start is the last cell of the merged area on its first line, so neighbours on that line
    // aren't skipped. For rows 2..3, columns 1..2 merged, a move right starts after row 2, column
    // 2 and can reach row 2, column 3.
    const int startRow = forward ? (rowMajor ? merged.Top : merged.Bottom) : merged.Top;
    const int startColumn = forward ? (rowMajor ? merged.Right : merged.Left) : merged.Left;
    if (FindUnlockedCellInArea(AArea, rowMajor, forward, false, startRow, startColumn, ARow, AColumn))
        return true;
    TgmSpreadSheetTableViewSelection* selection = Selection();
    // Without a selected area the search starts over from the beginning of the sheet, so the walk
    // wraps round, unlike in FocusNextCellWithoutSkipping.
    if (AAreaIndex < 0)
        return FindUnlockedCellInArea(AArea, rowMajor, forward, true, 0, 0, ARow, AColumn);
    const int count = selection->Count();
    // The last step comes back to the current area, now searched from its beginning, to reach
    // cells before the focus. From area 1 of 3 going forward the order is 2, 0, 1.
    for (int step = 1; step <= count; ++step) {
        const int index = ((forward ? AAreaIndex + step : AAreaIndex - step) % count + count) % count;
        if (FindUnlockedCellInArea(selection->Items(index), rowMajor, forward, true, 0, 0, ARow, AColumn))
            return true;
    }
    return false;
}

void TgmSpreadSheetTableViewController::FocusNextCell(TgmSpreadSheetDirection ADirection, bool ASkipLocked)
{
    TgmSpreadSheetTableViewSelection* selection = Selection();
    if (FocusedRow() < 0 || FocusedColumn() < 0)
        return;
    TRect area(0, 0, gmSpreadSheetMaxColumnIndex, gmSpreadSheetMaxRowIndex);
    int areaIndex = -1;
    if (selection->IsMultiCellSelection()) {
        // Goes from the last area to the first, so where selected areas overlap, the one later in
        // the list is walked.
        for (int i = selection->Count() - 1; i >= 0; --i) {
            const TRect& r = selection->Items(i);
            if (FocusedColumn() >= r.Left && FocusedColumn() <= r.Right && FocusedRow() >= r.Top &&
                FocusedRow() <= r.Bottom) {
                area = r;
                areaIndex = i;
                break;
            }
        }
    }
    int row = FocusedRow();
    int column = FocusedColumn();
    const bool found = ASkipLocked ? FocusNextUnlockedCell(ADirection, area, areaIndex, row, column)
                                   : FocusNextCellWithoutSkipping(ADirection, area, areaIndex, row, column);
    if (!found)
        return;
    selection->SetFocused(row, column, areaIndex >= 0 ? TgmShiftState{ssCtrl} : TgmShiftState{});
}

// --- current region ---------------------------------------------------------------------------

TRect TgmSpreadSheetTableViewController::GetCurrentRegion(const TRect& AArea)
{
    TRect r = AArea;
    // Callers ask for strips one cell beyond the region, which can leave the sheet, so the strip
    // is cut to the sheet first. Cells that exist but are empty don't count as data.
    auto segmentHasData = [this](int ALeft, int ATop, int ARight, int ABottom) {
        ALeft = std::max(0, ALeft);
        ATop = std::max(0, ATop);
        ARight = std::min(gmSpreadSheetMaxColumnIndex, ARight);
        ABottom = std::min(gmSpreadSheetMaxRowIndex, ABottom);
        bool found = false;
        FTableView->ForEachCell(TRect(ALeft, ATop, ARight, ABottom), [&found](TgmSpreadSheetCell* ACell) {
            if (!ACell->IsEmpty())
                found = true;
        });
        return found;
    };
    // Each round grows a side by at most one line, and that can bring new data within reach of the
    // other sides, so rounds repeat until one adds nothing. The sheet's edges guarantee the end.
    bool moved = true;
    while (moved) {
        moved = false;
        // The strip is one cell wider than the region at both ends, so diagonal neighbours join
        // it. From row 1, column 1 with other data only at row 0, column 0, the top moves to 0
        // here and the left side follows in the same round.
        if (r.Top > 0 && segmentHasData(r.Left - 1, r.Top - 1, r.Right + 1, r.Top - 1)) {
            --r.Top;
            moved = true;
        }
        if (r.Bottom < gmSpreadSheetMaxRowIndex && segmentHasData(r.Left - 1, r.Bottom + 1, r.Right + 1, r.Bottom + 1)) {
            ++r.Bottom;
            moved = true;
        }
        if (r.Left > 0 && segmentHasData(r.Left - 1, r.Top - 1, r.Left - 1, r.Bottom + 1)) {
            --r.Left;
            moved = true;
        }
        if (r.Right < gmSpreadSheetMaxColumnIndex && segmentHasData(r.Right + 1, r.Top - 1, r.Right + 1, r.Bottom + 1)) {
            ++r.Right;
            moved = true;
        }
    }
    return r;
}

// Passes the region's top-left corner as the cell for the new selection, whereas
// SelectAllOrCurrentRegion passes the focused cell.
void TgmSpreadSheetTableViewController::SelectCurrentRegion()
{
    const TRect region = GetCurrentRegion(TRect(FocusedColumn(), FocusedRow(), FocusedColumn(), FocusedRow()));
    Selection()->Add(region, {}, region.Top, region.Left);
}

// A single selected cell first widens to its current region. When the region is just that cell, or
// more than one cell is already selected, the whole sheet is selected, so a repeated call goes
// from region to sheet.
void TgmSpreadSheetTableViewController::SelectAllOrCurrentRegion()
{
    TgmSpreadSheetTableViewSelection* selection = Selection();
    const TRect area = selection->Area();
    if (area.Left == area.Right && area.Top == area.Bottom) {
        const TRect region = GetCurrentRegion(area);
        if (region != area) {
            selection->Add(region, {}, FocusedRow(), FocusedColumn());
            return;
        }
    }
    selection->SelectAll();
}

// Returns -1 when every column of the area is hidden; callers must check for it before using the
// result as an index.
int TgmSpreadSheetTableViewController::GetFirstVisibleColumn(const TRect& AArea)
{
    qint32 index = AArea.Left;
    if (Columns()->GetItemVisible(AArea.Left))
        return AArea.Left;
    return Columns()->TryGetNextVisibleItemIndex(AArea.Left, true, index) && index <= AArea.Right ? index : -1;
}

// The same search for rows, again with -1 when the area has no visible row.
int TgmSpreadSheetTableViewController::GetFirstVisibleRow(const TRect& AArea)
{
    qint32 index = AArea.Top;
    if (Rows()->GetItemVisible(AArea.Top))
        return AArea.Top;
    return Rows()->TryGetNextVisibleItemIndex(AArea.Top, true, index) && index <= AArea.Bottom ? index : -1;
}

// With AIsRow the item is row AIndex and positions are columns; otherwise the item is a column and
// positions are rows. The search begins next to AStart, never at it, and gives the end of the axis
// when it finds nothing.
int TgmSpreadSheetTableViewController::FindNextContentIndex(bool AIsRow, int AIndex, bool AForward, int AStart)
{
    const int last = AIsRow ? gmSpreadSheetMaxColumnIndex : gmSpreadSheetMaxRowIndex;
    TgmSpreadSheetTableItems* items = AIsRow ? Rows() : Columns();
    TgmSpreadSheetTableItem* item = items->GetItem(AIndex);
    if (!item)
        return AForward ? last : 0;
    // Limits a start beyond the item's cells, so a backward search doesn't probe the unused tail:
    // with a cell count of 5 and AStart 100, the first position tried is 4.
    int position = std::min<qint64>(AStart, item->CellCount());
    while (true) {
        position += AForward ? 1 : -1;
        if (position < 0 || position > last || (AForward && position >= item->CellCount()))
            break;
        // An existing cell object is enough here; unlike IsCellEmpty, this doesn't ask whether the
        // cell is empty.
        if (item->GetCell(position))
            return position;
    }
    return AForward ? last : 0;
}
