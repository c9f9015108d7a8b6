// The worksheet layout: panes, coordinates, hit testing and scrolling.
#include "spreadsheet/view/TableViewInfo.h"
#include "spreadsheet/view/ReferenceHighlighter.h"

#include "platform/MathUtils.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/HeaderViewInfo.h"
#include "spreadsheet/view/OutlineViewInfo.h"
#include "spreadsheet/view/SelectionViewInfo.h"

#include <algorithm>

// --- panes ----------------------------------------------------------------------------------

int TgmSpreadSheetTableViewInfo::GetPaneCount() const
{
    const bool columns = FrozenColumn() >= 0;
    const bool rows = FrozenRow() >= 0;
    return 1 + (columns ? 1 : 0) + (rows ? 1 : 0) + (columns && rows ? 1 : 0);
}

// Pane 0 is the frozen corner, 1 the frozen columns below it, 2 the frozen rows beside it and 3
// the part that scrolls both ways. The separator strip counts to the frozen side: at position 200
// with width 3 it covers 199 to 202, and the frozen pane ends at 202.
TRect TgmSpreadSheetTableViewInfo::GetPaneBounds(int APane) const
{
    const bool columns = FrozenColumn() >= 0;
    const bool rows = FrozenRow() >= 0;
    const bool rtl = IsRightToLeftLayout();
    const int d = std::max(FrozenPaneSeparatorWidth() - 1, 0);
    const int columnSeparator = FFrozenColumnSeparatorPosition;
    const int rowSeparator = FFrozenRowSeparatorPosition;
    TRect r = Bounds();
    const auto cutFrozenColumns = [&]() {
        if (rtl)
            r.Left = columnSeparator - d;
        else
            r.Right = columnSeparator + d;
    };
    const auto cutScrollableColumns = [&]() {
        if (rtl)
            r.Right = columnSeparator - d;
        else
            r.Left = columnSeparator + d;
    };
    // With columns frozen alone the two panes are numbered 0 and 1, so 1 has to mean the
    // scrollable columns. GetPaneContentOffset renumbers in the same way, and the two must agree.
    if (APane == 1 && !rows)
        APane = 2;
    switch (APane) {
    case 0:
        if (rows)
            r.Bottom = rowSeparator + d;
        if (columns)
            cutFrozenColumns();
        break;
    case 1:
        r.Top = rowSeparator + d;
        if (columns)
            cutFrozenColumns();
        break;
    case 2:
        if (columns) {
            cutScrollableColumns();
            if (rows)
                r.Bottom = rowSeparator + d;
        }
        break;
    default:
        cutScrollableColumns();
        r.Top = rowSeparator + d;
        break;
    }
    return r;
}

// Gives what must be added to a screen point to reach layout coordinates in that pane. Elements of
// the scrollable part are laid out further on by the scrolled-away size; right to left they run
// towards lower x, hence the sign.
QPoint TgmSpreadSheetTableViewInfo::GetPaneContentOffset(int APane) const
{
    const int s = IsRightToLeftLayout() ? -1 : 1;
    if (APane == 1 && FrozenRow() < 0)
        APane = 2;
    switch (APane) {
    case 0: return QPoint(0, 0);
    case 1: return QPoint(0, FFirstScrollableRowOffset);
    case 2: return FrozenColumn() < 0 ? QPoint(0, 0) : QPoint(s * FFirstScrollableColumnOffset, 0);
    default: return QPoint(s * FFirstScrollableColumnOffset, FFirstScrollableRowOffset);
    }
}

QPoint TgmSpreadSheetTableViewInfo::GetPaneContentOffsetAtPoint(const QPoint& P) const
{
    // A point outside the panes falls back to pane 0, whose offset is zero.
    for (int i = 0; i < GetPaneCount(); ++i)
        if (gmRectContains(GetPaneBounds(i), P))
            return GetPaneContentOffset(i);
    return GetPaneContentOffset(0);
}

// --- geometry --------------------------------------------------------------------------------

