/*
 * Keeps the gradient stops of an editor bar, the selected stop and the marker rectangles by which
 * stops are hit and dragged. Mouse and keyboard input ends in a few operations that change
 * FBrush.GradientPoints or the selection. A change to the points, the bounds or the direction goes
 * through Changed, which rebuilds FMarkers before listeners run, so they see markers that fit the
 * stops. Stop indices are not kept across an insertion or a move: the stop is found again by
 * colour and offset through FindStop.
 */
#include "spreadsheet/dialogs/controllers/GradientStopsModel.h"

#include <algorithm>
#include <cmath>

namespace {

// Also the inset of the track at each end, so the markers of offsets 0 and 1 stay within the
// bounds horizontally.
constexpr int MarkerHalfWidth = 6;

bool SameOffset(double A, double B)
{
    // For offsets from 0 to 1 the tolerance is 0.0001, as the relative part cannot exceed it: 0.5
    // equals 0.50005 but not 0.5002.
    const double tolerance = std::max(std::min(std::abs(A), std::abs(B)) * 0.0001, 0.0001);
    return std::abs(A - B) <= tolerance;
}

} // namespace

TgmSpreadSheetGradientStopsModel::TgmSpreadSheetGradientStopsModel()
{
    FBrush.Style = gpbsGradient;
}

void TgmSpreadSheetGradientStopsModel::SetGradientPoints(const TgmGPBrushGradientPoints& APoints)
{
    FBrush.GradientPoints = APoints;
    // Only lowers an index that would pass the end, to -1 when there are no points;
    // OnSelectionChanged is not raised here.
    FSelectedStopIndex = std::min(FSelectedStopIndex, FBrush.GradientPoints.Count() - 1);
    Changed();
}

void TgmSpreadSheetGradientStopsModel::SetSelectedStopIndex(int AValue)
{
    const int value = std::clamp(AValue, -1, FBrush.GradientPoints.Count() - 1);
    if (value == FSelectedStopIndex)
        return;
    FSelectedStopIndex = value;
    if (OnSelectionChanged)
        OnSelectionChanged();
    // Calls OnChanged directly instead of Changed, since the markers do not depend on the
    // selection.
    if (OnChanged)
        OnChanged();
}

TgmAlphaColor TgmSpreadSheetGradientStopsModel::SelectedStopColor() const
{
    return FSelectedStopIndex >= 0 ? FBrush.GradientPoints.Items(FSelectedStopIndex).Color : 0;
}

void TgmSpreadSheetGradientStopsModel::SetSelectedStopColor(TgmAlphaColor AValue)
{
    if (FSelectedStopIndex < 0)
        return;
    FBrush.GradientPoints.SetColor(FSelectedStopIndex, AValue);
    Changed();
}

void TgmSpreadSheetGradientStopsModel::SetBounds(const TRect& ABounds)
{
    if (ABounds == FBounds)
        return;
    FBounds = ABounds;
    Changed();
}

void TgmSpreadSheetGradientStopsModel::SetRightToLeft(bool AValue)
{
    if (AValue == FRightToLeft)
        return;
    FRightToLeft = AValue;
    Changed();
}

TRect TgmSpreadSheetGradientStopsModel::ContentRect() const
{
    return TRect(FBounds.Left, FBounds.Top + 2, FBounds.Right, FBounds.Bottom - 2);
}

TRect TgmSpreadSheetGradientStopsModel::BarRect() const
{
    const TRect c = ContentRect();
    return TRect(c.Left + 2, c.Top + 2, c.Right - 2, c.Bottom - 2);
}

int TgmSpreadSheetGradientStopsModel::TrackWidth() const
{
    return ContentRect().Width() - 2 * MarkerHalfWidth;
}

int TgmSpreadSheetGradientStopsModel::TrackLeft() const
{
    // Centred in the content: 2 * C.Left + 12 over 2, always exact.
    const TRect c = ContentRect();
    return (c.Left + c.Right - TrackWidth()) / 2;
}

int TgmSpreadSheetGradientStopsModel::MarkerCentre(int AIndex) const
{
    const int x0 = TrackLeft();
    const int w = TrackWidth();
    // With bounds from 0 to 212 the track starts at 6 and is 200 wide, so offset 0.25 lies at 6 +
    // 50 = 56. Right to left it is mirrored within the track: 12 + 200 - 56 = 156.
    const int x = x0 + int(std::lround(FBrush.GradientPoints.Items(AIndex).Offset * w));
    return FRightToLeft ? 2 * x0 + w - x : x;
}

void TgmSpreadSheetGradientStopsModel::CalculateMarkers()
{
    // FMarkers keeps the order of the stops, so an index into it is a stop index; hit testing and
    // dragging rely on this.
    FMarkers.clear();
    for (int i = 0; i < FBrush.GradientPoints.Count(); ++i) {
        const int x = MarkerCentre(i);
        FMarkers.emplace_back(x - MarkerHalfWidth, FBounds.Top, x + MarkerHalfWidth, FBounds.Bottom);
    }
}

void TgmSpreadSheetGradientStopsModel::Changed()
{
    CalculateMarkers();
    if (OnChanged)
        OnChanged();
}

int TgmSpreadSheetGradientStopsModel::StopAtPoint(const QPoint& APoint) const
{
    // Goes from the last stop down, so where markers overlap the later stop is hit. The right and
    // bottom edges lie outside: a marker from 50 to 62 is hit at 61 but not at 62.
    for (int i = int(FMarkers.size()) - 1; i >= 0; --i) {
        const TRect& r = FMarkers[size_t(i)];
        if (APoint.x() >= r.Left && APoint.x() < r.Right && APoint.y() >= r.Top && APoint.y() < r.Bottom)
            return i;
    }
    return -1;
}

