// Colours, rectangles, multiply-divide, fonts and the canvas's mapping,
// clipping and fills.
#include <gtest/gtest.h>

#include <climits>

#include "platform/Canvas.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "support/PaintFixture.h"

TEST(Graphics, ColorToQColor)
{
    struct Case
    {
        TColor Color;
        QColor Expected;
    };
    const Case cases[] = {
        {clRed, QColor(255, 0, 0)},
        {clBlue, QColor(0, 0, 255)},
        {0x00332211, QColor(0x11, 0x22, 0x33)},
        {clWindowText, QColor(0, 0, 0)},
        {clWindow, QColor(255, 255, 255)},
        {clBtnFace, QColor(240, 240, 240)},
        {clHighlight, QColor(0, 120, 215)},
        {clInfoBk, QColor(255, 255, 225)},
        {clSysColor | 25, QColor(0, 0, 0)},
        {clSysColor | 200, QColor(0, 0, 0)},
        {clDefault, QColor(1, 2, 3)},
    };
    // Only clDefault takes the fallback QColor(1, 2, 3). The system indexes 25 and 200 come out
    // black and do not use it.
    for (const Case& c : cases)
        EXPECT_EQ(uiColorToQColor(c.Color, QColor(1, 2, 3)), c.Expected) << std::hex << c.Color;
    // clNone becomes a fully transparent colour, while clDefault with no fallback given is black.
    EXPECT_EQ(uiColorToQColor(clNone).alpha(), 0);
    EXPECT_EQ(uiColorToQColor(clDefault), QColor(0, 0, 0));
}

TEST(Graphics, ColorToRGBKeepsReservedValues)
{
    // The two reserved values pass through unresolved, so a caller can still tell them from a real
    // colour such as black.
    EXPECT_EQ(uiColorToRGB(clNone), clNone);
    EXPECT_EQ(uiColorToRGB(clDefault), clDefault);
    EXPECT_EQ(uiColorToRGB(clRed), clRed);
    EXPECT_EQ(uiColorToRGB(clBtnFace), 0xF0F0F0u);
    EXPECT_EQ(uiColorToRGB(clWindowText), clBlack);
    // The alpha of 7 is dropped, and red ends up in the low byte.
    EXPECT_EQ(uiQColorToColor(QColor(0x11, 0x22, 0x33, 7)), 0x00332211u);
    EXPECT_EQ(uiRGB(0x11, 0x22, 0x33), 0x00332211u);
}

TEST(Graphics, RectanglesHaveExclusiveRightAndBottom)
{
    const QRect r = uiRect(10, 20, 50, 40);
    EXPECT_EQ(r.x(), 10);
    EXPECT_EQ(r.width(), 40);
    // QRect::right() would give 49 here, since Qt counts the last column as inside. The helpers
    // return the exclusive edge, 10 + 40 = 50.
    EXPECT_EQ(uiRectRight(r), 50);
    EXPECT_EQ(uiRectBottom(r), 40);
    EXPECT_TRUE(uiPtInRect(r, QPoint(10, 20)));
    EXPECT_TRUE(uiPtInRect(r, QPoint(49, 39)));
    EXPECT_FALSE(uiPtInRect(r, QPoint(50, 30)));
    EXPECT_FALSE(uiPtInRect(r, QPoint(30, 40)));
    // Equal left and right edges leave no columns, so no point can be inside, not even one on the
    // edge itself.
    EXPECT_TRUE(uiIsRectEmpty(uiRect(5, 5, 5, 9)));
    EXPECT_FALSE(uiPtInRect(uiRect(5, 5, 5, 9), QPoint(5, 6)));
    // Each edge is scaled by 150 / 100, so the right edge goes from 50 to 75.
    EXPECT_EQ(uiScaleRect(r, 150, 100), uiRect(15, 30, 75, 60));
    // A negative amount shrinks: x goes from 10..50 to 13..47, while y grows from 20..40 to
    // 19..41.
    EXPECT_EQ(uiInflateRect(r, -3, 1), uiRect(13, 19, 47, 41));
}

