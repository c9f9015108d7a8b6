#pragma once
// A colour gallery item of the ribbon: a button whose glyph shows the
// current colour and whose drop-down offers a grid of colours. Picking one
// (or setting one) changes Color() and emits ColorChanged.

#include <QColor>
#include <QToolButton>

class TuiRibbonColorGalleryItem : public QToolButton
{
    Q_OBJECT

public:
    explicit TuiRibbonColorGalleryItem(const QString& ACaption, QWidget* AParent = nullptr);

    QColor Color() const { return FColor; }
    void SetColor(const QColor& AColor);
    // The 40 colours of the drop-down grid, row by row.
    static const QList<QColor>& PaletteColors();

Q_SIGNALS:
    void ColorChanged();
    // The user picked a colour from the palette (the same one again too).
    void ColorPicked(const QColor& AColor);

private:
    QColor FColor;
};
