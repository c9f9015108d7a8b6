#pragma once
// Dragging the cell selection: by its fill handle to fill the cells beside
// it, by its border to move the cells (with Ctrl held: to copy them). While
// the drag runs the source stays outlined (the workbook's copy marquee) and
// the selection shows the target; the release applies the drag as one undo
// step, and a refusal or failure selects the source again.
//
// A moved block must fit on the sheet whole: a target that would reach
// past the last row or column is refused, never pushed back onto the edge
// (that would put the cells somewhere the user did not point).

#include "spreadsheet/view/SheetDragAndDrop.h"
#include "spreadsheet/view/HitTest.h"

#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/TableView.h"

#include <functional>


class TgmSpreadSheetTableViewCustomSelectionDragAndDropObject : public TgmSpreadSheetCustomTableViewDragAndDropObject
{
public:
    using TgmSpreadSheetCustomTableViewDragAndDropObject::TgmSpreadSheetCustomTableViewDragAndDropObject;

    // The cell of the press (column, row), inside the source area.
    QPoint CapturedCell() const { return FCapturedCell; }
    // The area the drag started from, and the one it points at now.
    TRect SourceArea() const;
    TRect TargetArea() const;

protected:
    void BeginDragAndDrop() override;
    void EndDragAndDrop(bool AAccepted) override;
    // The selection becomes AArea alone.
    void SelectArea(const TRect& AArea);
    // Does the drag's work on the target.
    virtual void Apply() = 0;
    // Runs AWork as one undo step of the action class, selecting the source
    // before the step begins and the target after, so that undo and redo
    // select them.
    void ApplyInAction(TgmSpreadSheetHistoryActionClass AActionClass, const std::function<void()>& AWork);

    QPoint FCapturedCell;
};

class TgmSpreadSheetTableViewAutoFillDragAndDropObject : public TgmSpreadSheetTableViewCustomSelectionDragAndDropObject
{
public:
    using TgmSpreadSheetTableViewCustomSelectionDragAndDropObject::TgmSpreadSheetTableViewCustomSelectionDragAndDropObject;

    // The direction from the source to the target: the target's far corner
    // against the source, the larger distance winning (ties horizontal);
    // fdNone when the areas share no corner or the corner lies inside.
    static TgmSpreadSheetFillDirection CalculateDirection(const TRect& ASourceArea, const TRect& ATargetArea);
    TgmSpreadSheetFillDirection Direction() const { return FDirection; }
    int GetDragAndDropCursor(bool) const override { return crgmSpreadSheetCross; }

protected:
    void DragAndDrop(const QPoint& P, bool& AAccepted) override;
    void Apply() override;

private:
    TgmSpreadSheetFillDirection FDirection = fdNone;
};

class TgmSpreadSheetTableViewMoveSelectionDragAndDropObject
    : public TgmSpreadSheetTableViewCustomSelectionDragAndDropObject
{
public:
    using TgmSpreadSheetTableViewCustomSelectionDragAndDropObject::TgmSpreadSheetTableViewCustomSelectionDragAndDropObject;

    int GetDragAndDropCursor(bool AAccepted) const override { return AAccepted ? crSizeAll : crNoDrop; }

protected:
    void DragAndDrop(const QPoint& P, bool& AAccepted) override;
    void Apply() override;
};
