// Outline grouping areas, group brackets and level buttons.
#include "spreadsheet/view/OutlineViewInfo.h"

#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/TableViewInfo.h"

#include <algorithm>

// --- buttons ------------------------------------------------------------------------------------

void TgmSpreadSheetTableViewGroupCustomExpandButtonViewInfo::SetState(TuiButtonState AValue)
{
    // Setting the same state again causes no repaint.
    if (FState == AValue)
        return;
    FState = AValue;
    Invalidate();
}

bool TgmSpreadSheetTableViewGroupLevelExpandButtonViewInfo::InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest)
{
    // The base test decides whether the point hits the button at all. The level is then attached
    // as the hit's data, so whoever handles the hit can tell which level was pressed.
    if (!TgmSpreadSheetTableViewGroupCustomExpandButtonViewInfo::InitHitTest(AHitTest))
        return false;
    AHitTest.SetHitCode(gmHitAtExpandButton, true);
    AHitTest.SetHitObjectData(FLevel);
    return true;
}

void TgmSpreadSheetTableViewGroupLevelExpandButtonViewInfo::DoDraw(TuiCanvas& ACanvas)
{
    Painter()->DrawGroupLevelExpandButton(ACanvas, FBounds.ToQRect(), FLevel, State());
}

TgmSpreadSheetTableViewGroupViewInfo::TgmSpreadSheetTableViewGroupViewInfo(TgmSpreadSheetTableItemGroup* AGroup,
                                                                           TgmSpreadSheetTableViewInfo* AViewInfo,
                                                                           bool AVertical)
    : TgmSpreadSheetTableViewGroupCustomExpandButtonViewInfo(AGroup, AViewInfo), FGroup(AGroup), FVertical(AVertical)
{
}

void TgmSpreadSheetTableViewGroupViewInfo::DoCalculate()
{
    TgmSpreadSheetTableViewGroupCustomExpandButtonViewInfo::DoCalculate();
    // The expanded state is copied here, and both drawing and hit testing use the copy, so they
    // agree until the next calculation.
    FExpanded = FGroup->Expanded();
    const QSize b = Painter()->GetGroupExpandButtonMinSize();
    const int l = Painter()->GetGroupLineSize();
    const bool atFinish = FGroup->Groups()->ExpandButtonPosition() == gebpGroupFinish;
    const TRect& r = FBounds;
    if (!FVertical) {
        // The bracket is a band of the painter's line size, centred across the bounds. For bounds
        // (0, 0, 100, 16), a 16 by 16 button, a line size of 6 and the button at the finish, t is
        // 5. The button is then (84, 0, 100, 16), the tail (0, 5, 2, 11) and the line (2, 5, 84,
        // 7), so the three parts meet without overlapping.
        const int t = (r.Top + r.Bottom - l) / 2;
        const TRect band(r.Left, t, r.Right, t + l);
        if (atFinish) {
            FExpandButtonRect = TRect(r.Right - b.width(), r.Top, r.Right, r.Bottom);
            FLineTailRect = TRect(band.Left, band.Top, band.Left + 2, band.Bottom);
            FLineRect = TRect(band.Left + 2, band.Top, FExpandButtonRect.Left, band.Top + 2);
        } else {
            FExpandButtonRect = TRect(r.Left, r.Top, r.Left + b.width(), r.Bottom);
            FLineTailRect = TRect(band.Right - 2, band.Top, band.Right, band.Bottom);
            FLineRect = TRect(FExpandButtonRect.Right, band.Top, band.Right - 2, band.Top + 2);
        }
    } else {
        // The vertical bracket is the same figure turned: the line is 2 pixels wide and runs down
        // the band's left edge, and the tail crosses the full band at the end away from the
        // button.
        const int x = (r.Left + r.Right - l) / 2;
        const TRect band(x, r.Top, x + l, r.Bottom);
        if (atFinish) {
            FExpandButtonRect = TRect(r.Left, r.Bottom - b.height(), r.Right, r.Bottom);
            FLineTailRect = TRect(band.Left, band.Top, band.Right, band.Top + 2);
            FLineRect = TRect(band.Left, band.Top + 2, band.Left + 2, FExpandButtonRect.Top);
        } else {
            FExpandButtonRect = TRect(r.Left, r.Top, r.Right, r.Top + b.height());
            FLineTailRect = TRect(band.Left, band.Bottom - 2, band.Right, band.Bottom);
            FLineRect = TRect(band.Left, FExpandButtonRect.Bottom, band.Left + 2, band.Bottom - 2);
        }
    }
}