TRect TgmSpreadSheetTableViewInfo::GetAreaAbsoluteBounds(const TRect& AArea)
{
    // GetDistance includes both ends of its range, so the way to an area's start is measured up to
    // the index before it.
    const int top = Rows()->GetDistance(0, AArea.Top - 1);
    const int left = Columns()->GetDistance(0, AArea.Left - 1);
    return TRect(left, top, left + Columns()->GetDistance(AArea.Left, AArea.Right),
                 top + Rows()->GetDistance(AArea.Top, AArea.Bottom));
}

// The result is in layout coordinates: with frozen panes the scrolled-away size is still in it,
// and ContentRectToScreenRect takes it out.
TRect TgmSpreadSheetTableViewInfo::GetAreaBounds(const TRect& AArea)
{
    if (AArea.Left < 0 || AArea.Top < 0 || AArea.Right < AArea.Left || AArea.Bottom < AArea.Top)
        return TRect();
    const TRect a = GetAreaAbsoluteBounds(AArea);
    if (IsRightToLeftLayout()) {
        // Content runs leftwards from the right edge here. With the cells area ending at 500 and
        // an origin of 0, content from 100 to 160 gives 340 to 400, and 341 to 401 after the shift
        // by one.
        const int right = FCellsArea.Right + FFirstColumnOrigin - a.Left;
        return gmRectOffset(TRect(right - a.Width(), a.Top, right, a.Bottom), 1, FCellsArea.Top - FFirstRowOrigin);
    }
    return gmRectOffset(a, FCellsArea.Left - FFirstColumnOrigin, FCellsArea.Top - FFirstRowOrigin);
}

// Grows the known rectangle of one cell to an area that holds this cell; AddCell places merged
// cells with it. For columns 2 to 4, each 50 wide, with column 3 at 200 to 250, the area spans 150
// to 300.
TRect TgmSpreadSheetTableViewInfo::GetAreaBounds(int ARow, int AColumn, const TRect& ACellBounds, const TRect& AArea)
{
    TRect r = ACellBounds;
    const int before = Columns()->GetDistance(AArea.Left, AColumn - 1);
    const int after = Columns()->GetDistance(AColumn + 1, AArea.Right);
    if (IsRightToLeftLayout()) {
        r.Left -= after;
        r.Right += before;
    } else {
        r.Left -= before;
        r.Right += after;
    }
    r.Top -= Rows()->GetDistance(AArea.Top, ARow - 1);
    r.Bottom += Rows()->GetDistance(ARow + 1, AArea.Bottom);
    const int w = FrozenPaneSeparatorWidth();
    if (FrozenRow() >= 0) {
        if (FrozenRow() < ARow) {
            if (r.Top != ACellBounds.Top)
                r.Top -= w - 1;
        } else if (r.Bottom != ACellBounds.Bottom)
            r.Bottom += w - 1;
    }
    if (FrozenColumn() >= 0) {
        if (FrozenColumn() < AColumn) {
            if (r.Left != ACellBounds.Left)
                r.Left -= w - 1;
        } else if (r.Right != ACellBounds.Right)
            r.Right += w - 1;
    }
    return r;
}

// Undoes the pane offset, one axis at a time. A rectangle that begins in the frozen part stays
// where it is, even when it reaches across the separator.
TRect TgmSpreadSheetTableViewInfo::ContentRectToScreenRect(const TRect& R) const
{
    TRect r = R;
    if (FrozenRow() >= 0 && r.Top >= FFrozenRowSeparatorPosition)
        r = gmRectOffset(r, 0, -FFirstScrollableRowOffset);
    if (FrozenColumn() >= 0) {
        if (!IsRightToLeftLayout() && r.Left >= FFrozenColumnSeparatorPosition)
            r = gmRectOffset(r, -FFirstScrollableColumnOffset, 0);
        else if (IsRightToLeftLayout() && r.Right <= FFrozenColumnSeparatorPosition)
            r = gmRectOffset(r, FFirstScrollableColumnOffset, 0);
    }
    return r;
}

