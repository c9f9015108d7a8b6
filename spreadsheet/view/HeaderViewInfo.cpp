// Header elements: initialization from the rows and columns, skin drawing,
// states, resize zones and cursors.
#include "spreadsheet/view/HeaderViewInfo.h"

#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/ResizeDragAndDrop.h"
#include "spreadsheet/view/TableViewInfo.h"
#include "spreadsheet/view/ViewInfo.h"

// Must run before the state, hit test and drawing methods, which rely on the index and borders set
// here. A negative index marks a header without a row or column; the methods below check for it
// before they use the item.
void TgmSpreadSheetTableViewHeaderCellViewInfo::Initialize(TgmSpreadSheetTableItem* AItem, int AIndex,
                                                           const QString& AText, TuiBorders ANeighbors)
{
    FDisplayText = AText;
    FIndex = AIndex;
    FNeighbors = ANeighbors;
    FItem = AItem;
    // Each header draws the lines on its far sides; the neighbour before
    // draws the near ones.
    FBorders = TuiBorders{bRight, bBottom};
    // A hidden predecessor draws no line, so this header adds the near side itself: with item 2
    // hidden, header 3 does so. Index 0 has no predecessor to ask about.
    if (AIndex > 0 && !GetItems()->GetItemVisible(AIndex - 1))
        FBorders.Include(HiddenNeighborSide());
}

// A colour set in the header parameters wins; only clDefault lets the selection state choose.
TColor TgmSpreadSheetTableViewHeaderCellViewInfo::GetTextColor() const
{
    const TColor color = ViewInfo()->HeaderParams().TextColor;
    if (color != clDefault)
        return color;
    return FState == uibsHot ? TColor(255) : clBlack;
}

void TgmSpreadSheetTableViewHeaderCellViewInfo::UpdateState()
{
    // There is no item whose selection could be asked for.
    if (FIndex < 0)
        return;
    const TuiButtonState state = GetItems()->GetItemState(FIndex) == tisSelected ? uibsHot : uibsDefault;
    // Repaints only on a real change, so calling this for all headers after a selection change
    // stays cheap.
    if (state == FState)
        return;
    FState = state;
    Invalidate();
}

bool TgmSpreadSheetTableViewHeaderCellViewInfo::DoCustomDraw(TuiCanvas& ACanvas)
{
    const TgmSpreadSheetViewInfo* control = ViewInfo()->ControlViewInfo();
    if (!control->OnCustomDrawTableViewHeaderCell)
        return false;
    // The font is set before the event, so a handler that only draws text starts with the header's
    // font.
    Painter()->PrepareCanvasFont(ACanvas, ViewInfo()->HeaderParams().Font);
    bool handled = false;
    control->OnCustomDrawTableViewHeaderCell(TableView(), ACanvas, this, handled);
    return handled;
}

void TgmSpreadSheetTableViewHeaderCellViewInfo::DoDraw(TuiCanvas& ACanvas)
{
    const TgmSpreadSheetViewParams& params = ViewInfo()->HeaderParams();
    Painter()->PrepareCanvasFont(ACanvas, params.Font);
    ViewInfo()->LookAndFeelPainter().DrawHeader(ACanvas, FBounds.ToQRect(), FBorders, FState, FDisplayText,
                                                ACanvas.Font().ToQFont(), GetTextColor(), params.Color);
}

// The resize zone reaches past the header's far edge, so a point outside the bounds can still
// belong to this header.
bool TgmSpreadSheetTableViewHeaderCellViewInfo::InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest)
{
    bool hit = TgmSpreadSheetTableViewCustomCellViewInfo::InitHitTest(AHitTest);
    if (FIndex >= 0) {
        // The zone always covers 5 pixels inside the edge. With width 10 it also takes 5 from the
        // next header; if that one is smaller than 10 it takes none, so the small header can still
        // be hit.
        int width = 10;
        if (FNextNeighbor && FNextNeighbor->Item() && FNextNeighbor->Item()->Size() < 10)
            width = 5;
        const bool inResize = CanResize() && gmRectContains(GetResizeArea(width), AHitTest.ActualHitPoint());
        AHitTest.SetHitCode(gmHitAtResizeArea, inResize);
        // The point lies in the part beyond the bounds, which the inherited test does not claim.
        if (inResize && !hit) {
            AHitTest.SetHitObject(this);
            hit = true;
        }
    }
    // Set after the zone test, so a hit beyond the edge carries the header's own code too.
    if (hit)
        AHitTest.SetHitCode(HitCode(), true);
    return hit;
}

