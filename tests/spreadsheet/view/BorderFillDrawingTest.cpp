// Cell fills, border lines, border geometry, borders under zoom, canvas fonts
// and the selection frame, checked pixel by pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spreadsheet/view/BorderFillDrawing.h"
#include "spreadsheet/view/SelectionHelper.h"
#include "support/PaintFixture.h"

namespace {

// '#' for the foreground/gap colour, '.' for the background/line colour,
// '?' for anything else.
char FillChar(TColor c)
{
    return c == clBlue ? '#' : c == clYellow ? '.' : '?';
}

} // namespace

// The expected rows are written in sheet coordinates and the canvas is scrolled by an uneven
// offset, so a pattern laid from the device origin or from the rectangle's corner would not match.
// Each case runs on a fresh target.
TEST(BorderFillDrawing, FillPatternsAreLaidFromTheSheetOrigin)
{
    struct Case
    {
        TgmSpreadSheetCellFillStyle Style;
        // Each string is one 8-pixel period. The number of rows has to divide 8 (1, 2, 4 and 8
        // occur here), because the lookup takes the sheet row modulo 8 and then modulo the row
        // count.
        std::vector<std::string> Rows; // repeated to 8 rows
    };
    const std::vector<Case> cases = {
        {sscfsGray75, {".#.#.#.#", "########", "#.#.#.#.", "########"}},
        {sscfsGray50, {".#.#.#.#", "#.#.#.#."}},
        {sscfsGray25, {"........", "#.#.#.#.", "........", ".#.#.#.#"}},
        {sscfsGray6, {"........", "#...#...", "........", "........", "........", "..#...#.", "........", "........"}},
        {sscfsHorzStrip, {"........", "########", "########", "........"}},
        {sscfsVertStrip, {"#..##..#"}},
        {sscfsDiagonalStrip, {".##..##.", "##..##..", "#..##..#", "..##..##"}},
        {sscfsThickCrossHatch, {"###.###.", "###.###.", "#.###.##", "#.###.##"}},
        {sscfsThinRevDiagonalStrip, {"#...#...", ".#...#..", "..#...#.", "...#...#"}},
        {sscfsThinDiagCrossHatch, {".#.#.#.#", "#...#...", ".#.#.#.#", "..#...#."}},
        {sscfsThinThickCrossHatch, {"#...#...", "########", "#...#...", "#...#..."}},
    };
    for (const Case& c : cases)
    {
        TPaintTarget t(24, 24);
        // Scrolled by (3, 5): device pixel (x, y) shows sheet pixel (x + 3, y + 5).
        t.Canvas->SetWindowOrg(QPoint(3, 5));
        // The rectangle is in sheet coordinates. With the window origin at (3, 5), its span 3..19
        // by 5..21 lands on device pixels 0..16 in both directions.
        gmSpreadSheetFillRect(*t.Canvas, uiRect(3, 5, 3 + 16, 5 + 16), clYellow, c.Style, clBlue);
        for (int y = 0; y < 16; ++y)
        {
            std::string expected;
            // For sscfsGray75, device pixel (0, 1) is sheet pixel (3, 6): row 6 % 4 = 2 is
            // "#.#.#.#." and column 3 is '.', so the expected text for that row starts with '.'.
            for (int x = 0; x < 16; ++x)
                expected += c.Rows[size_t((y + 5) % 8) % c.Rows.size()][size_t((x + 3) % 8)];
            EXPECT_EQ(t.Row(y, 0, 16, FillChar), expected) << "style " << int(c.Style) << " row " << y;
        }
        // Right edges are exclusive: column 16 is the first one past the fill and keeps the
        // target's white.
        EXPECT_EQ(t.Pixel(16, 0), clWhite);
        // The canvas's own brush origin and colours are left as they were.
        EXPECT_EQ(t.Canvas->BrushOrigin(), QPoint(0, 0));
        EXPECT_EQ(t.Canvas->BackgroundColor(), clWhite);
        EXPECT_EQ(t.Canvas->TextColor(), clBlack);
    }
}

