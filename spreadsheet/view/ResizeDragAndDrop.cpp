// Row and column resizing by drag.
#include "spreadsheet/view/ResizeDragAndDrop.h"

#include "platform/MathUtils.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/history/HistoryCommands.h"
#include "spreadsheet/view/HeaderViewInfo.h"
#include "spreadsheet/view/TableViewInfo.h"
#include "spreadsheet/view/ViewInfo.h"

// Turns a press on a header edge into a new row or column size. BeforeBeginDragAndDrop picks the
// collection and index from the hit test and works out the fixed guide line, or finishes the drag
// at once when the hit does not fit. While the mouse moves, DragAndDrop redraws the two guide
// lines and leaves the sheet alone. EndDragAndDrop converts the travelled distance to unzoomed
// units, resizes the item and lets ApplySize spread the result over the selection, all inside one
// history action. Items decides the axis for the geometry helpers, so it must be set before they
// are used.
TgmSpreadSheetResizeTableItemDragAndDropObject::TgmSpreadSheetResizeTableItemDragAndDropObject(
    TgmSpreadSheetViewInfo* AControl)
    : TgmSpreadSheetCustomDragAndDropObject(AControl)
{
}

std::unique_ptr<TuiDragAndDropObject> gmSpreadSheetCreateResizeTableItemDragAndDropObject(
    TgmSpreadSheetViewInfo* AControl)
{
    return std::make_unique<TgmSpreadSheetResizeTableItemDragAndDropObject>(AControl);
}

// Gives null when the view is of another type, so callers test the result before using it.
TgmSpreadSheetTableView* TgmSpreadSheetResizeTableItemDragAndDropObject::TableView() const
{
    return dynamic_cast<TgmSpreadSheetTableView*>(View());
}

// The axis is found by comparing Items with the view's row collection, so the answer is false
// until Items is set.
bool TgmSpreadSheetResizeTableItemDragAndDropObject::IsRows() const
{
    return TableView() && Items == TableView()->Rows();
}

int TgmSpreadSheetResizeTableItemDragAndDropObject::GetDragAndDropCursor(bool) const
{
    return IsRows() ? crUiVertSize : crUiHorzSize;
}

int TgmSpreadSheetResizeTableItemDragAndDropObject::ActualZoom() const
{
    TgmSpreadSheetTableView* view = TableView();
    return view ? view->GetZoomFactor() : 100;
}

void TgmSpreadSheetResizeTableItemDragAndDropObject::BeforeBeginDragAndDrop()
{
    TgmSpreadSheetCustomDragAndDropObject::BeforeBeginDragAndDrop();
    TgmSpreadSheetTableView* view = TableView();
    TgmSpreadSheetCustomHitTest* hitTest = HitTest();
    auto* header = hitTest ? dynamic_cast<TgmSpreadSheetTableViewHeaderCellViewInfo*>(hitTest->HitObject()) : nullptr;
    if (!view || !header || header->Index() < 0) {
        Finish(false);
        return;
    }
    StartPos = hitTest->HitPoint();
    // Items has to be chosen before the visibility test below, because IsRows reads it to pick the
    // index limit.
    if (hitTest->GetHitCode(gmHitAtColumnHeader))
        Items = view->Columns();
    else if (hitTest->GetHitCode(gmHitAtRowHeader))
        Items = view->Rows();
    else {
        Finish(false);
        return;
    }
    ItemIndex = header->Index();
    const TRect bounds = header->Bounds();
    // At the last row or column the first half is already true, so GetItemSize is not asked for an
    // index past the limit.
    const bool nextVisible = ItemIndex + 1 > (IsRows() ? gmSpreadSheetMaxRowIndex : gmSpreadSheetMaxColumnIndex) ||
                             Items->GetItemSize(ItemIndex + 1) >= 1;
    QPoint start = nextVisible ? QPoint(bounds.Left, bounds.Top) : QPoint(bounds.Left, bounds.Bottom);
    start -= QPoint(1, 1);
    auto* layout = dynamic_cast<TgmSpreadSheetTableViewInfo*>(view->ViewInfo());
    const int zoom = ActualZoom();
    // The pane offset is looked up with unzoomed coordinates, so the press point is scaled down
    // first. The start edge is then scaled up to client pixels: with no offset, a left edge of 201
    // becomes 200 and, at zoom 150, 300.
    if (layout) {
        const QPoint unzoomed(MulDiv(StartPos.x(), 100, zoom), MulDiv(StartPos.y(), 100, zoom));
        start -= layout->GetPaneContentOffsetAtPoint(unzoomed);
    }
    ItemStartPos = QPoint(MulDiv(start.x(), zoom, 100), MulDiv(start.y(), zoom, 100));
}

QPoint TgmSpreadSheetResizeTableItemDragAndDropObject::Clamp(const QPoint& P) const
{
    auto* layout = dynamic_cast<TgmSpreadSheetTableViewInfo*>(View()->ViewInfo());
    if (!layout)
        return P;
    const TRect cells = layout->CellsArea();
    const TRect bounds = layout->Bounds();
    const int zoom = ActualZoom();
    // Taking the larger of bounds.Right and cells.Left keeps the upper limit from falling below
    // the lower one, which std::clamp requires. With cells.Left 50, bounds.Right 30 and zoom 200,
    // both limits become 100.
    const TRect limit(MulDiv(cells.Left, zoom, 100), MulDiv(cells.Top, zoom, 100),
                      MulDiv(std::max(bounds.Right, cells.Left), zoom, 100),
                      MulDiv(std::max(bounds.Bottom, cells.Bottom), zoom, 100));
    return QPoint(std::clamp(P.x(), limit.Left, limit.Right), std::clamp(P.y(), limit.Top, limit.Bottom));
}

