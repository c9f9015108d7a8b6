/*
 * Keeps three things in step: the selected entry of the combo box, an optional extra entry for a
 * colour that has no name, and FColor. The constructor fills the list once. A user's choice goes
 * through IndexChosen to SetColor, which alone changes FColor and emits ColorChanged. Entries are
 * found by the RGB value in their item data, so that value must be stored in the same quint32 form
 * wherever an entry is filled or looked up.
 */
#include "platform/widgets/ColorComboBox.h"

#include "platform/Localizer.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

GM_RESOURCESTRING(suiColorBlack, "Black", "Черный");
GM_RESOURCESTRING(suiColorSilver, "Silver", "Серебристый");
GM_RESOURCESTRING(suiColorGray, "Gray", "Серый");
GM_RESOURCESTRING(suiColorWhite, "White", "Белый");
GM_RESOURCESTRING(suiColorMaroon, "Maroon", "Бордовый");
GM_RESOURCESTRING(suiColorRed, "Red", "Красный");
GM_RESOURCESTRING(suiColorPurple, "Purple", "Фиолетовый");
GM_RESOURCESTRING(suiColorFuchsia, "Fuchsia", "Фуксия");
GM_RESOURCESTRING(suiColorGreen, "Green", "Зеленый");
GM_RESOURCESTRING(suiColorLime, "Lime", "Лайм");
GM_RESOURCESTRING(suiColorOlive, "Olive", "Оливковый");
GM_RESOURCESTRING(suiColorYellow, "Yellow", "Желтый");
GM_RESOURCESTRING(suiColorNavy, "Navy", "Темно-синий");
GM_RESOURCESTRING(suiColorBlue, "Blue", "Синий");
GM_RESOURCESTRING(suiColorTeal, "Teal", "Сине-зеленый");
GM_RESOURCESTRING(suiColorAqua, "Aqua", "Морская волна");
GM_RESOURCESTRING(suiColorCustom, "Custom...", "Другой...");

namespace {

struct TNamedColor
{
    TColor Color;
    const TuiResourceString* Name;
};

const TNamedColor NamedColors[] = {
    {clBlack, &suiColorBlack},   {clSilver, &suiColorSilver}, {clGray, &suiColorGray},   {clWhite, &suiColorWhite},
    {clMaroon, &suiColorMaroon}, {clRed, &suiColorRed},       {clPurple, &suiColorPurple},
    {clFuchsia, &suiColorFuchsia}, {clGreen, &suiColorGreen}, {clLime, &suiColorLime},   {clOlive, &suiColorOlive},
    {clYellow, &suiColorYellow}, {clNavy, &suiColorNavy},     {clBlue, &suiColorBlue},   {clTeal, &suiColorTeal},
    {clAqua, &suiColorAqua},
};
constexpr int NamedColorCount = int(std::size(NamedColors));

QIcon Swatch(TColor AColor)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(uiColorToQColor(AColor));
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's size, so the
    // rectangle shrinks to 15 by 15 to keep its right and bottom edges inside the pixmap.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

QString RgbText(TColor AColor)
{
    return uiColorToQColor(AColor).name(QColor::HexRgb).toUpper();
}

} // namespace

TuiColorComboBox::TuiColorComboBox(QWidget* AParent) : QComboBox(AParent)
{
    FIsSetting = true;
    for (const TNamedColor& named : NamedColors)
        addItem(Swatch(named.Color), named.Name->Text(), quint32(named.Color));
    // This entry carries no colour data; IndexChosen knows it by its place, so it must stay last.
    addItem(suiColorCustom.Text());
    setCurrentIndex(0);
    FIsSetting = false;
    connect(this, &QComboBox::activated, this, &TuiColorComboBox::IndexChosen);
}

// With 16 named colours the list starts with 17 entries. An 18th means that the extra entry
// exists, at index 16.
int TuiColorComboBox::CustomColorItem() const
{
    // The entry of a colour set from outside sits before "Custom...".
    return count() > NamedColorCount + 1 ? NamedColorCount : -1;
}

void TuiColorComboBox::SetColor(TColor AColor)
{
    // Colours compare by RGB: a system colour shows as what it paints. The
    // box always holds a colour to paint with: "none" and "default" are
    // the caller's to express (with a check box or a radio button).
    AColor = AColor == clNone || AColor == clDefault ? clBlack : uiColorToRGB(AColor);
    FIsSetting = true;
    int index = findData(quint32(AColor));
    if (index < 0 || index > NamedColorCount) {
        // The extra entry is inserted once and then overwritten, so a second unnamed colour
        // replaces the first.
        if (CustomColorItem() < 0)
            insertItem(NamedColorCount, QString());
        index = NamedColorCount;
        setItemIcon(index, Swatch(AColor));
        setItemText(index, RgbText(AColor));
        setItemData(index, quint32(AColor));
    }
    setCurrentIndex(index);
    FIsSetting = false;
    if (FColor != AColor) {
        FColor = AColor;
        Q_EMIT ColorChanged(FColor);
    }
}

void TuiColorComboBox::IndexChosen(int AIndex)
{
    if (FIsSetting)
        return;
    if (AIndex == count() - 1) {
        const QColor chosen = QColorDialog::getColor(uiColorToQColor(FColor), this);
        // A cancelled dialog returns an invalid colour. Setting FColor again then moves the
        // selection off "Custom..." without emitting ColorChanged.
        SetColor(chosen.isValid() ? uiQColorToColor(chosen) : FColor);
        return;
    }
    SetColor(TColor(itemData(AIndex).toUInt()));
}