void TgmSpreadSheetTableViewGroupViewInfo::DoDraw(TuiCanvas& ACanvas)
{
    // The bounds of a partly scrolled group can reach outside the grouping area, so the drawing is
    // cut to the clip rectangle given with the bounds.
    TuiClipRegionSaver clip(ACanvas);
    ACanvas.IntersectClipRect(FClipRect.ToQRect());
    // A collapsed group shows its button alone.
    if (FExpanded) {
        Painter()->DrawGroupLinePart(ACanvas, FLineRect.ToQRect());
        Painter()->DrawGroupLinePart(ACanvas, FLineTailRect.ToQRect());
    }
    Painter()->DrawGroupExpandButton(ACanvas, FExpandButtonRect.ToQRect(), FExpanded, State());
}

bool TgmSpreadSheetTableViewGroupViewInfo::InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest)
{
    const QPoint p = AHitTest.ActualHitPoint();
    // The clip rectangle is tested first, because a part that is not painted must not react to the
    // mouse.
    if (!gmRectContains(ClipRect(), p))
        return false;
    const bool onButton = gmRectContains(FExpandButtonRect, p);
    // The line counts as a hit just while the group is expanded, as it is not drawn otherwise. A
    // point on the line sets the group code without the button code; a point on the button sets
    // both.
    if (!onButton && !(FExpanded && gmRectContains(FLineRect, p)))
        return false;
    AHitTest.SetHitObject(this);
    AHitTest.SetHitCode(gmHitAtGroup, true);
    AHitTest.SetHitCode(gmHitAtExpandButton, onButton);
    return true;
}

void TgmSpreadSheetTableViewGroupViewInfo::Offset(int DX, int DY)
{
    // The inner rectangles are derived from the bounds before anything moves, so that bounds and
    // parts shift together by the same amount.
    Calculate();
    TgmSpreadSheetTableViewGroupCustomExpandButtonViewInfo::Offset(DX, DY);
    FExpandButtonRect = gmRectOffset(FExpandButtonRect, DX, DY);
    FLineRect = gmRectOffset(FLineRect, DX, DY);
    FLineTailRect = gmRectOffset(FLineTailRect, DX, DY);
}

void TgmSpreadSheetTableViewGroupViewInfo::RightToLeftConversion(const TRect& AClientBounds)
{
    // As in Offset, the parts must exist in the old coordinates before they are mirrored with the
    // bounds.
    Calculate();
    TgmSpreadSheetTableViewGroupCustomExpandButtonViewInfo::RightToLeftConversion(AClientBounds);
    FExpandButtonRect = gmRectMirror(FExpandButtonRect, AClientBounds);
    FLineRect = gmRectMirror(FLineRect, AClientBounds);
    FLineTailRect = gmRectMirror(FLineTailRect, AClientBounds);
}

// --- grouping areas -----------------------------------------------------------------------------

TgmSpreadSheetTableViewCustomGroupingAreaViewInfo::TgmSpreadSheetTableViewCustomGroupingAreaViewInfo(
    TgmSpreadSheetTableViewInfo* AViewInfo, TuiBorder ABorder)
    : TgmSpreadSheetTableViewCustomCellViewInfo(AViewInfo), FBorder(ABorder)
{
}

int TgmSpreadSheetTableViewCustomGroupingAreaViewInfo::Depth() const
{
    return Items()->Groups()->Root()->GetNestingDepth();
}

int TgmSpreadSheetTableViewCustomGroupingAreaViewInfo::GroupLevelSize() const
{
    // The button's width is the thickness of one level in both directions: the height of a level
    // in the columns band as well as the width of one in the rows band.
    return Painter()->GetGroupExpandButtonMinSize().width();
}

int TgmSpreadSheetTableViewCustomGroupingAreaViewInfo::MeasureSize() const
{
    // The 4 pixels are the margins of 2 at both sides that GroupCellsArea takes off again. Three
    // levels of 16 pixels give 52.
    return GroupLevelSize() * Depth() + 4;
}

