// The drag bases.
#include "spreadsheet/view/SheetDragAndDrop.h"

#include "platform/MathUtils.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/Controller.h"
#include "spreadsheet/view/TableViewController.h"
#include "spreadsheet/view/TableViewInfo.h"
#include "spreadsheet/view/ViewInfo.h"

TgmSpreadSheetCustomView* TgmSpreadSheetCustomDragAndDropObject::View() const
{
    return FControl->SpreadSheet()->ActiveSheet();
}

// Prefers the controller that has captured the mouse, so the hit data stays with it while the
// pointer is over something else. Without a capture the active sheet's controller answers. With
// neither the result is nullptr, which a caller has to expect.
TgmSpreadSheetCustomHitTest* TgmSpreadSheetCustomDragAndDropObject::HitTest() const
{
    if (TgmSpreadSheetCustomController* controller = FControl->CapturedController())
        return controller->HitTest();
    if (TgmSpreadSheetCustomView* view = View())
        if (auto* controller = dynamic_cast<TgmSpreadSheetCustomController*>(view->Controller()))
            return controller->HitTest();
    return nullptr;
}

QPoint TgmSpreadSheetCustomDragAndDropObject::ContentOrigin() const
{
    TgmSpreadSheetCustomView* view = View();
    return view ? view->ViewInfo()->GetContentOrigin() : QPoint();
}

int TgmSpreadSheetCustomDragAndDropObject::GetZoomFactor() const
{
    TgmSpreadSheetCustomView* view = View();
    return view ? view->GetZoomFactor() : 100;
}

void TgmSpreadSheetCustomDragAndDropObject::BeforeBeginDragAndDrop()
{
    TgmSpreadSheetCustomView* view = View();
    if (!view)
        return;
    // Both values are kept for the whole drag, and CorrectPointForRightToLeft mirrors with them.
    // Without an active sheet they keep their defaults, so points are not mirrored.
    FRightToLeftClientBounds = TRect::FromQRect(view->Bounds());
    FIsRightToLeftLayout = view->ViewInfo()->IsRightToLeftLayout();
}

QPoint TgmSpreadSheetCustomDragAndDropObject::TranslateCoords(const QPoint& P) const
{
    // The base call comes first because the pane is looked up with the point it returns. The
    // offset is computed from the point before it is added, so the lookup still sees a position in
    // the window and not one in the scrolled content.
    QPoint result = TuiDragAndDropObject::TranslateCoords(P);
    if (TgmSpreadSheetCustomView* view = View())
        if (auto* layout = dynamic_cast<TgmSpreadSheetTableViewInfo*>(view->ViewInfo()))
            result += layout->GetPaneContentOffsetAtPoint(result);
    return result;
}

void TgmSpreadSheetCustomDragAndDropObject::CheckScrollArea(const QPoint& P)
{
    const int zoom = GetZoomFactor();
    // Removes the zoom: at 200 a mouse x of 300 becomes 150. At 100 the point passes unchanged and
    // the two divisions are skipped.
    const QPoint p = zoom == 100 ? P : QPoint(MulDiv(P.x(), 100, zoom), MulDiv(P.y(), 100, zoom));
    if (TgmSpreadSheetCustomView* view = View())
        if (auto* controller = dynamic_cast<TgmSpreadSheetTableViewController*>(view->Controller()))
            controller->CheckScrollArea(p);
}

// --- cell based -------------------------------------------------------------------------------

void TgmSpreadSheetCustomCellBasedDragAndDropObject::BeforeBeginDragAndDrop()
{
    TgmSpreadSheetCustomDragAndDropObject::BeforeBeginDragAndDrop();
    // The cast gives nullptr when the active sheet offers no cell interface. GetAbsoluteCellBounds
    // and GetCellAtAbsolutePoint test for that, so the drag then simply finds no cells.
    FTableViewIntf = dynamic_cast<IgmSpreadSheetTableView*>(View());
}

TRect TgmSpreadSheetCustomCellBasedDragAndDropObject::GetAbsoluteCellBounds(int ARow, int AColumn,
                                                                           bool AExpandMerged) const
{
    return FTableViewIntf ? FTableViewIntf->GetCellAbsoluteBounds(ARow, AColumn, AExpandMerged) : TRect();
}