TEST(Graphics, FontKeepsPointSizeAcrossResolutions)
{
    TuiFont screen;
    screen.SetPixelsPerInch(120);
    TuiFont source;
    source.Name = "DejaVu Sans";
    source.Size = 12;
    source.Style = {fsBold};
    source.SetPixelsPerInch(72);
    // Assign takes over the point size but not the resolution. The height is then worked out anew
    // for the target: 12 * 120 / 72 = 20, stored as a negative number.
    screen.Assign(source);
    EXPECT_EQ(screen.PixelsPerInch(), 120);
    EXPECT_EQ(screen.Size, 12);
    EXPECT_EQ(screen.Height(), -20);
    // A resolution of zero is ignored and the earlier 120 stays.
    screen.SetPixelsPerInch(0);
    EXPECT_EQ(screen.PixelsPerInch(), 120);
    screen.SetPixelsPerInch(96);
    const QFont f = screen.ToQFont();
    EXPECT_EQ(f.pixelSize(), 16);
    EXPECT_TRUE(f.bold());
    EXPECT_FALSE(f.italic());

    // A size from a damaged record, whose height in pixels has no negation.
    screen.Size = -1610612736;
    // 1610612736 * 96 / 72 is 2147483648, one more than INT_MAX, so the height is held at the
    // limit instead of wrapping.
    EXPECT_EQ(screen.Height(), INT_MAX);
    // QFont accepts no pixel size of zero or less, so the font still has to end up with at least
    // 1.
    EXPECT_EQ(screen.ToQFont().pixelSize(), 1);
}

TEST(Canvas, WindowOriginAndScaleMapToDevicePixels)
{
    TPaintTarget t;
    TuiCanvas& c = *t.Canvas;
    // Logical (10, 5) now falls on device (0, 0), so the 2 by 2 rectangle covers device pixels 0
    // and 1 in both directions.
    c.SetWindowOrg(QPoint(10, 5));
    c.FillRect(uiRect(10, 5, 12, 7), clRed);
    EXPECT_EQ(t.Pixel(0, 0), clRed);
    EXPECT_EQ(t.Pixel(1, 1), clRed);
    EXPECT_EQ(t.Pixel(2, 1), clWhite);

    c.SetWindowOrg(QPoint(0, 0));
    c.SetWorldTransform(QTransform::fromScale(2, 2));
    // Both edges are scaled, and the exclusive ones stay exclusive: 13 maps to 26, so column 25 is
    // the last one painted.
    EXPECT_EQ(c.LogicalToDevice(uiRect(10, 10, 13, 11)), uiRect(20, 20, 26, 22));
    c.FillRect(uiRect(10, 10, 13, 11), clBlue);
    EXPECT_EQ(t.Pixel(20, 20), clBlue);
    EXPECT_EQ(t.Pixel(25, 21), clBlue);
    EXPECT_EQ(t.Pixel(26, 21), clWhite);
    EXPECT_EQ(t.Pixel(25, 22), clWhite);
}

