// The worksheet controller: construction, the sheet's hooks, mouse, wheel,
// auto-scroll and the key map. Navigation is in TableViewNavigation.cpp.
#include "spreadsheet/view/TableViewController.h"

#include "platform/ScopeExit.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/view/ContainerDragAndDrop.h"

#include "spreadsheet/view/ClipboardHelper.h"
#include "platform/MathUtils.h"
#include "spreadsheet/model/styles/CellStyle.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/view/CellHintController.h"
#include "spreadsheet/view/CellViewInfo.h"
#include "spreadsheet/view/EditingController.h"
#include "spreadsheet/view/HeaderViewInfo.h"
#include "spreadsheet/view/OutlineViewInfo.h"
#include "spreadsheet/view/ReferenceHighlighter.h"
#include "spreadsheet/view/TableViewCellStylesSheet.h"
#include "spreadsheet/view/TableViewInfo.h"
#include "spreadsheet/view/ViewInfo.h"

#include <QDate>
#include <algorithm>
#include <utility>
#include <QTime>

TgmSpreadSheetTableViewController::TgmSpreadSheetTableViewController(TgmSpreadSheetTableView* AView,
                                                                     TgmSpreadSheetViewInfo* AControl)
    : TgmSpreadSheetCustomViewController(AView), TgmSpreadSheetCustomController(AControl), FTableView(AView),
      FHitTest(std::make_unique<TgmSpreadSheetTableViewHitTest>(AView))
{
    // The two helpers receive this controller, so they are created in the body, when the bases,
    // FTableView and FHitTest are already set up.
    FEditingController = CreateEditingController();
    FCellHintController = std::make_unique<TgmSpreadSheetCellHintController>(this);
}

TgmSpreadSheetTableViewController::~TgmSpreadSheetTableViewController()
{
    // The timer goes first because its callback holds a bare pointer to this controller and must
    // not fire during the teardown.
    FClickTimer.reset();
    if (FEditingController && FEditingController->IsEditing()) {
        try {
            // The editor is closed with false here, while the other places in this controller that
            // end editing pass true. An exception must not leave a destructor, since that would
            // end the program, so a failure to close is swallowed.
            FEditingController->HideEdit(false);
        } catch (const std::exception&) {
        }
    }
    // Both helpers were given a pointer to this controller, so they are destroyed explicitly while
    // its other members still exist.
    FCellHintController.reset();
    FEditingController.reset();
}

std::unique_ptr<TgmSpreadSheetTableViewEditingController> TgmSpreadSheetTableViewController::CreateEditingController()
{
    return std::make_unique<TgmSpreadSheetTableViewEditingController>(this);
}

TgmSpreadSheetTableViewInfo* TgmSpreadSheetTableViewController::ViewInfo() const
{
    // Looked up on each call and not stored, so a replaced layout is picked up at once. The result
    // is null when the sheet's view info is not of the worksheet kind.
    return dynamic_cast<TgmSpreadSheetTableViewInfo*>(FTableView->ViewInfo());
}

TgmSpreadSheetTableViewSelection* TgmSpreadSheetTableViewController::Selection() const
{
    return FTableView->Selection();
}

TgmSpreadSheetTableItems* TgmSpreadSheetTableViewController::Rows() const
{
    return FTableView->Rows();
}

TgmSpreadSheetTableItems* TgmSpreadSheetTableViewController::Columns() const
{
    return FTableView->Columns();
}

TgmSpreadSheetMergedCellList* TgmSpreadSheetTableViewController::MergedCells() const
{
    return FTableView->MergedCells();
}

TgmSpreadSheetOptionsBehavior* TgmSpreadSheetTableViewController::OptionsBehavior() const
{
    return FTableView->SpreadSheet()->OptionsBehavior();
}

int TgmSpreadSheetTableViewController::FocusedRow() const
{
    return Selection()->FocusedRow();
}

int TgmSpreadSheetTableViewController::FocusedColumn() const
{
    return Selection()->FocusedColumn();
}

void TgmSpreadSheetTableViewController::SetSelectionMode(TgmSpreadSheetTableViewSelectionMode AValue)
{
    // Setting the same mode again is silent, so listeners hear of real changes only. DoMouseDown
    // and DoMouseUp rely on this when they reset to smNone without checking first.
    if (AValue == FSelectionMode)
        return;
    FSelectionMode = AValue;
    // A dialog picking a range follows the gesture (Page Setup collapses
    // while the mouse drags).
    if (TgmCustomSpreadSheet* spreadSheet = FTableView->SpreadSheet())
        spreadSheet->Listeners().NotifySelectionModeChanged(FTableView, AValue);
}

TgmCustomSpreadSheet* TgmSpreadSheetTableViewController::GetSpreadSheet() const
{
    return FTableView->SpreadSheet();
}

int TgmSpreadSheetTableViewController::GetZoomFactor() const
{
    return FTableView->GetZoomFactor();
}

TgmSpreadSheetCustomHitTest* TgmSpreadSheetTableViewController::GetHitTest()
{
    return FHitTest.get();
}

// --- the sheet's hooks ------------------------------------------------------------------------

bool TgmSpreadSheetTableViewController::CanFocusCell(int AColumn, int ARow)
{
    // A caller that forced a selection mode (a dialog picking a range) is
    // not asked about.
    return FForcedSelectionMode != smNone || FTableView->SpreadSheet()->DoActiveCellChanging(FTableView, AColumn, ARow);
}

// Scrolls by the least needed to show a cell, rows first and then columns. With visible rows 10 to
// 30, row 5 becomes the first scrollable row, while row 40 becomes the last visible one. A
// negative index leaves its direction alone, and so does an index inside the frozen part, which
// needs no scrolling.
void TgmSpreadSheetTableViewController::MakeVisible(int ARow, int AColumn)
{
    TgmSpreadSheetTableViewInfo* layout = ViewInfo();
    if (!layout)
        return;
    try {
        layout->Validate();
        // A layout that is still dirty after Validate has no reliable first and last indexes to
        // compare with, so no scrolling is tried and the editor is not repositioned either.
        if (layout->IsDirty())
            return;
        if (ARow >= 0 && ARow > FTableView->FrozenRow()) {
            if (ARow < layout->FirstScrollableRow())
                layout->SetFirstScrollableRow(ARow);
            else if (ARow > layout->LastVisibleRow())
                layout->ChangeVisibleCellsBound(bBottom, ARow);
        }
        // Scrolling the rows may have made the layout dirty again, and the column bounds below
        // must be read from a valid one.
        layout->Validate();
        if (AColumn >= 0 && AColumn > FTableView->FrozenColumn()) {
            if (AColumn < layout->FirstScrollableColumn())
                layout->SetFirstScrollableColumn(AColumn);
            else if (AColumn > layout->LastVisibleColumn())
                layout->ChangeVisibleCellsBound(bRight, AColumn);
        }
        layout->Validate();
    } catch (const std::exception&) {
        // A layout that fails stays dirty; the focus moved all the same.
    }
    if (FEditingController)
        FEditingController->UpdateEditPosition();
}

bool TgmSpreadSheetTableViewController::IsEditing() const
{
    return FEditingController && FEditingController->IsEditing();
}

// Moving the cell focus ends editing with true, so the editor does not stay open over a cell that
// is no longer the focused one.
void TgmSpreadSheetTableViewController::FocusChanged()
{
    if (IsEditing())
        FEditingController->HideEdit(true);
}