TRect TgmSpreadSheetTableViewCustomGroupingAreaViewInfo::GroupCellsArea()
{
    // After the margins, the start edge is moved to that of the cells, so brackets line up with
    // their columns or rows. The strip left before it is where the level buttons go. A border of
    // bBottom marks the columns band.
    TRect r = gmRectInflate(FBounds, -2, -2);
    if (FBorder == bBottom)
        r.Left = ViewInfo()->CellsArea().Left;
    else
        r.Top = ViewInfo()->CellsArea().Top;
    return r;
}

void TgmSpreadSheetTableViewCustomGroupingAreaViewInfo::DoCalculate()
{
    // Both lists are emptied first because the steps below append to them; a second calculation
    // would otherwise double the elements.
    FCells.Clear();
    FMarks.clear();
    TgmSpreadSheetTableViewCustomCellViewInfo::DoCalculate();
    CalculateGroups();
    if (TableView()->Options()->ActualHeaders())
        CalculateLevelButtons();
}

void TgmSpreadSheetTableViewCustomGroupingAreaViewInfo::CalculateGroups()
{
    TRect r = GroupCellsArea();
    const bool columns = FBorder == bBottom;
    // Group positions are measured from index 0, so the start is moved back by the origin of the
    // first laid-out column or row. Scrolled by 100 pixels, index 0 lies 100 pixels before the
    // cells area.
    if (columns)
        r.Left -= ViewInfo()->FirstColumnOrigin();
    else
        r.Top -= ViewInfo()->FirstRowOrigin();
    const int maxIndex = columns ? gmSpreadSheetMaxColumnIndex : gmSpreadSheetMaxRowIndex;
    TgmSpreadSheetTableItemGroups* groups = Items()->Groups();
    // Top-level groups have no parent group, so the whole sheet stands in for one: it starts at 0
    // and finishes at the last index.
    for (int i = 0; i < groups->Count(); ++i)
        CalculateGroup(groups->Items(i), r, maxIndex, 0);
}

TRect TgmSpreadSheetTableViewCustomGroupingAreaViewInfo::CenterMark(const TRect& ACell) const
{
    const QSize size = Painter()->GetGroupLevelMarkSize();
    const int left = (ACell.Left + ACell.Right - size.width()) / 2;
    const int top = (ACell.Top + ACell.Bottom - size.height()) / 2;
    return TRect(left, top, left + size.width(), top + size.height());
}

void TgmSpreadSheetTableViewCustomGroupingAreaViewInfo::CalculateMarks(TgmSpreadSheetTableItemGroup* AGroup,
                                                                       const TRect& R)
{
    // Only the laid-out items can show a dot.
    const TRect& visible = ViewInfo()->VisibleCells();
    const bool columns = FBorder == bBottom;
    // The scan is limited to the overlap of the group and the laid-out items, so a group of a
    // million rows costs no more than the screen shows. Without an overlap first exceeds last and
    // the loop does not run.
    const int first = std::max(AGroup->StartIndex(), columns ? visible.Left : visible.Top);
    const int last = std::min(AGroup->FinishIndex(), columns ? visible.Right : visible.Bottom);
    int b = first;
    while (b <= last) {
        TgmSpreadSheetTableItemGroup* child = nullptr;
        // An item inside a child group gets its dot, if any, from the call for that child, one
        // level deeper.
        for (int i = 0; i < AGroup->Count(); ++i)
            if (AGroup->Items(i)->Contains(b)) {
                child = AGroup->Items(i);
                break;
            }
        if (child) {
            // The scan jumps over the child and the item after it, which carries the child's
            // button when buttons stand at the finish. For a child of 3 to 5 it goes on at 7. The
            // child contains b, so b always grows.
            b = child->FinishIndex() + 2;
            continue;
        }
        // Hidden items have no size and get no dot.
        if (Items()->GetItemSize(b) > 0)
            FMarks.push_back(CalculateMarkBounds(R, AGroup->StartIndex(), b));
        ++b;
    }
}

bool TgmSpreadSheetTableViewCustomGroupingAreaViewInfo::InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest)
{
    if (!gmRectContains(ClipRect(), AHitTest.ActualHitPoint()))
        return false;
    // The area is recorded as the hit object first, then the elements are asked and can replace it
    // with themselves. A point on bare background thus still reports the grouping area.
    AHitTest.SetHitObject(this);
    AHitTest.SetHitCode(gmHitAtGroupingArea, true);
    FCells.CalculateHitTest(AHitTest);
    return true;
}