TRect TgmSpreadSheetTableViewInfo::GetCellPaneBounds(int ARow, int AColumn) const
{
    TRect r = FCellsArea;
    const int w = FrozenPaneSeparatorWidth();
    if (FrozenRow() >= 0) {
        if (FrozenRow() < ARow)
            r.Top = w + FFrozenRowSeparatorPosition - 1;
        else
            r.Bottom = FFrozenRowSeparatorPosition + 1;
    }
    if (FrozenColumn() >= 0) {
        if (!IsRightToLeftLayout()) {
            if (FrozenColumn() < AColumn)
                r.Left = w + FFrozenColumnSeparatorPosition - 1;
            else
                r.Right = FFrozenColumnSeparatorPosition + 1;
        } else if (FrozenColumn() < AColumn)
            r.Right = w + FFrozenColumnSeparatorPosition + 1;
        else
            r.Left = FFrozenColumnSeparatorPosition - 1;
    }
    return r;
}

// Finds the index at a position by walking the laid-out headers. A position at or past the far end
// gives ALast whether or not the nearest item was asked for; one before the start gives AFirst or
// -1.
int TgmSpreadSheetTableViewInfo::AxisSearch(int APos, int ALow, int AHigh, bool AColumns, int AOffset, int ASeparator,
                                            int ALast, int AFirst, bool AReturnNearest, bool ARightToLeft) const
{
    int result = AReturnNearest ? AFirst : -1;
    // Right to left the first index is at the high end.
    if (ARightToLeft ? APos < ALow : APos >= AHigh)
        return ALast;
    if (ARightToLeft ? APos >= AHigh : APos <= ALow)
        return result;
    // Headers past the separator lie further on by AOffset, so the position has to follow them.
    // With the separator at 200, width 1 and offset 300, position 250 is looked up as 550. A
    // separator of -1 means no frozen part.
    if (ASeparator >= 0) {
        const int w = FrozenPaneSeparatorWidth();
        if (!ARightToLeft && APos > ASeparator + w - 1)
            APos += AOffset;
        else if (ARightToLeft && APos < ASeparator - w + 1)
            APos -= AOffset;
    }
    const TgmSpreadSheetCellViewInfoList& headers = AColumns ? FColumnsHeader : FRowsHeader;
    for (int i = 0; i < headers.Count(); ++i) {
        auto* header = static_cast<TgmSpreadSheetTableViewHeaderCellViewInfo*>(headers.Items(i));
        const auto [a, b] = header->GetRectEdges(header->Bounds());
        // The first visible column or row has a header even when hidden; its zero size must not
        // take the hit.
        if (a == b)
            continue;
        result = header->Index();
        // Both edges count as inside, so a position on a shared edge goes to the earlier header.
        // If no header matches, the last one with a size remains the result.
        if (std::min(a, b) <= APos && APos <= std::max(a, b))
            break;
    }
    return result;
}

void TgmSpreadSheetTableViewInfo::GetCellAtPos(const QPoint& P, int& ARow, int& AColumn, bool AReturnNearestCell,
                                               bool AVisibleAreaOnly)
{
    ARow = AColumn = -1;
    Validate();
    // Outside the cells area both indexes stay -1, but only if the caller wants neither the
    // nearest cell nor positions beyond the area.
    if (!AReturnNearestCell && AVisibleAreaOnly && !gmRectContains(FCellsArea, P))
        return;
    const bool rtl = IsRightToLeftLayout();
    AColumn = AxisSearch(P.x(), FCellsArea.Left, FCellsArea.Right, true, FFirstScrollableColumnOffset,
                         FrozenColumn() >= 0 ? FFrozenColumnSeparatorPosition : -1, FVisibleCells.Right,
                         FVisibleCells.Left, AReturnNearestCell, rtl);
    ARow = AxisSearch(P.y(), FCellsArea.Top, FCellsArea.Bottom, false, FFirstScrollableRowOffset,
                      FrozenRow() >= 0 ? FFrozenRowSeparatorPosition : -1, FVisibleCells.Bottom, FVisibleCells.Top,
                      AReturnNearestCell, false);
}

// --- hit testing -----------------------------------------------------------------------------

