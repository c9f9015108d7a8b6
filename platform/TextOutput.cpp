// Text measuring and drawing on Qt's font metrics.
#include "platform/TextOutput.h"

#include <QFontMetricsF>
#include <cmath>

namespace {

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
    if (AFormat & uiTextOutWordBreak)
        flags |= Qt::TextWordWrap;
    else
        flags |= Qt::TextSingleLine;
    return flags;
}

} // namespace

QRect uiTextOutCalculateRect(const QFont& AFont, const QString& AText, const QRect& R, int AFormat)
{
    const QFontMetricsF metrics(AFont);
    qreal width;
    qreal height;
    if (AFormat & uiTextOutWordBreak) {
        const QRectF needed = metrics.boundingRect(QRectF(0, 0, std::max(R.width(), 1), 1e6),
                                                   QtFlags(AFormat) & ~(Qt::AlignVertical_Mask | Qt::AlignHorizontal_Mask),
                                                   AText);
        width = needed.width();
        height = needed.height();
    } else {
        width = metrics.horizontalAdvance(AText);
        height = metrics.height();
    }
    const int w = int(std::ceil(width));
    const int h = int(std::ceil(height));
    int top = R.y();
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
                   const QRect& R, int AFormat)
{
    APainter.setFont(AFont);
    APainter.setPen(AColor);
    APainter.drawText(R, QtFlags(AFormat), AText);
}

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
