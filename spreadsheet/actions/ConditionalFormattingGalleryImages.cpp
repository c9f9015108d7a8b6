/*
 * Turns the name of a gallery picture into a freshly drawn QImage. The lookup at the end compares
 * the name with the data-bar, colour-scale and Top/Bottom tables and then with the icon-set
 * presets, and the first match chooses the drawing helper. The helpers take their colours and
 * icons from the data the galleries offer and keep nothing between calls, so a repeated name is
 * drawn again. A name that matches nothing gives a null image.
 */
#include "spreadsheet/actions/ConditionalFormattingGalleryImages.h"

#include "platform/Canvas.h"
#include "platform/Graphics.h"
#include "spreadsheet/actions/ConditionalFormattingGalleryActions.h"
#include "spreadsheet/model/conditional/ConditionalFormattingIconSet.h"
#include "spreadsheet/view/ConditionalFormattingIcons.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr int PictureSize = 32;
// Distance between the left edges of neighbouring icons: the icon and a gap of 2 pixels.
constexpr int IconStep = TgmSpreadSheetConditionalFormattingIconSet::IconSize + 2;

QImage NewPicture(int AWidth = PictureSize, int AHeight = PictureSize)
{
    QImage image(AWidth, AHeight, QImage::Format_ARGB32_Premultiplied);
    // QImage does not initialise its pixels, so without this fill the places a helper leaves
    // unpainted would hold random data.
    image.fill(Qt::transparent);
    return image;
}

QColor Mix(TColor AFrom, TColor ATo, double AWeight)
{
    const QColor from = uiColorToQColor(AFrom);
    const QColor to = uiColorToQColor(ATo);
    // Each channel is blended on its own, and the added 0.5 turns the truncation into rounding: 0
    // to 255 at weight 0.5 gives 128. AWeight has to stay within 0..1 to keep the channels in
    // range.
    auto mix = [AWeight](int A, int B) { return int(A + (B - A) * AWeight + 0.5); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

// Three bars of growing length, filled with the bar colour, fading to white
// for a gradient bar.
QImage DataBarPicture(TColor AColor, bool AGradient)
{
    QImage image = NewPicture();
    QPainter painter(&image);
    const QColor color = uiColorToQColor(AColor);
    const int lengths[] = {12, 20, 28};
    for (int i = 0; i < 3; ++i) {
        // The bars start at y 3, 12 and 21 and are 8 high, which leaves one free row between them.
        const QRect bar(2, 3 + 9 * i, lengths[i], 8);
        if (AGradient) {
            // The gradient spans this bar's own width, so short and long bars alike reach white at
            // their right end.
            QLinearGradient gradient(bar.topLeft(), bar.topRight());
            gradient.setColorAt(0, color);
            gradient.setColorAt(1, Qt::white);
            painter.fillRect(bar, gradient);
        } else {
            painter.fillRect(bar, color);
        }
        painter.setPen(color);
        // With a one-pixel pen drawRect reaches one pixel past the rectangle to the right and
        // below; the smaller rectangle keeps the frame on the bar's own edge.
        painter.drawRect(bar.adjusted(0, 0, -1, -1));
    }
    return image;
}

// The colour of a scale at AWeight (0 the minimum, 1 the maximum).
QColor ScaleColor(const TgmSpreadSheetColorScalesGalleryItem& AItem, double AWeight)
{
    if (AItem.Middle == clDefault)
        return Mix(AItem.Minimum, AItem.Maximum, AWeight);
    // Each half of the scale is stretched to a full 0..1 blend, and both meet in Middle at 0.5. A
    // weight of 2/3 becomes a third of the way from Middle to Maximum.
    return AWeight <= 0.5 ? Mix(AItem.Minimum, AItem.Middle, AWeight * 2)
                          : Mix(AItem.Middle, AItem.Maximum, (AWeight - 0.5) * 2);
}

// A grid of cells, each row in the colour of its place on the scale, the
// maximum on top.
QImage ColorScalePicture(const TgmSpreadSheetColorScalesGalleryItem& AItem)
{
    constexpr int rows = 4;
    constexpr int columns = 3;
    QImage image = NewPicture();
    QPainter painter(&image);
    for (int row = 0; row < rows; ++row) {
        // Dividing by rows - 1 makes both ends exact: the four rows get the weights 1, 2/3, 1/3
        // and 0.
        const QColor color = ScaleColor(AItem, 1.0 - double(row) / (rows - 1));
        for (int column = 0; column < columns; ++column)
            painter.fillRect(QRect(1 + column * 10, 2 + row * 7, 10, 7), color);
    }
    // The grid comes after all fills, since a cell painted later would cover the lines it shares
    // with its neighbours.
    painter.setPen(QColor(160, 160, 160));
    for (int row = 0; row <= rows; ++row)
        painter.drawLine(1, 2 + row * 7, 31, 2 + row * 7);
    for (int column = 0; column <= columns; ++column)
        painter.drawLine(1 + column * 10, 2, 1 + column * 10, 30);
    return image;
}

// The icons of a preset in a row, the one for the highest values first.
QImage IconSetPicture(const TgmSpreadSheetConditionalFormattingIconSetPreset& APreset)
{
    const int count = APreset.IconIndexCount();
    // The last icon needs no gap after it, so three icons of 16 pixels take 3 * 18 - 2 = 52
    // pixels.
    QImage image = NewPicture(count * IconStep - 2, TgmSpreadSheetConditionalFormattingIconSet::IconSize);
    QPainter painter(&image);
    TuiCanvas canvas(painter);
    for (int i = 0; i < count; ++i) {
        const int left = i * IconStep;
        // The icon positions are read backwards: with three icons the order is 2, 1, 0.
        gmSpreadSheetDrawConditionalFormattingIcon(canvas, APreset.GetIconIndex(count - 1 - i),
                                                   TRect(left, 0, left + IconStep - 2, image.height()));
    }
    return image;
}

// What a Top/Bottom picture shows: which of five cells are picked, and the
// sign beside them.
struct TTopBottomPicture
{
    const char* ImageName;
    bool Picked[5];
    const char* Sign;
    bool AverageLine;
};

// Picked runs from the top cell to the bottom one. The names are compared exactly, so they must
// stay equal to those the gallery items and the ribbon command carry; the last entry is the
// command's.
const TTopBottomPicture TopBottomPictures[] = {
    {"Conditional Formatting\\Top10Items.png", {true, true, false, false, false}, "10", false},
    {"Conditional Formatting\\Top.png", {true, true, false, false, false}, "%", false},
    {"Conditional Formatting\\Bottom10Items.png", {false, false, false, true, true}, "10", false},
    {"Conditional Formatting\\Bottom10%.png", {false, false, false, true, true}, "%", false},
    {"Conditional Formatting\\AboveAverage.png", {true, true, false, false, false}, nullptr, true},
    {"Conditional Formatting\\BelowAverage.png", {false, false, false, true, true}, nullptr, true},
    {"Conditional Formatting\\TopBottomRules.png", {true, false, false, false, true}, nullptr, false},
};

QImage TopBottomPicture(const TTopBottomPicture& APicture)
{
    QImage image = NewPicture();
    QPainter painter(&image);
    const QColor picked = uiColorToQColor(TgmSpreadSheetConditionalFormattingTopBottomRulesGallery::RuleBackgroundColor);
    const QColor frame(200, 160, 0);
    for (int i = 0; i < 5; ++i) {
        // The cells lie 6 apart, and drawRect reaches one pixel below each, so neighbours share a
        // line; the lower cell is drawn later and decides its colour.
        const QRect cell(1, 2 + i * 6, 16, 6);
        painter.fillRect(cell, APicture.Picked[i] ? picked : QColor(Qt::white));
        painter.setPen(APicture.Picked[i] ? frame : QColor(160, 160, 160));
        painter.drawRect(cell);
    }
    if (APicture.AverageLine) {
        painter.setPen(QPen(QColor(192, 0, 0), 2));
        // The middle cell runs from y 14 to 20, so the line at 17 halves the column.
        painter.drawLine(0, 17, 31, 17);
    }
    if (APicture.Sign) {
        QFont font = painter.font();
        font.setPixelSize(10);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(64, 64, 64));
        // The sign stands beside the picked end of the column, which the first cell alone tells.
        const bool top = APicture.Picked[0];
        painter.drawText(QRect(18, top ? 1 : 17, 14, 14), Qt::AlignCenter, QLatin1String(APicture.Sign));
    }
    return image;
}

} // namespace

