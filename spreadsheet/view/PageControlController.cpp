// The sheet tab bar's controller, its drag objects and the bar as the
// control's view side holds it.
#include "spreadsheet/view/PageControlController.h"

#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/view/ViewInfo.h"

namespace {

// Handed to the scroll timer for every step, so it sets the pace at which the tabs scroll under a
// resting mouse.
constexpr int TabScrollInterval = 50;

} // namespace

// --- controller ----------------------------------------------------------------------

TgmSpreadSheetPageControlController::TgmSpreadSheetPageControlController(TgmSpreadSheetPageControlViewInfo* AViewInfo,
                                                                         TgmSpreadSheetViewInfo* AControl)
    : TgmSpreadSheetCustomController(AControl), FViewInfo(AViewInfo)
{
}

TgmSpreadSheetCustomHitTest* TgmSpreadSheetPageControlController::GetHitTest()
{
    return FViewInfo->HitTest();
}

TgmCustomSpreadSheet* TgmSpreadSheetPageControlController::GetSpreadSheet() const
{
    return FViewInfo->SpreadSheet();
}

void TgmSpreadSheetPageControlController::UpdateStates()
{
    FViewInfo->Cells().UpdateState();
}

void TgmSpreadSheetPageControlController::SetPressedObject(TgmSpreadSheetCustomCellViewInfo* AValue)
{
    // Setting the same element again changes nothing and skips the refresh, so a caller that needs
    // the states refreshed in any case must ask for it itself.
    if (PressedObject() == AValue)
        return;
    StorePressedObject(AValue);
    UpdateStates();
}

void TgmSpreadSheetPageControlController::DoMouseDown(TgmMouseButton AButton, TgmShiftState AShift, int X, int Y)
{
    // The base class handles the press first. It works on the same hit test, through GetHitTest(),
    // that is read below.
    TgmSpreadSheetCustomController::DoMouseDown(AButton, AShift, X, Y);
    TgmSpreadSheetPageControlHitTest* hitTest = FViewInfo->HitTest();
    // A tab reacts to whichever mouse button was pressed, while the bar's buttons react to the
    // left one only.
    if (hitTest->HitAtPageTab()) {
        if (auto* tab = dynamic_cast<TgmSpreadSheetPageControlTabCellViewInfo*>(hitTest->HitObject()))
            ProcessTabClick(tab);
    } else if (hitTest->HitAtButton() && AButton == mbLeft) {
        auto* button = dynamic_cast<TgmSpreadSheetPageControlButtonCellViewInfo*>(hitTest->HitObject());
        if (button && button->State() != uibsDisabled)
            ProcessButtonClick(button->ButtonType(), button);
    }
}

void TgmSpreadSheetPageControlController::ProcessTabClick(TgmSpreadSheetPageControlTabCellViewInfo* ATabElement)
{
    TgmCustomSpreadSheet* book = GetSpreadSheet();
    TgmSpreadSheetCustomView* page = ATabElement->View();
    TgmSpreadSheetCustomView* active = book->ActiveSheet();
    // With no active sheet, or with the same reading order on both, the bar keeps its direction
    // and a plain switch is enough.
    if (!active || active->IsRightToLeft() == page->IsRightToLeft()) {
        book->SetActiveSheet(page);
        return;
    }
    // The bar turns around with the sheet's reading order: the mouse goes
    // to the same place on the tab in its new position, and no drag starts
    // from the tab's old one.
    const QPoint offset = Control()->MousePos() - ATabElement->Bounds().TopLeft();
    // The switch and the new layout can replace the tab elements, so ATabElement must not be used
    // from here on; page and offset were taken beforehand for that reason. A press at x 130 on a
    // tab starting at 100 gives an offset of 30, and if the tab now starts at 400 the mouse goes
    // to 430.
    book->SetActiveSheet(page);
    PageControl()->UpdateLayout();
    TgmSpreadSheetPageControlTabCellViewInfo* tab = nullptr;
    // The sheet may have no tab in the new layout; then the mouse stays where it is.
    if (!FViewInfo->FindTab(page, tab))
        return;
    if (Control()->OnSetMousePos)
        Control()->OnSetMousePos(tab->Bounds().TopLeft() + offset);
    Control()->FinishDragAndDrop();
}

