/*
 * Tracks which cells of a sheet are selected and which one has the focus, and tells the owner once
 * per completed change. The selecting methods funnel into Add, which normalises the area, asks the
 * owner about protection and the focus veto, and then stores it. SetFocused first tries to move
 * the focus within the existing areas and falls back to Add. Mutators hold a nested lock count, so
 * intermediate steps stay silent until the outermost EndUpdate. Loading a record bypasses Add and
 * replaces the state directly after checking it.
 */
#include "spreadsheet/model/Selection.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "platform/Stream.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/base/Exceptions.h"

#include <algorithm>
#include <exception>

GM_RESOURCESTRING(sgmErrorInvalidSelectionData, "The stored selection is damaged",
                  "Сохранённое выделение повреждено");

namespace {

bool IsExtending(TgmShiftState AShift)
{
    return AShift.Contains(ssShift) || AShift.Contains(ssCtrl);
}

// Takes row before column, while TRect takes left before top. Edges are inclusive, so row 4,
// column 2 becomes TRect(2, 4, 2, 4).
TRect CellArea(int ARow, int AColumn)
{
    return TRect(AColumn, ARow, AColumn, ARow);
}

TRect UnionAreas(const TRect& A, const TRect& B)
{
    return TRect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                 std::max(A.Bottom, B.Bottom));
}

// Runs the selection's EndUpdate when leaving the scope, also on exceptions;
// a failure of EndUpdate while an exception unwinds is dropped.
class TSelectionUpdate
{
public:
    explicit TSelectionUpdate(TgmSpreadSheetTableViewSelection* ASelection)
        : FSelection(ASelection), FUncaught(std::uncaught_exceptions())
    {
        // The number of exceptions in flight is remembered on entry, so the destructor can tell
        // one raised inside the scope from one that was already unwinding around it.
        FSelection->BeginUpdate();
    }
    // EndUpdate calls out to the owner, which may throw. Destructors are noexcept by default, so
    // without noexcept(false) such an exception would terminate the program.
    ~TSelectionUpdate() noexcept(false)
    {
        if (std::uncaught_exceptions() > FUncaught) {
            try {
                FSelection->EndUpdate();
            } catch (...) {
            }
            return;
        }
        FSelection->EndUpdate();
    }
    TSelectionUpdate(const TSelectionUpdate&) = delete;
    TSelectionUpdate& operator=(const TSelectionUpdate&) = delete;

private:
    TgmSpreadSheetTableViewSelection* FSelection;
    int FUncaught;
};

} // namespace

// A new selection is the top-left cell: one area at (0, 0), matching the zero focus set by the
// member initialisers. The owner is not notified here.
TgmSpreadSheetTableViewSelection::TgmSpreadSheetTableViewSelection(IgmSpreadSheetTableViewSelectionOwner* AOwner)
    : FItems{TRect(0, 0, 0, 0)}, FView(AOwner)
{
}

// --- areas ------------------------------------------------------------------------

TRect TgmSpreadSheetTableViewSelection::Area() const
{
    if (FItems.size() == 1)
        return FItems.front();
    // A focus of (-1, -1) is no cell: it must not stretch the union of the
    // areas to the sheet's corner.
    const bool hasFocus = FFocusedRow >= 0 && FFocusedColumn >= 0;
    if (FItems.empty())
        return hasFocus ? CellArea(FFocusedRow, FFocusedColumn) : gmSpreadSheetInvalidArea();
    // Without a focus the union is seeded from the first area. With focus row 2, column 3 and
    // areas (3, 2, 3, 2) and (5, 7, 6, 9) the result is (3, 2, 6, 9).
    TRect result = hasFocus ? CellArea(FFocusedRow, FFocusedColumn) : FItems.front();
    for (const TRect& area : FItems)
        result = UnionAreas(result, area);
    return result;
}