void TgmSpreadSheetTableViewController::FocusChanged(bool AFocused)
{
    // Losing the focus ends editing only when it went somewhere other than the cell editor itself.
    // The editing controller can also hold the editor open through CanFinishEditingOnExit.
    if (!AFocused && IsEditing() && !FEditingController->EditorHasFocus() &&
        FEditingController->CanFinishEditingOnExit())
        FEditingController->HideEdit(true);
}

void TgmSpreadSheetTableViewController::UpdateUndoActionCount(int& ACount)
{
    // While a cell is edited the counts describe the editor and not the workbook's history, and
    // they are only ever 0 or 1. Outside editing ACount is left as the caller passed it.
    if (IsEditing())
        ACount = FEditingController->CanUndo() ? 1 : 0;
}

void TgmSpreadSheetTableViewController::UpdateRedoActionCount(int& ACount)
{
    if (IsEditing())
        ACount = FEditingController->CanRedo() ? 1 : 0;
}

bool TgmSpreadSheetTableViewController::Undo(int)
{
    // False tells the caller that nothing was handled here. During editing the result is true
    // whether or not the editor had a step to take back, and the requested number of steps is
    // ignored: one call is one editor step.
    if (!IsEditing())
        return false;
    FEditingController->Undo();
    return true;
}

bool TgmSpreadSheetTableViewController::Redo(int)
{
    if (!IsEditing())
        return false;
    FEditingController->Redo();
    return true;
}

// --- the control's hooks ----------------------------------------------------------------------

bool TgmSpreadSheetTableViewController::ContextPopup(const QPoint& P)
{
    // The hint stays locked while the popup is handled. It is unlocked on the normal and on the
    // throwing path, since a missed unlock would leave the lock in place after this call.
    FCellHintController->LockHint();
    bool result = false;
    try {
        result = TgmSpreadSheetCustomController::ContextPopup(P);
    } catch (...) {
        FCellHintController->UnlockHint();
        throw;
    }
    FCellHintController->UnlockHint();
    return result;
}

bool TgmSpreadSheetTableViewController::CanFocusOnClick()
{
    return CanFocusOnClickAt(Control()->MousePos());
}

bool TgmSpreadSheetTableViewController::CanFocusOnClickAt(const QPoint& P)
{
    if (!IsEditing())
        return true;
    // During editing a click must not take the focus when it is about to pick a cell reference,
    // with the caret behind a separator, or to grab a highlighted reference. Otherwise the formula
    // editor would lose the focus in the middle of the gesture.
    return !FEditingController->IsCaretAfterFormulaSeparator() && !IsReferenceHighlighterAt(P);
}

bool TgmSpreadSheetTableViewController::IsReferenceHighlighterAt(const QPoint& P)
{
    TgmSpreadSheetTableViewReferenceHighlighter* highlighter = FEditingController->ReferenceHighlighter();
    if (!IsEditing() || highlighter->ReferenceCount() == 0)
        return false;
    // This moves the shared hit test to P. Code that runs afterwards and reads FHitTest sees the
    // result for P, not for the last mouse event.
    FHitTest->Calculate(P);
    return FHitTest->HitObject() == highlighter;
}

bool TgmSpreadSheetTableViewController::CanDelete() const
{
    return FTableView->CanDelete();
}

void TgmSpreadSheetTableViewController::UpdateStates()
{
    // A dirty layout is skipped: its elements do not match the sheet until it has been validated.
    if (TgmSpreadSheetTableViewInfo* layout = ViewInfo())
        if (!layout->IsDirty())
            layout->UpdateState();
}

bool TgmSpreadSheetTableViewController::IsCellClickAllowed()
{
    // Decides whether a release still counts as a click that follows a link. The flag is set by
    // the press and dropped when the click timer runs out, Ctrl is read from the keyboard at the
    // moment of asking, and the control must have the focus.
    return FCanClickOnTheCell && !Control()->KeyboardState().Contains(ssCtrl) && Control()->HasFocus();
}

TgmSpreadSheetViewTimer* TgmSpreadSheetTableViewController::ClickTimer()
{
    // Created on first use, and the same timer then serves every press. DoMouseDown starts it with
    // twice the double-click time, so a setting of 500 gives a press 1000 before it stops counting
    // as a click.
    if (!FClickTimer) {
        FClickTimer = Control()->CreateTimer();
        FClickTimer->OnTimer = [this] { CancelCellClick(); };
    }
    return FClickTimer.get();
}

void TgmSpreadSheetTableViewController::CancelCellClick()
{
    // Stopping the timer makes it act once for each press. The test is needed because the timer
    // may not have been created yet.
    if (FClickTimer)
        FClickTimer->Stop();
    FCanClickOnTheCell = false;
}

// --- mouse ------------------------------------------------------------------------------------

void TgmSpreadSheetTableViewController::GetHitCell(int& ARow, int& AColumn)
{
    // The pattern of -1 values tells the callers what was hit: only a column for a column header,
    // only a row for a row header, both for a cell. SelectByMouse takes two negative values over
    // the column header as the corner.
    ARow = -1;
    AColumn = -1;
    TgmSpreadSheetCustomCellViewInfo* object = FHitTest->HitObject();
    if (FHitTest->HitAtColumnHeader()) {
        if (auto* header = dynamic_cast<TgmSpreadSheetTableViewHeaderCellViewInfo*>(object))
            AColumn = header->Index();
        return;
    }
    if (FHitTest->HitAtRowHeader()) {
        if (auto* header = dynamic_cast<TgmSpreadSheetTableViewHeaderCellViewInfo*>(object))
            ARow = header->Index();
        return;
    }
    if (TgmSpreadSheetTableViewInfo* layout = ViewInfo())
        layout->GetCellAtPos(FHitTest->ActualHitPoint(), ARow, AColumn, true, false);
}