int TgmSpreadSheetGradientStopsModel::FindStop(TgmAlphaColor AColor, double AOffset) const
{
    for (int i = FBrush.GradientPoints.Count() - 1; i >= 0; --i) {
        const TgmGPBrushGradientPoint& point = FBrush.GradientPoints.Items(i);
        if (point.Color == AColor && SameOffset(point.Offset, AOffset))
            return i;
    }
    return -1;
}

void TgmSpreadSheetGradientStopsModel::Add()
{
    if (!FAllowModifySchema)
        return;
    constexpr double offset = 0.5;
    FBrush.GradientPoints.Add(offset, 0);
    Changed();
    // The new stop has colour 0 and offset 0.5, and is looked up by these instead of being taken
    // as the last one. Changed has run by then, so its marker exists before it is selected.
    SetSelectedStopIndex(FindStop(0, offset));
}

void TgmSpreadSheetGradientStopsModel::AddAtPoint(const QPoint& APoint)
{
    Add();
    MoveSelectedTo(APoint);
}

void TgmSpreadSheetGradientStopsModel::DeleteSelected()
{
    if (!FAllowModifySchema || FSelectedStopIndex < 0)
        return;
    FBrush.GradientPoints.Delete(FSelectedStopIndex);
    Changed();
    // Only clamps: the stop that took the deleted one's place is selected
    // without a change of index, hence without an event.
    SetSelectedStopIndex(FSelectedStopIndex);
}

void TgmSpreadSheetGradientStopsModel::MoveSelectedTo(const QPoint& APoint)
{
    if (!FAllowModifySchema || FSelectedStopIndex < 0)
        return;
    const int w = TrackWidth();
    // Undoes MarkerCentre: on a 200 wide track starting at 6, x = 56 gives 0.25, or 0.75 right to
    // left. A track without width gives 0 here instead of a division by zero, and points beyond
    // the ends are held at 0 or 1.
    double offset = w > 0 ? double(APoint.x() - TrackLeft()) / w : 0;
    if (offset <= 0)
        offset = 0;
    else if (offset >= 1)
        offset = 1;
    if (FRightToLeft)
        offset = 1 - offset;
    // The colour has to be read before SetOffset, while the index surely still names the moved
    // stop. The index found afterwards is stored directly, so a drag past another stop raises
    // OnChanged but not OnSelectionChanged.
    const TgmAlphaColor color = SelectedStopColor();
    FBrush.GradientPoints.SetOffset(FSelectedStopIndex, offset);
    FSelectedStopIndex = FindStop(color, offset);
    Changed();
}

bool TgmSpreadSheetGradientStopsModel::MouseDown(const QPoint& APoint, bool ALeftButton, bool ADoubleClick)
{
    if (!ALeftButton || ADoubleClick)
        return false;
    SetSelectedStopIndex(StopAtPoint(APoint));
    if (FSelectedStopIndex < 0 || !FAllowModifySchema)
        return false;
    const TRect& marker = FMarkers[size_t(FSelectedStopIndex)];
    // Remembers how far from the marker's centre it was grabbed. MouseMove subtracts this, so a
    // marker pressed 3 pixels right of its centre does not jump by 3 on the first move.
    FCaptureOffset = APoint - QPoint((marker.Left + marker.Right) / 2, (marker.Top + marker.Bottom) / 2);
    FDragging = true;
    return true;
}

void TgmSpreadSheetGradientStopsModel::MouseMove(const QPoint& APoint)
{
    if (FDragging)
        MoveSelectedTo(APoint - FCaptureOffset);
}

void TgmSpreadSheetGradientStopsModel::MouseUp()
{
    FDragging = false;
}

void TgmSpreadSheetGradientStopsModel::DblClick(const QPoint& APoint)
{
    // Relies on the selection left by the press before it, since MouseDown ignores double clicks:
    // a press beside the markers has cleared the selection, so a stop is added at the point.
    if (FSelectedStopIndex < 0)
        AddAtPoint(APoint);
    if (OnDblClick)
        OnDblClick();
}

int TgmSpreadSheetGradientStopsModel::Step() const
{
    // About a hundredth of the track, 2 pixels for a width of 200, but at least 1 so that a key
    // press still moves the stop on a narrow bar.
    return std::max(1, int(std::lround(TrackWidth() / 100.0)));
}

void TgmSpreadSheetGradientStopsModel::KeyDown(TgmGradientStopsKey AKey)
{
    // Stop indices run from the right in a mirrored bar, so the arrows are swapped to follow what
    // the user sees.
    if (FRightToLeft && (AKey == gskLeft || AKey == gskRight))
        AKey = AKey == gskLeft ? gskRight : gskLeft;
    switch (AKey) {
    case gskLeft:
        SetSelectedStopIndex(std::max(FSelectedStopIndex - 1, 0));
        break;
    case gskRight:
        // Needs no upper check, as SetSelectedStopIndex clamps. With nothing selected, -1 + 1
        // selects the first stop, as the left key does through its max.
        SetSelectedStopIndex(FSelectedStopIndex + 1);
        break;
    case gskUp:
    case gskDown:
        if (FSelectedStopIndex >= 0) {
            const TRect& marker = FMarkers[size_t(FSelectedStopIndex)];
            const int shift = AKey == gskUp ? Step() : -Step();
            MoveSelectedTo(QPoint((marker.Left + marker.Right) / 2 + shift, (marker.Top + marker.Bottom) / 2));
        }
        break;
    case gskInsert:
        Add();
        break;
    case gskDelete:
        DeleteSelected();
        break;
    }
}
