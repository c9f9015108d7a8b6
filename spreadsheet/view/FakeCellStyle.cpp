#include "spreadsheet/view/FakeCellStyle.h"

#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/NeighborCellStyle.h"

namespace {

// How strongly a border style shows, for the choice between two borders of
// one edge: no border below an explicit "none", thin lines below medium and
// thick ones, the double line strongest.
int BorderWeight(TgmSpreadSheetCellBorderStyle AStyle)
{
    switch (AStyle) {
    case sscbsDefault:
        return 0;
    case sscbsNone:
        return 1;
    default:
        // sscbsHair (2) .. sscbsDouble (14) follow the order of the values.
        return int(AStyle) + 1;
    }
}

constexpr TuiBorder OppositeSide[] = {bRight, bBottom, bLeft, bTop};

bool IsColorSet(TColor AColor)
{
    return AColor != clNone && AColor != clDefault;
}

} // namespace

void gmSpreadSheetResolveSharedBorder(TuiBorder ASide, const TgmSpreadSheetBordersHandle& AOwn,
                                      const TgmSpreadSheetBordersHandle& ANeighbor, TColor& AColor,
                                      TgmSpreadSheetCellBorderStyle& AStyle)
{
    const TuiBorder facing = OppositeSide[ASide];
    const TgmSpreadSheetCellBorderStyle ownStyle = AOwn.BorderStyle[ASide];
    const TColor ownColor = AOwn.BorderColor[ASide];
    const TgmSpreadSheetCellBorderStyle neighborStyle = ANeighbor.BorderStyle[facing];
    const int ownWeight = BorderWeight(ownStyle);
    const int neighborWeight = BorderWeight(neighborStyle);
    if (neighborWeight > ownWeight || (neighborWeight == ownWeight && ownColor == clDefault)) {
        AStyle = neighborStyle;
        AColor = ANeighbor.BorderColor[facing];
    } else {
        AStyle = ownStyle;
        AColor = ownColor;
    }
    if (AStyle == sscbsDefault)
        AColor = clDefault;
}

// TgmSpreadSheetFakeCellStyleOwner

TgmSpreadSheetFormatSettings* TgmSpreadSheetFakeCellStyleOwner::GetFormatSettings() const
{
    return FView->FormatSettings();
}

TgmSpreadSheetCellStyles* TgmSpreadSheetFakeCellStyleOwner::GetCellStyles() const
{
    return FView->SpreadSheet()->CellStyles();
}

// TgmSpreadSheetFakeCellStyle

TgmSpreadSheetFakeCellStyle::TgmSpreadSheetFakeCellStyle(TgmSpreadSheetTableView* AView)
    : TgmSpreadSheetFakeCellStyleOwner(AView),
      TgmSpreadSheetCellStyle(this, AView->SpreadSheet()->CellStyles()->DefaultStyle()->Clone().release())
{
}

void TgmSpreadSheetFakeCellStyle::SetHandle(TgmSpreadSheetCellStyleHandle* AValue)
{
    if (AValue && AValue != Handle())
        Handle()->Assign(*AValue);
}

void TgmSpreadSheetFakeCellStyle::Calculate(TgmSpreadSheetTableRow& ARow, TgmSpreadSheetTableColumn& AColumn)
{
    Merge(*AColumn.Style(), *ARow.Style());
    const bool ownFill = IsColorSet(Handle()->Brush()->BackgroundColor);
    for (TuiBorder side : {bLeft, bTop, bRight, bBottom}) {
        const TgmSpreadSheetCellStyleHandle* neighbor =
            gmSpreadSheetGetNeighborCellStyleHandle(*View(), ARow.Index(), AColumn.Index(), side);
        TColor color = clDefault;
        TgmSpreadSheetCellBorderStyle style = sscbsDefault;
        gmSpreadSheetResolveSharedBorder(side, *Handle()->Borders(), *neighbor->Borders(), color, style);
        // A fill on either side of the edge covers the grid line there.
        if (style == sscbsDefault && (ownFill || IsColorSet(neighbor->Brush()->BackgroundColor)))
            style = sscbsNone;
        TgmSpreadSheetCellBorder* border = Borders(side);
        border->SetStyle(style);
        border->SetColor(color);
    }
}