// Decides what a press starts, in a fixed order: a drawing object first, then areas that select
// nothing, then references of an edited formula, and the cells last. FHitTest is not calculated
// here for X and Y, so the handler relies on it being current when the base call returns.
void TgmSpreadSheetTableViewController::DoMouseDown(TgmMouseButton AButton, TgmShiftState AShift, int X, int Y)
{
    TgmSpreadSheetCustomController::DoMouseDown(AButton, AShift, X, Y);
    // Ends whatever gesture was left over. The mode stays smNone on the early returns below, and
    // DoMouseMove then extends no selection for this press.
    SetSelectionMode(smNone);
    TgmSpreadSheetTableViewInfo* layout = ViewInfo();
    // Objects are passed over while a cell is edited or a range is being picked with a forced
    // mode. The press then reaches the cells beneath them.
    if (layout && !IsEditing() && FForcedSelectionMode == smNone) {
        TgmSpreadSheetContainerHitPart part = chpNone;
        // Forgets the object of an earlier press, so that the coming release cannot follow a link
        // that this press did not touch.
        FPressedContainer = nullptr;
        if (TgmSpreadSheetContainerViewInfo* element = layout->ContainersHitTest(FHitTest->ActualHitPoint(), part)) {
            FCellHintController->Hide();
            TgmSpreadSheetContainer* container = element->Container();
            SetFocusedContainer(container);
            // A click on an object with a hyperlink follows it, as on a
            // cell: not with Ctrl, and not when the press lasted.
            FCanClickOnTheCell = false;
            if (AButton == mbLeft && part == chpBody && container->Hyperlink() && !AShift.Contains(ssCtrl)) {
                FPressedContainer = container;
                // DoMouseUp compares these bounds with the ones at release. An object that was
                // dragged or resized in between therefore does not open its link.
                FPressedContainerBounds = container->Calculator()->CalculateBounds();
                ClickTimer()->Start(2 * Control()->DoubleClickTime());
                FCanClickOnTheCell = true;
            }
            return;
        }
        if (FocusedContainer()) {
            SetFocusedContainer(nullptr);
            // Dropping the object's selection lays the sheet out again,
            // which forgets what was hit: the click still goes to the cell
            // under the mouse.
            if (ViewInfo() && FHitTest->HitCode() == 0)
                FHitTest->Recalculate();
            // Read again because dropping the object's focus notifies the sheet, and the pointer
            // taken above may no longer be the current layout.
            layout = ViewInfo();
        }
    }
    if (!layout || FHitTest->HitAtGroupingArea() || FHitTest->HitAtResizeArea() || FHitTest->HitCode() == 0 ||
        (FHitTest->HitAtBackground() && !FHitTest->HitAtCell())) {
        // Presses on outline groups, on resize borders or outside the cells leave the selection
        // unchanged and cannot count as a click on a link.
        FCanClickOnTheCell = false;
        FCellHintController->Hide();
        return;
    }
    // A press that picks or drags a reference of the edited formula keeps
    // the editor open.
    if (IsEditing() && (FEditingController->IsCaretAfterFormulaSeparator() ||
                        FHitTest->HitObject() == FEditingController->ReferenceHighlighter()))
        return;
    // Editing is finished before the selection changes, while the edited cell is still the focused
    // one.
    if (IsEditing())
        FEditingController->HideEdit(true);
    // A press on the selection frame keeps the selection, because the drag that may follow moves
    // or fills exactly those cells. A press elsewhere selects at once, on the way down.
    if (FHitTest->HitAtSelectionFrame())
        FCellHintController->Hide();
    else
        SelectByMouse(AButton, AShift, X, Y);
    ClickTimer()->Start(2 * Control()->DoubleClickTime());
    FCanClickOnTheCell = true;
}

// Turns a press into a column, row, cell or whole-sheet selection and sets the mode that
// DoMouseMove continues with. A forced mode widens the hit: with smColumns forced, a press on a
// cell selects its column.
void TgmSpreadSheetTableViewController::SelectByMouse(TgmMouseButton AButton, TgmShiftState AShift, int X, int Y)
{
    int row = -1;
    int column = -1;
    GetHitCell(row, column);
    TgmSpreadSheetTableViewSelection* selection = Selection();
    if ((row < 0 && column >= 0) || (FForcedSelectionMode == smColumns && column >= 0)) {
        // A right press inside the existing selection leaves it alone, so the context menu applies
        // to what was selected. The row and cell branches below do the same.
        if (AButton == mbRight && selection->IsEntireColumnSelected(column))
            return;
        SetSelectionMode(smColumns);
        // With Shift the range starts at the focused column: focus on 2 and a press on 5 selects 2
        // to 5. Without Shift the pressed column is both start and end.
        FAnchorColumn = AShift.Contains(ssShift) ? selection->FocusedColumn() : column;
        selection->SelectColumns(FAnchorColumn, column, AShift);
        return;
    }
    if ((column < 0 && row >= 0) || (FForcedSelectionMode == smRows && row >= 0)) {
        if (AButton == mbRight && selection->IsEntireRowSelected(row))
            return;
        SetSelectionMode(smRows);
        FAnchorRow = AShift.Contains(ssShift) ? selection->FocusedRow() : row;
        selection->SelectRows(FAnchorRow, row, AShift);
        return;
    }
    if (row >= 0 && column >= 0) {
        if (AButton == mbRight && selection->IsCellSelected(row, column))
            return;
        SetSelectionMode(smCells);
        MoveFocusToCell(row, column, AShift);
        return;
    }
    // The corner header: the whole sheet.
    if (FHitTest->HitAtColumnHeader() && (FForcedSelectionMode == smNone || FForcedSelectionMode == smCells)) {
        // Reached only with neither a row nor a column, since the branches above return for every
        // other combination. The selecting and the move of the focus to the first cell form one
        // update of the selection.
        selection->BeginUpdate();
        selection->SelectAll();
        selection->SetFocused(0, 0, {ssCtrl});
        selection->EndUpdate();
    }
}

// With the left button held and a gesture running, the move stretches the last selected area from
// the focused cell to the mouse. Otherwise it only decides which hint to show. DoScrollingTimer
// also calls this after a scroll, so it must work without a real mouse event.
void TgmSpreadSheetTableViewController::DoMouseMove(TgmShiftState AShift, int X, int Y)
{
    TgmSpreadSheetCustomController::DoMouseMove(AShift, X, Y);
    TgmSpreadSheetTableViewSelection* selection = Selection();
    if (AShift.Contains(ssLeft) && FSelectionMode != smNone && selection->Count() > 0) {
        FCellHintController->Hide();
        CheckScrollArea(QPoint(X, Y));
        // X and Y arrive without zoom while the hit test expects zoomed points, so at 200 an x of
        // 100 is tested at 200.
        FHitTest->Calculate(QPoint(MulDivZoom(X), MulDivZoom(Y)));
        int row = -1;
        int column = -1;
        GetHitCell(row, column);
        // A missing row or column, reported as -1, becomes 0, so a drag that runs onto a header or
        // out of the cells still gives valid indexes. The row gesture does not use the column for
        // its area, nor the column gesture the row.
        row = std::clamp(row, 0, gmSpreadSheetMaxRowIndex);
        column = std::clamp(column, 0, gmSpreadSheetMaxColumnIndex);
        TRect area;
        // The focused cell is the fixed corner and the mouse the moving one. Taking the minimum
        // and maximum lets the drag go in either direction: with the focus on row 7 and the mouse
        // on row 3 the area runs from 3 to 7.
        switch (FSelectionMode) {
        case smRows:
            area = TRect(0, std::min(row, FocusedRow()), gmSpreadSheetMaxColumnIndex, std::max(row, FocusedRow()));
            break;
        case smColumns:
            area = TRect(std::min(column, FocusedColumn()), 0, std::max(column, FocusedColumn()),
                         gmSpreadSheetMaxRowIndex);
            break;
        default:
            area = FTableView->ExpandArea(TRect(std::min(column, FocusedColumn()), std::min(row, FocusedRow()),
                                                std::max(column, FocusedColumn()), std::max(row, FocusedRow())));
            break;
        }
        // Only the last area is replaced, so areas added earlier with Ctrl stay as they are. A
        // refused area or a vetoed focus leaves the previous one standing. CanFocusCell takes the
        // column first, unlike most calls here.
        if (selection->CanSelectArea(area) && CanFocusCell(column, row))
            selection->SetItem(selection->Count() - 1, area);
        return;
    }
    // The hint is of what lies under the mouse now: an object's hyperlink,
    // or the cell's hyperlink or hidden comment.
    FHitTest->Calculate(QPoint(MulDivZoom(X), MulDivZoom(Y)));
    if (TgmSpreadSheetTableViewInfo* layout = ViewInfo(); layout && !IsEditing()) {
        TgmSpreadSheetContainerHitPart part = chpNone;
        if (TgmSpreadSheetContainerViewInfo* element = layout->ContainersHitTest(FHitTest->ActualHitPoint(), part)) {
            if (part == chpBody && element->Container()->Hyperlink())
                FCellHintController->ShowForContainer(element->Container());
            else
                FCellHintController->Hide();
            return;
        }
    }
    if (FHitTest->HitAtCell())
        FCellHintController->Show(dynamic_cast<TgmSpreadSheetTableViewCellViewInfo*>(FHitTest->HitObject()));
    else
        FCellHintController->Hide();
}