TEST(Canvas, ClipRegionStaysInDevicePixels)
{
    TPaintTarget t;
    TuiCanvas& c = *t.Canvas;
    c.SaveClipRegion();
    c.SetWindowOrg(QPoint(100, 0));
    c.ExcludeClipRect(uiRect(100, 0, 110, 10)); // device (0, 0, 10, 10)
    // The excluded area was turned into device pixels when it was set. Moving the origin back must
    // not move it along.
    c.SetWindowOrg(QPoint(0, 0));
    EXPECT_FALSE(c.RectVisible(uiRect(2, 2, 8, 8)));
    // One visible pixel is enough: this rectangle reaches column 10, just outside the excluded
    // area.
    EXPECT_TRUE(c.RectVisible(uiRect(2, 2, 11, 8)));
    c.FillRect(uiRect(0, 0, 20, 20), clRed);
    EXPECT_EQ(t.Pixel(9, 9), clWhite);
    EXPECT_EQ(t.Pixel(10, 9), clRed);

    // The clip narrows further and keeps the earlier hole, so pixel (5, 5) stays white through
    // both fills.
    c.IntersectClipRect(uiRect(0, 0, 15, 15));
    c.FillRect(uiRect(0, 0, 30, 30), clBlue);
    EXPECT_EQ(t.Pixel(14, 14), clBlue);
    EXPECT_EQ(t.Pixel(15, 14), clRed);
    EXPECT_EQ(t.Pixel(5, 5), clWhite);

    c.RestoreClipRegion();
    EXPECT_FALSE(c.HasClipRegion());
    c.RestoreClipRegion(); // unbalanced: ignored
    {
        // The saver puts the clip back when it leaves the block, so the exclusion of the whole
        // target does not outlast it.
        TuiClipRegionSaver saver(c);
        c.ExcludeClipRect(uiRect(0, 0, 64, 64));
        EXPECT_FALSE(c.RectVisible(uiRect(5, 5, 6, 6)));
    }
    EXPECT_FALSE(c.HasClipRegion());
    c.FillRect(uiRect(0, 0, 30, 30), clLime);
    EXPECT_EQ(t.Pixel(5, 5), clLime);

    // These two rectangles do not overlap, which leaves an empty clip. That must mean "paint
    // nothing" and not be taken for "no clip", so the black fill below changes no pixel.
    c.IntersectClipRect(uiRect(0, 0, 5, 5));
    c.IntersectClipRect(uiRect(10, 10, 15, 15));
    EXPECT_FALSE(c.RectVisible(uiRect(0, 0, 64, 64)));
    c.FillRect(uiRect(0, 0, 64, 64), clBlack);
    EXPECT_EQ(t.Pixel(2, 2), clLime);
    EXPECT_EQ(t.Pixel(12, 12), clLime);
}

TEST(Canvas, HandsThePainterBackAsFound)
{
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.translate(3, 0);
    {
        // The canvas starts from the transform it finds on the painter. The inner block ends its
        // life before the checks, because its destructor is what undoes the scale and the clip.
        TuiCanvas c(painter);
        EXPECT_EQ(c.WorldTransform(), QTransform::fromTranslate(3, 0));
        c.SetWorldTransform(QTransform::fromScale(2, 2));
        c.IntersectClipRect(uiRect(0, 0, 2, 2));
    }
    EXPECT_FALSE(painter.hasClipping());
    EXPECT_EQ(painter.worldTransform(), QTransform::fromTranslate(3, 0));
}

TEST(Canvas, PatternsStartAtTheBrushOriginInDevicePixels)
{
    const TuiMonoPattern pattern({"1.", "..", ".."}, '1');
    EXPECT_EQ(pattern.Width(), 2);
    EXPECT_EQ(pattern.Height(), 3);
    const TuiMonoPattern turned = pattern.Rotated90();
    ASSERT_EQ(turned.Width(), 3);
    ASSERT_EQ(turned.Height(), 2);
    // Turned clockwise, the first row becomes the last column.
    EXPECT_TRUE(turned.Bit(2, 0));
    EXPECT_FALSE(turned.Bit(2, 1));
    EXPECT_FALSE(turned.Bit(0, 0));

    TPaintTarget t;
    TuiCanvas& c = *t.Canvas;
    c.SetBackgroundColor(clRed);  // 1-bits
    c.SetTextColor(clBlue);       // 0-bits
    c.SetBrushOrigin(QPoint(1, 2));
    // Scaling changes where the rectangle lies, not the size of the pattern.
    c.SetWorldTransform(QTransform::fromScale(2, 2));
    // The rectangle doubles to 8 by 8 device pixels, while the pattern cell remains 2 by 3.
    c.FillRect(uiRect(0, 0, 4, 4), pattern);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            // The set bit repeats every 2 columns and 3 rows from the origin (1, 2), so it lands
            // on odd columns in rows 2 and 5. Adding 2 and 3 keeps the operands of % from going
            // negative above and left of the origin.
            const bool set = (x - 1 + 2) % 2 == 0 && (y - 2 + 3) % 3 == 0;
            EXPECT_EQ(t.Pixel(x, y), set ? clRed : clBlue) << x << "," << y;
        }
    EXPECT_EQ(t.Pixel(8, 0), clWhite);
}

