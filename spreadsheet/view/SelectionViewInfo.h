#pragma once
// The selection element: tints the selected areas (all but the focused
// cell, overlapping areas once) and carries the selection frame with its
// fill handle, drawn over the cell texts.

#include "platform/Geometry.h"
#include "spreadsheet/view/ViewElements.h"

#include <vector>

class TgmSpreadSheetTableViewSelectionViewInfo
{
public:
    explicit TgmSpreadSheetTableViewSelectionViewInfo(TgmSpreadSheetTableViewInfo* AOwnerViewInfo)
        : FOwnerViewInfo(AOwnerViewInfo)
    {
    }

    TgmSpreadSheetTableViewInfo* OwnerViewInfo() const { return FOwnerViewInfo; }
    // Invalidates the old place, recomputes from the sheet's selection and
    // invalidates the new place.
    void Calculate();
    void Draw(TuiCanvas& ACanvas, TgmSpreadSheetDrawingStage AStage);
    void Invalidate();
    bool InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest);
    // The frame grown by 3 on every side, united with the tinted areas.
    TRect BoundsRect() const;
    const TRect& FrameBounds() const { return FFrameBounds; }
    const TRect& FocusedCellBounds() const { return FFocusedCellBounds; }
    const std::vector<TRect>& FillAreas() const { return FFillAreas; }

private:
    void Recalculate();

    TgmSpreadSheetTableViewInfo* FOwnerViewInfo;
    std::vector<TRect> FFillAreas;
    TRect FFocusedCellBounds;
    TRect FFrameBounds;
    TgmCorner FCorner = coBottomRight;
    TColor FColor = clDefault;
};