int TgmSpreadSheetTableViewController::MulDivZoom(int AValue) const
{
    const int zoom = GetZoomFactor();
    // The opposite of Unzoom: at 150 a coordinate of 100 becomes 150.
    return zoom == 100 ? AValue : MulDiv(AValue, zoom, 100);
}

// Finishes the gesture: it follows a link when the press was short enough, handles outline buttons
// and then resets the selection state. The links need FSelectionMode and the click flag from the
// press, so the reset has to stay at the end.
void TgmSpreadSheetTableViewController::DoMouseUp(TgmMouseButton AButton, TgmShiftState AShift, int X, int Y)
{
    FHitTest->Calculate(QPoint(MulDivZoom(X), MulDivZoom(Y)));
    TgmSpreadSheetHyperlink* hyperlink = nullptr;
    if (FHitTest->HitAtCell()) {
        int row = -1;
        int column = -1;
        GetHitCell(row, column);
        if (row >= 0 && column >= 0)
            hyperlink = FTableView->Hyperlinks()->FindItem(row, column);
    }
    // Picking a range for a dialog follows no link.
    if (AButton == mbLeft && hyperlink && FSelectionMode == smCells && FForcedSelectionMode == smNone &&
        IsCellClickAllowed()) {
        FCellHintController->Hide();
        hyperlink->Execute();
    }
    // The object's link, when the object is still there and where it was.
    TgmSpreadSheetContainer* pressed = std::exchange(FPressedContainer, nullptr);
    // The order of these conditions matters. The object may have been deleted since the press, so
    // the pointer is first looked up in the sheet's list and dereferenced only when it is found
    // there.
    if (AButton == mbLeft && pressed && IsCellClickAllowed() && FTableView->Containers()->IndexOf(pressed) >= 0 &&
        pressed->Hyperlink() && pressed->Calculator()->CalculateBounds() == FPressedContainerBounds) {
        FCellHintController->Hide();
        // The link may open another sheet: this one drops its focused object
        // first, so that nothing of it stays selected behind.
        TgmSpreadSheetHyperlink* link = pressed->Hyperlink();
        SetFocusedContainer(nullptr);
        link->Execute();
    }
    TgmSpreadSheetCustomController::DoMouseUp(AButton, AShift, X, Y);
    // An outline button acts only when the release hits the same element as the press, so sliding
    // off a button before letting go cancels it.
    if ((FHitTest->HitAtGroupingArea() || FHitTest->HitAtGroup()) && FHitTest->HitObject() &&
        FHitTest->HitObject() == PressedObject())
        ProcessGroupButtonClick();
    SetSelectionMode(smNone);
    // Stops the auto-scroll, which would otherwise go on with the last position seen by
    // CheckScrollArea.
    FScrollingTimerEnabled = false;
    FCanClickOnTheCell = true;
    if (FClickTimer)
        FClickTimer->Stop();
}

void TgmSpreadSheetTableViewController::ProcessGroupButtonClick()
{
    if (FHitTest->HitAtGroup()) {
        if (auto* group = dynamic_cast<TgmSpreadSheetTableViewGroupViewInfo*>(FHitTest->HitObject())) {
            // Only the expand button of a group toggles it; a click elsewhere on the group's
            // element does nothing.
            if (FHitTest->HitAtExpandButton() && group->Group())
                group->Group()->ToggleExpanded();
        }
    } else if (FHitTest->HitAtExpandButton()) {
        if (auto* button = dynamic_cast<TgmSpreadSheetTableViewGroupLevelExpandButtonViewInfo*>(FHitTest->HitObject())) {
            // The cast is unchecked: the owner of a level button must be the sheet's row or column
            // list.
            auto* items = static_cast<const TgmSpreadSheetTableItems*>(button->Owner());
            // The hit data counts the level buttons from 1 and ExpandToLevel gets one less, so the
            // first button passes 0.
            const_cast<TgmSpreadSheetTableItems*>(items)->Groups()->ExpandToLevel(int(FHitTest->HitObjectData()) - 1);
        }
    }
}

// Handles a double click by what lies under it: a header border fits sizes, an object opens its
// properties and a cell opens the editor. It reads the hit test left by the preceding mouse events
// and calculates none itself.
void TgmSpreadSheetTableViewController::DblClick()
{
    FCellHintController->Hide();
    if (FHitTest->HitAtResizeArea()) {
        auto* header = dynamic_cast<TgmSpreadSheetTableViewHeaderCellViewInfo*>(FHitTest->HitObject());
        if (!header || header->Index() < 0)
            return;
        TgmSpreadSheetTableItems* items = header->GetItems();
        // Holds back updates of the sheet until every fitted row or column is done.
        TgmSpreadSheetViewUpdateLock lock(FTableView);
        TgmSpreadSheetTableViewInfo* layout = ViewInfo();
        if (header->State() == uibsHot || header->State() == uibsPressed ||
            items->GetItemState(header->Index()) == tisSelected) {
            // Every highlighted header of the kind: the selected items.
            const bool columns = items == Columns();
            TgmSpreadSheetCellViewInfoList& list = columns ? layout->ColumnsHeader() : layout->RowsHeader();
            // The indexes are gathered before any item is fitted, so the walk over the header list
            // is over when sizes begin to change. With columns 1 to 3 selected, a double click on
            // the border of column 2 fits those of the three that have a header in the layout.
            std::vector<int> indexes;
            for (int i = 0; i < list.Count(); ++i)
                if (auto* h = dynamic_cast<TgmSpreadSheetTableViewHeaderCellViewInfo*>(list.Items(i)))
                    if (h->Index() >= 0 && items->GetItemState(h->Index()) == tisSelected)
                        indexes.push_back(h->Index());
            for (int index : indexes)
                items->CreateItem(index)->ApplyBestFit();
        } else
            items->CreateItem(header->Index())->ApplyBestFit();
        return;
    }
    // The press before focused the object under the mouse: its properties.
    if (TgmSpreadSheetTableViewInfo* layout = ViewInfo(); layout && !IsEditing()) {
        TgmSpreadSheetContainerHitPart part = chpNone;
        if (layout->ContainersHitTest(FHitTest->ActualHitPoint(), part)) {
            EditFocusedContainer();
            return;
        }
    }
    if (FHitTest->HitAtCell()) {
        const QPoint p = FHitTest->ActualHitPoint();
        FEditingController->ShowEditByMouse(p.x(), p.y(), Control()->KeyboardState());
    }
}

bool TgmSpreadSheetTableViewController::DoMouseWheel(TgmShiftState AShift, int AWheelDelta, const QPoint& AMousePos)
{
    TgmSpreadSheetTableViewInfo* layout = ViewInfo();
    if (!layout || AWheelDelta == 0)
        return false;
    if (AShift.Contains(ssCtrl)) {
        // Editing is finished before the zoom changes, so no open editor has to follow the new
        // cell sizes.
        if (IsEditing())
            FEditingController->HideEdit(true);
        // Each wheel event is one step of 15 whatever its delta, so a zoom of 100 goes to 115 or
        // 85.
        const int zoom = FTableView->Options()->ZoomFactor() + (AWheelDelta > 0 ? 15 : -15);
        FTableView->Options()->SetZoomFactor(zoom);
    } else {
        // The distance is half the delta and at least 1, so 120 gives 60 and a delta of 1 still
        // scrolls. A positive delta moves towards the first row, which is why the distance is
        // negated when the target row is looked up.
        int distance = std::max(1, std::abs(AWheelDelta) / 2);
        if (AWheelDelta < 0)
            distance = -distance;
        try {
            layout->Validate();
            const int first = layout->FirstScrollableRow();
            const int target = Rows()->GetItemIndexFromDistance(first, -distance);
            layout->SetFirstScrollableRow(target);
            layout->Validate();
        } catch (const std::exception&) {
        }
    }
    // An editor that is still open has to move with its cell after the scroll.
    if (FEditingController)
        FEditingController->UpdateEditPosition();
    return true;
}

