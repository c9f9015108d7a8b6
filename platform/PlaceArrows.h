#pragma once
// Two small arrows that point at one edge of a rectangle: the place where a
// dragged item would drop. They are drawn by the control they belong to, on
// top of what it paints; moving or hiding them asks the control to repaint
// the places they leave and take (OnInvalidate).

#include "platform/Canvas.h"
#include "platform/Graphics.h"

#include <QRect>
#include <functional>

enum TuiArrowPlace : quint8 { apLeft, apRight };

class TuiPlaceArrows
{
public:
    TuiPlaceArrows(TColor AColor, TColor ABorderColor) : FColor(AColor), FBorderColor(ABorderColor) {}

    TColor Color() const { return FColor; }
    TColor BorderColor() const { return FBorderColor; }
    bool Visible() const { return FVisible; }
    const QRect& Place() const { return FPlace; }
    TuiArrowPlace Side() const { return FSide; }

    // Points the arrows at the ASide edge of R.
    void MoveTo(const QRect& R, TuiArrowPlace ASide);
    void Hide();
    // The rectangle the arrows cover.
    QRect Bounds() const;
    void Draw(TuiCanvas& ACanvas) const;

    std::function<void(const QRect&)> OnInvalidate;

private:
    void Invalidate() const;

    TColor FColor;
    TColor FBorderColor;
    bool FVisible = false;
    QRect FPlace;
    TuiArrowPlace FSide = apLeft;
};
