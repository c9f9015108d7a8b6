// The flat look and feel, from the application palette.
#include "platform/LookAndFeel.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <cmath>

namespace {

QPalette ApplicationPalette()
{
    // The cast gives null when there is no application object or only a non-GUI one; a default
    // palette then keeps painting usable.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette() : QPalette();
}

TColor PaletteColor(QPalette::ColorRole ARole)
{
    // The Active group is used throughout, so colours do not change when the window loses focus.
    // The palette is read on each call, so a new theme shows at the next paint.
    return uiQColorToColor(ApplicationPalette().color(QPalette::Active, ARole));
}

} // namespace

// The advance is rounded up so that a fractional width is not cut: 20.3 gives 21 + 6 = 27.
int TuiLookAndFeelPainter::HeaderWidth(const QFont& AFont, const QString& AText) const
{
    // Room for the text and a margin of three pixels on each side.
    return int(std::ceil(QFontMetricsF(AFont).horizontalAdvance(AText))) + 6;
}

// DrawHeader centres the text vertically, so the four extra pixels fall as two above and two
// below.
int TuiLookAndFeelPainter::HeaderHeight(int AFontHeight) const
{
    return AFontHeight + 4;
}

// The sheet itself stays white with black text whatever the desktop theme,
// as printed pages are; the frame around it follows the theme.
TColor TuiLookAndFeelPainter::DefaultContentColor() const { return PaletteColor(QPalette::Window); }
TColor TuiLookAndFeelPainter::DefaultContentTextColor() const { return PaletteColor(QPalette::WindowText); }
// Fixed, and so are the grid line and frozen pane greys below; the other colours come from the
// palette.
TColor TuiLookAndFeelPainter::SpreadSheetContentColor() const { return clWhite; }
TColor TuiLookAndFeelPainter::SpreadSheetContentTextColor() const { return clBlack; }
TColor TuiLookAndFeelPainter::DefaultHeaderColor() const { return PaletteColor(QPalette::Button); }
TColor TuiLookAndFeelPainter::DefaultHeaderTextColor() const { return PaletteColor(QPalette::ButtonText); }
TColor TuiLookAndFeelPainter::DefaultTabColor() const { return PaletteColor(QPalette::Button); }
TColor TuiLookAndFeelPainter::NavigatorButtonTextColor() const { return PaletteColor(QPalette::ButtonText); }
TColor TuiLookAndFeelPainter::SpreadSheetSelectionColor() const { return PaletteColor(QPalette::Highlight); }
TColor TuiLookAndFeelPainter::DefaultGridLineColor() const { return uiRGB(0xD4, 0xD4, 0xD4); }
TColor TuiLookAndFeelPainter::FrozenPaneSeparatorColor() const { return uiRGB(0x9B, 0x9B, 0x9B); }
TColor TuiLookAndFeelPainter::GroupLineColor() const { return PaletteColor(QPalette::Mid); }
TColor TuiLookAndFeelPainter::HeaderBorderColor() const { return PaletteColor(QPalette::Mid); }

TColor TuiLookAndFeelPainter::GroupButtonTextColor(TuiButtonState AState) const
{
    return AState == uibsDisabled ? PaletteColor(QPalette::PlaceholderText) : PaletteColor(QPalette::ButtonText);
}

// Paints in layers: background, then border lines over its edge pixels, then text. The lines lie
// inside ABounds, so they take no extra room.
void TuiLookAndFeelPainter::DrawHeader(TuiCanvas& ACanvas, const QRect& ABounds, TuiBorders ABorders,
                                       TuiButtonState AState, const QString& AText, const QFont& AFont,
                                       TColor ATextColor, TColor ABackgroundColor) const
{
    if (ABounds.isEmpty())
        return;
    TColor background = ABackgroundColor;
    // darker(115) divides the brightness by 1.15, so 230 becomes 200. The other states leave the
    // background as given.
    if (AState == uibsHot)
        background = uiQColorToColor(uiColorToQColor(uiColorToRGB(ABackgroundColor)).darker(115));
    ACanvas.FillRect(ABounds, background);
    const TColor line = HeaderBorderColor();
    // r and b serve as exclusive edges, hence r - 1 to r for a right line one pixel wide.
    const int l = ABounds.x(), t = ABounds.y(), r = uiRectRight(ABounds), b = uiRectBottom(ABounds);
    if (ABorders.Contains(bLeft))
        ACanvas.FillRect(uiRect(l, t, l + 1, b), line);
    if (ABorders.Contains(bTop))
        ACanvas.FillRect(uiRect(l, t, r, t + 1), line);
    if (ABorders.Contains(bRight))
        ACanvas.FillRect(uiRect(r - 1, t, r, b), line);
    if (ABorders.Contains(bBottom))
        ACanvas.FillRect(uiRect(l, b - 1, r, b), line);
    // Leaves before the painter's font and pen are touched.
    if (AText.isEmpty())
        return;
    QPainter& painter = ACanvas.Painter();
    // Font and pen stay set on the painter after the call.
    painter.setFont(AFont);
    painter.setPen(uiColorToQColor(uiColorToRGB(ATextColor)));
    painter.drawText(ABounds, Qt::AlignCenter | Qt::TextSingleLine, AText);
}

void TuiLookAndFeelPainter::DrawGroupButton(TuiCanvas& ACanvas, const QRect& R, TuiButtonState AState) const
{
    // Default, normal and disabled share this face; for a disabled button only
    // GroupButtonTextColor differs.
    TColor face = PaletteColor(QPalette::Button);
    if (AState == uibsHot)
        face = PaletteColor(QPalette::Light);
    else if (AState == uibsPressed)
        face = PaletteColor(QPalette::Mid);
    ACanvas.Rectangle(R, TuiPen{PaletteColor(QPalette::Dark), 1, psSolid}, face);
}