// Only decides whether auto-scroll should run; DoScrollingTimer does the scrolling. It is wanted
// in a border of 15 inside the scrollable area and anywhere beyond it: for an area from 100 to 500
// the quiet zone is 115 to 485, so a point at 490 turns it on.
void TgmSpreadSheetTableViewController::CheckScrollArea(const QPoint& P)
{
    TgmSpreadSheetTableViewInfo* layout = ViewInfo();
    if (!layout || (FSelectionMode == smNone && !IsDragAndDropping())) {
        FScrollingTimerEnabled = false;
        return;
    }
    const TRect scrollable = layout->ScrollableArea();
    const TRect inner = gmRectInflate(scrollable, -15, -15);
    // Inside the frozen cells nothing scrolls.
    const bool inFrozen = (FTableView->FrozenRow() >= 0 || FTableView->FrozenColumn() >= 0) &&
                          gmRectContains(layout->CellsArea(), P) && !gmRectContains(scrollable, P);
    FScrollingTimerEnabled = !inFrozen && !gmRectContains(inner, P);
}

void TgmSpreadSheetTableViewController::ScrollLine(bool AVertical, bool AForward)
{
    int position = 0;
    // The layout is not tested here, so the caller must have done so, as DoScrollingTimer does.
    // The position argument is required by Scroll, and the value left in it is not used.
    ViewInfo()->Scroll(AVertical, AForward ? scLineDown : scLineUp, position);
}

void TgmSpreadSheetTableViewController::DoScrollingTimer()
{
    TgmSpreadSheetTableViewInfo* layout = ViewInfo();
    if (!layout || !FScrollingTimerEnabled)
        return;
    // Both forms of the mouse position are needed: the running drag takes the client point and
    // removes the zoom itself, while the comparisons and DoMouseMove want it already removed.
    const QPoint client = Control()->MousePos();
    const QPoint p = Unzoom(client);
    const TRect inner = gmRectInflate(layout->ScrollableArea(), -15, -15);
    try {
        // Each direction is judged by itself, so a mouse in a corner scrolls both ways. Scrolling
        // back is held off while the focused cell lies in the frozen part, where the gesture
        // began. A column gesture never scrolls vertically, nor a row gesture horizontally.
        if (p.y() < inner.Top && FSelectionMode != smColumns &&
            (FocusedRow() < 0 || FocusedRow() > FTableView->FrozenRow()))
            ScrollLine(true, false);
        else if (p.y() >= inner.Bottom && FSelectionMode != smColumns)
            ScrollLine(true, true);
        if (p.x() < inner.Left && FSelectionMode != smRows &&
            (FocusedColumn() < 0 || FocusedColumn() > FTableView->FrozenColumn()))
            ScrollLine(false, false);
        else if (p.x() >= inner.Right && FSelectionMode != smRows)
            ScrollLine(false, true);
        // A dirty layout shows that the scroll changed something. If nothing moved, for instance
        // at the end of the sheet, the gesture has nothing new to cover and is not repeated.
        if (layout->IsDirty()) {
            layout->Validate();
            // A running drag follows the cells that scrolled under the
            // mouse; a selection gesture extends over them.
            if (IsDragAndDropping())
                DragAndDropObject()->Move(client);
            else {
                TgmShiftState shift = Control()->KeyboardState();
                // DoMouseMove extends a selection only when it sees the left button, and the state
                // here is read from the keyboard, so the button is added by hand.
                shift.Include(ssLeft);
                DoMouseMove(shift, p.x(), p.y());
            }
        }
    } catch (const std::exception&) {
    }
}

// --- keys -------------------------------------------------------------------------------------

void TgmSpreadSheetTableViewController::DoKeyDown(int& AKey, TgmShiftState AShift)
{
    // An open editor gets the keys before anything else, then a focused object, and the cells
    // last. Setting the key to 0 marks it as used.
    if (IsEditing()) {
        FEditingController->KeyDown(AKey, AShift);
        return;
    }
    if (FocusedContainer() && ProcessContainerKey(AKey, AShift)) {
        AKey = 0;
        return;
    }
    ProcessKeyDown(AKey, AShift);
}

TgmSpreadSheetDragAndDropObjectClass TgmSpreadSheetTableViewController::GetDragAndDropObjectClass(const QPoint& P)
{
    // An object drag starts only when the point hits some object and also the focused one. The
    // press has already focused the object under the mouse, so press and drag normally act on the
    // same one. In other cases the element that was hit names its own drag.
    if (FocusedContainer() && !IsEditing())
        if (TgmSpreadSheetTableViewInfo* layout = ViewInfo()) {
            TgmSpreadSheetContainerHitPart part = chpNone;
            FHitTest->Calculate(P);
            if (layout->ContainersHitTest(FHitTest->ActualHitPoint(), part) && part != chpNone &&
                layout->FindContainerViewInfo(FocusedContainer()) &&
                layout->FindContainerViewInfo(FocusedContainer())
                        ->HitTest(layout->ScreenToLayout(FHitTest->ActualHitPoint()), true) != chpNone)
                return &TgmSpreadSheetContainerDragAndDropObject::Create;
        }
    return TgmSpreadSheetCustomController::GetDragAndDropObjectClass(P);
}

TgmSpreadSheetContainer* TgmSpreadSheetTableViewController::FocusedContainer() const
{
    // A sheet without an object list counts as having no focused object.
    return FTableView->Containers() ? FTableView->Containers()->Focused() : nullptr;
}

void TgmSpreadSheetTableViewController::SetFocusedContainer(TgmSpreadSheetContainer* AValue)
{
    TgmSpreadSheetContainers* containers = FTableView->Containers();
    // An object of another sheet is refused, since this sheet's list could not hold it as its
    // focus. Null is allowed and clears the focus.
    if (!containers || (AValue && AValue->Parent() != FTableView))
        return;
    // Returns before SelectionChanged, so setting the same object again causes no notification.
    if (containers->Focused() == AValue)
        return;
    // A hidden object shows while it has the focus (the list's view state):
    // focusing one changes nothing of the document.
    containers->SetFocused(AValue);
    FTableView->SelectionChanged();
}