TgmCursor TgmSpreadSheetTableViewHeaderCellViewInfo::GetCursor(const TgmSpreadSheetCustomHitTest& AHitTest) const
{
    // The resize cursor goes before the selection one, as the zone overlaps the header itself.
    if (FIndex >= 0 && AHitTest.GetHitCode(gmHitAtResizeArea))
        return ResizeCursor();
    return SelectCursor();
}

void TgmSpreadSheetTableViewHeaderCellViewInfo::RightToLeftConversion(const TRect& AClientBounds)
{
    TgmSpreadSheetTableViewCustomCellViewInfo::RightToLeftConversion(AClientBounds);
    // Tests the original set while building the result, so a set with both sides keeps both. The
    // usual right and bottom become left and bottom.
    const auto swap = [](TuiBorders ASides) {
        TuiBorders result = ASides;
        result.Exclude(bLeft);
        result.Exclude(bRight);
        if (ASides.Contains(bLeft))
            result.Include(bRight);
        if (ASides.Contains(bRight))
            result.Include(bLeft);
        return result;
    };
    FNeighbors = swap(FNeighbors);
    FBorders = swap(FBorders);
}

bool TgmSpreadSheetTableViewColumnHeaderCellViewInfo::CanResize() const
{
    return TableView()->OptionsProtection()->ActualAllowResizeColumns();
}

TgmSpreadSheetTableItems* TgmSpreadSheetTableViewColumnHeaderCellViewInfo::GetItems() const
{
    return TableView()->Columns();
}

TRect TgmSpreadSheetTableViewColumnHeaderCellViewInfo::GetResizeArea(int AWidth) const
{
    // The far edge is the left one here: with Left at 100, width 10 gives 95 to 105 and width 5
    // gives 100 to 105.
    if (ViewInfo()->IsRightToLeftLayout())
        return TRect(FBounds.Left + 5 - AWidth, FBounds.Top, FBounds.Left + 5, FBounds.Bottom);
    // With Right at 100, width 10 gives 95 to 105 and width 5 gives 95 to 100.
    return TRect(FBounds.Right - 5, FBounds.Top, FBounds.Right - 5 + AWidth, FBounds.Bottom);
}

bool TgmSpreadSheetTableViewRowHeaderCellViewInfo::CanResize() const
{
    return TableView()->OptionsProtection()->ActualAllowResizeRows();
}

TgmSpreadSheetTableItems* TgmSpreadSheetTableViewRowHeaderCellViewInfo::GetItems() const
{
    return TableView()->Rows();
}

TRect TgmSpreadSheetTableViewRowHeaderCellViewInfo::GetResizeArea(int AWidth) const
{
    // Rows follow each other downwards in both layouts, so no mirrored case is needed. With Bottom
    // at 40 and width 10 the zone is 35 to 45.
    return TRect(FBounds.Left, FBounds.Bottom - 5, FBounds.Right, FBounds.Bottom - 5 + AWidth);
}

TgmCursor TgmSpreadSheetTableViewRowHeaderCellViewInfo::SelectCursor() const
{
    return ViewInfo()->IsRightToLeftLayout() ? crgmSpreadSheetRightArrow : crgmSpreadSheetLeftArrow;
}

TgmSpreadSheetDragAndDropObjectClass TgmSpreadSheetTableViewHeaderCellViewInfo::GetDragAndDropObjectClass(
    const TgmSpreadSheetCustomHitTest& AHitTest) const
{
    // Relies on the code InitHitTest stored, so resizing starts only where the resize cursor shows
    // and protection allows it.
    if (FIndex >= 0 && AHitTest.GetHitCode(gmHitAtResizeArea))
        return &gmSpreadSheetCreateResizeTableItemDragAndDropObject;
    return nullptr;
}

TgmSpreadSheetPopupMenuClass TgmSpreadSheetTableViewHeaderCellViewInfo::GetPopupMenuClass(
    const TgmSpreadSheetCustomHitTest&) const
{
    return ViewInfo()->ControlViewInfo()->CellsPopupMenuClass;
}
