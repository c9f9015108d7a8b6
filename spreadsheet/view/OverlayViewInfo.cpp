// Separator, page-break and print-area elements.
#include "spreadsheet/view/OverlayViewInfo.h"

#include "spreadsheet/view/BorderFillDrawing.h"
#include "spreadsheet/view/TableViewInfo.h"

bool TgmSpreadSheetTableViewFrozenPaneSeparatorCellViewInfo::InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest)
{
    const bool hit = TgmSpreadSheetTableViewCustomCellViewInfo::InitHitTest(AHitTest);
    // The base test decides by itself; the separator's code is added only to a hit it has already
    // accepted.
    if (hit)
        AHitTest.SetHitCode(gmHitAtFrozenPaneSeparator, true);
    return hit;
}

void TgmSpreadSheetTableViewFrozenPaneSeparatorCellViewInfo::DoDraw(TuiCanvas& ACanvas)
{
    ACanvas.FillRect(FBounds.ToQRect(), FColor);
    // The fill has to come first: once the rectangle is cut out of the clip, this fill would be
    // lost too.
    ACanvas.ExcludeClipRect(FBounds.ToQRect());
}

void TgmSpreadSheetTableViewPageBreakViewInfo::DoDraw(TuiCanvas& ACanvas)
{
    // The last argument takes the direction from the shape alone: 200 by 1 gives true, 1 by 200
    // gives false, and a square gives true.
    gmSpreadSheetDrawBorderLine(ACanvas, FBounds.ToQRect(), clBlack, ViewInfo()->ContentParams().Color, sscbsDashed,
                                FBounds.Width() >= FBounds.Height());
}

void TgmSpreadSheetTableViewPrintAreaViewInfo::DoDraw(TuiCanvas& ACanvas)
{
    gmSpreadSheetDrawBorders(ACanvas, FBounds.ToQRect(), clBlack, ViewInfo()->ContentParams().Color, sscbsDashed);
}
