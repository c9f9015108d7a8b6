#pragma once
// TgmSpreadSheetConditionalFormattingStyleViewInfo: where a cell's data bar
// and icon go and how they are drawn. Evaluation leaves the bar as fractions
// of the cell width and the icon as an index in the display style; this
// turns them into rectangles (the icon narrows the text rectangle) and
// draws the bar and its axis under the text (dsFirst) and the icon beside
// it (dsSecond). It changes nothing in the display style.

#include "platform/Geometry.h"
#include "spreadsheet/model/base/StyleEnums.h"
#include "spreadsheet/model/styles/CellDisplayStyle.h"

class TuiCanvas;

class TgmSpreadSheetConditionalFormattingStyleViewInfo
{
public:
    // AScaleFactor scales the icons (1 at 100 %).
    TgmSpreadSheetConditionalFormattingStyleViewInfo(TgmSpreadSheetCellDisplayStyle* AStyle, double AScaleFactor);
    virtual ~TgmSpreadSheetConditionalFormattingStyleViewInfo() = default;

    TgmSpreadSheetCellDisplayStyle* Style() const { return FStyle; }
    double ScaleFactor() const { return FScaleFactor; }
    const TgmSpreadSheetCellDataBar& DataBar() const { return *FStyle->DataBar(); }
    // Shown between the dots of the axis; clDefault: the canvas's colour.
    TColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor AValue) { FBackgroundColor = AValue; }
    bool UseRightToLeftLayout() const { return FUseRightToLeftLayout; }
    void SetUseRightToLeftLayout(bool AValue) { FUseRightToLeftLayout = AValue; }

    const TRect& TextRect() const { return FTextRect; }
    const TRect& IconBounds() const { return FIconBounds; }
    const TRect& DataBarBounds() const { return FDataBarBounds; }
    const TRect& DataBarAxisBounds() const { return FDataBarAxisBounds; }
    // dsFirst with a bar, dsSecond with an icon.
    TgmSpreadSheetDrawingStages SupportedDrawingStages() const;

    void Calculate(const TRect& ABounds) { Calculate(ABounds, ABounds); }
    // ABounds: the cell's content; AContentBounds: the part for the text.
    void Calculate(const TRect& ABounds, const TRect& AContentBounds);
    void Draw(TuiCanvas& ACanvas);
    void Draw(TuiCanvas& ACanvas, TgmSpreadSheetDrawingStage AStage);
    void Offset(const QPoint& AOffset);

protected:
    virtual void CalculateDataBarBounds(const TRect& ABounds);
    virtual void CalculateIconBounds(TRect& ATextRect);

private:
    TgmSpreadSheetCellDisplayStyle* FStyle;
    double FScaleFactor;
    TColor FBackgroundColor = clDefault;
    bool FUseRightToLeftLayout = false;
    TRect FTextRect;
    TRect FIconBounds;
    TRect FDataBarBounds;
    TRect FDataBarAxisBounds;
};
