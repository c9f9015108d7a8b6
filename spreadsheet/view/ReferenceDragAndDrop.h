#pragma once
// Dragging the frames of a formula's references while the formula is
// edited: the border moves a reference, a corner resizes it, and a press on
// a cell where a reference may be typed adds one and lets the drag grow it.
// Every step rewrites exactly that reference's text in the editor (relative
// to the edited cell, in the workbook's reference style) and keeps the
// positions of the later references in step; a cancelled drag writes the
// text from before it back.

#include "spreadsheet/view/SheetDragAndDrop.h"
#include "platform/Graphics.h"
#include "spreadsheet/view/HitTest.h"

class IgmSpreadSheetInplaceEdit;
class TgmSpreadSheetTableViewEditingController;
class TgmSpreadSheetTableViewReferenceHighlighter;
struct TgmSpreadSheetFormulaReferenceInfo;

class TgmSpreadSheetTableViewReferenceHighlighterCustomDragAndDropObject
    : public TgmSpreadSheetCustomTableViewDragAndDropObject
{
public:
    using TgmSpreadSheetCustomTableViewDragAndDropObject::TgmSpreadSheetCustomTableViewDragAndDropObject;

    // The layout point of the press.
    QPoint CapturePoint() const { return FCapturePoint; }
    const TRect& ContentRect() const { return FContentRect; }
    TgmSpreadSheetTableViewEditingController* EditingController() const;
    IgmSpreadSheetInplaceEdit* Edit() const;
    TgmSpreadSheetTableViewReferenceHighlighter* Highlighter() const;
    TgmSpreadSheetFormulaReferenceInfo* Reference() const { return FReference; }
    int ReferenceIndex() const { return FReferenceIndex; }
    int GetDragAndDropCursor(bool AAccepted) const override { return AAccepted ? FCursor : crDefault; }

protected:
    void BeforeBeginDragAndDrop() override;
    void BeginDragAndDrop() override;
    void DragAndDrop(const QPoint& P, bool& AAccepted) override;
    void EndDragAndDrop(bool AAccepted) override;
    // The cell (the top-left of its merged area) under an absolute point.
    bool GetCellAtAbsolutePoint(const QPoint& P, int& ARow, int& AColumn) const override;
    // Keeps a cell on the sheet.
    virtual void CorrectCellPosition(int& ARow, int& AColumn);
    // Finds the reference the drag changes; False ends the drag.
    virtual bool InitializeReference();
    // Gives the reference AArea and rewrites its text in the editor; nothing
    // when the area is the reference's already, unless AForce.
    void ApplyArea(const TRect& AArea, bool AForce);

    TgmCursor FCursor = crDefault;
    TRect FPrevCellArea;
    TRect FBounds;
    QPoint FCapturePoint;
    TRect FContentRect;
    TgmSpreadSheetFormulaReferenceInfo* FReference = nullptr;
    int FReferenceIndex = -1;
};

class TgmSpreadSheetTableViewReferenceHighlighterMoveDragAndDropObject
    : public TgmSpreadSheetTableViewReferenceHighlighterCustomDragAndDropObject
{
public:
    using TgmSpreadSheetTableViewReferenceHighlighterCustomDragAndDropObject::
        TgmSpreadSheetTableViewReferenceHighlighterCustomDragAndDropObject;

protected:
    void BeginDragAndDrop() override;
    // The moved area stays on the sheet whole.
    void CorrectCellPosition(int& ARow, int& AColumn) override;
    void DragAndDrop(const QPoint& P, bool& AAccepted) override;

private:
    int FColumnDelta = 0;
    int FRowDelta = 0;
};

class TgmSpreadSheetTableViewReferenceHighlighterResizeDragAndDropObject
    : public TgmSpreadSheetTableViewReferenceHighlighterCustomDragAndDropObject
{
public:
    using TgmSpreadSheetTableViewReferenceHighlighterCustomDragAndDropObject::
        TgmSpreadSheetTableViewReferenceHighlighterCustomDragAndDropObject;

    TgmCorner Corner() const { return FCorner; }

protected:
    void BeforeBeginDragAndDrop() override;
    void DragAndDrop(const QPoint& P, bool& AAccepted) override;
    // A cell counts once the mouse passes its middle (AP absolute).
    virtual void GetResizeCell(const QPoint& AP, int& ARow, int& AColumn);
    // The area with the dragged corner at the cell; the corner flips when
    // the area turns over.
    TRect AreaForCell(int ARow, int AColumn);

    TRect FCellsArea;
    TgmCorner FCorner = coBottomRight;
};

class TgmSpreadSheetTableViewReferenceHighlighterAddAreaDragAndDropObject
    : public TgmSpreadSheetTableViewReferenceHighlighterResizeDragAndDropObject
{
public:
    using TgmSpreadSheetTableViewReferenceHighlighterResizeDragAndDropObject::
        TgmSpreadSheetTableViewReferenceHighlighterResizeDragAndDropObject;

protected:
    void BeforeBeginDragAndDrop() override;
    void BeginDragAndDrop() override;
    // Plain cells: the new area grows cell by cell.
    void GetResizeCell(const QPoint&, int&, int&) override {}
    // A new reference of the cell under the press, at the caret.
    bool InitializeReference() override;
};
