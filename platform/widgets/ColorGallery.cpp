/*
 * Builds a drop-down menu that holds a grid of small colour buttons. A click closes the menu,
 * stores the colour through SetColor and then emits ColorPicked, so listeners to either signal
 * already read the new colour from Color(). The menu, the grid and the buttons are tied to the
 * gallery item by Qt parenthood.
 */
#include "platform/widgets/ColorGallery.h"

#include <QGridLayout>
#include <QMenu>
#include <QWidgetAction>

const QList<QColor>& TuiRibbonColorGalleryItem::PaletteColors()
{
    static const QList<QColor> colors = [] {
        const QRgb rgb[] = {
            0xFFFFFF, 0x000000, 0xEEECE1, 0x1F497D, 0x4F81BD, 0xC0504D, 0x9BBB59, 0x8064A2,
            0xF2F2F2, 0x7F7F7F, 0xDDD9C3, 0xC6D9F0, 0xDBE5F1, 0xF2DCDB, 0xEBF1DD, 0xE5E0EC,
            0xD8D8D8, 0x595959, 0xC4BD97, 0x8DB3E2, 0xB8CCE4, 0xE5B9B7, 0xD7E3BC, 0xCCC1D9,
            0xBFBFBF, 0x3F3F3F, 0x938953, 0x548DD4, 0x95B3D7, 0xD99694, 0xC3D69B, 0xB2A2C7,
            0xC00000, 0xFF0000, 0xFFC000, 0xFFFF00, 0x92D050, 0x00B050, 0x00B0F0, 0x0070C0,
        };
        QList<QColor> list;
        // fromRgb ignores the alpha bits, so these values, written without alpha, become opaque
        // colours.
        for (QRgb c : rgb)
            list += QColor::fromRgb(c);
        return list;
    }();
    return colors;
}

TuiRibbonColorGalleryItem::TuiRibbonColorGalleryItem(const QString& ACaption, QWidget* AParent)
    : QToolButton(AParent)
{
    setText(ACaption);
    setToolTip(ACaption);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(16, 16));
    setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(this);
    auto* grid = new QWidget(menu);
    auto* layout = new QGridLayout(grid);
    layout->setSpacing(2);
    layout->setContentsMargins(4, 4, 4, 4);
    const QList<QColor>& colors = PaletteColors();
    for (int i = 0; i < colors.size(); ++i) {
        auto* swatch = new QToolButton(grid);
        swatch->setFixedSize(16, 16);
        swatch->setToolTip(colors[i].name());
        swatch->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid #a0a0a0; }")
                                  .arg(colors[i].name()));
        // The handler keeps its own copy, because it runs long after the loop has ended.
        const QColor color = colors[i];
        connect(swatch, &QToolButton::clicked, this, [this, menu, color] {
            menu->close();
            SetColor(color);
            Q_EMIT ColorPicked(color);
        });
        // Eight colours to a row: index 11 lands in row 1, column 3, counted from zero.
        layout->addWidget(swatch, i / 8, i % 8);
    }
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(grid);
    menu->addAction(action);
    setMenu(menu);
}

void TuiRibbonColorGalleryItem::SetColor(const QColor& AColor)
{
    // An unchanged colour emits nothing here, which is why a repeated pick is reported by
    // ColorPicked alone.
    if (FColor == AColor)
        return;
    FColor = AColor;
    Q_EMIT ColorChanged();
}
