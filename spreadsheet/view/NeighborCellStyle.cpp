/*
 * Finds the style handle of the position across one side of a cell by stepping one row or column
 * and asking the sheet.
 */
#include "spreadsheet/view/NeighborCellStyle.h"

#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

TgmSpreadSheetCellStyleHandle* gmSpreadSheetGetNeighborCellStyleHandle(const TgmSpreadSheetTableView& AView, int ARow,
                                                                      int AColumn, TuiBorder ASide)
{
    // ASide indexes both tables, so their order must match TuiBorder: left, top, right, bottom.
    static constexpr int RowDelta[] = {0, -1, 0, 1};
    static constexpr int ColumnDelta[] = {-1, 0, 1, 0};
    // The sum is made in 64 bits, so stepping past the largest int cannot overflow before the
    // range test.
    const qint64 row = qint64(ARow) + RowDelta[ASide];
    const qint64 column = qint64(AColumn) + ColumnDelta[ASide];
    if (row < 0 || row > gmSpreadSheetMaxRowIndex || column < 0 || column > gmSpreadSheetMaxColumnIndex)
        return AView.SpreadSheet()->CellStyles()->DefaultStyle();
    return AView.GetCellStyleHandle(int(row), int(column), AView.GetCell(int(row), int(column)));
}
