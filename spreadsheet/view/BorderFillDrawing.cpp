// Fill patterns, dash patterns and border geometry of cell styles.
#include "spreadsheet/view/BorderFillDrawing.h"

#include <algorithm>
#include <cmath>

namespace {

// In the pattern rows below '.' is a 1-bit and '#' a 0-bit. For fills a 1-bit
// shows the background colour and a 0-bit the foreground colour; for dashes a
// 1-bit is the line and a 0-bit a gap.
constexpr char OneBit = '.';

using TFillPatterns = std::array<TuiMonoPattern, gmSpreadSheetCellFillStyleCount>;

// The table is indexed directly by the fill style, so its entries must stay in the order of the
// enum, as the comment on each entry names it. It is built on the first call and shared
// afterwards, which lets callers keep references into it.
const TFillPatterns& FillPatterns()
{
    static const TFillPatterns patterns = {
        // sscfsSolid
        TuiMonoPattern({"........", "........", "........", "........", "........", "........", "........",
                        "........"},
                       OneBit),
        // sscfsGray75
        TuiMonoPattern({".#.#.#.#", "########", "#.#.#.#.", "########", ".#.#.#.#", "########", "#.#.#.#.",
                        "########"},
                       OneBit),
        // sscfsGray50
        TuiMonoPattern({".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#",
                        "#.#.#.#."},
                       OneBit),
        // sscfsGray25
        TuiMonoPattern({"........", "#.#.#.#.", "........", ".#.#.#.#", "........", "#.#.#.#.", "........",
                        ".#.#.#.#"},
                       OneBit),
        // sscfsGray12
        TuiMonoPattern({"........", "#...#...", "........", "..#...#.", "........", "#...#...", "........",
                        "..#...#."},
                       OneBit),
        // sscfsGray6
        TuiMonoPattern({"........", "#...#...", "........", "........", "........", "..#...#.", "........",
                        "........"},
                       OneBit),
        // sscfsHorzStrip
        TuiMonoPattern({"........", "########", "########", "........", "........", "########", "########",
                        "........"},
                       OneBit),
        // sscfsVertStrip
        TuiMonoPattern({"#..##..#", "#..##..#", "#..##..#", "#..##..#", "#..##..#", "#..##..#", "#..##..#",
                        "#..##..#"},
                       OneBit),
        // sscfsRevDiagonalStrip
        TuiMonoPattern({"##..##..", ".##..##.", "..##..##", "#..##..#", "##..##..", ".##..##.", "..##..##",
                        "#..##..#"},
                       OneBit),
        // sscfsDiagonalStrip
        TuiMonoPattern({".##..##.", "##..##..", "#..##..#", "..##..##", ".##..##.", "##..##..", "#..##..#",
                        "..##..##"},
                       OneBit),
        // sscfsDiagCrossHatch
        TuiMonoPattern({"##..##..", "##..##..", "..##..##", "..##..##", "##..##..", "##..##..", "..##..##",
                        "..##..##"},
                       OneBit),
        // sscfsThickCrossHatch
        TuiMonoPattern({"###.###.", "###.###.", "#.###.##", "#.###.##", "###.###.", "###.###.", "#.###.##",
                        "#.###.##"},
                       OneBit),
        // sscfsThinHorzStrip
        TuiMonoPattern({"........", "########", "........", "........", "........", "########", "........",
                        "........"},
                       OneBit),
        // sscfsThinVertStrip
        TuiMonoPattern({"#...#...", "#...#...", "#...#...", "#...#...", "#...#...", "#...#...", "#...#...",
                        "#...#..."},
                       OneBit),
        // sscfsThinRevDiagonalStrip
        TuiMonoPattern({"#...#...", ".#...#..", "..#...#.", "...#...#", "#...#...", ".#...#..", "..#...#.",
                        "...#...#"},
                       OneBit),
        // sscfsThinDiagonalStrip
        TuiMonoPattern({".#...#..", "#...#...", "...#...#", "..#...#.", ".#...#..", "#...#...", "...#...#",
                        "..#...#."},
                       OneBit),
        // sscfsThinDiagCrossHatch
        TuiMonoPattern({".#.#.#.#", "#...#...", ".#.#.#.#", "..#...#.", ".#.#.#.#", "#...#...", ".#.#.#.#",
                        "..#...#."},
                       OneBit),
        // sscfsThinThickCrossHatch
        TuiMonoPattern({"#...#...", "########", "#...#...", "#...#...", "#...#...", "########", "#...#...",
                        "#...#..."},
                       OneBit),
    };
    return patterns;
}

struct TDashPatterns
{
    // [0] turned for vertical lines, [1] as stored for horizontal lines.
    std::array<std::array<TuiMonoPattern, 2>, gmSpreadSheetCellBorderStyleCount> Items;
};

// Lists one pattern for each border style, in enum order and in the form for horizontal lines,
// then derives the vertical form by turning it. Only the horizontal form has to be edited when a
// dash changes.
TDashPatterns MakeDashPatterns()
{
    const TuiMonoPattern solid({"................................"}, OneBit);
    const TuiMonoPattern dashDotDot({"...###...###......"}, OneBit);
    const TuiMonoPattern dashDot({"...###.........###"}, OneBit);
    const std::array<TuiMonoPattern, gmSpreadSheetCellBorderStyleCount> stored = {
        solid,                                                          // sscbsDefault
        TuiMonoPattern({".#.#.#.#"}, OneBit),                           // sscbsHair
        TuiMonoPattern({"..##..##"}, OneBit),                           // sscbsDotted
        dashDotDot,                                                     // sscbsDashDotDot
        dashDot,                                                        // sscbsDashDot
        TuiMonoPattern({"#...#..."}, OneBit),                           // sscbsDashed
        solid,                                                          // sscbsThin
        dashDotDot,                                                     // sscbsMediumDashDotDot
        TuiMonoPattern({"#...........#.....", "..........##....##"}, OneBit), // sscbsSlantedDashDot
        dashDot,                                                        // sscbsMediumDashDot
        TuiMonoPattern({".........###"}, OneBit),                       // sscbsMediumDashed
        solid,                                                          // sscbsMedium
        solid,                                                          // sscbsThick
        TuiMonoPattern({"........", "########"}, OneBit),               // sscbsDouble
        solid,                                                          // sscbsNone
    };
    TDashPatterns result;
    // The turned pattern goes first because gmSpreadSheetDashPattern picks index 1 for horizontal
    // lines and 0 for vertical ones.
    for (size_t i = 0; i < stored.size(); ++i)
        result.Items[i] = {stored[i].Rotated90(), stored[i]};
    return result;
}

const TDashPatterns& DashPatterns()
{
    static const TDashPatterns patterns = MakeDashPatterns();
    return patterns;
}

// Saves the brush origin and the pattern colours of a canvas and puts them
// back when it goes, also when drawing is left by an exception.
class TPatternStateGuard
{
public:
    // Only reads the state; the canvas must outlive the guard, which holds it by reference and
    // writes to it on destruction.
    explicit TPatternStateGuard(TuiCanvas& ACanvas)
        : FCanvas(ACanvas), FOrigin(ACanvas.BrushOrigin()), FBackground(ACanvas.BackgroundColor()),
          FText(ACanvas.TextColor())
    {
    }
    ~TPatternStateGuard()
    {
        FCanvas.SetTextColor(FText);
        FCanvas.SetBackgroundColor(FBackground);
        FCanvas.SetBrushOrigin(FOrigin);
    }
    // A copy would put the old state back a second time, possibly over changes made in between.
    TPatternStateGuard(const TPatternStateGuard&) = delete;
    TPatternStateGuard& operator=(const TPatternStateGuard&) = delete;

private:
    TuiCanvas& FCanvas;
    QPoint FOrigin;
    TColor FBackground;
    TColor FText;
};

// Lays patterns from the logical origin of the sheet: the window origin is
// where scrolling has moved that origin to.
void AlignBrushWithSheet(TuiCanvas& ACanvas)
{
    // With a window origin of (30, 10) the brush origin becomes (-30, -10), so patterns move
    // together with the scrolled cells and run on without a break between neighbouring rectangles.
    ACanvas.SetBrushOrigin(-ACanvas.WindowOrg());
}

// Tells which styles are painted as one plain rectangle. Double lines and sscbsNone are left out,
// although the dash table holds entries for them, because gmSpreadSheetDrawBorderLine handles both
// on its own.
bool IsSolidBorder(TgmSpreadSheetCellBorderStyle AStyle)
{
    return AStyle == sscbsDefault || AStyle == sscbsThin || AStyle == sscbsMedium || AStyle == sscbsThick;
}

// A style beyond the table counts as having no thickness instead of reading past its end.
int Thickness(TgmSpreadSheetCellBorderStyle AStyle)
{
    return AStyle < gmSpreadSheetCellBorderStyleCount ? gmSpreadSheetBorderThickness[AStyle] : 0;
}

} // namespace

