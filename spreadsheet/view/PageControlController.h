#pragma once
// The sheet tab bar's input: a click on a tab activates its sheet, the
// navigation buttons scroll the tabs, the new-sheet button adds a sheet,
// dragging a tab moves its sheet (the tabs scroll while the mouse rests at
// either end of the bar) and dragging the splitter widens or narrows the
// bar against the horizontal scroll bar.
//
// TgmSpreadSheetPageControlViewSide is the bar as the control's view side
// owns it: hit test, layout and controller, attached to the workbook's
// page control settings.

#include "platform/PlaceArrows.h"
#include "spreadsheet/view/Controller.h"
#include "spreadsheet/view/PageControlViewInfo.h"
#include "spreadsheet/view/ViewTimer.h"

#include <memory>

class TgmSpreadSheetPageControlController : public TgmSpreadSheetCustomController
{
public:
    TgmSpreadSheetPageControlController(TgmSpreadSheetPageControlViewInfo* AViewInfo, TgmSpreadSheetViewInfo* AControl);

    TgmSpreadSheetPageControlViewInfo* ViewInfo() const { return FViewInfo; }
    TgmSpreadSheetPageControl* PageControl() const { return FViewInfo->PageControl(); }

    TgmSpreadSheetCustomHitTest* GetHitTest() override;
    TgmCustomSpreadSheet* GetSpreadSheet() const override;
    void UpdateStates() override;
    // The pressed element after the layout was rebuilt under it.
    void SetPressedObject(TgmSpreadSheetCustomCellViewInfo* AValue);

    virtual void AddNewSheet();
    virtual void ProcessButtonClick(TgmSpreadSheetPageControlButton AButton,
                                    TgmSpreadSheetPageControlButtonCellViewInfo* AButtonElement);
    virtual void ProcessTabClick(TgmSpreadSheetPageControlTabCellViewInfo* ATabElement);

protected:
    void DoMouseDown(TgmMouseButton AButton, TgmShiftState AShift, int X, int Y) override;

private:
    TgmSpreadSheetPageControlViewInfo* FViewInfo;
};

// Moving a sheet by dragging its tab.
class TgmSpreadSheetPageControlTabDragAndDropObject : public TuiDragAndDropObject
{
public:
    explicit TgmSpreadSheetPageControlTabDragAndDropObject(TgmSpreadSheetViewInfo* AControl);
    ~TgmSpreadSheetPageControlTabDragAndDropObject() override;

    TgmSpreadSheetViewInfo* Control() const { return FControl; }
    TuiPlaceArrows* Arrows() const { return FArrows.get(); }
    TgmSpreadSheetViewTimer* ScrollTimer() const { return FScrollTimer.get(); }
    TgmSpreadSheetCustomView* View = nullptr;
    int DropIndex = -1;
    int ScrollDelta = 0;
    // The last drag step found a place the sheet may move to.
    bool Accepted() const { return FAccepted; }

    int GetDragAndDropCursor(bool AAccepted) const override;

protected:
    void BeginDragAndDrop() override;
    void DragAndDrop(const QPoint& P, bool& AAccepted) override;
    void EndDragAndDrop(bool AAccepted) override;

private:
    TgmSpreadSheetPageControlViewInfo* ViewInfo() const;
    void ScrollStep();

    TgmSpreadSheetViewInfo* FControl;
    std::unique_ptr<TuiPlaceArrows> FArrows;
    std::unique_ptr<TgmSpreadSheetViewTimer> FScrollTimer;
    bool FAccepted = false;
};

// Widening the bar by dragging its splitter.
class TgmSpreadSheetPageControlSplitterDragAndDropObject : public TuiDragAndDropObject
{
public:
    explicit TgmSpreadSheetPageControlSplitterDragAndDropObject(TgmSpreadSheetViewInfo* AControl) : FControl(AControl)
    {
    }

    bool GetImmediateStart() const override { return true; }
    int GetDragAndDropCursor(bool) const override { return crUiHorzSize; }

protected:
    void BeginDragAndDrop() override;
    void DragAndDrop(const QPoint& P, bool& AAccepted) override;
    void EndDragAndDrop(bool AAccepted) override;

private:
    TgmSpreadSheetPageControl* PageControl() const;

    TgmSpreadSheetViewInfo* FControl;
    QPoint FStartPos;
    int FStartWidth = 0;
};

std::unique_ptr<TuiDragAndDropObject> gmSpreadSheetCreatePageControlTabDragAndDropObject(TgmSpreadSheetViewInfo* AControl);
std::unique_ptr<TuiDragAndDropObject>
gmSpreadSheetCreatePageControlSplitterDragAndDropObject(TgmSpreadSheetViewInfo* AControl);

// The tab bar of one control: its hit test, layout and controller.
class TgmSpreadSheetPageControlViewSide : public IgmSpreadSheetPageControlView
{
public:
    explicit TgmSpreadSheetPageControlViewSide(TgmSpreadSheetViewInfo* AControl);
    ~TgmSpreadSheetPageControlViewSide() override;

    TgmSpreadSheetPageControl* PageControl() const { return FPageControl; }
    TgmSpreadSheetPageControlHitTest* HitTest() const { return FHitTest.get(); }
    TgmSpreadSheetPageControlViewInfo* ViewInfo() const { return FViewInfo.get(); }
    TgmSpreadSheetPageControlController* Controller() const { return FController.get(); }

    // IgmSpreadSheetPageControlView
    void UpdateLayout() override;
    QRect Bounds() const override;
    int PageIndex(const TgmSpreadSheetCustomView* APage) const override;
    int LastVisiblePageIndex() const override;
    int ControlWidth() const override;
    void WidthChanged() override;

private:
    TgmSpreadSheetViewInfo* FControl;
    TgmSpreadSheetPageControl* FPageControl;
    std::unique_ptr<TgmSpreadSheetPageControlHitTest> FHitTest;
    std::unique_ptr<TgmSpreadSheetPageControlViewInfo> FViewInfo;
    std::unique_ptr<TgmSpreadSheetPageControlController> FController;
    bool FUpdating = false;
};
