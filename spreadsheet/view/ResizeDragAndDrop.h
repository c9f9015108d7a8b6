#pragma once
// Resizing a column or row by dragging the far edge of its header. A dotted
// guide line stays at the item's start edge and another follows the mouse;
// on release the item (and, when it belongs to entirely selected columns or
// rows, every one of them) takes the new size as one undo step; with the
// whole sheet selected the size also becomes the sheet's default. The drag
// works in client device pixels; the size change is unzoomed at the end.

#include "spreadsheet/view/SheetDragAndDrop.h"
#include "spreadsheet/view/HitTest.h"

#include <QRect>

class TgmSpreadSheetTableItems;
class TgmSpreadSheetTableView;

class TgmSpreadSheetResizeTableItemDragAndDropObject : public TgmSpreadSheetCustomDragAndDropObject
{
public:
    explicit TgmSpreadSheetResizeTableItemDragAndDropObject(TgmSpreadSheetViewInfo* AControl);

    int ItemIndex = -1;
    TgmSpreadSheetTableItems* Items = nullptr;
    // Client positions of the fixed line and of the press.
    QPoint ItemStartPos;
    QPoint StartPos;

    bool IsRows() const;
    TgmSpreadSheetTableView* TableView() const;
    int GetDragAndDropCursor(bool AAccepted) const override;
    bool GetImmediateStart() const override { return true; }

protected:
    void BeforeBeginDragAndDrop() override;
    void BeginDragAndDrop() override;
    void DragAndDrop(const QPoint& P, bool& AAccepted) override;
    void EndDragAndDrop(bool AAccepted) override;
    QPoint TranslateCoords(const QPoint& P) const override { return P; }

private:
    int ActualZoom() const;
    QPoint Clamp(const QPoint& P) const;
    QRect LineRect(const QPoint& P) const;
    int Distance(const QPoint& A, const QPoint& B) const;
    void ShowLines();
    void ApplySize();
};

// The drag kind the header elements name for their resize zone.
std::unique_ptr<TuiDragAndDropObject> gmSpreadSheetCreateResizeTableItemDragAndDropObject(TgmSpreadSheetViewInfo* AControl);