// A style outside the table gets the solid pattern, so the reference is valid for any input.
const TuiMonoPattern& gmSpreadSheetFillPattern(TgmSpreadSheetCellFillStyle AStyle)
{
    const TFillPatterns& patterns = FillPatterns();
    return patterns[AStyle < patterns.size() ? AStyle : sscfsSolid];
}

// An unknown style falls back to the default one, which is a solid line, in the direction asked
// for.
const TuiMonoPattern& gmSpreadSheetDashPattern(TgmSpreadSheetCellBorderStyle AStyle, bool AIsHorizontal)
{
    const auto& items = DashPatterns().Items;
    return items[AStyle < items.size() ? AStyle : sscbsDefault][AIsHorizontal ? 1 : 0];
}

// Solid and unknown styles need no pattern: they are filled with the background colour and the
// foreground colour is ignored. For the others the two colours are passed through the canvas's
// background and text colours, and the guard restores these on return.
void gmSpreadSheetFillRect(TuiCanvas& ACanvas, const QRect& ARect, TColor ABackgroundColor,
                           TgmSpreadSheetCellFillStyle AStyle, TColor AForegroundColor)
{
    if (AStyle == sscfsSolid || AStyle >= gmSpreadSheetCellFillStyleCount)
    {
        ACanvas.FillRect(ARect, ABackgroundColor);
        return;
    }
    TPatternStateGuard guard(ACanvas);
    ACanvas.SetBackgroundColor(uiColorToRGB(ABackgroundColor));
    ACanvas.SetTextColor(uiColorToRGB(AForegroundColor));
    AlignBrushWithSheet(ACanvas);
    ACanvas.FillRect(ARect, gmSpreadSheetFillPattern(AStyle));
}

