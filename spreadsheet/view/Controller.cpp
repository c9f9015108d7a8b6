// The controller base.
#include "spreadsheet/view/Controller.h"

#include "platform/MathUtils.h"
#include "spreadsheet/view/PopupMenu.h"
#include "spreadsheet/view/ViewInfo.h"

// Turns raw mouse and key events into calls of the Do... hooks and runs the life of a drag. A left
// press may create FDragAndDropObject, moves feed it, the release finishes it as accepted, and
// Escape or another press finishes it as not accepted. Mouse hooks receive unzoomed coordinates,
// while hit tests, menus and drag objects get the client point unchanged.
TgmSpreadSheetCustomController::TgmSpreadSheetCustomController(TgmSpreadSheetViewInfo* AControl) : FControl(AControl)
{
}

TgmSpreadSheetCustomController::~TgmSpreadSheetCustomController()
{
    // Lets the control drop its capture of this controller, which would otherwise dangle and be
    // used by the next mouse move.
    if (FControl)
        FControl->ControllerDestroyed(this);
}

QPoint TgmSpreadSheetCustomController::Unzoom(const QPoint& P) const
{
    const int zoom = GetZoomFactor();
    // A zoom of zero or less returns the point as it is, which also avoids a division by zero. At
    // zoom 200 the point (300, 50) becomes (150, 25).
    if (zoom == 100 || zoom <= 0)
        return P;
    return QPoint(MulDiv(P.x(), 100, zoom), MulDiv(P.y(), 100, zoom));
}

bool TgmSpreadSheetCustomController::MouseDown(const TgmMouseEventRecord& ARecord)
{
    if (FDragAndDropObject)
        FinishDragAndDrop(false);
    TgmSpreadSheetCustomHitTest* hitTest = GetHitTest();
    if (hitTest) {
        // Calculate has to come first, since HitObject takes no point and reports the result for
        // the last one calculated.
        hitTest->Calculate(ARecord.Point);
        FPressedObject = hitTest->HitObject();
    }
    const QPoint p = Unzoom(ARecord.Point);
    DoMouseDown(ARecord.Button, ARecord.Shift, p.x(), p.y());
    // The second press of a double click still runs DoMouseDown, then DblClick, and starts no
    // drag.
    if (ARecord.Shift.Contains(ssDouble))
        DblClick();
    else if (ARecord.Button == mbLeft)
        StartDragAndDrop(ARecord.Point);
    return true;
}

bool TgmSpreadSheetCustomController::MouseMove(const TgmMouseEventRecord& ARecord)
{
    if (FDragAndDropObject) {
        // An object that is neither dragging nor finished after this move lets the event through
        // to DoMouseMove, so a press that has not become a drag still acts as an ordinary move.
        FDragAndDropObject->Move(ARecord.Point);
        if (FDragAndDropObject->Dragging() || FDragAndDropObject->Finished())
            return true;
    }
    const QPoint p = Unzoom(ARecord.Point);
    DoMouseMove(ARecord.Shift, p.x(), p.y());
    return true;
}

bool TgmSpreadSheetCustomController::MouseUp(const TgmMouseEventRecord& ARecord)
{
    // Read before FinishDragAndDrop empties the drag pointer. A release that ends a drag must not
    // reach DoMouseUp as a click as well.
    const bool dragged = IsDragAndDropping();
    if (FDragAndDropObject)
        FinishDragAndDrop(true);
    const QPoint p = Unzoom(ARecord.Point);
    if (!dragged)
        DoMouseUp(ARecord.Button, ARecord.Shift, p.x(), p.y());
    else
        UpdateStates();
    // Cleared last, so DoMouseUp can still see what was pressed.
    FPressedObject = nullptr;
    return true;
}

bool TgmSpreadSheetCustomController::MouseWheel(const TgmMouseEventRecord& ARecord, int ADelta)
{
    // The hook gets 120 units for each step of ADelta: -2 becomes -240.
    return DoMouseWheel(ARecord.Shift, ADelta * 120, Unzoom(ARecord.Point));
}

bool TgmSpreadSheetCustomController::KeyDown(const TgmKeyEventRecord& ARecord)
{
    if (FDragAndDropObject && ARecord.Key == Qt::Key_Escape) {
        FinishDragAndDrop(false);
        return true;
    }
    if (RepeatDragForModifier(ARecord.Key))
        return true;
    // The hook marks the key as handled by setting this copy to 0.
    int key = ARecord.Key;
    DoKeyDown(key, ARecord.Shift);
    return key == 0;
}

