#pragma once
// The element that draws one text over a whole merged area. It is created
// for the first laid-out cell of the area, with the area's rectangle as
// seen from that cell; the fill, grid lines and borders of the area are
// drawn by the cell elements of its positions. Merged text never overflows.

#include "platform/Geometry.h"
#include "spreadsheet/view/CellViewInfo.h"

class TgmSpreadSheetMergedCell;

class TgmSpreadSheetTableViewMergedCellViewInfo : public TgmSpreadSheetTableViewCustomDataCellViewInfo
{
public:
    TgmSpreadSheetTableViewMergedCellViewInfo(TgmSpreadSheetTableViewInfo* AViewInfo, TgmSpreadSheetMergedCell* AMergedCell);

    TgmSpreadSheetMergedCell* MergedCell() const { return FMergedCell; }
    // The area's rectangle of indexes (inclusive).
    const TRect& Area() const { return FArea; }

    void CalculateContent() override;

protected:
    virtual void CalculateSupportedDrawingStages();
    void CalculateTextBounds(const TRect& R, TgmSpreadSheetCell* ACell) override;
    void DoDraw(TuiCanvas& ACanvas) override;

private:
    TgmSpreadSheetMergedCell* FMergedCell;
    TRect FArea;
};
