#pragma once
// Plain rectangle record of the stored formats. The four fields are kept
// exactly as given: whether Right/Bottom are inclusive (cell areas) or
// exclusive (pixel rectangles, as Windows has them) is the caller's
// convention. Conversions to QRect assume the pixel (exclusive) convention,
// because QRect::right() is inclusive and would otherwise be off by one.

#include <QPoint>
#include <QRect>

struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr TRect() = default;
    constexpr TRect(int left, int top, int right, int bottom) : Left(left), Top(top), Right(right), Bottom(bottom) {}

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    // Empty in the pixel sense: no area between the exclusive edges.
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr QPoint TopLeft() const { return QPoint(Left, Top); }

    // Pixel rectangle with exclusive right and bottom edges.
    static TRect FromQRect(const QRect& r) { return TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }

    constexpr bool operator==(const TRect&) const = default;
};

// The rectangle moved by (DX, DY), whichever convention its edges follow.
constexpr TRect gmRectOffset(const TRect& R, int DX, int DY)
{
    return TRect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY);
}
