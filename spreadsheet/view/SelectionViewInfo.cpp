// The selection element.
#include "spreadsheet/view/SelectionViewInfo.h"

#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/SelectionDragAndDrop.h"
#include "spreadsheet/view/SelectionHelper.h"
#include "spreadsheet/view/TableViewInfo.h"

// Keeps the geometry of the selection, paints it and turns hits on its frame into cursors and
// drags. Calculate invalidates the old bounds, recomputes them and invalidates the new ones, so
// both places are repainted. Draw shades the selected areas in the first stage and adds the frame
// with its corner square in the second. InitHitTest uses the same frame and corner and records
// whether the fill handle was hit, which GetCursor and GetDragAndDropObjectClass then read.
void TgmSpreadSheetTableViewSelectionViewInfo::Calculate()
{
    Invalidate();
    Recalculate();
    Invalidate();
}

void TgmSpreadSheetTableViewSelectionViewInfo::Recalculate()
{
    TgmSpreadSheetTableViewInfo& layout = *FOwnerViewInfo;
    TgmSpreadSheetTableView* view = layout.TableView();
    const TgmSpreadSheetTableViewSelection* selection = view->Selection();
    FColor = layout.SelectionParams().Color;
    // Everything is emptied before the focus test, so without a focused cell nothing is drawn and
    // no hit is reported.
    FFillAreas.clear();
    FFocusedCellBounds = TRect();
    FFrameBounds = TRect();
    if (!selection || selection->FocusedRow() < 0 || selection->FocusedColumn() < 0)
        return;
    // A focused cell inside a merged area stands for that whole area.
    const TRect focused = view->MergedCells()->CheckCell(selection->FocusedRow(), selection->FocusedColumn());
    FFocusedCellBounds = gmRectOffset(layout.GetAreaBounds(focused), -1, -1);
    // With several selected areas the frame goes round the focused cell alone, while all areas
    // still get the fill.
    const TRect frameArea = selection->Count() <= 1 ? selection->Area() : focused;
    FCorner = layout.IsRightToLeftLayout() ? coBottomLeft : coBottomRight;
    FFrameBounds = gmRectIntersect(layout.GetAreaBounds(frameArea), layout.Bounds());
    for (int i = 0; i < selection->Count(); ++i)
        FFillAreas.push_back(gmRectOffset(layout.GetAreaBounds(selection->Items(i)), -1, -1));
}

TRect TgmSpreadSheetTableViewSelectionViewInfo::BoundsRect() const
{
    // The margin of 3 covers the parts of the frame and corner square that lie outside the bounds.
    // An empty frame is not inflated, since that would turn it into a real 6 x 6 rectangle.
    TRect result = FFrameBounds.IsEmpty() ? TRect() : gmRectInflate(FFrameBounds, 3, 3);
    for (const TRect& area : FFillAreas)
        result = gmRectUnion(result, area);
    return result;
}

void TgmSpreadSheetTableViewSelectionViewInfo::Invalidate()
{
    const TRect r = BoundsRect();
    if (!r.IsEmpty())
        FOwnerViewInfo->View()->InvalidateRect(FOwnerViewInfo->ContentRectToScreenRect(r).ToQRect());
}

void TgmSpreadSheetTableViewSelectionViewInfo::Draw(TuiCanvas& ACanvas, TgmSpreadSheetDrawingStage AStage)
{
    if (AStage == dsFirst && !FFillAreas.empty()) {
        const QRect box = ACanvas.ClipRegion().boundingRect();
        if (!box.isEmpty()) {
            // The exclusions below last just for this block, so the next elements are painted with
            // the clip region as it was.
            TuiClipRegionSaver saver(ACanvas);
            // Cutting out the focused cell first leaves it unshaded among the selected cells.
            if (!FFocusedCellBounds.IsEmpty())
                ACanvas.ExcludeClipRect(FFocusedCellBounds.ToQRect());
            for (const TRect& area : FFillAreas) {
                if (area.IsEmpty())
                    continue;
                ACanvas.FillRectAlpha(area.ToQRect(), FColor, 127);
                // Each filled area leaves the clip, so overlapping areas are tinted once. Alpha
                // 127 covers about half, and a second layer would bring the overlap to about three
                // quarters.
                ACanvas.ExcludeClipRect(area.ToQRect());
            }
        }
    }
    // The background element is not requested, because the first stage has already done the
    // shading.
    if (AStage == dsSecond && !FFrameBounds.IsEmpty())
        TgmSpreadSheetSelectionHelper::Draw(ACanvas, FFrameBounds.ToQRect(), FColor,
                                            FOwnerViewInfo->ContentParams().Color,
                                            TgmSpreadSheetSelectionElements{ssseFrame, ssseCorners},
                                            TgmCorners{FCorner});
}