TEST(Canvas, FramesLinesAndTranslucentFills)
{
    TPaintTarget t;
    TuiCanvas& c = *t.Canvas;
    // The frame lies wholly inside the rectangle: 2 pixels wide, it takes columns 0 and 1 on the
    // left, 8 and 9 on the right.
    c.FrameRect(uiRect(0, 0, 10, 10), clRed, 2);
    EXPECT_EQ(t.Pixel(0, 5), clRed);
    EXPECT_EQ(t.Pixel(1, 5), clRed);
    EXPECT_EQ(t.Pixel(2, 5), clWhite);
    EXPECT_EQ(t.Pixel(9, 9), clRed);
    EXPECT_EQ(t.Pixel(8, 7), clRed);
    EXPECT_EQ(t.Pixel(7, 7), clWhite);
    EXPECT_EQ(t.Pixel(10, 9), clWhite);

    // A line paints its first point but not its last, so this one covers columns 20 to 29.
    c.Line(QPoint(20, 20), QPoint(30, 20), TuiPen{clBlue, 1, psSolid});
    EXPECT_EQ(t.Pixel(19, 20), clWhite);
    EXPECT_EQ(t.Pixel(20, 20), clBlue);
    EXPECT_EQ(t.Pixel(29, 20), clBlue);
    EXPECT_EQ(t.Pixel(30, 20), clWhite);
    EXPECT_EQ(t.Pixel(25, 21), clWhite);
    c.Line(QPoint(35, 5), QPoint(35, 9), TuiPen{clBlue, 1, psSolid});
    // Drawn from right to left, the line still leaves out its end point: columns 30 down to 27 are
    // painted and 26 is not.
    c.Line(QPoint(30, 12), QPoint(26, 12), TuiPen{clBlue, 1, psSolid});
    EXPECT_EQ(t.Row(12, 25, 32, [](TColor v) { return v == clBlue ? 'b' : '.'; }), "..bbbb.");
    std::string column;
    for (int y = 4; y < 11; ++y)
        column += t.Pixel(35, y) == clBlue ? 'b' : '.';
    EXPECT_EQ(column, ".bbbb..");

    c.Line(QPoint(0, 30), QPoint(40, 30), TuiPen{clBlue, 1, psDash});
    int painted = 0;
    for (int x = 0; x < 40; ++x)
        painted += t.Pixel(x, 30) == clBlue;
    // The exact dash lengths are left open; the line only has to have both painted pixels and
    // gaps.
    EXPECT_GT(painted, 10);
    EXPECT_LT(painted, 40);
    c.Line(QPoint(0, 32), QPoint(40, 32), TuiPen{clBlue, 1, psClear});
    EXPECT_EQ(t.Pixel(5, 32), clWhite);

    // The outline is drawn inside the exclusive edges, so the far corner is pixel (49, 9).
    c.Rectangle(uiRect(40, 0, 50, 10), TuiPen{clBlack, 1, psSolid}, clLime);
    EXPECT_EQ(t.Pixel(40, 0), clBlack);
    EXPECT_EQ(t.Pixel(49, 9), clBlack);
    EXPECT_EQ(t.Pixel(45, 5), clLime);
    EXPECT_EQ(t.Pixel(50, 5), clWhite);

    c.Polygon(QPolygon({QPoint(55, 40), QPoint(60, 40), QPoint(60, 45)}), TuiPen{clRed, 1, psSolid}, clRed);
    EXPECT_EQ(t.Pixel(59, 41), clRed);
    EXPECT_EQ(t.Pixel(56, 44), clWhite);

    // An alpha of 10 out of 255 takes 10 from red, 255 to 245, and leaves blue at 255. The
    // tolerance of 1 allows for rounding in the blend.
    c.FillRectAlpha(uiRect(0, 50, 4, 54), clBlue, 10);
    const QColor blended = t.Image.pixelColor(1, 51);
    EXPECT_NEAR(blended.red(), 245, 1);
    EXPECT_NEAR(blended.blue(), 255, 1);
    // Filling with clNone paints nothing, rather than painting black.
    c.FillRect(uiRect(10, 50, 14, 54), clNone);
    EXPECT_EQ(t.Pixel(11, 51), clWhite);
}
