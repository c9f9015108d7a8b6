// Colour resolution and the multiply-divide of the drawing layer.
#include "platform/Graphics.h"

#include "platform/MathUtils.h"

#include <array>
#include <limits>

namespace {

// The usual desktop values of the system colours, by index. Index 25 has no
// colour of its own and resolves to black.
constexpr std::array<TColor, 31> SystemColors = {
    uiRGB(200, 200, 200), // scroll bar
    uiRGB(0, 0, 0),       // desktop background
    uiRGB(153, 180, 209), // active caption
    uiRGB(191, 205, 219), // inactive caption
    uiRGB(240, 240, 240), // menu
    uiRGB(255, 255, 255), // window
    uiRGB(100, 100, 100), // window frame
    uiRGB(0, 0, 0),       // menu text
    uiRGB(0, 0, 0),       // window text
    uiRGB(0, 0, 0),       // caption text
    uiRGB(180, 180, 180), // active border
    uiRGB(244, 247, 252), // inactive border
    uiRGB(171, 171, 171), // application workspace
    uiRGB(0, 120, 215),   // highlight
    uiRGB(255, 255, 255), // highlight text
    uiRGB(240, 240, 240), // button face
    uiRGB(160, 160, 160), // button shadow
    uiRGB(109, 109, 109), // grey text
    uiRGB(0, 0, 0),       // button text
    uiRGB(0, 0, 0),       // inactive caption text
    uiRGB(255, 255, 255), // button highlight
    uiRGB(105, 105, 105), // 3-D dark shadow
    uiRGB(227, 227, 227), // 3-D light
    uiRGB(0, 0, 0),       // tooltip text
    uiRGB(255, 255, 225), // tooltip background
    uiRGB(0, 0, 0),       // (unused index)
    uiRGB(0, 102, 204),   // hot-tracked item
    uiRGB(185, 209, 234), // active caption gradient
    uiRGB(215, 228, 242), // inactive caption gradient
    uiRGB(51, 153, 255),  // menu highlight
    uiRGB(240, 240, 240), // menu bar
};

} // namespace

TColor uiColorToRGB(TColor AColor)
{
    if (!uiIsSystemColor(AColor))
        return AColor;
    const TColor index = AColor & 0xFF;
    return index < SystemColors.size() ? SystemColors[index] : clBlack;
}

QColor uiColorToQColor(TColor AColor, const QColor& ADefault)
{
    if (AColor == clNone)
        return QColor(0, 0, 0, 0);
    if (AColor == clDefault)
        return ADefault;
    const TColor rgb = uiColorToRGB(AColor);
    return QColor(uiGetRValue(rgb), uiGetGValue(rgb), uiGetBValue(rgb));
}

TColor uiQColorToColor(const QColor& AColor)
{
    const QColor c = AColor.toRgb();
    return uiRGB(quint8(c.red()), quint8(c.green()), quint8(c.blue()));
}

QRect uiScaleRect(const QRect& R, int ANumerator, int ADenominator)
{
    return uiRect(MulDiv(R.x(), ANumerator, ADenominator), MulDiv(R.y(), ANumerator, ADenominator),
                  MulDiv(uiRectRight(R), ANumerator, ADenominator),
                  MulDiv(uiRectBottom(R), ANumerator, ADenominator));
}
