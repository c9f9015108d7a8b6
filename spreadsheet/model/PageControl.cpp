/*
 * Keeps the tab bar's settings and passes their changes on to the attached view. A setter that
 * gets a new value stores it and calls Changed, which lays the bar out again and repaints it while
 * it is visible; SetVisible goes through the host and the workbook's change list instead.
 * MakeVisible scrolls by moving the first visible index and reading the layout that results, and a
 * request made while the workbook is locked waits for a Changed after the lock.
 */
#include "spreadsheet/model/PageControl.h"

#include "spreadsheet/model/SpreadSheet.h"

#include <algorithm>

void TgmSpreadSheetPageControl::SetButtons(TgmSpreadSheetPageControlButtons value)
{
    if (FButtons == value)
        return;
    FButtons = value;
    Changed();
}

void TgmSpreadSheetPageControl::SetFirstVisiblePageIndex(int value)
{
    // Without a workbook the count is 0, so any value becomes 0; with 3 visible sheets, 7 becomes
    // 3.
    value = std::clamp(value, 0, VisiblePageCount());
    if (FFirstVisiblePageIndex == value)
        return;
    FFirstVisiblePageIndex = value;
    Changed();
}

void TgmSpreadSheetPageControl::SetVisible(bool value)
{
    if (FVisible == value)
        return;
    FVisible = value;
    if (TgmCustomSpreadSheet* workbook = SpreadSheet()) {
        if (workbook->Host())
            workbook->Host()->BoundsChanged();
        workbook->AddChanges({sscLayout, sscModified});
    }
}

void TgmSpreadSheetPageControl::SetWidth(int value)
{
    value = std::max(value, 0);
    if (FWidth == value)
        return;
    FWidth = value;
    if (FView)
        FView->WidthChanged();
    Changed();
}

void TgmSpreadSheetPageControl::Assign(const TgmSpreadSheetPageControl& source)
{
    // While the bar counts as hidden, the setters below lay it out without a repaint.
    FVisible = false;
    SetButtons(source.FButtons);
    FDropArrowColor = source.FDropArrowColor;
    SetFirstVisiblePageIndex(source.FFirstVisiblePageIndex);
    SetWidth(source.FWidth);
    SetVisible(source.FVisible);
}

QRect TgmSpreadSheetPageControl::Bounds() const
{
    return FVisible && FView ? FView->Bounds() : QRect();
}

int TgmSpreadSheetPageControl::VisiblePageCount() const
{
    return SpreadSheet() ? SpreadSheet()->VisibleSheetCount() : 0;
}

TgmSpreadSheetCustomView* TgmSpreadSheetPageControl::VisiblePages(int index) const
{
    return SpreadSheet() ? SpreadSheet()->VisibleSheets(index) : nullptr;
}

void TgmSpreadSheetPageControl::MakeVisible(TgmSpreadSheetCustomView* APage)
{
    if (!APage || !FView)
        return;
    // Inside an update lock the sheets may be half built (a load): the
    // active sheet is brought into view once the lock ends.
    if (SpreadSheet()->IsLocked()) {
        FMakeVisiblePending = true;
        return;
    }
    // Cleared before scrolling: SetFirstVisiblePageIndex calls Changed, which would start
    // MakeVisible again for the active sheet while the mark stands.
    FMakeVisiblePending = false;
    UpdateLayout();
    const int index = FView->PageIndex(APage);
    if (index < 0)
        return;
    // A tab before the first one shown becomes the first itself: index 1 with first index 4 sets
    // 1.
    if (index < FFirstVisiblePageIndex) {
        SetFirstVisiblePageIndex(index);
        return;
    }
    // One tab at a time: the widths of the tabs differ, so only a new
    // layout tells whether the tab is wholly shown yet.
    while (FView->LastVisiblePageIndex() < index && FFirstVisiblePageIndex < index)
        SetFirstVisiblePageIndex(FFirstVisiblePageIndex + 1);
}

void TgmSpreadSheetPageControl::Changed()
{
    UpdateLayout();
    if (FMakeVisiblePending && SpreadSheet() && !SpreadSheet()->IsLocked())
        MakeVisible(SpreadSheet()->ActiveSheet());
    if (FVisible)
        Invalidate();
}

void TgmSpreadSheetPageControl::UpdateLayout()
{
    if (FView)
        FView->UpdateLayout();
}

void TgmSpreadSheetPageControl::Invalidate()
{
    if (!FVisible || !FView || !SpreadSheet())
        return;
    const QRect bounds = FView->Bounds();
    if (bounds.isEmpty())
        return;
    // The width stays at least 1 even when the bar starts at or past the control's right edge.
    SpreadSheet()->InvalidateRect(
        QRect(bounds.left(), bounds.top(), std::max(1, FView->ControlWidth() - bounds.left()), bounds.height()));
}

bool TgmSpreadSheetPageControl::UseRightToLeftAlignment() const
{
    return SpreadSheet() && SpreadSheet()->ActualBiDiMode() == bdRightToLeft;
}