const TRect& TgmSpreadSheetTableViewSelection::Items(int AIndex) const
{
    uiCheckIndex(AIndex, Count());
    return FItems[size_t(AIndex)];
}

// Unlike Add, this neither grows the area over merged cells nor asks CanSelectArea, and the focus
// stays where it is.
void TgmSpreadSheetTableViewSelection::SetItem(int AIndex, const TRect& AArea)
{
    uiCheckIndex(AIndex, Count());
    TSelectionUpdate update(this);
    FItems[size_t(AIndex)] = gmSpreadSheetValidateArea(AArea);
}

TgmSpreadSheetCell* TgmSpreadSheetTableViewSelection::FocusedCell() const
{
    if (FFocusedRow < 0 || FFocusedColumn < 0)
        return nullptr;
    return FView->GetCell(FFocusedRow, FFocusedColumn);
}

void TgmSpreadSheetTableViewSelection::SetFocusedCell(const TgmSpreadSheetCell* ACell)
{
    if (ACell)
        SetFocused(ACell->RowIndex(), ACell->ColumnIndex(), {});
}

// --- locking and notification ------------------------------------------------------

void TgmSpreadSheetTableViewSelection::Changed()
{
    // A change made under the lock is not recorded. EndUpdate reports regardless, so a locked
    // block that altered nothing still produces one notification.
    if (FLockCount == 0)
        FView->SelectionChanged();
}

void TgmSpreadSheetTableViewSelection::EndUpdate()
{
    // Calls must pair with BeginUpdate. In nested blocks the count goes 2, 1, 0 and only the last
    // step notifies; an unmatched call would leave it at -1, where Changed stays silent.
    if (--FLockCount == 0)
        Changed();
}

void TgmSpreadSheetTableViewSelection::Clear()
{
    FItems.clear();
    FFocusedRow = -1;
    FFocusedColumn = -1;
    Changed();
}

void TgmSpreadSheetTableViewSelection::ClearUnlessExtending(TgmShiftState AShift)
{
    if (!IsExtending(AShift))
        Clear();
}

// --- queries ---------------------------------------------------------------------------

bool TgmSpreadSheetTableViewSelection::HasArea(const TRect& AArea) const
{
    // Looks for an identical rectangle; an area lying inside a larger selected one is not found.
    return std::find(FItems.begin(), FItems.end(), AArea) != FItems.end();
}

bool TgmSpreadSheetTableViewSelection::IsCellSelected(int ARow, int AColumn) const
{
    // The focused cell counts as selected even when no stored area covers it.
    if (FFocusedRow >= 0 && FFocusedColumn >= 0 && ARow == FFocusedRow && AColumn == FFocusedColumn)
        return true;
    return std::any_of(FItems.begin(), FItems.end(),
                       [&](const TRect& area) { return gmSpreadSheetAreaContainsCell(area, ARow, AColumn); });
}

bool TgmSpreadSheetTableViewSelection::IsColumnSelected(int AColumn) const
{
    if (FFocusedColumn >= 0 && AColumn == FFocusedColumn)
        return true;
    return std::any_of(FItems.begin(), FItems.end(),
                       [&](const TRect& area) { return AColumn >= area.Left && AColumn <= area.Right; });
}

bool TgmSpreadSheetTableViewSelection::IsRowSelected(int ARow) const
{
    if (FFocusedRow >= 0 && ARow == FFocusedRow)
        return true;
    return std::any_of(FItems.begin(), FItems.end(),
                       [&](const TRect& area) { return ARow >= area.Top && ARow <= area.Bottom; });
}

bool TgmSpreadSheetTableViewSelection::IsEntireColumnSelected(int AColumn) const
{
    // The focus does not count here, unlike in IsColumnSelected: a stored area has to span the
    // whole column.
    return std::any_of(FItems.begin(), FItems.end(), [&](const TRect& area) {
        return gmSpreadSheetIsEntireColumn(area) && AColumn >= area.Left && AColumn <= area.Right;
    });
}