void TgmSpreadSheetTableViewInfo::InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest)
{
    // A dirty layout has no elements to rely on, so the hit test is left as it was. Calculate
    // therefore validates the layout before it comes here.
    if (IsDirty() || !gmRectContains(Bounds(), AHitTest.ActualHitPoint()))
        return;
    const QPoint offset = GetPaneContentOffsetAtPoint(AHitTest.ActualHitPoint());
    if (offset.isNull()) {
        DoInitHitTest(AHitTest);
        return;
    }
    // Elements are compared in layout coordinates, so the point is moved into its pane's layout
    // for the search and moved back afterwards, leaving the caller with the screen point.
    AHitTest.SetActualHitPoint(AHitTest.ActualHitPoint() + offset);
    DoInitHitTest(AHitTest);
    AHitTest.SetActualHitPoint(AHitTest.ActualHitPoint() - offset);
}

bool TgmSpreadSheetTableViewInfo::DoInitHitTest(TgmSpreadSheetCustomHitTest& AHitTest)
{
    // The first list that reports a hit wins, so this order is the precedence: reference frames
    // and the selection come before the cells beneath them, and the background is what remains.
    TgmSpreadSheetTableViewReferenceHighlighter* highlighter = ReferenceHighlighter();
    if (FGroupingAreas.CalculateHitTest(AHitTest) || (highlighter && highlighter->InitHitTest(AHitTest)) ||
        FSelectionCell->InitHitTest(AHitTest) ||
        FColumnsHeader.CalculateHitTest(AHitTest) || FRowsHeader.CalculateHitTest(AHitTest) ||
        FCellsOverlay.CalculateHitTest(AHitTest) || FCells.CalculateHitTest(AHitTest) ||
        FBackgroundCells.CalculateHitTest(AHitTest))
        return true;
    AHitTest.SetHitCode(gmHitAtBackground, true);
    return true;
}

QPoint TgmSpreadSheetTableViewHitTest::CalculateActualHitPoint() const
{
    const int zoom = View()->GetZoomFactor();
    const QPoint P = HitPoint();
    // The layout is kept at 100 percent, so the zoom is divided out: at 200 the point (300, 100)
    // becomes (150, 50).
    return zoom == 100 ? P : QPoint(MulDiv(P.x(), 100, zoom), MulDiv(P.y(), 100, zoom));
}

void TgmSpreadSheetTableViewHitTest::Calculate(const QPoint& P)
{
    TgmSpreadSheetCustomHitTest::Calculate(P);
    View()->ViewInfo()->Validate();
    View()->ViewInfo()->InitHitTest(*this);
}

TgmCursor TgmSpreadSheetCustomHitTest::GetCursor(const QPoint& P)
{
    Calculate(P);
    return FHitObject ? FHitObject->GetCursor(*this) : crDefault;
}

TgmSpreadSheetDragAndDropObjectClass TgmSpreadSheetCustomHitTest::GetDragAndDropObjectClass(const QPoint& P)
{
    Calculate(P);
    return FHitObject ? FHitObject->GetDragAndDropObjectClass(*this) : nullptr;
}

TgmSpreadSheetPopupMenuClass TgmSpreadSheetCustomHitTest::GetPopupMenuClass(const QPoint& P)
{
    Calculate(P);
    return FHitObject ? FHitObject->GetPopupMenuClass(*this) : nullptr;
}

// On failure AArea keeps its old value. On success it ends at the last column and row that fit
// whole, not at the partly cut ones that FVisibleCells includes.
bool TgmSpreadSheetTableViewInfo::GetVisibleArea(TRect& AArea)
{
    try {
        Validate();
    } catch (const std::exception&) {
        return false;
    }
    if (IsDirty())
        return false;
    AArea = TRect(FVisibleCells.Left, FVisibleCells.Top, FLastVisibleColumn, FLastVisibleRow);
    return true;
}

// --- scrolling -------------------------------------------------------------------------------

int TgmSpreadSheetTableViewInfo::FirstScrollableColumn() const
{
    // The stored index is kept past the frozen part, also when the panes
    // were frozen after it was stored.
    return FrozenColumn() < 0 ? FVisibleCells.Left : std::max(FFirstScrollableColumn, FrozenColumn() + 1);
}

// Without frozen rows the start of the visible range is itself the scroll position; the separately
// stored index counts only when rows are frozen.
int TgmSpreadSheetTableViewInfo::FirstScrollableRow() const
{
    return FrozenRow() < 0 ? FVisibleCells.Top : std::max(FFirstScrollableRow, FrozenRow() + 1);
}