// Returns true for each key it knows, even when the object may not be moved, resized or deleted.
// Such a key must not fall through to ProcessKeyDown, where an arrow would move the cell focus and
// Delete would clear cells.
bool TgmSpreadSheetTableViewController::ProcessContainerKey(int AKey, TgmShiftState AShift)
{
    TgmSpreadSheetContainer* container = FocusedContainer();
    if (!container)
        return false;
    const bool shift = AShift.Contains(ssShift);
    const bool alt = AShift.Contains(ssAlt);
    // One key press is one undo step.
    const auto change = [container](const std::function<void()>& AProc) {
        container->BeginChanging();
        // The scope guard ends the change also when the action throws, so the object is not left
        // in its changing state.
        TuiScopeExit end([container] { container->EndChanging(); });
        AProc();
    };
    TgmSpreadSheetContainerCalculator* calculator = container->Calculator();
    switch (AKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const bool back = shift || AKey == Qt::Key_Backtab;
        TgmSpreadSheetContainers* list = FTableView->Containers();
        TgmSpreadSheetContainer* next = container;
        // Walks to the next object that accepts keyboard focus and wraps around: from the last of
        // three it goes on with the first. The loop runs at most once for each object, so it ends
        // even when none of them accepts the focus.
        for (int i = 0; i < list->Count(); ++i) {
            next = back ? list->GetPrevVisibleContainer(next) : list->GetNextVisibleContainer(next);
            if (!next)
                next = back ? list->GetLastVisibleContainer() : list->GetFirstVisibleContainer();
            if (!next || next->CanFocusViaKeyboard())
                break;
        }
        if (next && next != container && next->CanFocusViaKeyboard())
            SetFocusedContainer(next);
        return true;
    }
    case Qt::Key_Escape:
        SetFocusedContainer(nullptr);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int sign = AKey == Qt::Key_Left ? -1 : 1;
        // Shift and Alt together are consumed without effect. Alt alone turns the object by 15, to
        // the negative side for Left, and Shift alone resizes it by one step.
        if (shift && alt)
            return true;
        if (alt) {
            if (container->CanRotate())
                change([&] { container->Transform()->SetRotationAngle(container->Transform()->RotationAngle() + 15 * sign); });
        } else if (shift) {
            if (container->CanResize())
                change([&] { calculator->ResizeByStep(sign, 0); });
        } else if (container->CanMove())
            change([&] { calculator->ChangeBounds(sign, 0, sign, 0); });
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int sign = AKey == Qt::Key_Up ? -1 : 1;
        if (alt)
            return true;
        if (shift) {
            if (container->CanResize())
                change([&] { calculator->ResizeByStep(0, sign); });
        } else if (container->CanMove())
            change([&] { calculator->ChangeBounds(0, sign, 0, sign); });
        return true;
    }
    case Qt::Key_Delete:
        // The key is consumed even when deleting is not allowed, so that the selected cells under
        // the object are not cleared instead.
        if (CanDelete())
            DeleteFocusedContainer();
        return true;
    default:
        return false;
    }
}

bool TgmSpreadSheetTableViewController::CanEditFocusedContainer() const
{
    return FocusedContainer() && FTableView->CanEditContainers();
}

void TgmSpreadSheetTableViewController::BringFocusedContainerToFront()
{
    if (CanEditFocusedContainer())
        FocusedContainer()->BringToFront();
}

void TgmSpreadSheetTableViewController::SendFocusedContainerToBack()
{
    if (CanEditFocusedContainer())
        FocusedContainer()->SendToBack();
}

void TgmSpreadSheetTableViewController::DeleteFocusedContainer()
{
    if (!CanEditFocusedContainer())
        return;
    // The pointer is taken before the focus is dropped, because FocusedContainer returns null
    // afterwards. The focus goes first so that the list never points to a deleted object.
    TgmSpreadSheetContainer* container = FocusedContainer();
    SetFocusedContainer(nullptr);
    FTableView->Containers()->Delete(container);
}

void TgmSpreadSheetTableViewController::SelectAllComments()
{
    // Selects the cells that have a comment and focuses the first of them. The cells are kept as
    // points with the column in x and the row in y, so the later calls pass y before x.
    TgmSpreadSheetContainers* containers = FTableView->Containers();
    std::vector<QPoint> cells;
    containers->EnumCommentContainers([&cells](TgmSpreadSheetCommentContainer* AComment) {
        if (const TgmSpreadSheetCell* cell = AComment->Cell())
            cells.emplace_back(cell->ColumnIndex(), cell->RowIndex());
        return true;
    });
    // Without any comment the present selection stays, because it is cleared only further down.
    if (cells.empty())
        return;
    // Orders by row and then by column, so a cell in row 1, column 4 comes before one in row 5,
    // column 2 and receives the focus.
    std::sort(cells.begin(), cells.end(),
              [](const QPoint& A, const QPoint& B) { return std::pair(A.y(), A.x()) < std::pair(B.y(), B.x()); });
    {
        // The block ends the lock before SelectionChanged is called below, so that notification
        // falls outside the locked stretch.
        TgmSpreadSheetViewUpdateLock lock(FTableView);
        SetFocusedContainer(nullptr);
        TgmSpreadSheetTableViewSelection* selection = Selection();
        selection->Clear();
        for (const QPoint& cell : cells)
            selection->SelectCell(cell.y(), cell.x(), {ssCtrl});
        selection->SetFocused(cells.front().y(), cells.front().x(), {ssCtrl});
    }
    FTableView->SelectionChanged();
}

TgmCursor TgmSpreadSheetTableViewController::GetCursor(const QPoint& P)
{
    // Objects lie over the cells, so they name the cursor first, and a missing object leaves it to
    // the element beneath. During editing they are skipped, as in DoMouseDown.
    if (TgmSpreadSheetTableViewInfo* layout = ViewInfo(); layout && !IsEditing()) {
        FHitTest->Calculate(P);
        TgmSpreadSheetContainerHitPart part = chpNone;
        if (TgmSpreadSheetContainerViewInfo* element = layout->ContainersHitTest(FHitTest->ActualHitPoint(), part))
            return element->GetCursor(part);
    }
    return TgmSpreadSheetCustomController::GetCursor(P);
}

void TgmSpreadSheetTableViewController::EditFocusedContainer()
{
    if (!CanEditFocusedContainer())
        return;
    // A workbook may have no dialog service, and the request then does nothing.
    if (IgmSpreadSheetDialogs* dialogs = FTableView->SpreadSheet()->Dialogs())
        dialogs->ShowContainerCustomizationDialog(FocusedContainer(), -1);
}

void TgmSpreadSheetTableViewController::DoKeyUp(int& AKey, TgmShiftState AShift)
{
    // The counterpart of ProcessKeyDown, which hides the hint when Ctrl goes down because a Ctrl
    // click does not follow a link. Releasing Ctrl brings the hint back without a mouse move.
    if (AKey != Qt::Key_Control)
        return;
    // What lies under the mouse may have changed with the layout since the
    // mouse last moved.
    FHitTest->Recalculate();
    if (FHitTest->HitAtCell())
        FCellHintController->Show(dynamic_cast<TgmSpreadSheetTableViewCellViewInfo*>(FHitTest->HitObject()));
}

void TgmSpreadSheetTableViewController::DoKeyPress(QString& AText)
{
    if (AText.isEmpty())
        return;
    if (IsEditing()) {
        FEditingController->KeyPress(AText);
        return;
    }
    // Nothing may start an edit while a range is being picked. The text is cleared here as well as
    // after the editor has opened, so that no later handler uses the same input a second time.
    if (FForcedSelectionMode != smNone || AText.at(0).unicode() <= ' ') {
        AText.clear();
        return;
    }
    FEditingController->ShowEditByKey(AText);
    AText.clear();
}