bool TgmSpreadSheetTableViewSelection::IsEntireRowSelected(int ARow) const
{
    return std::any_of(FItems.begin(), FItems.end(), [&](const TRect& area) {
        return gmSpreadSheetIsEntireRow(area) && ARow >= area.Top && ARow <= area.Bottom;
    });
}

TRect TgmSpreadSheetTableViewSelection::GetFocusedArea() const
{
    // Where areas overlap, the earliest added one holding the focus wins. With no focus the
    // fallback yields (-1, -1, -1, -1).
    for (const TRect& area : FItems)
        if (gmSpreadSheetAreaContainsCell(area, FFocusedRow, FFocusedColumn))
            return area;
    return CellArea(FFocusedRow, FFocusedColumn);
}

bool TgmSpreadSheetTableViewSelection::IsMultiCellSelection() const
{
    const TRect area = Area();
    // An empty selection also ends here, since all its edges are -1, so the owner is not asked to
    // expand an invalid area.
    if (area.Left == area.Right && area.Top == area.Bottom)
        return false;
    // One merged area counts as one cell: it is the merged area that holds
    // the area's top-left cell.
    return FView->ExpandArea(CellArea(area.Top, area.Left)) != area;
}

bool TgmSpreadSheetTableViewSelection::LastAreaReachesLastRow() const
{
    return !FItems.empty() && FItems.back().Bottom >= gmSpreadSheetMaxRowIndex;
}

bool TgmSpreadSheetTableViewSelection::LastAreaReachesLastColumn() const
{
    return !FItems.empty() && FItems.back().Right >= gmSpreadSheetMaxColumnIndex;
}

bool TgmSpreadSheetTableViewSelection::CanSelectArea(const TRect& AArea) const
{
    const bool locked = FView->ActualAllowSelectLockedCells();
    const bool unlocked = FView->ActualAllowSelectUnlockedCells();
    if (locked && unlocked)
        return true;
    // A mixed area needs both permissions, and that case has already returned above, so it is
    // refused here.
    switch (FView->GetLockedStateOfCellsInArea(AArea)) {
    case 0:
        return unlocked;
    case 1:
        return locked;
    default:
        return false;
    }
}

// --- changing the selection ---------------------------------------------------------

void TgmSpreadSheetTableViewSelection::Add(TRect AArea, TgmShiftState AShift, int AFocusedRow, int AFocusedColumn)
{
    // An area beyond the sheet (a whole column given with the "all items"
    // marker, reversed edges) is stored as the part of the sheet it covers.
    AArea = gmSpreadSheetValidateArea(AArea);
    // Whole rows and columns are not grown: a merged area across columns 1 and 2 would otherwise
    // turn a selection of column 1 into both. Growth comes before the protection check because it
    // can bring in locked cells.
    if (!gmSpreadSheetIsEntireRow(AArea) && !gmSpreadSheetIsEntireColumn(AArea))
        AArea = FView->ExpandArea(AArea);
    if (!CanSelectArea(AArea))
        return;

    TSelectionUpdate update(this);
    // A vetoed focus move leaves the selection exactly as it was.
    std::vector<TRect> previousItems = FItems;
    const int previousRow = FFocusedRow;
    const int previousColumn = FFocusedColumn;
    // Clearing also resets the focus to -1, so without Shift or Ctrl the test below always asks
    // the controller, even for the cell that was focused before. During that call the old areas
    // are already gone.
    ClearUnlessExtending(AShift);
    // Row and column are chosen independently, so a caller can fix one and pass -1 for the other.
    // With columns 2 to 5, a requested 4 stays 4 and -1 becomes 2.
    const int column = AFocusedColumn >= AArea.Left && AFocusedColumn <= AArea.Right ? AFocusedColumn : AArea.Left;
    const int row = AFocusedRow >= AArea.Top && AFocusedRow <= AArea.Bottom ? AFocusedRow : AArea.Top;
    if ((row != FFocusedRow || column != FFocusedColumn) && !FView->CanFocusCell(column, row)) {
        FItems = std::move(previousItems);
        FFocusedRow = previousRow;
        FFocusedColumn = previousColumn;
        return;
    }
    FFocusedRow = row;
    FFocusedColumn = column;
    // Appending makes this the current area that the LastArea queries look at. Duplicates are not
    // filtered out.
    FItems.push_back(AArea);
}

