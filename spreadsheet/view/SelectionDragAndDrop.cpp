// Dragging the cell selection: fill handle and move or copy.
#include "spreadsheet/view/SelectionDragAndDrop.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ClipboardArea.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/view/TableViewInfo.h"
#include "spreadsheet/view/ViewInfo.h"

#include <QBuffer>

// --- common part -------------------------------------------------------------------------------

TRect TgmSpreadSheetTableViewCustomSelectionDragAndDropObject::SourceArea() const
{
    // The source lives in the control's clipboard area rather than in this object, so it is
    // meaningful from Initialize in BeginDragAndDrop until Reset in EndDragAndDrop.
    return Control()->ClipboardArea().Area();
}

TRect TgmSpreadSheetTableViewCustomSelectionDragAndDropObject::TargetArea() const
{
    // The live selection is the target, so any call to SelectArea changes what this returns.
    TgmSpreadSheetTableView* view = TableView();
    return view ? view->Selection()->Area() : TRect(-1, -1, -1, -1);
}

void TgmSpreadSheetTableViewCustomSelectionDragAndDropObject::SelectArea(const TRect& AArea)
{
    // The focused cell is read before Clear and handed back to Add, so the focus stays where it
    // was while the area changes. The update pair groups the clearing and adding into one change.
    TgmSpreadSheetTableViewSelection* selection = TableView()->Selection();
    const int row = selection->FocusedRow();
    const int column = selection->FocusedColumn();
    selection->BeginUpdate();
    selection->Clear();
    selection->Add(AArea, {}, row, column);
    selection->EndUpdate();
}

void TgmSpreadSheetTableViewCustomSelectionDragAndDropObject::BeginDragAndDrop()
{
    TgmSpreadSheetCustomTableViewDragAndDropObject::BeginDragAndDrop();
    TgmSpreadSheetTableView* view = TableView();
    if (!view) {
        Finish(false);
        return;
    }
    const TRect area = view->Selection()->Area();
    int row = area.Top;
    int column = area.Left;
    GetCellAtLayoutPoint(TranslateCoords(CurMousePos()), row, column);
    // A press on the border can land on a neighbouring cell, so the captured cell is pulled back
    // into the area. With columns 2 to 5 selected, a press that hits column 6 is stored as 5. Note
    // the order: x holds the column and y the row.
    FCapturedCell = QPoint(std::clamp(column, area.Left, area.Right), std::clamp(row, area.Top, area.Bottom));
    // The source stays outlined while the selection shows the target.
    Control()->ClipboardArea().Initialize(view, area);
}

void TgmSpreadSheetTableViewCustomSelectionDragAndDropObject::EndDragAndDrop(bool AAccepted)
{
    TgmSpreadSheetTableView* view = TableView();
    // Copied before anything runs, since each failure path needs it to put the selection back.
    const TRect source = SourceArea();
    try {
        // A release on the unchanged source does no work and opens no undo step. A refused drag
        // takes the other branch, which selects the source again.
        if (view && AAccepted && Accepted() && TargetArea() != source)
            Apply();
        else if (view)
            SelectArea(source);
    } catch (const EuiAbort&) {
        // An abort is a quiet cancel: no message is shown, and control continues to the common
        // ending below.
        SelectArea(source);
    } catch (const EgmException& E) {
        // This path rethrows and so never reaches the common ending, which is why it resets the
        // clipboard area and calls the inherited EndDragAndDrop itself.
        SelectArea(source);
        Control()->ClipboardArea().Reset();
        // The control swallows what a mouse handler throws: the refusal is
        // told here.
        if (IgmSpreadSheetDialogs* dialogs = view->SpreadSheet()->Dialogs())
            dialogs->ShowMessage(nullptr, E.Message(), QString(), mdkError, mdbOk);
        TgmSpreadSheetCustomTableViewDragAndDropObject::EndDragAndDrop(AAccepted);
        throw;
    }
    Control()->ClipboardArea().Reset();
    TgmSpreadSheetCustomTableViewDragAndDropObject::EndDragAndDrop(AAccepted);
}

