#pragma once
// The keyboard and mouse controller of one worksheet: keys, clicks, drags,
// double clicks and the wheel become selection changes, scrolling, in-place
// editing and worksheet operations (insert, delete, fill, hide, undo, redo,
// formatting). It owns the sheet's editing controller and the cell hint
// controller.
//
// Navigation rules, in brief: a merged area counts as one cell; hidden rows
// and columns are stepped over; Ctrl+arrow goes to the edge of the data
// block; Enter and Tab walk inside a multi-cell selection and, on a
// protected sheet, skip locked cells; Page Up/Down keep the focus's place
// on the screen.
//
// Auto-scroll while dragging past an edge is driven by the caller:
// DoScrollingTimer runs one step. The click timer that lets a long press
// select a hyperlink cell without following it is the control's one-shot
// timer (ClickTimer).
//
// Floating objects: a press on an object focuses it (its handles lie above
// everything else); while one is focused the keys move, resize, rotate,
// walk or delete it (ProcessContainerKey) before the cell keys are asked.
// Pressing the focused object again drags it (ContainerDragAndDrop.h).

#include "platform/Geometry.h"
#include "spreadsheet/model/CustomView.h"
#include "spreadsheet/model/base/Listeners.h"
#include "spreadsheet/view/Controller.h"
#include "spreadsheet/view/HitTest.h"

#include <memory>

class TgmSpreadSheetCellHintController;
class TgmSpreadSheetContainer;
class TgmSpreadSheetMergedCellList;
class TgmSpreadSheetOptionsBehavior;
class TgmSpreadSheetTableItems;
class TgmSpreadSheetTableView;
class TgmSpreadSheetTableViewEditingController;
class TgmSpreadSheetTableViewInfo;
class TgmSpreadSheetTableViewSelection;
class TgmSpreadSheetViewTimer;

// A direction of keyboard navigation.
enum TgmSpreadSheetDirection : quint8 { dirLeft, dirUp, dirRight, dirDown };

