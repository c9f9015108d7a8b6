#pragma once
// Colours and small geometry helpers of the drawing layer.
//
// Colours keep the system's 32-bit layout until they are painted: an RGB
// colour is 0x00BBGGRR (red in the low byte), a system colour is
// 0xFF000000 | its index, and the two reserved values clNone ("no colour") and
// clDefault ("the default colour of the place") are stored as they are and
// only interpreted when a colour is resolved for painting.
//
// Rectangles are QRect values used the Windows way: Left/Top inclusive,
// Right/Bottom exclusive. uiRect builds one from its four edges and
// uiRectRight/uiRectBottom read the exclusive edges back; QRect's own
// right()/bottom() are inclusive and are not used by the drawing code.
//
// Left out on purpose: palette-relative colours (0x01/0x02 in the high byte)
// and a live system palette. System colours resolve through a fixed table of
// the usual desktop defaults, so painting is the same on every machine.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QtGlobal>

#include "platform/Set.h"

using TColor = quint32;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
// A colour given, not left to the default.
constexpr bool gmIsColorSet(TColor AColor) { return AColor != clNone && AColor != clDefault; }
constexpr TColor clSysColor = 0xFF000000;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor clScrollBar = clSysColor | 0;
constexpr TColor clBackground = clSysColor | 1;
constexpr TColor clActiveCaption = clSysColor | 2;
constexpr TColor clInactiveCaption = clSysColor | 3;
constexpr TColor clMenu = clSysColor | 4;
constexpr TColor clWindow = clSysColor | 5;
constexpr TColor clWindowFrame = clSysColor | 6;
constexpr TColor clMenuText = clSysColor | 7;
constexpr TColor clWindowText = clSysColor | 8;
constexpr TColor clCaptionText = clSysColor | 9;
constexpr TColor clActiveBorder = clSysColor | 10;
constexpr TColor clInactiveBorder = clSysColor | 11;
constexpr TColor clAppWorkSpace = clSysColor | 12;
constexpr TColor clHighlight = clSysColor | 13;
constexpr TColor clHighlightText = clSysColor | 14;
constexpr TColor clBtnFace = clSysColor | 15;
constexpr TColor clBtnShadow = clSysColor | 16;
constexpr TColor clGrayText = clSysColor | 17;
constexpr TColor clBtnText = clSysColor | 18;
constexpr TColor clInactiveCaptionText = clSysColor | 19;
constexpr TColor clBtnHighlight = clSysColor | 20;
constexpr TColor cl3DDkShadow = clSysColor | 21;
constexpr TColor cl3DLight = clSysColor | 22;
constexpr TColor clInfoText = clSysColor | 23;
constexpr TColor clInfoBk = clSysColor | 24;
constexpr TColor clHotLight = clSysColor | 26;
constexpr TColor clGradientActiveCaption = clSysColor | 27;
constexpr TColor clGradientInactiveCaption = clSysColor | 28;
constexpr TColor clMenuHighlight = clSysColor | 29;
constexpr TColor clMenuBar = clSysColor | 30;

constexpr TColor uiRGB(quint8 r, quint8 g, quint8 b)
{
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}
constexpr quint8 uiGetRValue(TColor c) { return quint8(c & 0xFF); }
constexpr quint8 uiGetGValue(TColor c) { return quint8((c >> 8) & 0xFF); }
constexpr quint8 uiGetBValue(TColor c) { return quint8((c >> 16) & 0xFF); }
constexpr bool uiIsSystemColor(TColor c) { return (c & clSysColor) == clSysColor; }

// A system colour becomes its RGB value; every other value, clNone and
// clDefault included, is answered unchanged.
TColor uiColorToRGB(TColor AColor);

// The colour to paint with: clNone is fully transparent, clDefault is
// ADefault, a system colour its RGB value, any other value its low 24 bits.
QColor uiColorToQColor(TColor AColor, const QColor& ADefault = QColor(0, 0, 0));

// An opaque RGB colour from a QColor (its alpha is dropped).
TColor uiQColorToColor(const QColor& AColor);

// Rectangles with exclusive right and bottom edges.
constexpr QRect uiRect(int ALeft, int ATop, int ARight, int ABottom)
{
    return QRect(ALeft, ATop, ARight - ALeft, ABottom - ATop);
}
constexpr int uiRectRight(const QRect& R) { return R.x() + R.width(); }
constexpr int uiRectBottom(const QRect& R) { return R.y() + R.height(); }
// True when R has no area (Right <= Left or Bottom <= Top).
constexpr bool uiIsRectEmpty(const QRect& R) { return R.width() <= 0 || R.height() <= 0; }
// Left <= x < Right and Top <= y < Bottom.
constexpr bool uiPtInRect(const QRect& R, const QPoint& P)
{
    return P.x() >= R.x() && P.x() < uiRectRight(R) && P.y() >= R.y() && P.y() < uiRectBottom(R);
}
// Grows R by ADX on the left and right and by ADY at the top and bottom
// (negative values shrink it).
constexpr QRect uiInflateRect(const QRect& R, int ADX, int ADY) { return R.adjusted(-ADX, -ADY, ADX, ADY); }
// Every edge multiplied by ANumerator / ADenominator with MulDiv.
QRect uiScaleRect(const QRect& R, int ANumerator, int ADenominator);

// The sides of a rectangle (the stored order of every four-sided value).
enum TuiBorder : quint8 { bLeft, bTop, bRight, bBottom };
using TuiBorders = TuiSet<TuiBorder>;

// The corners of a rectangle.
enum TgmCorner : quint8 { coTopLeft, coTopRight, coBottomLeft, coBottomRight };
using TgmCorners = TuiSet<TgmCorner>;