// The line rectangle is expected to come from gmSpreadSheetCalculateBorderBounds. For dashes the
// colours swap their usual roles: the line colour is set as the canvas background, because 1-bits
// are the line, and the cell's background as the text colour, which fills the gaps.
void gmSpreadSheetDrawBorderLine(TuiCanvas& ACanvas, const QRect& ALineRect, TColor AColor,
                                 TColor ABackgroundColor, TgmSpreadSheetCellBorderStyle AStyle,
                                 bool AIsHorizontal)
{
    if (AStyle == sscbsNone || AStyle >= gmSpreadSheetCellBorderStyleCount)
        return;
    if (IsSolidBorder(AStyle))
    {
        ACanvas.FillRect(ALineRect, AColor);
        return;
    }
    TPatternStateGuard guard(ACanvas);
    AlignBrushWithSheet(ACanvas);
    ACanvas.SetBackgroundColor(uiColorToRGB(AColor));
    ACanvas.SetTextColor(uiColorToRGB(ABackgroundColor));
    if (AStyle == sscbsDouble)
    {
        const int l = ALineRect.x(), t = ALineRect.y();
        const int r = uiRectRight(ALineRect), b = uiRectBottom(ALineRect);
        // Read back before the background colour is replaced for the gap below, so both lines use
        // the converted line colour.
        const TColor lineColor = ACanvas.BackgroundColor();
        if (AIsHorizontal)
        {
            // The two lines are the outermost pixel rows of the rectangle. One that runs from y =
            // 10 to 13 gets lines at 10 and 12 and leaves row 11 for the gap.
            ACanvas.FillRect(uiRect(l, t, r, t + 1), lineColor);
            ACanvas.FillRect(uiRect(l, b - 1, r, b), lineColor);
        }
        else
        {
            ACanvas.FillRect(uiRect(l, t, l + 1, b), lineColor);
            ACanvas.FillRect(uiRect(r - 1, t, r, b), lineColor);
        }
        // The gap is shrunk by one pixel on all four sides, so it also stays clear of the line's
        // two ends. Its exclusion from the clip region outlasts this call, as the guard restores
        // only colours and brush origin; a caller who needs the area again must save the clip
        // beforehand.
        const QRect gap = uiInflateRect(ALineRect, -1, -1);
        ACanvas.SetBackgroundColor(uiColorToRGB(ABackgroundColor));
        ACanvas.FillRect(gap, ACanvas.BackgroundColor());
        // Keeps the neighbours' grid lines and fills out of the gap.
        ACanvas.ExcludeClipRect(gap);
        return;
    }
    ACanvas.FillRect(ALineRect, gmSpreadSheetDashPattern(AStyle, AIsHorizontal));
}

