#pragma once
// Pages of a grid report drawn the way the printing tests look at them.

#include "platform/printing/GridReportLink.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QtMath>

// Page APage of ALink drawn on a white image at the report's resolution.
inline QImage gmRenderReportPage(TAbstractgmGridReportLink& ALink, int APage, QImage::Format AFormat = QImage::Format_ARGB32)
{
    const QSizeF paper = ALink.PrinterPage().PaperSizeInReportUnits();
    QImage image(qCeil(paper.width()), qCeil(paper.height()), AFormat);
    image.setDotsPerMeterX(qRound(96 / 0.0254));
    image.setDotsPerMeterY(qRound(96 / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    ALink.RenderPage(painter, APage);
    return image;
}

// Where the report's origin lies on the page.
inline QPoint gmReportMargin(const TAbstractgmGridReportLink& ALink)
{
    const TgmPrinterPage& page = ALink.PrinterPage();
    return QPoint(qRound(page.LengthInReportUnits(page.MarginLeft)), qRound(page.LengthInReportUnits(page.MarginTop)));
}
