// The input side of the control's view: mouse and keys routed to the active
// sheet's controller, with the capture of a press, and the guide lines.
#include "spreadsheet/model/PageControl.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/view/Controller.h"
#include "spreadsheet/view/PageControlController.h"
#include "spreadsheet/view/InplaceEdit.h"
#include "spreadsheet/view/ViewInfo.h"

// Routes input arriving in client coordinates to a single controller: the captured one, the one
// under the point, or the active sheet's. A press stores its controller in FCapturedController, so
// later moves, the release and cursor queries go there even when the pointer leaves its area. The
// release, FinishDragAndDrop and the controller's own destruction clear that pointer. Input
// handlers return false when no controller takes the event.
IgmSpreadSheetInputController* TgmSpreadSheetViewInfo::ActiveController() const
{
    TgmSpreadSheetCustomView* sheet = FSpreadSheet->ActiveSheet();
    return sheet ? dynamic_cast<IgmSpreadSheetInputController*>(sheet->Controller()) : nullptr;
}

// The tab bar gets the point only if it lies outside the client bounds and inside the page
// control's bounds. A point in neither area falls to the active sheet, so the result is null only
// when that sheet gives no input controller.
IgmSpreadSheetInputController* TgmSpreadSheetViewInfo::ControllerAt(const QPoint& AClientPoint) const
{
    if (FPageControl && !FSpreadSheet->ClientBounds().contains(AClientPoint) &&
        FSpreadSheet->PageControl()->Bounds().contains(AClientPoint))
        return FPageControl->Controller();
    return ActiveController();
}

namespace {

// The element states follow every mouse event, in the sheet and on the tabs.
void UpdateControllerStates(IgmSpreadSheetInputController* ASheet, TgmSpreadSheetPageControlViewSide* ABar)
{
    // The cast yields null for a null ASheet too, so callers may pass ActiveController() without
    // testing it.
    if (auto* controller = dynamic_cast<TgmSpreadSheetCustomController*>(ASheet))
        controller->UpdateStates();
    if (ABar)
        ABar->Controller()->UpdateStates();
}

} // namespace

bool TgmSpreadSheetViewInfo::MouseDown(const TgmMouseEventRecord& ARecord)
{
    IgmSpreadSheetInputController* controller = ControllerAt(ARecord.Point);
    // The capture is set before the press is handled: if the handler destroys the controller,
    // ControllerDestroyed can still clear the pointer. A controller of another base leaves the
    // capture null, and its moves are then routed by position.
    FCapturedController = dynamic_cast<TgmSpreadSheetCustomController*>(controller);
    const bool result = controller && controller->MouseDown(ARecord);
    // The active controller is asked for again because the press may have changed the active
    // sheet, for example by a click on a tab.
    UpdateControllerStates(ActiveController(), FPageControl.get());
    return result;
}

bool TgmSpreadSheetViewInfo::MouseMove(const TgmMouseEventRecord& ARecord)
{
    IgmSpreadSheetInputController* controller = FCapturedController
                                                    ? static_cast<IgmSpreadSheetInputController*>(FCapturedController)
                                                    : ControllerAt(ARecord.Point);
    const bool result = controller && controller->MouseMove(ARecord);
    // While the captured controller runs a drag, the tabs' hit test is not recalculated here. A
    // plain press without a drag does not stop it.
    if (FPageControl && !(FCapturedController && FCapturedController->IsDragAndDropping())) {
        // The hot element of the tabs follows the mouse.
        FPageControl->HitTest()->Calculate(ARecord.Point);
    }
    UpdateControllerStates(ActiveController(), FPageControl.get());
    return result;
}

bool TgmSpreadSheetViewInfo::MouseUp(const TgmMouseEventRecord& ARecord)
{
    IgmSpreadSheetInputController* controller = FCapturedController
                                                    ? static_cast<IgmSpreadSheetInputController*>(FCapturedController)
                                                    : ControllerAt(ARecord.Point);
    // Released after the target is chosen but before it runs, so input nested inside MouseUp is
    // routed by position again. The release of any button ends the capture.
    FCapturedController = nullptr;
    const bool result = controller && controller->MouseUp(ARecord);
    UpdateControllerStates(ActiveController(), FPageControl.get());
    return result;
}

TuiDragAndDropObject* TgmSpreadSheetViewInfo::DragAndDropObject() const
{
    // The tab bar is asked before the sheet, and the first controller with a running drag supplies
    // the object. Either entry may be null.
    for (TgmSpreadSheetCustomController* controller :
         {FPageControl ? static_cast<TgmSpreadSheetCustomController*>(FPageControl->Controller()) : nullptr,
          dynamic_cast<TgmSpreadSheetCustomController*>(ActiveController())})
        if (controller && controller->IsDragAndDropping())
            return controller->DragAndDropObject();
    return nullptr;
}

