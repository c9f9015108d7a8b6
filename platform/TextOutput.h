#pragma once
// Text output with a flag word, the way the sheet places cell texts:
// horizontal placement in the low four bits, vertical placement times 16,
// and flags for word breaking and for keeping the text from reaching above
// or left of its rectangle. Measuring and drawing share one layout, so a
// text drawn into the rectangle that measuring gave fits it exactly.
//
// Also the font-size fitting behind shrink-to-fit.

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRect>
#include <QString>

enum TuiTextAlignX : quint8 { taLeft, taCenterX, taRight, taJustifyX, taDistributeX };
enum TuiTextAlignY : quint8 { taTop, taCenterY, taBottom, taDistributeY };

constexpr int uiTextOutWordBreak = 0x100;
constexpr int uiTextOutPreventTopExceed = 0x80000;
constexpr int uiTextOutPreventLeftExceed = 0x40000;

constexpr int uiTextOutFormat(TuiTextAlignX AHorz, TuiTextAlignY AVert) { return int(AHorz) + int(AVert) * 16; }
constexpr TuiTextAlignX uiTextOutAlignX(int AFormat) { return TuiTextAlignX(AFormat & 0xF); }
constexpr TuiTextAlignY uiTextOutAlignY(int AFormat) { return TuiTextAlignY((AFormat >> 4) & 0xF); }

// The rectangle AText needs inside R: its width and height, placed in R by
// the format's alignments (a wrapped text is broken at R's width).
QRect uiTextOutCalculateRect(const QFont& AFont, const QString& AText, const QRect& R, int AFormat);
QRect uiTextOutCalculateRect(const QFontMetricsF& AMetrics, const QString& AText, const QRect& R, int AFormat);
// Draws AText into R, which is usually the rectangle measured for it;
// ATextWidth, when known (0 or more), spares measuring a single line again.
void uiTextOutDraw(QPainter& APainter, const QFont& AFont, const QColor& AColor, const QString& AText,
                   const QRect& R, int AFormat, int ATextWidth = -1);
// The same with the font's metrics at hand (painting many texts).
void uiTextOutDraw(QPainter& APainter, const QFont& AFont, const QFontMetricsF& AMetrics, const QColor& AColor,
                   const QString& AText, const QRect& R, int AFormat, int ATextWidth = -1);
// The largest point size up to APointSize at which AText, in AFont's face
// at APixelsPerInch, fits AWidth pixels; at least 1.
int uiFitFontSize(const QFont& AFont, int APointSize, int APixelsPerInch, int AWidth, const QString& AText);
