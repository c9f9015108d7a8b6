/*
 * Provides the dialog's colour drop-down, a colour grid and a paint box that hands drawing and
 * mouse presses to callbacks. A colour clicked in the drop-down's grid goes through ColorClicked
 * to Choose, which stores it, redraws the button and emits ValueChanged. Setting a value from code
 * takes the same path without the signal, so callers can refresh the control without causing a
 * loop.
 */
#include "spreadsheet/dialogs/CellStyleEditDialogWidgets.h"

#include "platform/widgets/ColorGallery.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

constexpr int SwatchSize = 16;
constexpr int GridColumns = 8;

// Without a colour the icon is fully transparent but keeps its size, so the text beside it does
// not shift.
QIcon SwatchIcon(std::optional<TColor> AColor)
{
    QPixmap pixmap(SwatchSize, SwatchSize);
    pixmap.fill(Qt::transparent);
    if (AColor) {
        QPainter painter(&pixmap);
        painter.fillRect(pixmap.rect(), uiColorToQColor(*AColor, QColor(Qt::black)));
        painter.setPen(Qt::gray);
        // A one-pixel outline extends one pixel past the rectangle's width and height, so 16 is
        // reduced to 15 to keep the right and bottom edges inside the pixmap.
        painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    }
    return QIcon(pixmap);
}

} // namespace

// Colour combo

TgmSpreadSheetColorComboBox::TgmSpreadSheetColorComboBox(QWidget* AParent) : QToolButton(AParent)
{
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setPopupMode(QToolButton::InstantPopup);
    setMinimumWidth(150);
    auto* menu = new QMenu(this);
    QAction* automatic = menu->addAction(sgmFormatCellsDialogButtonColorAuto.Text());
    connect(automatic, &QAction::triggered, this, [this] { Choose(clDefault); });
    auto* gridAction = new QWidgetAction(menu);
    auto* grid = new TgmSpreadSheetColorGrid(menu);
    gridAction->setDefaultWidget(grid);
    menu->addAction(gridAction);
    // A click inside an embedded widget does not close the menu by itself, so it is closed here
    // before listeners hear of the new colour.
    connect(grid, &TgmSpreadSheetColorGrid::ColorClicked, this, [this, menu](TColor AColor) {
        menu->close();
        Choose(AColor);
    });
    QAction* more = menu->addAction(sgmFormatCellsDialogMoreColors.Text());
    connect(more, &QAction::triggered, this, [this] {
        const QColor color = QColorDialog::getColor(uiColorToQColor(FValue.value_or(clBlack)), this);
        // Cancelling the colour dialog returns an invalid colour, and the old value then stays.
        if (color.isValid())
            Choose(uiQColorToColor(color));
    });
    setMenu(menu);
    UpdateFace();
}

QString TgmSpreadSheetColorComboBox::ColorName(TColor AColor)
{
    if (AColor == clDefault)
        return sgmFormatCellsDialogAuto.Text();
    // Keeps the low 24 bits and pads to six hex digits, so a value of 255 reads "$0000FF".
    const quint32 value = quint32(uiColorToRGB(AColor)) & 0xFFFFFF;
    return QStringLiteral("$%1").arg(value, 6, 16, QLatin1Char('0')).toUpper();
}

// Emits no signal; only Choose reports a change.
void TgmSpreadSheetColorComboBox::SetValue(std::optional<TColor> AValue)
{
    FValue = AValue;
    UpdateFace();
}

void TgmSpreadSheetColorComboBox::Choose(TColor AColor)
{
    SetValue(AColor);
    Q_EMIT ValueChanged();
}

void TgmSpreadSheetColorComboBox::UpdateFace()
{
    // Automatic and no value both get the blank icon. The text tells them apart: automatic has a
    // name, no value has none.
    setIcon(SwatchIcon(FValue && *FValue != clDefault ? FValue : std::optional<TColor>()));
    setText(FValue ? ColorName(*FValue) : QString());
}

// Paint box

void TgmSpreadSheetPaintBox::paintEvent(QPaintEvent*)
{
    if (!OnPaint)
        return;
    QPainter painter(this);
    OnPaint(painter);
}

void TgmSpreadSheetPaintBox::mousePressEvent(QMouseEvent* AEvent)
{
    if (OnMousePress)
        OnMousePress(AEvent->position().toPoint());
}

// The layout makes the group the parent of the box, so the box must be heap allocated and is
// deleted with the group.
QGroupBox* gmSpreadSheetPaintBoxGroup(const QString& ACaption, TgmSpreadSheetPaintBox* ABox, const QSize& AMinimumSize)
{
    auto* group = new QGroupBox(ACaption);
    ABox->setMinimumSize(AMinimumSize);
    (new QVBoxLayout(group))->addWidget(ABox);
    return group;
}

// Colour grid

TgmSpreadSheetColorGrid::TgmSpreadSheetColorGrid(QWidget* AParent) : QWidget(AParent)
{
    auto* layout = new QGridLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(4, 4, 4, 4);
    const QList<QColor>& colors = TuiRibbonColorGalleryItem::PaletteColors();
    for (int i = 0; i < colors.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setCheckable(true);
        const TColor color = uiQColorToColor(colors[i]);
        button->setIcon(SwatchIcon(color));
        button->setToolTip(TgmSpreadSheetColorComboBox::ColorName(color));
        // SetSelected finds the button by this property, so both places must use the same quint32
        // form of the colour.
        button->setProperty("gmColor", QVariant::fromValue(quint32(color)));
        connect(button, &QToolButton::clicked, this, [this, color] {
            // A click toggles a checkable button, even off when it was already chosen. Setting the
            // selection again leaves the clicked colour checked.
            SetSelected(color);
            Q_EMIT ColorClicked(color);
        });
        // Fills row by row: with 8 columns, colour 10 goes to row 1, column 2.
        layout->addWidget(button, i / GridColumns, i % GridColumns);
    }
}

// A colour outside the palette leaves every button unchecked. setChecked does not emit clicked, so
// this cannot set off ColorClicked.
void TgmSpreadSheetColorGrid::SetSelected(TColor AColor)
{
    FSelected = AColor;
    for (QToolButton* button : findChildren<QToolButton*>())
        button->setChecked(button->property("gmColor").toUInt() == quint32(AColor));
}
