/*
 * Reports the styles of an area in a fixed sequence: whole columns, whole rows, existing cells,
 * and last the styles of empty positions. The callback gets each style with its row and column; a
 * row of -1 marks a column's style, a column of -1 a row's, and both -1 the workbook default. The
 * walk creates no items or cells itself, so a caller whose change must also reach missing ones
 * calls PrepareToSave before ProcessArea. EnumRowStyles and EnumCrossStyles share
 * FHasEntireRowWithDefaultStyle, which decides whether the cross step ends with the bare column
 * styles and the default.
 */
#include "spreadsheet/view/EnumCellStylesHelper.h"

#include "platform/ScopeExit.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/styles/CellStyleEditMemo.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/styles/DefaultCellStyle.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/FakeCellStyle.h"

namespace {

// The handle an item shows, the default one included (cache keys).
const TgmSpreadSheetCellStyleHandle* ShownHandle(const TgmSpreadSheetTableItem& AItem,
                                                 const TgmSpreadSheetCellStyleHandle* ADefault)
{
    // An item without a handle gets the default one as its key, so it shares one cache entry with
    // items that hold the default handle explicitly.
    const TgmSpreadSheetCellStyleHandle* handle = AItem.StyleHandle();
    return handle ? handle : ADefault;
}

// The cast holds only for lists of table items, such as the sheet's rows and columns. Callers pass
// both ends of the range as inclusive.
template <typename TList, typename TProc>
void ForEachItem(TList& AList, qint32 AStart, qint32 AFinish, TProc&& AProc)
{
    AList.ForEach([&AProc](TgmDynamicListItem* AItem) { AProc(static_cast<TgmSpreadSheetTableItem&>(*AItem)); },
                  AStart, AFinish);
}

} // namespace

TgmSpreadSheetTableViewEnumCellStylesHelper::TgmSpreadSheetTableViewEnumCellStylesHelper(TgmSpreadSheetTableView* ASheet)
    : FCache(std::make_unique<TCache>()), FSheet(ASheet)
{
}

TgmSpreadSheetTableViewEnumCellStylesHelper::~TgmSpreadSheetTableViewEnumCellStylesHelper() = default;

void TgmSpreadSheetTableViewEnumCellStylesHelper::PrepareToSave(const TRect& AArea)
{
    // The column test comes first, so an area that is the whole sheet gets column items only, with
    // no row items and no cells.
    const TRect area = gmSpreadSheetValidateArea(AArea);
    if (gmSpreadSheetIsEntireColumn(area)) {
        for (int column = area.Left; column <= area.Right; ++column)
            FSheet->Columns()->CreateItem(column);
    } else if (gmSpreadSheetIsEntireRow(area)) {
        for (int row = area.Top; row <= area.Bottom; ++row)
            FSheet->Rows()->CreateItem(row);
    } else {
        // The cost grows with the area: rows 2 to 4 by columns 1 to 3 ask for 3 row items and 9
        // cells.
        for (int row = area.Top; row <= area.Bottom; ++row) {
            FSheet->Rows()->CreateItem(row);
            for (int column = area.Left; column <= area.Right; ++column)
                FSheet->CreateCell(row, column);
        }
    }
}

void TgmSpreadSheetTableViewEnumCellStylesHelper::ProcessArea(const TRect& AArea,
                                                              const TgmSpreadSheetCellStyleEnumProcRef& AProc,
                                                              TgmSpreadSheetCellStyleEditMemo* AMemo)
{
    // The cache keys are bare handle pointers. One left from an earlier area could equal the
    // address of a newer handle and suppress its report, so the cache is emptied before the walk
    // and again on every way out.
    FCache->Clear();
    TuiScopeExit clearCache([this] { FCache->Clear(); });
    const TRect area = gmSpreadSheetValidateArea(AArea);
    const bool entireColumn = gmSpreadSheetIsEntireColumn(area);
    const bool entireRow = gmSpreadSheetIsEntireRow(area);
    if (entireColumn && entireRow) {
        // The column and row styles of the whole sheet are changed one by
        // one below; spreading each of them to its cells would only repeat
        // that work.
        FSheet->BeginMergeCellStyles();
        // The guard lives in this block only: the lock spans the column and row walks, is released
        // before the cells are visited, and is also released when AProc throws.
        TuiScopeExit unlock([this] { FSheet->EndMergeCellStyles(); });
        EnumColumnStyles(area, AProc);
        EnumRowStyles(area, AProc);
    } else if (entireColumn) {
        EnumColumnStyles(area, AProc);
    } else if (entireRow) {
        EnumRowStyles(area, AProc);
    }
    // The count is compared with the area's size below: a 3 by 4 area with 12 cells has no empty
    // position and skips the cross step, with 11 it runs.
    const qint64 cellCount = EnumCells(area, AProc, AMemo);
    // Where cells cover the whole area, no position shows anything but a
    // cell's own style: the row, column and default styles behind them are
    // not part of the look and would only make every value look mixed.
    if (FEnumDefaultStyles && cellCount != gmSpreadSheetAreaRowCount(area) * gmSpreadSheetAreaColumnCount(area))
        EnumCrossStyles(area, AProc);
}