// Handles the keys for the cells. AKey becomes 0 when the key was used, and a key that is not
// handled keeps its value for others to process. During a forced selection the method does nothing
// at all.
void TgmSpreadSheetTableViewController::ProcessKeyDown(int& AKey, TgmShiftState AShift)
{
    if (FForcedSelectionMode != smNone || IsEditing())
        return;
    const bool shift = AShift.Contains(ssShift);
    const bool ctrl = AShift.Contains(ssCtrl);
    const bool alt = AShift.Contains(ssAlt);
    const int key = AKey;
    bool handled = true;
    switch (key) {
    case Qt::Key_Backspace:
        if (alt) {
            TgmSpreadSheetTableViewClipboardCommands::ReleaseClipboard(*Control());
            ProcessCtrlShortCut(Qt::Key_Z);
        } else
            handled = false;
        break;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own, so Backtab moves left even without the Shift flag.
    // On a protected sheet Tab skips by protection alone, while Enter below also needs the
    // matching navigation option.
    case Qt::Key_Backtab:
        if (ctrl || alt) {
            handled = false;
            break;
        }
        FocusNextCell(shift || key == Qt::Key_Backtab ? dirLeft : dirRight,
                      FTableView->OptionsProtection()->Protected());
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ctrl || alt) {
            handled = false;
            break;
        }
        FocusNextCell(shift ? dirUp : dirDown,
                      FTableView->OptionsProtection()->Protected() &&
                          OptionsBehavior()->EnterKeyNavigation() == eknSkipLockedCells);
        break;
    case Qt::Key_Escape:
        // Ends a pending cut or copy: the clipboard is emptied too when it
        // holds our cells, so that a later paste cannot bring them back.
        TgmSpreadSheetTableViewClipboardCommands::ReleaseClipboard(*Control());
        break;
    case Qt::Key_Space:
        // A plain space is left unhandled, because it is text and not a command.
        if (ctrl || shift)
            ProcessSpaceKey(AShift);
        else
            handled = false;
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (ctrl) {
            TgmCustomSpreadSheet* book = FTableView->SpreadSheet();
            // At the first or last sheet the index is out of range and nothing changes, but the
            // key still counts as used.
            const int index = book->ActiveSheetIndex() + (key == Qt::Key_PageDown ? 1 : -1);
            if (index >= 0 && index < book->SheetCount())
                book->SetActiveSheetIndex(index);
        } else
            ProcessPageKey(key == Qt::Key_PageDown, AShift);
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        ProcessHomeEnd(key == Qt::Key_Home, AShift);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        ProcessArrowKey(key, AShift);
        break;
    case Qt::Key_Insert:
        // Ctrl+Ins copies, Shift+Ins pastes.
        if (ctrl && !shift && !alt)
            ProcessCtrlShortCut(Qt::Key_C);
        else if (shift && !ctrl && !alt)
            ProcessCtrlShortCut(Qt::Key_V);
        else
            handled = false;
        break;
    case Qt::Key_Delete:
        if (shift && !ctrl && !alt)
            ProcessCtrlShortCut(Qt::Key_X);
        else if (!shift && !alt) {
            TgmSpreadSheetTableViewClipboardCommands::ReleaseClipboard(*Control());
            // Locked cells of a protected sheet keep their values: the key
            // is refused with the reason rather than ignored.
            try {
                FTableView->CheckCanModifySelection(cmmClear);
            } catch (const EgmSpreadSheetProtectionError& E) {
                if (IgmSpreadSheetDialogs* dialogs = FTableView->SpreadSheet()->Dialogs())
                    dialogs->ShowMessage(nullptr, E.Message(), QString(), mdkError, mdbOk);
                // Leaves handled at true, so the refused key is consumed once the message has been
                // shown.
                break;
            }
            FTableView->ClearCellValues();
        } else
            handled = false;
        break;
    case Qt::Key_F2:
        if (!shift)
            FEditingController->ShowEdit();
        break;
    case Qt::Key_F9:
        TgmSpreadSheetTableViewClipboardCommands::ReleaseClipboard(*Control());
        FTableView->SpreadSheet()->FormulaController()->Calculate();
        break;
    case Qt::Key_F11:
        if (shift && !ctrl && !alt)
            FTableView->SpreadSheet()->InsertSheet(-1);
        else
            handled = false;
        break;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        handled = false;
        break;
    default:
        // The combination with Shift has to be tested first, since the test for Ctrl below would
        // match it as well.
        if (ctrl && shift && !alt)
            ProcessCtrlShiftShortCut(key);
        else if (ctrl && !alt) {
            // Deleting cells (Ctrl+minus) shifts what a pending copy covers.
            if (key == Qt::Key_Minus)
                TgmSpreadSheetTableViewClipboardCommands::ReleaseClipboard(*Control());
            ProcessCtrlShortCut(key);
        } else
            handled = false;
        break;
    }
    // Done outside the switch because the modifier keys stay unhandled there, yet the hint of a
    // link must go while Ctrl is down.
    if (key == Qt::Key_Control)
        FCellHintController->Hide();
    if (handled)
        AKey = 0;
}

void TgmSpreadSheetTableViewController::ProcessSpaceKey(TgmShiftState AShift)
{
    TgmSpreadSheetTableViewSelection* selection = Selection();
    // The focus and its area are read before anything is selected, because selecting may move
    // them. The focus is put back at the end, inside the same update.
    const int row = FocusedRow();
    const int column = FocusedColumn();
    const TRect area = selection->GetFocusedArea();
    selection->BeginUpdate();
    if (AShift.Contains(ssCtrl) && AShift.Contains(ssShift))
        selection->SelectAll();
    else if (AShift.Contains(ssCtrl)) {
        // Ctrl+Space widens the focused area to whole columns: columns 1 to 3 become an area of
        // those columns over every row. When the focused row is already selected entirely, rows
        // and columns together make up the whole sheet. Shift+Space below mirrors this for rows.
        if (selection->IsEntireRowSelected(row))
            selection->SelectAll();
        else {
            // With several areas the new one is added as a Ctrl selection would be, so the others
            // remain. With a single area it takes that area's place.
            const TgmShiftState add = FSelectionMode == smColumns || selection->Count() > 1 ? TgmShiftState{ssCtrl}
                                                                                           : TgmShiftState{};
            selection->Add(TRect(area.Left, 0, area.Right, gmSpreadSheetMaxRowIndex), add, row, column);
        }
    } else {
        if (selection->IsEntireColumnSelected(column))
            selection->SelectAll();
        else {
            const TgmShiftState add = FSelectionMode == smRows || selection->Count() > 1 ? TgmShiftState{ssCtrl}
                                                                                        : TgmShiftState{};
            selection->Add(TRect(0, area.Top, gmSpreadSheetMaxColumnIndex, area.Bottom), add, row, column);
        }
    }
    selection->SetFocused(row, column, {ssShift});
    selection->EndUpdate();
}

void TgmSpreadSheetTableViewController::StartEditingWith(const QString& AText)
{
    FEditingController->ShowEdit(AText);
}

void TgmSpreadSheetTableViewController::ToggleFontStyle(int AStyle)
{
    TgmSpreadSheetTableViewCellStylesSheet::SaveFontStyle(*FTableView, TuiFontStyle(AStyle));
}

void TgmSpreadSheetTableViewController::ApplyNumberFormat(int AFormat)
{
    TgmSpreadSheetTableViewCellStylesSheet::SaveNumberFormat(*FTableView, AFormat);
}

