// Layout elements and their lists: the two-stage drawing protocol, clipping,
// hit tests and the lists that own the elements.
#include "spreadsheet/view/ViewElements.h"

#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/CellViewInfo.h"
#include "spreadsheet/view/TableViewInfo.h"

// --- elements -------------------------------------------------------------------------

void TgmSpreadSheetCustomCellViewInfo::Draw(TuiCanvas& ACanvas, TgmSpreadSheetDrawingStage AStage)
{
    if (!CanDraw(ACanvas, AStage))
        return;
    // The stage is stored before either drawing method runs, since neither gets it as an argument.
    // A custom drawing that returns true replaces DoDraw for this stage only; the other stage asks
    // again.
    FDrawingStage = AStage;
    if (!DoCustomDraw(ACanvas))
        DoDraw(ACanvas);
}

void TgmSpreadSheetCellViewInfo::SetBounds(const TRect& ABounds)
{
    FBounds = ABounds;
    // The clip rectangle and visibility still belong to the old bounds until DoCalculate runs
    // again.
    FCalculated = false;
}

void TgmSpreadSheetCellViewInfo::SetBounds(const TRect& ABounds, const TRect& AScreenClipRect)
{
    // The clip is stored before the bounds are handed on. The overload with bounds alone keeps
    // whatever clip was set earlier.
    FScreenClipRect = AScreenClipRect;
    SetBounds(ABounds);
}

void TgmSpreadSheetCellViewInfo::CalculateBounds()
{
    // Bounds from 80 to 140 across, under a clip from 0 to 100, leave 80 to 100 to draw and hit.
    // With no overlap the element is invisible and its clip rectangle is reset to an empty one.
    FClipRect = gmRectIntersect(FBounds, FScreenClipRect);
    FVisible = !FClipRect.IsEmpty();
    if (!FVisible)
        FClipRect = TRect();
}

void TgmSpreadSheetCellViewInfo::DoCalculate()
{
    CalculateBounds();
    FCalculated = true;
}

bool TgmSpreadSheetCellViewInfo::CanDraw(TuiCanvas& ACanvas, TgmSpreadSheetDrawingStage AStage)
{
    // The test uses the clipped rectangle, so an element whose visible part lies outside the
    // canvas clip is skipped even if its full bounds reach into it.
    return Visible() && FSupportedDrawingStages.Contains(AStage) && ACanvas.RectVisible(FClipRect.ToQRect());
}

bool TgmSpreadSheetCellViewInfo::InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest)
{
    // Only the visible part can be hit; a point in the cut-off part of the bounds falls through to
    // other elements.
    if (!gmRectContains(ClipRect(), AHitTest.ActualHitPoint()))
        return false;
    AHitTest.SetHitObject(this);
    return true;
}

void TgmSpreadSheetCellViewInfo::Invalidate()
{
    if (Visible())
        InvalidateRect(FBounds);
}

void TgmSpreadSheetCellViewInfo::Offset(int DX, int DY)
{
    // The clip rectangle moves along with the bounds, so a calculated element stays valid after a
    // shift without a new calculation.
    FBounds = gmRectOffset(FBounds, DX, DY);
    FClipRect = gmRectOffset(FClipRect, DX, DY);
    // The marker for no clip must keep its exact value: once moved, it would no longer compare
    // equal and would be treated as a real clip.
    if (FScreenClipRect != gmNoClipRect)
        FScreenClipRect = gmRectOffset(FScreenClipRect, DX, DY);
}

void TgmSpreadSheetCellViewInfo::RightToLeftConversion(const TRect& AClientBounds)
{
    FBounds = gmRectMirror(FBounds, AClientBounds);
    FClipRect = gmRectMirror(FClipRect, AClientBounds);
    // As in Offset, the marker for no clip is left unmirrored.
    if (FScreenClipRect != gmNoClipRect)
        FScreenClipRect = gmRectMirror(FScreenClipRect, AClientBounds);
}

TgmCustomSpreadSheet* TgmSpreadSheetViewAbstractCellViewInfo::GetOwnerControl() const
{
    return GetView()->SpreadSheet();
}

void TgmSpreadSheetViewAbstractCellViewInfo::InvalidateRect(const TRect& R)
{
    GetView()->InvalidateRect(R.ToQRect());
}

TgmSpreadSheetCustomView* TgmSpreadSheetTableViewAbstractCellViewInfo::GetView() const
{
    return FViewInfo->View();
}

TgmSpreadSheetTableView* TgmSpreadSheetTableViewAbstractCellViewInfo::TableView() const
{
    return FViewInfo->TableView();
}

TgmSpreadSheetTableViewPainter* TgmSpreadSheetTableViewAbstractCellViewInfo::Painter() const
{
    return FViewInfo->Painter();
}

bool TgmSpreadSheetTableViewCustomCellViewInfo::DoCustomDraw(TuiCanvas& ACanvas)
{
    const TgmSpreadSheetViewInfo* control = ViewInfo()->ControlViewInfo();
    if (!control || !control->OnCustomDrawTableViewCommonCell)
        return false;
    // The handler has to set this to true to replace the standard drawing; one that leaves it
    // alone can still draw, and DoDraw then paints afterwards.
    bool handled = false;
    control->OnCustomDrawTableViewCommonCell(TableView(), ACanvas, this, handled);
    return handled;
}