void TgmSpreadSheetTableViewInfo::DoSetFirstScrollable(bool AVertical, int AValue)
{
    const int frozen = AVertical ? FrozenRow() : FrozenColumn();
    // The old index is read through the same getter as the new one below, before anything is
    // written. A value that ends up clamped to the old position thus does not make the layout
    // dirty.
    const int old = AVertical ? FirstScrollableRow() : FirstScrollableColumn();
    const int value = ClampFirstScrollable(AVertical, AValue, frozen);
    int& visibleStart = AVertical ? FVisibleCells.Top : FVisibleCells.Left;
    int& stored = AVertical ? FFirstScrollableRow : FFirstScrollableColumn;
    if (frozen < 0)
        visibleStart = value;
    else
        stored = std::max(frozen + 1, value);
    if ((AVertical ? FirstScrollableRow() : FirstScrollableColumn()) != old)
        SetIsDirty(true);
    if (IsDirty())
        FControl->DoScroll(FTableView, AVertical, AVertical ? FirstScrollableRow() : FirstScrollableColumn());
}

void TgmSpreadSheetTableViewInfo::SetFirstScrollableColumn(int AValue) { DoSetFirstScrollable(false, AValue); }
void TgmSpreadSheetTableViewInfo::SetFirstScrollableRow(int AValue) { DoSetFirstScrollable(true, AValue); }

// Scroll bar positions count from the first column or row after the frozen part. With index 2
// frozen and 5 the first scrollable one, the position is 5 - 2 - 1 = 2.
int TgmSpreadSheetTableViewInfo::HScrollBarPos() const { return FirstScrollableColumn() - FrozenColumn() - 1; }
int TgmSpreadSheetTableViewInfo::VScrollBarPos() const { return FirstScrollableRow() - FrozenRow() - 1; }

int TgmSpreadSheetTableViewInfo::TotalColumnCount() const
{
    const int pos = HScrollBarPos();
    // The range grows when the view is scrolled past the used columns: with last index 10,
    // position 30 and 12 visible columns it is 30 + 12 - 1 = 41.
    return std::max(Columns()->LastIndex(), pos + FVisibleColumnCount - (pos > 0 ? 1 : 0));
}

int TgmSpreadSheetTableViewInfo::TotalRowCount() const
{
    const int pos = VScrollBarPos();
    return std::max({Rows()->LastIndex(), FTableView->Rows()->LastCellRow(), pos + FVisibleRowCount - (pos > 0 ? 1 : 0)});
}

// Page sizes come from the counts made by CalculateHeaders, so the headers must have been laid out
// first.
void TgmSpreadSheetTableViewInfo::InitScrollBarsParameters()
{
    TgmScrollBarParameters vertical;
    vertical.Max = TotalRowCount();
    vertical.PageSize = FVisibleRowCount;
    vertical.Position = VScrollBarPos();
    vertical.Visible = Options()->ActualVerticalScrollBar();
    FControl->UpdateScrollBar(true, vertical);
    TgmScrollBarParameters horizontal;
    horizontal.Max = TotalColumnCount();
    horizontal.PageSize = FVisibleColumnCount;
    horizontal.Position = HScrollBarPos();
    horizontal.Visible = Options()->ActualHorizontalScrollBar();
    FControl->UpdateScrollBar(false, horizontal);
}

// AScrollPos goes in as the thumb position for scTrack and comes out as the position actually
// reached, read again once the layout is valid.
void TgmSpreadSheetTableViewInfo::Scroll(bool AVertical, TgmScrollCode AScrollCode, int& AScrollPos)
{
    if (AScrollCode == scEndScroll)
        return;
    DoScroll(AVertical, AScrollCode, AScrollPos);
    Validate();
    AScrollPos = AVertical ? VScrollBarPos() : HScrollBarPos();
}

