#pragma once
// Drawing of what cell style values mean: fills in the 18 fill patterns,
// border lines in the 15 border styles with their thickness, dash patterns
// and corner joins, borders kept one device pixel wide at any zoom, and the
// canvas font and quality settings shared by the view's painting code.
//
// The patterns are fixed 8 x 8 (fills) or one- and two-row (dashes)
// monochrome bitmaps; a fill pattern's 1-bits take the fill's background
// colour and its 0-bits the foreground colour, a dash pattern's 1-bits the
// line colour and its 0-bits the colour behind the line. Patterns are laid
// from the sheet's origin, not the cell's, so they line up across cells and
// stay put while scrolling.

#include <QRect>
#include <QTransform>
#include <array>

#include "platform/Canvas.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "spreadsheet/model/base/StyleEnums.h"

// The 8 x 8 pattern of a fill style (all 1-bits for sscfsSolid).
const TuiMonoPattern& gmSpreadSheetFillPattern(TgmSpreadSheetCellFillStyle AStyle);
// The dash pattern of a border style: as stored for horizontal lines, turned
// by 90 degrees for vertical ones. Solid styles answer an all-1 pattern.
const TuiMonoPattern& gmSpreadSheetDashPattern(TgmSpreadSheetCellBorderStyle AStyle, bool AIsHorizontal);

// Fills ARect: sscfsSolid with ABackgroundColor alone, any other style with
// its pattern in ABackgroundColor (1-bits) and AForegroundColor (0-bits).
void gmSpreadSheetFillRect(TuiCanvas& ACanvas, const QRect& ARect, TColor ABackgroundColor,
                           TgmSpreadSheetCellFillStyle AStyle, TColor AForegroundColor);

// Draws one border line filling ALineRect: solid styles in AColor, dashed
// styles with line pixels in AColor and gaps in ABackgroundColor, a double
// line as two 1-pixel lines with a gap in ABackgroundColor that is then
// removed from the clip region so nothing drawn later covers it.
void gmSpreadSheetDrawBorderLine(TuiCanvas& ACanvas, const QRect& ALineRect, TColor AColor,
                                 TColor ABackgroundColor, TgmSpreadSheetCellBorderStyle AStyle,
                                 bool AIsHorizontal);

// The rectangle of the line of side ASide of the cell ACellRect, given the
// styles of all four sides (they decide how far the line reaches into the
// corners). In right-to-left layout the left line is placed on the right
// edge and the right line on the left edge.
QRect gmSpreadSheetCalculateBorderBounds(const QRect& ACellRect, TuiBorder ASide,
                                         const TgmSpreadSheetCellBordersStyles& AStyles, bool ARightToLeft);

// Draws side ASide of the cell ACellRect in its style from ABorderStyles.
void gmSpreadSheetDrawBorder(TuiCanvas& ACanvas, const QRect& ACellRect, TColor AColor,
                             const TgmSpreadSheetCellBordersStyles& ABorderStyles, TuiBorder ASide,
                             TColor ABackgroundColor);
// Draws all four sides of ARect in AStyle.
void gmSpreadSheetDrawBorders(TuiCanvas& ACanvas, const QRect& ARect, TColor AColor, TColor ABackgroundColor,
                              TgmSpreadSheetCellBorderStyle AStyle);

// The zoom of a transform in percent: its horizontal scale times 100,
// rounded to the nearest integer with halves to even.
int gmSpreadSheetTransformZoom(const QTransform& ATransform);
// ATransform with both scale factors set to 1 (translation and shear kept).
QTransform gmSpreadSheetUnscaledTransform(const QTransform& ATransform);

// Makes borders drawn into ARect come out in device pixels: when the world
// transform scales, the scale is taken off the transform (translation kept)
// and put onto ARect instead, which stays at least one pixel high and wide.
// Answers the transform to put back when the borders are drawn.
QTransform gmSpreadSheetPrepareBorderTransform(TuiCanvas& ACanvas, QRect& ARect);

// Assigns AFont to the canvas font at APixelsPerInch (AFont's own when 0 or
// less) and answers the canvas font's previous pixels-per-inch, which
// gmSpreadSheetRestoreCanvasFontPixelsPerInch puts back.
int gmSpreadSheetPrepareCanvasFont(TuiCanvas& ACanvas, const TuiFont& AFont, int APixelsPerInch);
void gmSpreadSheetRestoreCanvasFontPixelsPerInch(TuiCanvas& ACanvas, int APixelsPerInch);

// Antialiased (smooth lines, smooth image scaling, antialiased text) or
// crisp drawing for floating objects.
void gmSpreadSheetSetCanvasAntialiasing(TuiCanvas& ACanvas, bool AAntialiasing);