// Blue is passed as the foreground so that any pixel drawn with it shows up as '?'. The comparison
// with 0xF0F0F0 also pins what the system colour clBtnFace resolves to on the canvas.
TEST(BorderFillDrawing, SolidFillUsesTheBackgroundColourOnly)
{
    TPaintTarget t(8, 8);
    gmSpreadSheetFillRect(*t.Canvas, uiRect(0, 0, 8, 8), clBtnFace, sscfsSolid, clBlue);
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(t.Row(y, 0, 8, [](TColor c) { return c == 0xF0F0F0 ? '.' : '?'; }), "........");
}

TEST(BorderFillDrawing, BorderLineStyles)
{
    // Line pixels '.', gaps '#'; each row of the line rectangle in turn.
    struct Case
    {
        TgmSpreadSheetCellBorderStyle Style;
        bool Horizontal;
        int Length, Thickness;
        // One string per pixel of thickness, each Length characters long, read along the line.
        // Both sizes must agree with Length and Thickness, since the loops below index by them.
        std::vector<std::string> Lines;
    };
    const std::vector<Case> cases = {
        {sscbsThin, true, 10, 1, {".........."}},
        {sscbsMedium, false, 6, 2, {"......", "......"}},
        {sscbsThick, true, 4, 3, {"....", "....", "...."}},
        {sscbsHair, true, 10, 1, {".#.#.#.#.#"}},
        {sscbsDotted, false, 10, 1, {"..##..##.."}},
        {sscbsDashed, true, 16, 1, {"#...#...#...#..."}},
        {sscbsDashed, false, 16, 1, {"#...#...#...#..."}},
        {sscbsMediumDashed, true, 14, 2, {".........###..", ".........###.."}},
        {sscbsMediumDashDot, true, 20, 2, {"...###.........###..", "...###.........###.."}},
        {sscbsMediumDashDot, false, 20, 2, {"...###.........###..", "...###.........###.."}},
        {sscbsDashDotDot, true, 20, 1, {"...###...###........"}},
        {sscbsSlantedDashDot, true, 20, 2, {"#...........#.....#.", "..........##....##.."}},
    };
    for (const Case& c : cases)
    {
        TPaintTarget t(24, 24);
        // Length runs along x for a horizontal line and along y for a vertical one; thickness
        // takes the other axis.
        const QRect line = c.Horizontal ? uiRect(0, 0, c.Length, c.Thickness) : uiRect(0, 0, c.Thickness, c.Length);
        gmSpreadSheetDrawBorderLine(*t.Canvas, line, clYellow, clBlue, c.Style, c.Horizontal);
        for (int k = 0; k < c.Thickness; ++k)
        {
            std::string got;
            for (int i = 0; i < c.Length; ++i)
                got += FillChar(c.Horizontal ? t.Pixel(i, k) : t.Pixel(k, i));
            // For a vertical line the stored rows become columns, in reverse
            // order when turned clockwise.
            const std::string& expected = c.Lines[size_t(c.Horizontal ? k : c.Thickness - 1 - k)];
            // With a thickness of 2, a vertical line's column 0 is compared with Lines[1] and
            // column 1 with Lines[0], while a horizontal line's row k is compared with Lines[k].
            EXPECT_EQ(got, expected) << "style " << int(c.Style) << (c.Horizontal ? " row " : " column ") << k;
        }
        // The first pixel beyond the thickness must stay white, which catches a line drawn one
        // pixel too thick.
        EXPECT_EQ(c.Horizontal ? t.Pixel(0, c.Thickness) : t.Pixel(c.Thickness, 0), clWhite);
    }
}

// Covers both entry points, the single line and the four borders of a rectangle, with colours that
// would stand out on the white target.
TEST(BorderFillDrawing, NoneDrawsNothing)
{
    TPaintTarget t(8, 8);
    gmSpreadSheetDrawBorderLine(*t.Canvas, uiRect(0, 0, 8, 8), clRed, clBlue, sscbsNone, true);
    gmSpreadSheetDrawBorders(*t.Canvas, uiRect(2, 2, 6, 6), clRed, clBlue, sscbsNone);
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(t.Row(y, 0, 8, [](TColor c) { return c == clWhite ? '.' : '?'; }), "........");
}