// The size comes from the virtual GroupButtonGlyphSize, so a subclass that changes it also changes
// the drawing. In a 16 by 16 R at the origin the 7 by 7 glyph starts at (4, 4), with its bar on
// row 7, columns 4 to 10.
void TuiLookAndFeelPainter::DrawGroupExpandGlyph(TuiCanvas& ACanvas, const QRect& R, bool AExpanded) const
{
    const QSize glyph = GroupButtonGlyphSize();
    const int x = R.x() + (R.width() - glyph.width()) / 2;
    const int y = R.y() + (R.height() - glyph.height()) / 2;
    const TColor color = GroupButtonTextColor(uibsNormal);
    ACanvas.FillRect(uiRect(x, y + glyph.height() / 2, x + glyph.width(), y + glyph.height() / 2 + 1), color);
    // The upright turns the minus into a plus. With an odd glyph size both strokes have a true
    // middle, here column 7.
    if (!AExpanded)
        ACanvas.FillRect(uiRect(x + glyph.width() / 2, y, x + glyph.width() / 2 + 1, y + glyph.height()), color);
}

void TuiLookAndFeelPainter::DrawScrollBarBackground(TuiCanvas& ACanvas, const QRect& R) const
{
    ACanvas.FillRect(R, PaletteColor(QPalette::Window));
}

void TuiLookAndFeelPainter::DrawScrollBarSplitter(TuiCanvas& ACanvas, const QRect& R, TuiButtonState AState) const
{
    // Hot and pressed look the same.
    ACanvas.FillRect(R, AState == uibsHot || AState == uibsPressed ? PaletteColor(QPalette::Light)
                                                                   : PaletteColor(QPalette::Button));
    // Two grip lines down the middle.
    const int x = R.x() + R.width() / 2 - 2;
    const TColor line = PaletteColor(QPalette::Dark);
    // For a splitter 8 pixels wide at 0, x is 2 and the lines fall on columns 2 and 5, two pixels
    // from either side. They stop three pixels short of the top and bottom.
    for (int dx : {0, 3})
        ACanvas.FillRect(uiRect(x + dx, R.y() + 3, x + dx + 1, uiRectBottom(R) - 3), line);
}

void TuiLookAndFeelPainter::DrawNavigatorButton(TuiCanvas& ACanvas, const QRect& R, TuiButtonState AState,
                                                TColor AColor) const
{
    // clDefault stands for the tab colour, asked through the virtual method so that a subclass's
    // choice applies.
    TColor face = uiColorToRGB(AColor == clDefault ? DefaultTabColor() : AColor);
    // Hot lightens the button's own colour, whereas pressed ignores AColor and takes the palette's
    // base colour.
    if (AState == uibsHot)
        face = uiQColorToColor(uiColorToQColor(face).lighter(110));
    else if (AState == uibsPressed)
        face = PaletteColor(QPalette::Base);
    ACanvas.FillRect(R, face);
}

void TuiLookAndFeelPainter::DrawNavigatorBorder(TuiCanvas& ACanvas, const QRect& R, bool ASelected) const
{
    // Only the frame is drawn, so the face from DrawNavigatorButton stays visible if that is
    // called first.
    ACanvas.FrameRect(R, ASelected ? PaletteColor(QPalette::Highlight) : PaletteColor(QPalette::Mid));
}

// The glyph fills R and is not centred in it, so the caller passes a rectangle already of glyph
// size and position.
void TuiLookAndFeelPainter::DrawNavigatorGlyph(TuiCanvas& ACanvas, const QRect& R, int AIndex, bool AEnabled) const
{
    const TColor color = AEnabled ? PaletteColor(QPalette::ButtonText) : PaletteColor(QPalette::PlaceholderText);
    const int l = R.x(), t = R.y(), w = R.width(), h = R.height();
    const int midY = t + h / 2;
    // A triangle pointing left or right, from AX towards the point.
    auto triangle = [&](int ABaseX, int ATipX) {
        QPolygon polygon;
        // With a height of 7 the corners are on rows t and t + 6 and the tip on t + 3, which makes
        // the triangle symmetric. The outline has the fill's colour, so the edge pixels belong to
        // the shape.
        polygon << QPoint(ABaseX, t) << QPoint(ATipX, midY) << QPoint(ABaseX, t + h - 1);
        ACanvas.Polygon(polygon, TuiPen{color, 1, psSolid}, color);
    };
    switch (AIndex) {
    case 0: // first: a bar and a triangle pointing left
        ACanvas.FillRect(uiRect(l, t, l + 1, t + h), color);
        // At width 7 the bar is column 0, the tip column 2 and the base column 6, leaving column 1
        // as a gap.
        triangle(l + w - 1, l + 2);
        break;
    case 2:
        // Without a bar the triangle keeps one column free on each side: base on 5 and tip on 1 at
        // width 7. Index 3 is its mirror image.
        triangle(l + w - 2, l + 1);
        break;
    case 3:
        triangle(l + 1, l + w - 2);
        break;
    case 5: // last: a triangle pointing right and a bar
        // Mirrors the first glyph: base on column 0, tip on 4, a gap at 5 and the bar on 6.
        triangle(l, l + w - 3);
        ACanvas.FillRect(uiRect(l + w - 1, t, l + w, t + h), color);
        break;
    case 7: // add: a plus
        ACanvas.FillRect(uiRect(l, midY, l + w, midY + 1), color);
        ACanvas.FillRect(uiRect(l + w / 2, t, l + w / 2 + 1, t + h), color);
        break;
    // Any other index draws nothing.
    default: break;
    }
}
