// Text measuring and drawing on Qt's font metrics.
#include "platform/TextOutput.h"

#include <QFontMetricsF>
#include <cmath>

namespace {

// Turns the flag word into Qt's alignment and wrapping flags for both measuring and drawing.
// Horizontal distribution becomes justification, while vertical distribution has no case of its
// own and falls to the top.
int QtFlags(int AFormat)
{
    int flags = 0;
    switch (uiTextOutAlignX(AFormat)) {
    case taCenterX: flags |= Qt::AlignHCenter; break;
    case taRight: flags |= Qt::AlignRight; break;
    case taJustifyX:
    case taDistributeX: flags |= Qt::AlignJustify; break;
    default: flags |= Qt::AlignLeft; break;
    }
    switch (uiTextOutAlignY(AFormat)) {
    case taCenterY: flags |= Qt::AlignVCenter; break;
    case taBottom: flags |= Qt::AlignBottom; break;
    default: flags |= Qt::AlignTop; break;
    }
    // Without word breaking, Qt treats line breaks in the text as spaces, so the text stays on one
    // line.
    if (AFormat & uiTextOutWordBreak)
        flags |= Qt::TextWordWrap;
    else
        flags |= Qt::TextSingleLine;
    return flags;
}

} // namespace

QRect uiTextOutCalculateRect(const QFont& AFont, const QString& AText, const QRect& R, int AFormat)
{
    return uiTextOutCalculateRect(QFontMetricsF(AFont), AText, R, AFormat);
}

QRect uiTextOutCalculateRect(const QFontMetricsF& AMetrics, const QString& AText, const QRect& R, int AFormat)
{
    const QFontMetricsF& metrics = AMetrics;
    qreal width;
    qreal height;
    if (AFormat & uiTextOutWordBreak) {
        // The wrap width is at least 1 even for an empty R, and the height of 1e6 leaves the line
        // count practically unlimited. Alignment is masked out because only the size is used;
        // placement follows below.
        const QRectF needed = metrics.boundingRect(QRectF(0, 0, std::max(R.width(), 1), 1e6),
                                                   QtFlags(AFormat) & ~(Qt::AlignVertical_Mask | Qt::AlignHorizontal_Mask),
                                                   AText);
        width = needed.width();
        height = needed.height();
    } else {
        width = metrics.horizontalAdvance(AText);
        height = metrics.height();
    }
    // Rounding up keeps the whole-pixel rectangle from being smaller than the text: 41.2 by 15.5
    // becomes 42 by 16.
    const int w = int(std::ceil(width));
    const int h = int(std::ceil(height));
    int top = R.y();
    // A text taller than R gets a top above it: with a height of 10 and h of 16, centring moves it
    // up by 3. The prevent flag then brings it back to R.y().
    switch (uiTextOutAlignY(AFormat)) {
    case taCenterY: top = R.y() + (R.height() - h) / 2; break;
    case taBottom: top = R.y() + R.height() - h; break;
    default: break;
    }
    if ((AFormat & uiTextOutPreventTopExceed) && top < R.y())
        top = R.y();
    int left = R.x();
    switch (uiTextOutAlignX(AFormat)) {
    case taCenterX: left = R.x() + (R.width() - w) / 2; break;
    case taRight: left = R.x() + R.width() - w; break;
    default: break;
    }
    if ((AFormat & uiTextOutPreventLeftExceed) && left < R.x())
        left = R.x();
    return QRect(left, top, w, h);
}

void uiTextOutDraw(QPainter& APainter, const QFont& AFont, const QColor& AColor, const QString& AText,
                   const QRect& R, int AFormat, int ATextWidth)
{
    uiTextOutDraw(APainter, AFont, QFontMetricsF(AFont), AColor, AText, R, AFormat, ATextWidth);
}

void uiTextOutDraw(QPainter& APainter, const QFont& AFont, const QFontMetricsF& AMetrics, const QColor& AColor,
                   const QString& AText, const QRect& R, int AFormat, int ATextWidth)
{
    if (APainter.font() != AFont)
        APainter.setFont(AFont);
    if (APainter.pen().color() != AColor || APainter.pen().style() != Qt::SolidLine)
        APainter.setPen(AColor);
    const TuiTextAlignX alignX = uiTextOutAlignX(AFormat);
    // Wrapped and justified texts need Qt's layout. The two prevent flags act only in measuring,
    // so they reach the drawing through the measured rectangle.
    if ((AFormat & uiTextOutWordBreak) || alignX == taJustifyX || alignX == taDistributeX) {
        APainter.drawText(R, QtFlags(AFormat), AText);
        return;
    }
    // A single line goes straight to its baseline: much quicker than laying
    // the text out in a rectangle.
    const QFontMetricsF& metrics = AMetrics;
    const qreal width = ATextWidth >= 0 ? ATextWidth : metrics.horizontalAdvance(AText);
    qreal x = R.x();
    if (alignX == taCenterX)
        x += (R.width() - width) / 2;
    else if (alignX == taRight)
        x += R.width() - width;
    qreal top = R.y();
    switch (uiTextOutAlignY(AFormat)) {
    case taCenterY: top += (R.height() - metrics.height()) / 2; break;
    case taBottom: top += R.height() - metrics.height(); break;
    default: break;
    }
    // Drawing at a point takes the baseline, hence the ascent: a top of 12 and an ascent of 12
    // give y = 24.
    APainter.drawText(QPointF(x, top + metrics.ascent()), AText);
}

// Tries one point size after another downwards, measuring each in whole pixels. Adding 36 before
// dividing by 72 rounds to the nearest pixel: 11 points at 96 per inch give 1092 / 72 = 15. Size 1
// is returned without measuring.
int uiFitFontSize(const QFont& AFont, int APointSize, int APixelsPerInch, int AWidth, const QString& AText)
{
    QFont font(AFont);
    for (int size = APointSize; size > 1; --size) {
        font.setPixelSize(std::max(1, (size * APixelsPerInch + 36) / 72));
        if (QFontMetricsF(font).horizontalAdvance(AText) <= AWidth)
            return size;
    }
    return 1;
}