void TgmSpreadSheetTableViewCustomGroupingAreaViewInfo::DoDraw(TuiCanvas& ACanvas)
{
    // The band is painted whole: nothing else paints under its buttons and
    // brackets, so a button of a group expanded or removed since would
    // stay on the screen, and an unpainted band shows black.
    ACanvas.FillRect(BackgroundBounds().ToQRect(), ViewInfo()->BackgroundColor());
    // Without headers the band draws its own one-pixel line along the side named by FBorder.
    if (!TableView()->Options()->ActualHeaders()) {
        const TRect& b = FBounds;
        TRect line;
        switch (FBorder) {
        case bBottom: line = TRect(b.Left, b.Bottom - 1, b.Right, b.Bottom); break;
        case bRight: line = TRect(b.Right - 1, b.Top, b.Right, b.Bottom); break;
        case bLeft: line = TRect(b.Left, b.Top, b.Left + 1, b.Bottom); break;
        default: line = TRect(b.Left, b.Top, b.Right, b.Top + 1); break;
        }
        ACanvas.FillRect(line.ToQRect(), ViewInfo()->GridLineColor());
    }
    {
        // The inner block ends this clip before the dots set theirs. Elements may use the whole
        // band, since the level buttons lie outside GroupCellsArea, while the dots are kept inside
        // it.
        TuiClipRegionSaver clip(ACanvas);
        ACanvas.IntersectClipRect(FBounds.ToQRect());
        FCells.Draw(ACanvas);
    }
    TuiClipRegionSaver clip(ACanvas);
    ACanvas.IntersectClipRect(GroupCellsArea().ToQRect());
    for (const TRect& mark : FMarks)
        Painter()->DrawGroupLevelMark(ACanvas, mark.ToQRect());
}

void TgmSpreadSheetTableViewCustomGroupingAreaViewInfo::Offset(int DX, int DY)
{
    // Marks and elements are calculated before the shift, so that they move along with the band.
    Calculate();
    TgmSpreadSheetTableViewCustomCellViewInfo::Offset(DX, DY);
    FCells.Offset(DX, DY);
    for (TRect& mark : FMarks)
        mark = gmRectOffset(mark, DX, DY);
}

void TgmSpreadSheetTableViewCustomGroupingAreaViewInfo::RightToLeftConversion(const TRect& AClientBounds)
{
    Calculate();
    TgmSpreadSheetTableViewCustomCellViewInfo::RightToLeftConversion(AClientBounds);
    FCells.RightToLeftConversion(AClientBounds);
    for (TRect& mark : FMarks)
        mark = gmRectMirror(mark, AClientBounds);
    // Mirroring puts the rows band on the other side of the sheet, so its separating line changes
    // sides too. The columns band keeps its bottom border.
    if (FBorder == bLeft)
        FBorder = bRight;
    else if (FBorder == bRight)
        FBorder = bLeft;
}

void TgmSpreadSheetTableViewCustomGroupingAreaViewInfo::UpdateState()
{
    FCells.UpdateState();
}

// --- columns ------------------------------------------------------------------------------------

TgmSpreadSheetTableItems* TgmSpreadSheetTableViewColumnsGroupingAreaViewInfo::Items() const
{
    return TableView()->Columns();
}

