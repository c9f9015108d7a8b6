#include "spreadsheet/model/PackHelper.h"

#include "spreadsheet/model/Containers.h"

#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SpreadSheet.h"

namespace {

// A thread counting rows ahead for a pack takes this many rows or more,
// out of a window of this many.
constexpr qint64 RowsAheadPerThread = 1024;
constexpr qint64 RowsAheadWindow = 65536;

// A row keeps its cells without an item: an item carrying nothing may go.
bool RowHoldsCells(const TgmSpreadSheetTableItem&)
{
    return false;
}

} // namespace

void TgmSpreadSheetTableViewPackHelper::Pack()
{
    FHasUnusedCells = false;
    const TRect sheet(0, 0, Columns()->GetMaxItemIndex(), Rows()->GetMaxItemIndex());
    // The whole sheet is walked anyway: the walk counts the cells left in
    // each column, which give the columns still holding cells and the used
    // area without a walk of their own.
    FColumnCounts.assign(size_t(sheet.Right) + 1, 0);
    RemoveUnusedCells(sheet);
    RemoveUnusedItems(*Rows(), sheet.Top, sheet.Bottom, RowHoldsCells);
    RemoveUnusedItems(*Columns(), sheet.Left, sheet.Right,
                      [this](const TgmSpreadSheetTableItem& AItem) { return FColumnCounts[size_t(AItem.Index())] > 0; });
    View()->DimensionCounted(std::move(FColumnCounts));
    FColumnCounts.clear();
    Rows()->ReleaseEmptyCellPages();
    AddChanges();
}

void TgmSpreadSheetTableViewPackHelper::Pack(const TRect& AArea)
{
    FHasUnusedCells = false;
    RemoveUnusedCells(AArea);
    RemoveUnusedItems(*Rows(), AArea.Top, AArea.Bottom, RowHoldsCells);
    // A column item may go only when no row holds a cell in it: the sheet
    // counts the cells of each column.
    RemoveUnusedItems(*Columns(), AArea.Left, AArea.Right,
                      [this](const TgmSpreadSheetTableItem& AItem) { return View()->ColumnCellCount(AItem.Index()) > 0; });
    AddChanges();
}

bool TgmSpreadSheetTableViewPackHelper::CanFreeItem(const TgmSpreadSheetTableItem& AItem)
{
    return AItem.Visible() && AItem.DefaultSize() && AItem.IsDefaultStyle();
}

bool TgmSpreadSheetTableViewPackHelper::CanFreeCell(const TgmSpreadSheetCell& ACell) const
{
    if (!ACell.IsEmpty())
        return false;
    // The style the position shows without the cell: the row's unless that
    // is the default, else the column's.
    TgmSpreadSheetCellStyleHandle* shown = nullptr;
    if (const TgmSpreadSheetTableRow* row = Rows()->GetItem(ACell.RowIndex()); row && !row->IsDefaultStyle())
        shown = row->StyleHandle();
    else if (TgmSpreadSheetTableColumn* column = Columns()->GetItem(ACell.ColumnIndex());
             column && !column->IsDefaultStyle())
        shown = column->StyleHandle();
    else
        shown = SpreadSheet()->CellStyles()->DefaultStyle();
    return ACell.StyleHandle() == shown && !ACell.IsMerged() && !IsCellUsedByFloatingObjects(ACell);
}

bool TgmSpreadSheetTableViewPackHelper::IsCellUsedByFloatingObjects(const TgmSpreadSheetCell& ACell) const
{
    const TgmSpreadSheetContainers* containers = View()->Containers();
    if (!containers || containers->Count() == 0)
        return false;
    if (!FUsedCells)
        FUsedCells = containers->UsedCells();
    return FUsedCells->count(&ACell) > 0;
}