void TgmSpreadSheetViewInfo::FinishDragAndDrop()
{
    // Both controllers are told because either may hold the drag; the call does nothing in one
    // that has none.
    if (FPageControl)
        FPageControl->Controller()->CancelDragAndDrop();
    if (auto* controller = dynamic_cast<TgmSpreadSheetCustomController*>(ActiveController()))
        controller->CancelDragAndDrop();
    FCapturedController = nullptr;
}

bool TgmSpreadSheetViewInfo::HorizontalScrollBarVisible() const
{
    TgmSpreadSheetTableView* table = FSpreadSheet->ActiveSheetAsTable();
    return table && table->Options()->ActualHorizontalScrollBar();
}

bool TgmSpreadSheetViewInfo::MouseWheel(const TgmMouseEventRecord& ARecord, int ADelta)
{
    // The wheel goes to the active sheet wherever the pointer is, even over the tabs.
    IgmSpreadSheetInputController* controller = ActiveController();
    return controller && controller->MouseWheel(ARecord, ADelta);
}

bool TgmSpreadSheetViewInfo::KeyDown(const TgmKeyEventRecord& ARecord)
{
    // Escape ends a drag in whichever controller runs it (a dragged tab).
    if (FCapturedController && FCapturedController->IsDragAndDropping())
        return FCapturedController->KeyDown(ARecord);
    // Without a running drag, keys go to the active sheet even if the tab bar holds the capture.
    IgmSpreadSheetInputController* controller = ActiveController();
    return controller && controller->KeyDown(ARecord);
}

bool TgmSpreadSheetViewInfo::KeyUp(const TgmKeyEventRecord& ARecord)
{
    // A modifier let go replays the drag of whichever controller runs it.
    if (FCapturedController && FCapturedController->IsDragAndDropping())
        return FCapturedController->KeyUp(ARecord);
    IgmSpreadSheetInputController* controller = ActiveController();
    return controller && controller->KeyUp(ARecord);
}

bool TgmSpreadSheetViewInfo::KeyPress(const TgmKeyEventRecord& ARecord)
{
    IgmSpreadSheetInputController* controller = ActiveController();
    return controller && controller->KeyPress(ARecord);
}

bool TgmSpreadSheetViewInfo::ContextMenu(const QPoint& AClientPoint)
{
    IgmSpreadSheetInputController* controller = ControllerAt(AClientPoint);
    return controller && controller->ContextMenu(AClientPoint);
}

TgmCursor TgmSpreadSheetViewInfo::Cursor(const QPoint& AClientPoint)
{
    IgmSpreadSheetInputController* controller = FCapturedController
                                                    ? static_cast<IgmSpreadSheetInputController*>(FCapturedController)
                                                    : ControllerAt(AClientPoint);
    // A standard exception raised while the cursor is worked out ends here as the default cursor
    // instead of reaching the caller.
    try {
        return controller ? controller->Cursor(AClientPoint) : crDefault;
    } catch (const std::exception&) {
        return crDefault;
    }
}

void TgmSpreadSheetViewInfo::FocusChanged(bool AFocused)
{
    if (IgmSpreadSheetInputController* controller = ActiveController())
        controller->FocusChanged(AFocused);
}

void TgmSpreadSheetViewInfo::ControllerDestroyed(TgmSpreadSheetCustomController* AController)
{
    // Called from the controller's destructor, so the argument is only compared and must not be
    // used as a live object.
    if (FCapturedController == AController)
        FCapturedController = nullptr;
}

IgmSpreadSheetInplaceEdit* TgmSpreadSheetViewInfo::InplaceEdit()
{
    // The editor is created on first request and then kept. Without a callback, or when it returns
    // null, the result is null and the next call tries again.
    if (!FInplaceEdit && OnCreateInplaceEdit)
        FInplaceEdit = OnCreateInplaceEdit();
    return FInplaceEdit.get();
}

void TgmSpreadSheetViewInfo::SetGuideLines(std::vector<QRect> ALines)
{
    if (ALines == FGuideLines)
        return;
    // The old rectangles are invalidated before the list is replaced and the new ones after it, so
    // that vanished lines are erased and new ones painted. Going from A, B to B, C invalidates A,
    // B, B and C.
    for (const QRect& r : FGuideLines)
        FSpreadSheet->InvalidateRect(r);
    FGuideLines = std::move(ALines);
    for (const QRect& r : FGuideLines)
        FSpreadSheet->InvalidateRect(r);
}