void TgmSpreadSheetTableViewColumnsGroupingAreaViewInfo::CalculateGroup(TgmSpreadSheetTableItemGroup* AGroup,
                                                                        const TRect& R, int AParentFinishIndex,
                                                                        int AParentStartIndex)
{
    const TRect& visible = ViewInfo()->VisibleCells();
    // A group wholly outside the laid-out columns adds nothing, and its children are not visited.
    if (AGroup->FinishIndex() < visible.Left || AGroup->StartIndex() > visible.Right)
        return;
    TgmSpreadSheetTableItems* items = Items();
    const int level = GroupLevelSize();
    // The band covers the group's columns, and its start is counted from the parent's start. With
    // columns of 20 pixels, a parent starting at 2 and a group of 4 to 6, it is shifted by 40
    // (columns 2 and 3) and is 60 wide. A group starting with its parent asks for the distance up
    // to the index before, which has to be 0.
    TRect band(R.Left, R.Top, R.Left + items->GetDistance(AGroup->StartIndex(), AGroup->FinishIndex()),
               R.Top + level);
    band = gmRectOffset(band, items->GetDistance(AParentStartIndex, AGroup->StartIndex() - 1), 0);
    // A group that finishes together with its parent gets no bracket or button of its own, but its
    // children and dots are still handled below.
    if (AGroup->FinishIndex() != AParentFinishIndex) {
        const int buttonWidth = Painter()->GetGroupExpandButtonMinSize().width();
        TRect r = band;
        if (items->Groups()->ExpandButtonPosition() == gebpGroupFinish)
            r.Right += (buttonWidth + items->GetItemSize(AGroup->FinishIndex() + 1)) / 2;
        else
            r.Left -= (buttonWidth + items->GetItemSize(AGroup->StartIndex() - 1)) / 2;
        // Hidden columns leave the band without width, and half of a narrow neighbour is not
        // enough for the button. With a column of 10 the bracket would be 13 wide, so its left
        // edge is moved out to keep 16.
        r.Left = std::min(r.Left, r.Right - buttonWidth);
        auto element = std::make_unique<TgmSpreadSheetTableViewGroupViewInfo>(AGroup, ViewInfo(), false);
        element->SetBounds(r, GroupCellsArea());
        FCells.Add(std::move(element));
    }
    // The test follows the creation of the button, because a group whose columns are all hidden
    // still needs one to be expanded again. Children and dots have no room there.
    if (band.IsEmpty())
        return;
    // The next level lies directly below this band and keeps its horizontal extent, so child
    // positions are counted from this group's start.
    const TRect next(band.Left, band.Bottom, band.Right, R.Bottom);
    for (int i = 0; i < AGroup->Count(); ++i)
        CalculateGroup(AGroup->Items(i), next, AGroup->FinishIndex(), AGroup->StartIndex());
    CalculateMarks(AGroup, next);
}

TRect TgmSpreadSheetTableViewColumnsGroupingAreaViewInfo::CalculateMarkBounds(const TRect& R, int AStartIndex,
                                                                              int AIndex)
{
    // R begins at the group's first column, so the widths of the columns before AIndex give the
    // offset of its cell.
    const int x = R.Left + Items()->GetDistance(AStartIndex, AIndex - 1);
    return CenterMark(TRect(x, R.Top, x + Items()->GetItemSize(AIndex), R.Top + GroupLevelSize()));
}

void TgmSpreadSheetTableViewColumnsGroupingAreaViewInfo::CalculateLevelButtons()
{
    const int width = Painter()->GetGroupExpandButtonMinSize().width();
    const int level = GroupLevelSize();
    // The buttons stand in one column, centred in the strip left of the cells: a strip from 0 to
    // 40 and a width of 16 give 12 to 28. The top margin of 2 matches GroupCellsArea, so each
    // button is level with the brackets it belongs to.
    TRect r(FBounds.Left, FBounds.Top + 2, GroupCellsArea().Left, FBounds.Top + 2 + level);
    r.Left = (r.Left + r.Right - width) / 2;
    r.Right = r.Left + width;
    TgmSpreadSheetTableItems* items = Items();
    for (int i = 0; i < Depth(); ++i) {
        auto button = std::make_unique<TgmSpreadSheetTableViewGroupLevelExpandButtonViewInfo>(items, ViewInfo(), i);
        // The clip is the whole view, because GroupCellsArea leaves out the strip these buttons
        // occupy.
        button->SetBounds(r, ViewInfo()->Bounds());
        FCells.Add(std::move(button));
        r = gmRectOffset(r, 0, r.Height());
    }
}

// --- rows ---------------------------------------------------------------------------------------

TRect TgmSpreadSheetTableViewCustomGroupingAreaViewInfo::BackgroundBounds() const
{
    return FBounds;
}

