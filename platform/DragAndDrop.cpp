// Driving a mouse drag object.
#include "platform/DragAndDrop.h"

#include "platform/MathUtils.h"

#include <cstdlib>

// Every position starts at the press point, so the threshold is measured from it. The preparing
// hook runs before the immediate-start test and can call off the drag by finishing it.
void TuiDragAndDropObject::Start(const QPoint& P)
{
    FStartPos = P;
    FLastMovePos = P;
    FCurMousePos = P;
    FPrevMousePos = P;
    BeforeBeginDragAndDrop();
    if (!FFinished && GetImmediateStart()) {
        FDragging = true;
        BeginDragAndDrop();
    }
}

void TuiDragAndDropObject::Move(const QPoint& P)
{
    if (FFinished)
        return;
    if (!FDragging) {
        // Reaching the threshold on either axis is enough: a move of (3, 3) still waits, (4, 0)
        // begins.
        if (std::abs(P.x() - FStartPos.x()) < DragThreshold && std::abs(P.y() - FStartPos.y()) < DragThreshold)
            return;
        FDragging = true;
        BeginDragAndDrop();
        if (FFinished)
            return;
    }
    // Kept untranslated, so Repeat can translate it with the zoom in force then.
    FLastMovePos = P;
    bool accepted = true;
    DragAndDrop(TranslateCoords(P), accepted);
    FLastStepAccepted = accepted;
    CheckScrollArea(P);
}

void TuiDragAndDropObject::Repeat()
{
    if (!FDragging || FFinished)
        return;
    bool accepted = true;
    DragAndDrop(TranslateCoords(FLastMovePos), accepted);
    FLastStepAccepted = accepted;
}

void TuiDragAndDropObject::Finish(bool AAccepted)
{
    if (FFinished)
        return;
    // Set before the hook runs, so a nested Finish returns at once and EndDragAndDrop cannot run
    // twice.
    FFinished = true;
    if (FDragging)
        EndDragAndDrop(AAccepted);
    FDragging = false;
}

void TuiDragAndDropObject::DragAndDrop(const QPoint& P, bool& AAccepted)
{
    FCurMousePos = P;
}

QPoint TuiDragAndDropObject::TranslateCoords(const QPoint& P) const
{
    const int zoom = GetZoomFactor();
    return zoom == 100 ? P : QPoint(MulDiv(P.x(), 100, zoom), MulDiv(P.y(), 100, zoom));
}
