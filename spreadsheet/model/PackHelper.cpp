#include "spreadsheet/model/PackHelper.h"

#include "spreadsheet/model/CellStyles.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"

void TgmSpreadSheetTableViewPackHelper::Pack()
{
    FHasUnusedCells = false;
    RemoveUnusedCells();
    RemoveUnusedItems(*Rows(), [](const TgmSpreadSheetTableItem& AItem) {
        const TgmSpreadSheetTableRowCells* cells = static_cast<const TgmSpreadSheetTableRow&>(AItem).Cells();
        return cells && !cells->IsEmpty();
    });
    RemoveUnusedItems(*Columns(),
                      [this](const TgmSpreadSheetTableItem& AItem) { return FUsedColumns[size_t(AItem.Index())]; });
    AddChanges();
}

bool TgmSpreadSheetTableViewPackHelper::CanFreeCell(const TgmSpreadSheetCell& ACell) const
{
    if (!ACell.IsEmpty())
        return false;
    // The style the position shows without the cell: the row's unless that
    // is the default, else the column's.
    TgmSpreadSheetCellStyleHandle* shown = nullptr;
    if (const TgmSpreadSheetTableRow* row = ACell.Row(); !row->IsDefaultStyle())
        shown = row->StyleHandle();
    else if (TgmSpreadSheetTableColumn* column = Columns()->GetItem(ACell.ColumnIndex());
             column && !column->IsDefaultStyle())
        shown = column->StyleHandle();
    else
        shown = SpreadSheet()->CellStyles()->DefaultStyle();
    return ACell.StyleHandle() == shown && !ACell.IsMerged() && !IsCellUsedByFloatingObjects(ACell);
}

void TgmSpreadSheetTableViewPackHelper::RemoveUnusedCells()
{
    FUsedColumns.assign(size_t(Columns()->GetMaxItemIndex()) + 1, false);
    Rows()->ForEach([this](TgmDynamicListItem* AItem) {
        TgmSpreadSheetTableRowCells* cells = static_cast<TgmSpreadSheetTableRow*>(AItem)->Cells();
        if (!cells)
            return;
        cells->ForEach([this](TgmDynamicListItem* ACellItem) {
            auto* cell = static_cast<TgmSpreadSheetCell*>(ACellItem);
            if (!CanFreeCell(*cell)) {
                FUsedColumns[size_t(cell->ColumnIndex())] = true;
                return;
            }
            delete cell;
            FHasUnusedCells = true;
        });
    });
}

void TgmSpreadSheetTableViewPackHelper::RemoveUnusedItems(
    TgmSpreadSheetTableItems& AItems, const std::function<bool(const TgmSpreadSheetTableItem&)>& AHoldsCells)
{
    AItems.ForEach([&AHoldsCells](TgmDynamicListItem* AItem) {
        auto* item = static_cast<TgmSpreadSheetTableItem*>(AItem);
        if (item->Visible() && item->DefaultSize() && item->IsDefaultStyle() && !AHoldsCells(*item))
            delete item;
    });
}

void TgmSpreadSheetTableViewPackHelper::AddChanges()
{
    if (FHasUnusedCells)
        View()->AddChanges({sscData, sscLayout});
    else
        View()->AddChanges({sscLayout});
}