// --- lists ------------------------------------------------------------------------------

TgmSpreadSheetCellViewInfo* TgmSpreadSheetCellViewInfoList::Add(std::unique_ptr<TgmSpreadSheetCellViewInfo> AViewInfo)
{
    FItems.push_back(std::move(AViewInfo));
    // The list owns the element. The returned pointer survives growth of the vector, since only
    // the owning pointers move, but not the element's removal by Clear.
    return FItems.back().get();
}

void TgmSpreadSheetCellViewInfoList::Clear()
{
    std::vector<std::unique_ptr<TgmSpreadSheetCellViewInfo>> kept;
    // Elements that ask to be kept are moved aside in their order, and the clear below destroys
    // the rest.
    for (auto& item : FItems)
        if (item->IsKeptOnClear())
            kept.push_back(std::move(item));
    FItems.clear();
    // Kept elements return through Add, not straight into FItems, so that an overriding Add can
    // register them again.
    for (auto& item : kept)
        Add(std::move(item));
}

bool TgmSpreadSheetCellViewInfoList::CalculateHitTest(TgmSpreadSheetCustomHitTest& AHitTest, bool AReverse)
{
    const int count = Count();
    // The first element that accepts the point ends the search. Reverse order asks the last drawn
    // element first, so the topmost of overlapping ones wins.
    for (int i = 0; i < count; ++i)
        if (Items(AReverse ? count - 1 - i : i)->InitHitTest(AHitTest))
            return true;
    return false;
}

void TgmSpreadSheetCellViewInfoList::Draw(TuiCanvas& ACanvas)
{
    // The whole list finishes its first stage before any element starts its second, so
    // second-stage drawing is not covered by a neighbour's first stage.
    Draw(ACanvas, dsFirst);
    Draw(ACanvas, dsSecond);
}

void TgmSpreadSheetCellViewInfoList::Draw(TuiCanvas& ACanvas, TgmSpreadSheetDrawingStage AStage)
{
    for (const auto& item : FItems)
        item->Draw(ACanvas, AStage);
}

bool TgmSpreadSheetCellViewInfoList::Find(const void* AItemOwner, TgmSpreadSheetCellViewInfo*& AItem,
                                          int& AIndex) const
{
    // Owners are compared by address and the first match in list order wins. A failed search
    // resets the outputs to null and -1, so no earlier values linger.
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->Owner() == AItemOwner) {
            AItem = FItems[size_t(i)].get();
            AIndex = i;
            return true;
        }
    AItem = nullptr;
    AIndex = -1;
    return false;
}

void TgmSpreadSheetCellViewInfoList::Offset(int DX, int DY)
{
    for (const auto& item : FItems)
        item->Offset(DX, DY);
}

void TgmSpreadSheetCellViewInfoList::RightToLeftConversion(const TRect& AClientBounds)
{
    for (const auto& item : FItems)
        item->RightToLeftConversion(AClientBounds);
}

void TgmSpreadSheetCellViewInfoList::UpdateState()
{
    for (const auto& item : FItems)
        item->UpdateState();
}

TgmSpreadSheetTableViewCellViewInfo* TgmSpreadSheetTableViewCellViewInfoList::Cell(int AIndex) const
{
    // The cast is unchecked; it relies on Add refusing other element types. The index must lie
    // within the list.
    return static_cast<TgmSpreadSheetTableViewCellViewInfo*>(FItems[size_t(AIndex)].get());
}

TgmSpreadSheetCellViewInfo* TgmSpreadSheetTableViewCellViewInfoList::Add(
    std::unique_ptr<TgmSpreadSheetCellViewInfo> AViewInfo)
{
    // An element of another type is refused: the caller gets null, and the element is destroyed
    // with the argument that owns it.
    auto* cell = dynamic_cast<TgmSpreadSheetTableViewCellViewInfo*>(AViewInfo.get());
    if (!cell)
        return nullptr;
    // Row and column must be final by now, as the key is not updated later. A second cell at the
    // same place takes over the index entry, while both stay in the list and are drawn.
    FIndex[Key(cell->Row(), cell->Column())] = cell;
    return TgmSpreadSheetCellViewInfoList::Add(std::move(AViewInfo));
}

void TgmSpreadSheetTableViewCellViewInfoList::Clear()
{
    // The index holds plain pointers into the list, so it is emptied before the elements go.
    // Emptying it afterwards would also drop entries made for kept cells.
    FIndex.clear();
    TgmSpreadSheetCellViewInfoList::Clear();
}

bool TgmSpreadSheetTableViewCellViewInfoList::FindItemForCell(int ARow, int AColumn,
                                                              TgmSpreadSheetTableViewCellViewInfo*& AViewInfo) const
{
    const auto it = FIndex.find(Key(ARow, AColumn));
    AViewInfo = it == FIndex.end() ? nullptr : it->second;
    return AViewInfo != nullptr;
}
