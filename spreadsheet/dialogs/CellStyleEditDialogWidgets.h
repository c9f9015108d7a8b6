#pragma once
// Small controls of the Format Cells dialog: a colour combo (a colour, the
// automatic colour or nothing when the edited cells differ), a paint box
// that draws through a function, and the colour grid of the Fill page.

#include "platform/Graphics.h"

#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>

class QColorDialog;
class QGroupBox;

class TgmSpreadSheetColorComboBox : public QToolButton
{
    Q_OBJECT

public:
    explicit TgmSpreadSheetColorComboBox(QWidget* AParent = nullptr);

    // Empty: the edited cells differ (shown blank).
    std::optional<TColor> Value() const { return FValue; }
    void SetValue(std::optional<TColor> AValue);

    // "Automatic" for clDefault, the colour as $BBGGRR otherwise.
    static QString ColorName(TColor AColor);

Q_SIGNALS:
    // Only for changes the user makes.
    void ValueChanged();

private:
    void Choose(TColor AColor);
    void UpdateFace();

    std::optional<TColor> FValue = clDefault;
};

// Paints through OnPaint, reports presses through OnMousePress.
class TgmSpreadSheetPaintBox : public QWidget
{
public:
    explicit TgmSpreadSheetPaintBox(QWidget* AParent = nullptr) : QWidget(AParent) {}

    std::function<void(QPainter&)> OnPaint;
    std::function<void(const QPoint&)> OnMousePress;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
};

// A framed group captioned ACaption around ABox of at least AMinimumSize.
QGroupBox* gmSpreadSheetPaintBoxGroup(const QString& ACaption, TgmSpreadSheetPaintBox* ABox, const QSize& AMinimumSize);

// The palette's colours as a grid of swatches; a click picks one.
class TgmSpreadSheetColorGrid : public QWidget
{
    Q_OBJECT

public:
    explicit TgmSpreadSheetColorGrid(QWidget* AParent = nullptr);

    // The swatch drawn as chosen (none for clNone or clDefault).
    void SetSelected(TColor AColor);

Q_SIGNALS:
    void ColorClicked(TColor AColor);

private:
    TColor FSelected = clNone;
};