// Works in two steps: the switch places the line across the cell's edge by its thickness, then the
// line is lengthened at both ends to close the corners. The result may reach beyond the cell on
// any side.
QRect gmSpreadSheetCalculateBorderBounds(const QRect& ACellRect, TuiBorder ASide,
                                         const TgmSpreadSheetCellBordersStyles& AStyles, bool ARightToLeft)
{
    // The thickness is taken for the side asked for, before mirroring: in a right-to-left sheet
    // the left border keeps its style but is placed at the right edge.
    const int t = Thickness(AStyles[ASide]);
    TuiBorder side = ASide;
    if (ARightToLeft && side == bLeft)
        side = bRight;
    else if (ARightToLeft && side == bRight)
        side = bLeft;

    int left = ACellRect.x(), top = ACellRect.y();
    int right = uiRectRight(ACellRect), bottom = uiRectBottom(ACellRect);
    // A one-pixel line lies just outside the left/top edge and on the last
    // pixel plus one at the right/bottom edge; thicker lines straddle the
    // grid line.
    switch (side)
    {
    case bLeft:
        // Integer division moves the line by one pixel only from thickness 3 on. With the edge at
        // x = 100, thickness 1 covers 100 to 101, thickness 2 covers 99 to 101 and thickness 3
        // covers 99 to 102, the end not included.
        right = ACellRect.x() + 1 + t / 3;
        left = right - t;
        break;
    case bTop:
        bottom = ACellRect.y() + 1 + t / 3;
        top = bottom - t;
        break;
    case bRight:
        // For the same edge position this gives the same pixels as the bLeft case, so the right
        // border of a cell and the left border of the next one fall on each other. The bBottom and
        // bTop cases match in the same way.
        left = uiRectRight(ACellRect) + 1 - t + t / 3;
        right = left + t;
        break;
    case bBottom:
        top = uiRectBottom(ACellRect) + 1 - t + t / 3;
        bottom = top + t;
        break;
    }

    // Lengthen the line into the corners so that it meets the lines of the
    // neighbouring sides.
    const bool vertical = side == bLeft || side == bRight;
    const TuiBorder before = vertical ? bTop : bLeft;
    const TuiBorder after = vertical ? bBottom : bRight;
    // A line of thickness 0 or 1 grows by one pixel at its far end only, which covers the corner
    // pixel. Thicker lines follow the neighbouring sides: with thickness 3 all round, start is (3
    // - 3 + 2) / 2 = 1 and end is 3 - 1 = 2, exactly as far as those lines reach beyond the edge.
    // A missing neighbour adds nothing at its end.
    int start = 0, end = 0;
    if (t < 2)
        end = 1;
    else
    {
        if (AStyles[before] != sscbsNone)
            start = (Thickness(AStyles[before]) - t + 2) / 2;
        if (AStyles[after] != sscbsNone)
            end = std::max(Thickness(AStyles[after]) - 1, 1);
    }
    if (vertical)
    {
        top -= start;
        bottom += end;
    }
    else
    {
        left -= start;
        right += end;
    }
    return uiRect(left, top, right, bottom);
}

// The styles of all four sides are needed, not just the one drawn, because the neighbours decide
// how far the line runs into the corners. Mirroring swaps only left and right, so whether the line
// is horizontal can be told from the side as given.
void gmSpreadSheetDrawBorder(TuiCanvas& ACanvas, const QRect& ACellRect, TColor AColor,
                             const TgmSpreadSheetCellBordersStyles& ABorderStyles, TuiBorder ASide,
                             TColor ABackgroundColor)
{
    const QRect line =
        gmSpreadSheetCalculateBorderBounds(ACellRect, ASide, ABorderStyles, ACanvas.UseRightToLeftAlignment());
    gmSpreadSheetDrawBorderLine(ACanvas, line, AColor, ABackgroundColor, ABorderStyles[ASide],
                                ASide == bTop || ASide == bBottom);
}