bool TgmSpreadSheetCustomCellBasedDragAndDropObject::GetCellAtAbsolutePoint(const QPoint& P, int& ARow,
                                                                            int& AColumn) const
{
    if (!FTableViewIntf)
        return false;
    return FTableViewIntf->GetCellAtAbsolutePoint(CorrectPointForRightToLeft(P), ARow, AColumn);
}

void TgmSpreadSheetCustomCellBasedDragAndDropObject::GetCellAtPoint(const QPoint& P, int& ARow, int& AColumn) const
{
    if (!GetCellAtAbsolutePoint(P, ARow, AColumn)) {
        ARow = -1;
        AColumn = -1;
    }
}

QPoint TgmSpreadSheetCustomCellBasedDragAndDropObject::ConstrainPoint(const QPoint& P, const TRect& R)
{
    // std::clamp needs a lower bound that is not above the upper one, hence the std::max. For a
    // reversed rectangle from 50 to 20 the result is 50. The far edges count as inside, so the
    // result may equal R.Right or R.Bottom.
    return QPoint(std::clamp(P.x(), R.Left, std::max(R.Left, R.Right)),
                  std::clamp(P.y(), R.Top, std::max(R.Top, R.Bottom)));
}

QPoint TgmSpreadSheetCustomCellBasedDragAndDropObject::CorrectPointForRightToLeft(const QPoint& P) const
{
    if (!FIsRightToLeftLayout)
        return P;
    const QPoint origin = ContentOrigin();
    const int left = FRightToLeftClientBounds.Left + origin.x();
    const int right = FRightToLeftClientBounds.Right + origin.x();
    // Mirrors x inside the client area, expressed in content coordinates. With bounds 0 to 800 and
    // an origin of 100, left is 100 and right 900, so x 150 becomes 849. The minus 1 is there
    // because the right edge is exclusive: the first pixel, 100, maps to the last one, 899.
    return QPoint(left + right - P.x() - 1, P.y());
}

TRect TgmSpreadSheetCustomCellBasedDragAndDropObject::ClientRectToContent(const TRect& R) const
{
    const QPoint o = ContentOrigin();
    return TRect(R.Left + o.x(), R.Top + o.y(), R.Right + o.x(), R.Bottom + o.y());
}

TRect TgmSpreadSheetCustomCellBasedDragAndDropObject::ContentRectToClient(const TRect& R) const
{
    const QPoint o = ContentOrigin();
    return TRect(R.Left - o.x(), R.Top - o.y(), R.Right - o.x(), R.Bottom - o.y());
}

// --- worksheet drags --------------------------------------------------------------------------

TgmSpreadSheetTableView* TgmSpreadSheetCustomTableViewDragAndDropObject::TableView() const
{
    return dynamic_cast<TgmSpreadSheetTableView*>(View());
}

TgmSpreadSheetTableViewInfo* TgmSpreadSheetCustomTableViewDragAndDropObject::Layout() const
{
    TgmSpreadSheetTableView* view = TableView();
    return view ? dynamic_cast<TgmSpreadSheetTableViewInfo*>(view->ViewInfo()) : nullptr;
}

TgmSpreadSheetTableViewController* TgmSpreadSheetCustomTableViewDragAndDropObject::TableController() const
{
    TgmSpreadSheetTableView* view = TableView();
    return view ? dynamic_cast<TgmSpreadSheetTableViewController*>(view->Controller()) : nullptr;
}

void TgmSpreadSheetCustomTableViewDragAndDropObject::DragAndDrop(const QPoint& P, bool& AAccepted)
{
    TgmSpreadSheetCustomCellBasedDragAndDropObject::DragAndDrop(P, AAccepted);
    // Read only after the base has run, because AAccepted is a reference that the base may change.
    FAccepted = AAccepted;
}

bool TgmSpreadSheetCustomTableViewDragAndDropObject::GetCellAtLayoutPoint(const QPoint& P, int& ARow,
                                                                         int& AColumn) const
{
    // The content origin is added here and the mirroring follows in GetCellAtAbsolutePoint, so a
    // caller must pass a point to which neither has been applied.
    return GetCellAtAbsolutePoint(ClientToContent(P), ARow, AColumn);
}