TEST(BorderFillDrawing, DoubleLineKeepsItsGap)
{
    // A lime target tells pixels that were never painted apart from the white gap colour.
    TPaintTarget t(16, 8, clLime);
    auto ch = [](TColor c) { return c == clRed ? 'r' : c == clWhite ? 'w' : c == clLime ? 'g' : '?'; };
    gmSpreadSheetDrawBorderLine(*t.Canvas, uiRect(0, 0, 10, 3), clRed, clWhite, sscbsDouble, true);
    EXPECT_EQ(t.Row(0, 0, 11, ch), "rrrrrrrrrrg");
    // The gap is one pixel shorter at both ends than the lines beside it: white covers x = 1..8,
    // while x = 0 and x = 9 keep the lime background.
    EXPECT_EQ(t.Row(1, 0, 11, ch), "gwwwwwwwwgg");
    EXPECT_EQ(t.Row(2, 0, 11, ch), "rrrrrrrrrrg");
    // Painting over it afterwards leaves the gap alone.
    t.Canvas->FillRect(uiRect(0, 0, 16, 8), clBlue);
    // The later fill turns the red lines and the two gap ends blue, so what is kept from being
    // overpainted is just the white run 1..8, not the whole line rectangle.
    auto ch2 = [](TColor c) { return c == clBlue ? 'b' : c == clWhite ? 'w' : '?'; };
    EXPECT_EQ(t.Row(0, 0, 11, ch2), "bbbbbbbbbbb");
    EXPECT_EQ(t.Row(1, 0, 11, ch2), "bwwwwwwwwbb");

    // The vertical line occupies columns 2..4, with the gap in column 3. Rows 0 and 9 are its
    // ends, where the gap is left unpainted, and row 5 is in the middle, where it is white.
    TPaintTarget v(8, 16, clLime);
    gmSpreadSheetDrawBorderLine(*v.Canvas, uiRect(2, 0, 5, 10), clRed, clWhite, sscbsDouble, false);
    EXPECT_EQ(v.Row(0, 0, 6, ch), "ggrgrg");
    EXPECT_EQ(v.Row(5, 0, 6, ch), "ggrwrg");
    EXPECT_EQ(v.Row(9, 0, 6, ch), "ggrgrg");
}

