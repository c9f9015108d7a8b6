/*
 * Converts colours between the model's form and alpha colours, and turns stored brushes and pens
 * into Qt objects for a given rectangle. A pen first has its own brush converted, so a gradient
 * pen runs across the same bounds as a fill. An empty QBrush means that nothing is painted, and
 * the pen conversion depends on that.
 */
#include "platform/GPBrush.h"

#include <QLinearGradient>
#include <algorithm>

namespace {

constexpr TgmAlphaColor DefaultAlphaColor = 0x00010203;

} // namespace

// The two special colours ignore AAlpha. Black with alpha 0 also gives 0, so it comes back as
// clNone.
TgmAlphaColor gmColorToAlphaColor(TColor AColor, quint8 AAlpha)
{
    if (AColor == clNone)
        return 0;
    if (AColor == clDefault)
        return DefaultAlphaColor;
    const TColor rgb = uiColorToRGB(AColor);
    return TgmAlphaColor(AAlpha) << 24 | TgmAlphaColor(uiGetRValue(rgb)) << 16 | TgmAlphaColor(uiGetGValue(rgb)) << 8 |
           uiGetBValue(rgb);
}

TColor gmAlphaColorToColor(TgmAlphaColor AColor)
{
    if (AColor == 0)
        return clNone;
    if (AColor == DefaultAlphaColor)
        return clDefault;
    return uiRGB(quint8(AColor >> 16), quint8(AColor >> 8), quint8(AColor));
}

// Both steps are needed to keep ascending stops ascending: offsets 0, 0.25, 1 become 0, 0.75, 1.
void TgmGPBrushGradientPoints::InvertOrder()
{
    std::reverse(FItems.begin(), FItems.end());
    for (TgmGPBrushGradientPoint& point : FItems)
        point.Offset = 1 - point.Offset;
}

// Every field counts, even those the current style does not use.
bool TgmGPBrush::IsEqual(const TgmGPBrush& AOther) const
{
    return Style == AOther.Style && Color == AOther.Color && GradientPoints == AOther.GradientPoints &&
           GradientMode == AOther.GradientMode && Texture.IsEqual(AOther.Texture);
}

QBrush TgmGPBrush::ToQBrush(const QRectF& ABounds) const
{
    switch (Style) {
    case gpbsSolid:
        return QBrush(gmAlphaColorToQColor(Color));
    case gpbsGradient: {
        if (GradientPoints.Count() == 0)
            return QBrush();
        QPointF start = ABounds.topLeft();
        QPointF finish = ABounds.topRight();
        if (GradientMode == gpbgmVertical)
            finish = ABounds.bottomLeft();
        else if (GradientMode == gpbgmForwardDiagonal)
            finish = ABounds.bottomRight();
        else if (GradientMode == gpbgmBackwardDiagonal) {
            start = ABounds.topRight();
            finish = ABounds.bottomLeft();
        }
        QLinearGradient gradient(start, finish);
        for (int i = 0; i < GradientPoints.Count(); ++i) {
            const TgmGPBrushGradientPoint& point = GradientPoints.Items(i);
            // Qt ignores stops outside 0 to 1, so they are moved to the nearest end instead.
            gradient.setColorAt(std::clamp(point.Offset, 0.0, 1.0), gmAlphaColorToQColor(point.Color));
        }
        return QBrush(gradient);
    }
    case gpbsTexture:
        if (Texture.Image().isNull())
            return QBrush();
        return QBrush(Texture.Image());
    case gpbsClear:
        break;
    }
    return QBrush();
}

QPen TgmGPPen::ToQPen(const QRectF& ABounds) const
{
    const QBrush brush = Brush.ToQBrush(ABounds);
    if (brush.style() == Qt::NoBrush)
        return QPen(Qt::NoPen);
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine};
    // The table follows the order of TgmGPPenStyle; a value beyond it draws solid.
    return QPen(brush, Width, Style <= gppsDashDotDot ? styles[Style] : Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}