bool TgmSpreadSheetCustomController::RepeatDragForModifier(int AKey)
{
    if (!FDragAndDropObject || !FDragAndDropObject->Dragging())
        return false;
    if (AKey != Qt::Key_Shift && AKey != Qt::Key_Control && AKey != Qt::Key_Alt && AKey != Qt::Key_Meta &&
        AKey != Qt::Key_AltGr)
        return false;
    // The pointer has not moved, so the drag is replayed for the changed modifier. Other keys do
    // not get this far and go on to the key hooks.
    FDragAndDropObject->Repeat();
    return true;
}

bool TgmSpreadSheetCustomController::KeyUp(const TgmKeyEventRecord& ARecord)
{
    if (RepeatDragForModifier(ARecord.Key))
        return true;
    int key = ARecord.Key;
    DoKeyUp(key, ARecord.Shift);
    return key == 0;
}

bool TgmSpreadSheetCustomController::KeyPress(const TgmKeyEventRecord& ARecord)
{
    // The hook consumes the text by emptying it; text that arrives empty also counts as handled.
    QString text = ARecord.Text;
    DoKeyPress(text);
    return text.isEmpty();
}

TgmCursor TgmSpreadSheetCustomController::Cursor(const QPoint& AClientPoint)
{
    if (FDragAndDropObject && FDragAndDropObject->Dragging())
        return FDragAndDropObject->GetDragAndDropCursor(FDragAndDropObject->LastStepAccepted());
    return GetCursor(AClientPoint);
}

bool TgmSpreadSheetCustomController::ContextPopup(const QPoint& P)
{
    const TgmSpreadSheetPopupMenuClass menuClass = GetPopupMenuClass(P);
    // The menu is kept and reused while the class for the point stays the same. Another class, or
    // none, destroys it before a new one is made.
    if (!FPopupMenu || FPopupMenuClass != menuClass) {
        FPopupMenu.reset();
        FPopupMenuClass = nullptr;
        if (menuClass) {
            FPopupMenu = menuClass(FControl);
            FPopupMenuClass = FPopupMenu ? menuClass : nullptr;
        }
    }
    return FPopupMenu && FPopupMenu->Popup(P);
}

TgmCursor TgmSpreadSheetCustomController::GetCursor(const QPoint& P)
{
    TgmSpreadSheetCustomHitTest* hitTest = GetHitTest();
    return hitTest ? hitTest->GetCursor(P) : crDefault;
}

TgmSpreadSheetDragAndDropObjectClass TgmSpreadSheetCustomController::GetDragAndDropObjectClass(const QPoint& P)
{
    TgmSpreadSheetCustomHitTest* hitTest = GetHitTest();
    return hitTest ? hitTest->GetDragAndDropObjectClass(P) : nullptr;
}

TgmSpreadSheetPopupMenuClass TgmSpreadSheetCustomController::GetPopupMenuClass(const QPoint& P)
{
    TgmSpreadSheetCustomHitTest* hitTest = GetHitTest();
    return hitTest ? hitTest->GetPopupMenuClass(P) : nullptr;
}

void TgmSpreadSheetCustomController::StartDragAndDrop(const QPoint& P)
{
    const TgmSpreadSheetDragAndDropObjectClass dragClass = GetDragAndDropObjectClass(P);
    if (!dragClass || !FControl)
        return;
    // Stored in the member before Start runs, so code called from Start already finds the drag
    // here.
    FDragAndDropObject = dragClass(FControl);
    if (!FDragAndDropObject)
        return;
    try {
        FDragAndDropObject->Start(P);
    } catch (...) {
        // A drag that could not begin leaves nothing half started behind.
        FDragAndDropObject.reset();
        throw;
    }
    // A drag that is over as soon as it starts is dropped without a call to Finish.
    if (FDragAndDropObject->Finished())
        FDragAndDropObject.reset();
}

void TgmSpreadSheetCustomController::FinishDragAndDrop(bool AAccepted)
{
    // The object goes before its end runs its model changes, so that a
    // nested input event meets no half-ended drag.
    std::unique_ptr<TuiDragAndDropObject> drag = std::move(FDragAndDropObject);
    // Callers must make sure a drag exists, as the pointer is not tested here. The local owner
    // deletes the object on return, even if Finish throws.
    drag->Finish(AAccepted);
}

void TgmSpreadSheetCustomController::CancelDragAndDrop()
{
    if (FDragAndDropObject)
        FinishDragAndDrop(false);
}
