// The locked-state snapshot.
#include "spreadsheet/view/LockedStatePainting.h"

#include "platform/MathUtils.h"

void TgmSpreadSheetLockedStateImageOptions::ChangeScale(int AMultiplier, int ADivider)
{
    // An assigned font is resized by the ratio, so a size of 10 with 3 / 2 becomes 15. With no
    // font of its own the text is painted in ControlFont, and a zero divider leaves the size as it
    // is.
    if (Font && ADivider != 0)
        Font->Size = MulDiv(Font->Size, AMultiplier, ADivider);
}

void TgmSpreadSheetLockedStatePaintHelper::BeginLockedState(const QSize& ASize)
{
    if (ASize.isEmpty())
        return;
    FImage = QImage(ASize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is filled before a handler draws on part of it.
    FImage.fill(Qt::white);
    bool done = false;
    if (OnPrepareLockedStateImage)
        OnPrepareLockedStateImage(FImage, done);
    // Unless the handler set done, the control renders over whatever the handler has drawn.
    if (!done && OnRenderControl)
        OnRenderControl(FImage);
}

void TgmSpreadSheetLockedStatePaintHelper::Paint(QPainter& APainter) const
{
    if (FImage.isNull())
        return;
    const QRect r(QPoint(0, 0), FImage.size());
    APainter.drawImage(QPoint(0, 0), FImage);
    // An alpha of 128 out of 255 covers the snapshot by about half.
    if (FOptions.Effect == lsieLight)
        APainter.fillRect(r, QColor(255, 255, 255, 128));
    else if (FOptions.Effect == lsieDark)
        APainter.fillRect(r, QColor(0, 0, 0, 128));
    if (!FOptions.ShowText || FOptions.Text.isEmpty())
        return;
    const TuiFont font = FOptions.Font ? *FOptions.Font : ControlFont;
    APainter.setFont(font.ToQFont());
    // The font is set before measuring because the panel takes its size from that font's metrics,
    // plus 12 pixels at each side and 8 above and below.
    QRect text = APainter.fontMetrics().boundingRect(FOptions.Text).adjusted(-12, -8, 12, 8);
    text.moveCenter(r.center());
    if (FOptions.Color != clNone)
        APainter.fillRect(text, uiColorToQColor(uiColorToRGB(FOptions.Color)));
    // White is used just for a darkened snapshot with no panel; with a panel the font's own colour
    // is kept.
    APainter.setPen(FOptions.Effect == lsieDark && FOptions.Color == clNone ? Qt::white
                                                                            : uiColorToQColor(uiColorToRGB(font.Color)));
    APainter.drawText(text, Qt::AlignCenter, FOptions.Text);
}
