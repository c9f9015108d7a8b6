// The merged-area element.
#include "spreadsheet/view/MergedCellViewInfo.h"

#include "platform/FormattedText.h"

#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/MergedCells.h"

TgmSpreadSheetTableViewMergedCellViewInfo::TgmSpreadSheetTableViewMergedCellViewInfo(
    TgmSpreadSheetTableViewInfo* AViewInfo, TgmSpreadSheetMergedCell* AMergedCell)
    : TgmSpreadSheetTableViewCustomDataCellViewInfo(AViewInfo), FMergedCell(AMergedCell), FArea(AMergedCell->Area())
{
    // The element takes its text from the merged area's active cell. The area itself was copied
    // into FArea above, so Area() keeps the rectangle as it was at construction.
    FCell = static_cast<TgmSpreadSheetCell*>(AMergedCell->ActiveCell());
    FAlwaysClipText = true;
}

void TgmSpreadSheetTableViewMergedCellViewInfo::CalculateContent()
{
    // The insets keep the text off the area's edges: bounds of (0, 0, 100, 20) give a content
    // rectangle of (3, 1, 98, 20).
    FContentBounds = TRect(FBounds.Left + 3, FBounds.Top + 1, FBounds.Right - 2, FBounds.Bottom);
    CalculateDisplayValue(FCell);
    CalculateSupportedDrawingStages();
}

void TgmSpreadSheetTableViewMergedCellViewInfo::CalculateSupportedDrawingStages()
{
    // DoDraw paints in this one stage, so the two must name the same stage.
    FSupportedDrawingStages = TgmSpreadSheetDrawingStages{dsSecond};
}

void TgmSpreadSheetTableViewMergedCellViewInfo::CalculateTextBounds(const TRect& R, TgmSpreadSheetCell* ACell)
{
    FDisplayText = FStyle && !FStyle->ShowCellValue ? QString() : ACell->DisplayText();
    // With nothing to show the text rectangle has no width and stands at the left edge of R. ACell
    // is used unchecked, so it must not be null.
    FTextBounds = FDisplayText.isEmpty() ? TRect(R.Left, R.Top, R.Left, R.Bottom) : R;
    // A plain text is placed in the area as it is drawn; a rich one is
    // measured and placed first.
    HoldShownRichText(*ACell);
    if (const TgmFormattedText* render = RichRender())
        FTextBounds = PlaceText(MeasureRichText(*render, R), R);
}

void TgmSpreadSheetTableViewMergedCellViewInfo::DoDraw(TuiCanvas& ACanvas)
{
    if (DrawingStage() == dsSecond)
        DrawText(ACanvas);
}