qint64 TgmSpreadSheetTableViewEnumCellStylesHelper::EnumCells(const TRect& AArea,
                                                              const TgmSpreadSheetCellStyleEnumProcRef& AProc,
                                                              TgmSpreadSheetCellStyleEditMemo* AMemo)
{
    // Counts visited cells, not calls of AProc, so the result stays right for the size check in
    // ProcessArea even where the memo answers for a cell.
    qint64 count = 0;
    FSheet->Rows()->ForEachCell(AArea, [&](TgmSpreadSheetCell* cell) {
        ++count;
        FSheet->EditCellStyle(*cell, [&](TgmSpreadSheetCellStyle& AStyle) {
            // A cell's facade is a plain one: the memo may answer for it.
            if (AMemo)
                AMemo->Edit(AStyle, cell->RowIndex(), cell->ColumnIndex(), AArea, AProc);
            else
                AProc(&AStyle, cell->RowIndex(), cell->ColumnIndex(), AArea);
        });
    });
    return count;
}

void TgmSpreadSheetTableViewEnumCellStylesHelper::EnumColumnStyles(const TRect& AArea,
                                                                   const TgmSpreadSheetCellStyleEnumProcRef& AProc)
{
    ForEachItem(*FSheet->Columns(), AArea.Left, AArea.Right, [&](TgmSpreadSheetTableItem& AColumn) {
        AProc(AColumn.Style(), -1, AColumn.Index(), AArea);
    });
}

void TgmSpreadSheetTableViewEnumCellStylesHelper::EnumRowStyles(const TRect& AArea,
                                                                const TgmSpreadSheetCellStyleEnumProcRef& AProc)
{
    // Counts the row items met, to learn whether some row of the area has none.
    qint64 count = 0;
    ForEachItem(*FSheet->Rows(), AArea.Top, AArea.Bottom, [&](TgmSpreadSheetTableItem& ARow) {
        ++count;
        AProc(ARow.Style(), ARow.Index(), -1, AArea);
        // Tested after AProc, so a row whose style the callback has just changed is judged by its
        // new style.
        if (ARow.IsDefaultStyle())
            FHasEntireRowWithDefaultStyle = true;
    });
    // Rows without an item are not visited but show the default: 7 items in a 10 row area set the
    // flag.
    if (count != gmSpreadSheetAreaRowCount(AArea))
        FHasEntireRowWithDefaultStyle = true;
}

void TgmSpreadSheetTableViewEnumCellStylesHelper::EnumCrossStyles(const TRect& AArea,
                                                                  const TgmSpreadSheetCellStyleEnumProcRef& AProc)
{
    const TgmSpreadSheetCellStyleHandle* defaultStyle = FSheet->SpreadSheet()->CellStyles()->DefaultStyle();
    const qint64 width = gmSpreadSheetAreaColumnCount(AArea);
    // One object is recalculated for each reported crossing, so AProc must take what it needs
    // during the call; the next crossing overwrites the values.
    TgmSpreadSheetFakeCellStyle fake(FSheet);
    qint64 rowCount = 0;
    ForEachItem(*FSheet->Rows(), AArea.Top, AArea.Bottom, [&](TgmSpreadSheetTableItem& AItem) {
        auto& row = static_cast<TgmSpreadSheetTableRow&>(AItem);
        ++rowCount;
        // A row whose cells cover the area's width shows only their styles.
        qint64 cells = 0;
        FSheet->Rows()->ForEachCell(TRect(AArea.Left, row.Index(), AArea.Right, row.Index()),
                                    [&cells](TgmSpreadSheetCell*) { ++cells; });
        // Leaves the lambda for this row only. The row is already in rowCount, so it is not taken
        // for a missing one later.
        if (cells == width)
            return;
        // Counts positions that do not show the row's own style. Columns without an item add
        // nothing: with items for 3 of 5 columns it reaches 3 at most, so the row's style is still
        // offered below.
        qint64 covered = 0;
        ForEachItem(*FSheet->Columns(), AArea.Left, AArea.Right, [&](TgmSpreadSheetTableItem& AColumn) {
            if (row.GetCell(AColumn.Index())) {
                ++covered; // reported with the cells
                return;
            }
            // A crossing that is plain on both sides stays uncounted, which leaves it to the
            // report of the row's own style after this loop.
            if (row.IsDefaultStyle() && AColumn.IsDefaultStyle())
                return;
            ++covered;
            // Calculate runs only for a new pair, so many rows sharing one handle cost a single
            // merge per distinct column handle.
            if (FCache->Add(ShownHandle(row, defaultStyle), ShownHandle(AColumn, defaultStyle))) {
                fake.Calculate(row, static_cast<TgmSpreadSheetTableColumn&>(AColumn));
                AProc(&fake, row.Index(), AColumn.Index(), AArea);
            }
        });
        // The row's own style shows where neither a cell nor a column covers it.
        if (covered != width && FCache->Add(ShownHandle(row, defaultStyle)))
            AProc(row.Style(), row.Index(), -1, AArea);
    });
    // The earlier value is kept, as EnumRowStyles may have set it. Here the flag is added when the
    // area has more rows than row items.
    FHasEntireRowWithDefaultStyle = FHasEntireRowWithDefaultStyle || rowCount != gmSpreadSheetAreaRowCount(AArea);
    if (!FHasEntireRowWithDefaultStyle)
        return;
    // In rows that show nothing of their own, the columns show through, so styled columns are
    // reported by themselves.
    qint64 styledColumns = 0;
    ForEachItem(*FSheet->Columns(), AArea.Left, AArea.Right, [&](TgmSpreadSheetTableItem& AColumn) {
        if (AColumn.IsDefaultStyle())
            return;
        ++styledColumns;
        AProc(AColumn.Style(), -1, AColumn.Index(), AArea);
    });
    // Some column is plain or has no item, so the default is visible there: one styled column in a
    // width of 4 leaves three such columns.
    if (styledColumns != width)
        AProc(FSheet->SpreadSheet()->DefaultCellStyle(), -1, -1, AArea);
}
