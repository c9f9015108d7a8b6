#pragma once
// The gradient stops editor of the object properties dialog: a bar painted
// with the gradient and one marker per stop, over a transparency
// checkerboard so that translucent stops show as such. What presses, drags,
// double-clicks and keys do is TgmSpreadSheetGradientStopsModel's; this
// widget forwards its events there and paints.

#include "spreadsheet/dialogs/controllers/GradientStopsModel.h"

#include <QWidget>

class QPainter;

// Squares of silver and white, ASize pixels each, over ARect.
void gmDrawTransparencyCheckerboard(QPainter& APainter, const QRect& ARect, int ASize);

class TgmSpreadSheetGradientStopsEdit : public QWidget
{
    Q_OBJECT

public:
    explicit TgmSpreadSheetGradientStopsEdit(QWidget* AParent = nullptr);

    TgmSpreadSheetGradientStopsModel& Model() { return FModel; }
    const TgmGPBrushGradientPoints& GradientPoints() const { return FModel.Brush().GradientPoints; }
    void SetGradientPoints(const TgmGPBrushGradientPoints& APoints) { FModel.SetGradientPoints(APoints); }
    bool AllowModifySchema() const { return FModel.AllowModifySchema(); }
    void SetAllowModifySchema(bool AValue) { FModel.SetAllowModifySchema(AValue); }
    int SelectedStopIndex() const { return FModel.SelectedStopIndex(); }
    void SetSelectedStopIndex(int AValue) { FModel.SetSelectedStopIndex(AValue); }
    TgmAlphaColor SelectedStopColor() const { return FModel.SelectedStopColor(); }
    void SetSelectedStopColor(TgmAlphaColor AValue) { FModel.SetSelectedStopColor(AValue); }
    void Add() { FModel.Add(); }
    void DeleteSelected() { FModel.DeleteSelected(); }

    QSize sizeHint() const override { return QSize(200, 20); }

Q_SIGNALS:
    void SelectionChanged();
    void DoubleClicked();

protected:
    void changeEvent(QEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    TgmSpreadSheetGradientStopsModel FModel;
};
