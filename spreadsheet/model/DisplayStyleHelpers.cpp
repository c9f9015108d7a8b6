#include "spreadsheet/model/DisplayStyleHelpers.h"

#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/styles/CellStyles.h"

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