TRect TgmSpreadSheetTableViewRowsGroupingAreaViewInfo::BackgroundBounds() const
{
    // The corner where the two bands meet belongs to neither: the rows band
    // paints it.
    TRect bounds = FBounds;
    // There may be no columns band, and then the rows band fills just its own bounds. FBounds
    // itself is not changed, so layout and hit testing do not see the extended corner.
    if (TgmSpreadSheetTableViewCustomGroupingAreaViewInfo* top = ViewInfo()->GroupingAreaTop())
        bounds.Top = std::min(bounds.Top, top->Bounds().Top);
    return bounds;
}

TgmSpreadSheetTableItems* TgmSpreadSheetTableViewRowsGroupingAreaViewInfo::Items() const
{
    return TableView()->Rows();
}

void TgmSpreadSheetTableViewRowsGroupingAreaViewInfo::CalculateGroup(TgmSpreadSheetTableItemGroup* AGroup,
                                                                     const TRect& R, int AParentFinishIndex,
                                                                     int AParentStartIndex)
{
    const TRect& visible = ViewInfo()->VisibleCells();
    if (AGroup->FinishIndex() < visible.Top || AGroup->StartIndex() > visible.Bottom)
        return;
    TgmSpreadSheetTableItems* items = Items();
    const int level = GroupLevelSize();
    // Rows use the same scheme with the axes exchanged: a level is a vertical strip, and distances
    // between rows give its top and height.
    TRect band(R.Left, R.Top, R.Left + level,
               R.Top + items->GetDistance(AGroup->StartIndex(), AGroup->FinishIndex()));
    band = gmRectOffset(band, 0, items->GetDistance(AParentStartIndex, AGroup->StartIndex() - 1));
    if (AGroup->FinishIndex() != AParentFinishIndex) {
        const int buttonHeight = Painter()->GetGroupExpandButtonMinSize().height();
        TRect r = band;
        if (items->Groups()->ExpandButtonPosition() == gebpGroupFinish)
            r.Bottom += (buttonHeight + items->GetItemSize(AGroup->FinishIndex() + 1)) / 2;
        else
            r.Top -= (buttonHeight + items->GetItemSize(AGroup->StartIndex() - 1)) / 2;
        // The bracket stays at least as high as its button, even when the group's rows are hidden
        // and the band has no height.
        r.Top = std::min(r.Top, r.Bottom - buttonHeight);
        auto element = std::make_unique<TgmSpreadSheetTableViewGroupViewInfo>(AGroup, ViewInfo(), true);
        element->SetBounds(r, GroupCellsArea());
        FCells.Add(std::move(element));
    }
    if (band.IsEmpty())
        return;
    // Deeper levels follow to the right. For a right-to-left sheet the finished elements are
    // mirrored afterwards, so this step needs no case of its own.
    const TRect next(band.Right, band.Top, R.Right, band.Bottom);
    for (int i = 0; i < AGroup->Count(); ++i)
        CalculateGroup(AGroup->Items(i), next, AGroup->FinishIndex(), AGroup->StartIndex());
    CalculateMarks(AGroup, next);
}

TRect TgmSpreadSheetTableViewRowsGroupingAreaViewInfo::CalculateMarkBounds(const TRect& R, int AStartIndex, int AIndex)
{
    const int y = R.Top + Items()->GetDistance(AStartIndex, AIndex - 1);
    return CenterMark(TRect(R.Left, y, R.Left + GroupLevelSize(), y + Items()->GetItemSize(AIndex)));
}

void TgmSpreadSheetTableViewRowsGroupingAreaViewInfo::CalculateLevelButtons()
{
    const int height = Painter()->GetGroupExpandButtonMinSize().height();
    const int level = GroupLevelSize();
    // Here the buttons stand side by side in the strip above the first row, centred in its height,
    // and each step to the right by one level width reaches the strip of the next level's
    // brackets.
    TRect r(FBounds.Left + 2, FBounds.Top, FBounds.Left + 2 + level, GroupCellsArea().Top);
    r.Top = (r.Top + r.Bottom - height) / 2;
    r.Bottom = r.Top + height;
    TgmSpreadSheetTableItems* items = Items();
    for (int i = 0; i < Depth(); ++i) {
        auto button = std::make_unique<TgmSpreadSheetTableViewGroupLevelExpandButtonViewInfo>(items, ViewInfo(), i);
        button->SetBounds(r, ViewInfo()->Bounds());
        FCells.Add(std::move(button));
        r = gmRectOffset(r, r.Width(), 0);
    }
}