bool TgmSpreadSheetTableViewSelectionViewInfo::InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest)
{
    if (FFrameBounds.IsEmpty())
        return false;
    const QPoint p = AHitTest.ActualHitPoint();
    // The fill handle: the 8 x 8 square centred on the corner square, which
    // reaches a little outside the frame.
    const QRect corner = TgmSpreadSheetSelectionHelper::GetCornerBounds(FFrameBounds.ToQRect(), FCorner);
    // A corner square covering 96 to 100 has its centre at 98, so the handle covers 95 to 102.
    const QRect handle(corner.center().x() - 3, corner.center().y() - 3, 8, 8);
    const bool onHandle = handle.contains(p);
    // The rectangle starts 2 before the frame bounds and ends level with them. For bounds 10 to 50
    // it runs from 8 to 50, and the band on the left takes in 8, 9 and 10.
    const QRect frame = gmRectInflate(gmRectOffset(FFrameBounds, -1, -1), 1, 1).ToQRect();
    // The handle is tested as well because it reaches beyond the band. On a miss the hit test
    // object is left unchanged.
    if (!onHandle && !TgmSpreadSheetSelectionHelper::IsInFrame(frame, p))
        return false;
    AHitTest.SetHitObject(this);
    AHitTest.SetHitObjectData(onHandle ? gmSelectionFrameFillHandleHit : 0);
    AHitTest.SetHitCode(gmHitAtSelectionFrame, true);
    return true;
}

TgmCustomSpreadSheet* TgmSpreadSheetTableViewSelectionViewInfo::GetOwnerControl() const
{
    return FOwnerViewInfo->TableView()->SpreadSheet();
}

bool TgmSpreadSheetTableViewSelectionViewInfo::CanMove() const
{
    TgmSpreadSheetTableView* view = FOwnerViewInfo->TableView();
    const TgmSpreadSheetOptionsBehavior* behavior = view->SpreadSheet()->OptionsBehavior();
    // Several areas cannot be moved together: the move drag raises an error unless the selection
    // count is 1, so it is not offered here.
    return behavior->DragMoving() && behavior->Editing() && view->Selection()->Count() == 1;
}

bool TgmSpreadSheetTableViewSelectionViewInfo::CanFill() const
{
    TgmSpreadSheetTableView* view = FOwnerViewInfo->TableView();
    return view->CanFillData() && view->SpreadSheet()->OptionsBehavior()->DragFilling();
}

TgmCursor TgmSpreadSheetTableViewSelectionViewInfo::GetCursor(const TgmSpreadSheetCustomHitTest& AHitTest) const
{
    if (AHitTest.HitObjectData() == gmSelectionFrameFillHandleHit)
        return CanFill() ? crgmSpreadSheetCross : crDefault;
    return CanMove() ? crSizeAll : crDefault;
}

// Null means that no drag starts. The conditions match those of GetCursor, so the cursor promises
// a drag exactly when a class is returned.
TgmSpreadSheetDragAndDropObjectClass TgmSpreadSheetTableViewSelectionViewInfo::GetDragAndDropObjectClass(
    const TgmSpreadSheetCustomHitTest& AHitTest) const
{
    if (AHitTest.HitObjectData() == gmSelectionFrameFillHandleHit)
        return CanFill() ? &gmCreateDragAndDropObject<TgmSpreadSheetTableViewAutoFillDragAndDropObject> : nullptr;
    return CanMove() ? &gmCreateDragAndDropObject<TgmSpreadSheetTableViewMoveSelectionDragAndDropObject> : nullptr;
}
