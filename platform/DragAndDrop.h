#pragma once
// A mouse drag run as an object: the control makes it when a press lands on
// a place that drags (its class comes from the hit test), begins it at once
// or once the mouse has moved past the drag threshold, feeds it every mouse
// move, and ends it on release (accepted) or on Escape (not accepted).
// Points are the control's client coordinates, device pixels.

#include <QPoint>

class TuiDragAndDropObject
{
public:
    TuiDragAndDropObject() = default;
    virtual ~TuiDragAndDropObject() = default;
    TuiDragAndDropObject(const TuiDragAndDropObject&) = delete;
    TuiDragAndDropObject& operator=(const TuiDragAndDropObject&) = delete;

    // Mouse distance that starts a drag that does not start at once.
    static constexpr int DragThreshold = 4;

    QPoint CurMousePos() const { return FCurMousePos; }
    QPoint PrevMousePos() const { return FPrevMousePos; }
    void SetPrevMousePos(const QPoint& P) { FPrevMousePos = P; }
    bool Dragging() const { return FDragging; }
    bool Finished() const { return FFinished; }
    // The cursor while dragging (a cursor id, 0 the default).
    virtual int GetDragAndDropCursor(bool AAccepted) const { return 0; }
    // True: the drag begins at the press, without a threshold.
    virtual bool GetImmediateStart() const { return false; }

    // The driving of the control.
    // The press at P: prepares, and begins when the drag starts at once.
    void Start(const QPoint& P);
    // A mouse move: begins once past the threshold, then drags with the
    // point through TranslateCoords.
    void Move(const QPoint& P);
    // Release (True) or cancel (False); a drag never begun just finishes.
    void Finish(bool AAccepted);
    // The last mouse move again, for a modifier key that went down or up:
    // the drag takes the key's meaning without the mouse moving.
    void Repeat();
    // Whether the last step accepted the drop where the mouse is (the
    // cursor shows "no drop" where it does not).
    bool LastStepAccepted() const { return FLastStepAccepted; }

protected:
    virtual int GetZoomFactor() const { return 100; }
    virtual void BeforeBeginDragAndDrop() {}
    virtual void BeginDragAndDrop() {}
    // Stores the position; subclasses move their feedback after calling it.
    virtual void DragAndDrop(const QPoint& P, bool& AAccepted);
    virtual void EndDragAndDrop(bool AAccepted) {}
    // A mouse point as the drag works with it: unzoomed.
    virtual QPoint TranslateCoords(const QPoint& P) const;
    // The mouse is near an edge: the owner may scroll.
    virtual void CheckScrollArea(const QPoint& P) {}

private:
    QPoint FStartPos;
    QPoint FCurMousePos;
    QPoint FPrevMousePos;
    QPoint FLastMovePos;
    bool FLastStepAccepted = true;
    bool FDragging = false;
    bool FFinished = false;
};
