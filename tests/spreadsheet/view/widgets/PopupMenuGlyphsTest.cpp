// The context menus' pictures: every glyph is valid SVG that draws
// something of its own.
#include "spreadsheet/view/widgets/PopupMenuGlyphs.h"

#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace {

// Renders each glyph's SVG into a 16 by 16 image and compares the pixels, so two glyphs with
// different SVG text but the same picture still fail. The range runs from the value after pmgNone
// through pmgProtection.
TEST(PopupMenuGlyphs, EveryGlyphDrawsAPictureOfItsOwn)
{
    EXPECT_TRUE(gmSpreadSheetPopupMenuGlyph(pmgNone).isNull());
    QSet<QByteArray> pictures;
    for (int g = pmgNone + 1; g <= pmgProtection; ++g) {
        const auto glyph = TgmSpreadSheetPopupMenuGlyph(g);
        QSvgRenderer renderer(gmSpreadSheetPopupMenuGlyphSvg(glyph));
        ASSERT_TRUE(renderer.isValid()) << g;
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        int inked = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                inked += qAlpha(image.pixel(x, y)) > 0;
        // Counts pixels with any opacity: at least 17 of the 256 must be touched.
        EXPECT_GT(inked, 16) << g;
        // ARGB32 rows of 16 pixels have no padding, so the 1024 bytes are purely picture.
        // QByteArray copies them, which lets the set outlive the image.
        const QByteArray bits(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()));
        EXPECT_FALSE(pictures.contains(bits)) << g << " looks like another glyph";
        pictures.insert(bits);
        EXPECT_FALSE(gmSpreadSheetPopupMenuGlyph(glyph).isNull()) << g;
    }
}

} // namespace