bool TgmSpreadSheetTableViewSelection::MoveFocusInsideSelection(int ARow, int AColumn, TgmShiftState AShift)
{
    // Without Shift or Ctrl the other areas would go, leaving nothing to move
    // the focus in: the caller then selects the cell itself.
    if (!IsExtending(AShift) || !IsCellSelected(ARow, AColumn) || !FView->CanFocusCell(AColumn, ARow))
        return false;
    if (FItems.empty())
        return false;
    FFocusedRow = ARow;
    FFocusedColumn = AColumn;
    Changed();
    return true;
}

void TgmSpreadSheetTableViewSelection::SetFocused(int ARow, int AColumn, TgmShiftState AShift)
{
    // Clamping also turns a missing coordinate into 0: after Clear, SetFocusedRow(5) arrives as
    // (5, -1) and focuses row 5, column 0.
    ARow = std::clamp(ARow, 0, gmSpreadSheetMaxRowIndex);
    AColumn = std::clamp(AColumn, 0, gmSpreadSheetMaxColumnIndex);
    {
        // The inner block ends the update before the scrolling below, so when this is the
        // outermost lock the owner hears of the change first.
        TSelectionUpdate update(this);
        if (ARow == FFocusedRow && AColumn == FFocusedColumn) {
            // Focusing the current cell again without Shift or Ctrl collapses the selection to it:
            // this clears everything and SelectCell then adds it back. When extending, existing
            // areas stay untouched.
            ClearUnlessExtending(AShift);
            if (FItems.empty())
                SelectCell(ARow, AColumn, {});
        } else if (!MoveFocusInsideSelection(ARow, AColumn, AShift)) {
            // The requested position is passed along so that the focus lands on it, not on the
            // top-left cell of a merged area.
            Add(FView->ExpandArea(CellArea(ARow, AColumn)), AShift, ARow, AColumn);
        }
    }
    // After a refusal or veto the focus is elsewhere, and the view must not scroll to a cell that
    // was not focused.
    if (FFocusedRow == ARow && FFocusedColumn == AColumn)
        FView->MakeVisible(ARow, AColumn);
}

void TgmSpreadSheetTableViewSelection::SelectAll()
{
    // A present focus lies inside the full area and is kept; a missing one (-1) becomes 0.
    Add(TRect(0, 0, gmSpreadSheetMaxColumnIndex, gmSpreadSheetMaxRowIndex), {}, std::max(FFocusedRow, 0),
        std::max(FFocusedColumn, 0));
}

void TgmSpreadSheetTableViewSelection::SelectCell(int ARow, int AColumn, TgmShiftState AShift)
{
    Add(CellArea(ARow, AColumn), AShift);
}

void TgmSpreadSheetTableViewSelection::SelectColumns(int AStartColumn, int AFinishColumn, TgmShiftState AShift)
{
    const TRect area(std::min(AStartColumn, AFinishColumn), 0, std::max(AStartColumn, AFinishColumn),
                     gmSpreadSheetMaxRowIndex);
    // Whole columns are focused in the first visible row; extending columns
    // with Shift keeps a focus that is on screen.
    int row = FView->TopRow();
    if (AShift.Contains(ssShift) && LastAreaReachesLastRow() && FFocusedRow >= row && FFocusedRow <= FView->BottomRow())
        row = FFocusedRow;
    // Column -1 lies outside the area, so Add focuses the leftmost column: SelectColumns(5, 2)
    // stores columns 2 to 5 and focuses column 2.
    Add(area, AShift, row, -1);
}

