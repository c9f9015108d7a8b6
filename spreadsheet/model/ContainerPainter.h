#pragma once
// Drawing a floating object away from the screen. Objects live in the
// model, but how they look belongs to the sheet view, which stands above
// the file formats: the view offers its painter
// (gmSpreadSheetContainerViewPainter, spreadsheet/view/ContainerViewInfo.h),
// the program puts it into the workbook's services at start-up, and the web
// page export draws its pictures through it. Without one, an export leaves
// the objects out.

#include "platform/Geometry.h"

#include <QImage>

class TgmSpreadSheetContainer;

class IgmSpreadSheetContainerPainter
{
public:
    virtual ~IgmSpreadSheetContainerPainter() = default;
    // The object as the sheet shows it (without selection marks), drawn in
    // ABounds, its unrotated rectangle in sheet pixels, onto a transparent
    // image of the box the drawing covers; APaintedBounds receives that box
    // in the same pixels. A null image when nothing is drawn.
    virtual QImage Draw(TgmSpreadSheetContainer& AContainer, const TRect& ABounds, TRect& APaintedBounds) const = 0;
};
