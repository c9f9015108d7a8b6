#pragma once
// The selection element: tints the selected areas (all but the focused
// cell, overlapping areas once) and carries the selection frame with its
// fill handle, drawn over the cell texts. The frame's border moves (with
// Ctrl: copies) the selected cells when one area is selected and the
// workbook allows moving by drag; the fill handle fills from them.

#include "platform/Geometry.h"
#include "spreadsheet/view/ViewElements.h"

#include <vector>

// The hit data of the fill handle (the rest of the frame is 0).
constexpr int gmSelectionFrameFillHandleHit = 1;

class TgmSpreadSheetTableViewSelectionViewInfo : public TgmSpreadSheetCustomCellViewInfo
{
public:
    explicit TgmSpreadSheetTableViewSelectionViewInfo(TgmSpreadSheetTableViewInfo* AOwnerViewInfo)
        : TgmSpreadSheetCustomCellViewInfo(AOwnerViewInfo), FOwnerViewInfo(AOwnerViewInfo)
    {
    }

    TgmSpreadSheetTableViewInfo* OwnerViewInfo() const { return FOwnerViewInfo; }
    // Invalidates the old place, recomputes from the sheet's selection and
    // invalidates the new place.
    void Calculate();
    void Draw(TuiCanvas& ACanvas, TgmSpreadSheetDrawingStage AStage) override;
    void Invalidate();
    bool InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest) override;
    TgmCursor GetCursor(const TgmSpreadSheetCustomHitTest& AHitTest) const override;
    TgmSpreadSheetDragAndDropObjectClass GetDragAndDropObjectClass(
        const TgmSpreadSheetCustomHitTest& AHitTest) const override;
    TgmCustomSpreadSheet* GetOwnerControl() const override;
    // Moving by the frame: the workbook allows moving by drag and editing,
    // and one area is selected. Filling by the handle: the sheet can fill
    // and the workbook allows filling by drag.
    bool CanMove() const;
    bool CanFill() const;
    TgmCorner Corner() const { return FCorner; }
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
