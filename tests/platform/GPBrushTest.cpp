// Brushes and pens of floating objects: alpha colours, gradient stops
// turned around, and what Qt paints them with.
#include "platform/GPBrush.h"

#include <QLinearGradient>

#include <gtest/gtest.h>

TEST(GPBrush, AlphaColors)
{
    // A TColor keeps red in its low byte, an alpha colour keeps it below the alpha byte:
    // 0x00563412 becomes 0xFF123456.
    const std::pair<TColor, TgmAlphaColor> cases[] = {
        {clNone, 0},
        {clDefault, 0x00010203},
        {uiRGB(0x12, 0x34, 0x56), 0xFF123456},
        {clWindowText, 0xFF000000},
        {clBlack, 0xFF000000},
    };
    for (const auto& [color, alpha] : cases) {
        EXPECT_EQ(gmColorToAlphaColor(color), alpha) << color;
        // A system colour is resolved on the way out, so clWindowText would come back as clBlack
        // and has no round trip.
        if (!uiIsSystemColor(color)) {
            EXPECT_EQ(gmAlphaColorToColor(alpha), color) << color;
        }
    }
    EXPECT_EQ(gmColorToAlphaColor(clRed, 0x40), 0x40FF0000u);
    // Only the two reserved values keep a meaning of their own: any other
    // alpha is dropped.
    EXPECT_EQ(gmAlphaColorToColor(0x00FF0000), clRed);
}

TEST(GPBrush, GradientStopsAndDirections)
{
    TgmGPBrush brush;
    brush.Style = gpbsGradient;
    brush.GradientPoints.Add(0, 0xFFFF0000);
    brush.GradientPoints.Add(0.25, 0xFF00FF00);
    brush.GradientPoints.Add(1, 0xFF0000FF);
    // Each offset becomes 1 - offset and the order is reversed, so green moves from 0.25 to 0.75
    // and the offsets still ascend.
    brush.GradientPoints.InvertOrder();
    ASSERT_EQ(brush.GradientPoints.Count(), 3);
    EXPECT_EQ(brush.GradientPoints.Items(0), (TgmGPBrushGradientPoint{0, 0xFF0000FF}));
    EXPECT_EQ(brush.GradientPoints.Items(1), (TgmGPBrushGradientPoint{0.75, 0xFF00FF00}));
    EXPECT_EQ(brush.GradientPoints.Items(2), (TgmGPBrushGradientPoint{1, 0xFFFF0000}));

    const QRectF bounds(10, 20, 100, 50);
    // With bounds at (10, 20) sized 100 by 50, the far edges are x = 110 and y = 70. The backward
    // diagonal runs from the top right corner to the bottom left.
    const std::tuple<TgmGPBrushGradientMode, QPointF, QPointF> modes[] = {
        {gpbgmHorizontal, {10, 20}, {110, 20}},
        {gpbgmVertical, {10, 20}, {10, 70}},
        {gpbgmForwardDiagonal, {10, 20}, {110, 70}},
        {gpbgmBackwardDiagonal, {110, 20}, {10, 70}},
    };
    for (const auto& [mode, start, finish] : modes) {
        brush.GradientMode = mode;
        const QBrush qbrush = brush.ToQBrush(bounds);
        ASSERT_EQ(qbrush.style(), Qt::LinearGradientPattern) << mode;
        // The cast holds only because the style was asserted just above; a brush without a
        // gradient returns a null pointer here.
        const auto* gradient = static_cast<const QLinearGradient*>(qbrush.gradient());
        EXPECT_EQ(gradient->start(), start) << mode;
        EXPECT_EQ(gradient->finalStop(), finish) << mode;
        EXPECT_EQ(gradient->stops().size(), 3);
    }

    TgmGPBrush copy;
    copy.Assign(brush);
    EXPECT_TRUE(copy.IsEqual(brush));
    // The style stays gpbsGradient, but without stops there is nothing to paint, so the result is
    // an empty brush.
    copy.GradientPoints.Clear();
    EXPECT_EQ(copy.ToQBrush(bounds).style(), Qt::NoBrush);
}

TEST(GPBrush, PenPaintsWithItsBrush)
{
    TgmGPPen pen;
    pen.Width = 1.5f;
    pen.Style = gppsDashDot;
    pen.Brush.Color = 0x80FF0000;
    const QPen qpen = pen.ToQPen(QRectF(0, 0, 10, 10));
    EXPECT_EQ(qpen.widthF(), 1.5);
    EXPECT_EQ(qpen.style(), Qt::DashDotLine);
    EXPECT_EQ(qpen.color(), QColor(255, 0, 0, 0x80));
    // A clear brush switches the pen off even though its width and dash style are still set.
    pen.Brush.Style = gpbsClear;
    EXPECT_EQ(pen.ToQPen(QRectF(0, 0, 10, 10)).style(), Qt::NoPen);
}
