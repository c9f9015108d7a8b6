#pragma once
// Floating objects for tests: a small solid picture, and an object of a kind
// added to a sheet at given bounds with a given anchoring.
#include "platform/Geometry.h"
#include "platform/SmartImage.h"
#include "spreadsheet/model/Containers.h"
#include "spreadsheet/model/TableView.h"

#include <QImage>

namespace gmtest {

inline TgmSmartImage MakeImage(QRgb AColor)
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(AColor);
    TgmSmartImage result;
    result.LoadFromImage(image);
    return result;
}

template <typename T>
T* Add(TgmSpreadSheetTableView* ASheet, const TRect& ABounds, TgmSpreadSheetContainerAnchorType AType = catTwoCell)
{
    auto* result = static_cast<T*>(ASheet->Containers()->Add(T::Class()));
    result->SetAnchorType(AType);
    result->Calculator()->UpdateAnchors(ABounds);
    return result;
}

} // namespace gmtest