void TgmSpreadSheetPageControlController::ProcessButtonClick(TgmSpreadSheetPageControlButton AButton,
                                                             TgmSpreadSheetPageControlButtonCellViewInfo*)
{
    TgmSpreadSheetPageControl* bar = PageControl();
    // The indexes are passed on without a range check here: from index 0 the previous button would
    // ask for -1. With five pages, the last button asks for index 4 as the first visible tab.
    switch (AButton) {
    case sspcbFirst: bar->SetFirstVisiblePageIndex(0); break;
    case sspcbPrev: bar->SetFirstVisiblePageIndex(bar->FirstVisiblePageIndex() - 1); break;
    case sspcbNext: bar->SetFirstVisiblePageIndex(bar->FirstVisiblePageIndex() + 1); break;
    case sspcbLast: bar->SetFirstVisiblePageIndex(FViewInfo->PageCount() - 1); break;
    case sspcbNew: AddNewSheet(); break;
    }
}

void TgmSpreadSheetPageControlController::AddNewSheet()
{
    TgmCustomSpreadSheet* book = GetSpreadSheet();
    // True means the click has been dealt with, so no sheet is added here.
    if (book->DoPageControlNewTabButtonClick())
        return;
    // AddSheet may give no sheet, and then the active one stays.
    if (TgmSpreadSheetCustomView* sheet = book->AddSheet())
        book->SetActiveSheet(sheet);
}

// --- tab drag --------------------------------------------------------------------------

std::unique_ptr<TuiDragAndDropObject> gmSpreadSheetCreatePageControlTabDragAndDropObject(TgmSpreadSheetViewInfo* AControl)
{
    return std::make_unique<TgmSpreadSheetPageControlTabDragAndDropObject>(AControl);
}

TgmSpreadSheetPageControlTabDragAndDropObject::TgmSpreadSheetPageControlTabDragAndDropObject(
    TgmSpreadSheetViewInfo* AControl)
    : FControl(AControl)
{
    TgmSpreadSheetPageControlViewInfo* viewInfo = ViewInfo();
    FArrows = std::make_unique<TuiPlaceArrows>(viewInfo->PageControl()->DropArrowColor(), clBtnText);
    FArrows->OnInvalidate = [this](const QRect& R) { FControl->SpreadSheet()->InvalidateRect(R); };
    // The layout only borrows the arrows; this object owns them, and the destructor takes the
    // pointer back.
    viewInfo->DropArrows = FArrows.get();
    FScrollTimer = AControl->CreateTimer();
    FScrollTimer->OnTimer = [this] { ScrollStep(); };
    // The dragged sheet is the one whose tab the hit test holds at this moment. If it holds no
    // tab, View stays null, no step is accepted and no start or end event is sent.
    if (auto* tab = dynamic_cast<TgmSpreadSheetPageControlTabCellViewInfo*>(viewInfo->HitTest()->HitObject()))
        View = tab->View();
}

TgmSpreadSheetPageControlTabDragAndDropObject::~TgmSpreadSheetPageControlTabDragAndDropObject()
{
    FScrollTimer->Stop();
    // The layout may hold other arrows by now, and those must be left alone.
    if (ViewInfo()->DropArrows == FArrows.get()) {
        FArrows->Hide();
        ViewInfo()->DropArrows = nullptr;
    }
}

TgmSpreadSheetPageControlViewInfo* TgmSpreadSheetPageControlTabDragAndDropObject::ViewInfo() const
{
    return FControl->PageControl()->ViewInfo();
}

int TgmSpreadSheetPageControlTabDragAndDropObject::GetDragAndDropCursor(bool AAccepted) const
{
    return AAccepted && FAccepted ? crDrag : crNoDrop;
}

void TgmSpreadSheetPageControlTabDragAndDropObject::BeginDragAndDrop()
{
    if (View)
        FControl->SpreadSheet()->DoPageControlTabStartDrag(View->Index());
}

