/*
 * Works out how an empty crossing looks in a private handle: Calculate merges the row and column
 * styles, then settles the four borders against the neighbouring positions. Each call overwrites
 * the same clone, so one object serves many crossings in turn.
 */
#include "spreadsheet/view/FakeCellStyle.h"

#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/NeighborCellStyle.h"

// TgmSpreadSheetFakeCellStyle

TgmSpreadSheetFakeCellStyle::TgmSpreadSheetFakeCellStyle(TgmSpreadSheetTableView* AView)
    : TgmSpreadSheetFakeCellStyleOwner(AView),
      TgmSpreadSheetCellStyle(this, AView->SpreadSheet()->CellStyles()->DefaultStyle()->Clone().release())
{
}

// Null and the style's own handle are ignored.
void TgmSpreadSheetFakeCellStyle::SetHandle(TgmSpreadSheetCellStyleHandle* AValue)
{
    if (AValue && AValue != Handle())
        Handle()->Assign(*AValue);
}

void TgmSpreadSheetFakeCellStyle::Calculate(TgmSpreadSheetTableRow& ARow, TgmSpreadSheetTableColumn& AColumn)
{
    Merge(*AColumn.Style(), *ARow.Style());
    // Read after the merge, because the fill that counts is the crossing's resulting one.
    const bool ownFill = gmIsColorSet(Handle()->Brush()->BackgroundColor);
    for (TuiBorder side : {bLeft, bTop, bRight, bBottom}) {
        const TgmSpreadSheetCellStyleHandle* neighbor =
            gmSpreadSheetGetNeighborCellStyleHandle(*View(), ARow.Index(), AColumn.Index(), side);
        TColor color = clDefault;
        TgmSpreadSheetCellBorderStyle style = sscbsDefault;
        gmSpreadSheetResolveSharedBorder(side, *Handle()->Borders(), *neighbor->Borders(), color, style);
        // A fill on either side of the edge covers the grid line there.
        if (style == sscbsDefault && (ownFill || gmIsColorSet(neighbor->Brush()->BackgroundColor)))
            style = sscbsNone;
        // A resolved line keeps its style even beside a fill; only an edge without one can have
        // become sscbsNone.
        TgmSpreadSheetCellBorder* border = Borders(side);
        border->SetStyle(style);
        border->SetColor(color);
    }
}