void TgmSpreadSheetTableViewInfo::DoScroll(bool AVertical, TgmScrollCode AScrollCode, int& AScrollPos)
{
    TgmSpreadSheetTableItems* items = AVertical ? Rows() : Columns();
    const int maxIndex = AVertical ? gmSpreadSheetMaxRowIndex : gmSpreadSheetMaxColumnIndex;
    const int frozen = AVertical ? FrozenRow() : FrozenColumn();
    int index = AVertical ? FirstScrollableRow() : FirstScrollableColumn();
    switch (AScrollCode) {
    case scLineUp:
        do
            --index;
        while (index > 0 && !items->GetItemVisible(index));
        break;
    case scLineDown:
        do
            ++index;
        while (index < maxIndex && !items->GetItemVisible(index));
        break;
    case scPageUp:
        // The visible item before the current first one becomes the last of the new page, and the
        // page's start is worked out backwards from it.
        index = GetFirstIndexForLastVisible(items->GetNextVisibleItemIndex(index, false), !AVertical);
        break;
    case scPageDown:
        // The visible counts include the frozen items, which do not scroll. With index 1 frozen
        // and 10 visible, the step is 10 - 1 - 1 = 8.
        index += (AVertical ? FVisibleRowCount : FVisibleColumnCount) - frozen - 1;
        break;
    case scTrack:
        index = AScrollPos + frozen + 1;
        break;
    default:
        break;
    }
    if (AVertical)
        SetFirstScrollableRow(index);
    else
        SetFirstScrollableColumn(index);
    AScrollPos = AVertical ? VScrollBarPos() : HScrollBarPos();
}

// Walks back from AIndex, taking off sizes until the scrollable area is used up. With 100 pixels,
// sizes of 40 and index 9, the rest goes 60, 20, -20 at index 7, so the answer is 8. It relies on
// FScrollableArea from the last layout.
int TgmSpreadSheetTableViewInfo::GetFirstIndexForLastVisible(int AIndex, bool AColumns)
{
    TgmSpreadSheetTableItems* items = AColumns ? Columns() : Rows();
    int available = AColumns ? FScrollableArea.Width() : FScrollableArea.Height();
    const int frozen = AColumns ? FrozenColumn() : FrozenRow();
    AIndex = std::max(AIndex, frozen + 1);
    if (AIndex == frozen + 1)
        return AIndex;
    while (AIndex > frozen && available > 0) {
        available -= items->GetItemSize(AIndex);
        if (available > 0)
            --AIndex;
        else if (available < 0) {
            ++AIndex;
            while (AIndex < items->GetMaxItemIndex() && items->GetItemSize(AIndex) == 0)
                ++AIndex;
        }
    }
    return std::max(AIndex, frozen + 1);
}

// The left and top edges are set directly; for the right and bottom edges, the start is sought
// from which AIndex comes out last.
void TgmSpreadSheetTableViewInfo::ChangeVisibleCellsBound(TuiBorder AEdge, int AIndex)
{
    const bool vertical = AEdge == bTop || AEdge == bBottom;
    AIndex = std::clamp(AIndex, 0, vertical ? gmSpreadSheetMaxRowIndex : gmSpreadSheetMaxColumnIndex);
    const bool wasDirty = IsDirty();
    switch (AEdge) {
    case bLeft: FVisibleCells.Left = AIndex; break;
    case bTop: FVisibleCells.Top = AIndex; break;
    case bRight: {
        const int v = GetFirstIndexForLastVisible(AIndex, true);
        if (FrozenColumn() < 0)
            FVisibleCells.Left = v;
        else
            SetFirstScrollableColumn(v);
        break;
    }
    case bBottom: {
        const int v = GetFirstIndexForLastVisible(AIndex, false);
        if (FrozenRow() < 0)
            FVisibleCells.Top = v;
        else
            SetFirstScrollableRow(v);
        break;
    }
    }
    // A setter that has just made the layout dirty has already told the control about the scroll,
    // so it is not told again.
    const bool setterReported = IsDirty() && !wasDirty;
    // Direct writes to FVisibleCells do not mark the layout, so it is done here.
    SetIsDirty(true);
    if (!setterReported)
        FControl->DoScroll(FTableView, vertical, vertical ? FirstScrollableRow() : FirstScrollableColumn());
}

void TgmSpreadSheetTableViewInfo::SetVisibleCellsBound(TuiBorder AEdge, int AIndex)
{
    ChangeVisibleCellsBound(AEdge, AIndex);
    Calculate();
    View()->Invalidate();
}