qint32 TgmSpreadSheetTableViewPackHelper::CountRowsAhead(qint32 AFrom, qint32 ALast, int AThreads, TRowsAhead& ARows)
{
    TRowsAhead& rows = ARows;
    TgmSpreadSheetTableRows& items = *Rows();
    rows.clear();
    rows.reserve(size_t(RowsAheadWindow));
    qint32 until = ALast;
    for (qint32 index = items.NextCellRow(AFrom); index >= 0 && index <= ALast;
         index = index < gmMaxRowIndex ? items.NextCellRow(index + 1) : -1) {
        rows.push_back({index, items.FindRowCells(index), false});
        if (rows.size() == size_t(RowsAheadWindow)) {
            until = index;
            break;
        }
    }
    const int threads = int(std::min<qint64>(AThreads, qint64(rows.size()) / RowsAheadPerThread));
    if (threads < 2) {
        // Too few to be worth threads: the walk counts them itself.
        for (TRowAhead& ahead : rows)
            ahead.HoldsEmptyCell = true;
        return until;
    }
    // Each thread counts into a table of its own, added up after.
    std::vector<std::vector<qint32>> counts(static_cast<size_t>(threads));
    TgmSpreadSheetTableRows::ReadAhead(rows.size(), threads, [&rows, &counts, this](size_t AFrom, size_t ATo, int APart) {
        std::vector<qint32>& columns = counts[size_t(APart)];
        columns.assign(FColumnCounts.size(), 0);
        for (size_t i = AFrom; i < ATo; ++i) {
            const TgmSpreadSheetTableRowCells& cells = *rows[i].Cells;
            const qint32 count = cells.ItemCount();
            qint32 at = 0;
            while (at < count && !cells.ItemAt(at)->IsEmpty())
                ++at;
            rows[i].HoldsEmptyCell = at < count;
            if (!rows[i].HoldsEmptyCell)
                for (at = 0; at < count; ++at)
                    ++columns[size_t(cells.ItemAt(at)->ColumnIndex())];
        }
    });
    for (const std::vector<qint32>& columns : counts)
        for (size_t column = 0; column < columns.size(); ++column)
            FColumnCounts[column] += columns[column];
    return until;
}

void TgmSpreadSheetTableViewPackHelper::RemoveUnusedCells(const TRect& AArea)
{
    // Only the whole-sheet pack notes used columns: an area pack (after every
    // merge or clear) must cost what its area holds, not a sheet-wide table.
    // On several cores the rows without an empty cell are counted ahead, a
    // window of rows at a time (the next one when the walk leaves it).
    const int threads = FColumnCounts.empty() || Rows()->CellRowCount() < 2 * RowsAheadPerThread
                            ? 1
                            : TgmSpreadSheetTableRows::ReadAheadThreads();
    TRowsAhead ahead;
    qint32 countedUntil = -1;
    size_t next = 0;
    Rows()->ForEachRowCells(AArea.Top, AArea.Bottom, [&](TgmSpreadSheetTableRowCells& ACells) {
        const qint32 row = ACells.RowIndex();
        if (threads > 1 && row > countedUntil) {
            countedUntil = CountRowsAhead(row, AArea.Bottom, threads, ahead);
            next = 0;
        }
        while (next < ahead.size() && ahead[next].Row < row)
            ++next;
        if (next < ahead.size() && ahead[next].Cells == &ACells && !ahead[next].HoldsEmptyCell)
            return;
        // Only an empty cell may go: a row without one (most rows) is only
        // counted.
        if (!FColumnCounts.empty()) {
            const qint32 count = ACells.ItemCount();
            qint32 i = 0;
            while (i < count && !ACells.ItemAt(i)->IsEmpty())
                ++i;
            if (i == count) {
                for (i = 0; i < count; ++i)
                    ++FColumnCounts[size_t(ACells.ItemAt(i)->ColumnIndex())];
                return;
            }
        }
        ACells.ForEach(
            [this](TgmSpreadSheetCell* cell) {
                if (!CanFreeCell(*cell)) {
                    if (!FColumnCounts.empty())
                        ++FColumnCounts[size_t(cell->ColumnIndex())];
                    return;
                }
                delete cell;
                FHasUnusedCells = true;
            },
            AArea.Left, AArea.Right);
    });
}

void TgmSpreadSheetTableViewPackHelper::RemoveUnusedItems(
    TgmSpreadSheetTableItems& AItems, qint32 AFirst, qint32 ALast,
    const std::function<bool(const TgmSpreadSheetTableItem&)>& AHoldsCells)
{
    AItems.ForEach(
        [&AHoldsCells](TgmDynamicListItem* AItem) {
            auto* item = static_cast<TgmSpreadSheetTableItem*>(AItem);
            if (CanFreeItem(*item) && !AHoldsCells(*item))
                delete item;
        },
        AFirst, ALast);
}

void TgmSpreadSheetTableViewPackHelper::AddChanges()
{
    if (FHasUnusedCells)
        View()->AddChanges({sscData, sscLayout});
    else
        View()->AddChanges({sscLayout});
}
