/*
 * Wraps SVG text in a QIcon whose engine keeps the bytes and rasterises them on request. Both
 * paint and pixmap end in scaledPixmap, which renders into a transparent image, greys it when
 * disabled and marks it with the screen scale.
 */
#include "platform/widgets/SvgIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

namespace {

// Draws the SVG anew for every size and screen scale asked for.
class TSvgGlyphEngine : public QIconEngine
{
public:
    explicit TSvgGlyphEngine(QByteArray ASvg) : FSvg(std::move(ASvg)) {}

    void paint(QPainter* APainter, const QRect& ARect, QIcon::Mode AMode, QIcon::State AState) override
    {
        // At a scale of 2 a 16 by 16 target asks for 32 by 32 pixels; a painter without a device
        // counts as scale 1.
        const qreal scale = APainter->device() ? APainter->device()->devicePixelRatioF() : 1.0;
        APainter->drawPixmap(ARect, scaledPixmap(ARect.size() * scale, AMode, AState, scale));
    }
    QPixmap pixmap(const QSize& ASize, QIcon::Mode AMode, QIcon::State AState) override
    {
        return scaledPixmap(ASize, AMode, AState, 1.0);
    }
    // ASize in the screen's pixels, which AScale of them make a pixel of
    // the layout.
    QPixmap scaledPixmap(const QSize& ASize, QIcon::Mode AMode, QIcon::State, qreal AScale) override
    {
        QImage image(ASize, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, and the drawing need not cover them all.
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is converted.
            QPainter painter(&image);
            QSvgRenderer renderer(FSvg);
            renderer.render(&painter);
        }
        QPixmap pixmap = QPixmap::fromImage(image);
        if (AMode == QIcon::Disabled) {
            QStyleOption option;
            pixmap = QApplication::style()->generatedIconPixmap(QIcon::Disabled, pixmap, &option);
        }
        pixmap.setDevicePixelRatio(AScale);
        return pixmap;
    }
    QSize actualSize(const QSize& ASize, QIcon::Mode, QIcon::State) override { return ASize; }
    QIconEngine* clone() const override { return new TSvgGlyphEngine(FSvg); }

private:
    QByteArray FSvg;
};

} // namespace

QIcon uiSvgIcon(const QByteArray& ASvg)
{
    return QIcon(new TSvgGlyphEngine(ASvg));
}
