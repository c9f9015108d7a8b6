#pragma once
// Dragging the focused floating object with the mouse: its body moves it
// (Shift keeps it on one axis), a sizing handle resizes it (corner handles
// keep the aspect of an object that keeps its aspect, and dragging across
// the opposite edge flips it), the rotation handle turns it (Shift snaps to
// 15 degrees). The object follows the mouse as it goes; releasing records
// the whole drag as one undo step, cancelling puts the object back. Ctrl
// at the release of a move leaves the original in place and drops a copy
// (objects that cannot be cloned, such as comments, just move).

#include "spreadsheet/view/ContainerViewInfo.h"
#include "spreadsheet/view/SheetDragAndDrop.h"

#include <QByteArray>

class TgmSpreadSheetContainer;
class TgmSpreadSheetHistoryChangeContainerCommand;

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

    // The new unrotated rectangle of a resize: AStart with the dragged
    // handle moved by ADelta (in the object's own frame); crossing the
    // opposite edge gives a rectangle with the flips it implies.
    static QRectF ResizedBounds(const QRectF& AStart, TgmSpreadSheetContainerHitPart APart, const QPointF& ADelta,
                                bool AKeepAspect, bool& AFlipX, bool& AFlipY);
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

    TgmSpreadSheetContainer* FContainer = nullptr;
    TgmSpreadSheetContainerHitPart FPart = chpNone;
    QPoint FStart;
    TRect FStartBounds;
    double FStartAngle = 0;
    bool FStartFlipX = false;
    bool FStartFlipY = false;
    // The object's record from before the drag (content included).
    std::unique_ptr<TgmSpreadSheetHistoryChangeContainerCommand> FSnapshot;
};