class TgmSpreadSheetTableViewController : public TgmSpreadSheetCustomViewController,
                                          public TgmSpreadSheetCustomController
{
public:
    TgmSpreadSheetTableViewController(TgmSpreadSheetTableView* AView, TgmSpreadSheetViewInfo* AControl);
    ~TgmSpreadSheetTableViewController() override;

    TgmSpreadSheetTableView* TableView() const { return FTableView; }
    TgmSpreadSheetTableViewInfo* ViewInfo() const;
    TgmSpreadSheetTableViewHitTest* TableHitTest() const { return FHitTest.get(); }
    TgmSpreadSheetTableViewSelection* Selection() const;
    TgmSpreadSheetTableItems* Rows() const;
    TgmSpreadSheetTableItems* Columns() const;
    TgmSpreadSheetMergedCellList* MergedCells() const;
    TgmSpreadSheetOptionsBehavior* OptionsBehavior() const;
    int FocusedRow() const;
    int FocusedColumn() const;
    TgmSpreadSheetTableViewEditingController* EditingController() const { return FEditingController.get(); }
    TgmSpreadSheetCellHintController* CellHintController() const { return FCellHintController.get(); }

    int AnchorColumn() const { return FAnchorColumn; }
    int AnchorRow() const { return FAnchorRow; }
    TgmSpreadSheetTableViewSelectionMode SelectionMode() const { return FSelectionMode; }
    void SetSelectionMode(TgmSpreadSheetTableViewSelectionMode AValue);
    // A mode forced by a caller (a dialog picking a range); smNone when not.
    TgmSpreadSheetTableViewSelectionMode ForcedSelectionMode() const { return FForcedSelectionMode; }
    void SetForcedSelectionMode(TgmSpreadSheetTableViewSelectionMode AValue) { FForcedSelectionMode = AValue; }
    bool ScrollingTimerEnabled() const { return FScrollingTimerEnabled; }
    bool CanClickOnTheCell() const { return FCanClickOnTheCell; }
    // The click timer: a press on the cells starts it (twice the
    // double-click time); when it runs out before the release, the release
    // no longer follows a hyperlink (CancelCellClick).
    TgmSpreadSheetViewTimer* ClickTimer();

    // The sheet's hooks (TgmSpreadSheetCustomViewController).
    bool CanFocusCell(int AColumn, int ARow) override;
    void MakeVisible(int ARow, int AColumn) override;
    bool IsEditing() const override;
    void FocusChanged() override;
    void UpdateUndoActionCount(int& ACount) override;
    void UpdateRedoActionCount(int& ACount) override;
    bool Undo(int ACount) override;
    bool Redo(int ACount) override;

    // The control's hooks (TgmSpreadSheetCustomController).
    void FocusChanged(bool AFocused) override;
    bool ContextPopup(const QPoint& P) override;
    bool CanFocusOnClick() override;
    // The same for a press at the client point P: the editor keeps the
    // focus while the press picks or drags a reference of its formula.
    bool CanFocusOnClickAt(const QPoint& P);
    // A frame of the edited formula's references lies under the client
    // point P.
    bool IsReferenceHighlighterAt(const QPoint& P);
    void DblClick() override;
    TgmSpreadSheetCustomHitTest* GetHitTest() override;
    TgmCustomSpreadSheet* GetSpreadSheet() const override;
    // Over a floating object: its handles' and hyperlink's cursors.
    TgmCursor GetCursor(const QPoint& P) override;
    int GetZoomFactor() const override;
    void UpdateStates() override;
    virtual bool CanDelete() const;
    // Starts or stops auto-scrolling for an unzoomed point.
    virtual void CheckScrollArea(const QPoint& P);
    // One tick of auto-scrolling.
    void DoScrollingTimer();
    // The click on a cell no longer counts as a click (the press lasted).
    void CancelCellClick();
    virtual bool IsCellClickAllowed();

    // Floating objects
    TgmSpreadSheetContainer* FocusedContainer() const;
    // Focuses AValue (nullptr: none; an object of another sheet is
    // ignored). A hidden object shows while it is focused and hides again
    // when it loses the focus.
    void SetFocusedContainer(TgmSpreadSheetContainer* AValue);
    // The keys of a focused object: Tab and Shift+Tab walk the objects,
    // Escape drops the focus, arrows move by a pixel, Shift+arrows resize by
    // a step, Alt+Left/Right rotate by 15 degrees, Delete frees it. Each
    // change is one undo step. True when the key was used.
    bool ProcessContainerKey(int AKey, TgmShiftState AShift);
    // The commands on the focused object, for menus and ribbon buttons.
    bool CanEditFocusedContainer() const;
    void BringFocusedContainerToFront();
    void SendFocusedContainerToBack();
    void DeleteFocusedContainer();
    // Opens the focused object in the object dialog, as one undo step.
    void EditFocusedContainer();
    // Ctrl+Shift+O: selects every cell that has a comment, the focus on the
    // first in reading order; nothing on a sheet without comments.
    void SelectAllComments();

    // The key handling of the sheet (Qt key codes); also what the editor
    // forwards. AKey becomes 0 when the key was used.
    void ProcessKeyDown(int& AKey, TgmShiftState AShift);
    virtual void ProcessCtrlShortCut(int AKey);
    virtual void ProcessCtrlShiftShortCut(int AKey);

    // Navigation
    bool TryGetNextCellIndex(int AIndex, TgmSpreadSheetDirection ADirection, int& AResult);
    int GetNextVisibleIndex(int AIndex, TgmSpreadSheetDirection ADirection);
    int GetDataEdgeIndex(TgmSpreadSheetDirection ADirection);
    void MoveFocusToCell(int ARow, int AColumn, TgmShiftState AShift);
    void MoveFocusToColumn(int AColumn, TgmShiftState AShift);
    void MoveFocusToRow(int ARow, TgmShiftState AShift);
    void FocusNextCell(TgmSpreadSheetDirection ADirection, bool ASkipLocked);
    // The area grown by the non-empty cells around it.
    TRect GetCurrentRegion(const TRect& AArea);
    void SelectCurrentRegion();
    void SelectAllOrCurrentRegion();
    void HideSelectedItems(bool AColumns);
    // The first visible row or column of an area, nullptr-like -1 when none.
    int GetFirstVisibleColumn(const TRect& AArea);
    int GetFirstVisibleRow(const TRect& AArea);
    // Along row (AIsRow) or column AIndex: the first position holding a
    // cell after (before) AStart; 0 backwards and the last index forwards
    // when none.
    int FindNextContentIndex(bool AIsRow, int AIndex, bool AForward, int AStart);

protected:
    void DoKeyDown(int& AKey, TgmShiftState AShift) override;
    void DoKeyUp(int& AKey, TgmShiftState AShift) override;
    void DoKeyPress(QString& AText) override;
    void DoMouseDown(TgmMouseButton AButton, TgmShiftState AShift, int X, int Y) override;
    void DoMouseMove(TgmShiftState AShift, int X, int Y) override;
    void DoMouseUp(TgmMouseButton AButton, TgmShiftState AShift, int X, int Y) override;
    bool DoMouseWheel(TgmShiftState AShift, int AWheelDelta, const QPoint& AMousePos) override;
    virtual std::unique_ptr<TgmSpreadSheetTableViewEditingController> CreateEditingController();
    virtual void SelectByMouse(TgmMouseButton AButton, TgmShiftState AShift, int X, int Y);
    virtual void ProcessGroupButtonClick();
    // The focused object's drags take the press before the cells do.
    TgmSpreadSheetDragAndDropObjectClass GetDragAndDropObjectClass(const QPoint& P) override;

private:
    TgmSpreadSheetTableItems* ItemsForDirection(TgmSpreadSheetDirection ADirection) const;
    bool IsCellEmpty(int ARow, int AColumn) const;
    bool IsCellAcceptable(int ARow, int AColumn, bool AHorizontal) const;
    void ProcessArrowKey(int AKey, TgmShiftState AShift);
    void ProcessHomeEnd(bool AHome, TgmShiftState AShift);
    void ProcessPageKey(bool ADown, TgmShiftState AShift);
    void ProcessSpaceKey(TgmShiftState AShift);
    void GetHitCell(int& ARow, int& AColumn);
    bool FocusNextCellWithoutSkipping(TgmSpreadSheetDirection ADirection, const TRect& AArea, int AAreaIndex,
                                      int& ARow, int& AColumn);
    bool FocusNextUnlockedCell(TgmSpreadSheetDirection ADirection, const TRect& AArea, int AAreaIndex, int& ARow,
                               int& AColumn);
    bool FindUnlockedCellInArea(const TRect& AArea, bool ARowMajor, bool AForward, bool AFromStart, int AStartRow,
                                int AStartColumn, int& ARow, int& AColumn);
    void FirstVisibleCellOfArea(const TRect& AArea, bool AForward, int& ARow, int& AColumn);
    void StartEditingWith(const QString& AText);
    void ToggleFontStyle(int AStyle);
    void ApplyNumberFormat(int AFormat);
    void ApplyOutlineBorders(bool AClear);
    void ScrollLine(bool AVertical, bool AForward);
    // Layout coordinates back to client ones, for the hit test.
    int MulDivZoom(int AValue) const;

    TgmSpreadSheetTableView* FTableView;
    std::unique_ptr<TgmSpreadSheetTableViewHitTest> FHitTest;
    int FAnchorColumn = -1;
    int FAnchorRow = -1;
    bool FCanClickOnTheCell = true;
    std::unique_ptr<TgmSpreadSheetCellHintController> FCellHintController;
    std::unique_ptr<TgmSpreadSheetTableViewEditingController> FEditingController;
    TgmSpreadSheetTableViewSelectionMode FForcedSelectionMode = smNone;
    TgmSpreadSheetTableViewSelectionMode FSelectionMode = smNone;
    bool FScrollingTimerEnabled = false;
    std::unique_ptr<TgmSpreadSheetViewTimer> FClickTimer;
    // The object a left press landed on with its hyperlink, and where it
    // stood: the release follows the link only when the object did not
    // move in between.
    TgmSpreadSheetContainer* FPressedContainer = nullptr;
    TRect FPressedContainerBounds;
};

// The controller factory the control's view side installs in its workbook.
TgmSpreadSheetControllerFactory gmSpreadSheetTableViewControllerFactory(TgmSpreadSheetViewInfo* AControl);
