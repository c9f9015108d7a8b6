#pragma once
// Dragging the focused floating object with the mouse: its body moves it
// (Shift keeps it on one axis), a sizing handle resizes it (corner handles
// keep the aspect of an object that keeps its aspect, and dragging across
// the opposite edge flips it), the rotation handle turns it (Shift snaps to
// 15 degrees). Alt puts the moved object's nearer corner, or the dragged
// handle, on the nearest cell grid line of each axis; Ctrl on a handle
// resizes about the centre. The object follows the mouse as it goes
// (drawn see-through while resized or turned); releasing records the whole
// drag as one undo step, cancelling puts the object back. While Ctrl is
// held during a move the original stays in place and a see-through copy
// follows the mouse, dropped at the release (objects that cannot be
// cloned, such as comments, just move). Pressing or letting go of Shift,
// Ctrl or Alt takes effect at once, without moving the mouse.

#include "spreadsheet/view/ContainerViewInfo.h"
#include "spreadsheet/view/SheetDragAndDrop.h"

#include "platform/Set.h"
#include "spreadsheet/model/Selection.h"

#include <QByteArray>
#include <optional>

class IgmSpreadSheetTableView;
class TgmSpreadSheetContainer;
class TgmSpreadSheetHistoryChangeContainerCommand;
class TgmSpreadSheetTableViewInfo;

class TgmSpreadSheetContainerDragAndDropObject : public TgmSpreadSheetCustomDragAndDropObject
{
public:
    explicit TgmSpreadSheetContainerDragAndDropObject(TgmSpreadSheetViewInfo* AControl);
    ~TgmSpreadSheetContainerDragAndDropObject() override;

    static std::unique_ptr<TuiDragAndDropObject> Create(TgmSpreadSheetViewInfo* AControl)
    {
        return std::make_unique<TgmSpreadSheetContainerDragAndDropObject>(AControl);
    }

    TgmSpreadSheetContainerHitPart Part() const { return FPart; }

    // How a resize treats the edges: corners keep the aspect, the opposite
    // edge moves the other way (about the centre).
    enum TResizeOption : quint8 { roKeepAspect, roSymmetric };
    using TResizeOptions = TuiSet<TResizeOption, 8>;
    // The new unrotated rectangle of a resize: AStart with the dragged
    // handle moved by ADelta (in the object's own frame); crossing the
    // opposite edge gives a rectangle with the flips it implies.
    static QRectF ResizedBounds(const QRectF& AStart, TgmSpreadSheetContainerHitPart APart, const QPointF& ADelta,
                                TResizeOptions AOptions, bool& AFlipX, bool& AFlipY);
    // The way from AP (content coordinates) to the nearer vertical and the
    // nearer horizontal edge of the cell under it (not of its merged area);
    // each replaces ADX or ADY when there is none yet or when it is
    // shorter. Nothing when AP lies on no cell.
    static void CalculateSnapOffset(IgmSpreadSheetTableView& ASheet, const QPoint& AP, std::optional<int>& ADX,
                                    std::optional<int>& ADY);
    // AR moved the shortest way that puts its top-left or its bottom-right
    // corner on a grid line, each axis on its own.
    static TRect SnapToCells(IgmSpreadSheetTableView& ASheet, const TRect& AR);
    int GetDragAndDropCursor(bool AAccepted) const override;
    // The angle of a rotation drag: from the centre to the point, 0 when
    // straight above; snapped to 15 degrees when asked.
    static double RotationAngle(const QPointF& ACentre, const QPointF& APoint, bool ASnap);

protected:
    bool GetImmediateStart() const override { return false; }
    void BeforeBeginDragAndDrop() override;
    void BeginDragAndDrop() override;
    void DragAndDrop(const QPoint& P, bool& AAccepted) override;
    void EndDragAndDrop(bool AAccepted) override;

private:
    void Restore();
    // The object is as it was when the drag began: a release records
    // nothing.
    bool IsWhereItBegan() const;
    TgmSpreadSheetTableViewInfo* Layout() const;
    void DragMove(QPointF ADelta, TgmShiftState AKeys);
    void DragResize(const QPointF& ADelta, TgmShiftState AKeys);
    // The resized rectangle with its dragged edges on grid lines (in the
    // mouse's mirrored frame when the sheet runs right to left).
    TRect SnapResized(const TRect& AR, bool AFlipX, bool AFlipY, bool ASymmetric) const;

    TgmSpreadSheetContainer* FContainer = nullptr;
    TgmSpreadSheetContainerHitPart FPart = chpNone;
    QPoint FStart;
    TRect FStartBounds;
    double FStartAngle = 0;
    bool FStartFlipX = false;
    bool FStartFlipY = false;
    // The object moved from its place during this drag (a Ctrl copy puts
    // it back), and where the copy of a Ctrl move is.
    bool FMoved = false;
    bool FCopying = false;
    TRect FCopyBounds;
    // The object's record from before the drag (content included).
    std::unique_ptr<TgmSpreadSheetHistoryChangeContainerCommand> FSnapshot;
};
