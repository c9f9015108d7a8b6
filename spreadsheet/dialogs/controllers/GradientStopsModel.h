#pragma once
// What the gradient stops editor does, apart from widgets: the geometry of
// its bar and markers, and what a press, a drag, a double-click or a key
// does to the stops and to the selected stop. The editor widget
// (TgmSpreadSheetGradientStopsEdit) forwards its events here and paints what
// this computes; tests drive it directly.
//
// Geometry, with B the bounds of the control:
//   content C: B less 2 pixels at the top and at the bottom;
//   bar: C less 2 pixels on every side;
//   track: W = width of C - 12 pixels, starting at X0 = 6 pixels inside C;
//   marker of stop i: 12 pixels wide around X0 + round(offset(i) * W), as
//   high as B; right to left, the markers are mirrored within the track.
//
// The brush keeps its stops in the order they were added, not sorted by
// offset. After a stop was added or moved it is found again by its colour
// and offset (the last match wins), so two equal stops at one place leave
// the later one selected.

#include "platform/GPBrush.h"
#include "platform/Geometry.h"

#include <functional>
#include <vector>

enum TgmGradientStopsKey : quint8 { gskLeft, gskRight, gskUp, gskDown, gskInsert, gskDelete };

class TgmSpreadSheetGradientStopsModel
{
public:
    TgmSpreadSheetGradientStopsModel();

    // The stops; assigning recomputes the markers (the selection is
    // clamped to the new stops).
    const TgmGPBrush& Brush() const { return FBrush; }
    void SetGradientPoints(const TgmGPBrushGradientPoints& APoints);

    // Stops may be added, deleted and moved.
    bool AllowModifySchema() const { return FAllowModifySchema; }
    void SetAllowModifySchema(bool AValue) { FAllowModifySchema = AValue; }

    // Clamped to -1 .. Count - 1; a change fires OnSelectionChanged.
    int SelectedStopIndex() const { return FSelectedStopIndex; }
    void SetSelectedStopIndex(int AValue);
    // 0 when no stop is selected; setting it does nothing then.
    TgmAlphaColor SelectedStopColor() const;
    void SetSelectedStopColor(TgmAlphaColor AValue);

    // Layout
    void SetBounds(const TRect& ABounds);
    const TRect& Bounds() const { return FBounds; }
    bool RightToLeft() const { return FRightToLeft; }
    void SetRightToLeft(bool AValue);
    TRect ContentRect() const;
    TRect BarRect() const;
    int TrackLeft() const;
    int TrackWidth() const;
    // One marker per stop, in stop order.
    const std::vector<TRect>& Markers() const { return FMarkers; }
    // The stop whose marker holds the point, the last one first; -1 for none.
    int StopAtPoint(const QPoint& APoint) const;
    // The stop of that colour at that offset, searched from the last; -1.
    int FindStop(TgmAlphaColor AColor, double AOffset) const;

    // Editing
    // A transparent black stop at 0.5, selected.
    void Add();
    // Add, then the new stop moved to the point.
    void AddAtPoint(const QPoint& APoint);
    // The stop after the deleted one takes its index; deleting the last
    // stop selects the new last one.
    void DeleteSelected();
    // The selected stop to the offset of that x position on the track.
    void MoveSelectedTo(const QPoint& APoint);

    // Input. Answers whether the editor should capture the mouse.
    bool MouseDown(const QPoint& APoint, bool ALeftButton, bool ADoubleClick);
    void MouseMove(const QPoint& APoint);
    void MouseUp();
    bool Dragging() const { return FDragging; }
    // Adds a stop at the point when none is selected, then OnDblClick.
    void DblClick(const QPoint& APoint);
    void KeyDown(TgmGradientStopsKey AKey);

    std::function<void()> OnSelectionChanged;
    std::function<void()> OnDblClick;
    // The stops or the markers changed: repaint.
    std::function<void()> OnChanged;

private:
    void CalculateMarkers();
    int MarkerCentre(int AIndex) const;
    // Round(W / 100), at least 1.
    int Step() const;
    void Changed();

    bool FAllowModifySchema = true;
    TgmGPBrush FBrush;
    QPoint FCaptureOffset;
    bool FDragging = false;
    int FSelectedStopIndex = -1;
    std::vector<TRect> FMarkers;
    TRect FBounds;
    bool FRightToLeft = false;
};
