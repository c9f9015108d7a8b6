#include "app/RibbonGlyphs.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

QIcon gmLetterIcon(const QString& AText, TLetterGlyphStyle AStyle)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(24);
    font.setBold(AStyle == lgsBold);
    font.setItalic(AStyle == lgsItalic);
    font.setUnderline(AStyle == lgsUnderline);
    font.setStrikeOut(AStyle == lgsStrikeOut);
    painter.setFont(font);
    painter.setPen(QColor(0x20, 0x20, 0x20));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, AText);
    return QIcon(pixmap);
}

QIcon gmAlignIcon(TAlignGlyph AKind)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
    static const int widths[] = {24, 16, 24, 12};
    switch (AKind) {
    case agTop:
    case agMiddle:
    case agBottom: {
        // The text lines, and the cell edge they keep to.
        const int top = AKind == agTop ? 6 : AKind == agMiddle ? 11 : 16;
        const int edge = AKind == agTop ? 2 : AKind == agMiddle ? 16 : 30;
        for (int i = 0; i < 3; ++i)
            painter.drawLine(8, top + i * 5, 24, top + i * 5);
        painter.setPen(QPen(QColor(0x2b, 0x57, 0x9a), 2));
        painter.drawLine(2, edge, 30, edge);
        break;
    }
    case agLeft:
    case agCenter:
    case agRight:
        for (int i = 0; i < 4; ++i) {
            const int w = widths[i];
            const int x = AKind == agLeft ? 4 : AKind == agRight ? 28 - w : 16 - w / 2;
            painter.drawLine(x, 6 + i * 7, x + w, 6 + i * 7);
        }
        break;
    case agIndentLess:
    case agIndentMore:
        for (int i = 0; i < 4; ++i)
            painter.drawLine(i == 0 || i == 3 ? 4 : 14, 6 + i * 7, 28, 6 + i * 7);
        painter.drawLine(AKind == agIndentMore ? 4 : 10, 16, AKind == agIndentMore ? 10 : 4, 16);
        break;
    case agWrap:
        painter.drawLine(4, 8, 28, 8);
        painter.drawLine(4, 16, 24, 16);
        painter.drawArc(QRect(18, 16, 10, 8), 90 * 16, -180 * 16);
        painter.drawLine(4, 24, 20, 24);
        break;
    }
    return QIcon(pixmap);
}

QImage gmColorGalleryPicture(TColorGalleryPicture AKind)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (AKind == cgpFont) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(22);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(0x30, 0x30, 0x30));
        painter.drawText(QRect(0, 0, 32, 24), Qt::AlignCenter, QStringLiteral("A"));
    } else {
        painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
        painter.setBrush(QColor(0xf0, 0xf0, 0xf0));
        QPolygonF bucket;
        bucket << QPointF(6, 10) << QPointF(16, 2) << QPointF(26, 12) << QPointF(16, 21);
        painter.drawPolygon(bucket);
        painter.setBrush(QColor(0x30, 0x30, 0x30));
        painter.drawEllipse(QRectF(25, 14, 4, 6));
    }
    return image;
}

QImage gmDrawColorGlyph(const QImage& APicture, const QColor& AColor)
{
    QImage strip(32, 8, QImage::Format_ARGB32_Premultiplied);
    QColor opaque = AColor;
    opaque.setAlpha(255);
    strip.fill(opaque);
    QImage glyph = APicture.convertToFormat(QImage::Format_ARGB32_Premultiplied).scaled(32, 32);
    {
        QPainter painter(&glyph);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 24, strip);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(0, 0, APicture);
    }
    glyph.setDevicePixelRatio(2.0);
    return glyph;
}
