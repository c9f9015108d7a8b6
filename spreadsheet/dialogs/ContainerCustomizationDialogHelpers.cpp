/*
 * Paints a strip with a gradient bar and one framed marker per stop, and turns Qt input into calls
 * on FModel. The mouse and key handlers pass points and keys on; the model works out the new state
 * and answers through three callbacks, which repaint the widget or emit its signals. paintEvent
 * then reads the rectangles, brush, markers and selection back from the model, so the widget keeps
 * no drawing state of its own.
 */
#include "spreadsheet/dialogs/ContainerCustomizationDialogHelpers.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor DarkFrame(0x22, 0x22, 0x22);
const QColor SelectedOuterFrame(0xEF, 0x22, 0x00);
const QColor SelectedInnerFrame(0xFF, 0xE2, 0x94);
const QColor CheckerSilver(0xBF, 0xBF, 0xBF);

// A 1-pixel outer and a 1-pixel inner frame, the checkerboard inside.
void DrawFramedBox(QPainter& APainter, const QRect& ARect, const QColor& AOuter, const QColor& AInner)
{
    APainter.setPen(AOuter);
    APainter.setBrush(Qt::NoBrush);
    // drawRect with a 1-pixel pen covers one pixel more than the rectangle's width and height,
    // hence the -1: a 10-pixel box is drawn as 9 and fills exactly 10.
    APainter.drawRect(ARect.adjusted(0, 0, -1, -1));
    APainter.setPen(AInner);
    APainter.drawRect(ARect.adjusted(1, 1, -2, -2));
    gmDrawTransparencyCheckerboard(APainter, ARect.adjusted(2, 2, -2, -2), 4);
}

} // namespace

void gmDrawTransparencyCheckerboard(QPainter& APainter, const QRect& ARect, int ASize)
{
    // A step of zero or less would keep the loops below from ever ending.
    if (ARect.isEmpty() || ASize <= 0)
        return;
    APainter.save();
    // Squares at the right and bottom edges may overshoot ARect; IntersectClip cuts them off
    // without widening a clip the caller has set.
    APainter.setClipRect(ARect, Qt::IntersectClip);
    APainter.fillRect(ARect, Qt::white);
    // Odd rows start one square further right: with ASize 4 and left 0, row 0 has silver at 0, 8,
    // 16 and row 1 at 4, 12, 20.
    for (int y = ARect.top(), row = 0; y <= ARect.bottom(); y += ASize, ++row)
        for (int x = ARect.left() + (row % 2) * ASize; x <= ARect.right(); x += 2 * ASize)
            APainter.fillRect(QRect(x, y, ASize, ASize), CheckerSilver);
    APainter.restore();
}

TgmSpreadSheetGradientStopsEdit::TgmSpreadSheetGradientStopsEdit(QWidget* AParent) : QWidget(AParent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(20);
    FModel.OnChanged = [this] { update(); };
    FModel.OnSelectionChanged = [this] { Q_EMIT SelectionChanged(); };
    FModel.OnDblClick = [this] { Q_EMIT DoubleClicked(); };
    FModel.SetRightToLeft(layoutDirection() == Qt::RightToLeft);
}

void TgmSpreadSheetGradientStopsEdit::resizeEvent(QResizeEvent*)
{
    FModel.SetBounds(TRect::FromQRect(rect()));
}

void TgmSpreadSheetGradientStopsEdit::changeEvent(QEvent* AEvent)
{
    if (AEvent->type() == QEvent::LayoutDirectionChange)
        FModel.SetRightToLeft(layoutDirection() == Qt::RightToLeft);
    QWidget::changeEvent(AEvent);
}

void TgmSpreadSheetGradientStopsEdit::mousePressEvent(QMouseEvent* AEvent)
{
    setFocus(Qt::MouseFocusReason);
    FModel.MouseDown(AEvent->position().toPoint(), AEvent->button() == Qt::LeftButton, false);
}

void TgmSpreadSheetGradientStopsEdit::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() == Qt::LeftButton)
        FModel.DblClick(AEvent->position().toPoint());
}

void TgmSpreadSheetGradientStopsEdit::mouseMoveEvent(QMouseEvent* AEvent)
{
    FModel.MouseMove(AEvent->position().toPoint());
}

void TgmSpreadSheetGradientStopsEdit::mouseReleaseEvent(QMouseEvent*)
{
    FModel.MouseUp();
}

void TgmSpreadSheetGradientStopsEdit::keyPressEvent(QKeyEvent* AEvent)
{
    // The model mirrors the arrows for a right-to-left layout itself.
    switch (AEvent->key()) {
    case Qt::Key_Left: FModel.KeyDown(gskLeft); break;
    case Qt::Key_Right: FModel.KeyDown(gskRight); break;
    case Qt::Key_Up: FModel.KeyDown(gskUp); break;
    case Qt::Key_Down: FModel.KeyDown(gskDown); break;
    case Qt::Key_Insert: FModel.KeyDown(gskInsert); break;
    case Qt::Key_Delete: FModel.KeyDown(gskDelete); break;
    default: QWidget::keyPressEvent(AEvent); return;
    }
    AEvent->accept();
}

void TgmSpreadSheetGradientStopsEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QRect content = FModel.ContentRect().ToQRect();
    DrawFramedBox(painter, content, DarkFrame, Qt::white);
    painter.save();
    // The gradient is laid out over the whole content rectangle, and the clip lets through the
    // part inside the bar.
    painter.setClipRect(FModel.BarRect().ToQRect());
    TgmGPBrush brush = FModel.Brush();
    if (FModel.RightToLeft())
        brush.GradientPoints.InvertOrder();
    painter.fillRect(content, brush.ToQBrush(QRectF(content)));
    painter.restore();
    const std::vector<TRect>& markers = FModel.Markers();
    for (int i = 0; i < int(markers.size()); ++i) {
        const QRect marker = markers[size_t(i)].ToQRect();
        const bool selected = i == FModel.SelectedStopIndex();
        DrawFramedBox(painter, marker, selected ? SelectedOuterFrame : DarkFrame,
                      selected ? SelectedInnerFrame : QColor(Qt::white));
        // A translucent stop colour lets the checkerboard inside the frame show through.
        painter.fillRect(marker.adjusted(2, 2, -2, -2),
                         gmAlphaColorToQColor(FModel.Brush().GradientPoints.Items(i).Color));
    }
}
