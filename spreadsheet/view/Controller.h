#pragma once
// The base of every input surface's controller (a sheet's, the sheet-tab
// bar's): it takes the mouse and the keys the workbook control hands over,
// converts mouse points from the zoomed screen to layout coordinates
// (MulDiv(v, 100, zoom)), answers cursor, drag kind and context menu through
// its hit test, keeps the context menu alive between uses and runs the drag
// object that a press starts.

#include "platform/DragAndDrop.h"
#include "spreadsheet/view/HitTest.h"
#include "spreadsheet/view/InputController.h"

#include <memory>

class TgmCustomSpreadSheet;
class TgmSpreadSheetViewInfo;

class TgmSpreadSheetCustomController : public IgmSpreadSheetInputController
{
public:
    explicit TgmSpreadSheetCustomController(TgmSpreadSheetViewInfo* AControl);
    ~TgmSpreadSheetCustomController() override;
    TgmSpreadSheetCustomController(const TgmSpreadSheetCustomController&) = delete;
    TgmSpreadSheetCustomController& operator=(const TgmSpreadSheetCustomController&) = delete;

    // The control's view side the controller works for.
    TgmSpreadSheetViewInfo* Control() const { return FControl; }
    TgmSpreadSheetCustomHitTest* HitTest() { return GetHitTest(); }
    int ZoomFactor() const { return GetZoomFactor(); }
    // A client point in layout coordinates.
    QPoint Unzoom(const QPoint& P) const;
    // The element under the mouse when the button went down (until it is
    // released).
    TgmSpreadSheetCustomCellViewInfo* PressedObject() const { return FPressedObject; }
    // The drag a press started, until it ends.
    TuiDragAndDropObject* DragAndDropObject() const { return FDragAndDropObject.get(); }
    bool IsDragAndDropping() const { return FDragAndDropObject && FDragAndDropObject->Dragging(); }
    IgmSpreadSheetPopupMenu* PopupMenu() const { return FPopupMenu.get(); }
    // Ends a running drag, not accepted (Escape, the editor opening).
    void CancelDragAndDrop();

    // IgmSpreadSheetInputController: the control's entry points.
    bool MouseDown(const TgmMouseEventRecord& ARecord) override;
    bool MouseMove(const TgmMouseEventRecord& ARecord) override;
    bool MouseUp(const TgmMouseEventRecord& ARecord) override;
    bool MouseWheel(const TgmMouseEventRecord& ARecord, int ADelta) override;
    bool KeyDown(const TgmKeyEventRecord& ARecord) override;
    bool KeyUp(const TgmKeyEventRecord& ARecord) override;
    bool KeyPress(const TgmKeyEventRecord& ARecord) override;
    bool ContextMenu(const QPoint& AClientPoint) override { return ContextPopup(AClientPoint); }
    TgmCursor Cursor(const QPoint& AClientPoint) override;

    // Shows the context menu of the place; True when one was shown.
    virtual bool ContextPopup(const QPoint& P);
    virtual bool CanFocusOnClick() { return true; }
    virtual void DblClick() {}
    virtual TgmCursor GetCursor(const QPoint& P);
    virtual TgmSpreadSheetDragAndDropObjectClass GetDragAndDropObjectClass(const QPoint& P);
    virtual TgmSpreadSheetCustomHitTest* GetHitTest() { return nullptr; }
    virtual TgmSpreadSheetPopupMenuClass GetPopupMenuClass(const QPoint& P);
    virtual TgmCustomSpreadSheet* GetSpreadSheet() const = 0;
    virtual int GetZoomFactor() const { return 100; }
    virtual void UpdateStates() {}

protected:
    // Keys carry Qt key codes; a handler sets AKey to 0 to consume it.
    virtual void DoKeyDown(int& AKey, TgmShiftState AShift) {}
    virtual void DoKeyUp(int& AKey, TgmShiftState AShift) {}
    virtual void DoKeyPress(QString& AText) {}
    // Points are unzoomed; each base calls UpdateStates.
    virtual void DoMouseDown(TgmMouseButton AButton, TgmShiftState AShift, int X, int Y) { UpdateStates(); }
    virtual void DoMouseMove(TgmShiftState AShift, int X, int Y) { UpdateStates(); }
    virtual void DoMouseUp(TgmMouseButton AButton, TgmShiftState AShift, int X, int Y) { UpdateStates(); }
    // AWheelDelta in the usual units (120 a notch, positive away from the
    // user); True when handled.
    virtual bool DoMouseWheel(TgmShiftState AShift, int AWheelDelta, const QPoint& AMousePos) { return false; }

    // Points the pressed object at another element (a layout rebuilt under
    // the mouse).
    void StorePressedObject(TgmSpreadSheetCustomCellViewInfo* AValue) { FPressedObject = AValue; }

private:
    void StartDragAndDrop(const QPoint& P);
    void FinishDragAndDrop(bool AAccepted);
    // A modifier key going down or up during a drag replays the drag's last
    // step, so the key takes effect at once; the key is used up.
    bool RepeatDragForModifier(int AKey);

    TgmSpreadSheetViewInfo* FControl;
    std::unique_ptr<IgmSpreadSheetPopupMenu> FPopupMenu;
    TgmSpreadSheetPopupMenuClass FPopupMenuClass = nullptr;
    TgmSpreadSheetCustomCellViewInfo* FPressedObject = nullptr;
    std::unique_ptr<TuiDragAndDropObject> FDragAndDropObject;
};
