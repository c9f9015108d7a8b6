/*
 * Lays out and draws the data bar and icon that conditional formatting adds to a cell. Calculate
 * turns the display style into rectangles: the icon takes its strip from the content area, what
 * remains is the text rectangle, and the bar is measured on the whole cell. Drawing only uses
 * those rectangles, the bar with its axis in the first stage and the icon in the second. The
 * right-to-left flag is read during the layout, so it has to be set before Calculate, while the
 * background colour is read when the axis is drawn.
 */
#include "spreadsheet/view/ConditionalFormattingStyleViewInfo.h"

#include "platform/Canvas.h"
#include "platform/Graphics.h"
#include "spreadsheet/model/conditional/ConditionalFormattingIconSet.h"
#include "spreadsheet/view/BorderFillDrawing.h"
#include "spreadsheet/view/ConditionalFormattingIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Both distances are plain pixels; unlike the icon size they don't follow the scale factor.
constexpr int BarVerticalMargin = 2;
constexpr int IconTextGap = 2;

} // namespace

TgmSpreadSheetConditionalFormattingStyleViewInfo::TgmSpreadSheetConditionalFormattingStyleViewInfo(
    TgmSpreadSheetCellDisplayStyle* AStyle, double AScaleFactor)
    : FStyle(AStyle), FScaleFactor(AScaleFactor)
{
}

// Answers from the stored rectangles, so it has to be asked after Calculate.
TgmSpreadSheetDrawingStages TgmSpreadSheetConditionalFormattingStyleViewInfo::SupportedDrawingStages() const
{
    TgmSpreadSheetDrawingStages stages;
    if (!FDataBarBounds.IsEmpty())
        stages.Include(dsFirst);
    if (!FIconBounds.IsEmpty())
        stages.Include(dsSecond);
    return stages;
}

void TgmSpreadSheetConditionalFormattingStyleViewInfo::Calculate(const TRect& ABounds, const TRect& AContentBounds)
{
    FTextRect = AContentBounds;
    CalculateIconBounds(FTextRect);
    CalculateDataBarBounds(ABounds);
}

void TgmSpreadSheetConditionalFormattingStyleViewInfo::CalculateDataBarBounds(const TRect& ABounds)
{
    // Cleared first, so that a repeated layout leaves no old bar behind when the style no longer
    // has one.
    FDataBarBounds = TRect();
    FDataBarAxisBounds = TRect();
    const TgmSpreadSheetCellDataBar& bar = DataBar();
    if (bar.IsEmpty())
        return;
    // Fractions of the width, halves to the even pixel.
    const auto x = [&ABounds](float AFraction) {
        // NaN and infinity count as 0, and the clamp keeps the result within the cell.
        const double fraction = std::isfinite(AFraction) ? std::clamp(double(AFraction), 0.0, 1.0) : 0.0;
        // Left is added after rounding, so the bar keeps its shape wherever the cell lies. For
        // Left 10, Right 60 and 0.25 the offset 12.5 becomes 12 and the result is 22.
        return ABounds.Left + int(std::nearbyint(double(ABounds.Right - ABounds.Left) * fraction));
    };
    const int axis = x(bar.AxisPosition);
    FDataBarAxisBounds = FUseRightToLeftLayout ? TRect(axis - 1, ABounds.Top, axis, ABounds.Bottom)
                                               : TRect(axis, ABounds.Top, axis + 1, ABounds.Bottom);
    FDataBarBounds.Top = ABounds.Top + BarVerticalMargin;
    FDataBarBounds.Bottom = ABounds.Bottom - BarVerticalMargin;
    // The bar starts at the axis's edge and never covers it. In a cell from 0 to 100 with the axis
    // at 0.5 (pixels 50 to 51, left to right), position 0.8 gives a bar from 51 to 80 and 0.2 one
    // from 20 to 50.
    if (!(bar.Position < bar.AxisPosition)) {
        FDataBarBounds.Left = FDataBarAxisBounds.Right;
        FDataBarBounds.Right = x(bar.Position);
    } else {
        FDataBarBounds.Left = x(bar.Position);
        FDataBarBounds.Right = FDataBarAxisBounds.Left;
    }
}

