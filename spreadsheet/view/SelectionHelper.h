#pragma once
// The selection frame of the sheet view and of the highlighted references of
// a formula: a 2-pixel frame with a 1-pixel inner line in the background
// colour, 5 x 5 squares at chosen corners (the fill handle), and a faint
// translucent fill. Each part it draws leaves the clip region, so later
// painting (another frame, the texts) cannot cover it.
//
// Frames are drawn in device pixels: at any zoom the frame stays 2 pixels
// wide and the corner squares 5 x 5.

#include <QPoint>
#include <QRect>

#include "platform/Canvas.h"
#include "platform/Graphics.h"
#include "spreadsheet/model/base/StyleEnums.h"

class TgmSpreadSheetSelectionHelper
{
public:
    // The alpha (of 255) of the translucent background.
    static constexpr quint8 BackgroundAlpha = 10;
    // The width of the band along the frame that counts as the frame.
    static constexpr int FrameHitWidth = 3;

    TgmSpreadSheetSelectionHelper() = delete;

    // Draws AElements of the frame around ABounds (logical coordinates); the
    // corner squares only at ACorners.
    static void Draw(TuiCanvas& ACanvas, const QRect& ABounds, TColor AColor, TColor ABackgroundColor,
                     TgmSpreadSheetSelectionElements AElements, TgmCorners ACorners);
    // The 5 x 5 square at ACorner of the frame rectangle R.
    static QRect GetCornerBounds(const QRect& R, TgmCorner ACorner);
    // True when P lies in the 3-pixel band along the inside of R.
    static bool IsInFrame(const QRect& R, const QPoint& P);
};