void TgmSpreadSheetTableViewController::ProcessCtrlShortCut(int AKey)
{
    IgmSpreadSheetDialogs* dialogs = FTableView->SpreadSheet()->Dialogs();
    // Formatting keys are looked at only where protection permits formatting. Otherwise they fall
    // through to the second switch, which does not know them, and so do nothing.
    if (FTableView->OptionsProtection()->ActualAllowFormatCells()) {
        switch (AKey) {
        case Qt::Key_1:
            if (dialogs)
                dialogs->ShowFormatCellsDialog(FTableView, -1);
            return;
        case Qt::Key_2:
        case Qt::Key_B:
            ToggleFontStyle(fsBold);
            return;
        case Qt::Key_3:
        case Qt::Key_I:
            ToggleFontStyle(fsItalic);
            return;
        case Qt::Key_4:
        case Qt::Key_U:
            ToggleFontStyle(fsUnderline);
            return;
        case Qt::Key_5:
            ToggleFontStyle(fsStrikeOut);
            return;
        default:
            break;
        }
    }
    switch (AKey) {
    case Qt::Key_Plus:
        FTableView->InsertCells();
        break;
    case Qt::Key_Minus:
        FTableView->DeleteCells();
        break;
    case Qt::Key_0:
        HideSelectedItems(true);
        break;
    case Qt::Key_9:
        HideSelectedItems(false);
        break;
    case Qt::Key_A:
        SelectAllOrCurrentRegion();
        break;
    case Qt::Key_D:
    case Qt::Key_R:
        // One method fills both ways: true for D and false for R.
        FTableView->FillCells(AKey == Qt::Key_D);
        break;
    case Qt::Key_F:
    case Qt::Key_H:
        if (dialogs)
            dialogs->ShowFindAndReplaceDialog(FTableView->SpreadSheet(), AKey == Qt::Key_F ? 0 : 1);
        break;
    case Qt::Key_K:
        FTableView->EditHyperlink();
        break;
    case Qt::Key_C:
        TgmSpreadSheetTableViewClipboardCommands::CopyToClipboard(*Control(), *FTableView);
        break;
    case Qt::Key_X:
        TgmSpreadSheetTableViewClipboardCommands::CutToClipboard(*Control(), *FTableView);
        break;
    case Qt::Key_V:
        TgmSpreadSheetTableViewClipboardCommands::PasteFromClipboard(*Control(), *FTableView);
        break;
    case Qt::Key_Y:
        FTableView->SpreadSheet()->History()->Redo(1);
        break;
    case Qt::Key_Z:
        FTableView->SpreadSheet()->History()->Undo(1);
        break;
    case Qt::Key_Semicolon:
        // The date goes into the editor as text in the workbook's own short format, so the user
        // can still change or cancel it before it reaches the cell.
        StartEditingWith(QDate::currentDate().toString(FTableView->FormatSettings()->Data.ShortDateFormat));
        break;
    case Qt::Key_QuoteLeft:
        FTableView->ToggleShowFormulas();
        break;
    case Qt::Key_Apostrophe: {
        // Starts editing with the content of the cell above: the formula's text if it has one,
        // otherwise its value as a string. Without such a cell the editor opens empty. The variant
        // with Shift takes the displayed text instead.
        TgmSpreadSheetCell* above = FTableView->GetCellAbove(FocusedRow(), FocusedColumn());
        QString text;
        if (above)
            text = above->IsFormula() ? FTableView->FormulaController()->FormulaText(above->GetAsFormula())
                                      : above->GetAsString();
        StartEditingWith(text);
        break;
    }
    default:
        break;
    }
}

void TgmSpreadSheetTableViewController::ApplyOutlineBorders(bool AClear)
{
    // The flag is inverted: this method is told to clear, while SaveBorder is told whether a
    // border is wanted.
    TgmSpreadSheetTableViewCellStylesSheet::SaveBorder(*FTableView, !AClear);
}

void TgmSpreadSheetTableViewController::ProcessCtrlShiftShortCut(int AKey)
{
    // Each command lists the digit and the symbol that a US keyboard gives with Shift, because Qt
    // may report either for the same press. As in ProcessCtrlShortCut, a locked format leaves
    // these keys without effect.
    if (FTableView->OptionsProtection()->ActualAllowFormatCells()) {
        switch (AKey) {
        case Qt::Key_1:
        case Qt::Key_Exclam:
            ApplyNumberFormat(2);
            return;
        case Qt::Key_2:
        case Qt::Key_At:
            ApplyNumberFormat(18);
            return;
        case Qt::Key_3:
        case Qt::Key_NumberSign:
            ApplyNumberFormat(14);
            return;
        case Qt::Key_4:
        case Qt::Key_Dollar:
            ApplyNumberFormat(5);
            return;
        case Qt::Key_5:
        case Qt::Key_Percent:
            ApplyNumberFormat(9);
            return;
        case Qt::Key_6:
        case Qt::Key_AsciiCircum:
            ApplyNumberFormat(11);
            return;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde:
            ApplyNumberFormat(0);
            return;
        case Qt::Key_7:
        case Qt::Key_Ampersand:
            ApplyOutlineBorders(false);
            return;
        case Qt::Key_Minus:
        case Qt::Key_Underscore:
            ApplyOutlineBorders(true);
            return;
        case Qt::Key_P:
            if (IgmSpreadSheetDialogs* dialogs = FTableView->SpreadSheet()->Dialogs())
                dialogs->ShowFormatCellsDialog(FTableView, 2);
            return;
        default:
            break;
        }
    }
    switch (AKey) {
    case Qt::Key_8:
    case Qt::Key_Asterisk:
        SelectCurrentRegion();
        break;
    case Qt::Key_O:
        SelectAllComments();
        break;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        // The pattern is fixed and does not follow the workbook's settings as the date does. With
        // the AP marker the hours count to 12, so 14:05 becomes 02:05 PM.
        StartEditingWith(QTime::currentTime().toString(QStringLiteral("hh:mm AP")));
        break;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        FTableView->InsertCells();
        break;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: {
        TgmSpreadSheetCell* above = FTableView->GetCellAbove(FocusedRow(), FocusedColumn());
        StartEditingWith(above ? above->DisplayText() : QString());
        break;
    }
    default:
        break;
    }
}

// Hides the columns or rows of every selected area as one undo step: areas over columns 1 to 2 and
// column 5 hide three columns together. The lock is declared before the history action and so is
// released after that action has ended.
void TgmSpreadSheetTableViewController::HideSelectedItems(bool AColumns)
{
    TgmSpreadSheetTableItems* items = AColumns ? Columns() : Rows();
    TgmSpreadSheetTableViewSelection* selection = Selection();
    TgmSpreadSheetViewUpdateLock lock(FTableView);
    TgmSpreadSheetHistory* history = FTableView->SpreadSheet()->History();
    history->BeginAction<TgmSpreadSheetHistoryChangeRowColumnItemAction>();
    try {
        for (int i = 0; i < selection->Count(); ++i) {
            const TRect& area = selection->Items(i);
            const int first = AColumns ? area.Left : area.Top;
            const int last = AColumns ? area.Right : area.Bottom;
            items->SetItemsVisible(first, last, false);
        }
    } catch (...) {
        // The action is closed before the exception goes on. Left open, it would take in later,
        // unrelated changes.
        history->EndAction();
        throw;
    }
    history->EndAction();
}

TgmSpreadSheetControllerFactory gmSpreadSheetTableViewControllerFactory(TgmSpreadSheetViewInfo* AControl)
{
    // The factory keeps the control as a bare pointer, so the control must live as long as the
    // factory is used. A sheet that is not a worksheet gets nullptr and thus no controller from
    // here.
    return [AControl](TgmSpreadSheetCustomView* AView) -> std::unique_ptr<TgmSpreadSheetCustomViewController> {
        if (auto* table = dynamic_cast<TgmSpreadSheetTableView*>(AView))
            return std::make_unique<TgmSpreadSheetTableViewController>(table, AControl);
        return nullptr;
    };
}
