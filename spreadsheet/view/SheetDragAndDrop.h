#pragma once
// The bases of the drags inside the workbook control: a drag belongs to the
// active sheet, works with its zoom and its scroll offset (a point is
// unzoomed and moved by the content offset of the pane under it) and takes
// the sheet's right-to-left mirroring once, when it begins. The cell-based
// base adds cell positions and cell rectangles in content coordinates.

#include "platform/DragAndDrop.h"
#include "platform/Geometry.h"

#include <memory>

class IgmSpreadSheetTableView;
class TgmSpreadSheetCustomHitTest;
class TgmSpreadSheetCustomView;
class TgmSpreadSheetViewInfo;

class TgmSpreadSheetCustomDragAndDropObject : public TuiDragAndDropObject
{
public:
    explicit TgmSpreadSheetCustomDragAndDropObject(TgmSpreadSheetViewInfo* AControl) : FControl(AControl) {}

    TgmSpreadSheetViewInfo* Control() const { return FControl; }
    // The control's active sheet.
    TgmSpreadSheetCustomView* View() const;
    // The hit test of the controller that holds the mouse.
    TgmSpreadSheetCustomHitTest* HitTest() const;
    // The content coordinates of the client origin.
    QPoint ContentOrigin() const;
    bool IsRightToLeftLayout() const { return FIsRightToLeftLayout; }

protected:
    int GetZoomFactor() const override;
    void BeforeBeginDragAndDrop() override;
    // Unzoomed, plus the content offset of the pane under the point.
    QPoint TranslateCoords(const QPoint& P) const override;
    // Hands the unzoomed point to the sheet controller's auto-scroll check.
    void CheckScrollArea(const QPoint& P) override;

    bool FIsRightToLeftLayout = false;
    TRect FRightToLeftClientBounds;

private:
    TgmSpreadSheetViewInfo* FControl;
};

class TgmSpreadSheetCustomCellBasedDragAndDropObject : public TgmSpreadSheetCustomDragAndDropObject
{
public:
    using TgmSpreadSheetCustomDragAndDropObject::TgmSpreadSheetCustomDragAndDropObject;

    // The cell's (or its merged area's) rectangle in content coordinates;
    // all edges 0 without a worksheet.
    TRect GetAbsoluteCellBounds(int ARow, int AColumn, bool AExpandMerged) const;
    virtual bool GetCellAtAbsolutePoint(const QPoint& P, int& ARow, int& AColumn) const;
    // Row and column -1 when the point holds no cell.
    void GetCellAtPoint(const QPoint& P, int& ARow, int& AColumn) const;
    static QPoint ConstrainPoint(const QPoint& P, const TRect& R);
    QPoint CorrectPointForRightToLeft(const QPoint& P) const;
    QPoint ClientToContent(const QPoint& P) const { return P + ContentOrigin(); }
    TRect ClientRectToContent(const TRect& R) const;
    TRect ContentRectToClient(const TRect& R) const;

protected:
    void BeforeBeginDragAndDrop() override;

    IgmSpreadSheetTableView* FTableViewIntf = nullptr;
};

class TgmSpreadSheetTableView;
class TgmSpreadSheetTableViewController;
class TgmSpreadSheetTableViewInfo;

// The base of the drags on a worksheet's cells: they start at the press,
// without a threshold, and remember whether the last mouse move was
// accepted, which decides whether the release applies the drag.
class TgmSpreadSheetCustomTableViewDragAndDropObject : public TgmSpreadSheetCustomCellBasedDragAndDropObject
{
public:
    using TgmSpreadSheetCustomCellBasedDragAndDropObject::TgmSpreadSheetCustomCellBasedDragAndDropObject;

    // The active worksheet, its layout and its controller; nullptr when the
    // active sheet is none.
    TgmSpreadSheetTableView* TableView() const;
    TgmSpreadSheetTableViewInfo* Layout() const;
    TgmSpreadSheetTableViewController* TableController() const;
    bool GetImmediateStart() const override { return true; }
    bool Accepted() const { return FAccepted; }

protected:
    void DragAndDrop(const QPoint& P, bool& AAccepted) override;
    // The cell under a layout point (as DragAndDrop receives it); False
    // when there is none.
    bool GetCellAtLayoutPoint(const QPoint& P, int& ARow, int& AColumn) const;

private:
    bool FAccepted = false;
};

// The factory of a drag kind, for the elements that name it.
template <typename TDrag>
std::unique_ptr<TuiDragAndDropObject> gmCreateDragAndDropObject(TgmSpreadSheetViewInfo* AControl)
{
    return std::make_unique<TDrag>(AControl);
}