void TgmSpreadSheetPageControlTabDragAndDropObject::DragAndDrop(const QPoint& P, bool& AAccepted)
{
    // Forgets the target of the previous step, so that a step over no tab cannot be accepted with
    // an old index.
    DropIndex = -1;
    TuiDragAndDropObject::DragAndDrop(P, AAccepted);
    TgmSpreadSheetPageControlViewInfo* viewInfo = ViewInfo();
    if (gmRectContains(viewInfo->LeftScrollArea(), P)) {
        ScrollDelta = -1;
        // A running timer is left alone, since starting it again on each mouse move would keep
        // putting off the scroll step.
        if (!FScrollTimer->IsActive())
            FScrollTimer->Start(TabScrollInterval);
    } else if (gmRectContains(viewInfo->RightScrollArea(), P)) {
        ScrollDelta = 1;
        if (!FScrollTimer->IsActive())
            FScrollTimer->Start(TabScrollInterval);
    } else
        FScrollTimer->Stop();

    TgmSpreadSheetPageControlHitTest* hitTest = viewInfo->HitTest();
    // The tabs may have scrolled since the last step, so the element under the mouse is looked up
    // afresh.
    hitTest->Calculate(P);
    QRect place;
    TuiArrowPlace side = apLeft;
    auto* tab = dynamic_cast<TgmSpreadSheetPageControlTabCellViewInfo*>(hitTest->HitObject());
    if (View && hitTest->HitAtPageTab() && tab) {
        const TRect t = tab->Bounds();
        if (gmRectContains(t, P)) {
            side = P.x() > (t.Left + t.Right) / 2 ? apRight : apLeft;
            const bool rightToLeft = viewInfo->PageControl()->UseRightToLeftAlignment();
            // First the gap to insert at: after the tab for its right half, or for its left half
            // when the bar runs right to left. Over the right half of tab 3, read left to right,
            // that is 4; over the left half, 3.
            DropIndex = tab->View()->Index() + (rightToLeft == (side == apLeft) ? 1 : 0);
            // Taking the sheet out moves the later ones down by one. Sheet 1 dropped into gap 4
            // ends at index 3, while sheet 5 dropped into gap 3 gets index 3 unchanged.
            if (View->Index() < DropIndex)
                --DropIndex;
            place = t.ToQRect();
            if (side == apRight)
                place.setWidth(place.width() - 1);
        }
    }
    // Both halves of the sheet's own tab lead back to its own index: for sheet 2 the gaps 2 and 3
    // both give 2. Such a drop is refused as no move.
    FAccepted = View && DropIndex >= 0 && DropIndex != View->Index();
    // The workbook is asked only about a real move and can turn it down, so the flag is tested
    // again before the arrows are placed.
    if (FAccepted)
        FControl->SpreadSheet()->DoPageControlTabDragAndDrop(View->Index(), DropIndex, FAccepted);
    if (FAccepted)
        FArrows->MoveTo(place, side);
    else
        FArrows->Hide();
    AAccepted = FAccepted;
}

void TgmSpreadSheetPageControlTabDragAndDropObject::ScrollStep()
{
    TgmSpreadSheetPageControl* bar = ViewInfo()->PageControl();
    bar->SetFirstVisiblePageIndex(bar->FirstVisiblePageIndex() + ScrollDelta);
    // The step starts the one-shot timer again while the mouse stays in a
    // scroll area that is still there.
    bool accepted = true;
    // The tabs have moved under a resting mouse, so the whole drag step runs again: it finds the
    // new target, moves the arrows and decides whether to go on scrolling.
    DragAndDrop(CurMousePos(), accepted);
}

void TgmSpreadSheetPageControlTabDragAndDropObject::EndDragAndDrop(bool AAccepted)
{
    // Stopped before the sheet moves, so that no further scroll step can run a drag step after the
    // drop.
    FScrollTimer->Stop();
    FArrows->Hide();
    if (!View)
        return;
    TgmCustomSpreadSheet* book = FControl->SpreadSheet();
    // Must be read before SetIndex, as the end event reports both the old and the new index.
    const int oldIndex = View->Index();
    if (AAccepted && FAccepted && DropIndex >= 0)
        View->SetIndex(DropIndex);
    // Sent for a refused or cancelled drag as well, with the same index twice.
    book->DoPageControlTabEndDrag(oldIndex, View->Index());
}

// --- splitter drag ------------------------------------------------------------------

std::unique_ptr<TuiDragAndDropObject>
gmSpreadSheetCreatePageControlSplitterDragAndDropObject(TgmSpreadSheetViewInfo* AControl)
{
    return std::make_unique<TgmSpreadSheetPageControlSplitterDragAndDropObject>(AControl);
}

TgmSpreadSheetPageControl* TgmSpreadSheetPageControlSplitterDragAndDropObject::PageControl() const
{
    return FControl->SpreadSheet()->PageControl();
}

void TgmSpreadSheetPageControlSplitterDragAndDropObject::BeginDragAndDrop()
{
    // Each step measures from this start point and width, not from the previous step, so
    // differences do not add up. From width 300, a mouse 40 to the right gives 340, or 260 in a
    // right-to-left bar, where the bar grows to the left.
    FStartPos = CurMousePos();
    FStartWidth = PageControl()->Bounds().width();
}

void TgmSpreadSheetPageControlSplitterDragAndDropObject::DragAndDrop(const QPoint& P, bool& AAccepted)
{
    TuiDragAndDropObject::DragAndDrop(P, AAccepted);
    const int delta = P.x() - FStartPos.x();
    PageControl()->SetWidth(FStartWidth + (PageControl()->UseRightToLeftAlignment() ? -delta : delta));
}