// A border sits on the cell's edge pixel and grows around it: at the right edge 50, thin covers
// 50..51 and medium 49..51; at the bottom edge 40, thick covers 39..42. Along its length it
// reaches over the outer extent of the borders it meets, so corners are filled.
TEST(BorderFillDrawing, BorderBounds)
{
    const QRect cell = uiRect(10, 20, 50, 40);
    const auto all = [](TgmSpreadSheetCellBorderStyle s) { return TgmSpreadSheetCellBordersStyles{s, s, s, s}; };
    struct Case
    {
        TuiBorder Side;
        TgmSpreadSheetCellBordersStyles Styles; // left, top, right, bottom
        bool RightToLeft;
        QRect Expected;
    };
    // Take the left border with styles medium, thick, thin, none: medium at edge 10 gives 9..11,
    // the thick top border starts at 20 - 1 = 19, and the missing bottom border adds nothing to
    // 40, hence (9, 19, 11, 40). In right-to-left cases left and right change places: a medium
    // bRight lands at 9..11.
    const Case cases[] = {
        {bLeft, all(sscbsThin), false, uiRect(10, 20, 11, 41)},
        {bTop, all(sscbsThin), false, uiRect(10, 20, 51, 21)},
        {bRight, all(sscbsThin), false, uiRect(50, 20, 51, 41)},
        {bBottom, all(sscbsThin), false, uiRect(10, 40, 51, 41)},
        {bBottom, {sscbsThin, sscbsThin, sscbsThin, sscbsThick}, false, uiRect(10, 39, 51, 42)},
        {bLeft, {sscbsMedium, sscbsThick, sscbsThin, sscbsNone}, false, uiRect(9, 19, 11, 40)},
        {bTop, {sscbsNone, sscbsThick, sscbsMedium, sscbsThin}, false, uiRect(10, 19, 51, 22)},
        {bRight, {sscbsThin, sscbsMedium, sscbsMedium, sscbsDouble}, false, uiRect(49, 19, 51, 42)},
        {bLeft, all(sscbsDashed), true, uiRect(50, 20, 51, 41)},
        {bRight, {sscbsThin, sscbsThin, sscbsMedium, sscbsThin}, true, uiRect(9, 20, 11, 41)},
        {bLeft, all(sscbsDouble), false, uiRect(9, 19, 12, 42)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gmSpreadSheetCalculateBorderBounds(cell, c.Side, c.Styles, c.RightToLeft), c.Expected)
            << "side " << int(c.Side) << " rtl " << c.RightToLeft;
}

// The mirroring comes from the canvas's alignment flag, as no direction is passed to the draw
// call. For the rectangle 10..30 the left border appears in column 30, and column 10 stays white.
TEST(BorderFillDrawing, RightToLeftCanvasDrawsTheLeftBorderOnTheRight)
{
    TPaintTarget t;
    t.Canvas->SetUseRightToLeftAlignment(true);
    const TgmSpreadSheetCellBordersStyles styles = {sscbsThin, sscbsNone, sscbsNone, sscbsNone};
    gmSpreadSheetDrawBorder(*t.Canvas, uiRect(10, 10, 30, 20), clRed, styles, bLeft, clWhite);
    EXPECT_EQ(t.Pixel(30, 15), clRed);
    EXPECT_EQ(t.Pixel(10, 15), clWhite);
}

TEST(BorderFillDrawing, BordersStayOneDevicePixelWhenZoomed)
{
    struct Case
    {
        QTransform Transform;
        int Zoom;
        // The scale goes into the rectangle but the translation does not: with scale 1.5 and dx 5,
        // x = 10 becomes 15 here, and the canvas then adds 5, so the line shows in device column
        // 20.
        QRect Expected; // the cell (10, 20, 50, 40) as prepared
        int LeftLineX;  // device column of the thin left border
    };
    const Case cases[] = {
        {QTransform::fromScale(2, 2), 200, uiRect(20, 40, 100, 80), 20},
        {QTransform(1.5, 0, 0, 1.5, 5, 0), 150, uiRect(15, 30, 75, 60), 20},
        {QTransform::fromTranslate(4, 0), 100, uiRect(10, 20, 50, 40), 14},
    };
    for (const Case& c : cases)
    {
        TPaintTarget t(128, 128);
        t.Canvas->SetWorldTransform(c.Transform);
        QRect r = uiRect(10, 20, 50, 40);
        // The call changes both the rectangle and the canvas, and returns the earlier transform.
        // The caller must keep that value and set it back after drawing, as is done below.
        const QTransform old = gmSpreadSheetPrepareBorderTransform(*t.Canvas, r);
        EXPECT_EQ(old, c.Transform);
        EXPECT_EQ(r, c.Expected);
        // With the scale taken off the canvas, a thin line is one device pixel wide; were it left
        // on, the line would come out two pixels wide at 200 %.
        EXPECT_EQ(t.Canvas->WorldTransform().m11(), 1.0);
        EXPECT_EQ(t.Canvas->WorldTransform().dx(), c.Transform.dx());
        gmSpreadSheetDrawBorders(*t.Canvas, r, clRed, clWhite, sscbsThin);
        t.Canvas->SetWorldTransform(old);
        // A row halfway down the cell, away from the top and bottom borders, so that the
        // neighbouring pixels show the left line alone.
        const int y = c.Expected.center().y() + int(c.Transform.dy());
        EXPECT_EQ(t.Pixel(c.LeftLineX - 1, y), clWhite) << c.Zoom;
        EXPECT_EQ(t.Pixel(c.LeftLineX, y), clRed) << c.Zoom;
        EXPECT_EQ(t.Pixel(c.LeftLineX + 1, y), clWhite) << c.Zoom;
    }

    TPaintTarget t;
    t.Canvas->SetWorldTransform(QTransform::fromScale(0.25, 0.25));
    // At a scale of 0.25 the edges 3 and 4 become 0.75 and 1.0, which would both round to 1. The
    // result is still one pixel wide and high instead of empty.
    QRect tiny = uiRect(3, 3, 4, 4);
    gmSpreadSheetPrepareBorderTransform(*t.Canvas, tiny);
    EXPECT_EQ(tiny, uiRect(1, 1, 2, 2));
}

TEST(BorderFillDrawing, TransformZoomRoundsHalvesToEven)
{
    // 1.125 and 0.375 are exact in binary, so 112.5 and 37.5 are true ties: the first goes down to
    // 112 and the second up to 38, the even neighbour in both cases.
    EXPECT_EQ(gmSpreadSheetTransformZoom(QTransform::fromScale(1.125, 1)), 112);
    EXPECT_EQ(gmSpreadSheetTransformZoom(QTransform::fromScale(0.375, 1)), 38);
    EXPECT_EQ(gmSpreadSheetTransformZoom(QTransform::fromScale(1.5, 1)), 150);
    EXPECT_EQ(gmSpreadSheetTransformZoom(QTransform::fromScale(0.333, 1)), 33);
}

TEST(BorderFillDrawing, CanvasFontAndQuality)
{
    TPaintTarget t;
    TuiCanvas& c = *t.Canvas;
    c.Font().SetPixelsPerInch(120);
    TuiFont font;
    font.Name = "DejaVu Sans";
    font.Size = 12;
    font.Color = clRed;
    font.SetPixelsPerInch(72);
    // The return value is the canvas font's previous resolution, which the caller passes to the
    // restore function later. The resolution argument, 96, overrides the font's own 72.
    EXPECT_EQ(gmSpreadSheetPrepareCanvasFont(c, font, 96), 120);
    EXPECT_EQ(c.Font().PixelsPerInch(), 96);
    // 12 points at 96 pixels per inch are 12 * 96 / 72 = 16 pixels; the negative sign is the usual
    // convention for character height without internal leading.
    EXPECT_EQ(c.Font().Height(), -16);
    EXPECT_EQ(c.Font().Color, clRed);
    gmSpreadSheetRestoreCanvasFontPixelsPerInch(c, 120);
    EXPECT_EQ(c.Font().PixelsPerInch(), 120);
    // A resolution of 0 means the font's own is used, here 72. The returned 120 is the value put
    // back by the restore call just before.
    EXPECT_EQ(gmSpreadSheetPrepareCanvasFont(c, font, 0), 120);
    EXPECT_EQ(c.Font().PixelsPerInch(), 72);

    gmSpreadSheetSetCanvasAntialiasing(c, true);
    EXPECT_TRUE(c.Painter().testRenderHint(QPainter::Antialiasing));
    EXPECT_TRUE(c.Painter().testRenderHint(QPainter::SmoothPixmapTransform));
    EXPECT_TRUE(c.Painter().testRenderHint(QPainter::TextAntialiasing));
    gmSpreadSheetSetCanvasAntialiasing(c, false);
    EXPECT_FALSE(c.Painter().testRenderHint(QPainter::Antialiasing));
    EXPECT_FALSE(c.Painter().testRenderHint(QPainter::TextAntialiasing));
}

TEST(SelectionHelper, CornersAndFrameHits)
{
    const QRect r = uiRect(10, 10, 30, 30);
    // Corner squares are 5 x 5 and stick out of the rectangle by one pixel: 10 - 1 = 9 to 14 on
    // the near side, 30 + 1 - 5 = 26 to 31 on the far side.
    EXPECT_EQ(TgmSpreadSheetSelectionHelper::GetCornerBounds(r, coTopLeft), uiRect(9, 9, 14, 14));
    EXPECT_EQ(TgmSpreadSheetSelectionHelper::GetCornerBounds(r, coTopRight), uiRect(26, 9, 31, 14));
    EXPECT_EQ(TgmSpreadSheetSelectionHelper::GetCornerBounds(r, coBottomLeft), uiRect(9, 26, 14, 31));
    EXPECT_EQ(TgmSpreadSheetSelectionHelper::GetCornerBounds(r, coBottomRight), uiRect(26, 26, 31, 31));

    struct Case
    {
        QPoint P;
        bool Expected;
    };
    // The hit band is 3 pixels wide and lies inside the rectangle: coordinates 10..12 and 27..29
    // count, while 13 and 26 are interior. The right edge is exclusive, so 30 misses.
    const Case cases[] = {{{10, 10}, true}, {{12, 20}, true},  {{13, 13}, false}, {{26, 20}, false},
                          {{27, 20}, true}, {{29, 29}, true},  {{30, 20}, false}, {{9, 20}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(TgmSpreadSheetSelectionHelper::IsInFrame(r, c.P), c.Expected) << c.P.x() << "," << c.P.y();
    // A rectangle without width has no frame, even for a point lying on its left edge.
    EXPECT_FALSE(TgmSpreadSheetSelectionHelper::IsInFrame(uiRect(10, 10, 10, 30), QPoint(10, 15)));
}

TEST(SelectionHelper, DrawsTheFrameInDevicePixelsAndProtectsIt)
{
    // The same frame at 100 % and at 200 %: the cell bounds are laid out in
    // unzoomed pixels, the frame is 2 device pixels wide either way.
    struct Case
    {
        QTransform Transform;
        QRect Bounds;
    };
    // In device pixels the bounds are 11..31 and 12..32. Moved back by one unzoomed pixel both
    // become 10..30, as 11 - 1 = 10 and (6 - 1) * 2 = 10, so one set of expected pixels fits both
    // cases.
    const Case cases[] = {{QTransform(), uiRect(11, 11, 31, 31)},
                          {QTransform::fromScale(2, 2), uiRect(6, 6, 16, 16)}};
    for (const Case& c : cases)
    {
        TPaintTarget t(48, 48, clLime);
        t.Canvas->SetWorldTransform(c.Transform);
        TgmSpreadSheetSelectionHelper::Draw(*t.Canvas, c.Bounds, clBlue, clWhite,
                                            {ssseFrame, ssseCorners, ssseBackground}, {coBottomRight});
        EXPECT_EQ(t.Canvas->WorldTransform(), c.Transform);
        // Frame rectangle (9, 9, 32, 32): 2 pixels of blue, 1 of white inside.
        auto ch = [](TColor v) { return v == clBlue ? 'b' : v == clWhite ? 'w' : v == clLime ? 'g' : 'x'; };
        // Reads x = 7..12: two untouched pixels, blue at 9 and 10, white at 11, then the tinted
        // interior, which matches none of the named colours and gives 'x'.
        EXPECT_EQ(t.Row(15, 7, 13, ch), "ggbbwx");
        EXPECT_EQ(t.Row(15, 27, 34, ch), "xxwbbgg");
        // The fill handle at the bottom-right corner: a blue 5 x 5 square
        // (28, 28, 33, 33) in a white ring, cutting into the frame's row 30.
        EXPECT_EQ(t.Row(30, 26, 35, ch), "bwbbbbbwg");
        // Row 33 lies below the frame, which ends before 32, so it shows the bottom of the white
        // ring alone, at x = 27..33. In row 30, checked just before, the frame is blue up to x =
        // 26 and the ring interrupts it at 27.
        EXPECT_EQ(t.Row(33, 26, 35, ch), "gwwwwwwwg");
        EXPECT_EQ(t.Pixel(27, 27), clWhite);
        // The translucent background tints the inside.
        const QColor inside = t.Image.pixelColor(20, 20);
        // Lime has no blue component, so any blue here comes from the selection colour; the upper
        // limit keeps the tint faint.
        EXPECT_GT(inside.blue(), 0);
        EXPECT_LT(inside.blue(), 20);

        // Painting afterwards leaves the frame and the corner alone.
        t.Canvas->FillRect(uiRect(0, 0, 48, 48), clRed);
        // Pixel 7 is now red, read as 'x', but pixel 8 is still lime: the protected area reaches
        // one pixel beyond the blue frame.
        EXPECT_EQ(t.Row(15, 7, 13, ch), "xgbbwx");
        EXPECT_EQ(t.Pixel(30, 30), clBlue);
        // The interior is not protected, so content painted after the selection covers the tint
        // there while the frame and handle stay on top.
        EXPECT_EQ(t.Pixel(20, 20), clRed);
        EXPECT_EQ(t.Pixel(2, 2), clRed);
    }
}