void gmSpreadSheetDrawBorders(TuiCanvas& ACanvas, const QRect& ARect, TColor AColor, TColor ABackgroundColor,
                              TgmSpreadSheetCellBorderStyle AStyle)
{
    const TgmSpreadSheetCellBordersStyles styles = {AStyle, AStyle, AStyle, AStyle};
    // The order shows with double lines: each side takes its gap out of the clip region, so the
    // sides drawn later cannot paint over it.
    for (TuiBorder side : {bLeft, bTop, bRight, bBottom})
        gmSpreadSheetDrawBorder(ACanvas, ARect, AColor, styles, side, ABackgroundColor);
}

// Gives the horizontal scale as a whole percentage, with exact halves going to the even number:
// 62.5 becomes 62 and 37.5 becomes 38, where std::round alone would give 63 and 38.
int gmSpreadSheetTransformZoom(const QTransform& ATransform)
{
    const double scaled = ATransform.m11() * 100.0;
    double rounded = std::round(scaled);
    if (std::fabs(scaled - std::trunc(scaled)) == 0.5)
        rounded = 2.0 * std::round(scaled / 2.0);
    return int(rounded);
}

// Sets both scale factors to 1 and keeps the rest, including the translation in m31 and m32, which
// is not rescaled.
QTransform gmSpreadSheetUnscaledTransform(const QTransform& ATransform)
{
    const QTransform& t = ATransform;
    return QTransform(1.0, t.m12(), t.m13(), t.m21(), 1.0, t.m23(), t.m31(), t.m32(), t.m33());
}

// Lets borders be drawn in unscaled pixels, so that their thickness does not grow or shrink with
// the zoom. The rectangle is scaled in place instead, and the caller gets the former transform to
// set again after drawing. The horizontal scale alone decides and is applied to both directions.
QTransform gmSpreadSheetPrepareBorderTransform(TuiCanvas& ACanvas, QRect& ARect)
{
    const QTransform old = ACanvas.WorldTransform();
    if (old.m11() == 1.0)
        return old;
    ACanvas.SetWorldTransform(gmSpreadSheetUnscaledTransform(old));
    // Taken from the saved transform, since the canvas already has a scale of 1 here.
    const int zoom = gmSpreadSheetTransformZoom(old);
    ARect = uiScaleRect(ARect, zoom, 100);
    // Scaling down can round a narrow rectangle to nothing; keeping at least one pixel each way
    // leaves it visible at small zooms.
    if (ARect.height() < 1)
        ARect.setHeight(1);
    if (ARect.width() < 1)
        ARect.setWidth(1);
    return old;
}

// Loads the font into the canvas for the given resolution, or for the font's own when
// APixelsPerInch is zero or negative. The former resolution is returned for
// gmSpreadSheetRestoreCanvasFontPixelsPerInch.
int gmSpreadSheetPrepareCanvasFont(TuiCanvas& ACanvas, const TuiFont& AFont, int APixelsPerInch)
{
    const int previous = ACanvas.Font().PixelsPerInch();
    ACanvas.Font().SetPixelsPerInch(APixelsPerInch > 0 ? APixelsPerInch : AFont.PixelsPerInch());
    ACanvas.Font().Assign(AFont);
    return previous;
}

// Puts back the resolution only; the font assigned in between stays on the canvas.
void gmSpreadSheetRestoreCanvasFontPixelsPerInch(TuiCanvas& ACanvas, int APixelsPerInch)
{
    ACanvas.Font().SetPixelsPerInch(APixelsPerInch);
}

// Switches shapes, text and scaled pictures together. The hints stay on the painter until they are
// set again or its state is restored.
void gmSpreadSheetSetCanvasAntialiasing(TuiCanvas& ACanvas, bool AAntialiasing)
{
    QPainter& painter = ACanvas.Painter();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, AAntialiasing);
    painter.setRenderHint(QPainter::Antialiasing, AAntialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing, AAntialiasing);
}