void TgmSpreadSheetPageControlSplitterDragAndDropObject::EndDragAndDrop(bool)
{
    // The drag steps have already set the width, so the end of the drag only repaints.
    PageControl()->Invalidate();
}

// --- the bar of a control --------------------------------------------------------------

TgmSpreadSheetPageControlViewSide::TgmSpreadSheetPageControlViewSide(TgmSpreadSheetViewInfo* AControl)
    : FControl(AControl), FPageControl(AControl->SpreadSheet()->PageControl())
{
    // The layout comes first because the hit test and the controller are built on it; both are
    // then handed back to it. SetView comes last, so that the bar is attached to a complete view.
    FViewInfo = std::make_unique<TgmSpreadSheetPageControlViewInfo>(FPageControl, AControl);
    FHitTest = std::make_unique<TgmSpreadSheetPageControlHitTest>(FViewInfo.get());
    FController = std::make_unique<TgmSpreadSheetPageControlController>(FViewInfo.get(), AControl);
    FViewInfo->SetHitTest(FHitTest.get());
    FViewInfo->SetController(FController.get());
    FPageControl->SetView(this);
}

TgmSpreadSheetPageControlViewSide::~TgmSpreadSheetPageControlViewSide()
{
    // Another view may have been attached since; only this one's own link is cleared.
    if (FPageControl->View() == this)
        FPageControl->SetView(nullptr);
    // The controller holds a bare pointer to the layout, and the layout one to the hit test, so
    // they are released in that order.
    FController.reset();
    FViewInfo.reset();
    FHitTest.reset();
}

void TgmSpreadSheetPageControlViewSide::UpdateLayout()
{
    // Laying out may move the first tab, which lays out again: the inner
    // request is the one that counts.
    if (FUpdating)
        return;
    FUpdating = true;
    try {
        // The pressed element goes with the old layout: the element that
        // stands for the same button or sheet takes its place.
        const auto* pressed = FController->PressedObject();
        // What survives the rebuild is the sheet or the button type, so these are noted while the
        // old element still exists; -1 stands for no button.
        TgmSpreadSheetCustomView* pressedTab = nullptr;
        int pressedButton = -1;
        if (auto* tab = dynamic_cast<const TgmSpreadSheetPageControlTabCellViewInfo*>(pressed))
            pressedTab = tab->View();
        else if (auto* button = dynamic_cast<const TgmSpreadSheetPageControlButtonCellViewInfo*>(pressed))
            pressedButton = button->ButtonType();
        // Neither the controller nor the hit test may keep a pointer into the elements that
        // Calculate() is about to replace.
        if (pressed)
            FController->SetPressedObject(nullptr);
        FHitTest->Clear();
        FViewInfo->Calculate();
        TgmSpreadSheetCustomCellViewInfo* newPressed = nullptr;
        if (pressedTab) {
            TgmSpreadSheetPageControlTabCellViewInfo* tab = nullptr;
            // A tab that is no longer in the layout leaves nothing pressed.
            if (FViewInfo->FindTab(pressedTab, tab))
                newPressed = tab;
        } else if (pressedButton >= 0) {
            TgmSpreadSheetPageControlButtonCellViewInfo* button = nullptr;
            if (FViewInfo->FindButton(TgmSpreadSheetPageControlButton(pressedButton), button))
                newPressed = button;
        }
        FController->SetPressedObject(newPressed);
        // Needed even after SetPressedObject, which returns early when nothing was pressed before
        // and nothing is now; the new elements would then miss their states.
        FViewInfo->Cells().UpdateState();
        FHitTest->Recalculate();
    } catch (...) {
        // If the flag stayed set, every later request would return at once and the bar would never
        // be laid out again.
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

QRect TgmSpreadSheetPageControlViewSide::Bounds() const
{
    return FViewInfo->Bounds().ToQRect();
}

int TgmSpreadSheetPageControlViewSide::PageIndex(const TgmSpreadSheetCustomView* APage) const
{
    return FViewInfo->PageIndex(APage);
}

int TgmSpreadSheetPageControlViewSide::LastVisiblePageIndex() const
{
    return FViewInfo->LastVisiblePageIndex();
}

int TgmSpreadSheetPageControlViewSide::ControlWidth() const
{
    const QRect client = FControl->SpreadSheet()->ClientBounds();
    // The right edge of the client area, not just its width: a client at x 10 that is 800 wide
    // gives 810.
    return client.x() + client.width();
}

void TgmSpreadSheetPageControlViewSide::WidthChanged()
{
    // A workbook without a host has nobody to tell, so the change passes silently.
    if (IgmSpreadSheetControlHost* host = FControl->SpreadSheet()->Host())
        host->BoundsChanged();
}