QImage gmSpreadSheetConditionalFormattingGalleryImage(const QString& AImageName)
{
    for (const TgmSpreadSheetDataBarsGalleryColor& color : gmSpreadSheetDataBarsGalleryColors) {
        if (AImageName == QLatin1String(color.GradientImageName))
            return DataBarPicture(color.Color, true);
        if (AImageName == QLatin1String(color.SolidImageName))
            return DataBarPicture(color.Color, false);
    }
    for (const TgmSpreadSheetColorScalesGalleryItem& item : gmSpreadSheetColorScalesGalleryItems)
        if (AImageName == QLatin1String(item.ImageName))
            return ColorScalePicture(item);
    for (const TTopBottomPicture& picture : TopBottomPictures)
        if (AImageName == QLatin1String(picture.ImageName))
            return TopBottomPicture(picture);
    const TgmSpreadSheetConditionalFormattingIconSetPresets& presets =
        TgmSpreadSheetConditionalFormattingIconSet::Instance().Presets();
    // This command name does not follow the preset naming, so it is tied to one preset by hand. If
    // that preset is not found, the search simply goes on below.
    if (AImageName == QLatin1String("Conditional Formatting\\IconSetArrows4.png"))
        if (const TgmSpreadSheetConditionalFormattingIconSetPreset* arrows = presets.FindByName(QStringLiteral("4Arrows")))
            return IconSetPicture(*arrows);
    for (int i = 0; i < presets.Count(); ++i)
        if (AImageName == TgmSpreadSheetConditionalFormattingIconSetsGallery::PresetImageName(presets.Items(i).Name()))
            return IconSetPicture(presets.Items(i));
    return QImage();
}