void TgmSpreadSheetConditionalFormattingStyleViewInfo::CalculateIconBounds(TRect& ATextRect)
{
    if (FStyle->IconIndex < 0) {
        // Without an icon the rectangle has no width and the text keeps its full area.
        FIconBounds = TRect(ATextRect.Left, ATextRect.Top, ATextRect.Left, ATextRect.Bottom);
        return;
    }
    const int size = int(std::lround(TgmSpreadSheetConditionalFormattingIconSet::IconSize * FScaleFactor));
    // Floor division, also for negative coordinates.
    const int free = ATextRect.Top + ATextRect.Bottom - size;
    // Plain division would round towards zero and shift the icon in cells above the origin. With
    // size 16, a cell from 0 to 21 gives top 2; the same cell at -20 to 1 has free = -35 and gives
    // -18, again 2 below its top.
    FIconBounds.Top = free >= 0 ? free / 2 : -((-free + 1) / 2);
    FIconBounds.Bottom = FIconBounds.Top + size;
    if (FUseRightToLeftLayout) {
        FIconBounds.Right = ATextRect.Right;
        FIconBounds.Left = FIconBounds.Right - size;
        ATextRect.Right = FIconBounds.Left - IconTextGap;
    } else {
        FIconBounds.Left = ATextRect.Left;
        FIconBounds.Right = FIconBounds.Left + size;
        ATextRect.Left = FIconBounds.Right + IconTextGap;
    }
}

void TgmSpreadSheetConditionalFormattingStyleViewInfo::Draw(TuiCanvas& ACanvas)
{
    Draw(ACanvas, dsFirst);
    Draw(ACanvas, dsSecond);
}

void TgmSpreadSheetConditionalFormattingStyleViewInfo::Draw(TuiCanvas& ACanvas, TgmSpreadSheetDrawingStage AStage)
{
    const TgmSpreadSheetCellDataBar& bar = DataBar();
    if (AStage == dsSecond) {
        if (FStyle->IconIndex >= 0 && !FIconBounds.IsEmpty())
            gmSpreadSheetDrawConditionalFormattingIcon(ACanvas, FStyle->IconIndex, FIconBounds);
        return;
    }
    if (bar.AxisColor != clNone && !FDataBarAxisBounds.IsEmpty()) {
        // The axis is a pattern fill, so it needs a colour for its gaps; clDefault takes the
        // canvas's own.
        const TColor background = FBackgroundColor == clDefault ? ACanvas.BackgroundColor() : FBackgroundColor;
        gmSpreadSheetFillRect(ACanvas, FDataBarAxisBounds.ToQRect(), bar.AxisColor, sscfsGray75, background);
    }
    if (bar.Color1 == clNone || FDataBarBounds.IsEmpty())
        return;
    // The gradient uses the bar's own coordinates, so Color1 is at the left end and Color2 at the
    // right on either side of the axis.
    QLinearGradient gradient(FDataBarBounds.Left, 0, FDataBarBounds.Right, 0);
    gradient.setColorAt(0, uiColorToQColor(bar.Color1));
    gradient.setColorAt(1, uiColorToQColor(bar.Color2));
    ACanvas.Painter().fillRect(FDataBarBounds.ToQRect(), gradient);
    if (bar.Border != clNone)
        ACanvas.FrameRect(FDataBarBounds.ToQRect(), bar.Border);
}

// Moves the finished layout without recalculating it. The four rectangles have to shift together,
// or text, icon and bar would drift apart.
void TgmSpreadSheetConditionalFormattingStyleViewInfo::Offset(const QPoint& AOffset)
{
    const auto move = [&AOffset](TRect& R) {
        R = TRect(R.Left + AOffset.x(), R.Top + AOffset.y(), R.Right + AOffset.x(), R.Bottom + AOffset.y());
    };
    move(FDataBarAxisBounds);
    move(FDataBarBounds);
    move(FIconBounds);
    move(FTextRect);
}
