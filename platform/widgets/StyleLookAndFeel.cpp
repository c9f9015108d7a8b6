// Header and button drawing through the Qt style.
#include "platform/widgets/StyleLookAndFeel.h"

#include "platform/LookAndFeelSetting.h"

#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleFactory>
#include <QStyleOptionHeader>
#include <QWidget>

int TuiStyleLookAndFeelPainter::HeaderWidth(const QFont& AFont, const QString& AText) const
{
    const int margin = FWidget->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, FWidget);
    // Swaps 6 pixels of the base class's width for the style's margin on both sides. With a base
    // width of 50 and a margin of 4 the result is 50 - 6 + 8 = 52; a margin of 3 leaves the base
    // width as it was.
    return TuiLookAndFeelPainter::HeaderWidth(AFont, AText) - 6 + 2 * margin;
}

int TuiStyleLookAndFeelPainter::HeaderHeight(int AFontHeight) const
{
    const int margin = FWidget->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, FWidget);
    // At least 4 pixels are added: a font height of 16 gives 20 with a margin of 2, and 22 with a
    // margin of 6.
    return AFontHeight + std::max(4, margin);
}

TColor TuiStyleLookAndFeelPainter::DefaultHeaderColor() const
{
    return uiQColorToColor(FWidget->palette().color(QPalette::Button));
}

TColor TuiStyleLookAndFeelPainter::DefaultHeaderTextColor() const
{
    return uiQColorToColor(FWidget->palette().color(QPalette::ButtonText));
}

TColor TuiStyleLookAndFeelPainter::SpreadSheetSelectionColor() const
{
    return uiQColorToColor(FWidget->palette().color(QPalette::Highlight));
}

void TuiStyleLookAndFeelPainter::DrawHeader(TuiCanvas& ACanvas, const QRect& ABounds, TuiBorders ABorders,
                                            TuiButtonState AState, const QString& AText, const QFont& AFont,
                                            TColor ATextColor, TColor ABackgroundColor) const
{
    if (ABounds.isEmpty())
        return;
    QStyleOptionHeader option;
    // Must come before the fields below, since it fills the rectangle, palette and state from the
    // widget and would overwrite them.
    option.initFrom(FWidget);
    option.rect = ABounds;
    option.text = AText;
    option.textAlignment = Qt::AlignCenter;
    // Every cell is described as a middle section, whatever its real place, so a style that shapes
    // the end sections differently draws them all alike.
    option.position = QStyleOptionHeader::Middle;
    option.section = 1;
    // Only the option's copy of the palette changes; the widget keeps its own colours.
    option.palette.setColor(QPalette::Button, uiColorToQColor(uiColorToRGB(ABackgroundColor)));
    option.palette.setColor(QPalette::ButtonText, uiColorToQColor(uiColorToRGB(ATextColor)));
    if (AState == uibsHot)
        option.state |= QStyle::State_On | QStyle::State_Sunken;
    // The header is drawn as its section and its label, each within the
    // canvas's clip: the style's whole-header control sets its own clip to
    // the header's rectangle, which would let a row cut off at the bottom of
    // the sheet paint over the sheet tabs below it.
    QPainter& painter = ACanvas.Painter();
    painter.save();
    painter.setFont(AFont);
    painter.setClipRect(ABounds, Qt::IntersectClip);
    const QStyle* style = FWidget->style();
    style->drawControl(QStyle::CE_HeaderSection, &option, &painter, FWidget);
    QStyleOptionHeader label = option;
    label.rect = style->subElementRect(QStyle::SE_HeaderLabel, &option, FWidget);
    if (label.rect.isValid())
        style->drawControl(QStyle::CE_HeaderLabel, &label, &painter, FWidget);
    // Drops the font and the narrowed clip, so the border lines below are drawn under the canvas's
    // own clip again.
    painter.restore();
    // Hidden rows and columns next to this one are marked by a line of ours.
    const TColor line = HeaderBorderColor();
    // The line lies inside the cell, over its first pixel column; with bTop it is the first pixel
    // row. Other borders are not drawn here.
    if (ABorders.Contains(bLeft))
        ACanvas.FillRect(uiRect(ABounds.x(), ABounds.y(), ABounds.x() + 1, uiRectBottom(ABounds)), line);
    if (ABorders.Contains(bTop))
        ACanvas.FillRect(uiRect(ABounds.x(), ABounds.y(), uiRectRight(ABounds), ABounds.y() + 1), line);
}

void TuiStyleLookAndFeelPainter::DrawGroupButton(TuiCanvas& ACanvas, const QRect& R, TuiButtonState AState) const
{
    QStyleOptionButton option;
    option.initFrom(FWidget);
    option.rect = R;
    if (AState == uibsHot)
        option.state |= QStyle::State_MouseOver;
    if (AState == uibsPressed)
        option.state |= QStyle::State_Sunken;
    FWidget->style()->drawControl(QStyle::CE_PushButtonBevel, &option, &ACanvas.Painter(), FWidget);
}

QSize TuiStyleLookAndFeelPainter::SizeGripSize() const
{
    const int extent = FWidget->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FWidget);
    return QSize(extent, extent);
}

void uiApplyLookAndFeel(QWidget* AWindow, const TuiLookAndFeel& ALookAndFeel, const QWidget* AOwner)
{
    if (!AWindow)
        return;
    // The owner's style is the fallback, also when the factory does not know the name and returns
    // null.
    QStyle* style = AOwner ? AOwner->style() : nullptr;
    const QString& name = ALookAndFeel.StyleName();
    if (!name.isEmpty()) {
        // Reusing the window's style when its name already matches, in any letter case, avoids
        // making a new one on each call.
        if (AWindow->style()->name().compare(name, Qt::CaseInsensitive) == 0)
            style = AWindow->style();
        else if (QStyle* made = QStyleFactory::create(name)) {
            // setStyle does not take ownership, so the window becomes the parent and deletes the
            // style with itself.
            made->setParent(AWindow);
            style = made;
        }
    }
    if (!style)
        return;
    // A widget's style does not pass to the widgets inside it.
    if (AWindow->style() != style)
        AWindow->setStyle(style);
    // findChildren searches all levels by default, so nested widgets are reached too.
    for (QWidget* child : AWindow->findChildren<QWidget*>())
        if (child->style() != style)
            child->setStyle(style);
}