void TgmSpreadSheetTableViewSelection::SelectRows(int AStartRow, int AFinishRow, TgmShiftState AShift)
{
    const TRect area(0, std::min(AStartRow, AFinishRow), gmSpreadSheetMaxColumnIndex,
                     std::max(AStartRow, AFinishRow));
    int column = FView->LeftColumn();
    // When the last area reaches the last column, Shift keeps the focused column even if it is
    // scrolled out; without Shift it is kept only while visible. Otherwise the first visible
    // column is used.
    if (LastAreaReachesLastColumn() &&
        (AShift.Contains(ssShift) || (FFocusedColumn >= column && FFocusedColumn <= FView->RightColumn())))
        column = FFocusedColumn;
    Add(area, AShift, -1, column);
}

void TgmSpreadSheetTableViewSelection::Validate()
{
    TSelectionUpdate update(this);
    if (!FView->ActualAllowEditContainers())
        FView->SetFocusedContainerIndex(-1);
    // Runs backwards because erasing shifts the later elements down, which leaves the lower
    // indexes still to be visited valid.
    for (size_t i = FItems.size(); i-- > 0;)
        if (!CanSelectArea(FItems[i])) {
            FItems.erase(FItems.begin() + std::ptrdiff_t(i));
            Changed();
        }
    // The focus is judged as a single cell, apart from its area. If only unlocked cells may be
    // selected, a mixed area is dropped while an unlocked focus inside it survives.
    if (FFocusedRow >= 0 && FFocusedColumn >= 0 && !CanSelectArea(CellArea(FFocusedRow, FFocusedColumn))) {
        FFocusedRow = -1;
        FFocusedColumn = -1;
    }
}

// --- snapshot record ----------------------------------------------------------------

void TgmSpreadSheetTableViewSelection::SaveToStream(TuiWriter& AWriter) const
{
    // LoadFromStream reads these fields in exactly this order, so both methods must change
    // together.
    AWriter.WriteInteger(FFocusedRow);
    AWriter.WriteInteger(FFocusedColumn);
    AWriter.WriteInteger(FocusedContainerIndex());
    AWriter.WriteInteger(Count());
    for (const TRect& area : FItems)
        AWriter.WriteRect(area);
}

void TgmSpreadSheetTableViewSelection::LoadFromStream(TuiReader& AReader)
{
    const auto damaged = [] { throw EgmSpreadSheetFormatError(sgmErrorInvalidSelectionData.Text()); };

    const int focusedRow = AReader.ReadInteger();
    const int focusedColumn = AReader.ReadInteger();
    // -1 is accepted because a cleared selection is saved with that focus.
    if (focusedRow < -1 || focusedRow > gmSpreadSheetMaxRowIndex || focusedColumn < -1 ||
        focusedColumn > gmSpreadSheetMaxColumnIndex)
        damaged();
    int container = AReader.ReadInteger();
    if (container < 0)
        container = -1;
    else
        uiCheckIndex(container, FView->GetContainerCount());
    const int count = AReader.ReadInteger();
    // The count is checked against the bytes that are there before anything
    // is allocated for it.
    if (count < 0 || qint64(count) * gmStreamRectSize > AReader.Remaining())
        damaged();
    std::vector<TRect> items;
    items.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const TRect area = AReader.ReadRect();
        // Stored areas must already fit the sheet; they are rejected here, not corrected as in
        // Add.
        if (!gmSpreadSheetIsAreaInSheet(area))
            damaged();
        items.push_back(area);
    }

    // Reading and checking are finished by now, so a damaged record cannot leave a half-replaced
    // selection. Protection and the focus veto are not consulted; Validate applies protection.
    TSelectionUpdate update(this);
    FItems = std::move(items);
    FFocusedRow = focusedRow;
    FFocusedColumn = focusedColumn;
    FView->SetFocusedContainerIndex(container);
}
