// Drop arrows.
#include "platform/PlaceArrows.h"

namespace {

constexpr int ArrowSize = 5;

// The edge the arrows point at.
int EdgeX(const QRect& R, TuiArrowPlace ASide)
{
    // The right end counts as exclusive, so the last column inside the rectangle is one less.
    return ASide == apLeft ? R.x() : uiRectRight(R) - 1;
}

} // namespace

void TuiPlaceArrows::MoveTo(const QRect& R, TuiArrowPlace ASide)
{
    if (FVisible && R == FPlace && ASide == FSide)
        return;
    // Called twice: first for the old place while FPlace still holds it, then for the new one.
    // Hidden arrows have no old place, and Invalidate then reports nothing.
    Invalidate();
    FPlace = R;
    FSide = ASide;
    FVisible = true;
    Invalidate();
}

void TuiPlaceArrows::Hide()
{
    if (!FVisible)
        return;
    // Must come before FVisible is cleared, as Invalidate is silent for hidden arrows.
    Invalidate();
    FVisible = false;
}

QRect TuiPlaceArrows::Bounds() const
{
    if (!FVisible)
        return QRect();
    const int x = EdgeX(FPlace, FSide);
    // With the edge at 20 this spans 15 up to 26, the end excluded, and so takes in the corners
    // drawn at 15 and 25.
    return uiRect(x - ArrowSize, FPlace.y(), x + ArrowSize + 1, uiRectBottom(FPlace));
}

void TuiPlaceArrows::Draw(TuiCanvas& ACanvas) const
{
    if (!FVisible)
        return;
    const int x = EdgeX(FPlace, FSide);
    const int top = FPlace.y();
    const int bottom = uiRectBottom(FPlace) - 1;
    const TuiPen pen{FBorderColor, 1, psSolid};
    // One arrow points down from the top edge, the other up from the bottom.
    QPolygon down;
    down << QPoint(x - ArrowSize, top) << QPoint(x + ArrowSize, top) << QPoint(x, top + ArrowSize);
    ACanvas.Polygon(down, pen, FColor);
    QPolygon up;
    up << QPoint(x - ArrowSize, bottom) << QPoint(x + ArrowSize, bottom) << QPoint(x, bottom - ArrowSize);
    ACanvas.Polygon(up, pen, FColor);
}

void TuiPlaceArrows::Invalidate() const
{
    if (FVisible && OnInvalidate)
        OnInvalidate(Bounds());
}