QRect TgmSpreadSheetResizeTableItemDragAndDropObject::LineRect(const QPoint& P) const
{
    const QRect client = View()->Bounds();
    if (IsRows())
        return QRect(client.left(), P.y(), client.width(), 1);
    return QRect(P.x(), client.top(), 1, client.height());
}

// Signed distance from B to A along the resize axis, positive when the item grows. In a
// right-to-left layout columns grow leftwards: a press at 150 released at 120 gives 30, not -30.
int TgmSpreadSheetResizeTableItemDragAndDropObject::Distance(const QPoint& A, const QPoint& B) const
{
    if (IsRows())
        return A.y() - B.y();
    return IsRightToLeftLayout() ? B.x() - A.x() : A.x() - B.x();
}

void TgmSpreadSheetResizeTableItemDragAndDropObject::ShowLines()
{
    Control()->SetGuideLines({LineRect(ItemStartPos), LineRect(Clamp(CurMousePos()))});
}

void TgmSpreadSheetResizeTableItemDragAndDropObject::BeginDragAndDrop()
{
    // Seeding the previous position with the press point gives the first DragAndDrop something to
    // compare against.
    SetPrevMousePos(StartPos);
    ShowLines();
}

void TgmSpreadSheetResizeTableItemDragAndDropObject::DragAndDrop(const QPoint& P, bool& AAccepted)
{
    TgmSpreadSheetCustomDragAndDropObject::DragAndDrop(P, AAccepted);
    // Both points are clamped and measured along one axis, so movement across that axis or beyond
    // the limits does not redraw the lines.
    if (Distance(Clamp(PrevMousePos()), Clamp(CurMousePos())) != 0) {
        SetPrevMousePos(CurMousePos());
        ShowLines();
    }
}

void TgmSpreadSheetResizeTableItemDragAndDropObject::EndDragAndDrop(bool AAccepted)
{
    // The guide lines go before the early return, so they disappear even when the drag never got a
    // collection.
    Control()->SetGuideLines({});
    TgmSpreadSheetTableView* view = TableView();
    if (!view || !Items)
        return;
    // Only the release point is clamped. At zoom 200, a release 50 pixels past the press gives a
    // delta of 25.
    const int delta = MulDiv(Distance(Clamp(CurMousePos()), StartPos), 100, ActualZoom());
    if (AAccepted && delta != 0) {
        TgmSpreadSheetHistory* history = view->SpreadSheet()->History();
        // Declared before the action begins, the lock is released after EndAction on the normal
        // path and on the exception path alike.
        TgmSpreadSheetViewUpdateLock lock(view);
        history->BeginAction<TgmSpreadSheetHistoryChangeRowColumnItemAction>();
        try {
            Items->ResizeItem(ItemIndex, delta);
            // Must follow ResizeItem, since ApplySize reads the item's new size and copies it to
            // the others.
            ApplySize();
        } catch (...) {
            history->EndAction();
            throw;
        }
        history->EndAction();
    }
    view->Invalidate();
}

void TgmSpreadSheetResizeTableItemDragAndDropObject::ApplySize()
{
    TgmSpreadSheetTableView* view = TableView();
    if (Items->GetItemState(ItemIndex) != tisSelected)
        return;
    const int size = Items->GetItemSize(ItemIndex);
    TgmSpreadSheetTableViewSelection* selection = view->Selection();
    const bool rows = IsRows();
    if (rows ? !selection->IsEntireRowSelected(ItemIndex) : !selection->IsEntireColumnSelected(ItemIndex))
        return;
    bool wholeSheet = false;
    for (int i = 0; i < selection->Count(); ++i) {
        const TRect& a = selection->Items(i);
        if (a.Left == 0 && a.Top == 0 && a.Right >= gmSpreadSheetMaxColumnIndex && a.Bottom >= gmSpreadSheetMaxRowIndex)
            wholeSheet = true;
    }
    // For the whole sheet the existing items are resized and the default size is changed, instead
    // of creating an item for every index. The history command is built from Items before
    // SetDefaultSize, while the old default is still in place.
    if (wholeSheet) {
        for (TgmSpreadSheetTableItem* item = Items->First(); item; item = item->NextItem())
            item->SetSize(size);
        TgmSpreadSheetHistory* history = view->SpreadSheet()->History();
        if (history->CanAddCommand())
            history->AddCommand(std::make_unique<TgmSpreadSheetHistoryChangeDefaultSizeCommand>(*Items));
        Items->SetDefaultSize(size);
        return;
    }
    const TRect area = selection->Area();
    const int first = std::max(0, rows ? area.Top : area.Left);
    const int last = std::min(rows ? gmSpreadSheetMaxRowIndex : gmSpreadSheetMaxColumnIndex, rows ? area.Bottom : area.Right);
    // The area may span items that are not entirely selected, so each index is tested. If it
    // covers columns 2 to 5 and just 2 and 5 are entirely selected, 3 and 4 keep their size.
    for (int i = first; i <= last; ++i)
        if (rows ? selection->IsEntireRowSelected(i) : selection->IsEntireColumnSelected(i))
            Items->CreateItem(i)->SetSize(size);
}