void TgmSpreadSheetTableViewCustomSelectionDragAndDropObject::ApplyInAction(
    TgmSpreadSheetHistoryActionClass AActionClass, const std::function<void()>& AWork)
{
    TgmSpreadSheetTableView* view = TableView();
    const TRect source = SourceArea();
    // Both areas are read before the first SelectArea call, because selecting the source would
    // otherwise overwrite the target.
    const TRect target = TargetArea();
    TgmSpreadSheetHistory* history = view->SpreadSheet()->History();
    SelectArea(source);
    history->BeginAction(AActionClass);
    try {
        SelectArea(target);
        AWork();
    } catch (...) {
        // The action is closed on failure too, so BeginAction stays balanced before the exception
        // moves on to EndDragAndDrop.
        history->EndAction();
        throw;
    }
    history->EndAction();
}

// --- auto-fill ---------------------------------------------------------------------------------

TgmSpreadSheetFillDirection TgmSpreadSheetTableViewAutoFillDragAndDropObject::CalculateDirection(
    const TRect& ASourceArea, const TRect& ATargetArea)
{
    int row = 0;
    int column = 0;
    // The shared corner is the one that stayed put, and the opposite corner of the target is
    // measured. Equal areas pass this first test and end as fdNone, because both distances are
    // zero.
    if (ASourceArea.Right == ATargetArea.Right && ASourceArea.Bottom == ATargetArea.Bottom) {
        row = ATargetArea.Top;
        column = ATargetArea.Left;
    } else if (ASourceArea.Left == ATargetArea.Left && ASourceArea.Top == ATargetArea.Top) {
        row = ATargetArea.Bottom;
        column = ATargetArea.Right;
    } else
        return fdNone;
    const int horizontal = column < ASourceArea.Left    ? ASourceArea.Left - column
                           : column > ASourceArea.Right ? column - ASourceArea.Right
                                                        : 0;
    const int vertical = row < ASourceArea.Top      ? ASourceArea.Top - row
                         : row > ASourceArea.Bottom ? row - ASourceArea.Bottom
                                                    : 0;
    if (horizontal == 0 && vertical == 0)
        return fdNone;
    // With a source of columns 2 to 4 and rows 2 to 3, and a target reaching column 5 and row 7,
    // the horizontal distance is 1 and the vertical one 4, so the result is fdDown.
    if (vertical > horizontal)
        return row < ASourceArea.Top ? fdUp : fdDown;
    return column < ASourceArea.Left ? fdLeft : fdRight;
}

void TgmSpreadSheetTableViewAutoFillDragAndDropObject::DragAndDrop(const QPoint& P, bool& AAccepted)
{
    int row = -1;
    int column = -1;
    if (GetCellAtLayoutPoint(P, row, column)) {
        const TRect source = SourceArea();
        TRect target = source;
        // The area passed on is the source stretched to take in the cell under the pointer.
        FDirection = CalculateDirection(source, TRect(std::min(source.Left, column), std::min(source.Top, row),
                                                      std::max(source.Right, column), std::max(source.Bottom, row)));
        // A fill runs along one axis, so one edge follows the pointer and the smaller offset of a
        // diagonal drag is ignored. In the example of column 5 and row 7, Bottom becomes 7 and
        // Right stays 4.
        switch (FDirection) {
        case fdLeft: target.Left = column; break;
        case fdRight: target.Right = column; break;
        case fdUp: target.Top = row; break;
        case fdDown: target.Bottom = row; break;
        default:
            // Inside the source: the part left of and above the cell stays
            // (the rest is cleared on release).
            target.Right = column;
            target.Bottom = row;
            break;
        }
        SelectArea(target);
    }
    // When no cell lies under the pointer, FDirection still holds the value from the last cell
    // hit, and acceptance follows that. Before the first hit it is fdNone.
    AAccepted = FDirection != fdNone;
    TgmSpreadSheetTableViewCustomSelectionDragAndDropObject::DragAndDrop(P, AAccepted);
}

void TgmSpreadSheetTableViewAutoFillDragAndDropObject::Apply()
{
    TgmSpreadSheetTableView* view = TableView();
    // Held as local copies because ApplyInAction changes the selection before the work runs. The
    // lambda may refer to them, as it is called before this method returns.
    const TRect source = SourceArea();
    const TRect target = TargetArea();
    ApplyInAction(&TgmSpreadSheetHistoryAutoFillAction::Create, [&] { view->FillData(source, target); });
}

// --- move and copy ---------------------------------------------------------------------------

void TgmSpreadSheetTableViewMoveSelectionDragAndDropObject::DragAndDrop(const QPoint& P, bool& AAccepted)
{
    int row = -1;
    int column = -1;
    AAccepted = GetCellAtLayoutPoint(P, row, column);
    if (AAccepted) {
        const TRect source = SourceArea();
        // Offsets are counted from the captured cell, so the block keeps its place under the
        // pointer. With source columns 2 to 4 grabbed at column 3, pointing at column 8 gives an
        // offset of 5 and a target of 7 to 9.
        int columnDelta = column - FCapturedCell.x();
        int rowDelta = row - FCapturedCell.y();
        // A source that spans all columns can move only up or down, and one that spans all rows
        // only sideways. Without this, any sideways slip of the mouse would push it off the sheet.
        if (source.Left == 0 && source.Right >= gmSpreadSheetMaxColumnIndex)
            columnDelta = 0;
        if (source.Top == 0 && source.Bottom >= gmSpreadSheetMaxRowIndex)
            rowDelta = 0;
        TRect target = gmRectOffset(source, columnDelta, rowDelta);
        if (!gmSpreadSheetIsEntireRow(target) && !gmSpreadSheetIsEntireColumn(target) && target.Left >= 0 &&
            target.Top >= 0 && target.Right <= gmSpreadSheetMaxColumnIndex && target.Bottom <= gmSpreadSheetMaxRowIndex) {
            // Merged cells under the target may move its top left corner. The extent is taken from
            // the source again, so the block does not grow with the expansion, but it may now
            // cross the sheet's edge and is tested once more.
            const TRect expanded = TableView()->MergedCells()->ExpandArea(target);
            target = TRect(expanded.Left, expanded.Top, expanded.Left + source.Width(),
                           expanded.Top + source.Height());
        }
        // A block that would leave the sheet is refused where it is.
        AAccepted = target.Left >= 0 && target.Top >= 0 && target.Right <= gmSpreadSheetMaxColumnIndex &&
                    target.Bottom <= gmSpreadSheetMaxRowIndex;
        // A refused position leaves the selection on the last accepted target.
        if (AAccepted)
            SelectArea(target);
    }
    TgmSpreadSheetTableViewCustomSelectionDragAndDropObject::DragAndDrop(P, AAccepted);
}

void TgmSpreadSheetTableViewMoveSelectionDragAndDropObject::Apply()
{
    TgmSpreadSheetTableView* view = TableView();
    const TRect source = SourceArea();
    const TRect target = TargetArea();
    if (target.Left < 0 || target.Top < 0 || target.Right < target.Left || target.Bottom < target.Top)
        return;
    // Ctrl is read when the drag is released, so the user can still switch between moving and
    // copying during the drag.
    const bool copy = Control()->KeyboardState().Contains(ssCtrl);
    // This and the checks below come before ApplyInAction, so a refusal leaves no entry in the
    // history.
    if (view->GetFocusedContainerIndex() >= 0 || view->Selection()->Count() != 1)
        throw EgmSpreadSheetError(sgmErrorInvalidSelection.Text());
    // Both modes overwrite the target, but only a move empties the source, so a copy skips the
    // second check.
    view->CheckCanModifyArea(cmmReplace, target);
    if (!copy)
        view->CheckCanModifyArea(cmmClear, source);
    bool occupied = false;
    view->ForEachCell(target, [&occupied](TgmSpreadSheetCell* ACell) { occupied = occupied || !ACell->IsEmpty(); });
    if (occupied) {
        // Without a dialog service the replacement goes ahead unasked.
        IgmSpreadSheetDialogs* dialogs = view->SpreadSheet()->Dialogs();
        if (dialogs && !dialogs->ShowConfirmation(sgmReplaceCellsDataConfirmation.Text()))
            uiAbort();
    }
    ApplyInAction(&TgmSpreadSheetHistoryDragAndDropAction::Create, [&] {
        if (copy) {
            QBuffer stream;
            stream.open(QIODevice::ReadWrite);
            view->CopyCellDataToStream(source, stream);
            // Writing leaves the buffer positioned at its end, so it is rewound before the paste
            // reads it.
            stream.seek(0);
            view->PasteCellDataFromStream(QPoint(target.Left, target.Top), stream);
        } else
            view->MoveCells(source, QPoint(target.Left, target.Top));
    });
}
