#pragma once
// Small elements laid over or under the cells: the frozen-pane separator
// (under the panes' content, at its screen place), page-break lines and the
// print-area frame.

#include "spreadsheet/view/ViewElements.h"

class TgmSpreadSheetTableViewFrozenPaneSeparatorCellViewInfo : public TgmSpreadSheetTableViewCustomCellViewInfo
{
public:
    TgmSpreadSheetTableViewFrozenPaneSeparatorCellViewInfo(TgmSpreadSheetTableViewInfo* AViewInfo, TColor AColor)
        : TgmSpreadSheetTableViewCustomCellViewInfo(AViewInfo), FColor(AColor)
    {
    }
    TColor Color() const { return FColor; }
    bool InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest) override;

protected:
    // Fills its rectangle and keeps the panes from drawing over it.
    void DoDraw(TuiCanvas& ACanvas) override;

private:
    TColor FColor;
};

// A dashed line along a page break.
class TgmSpreadSheetTableViewPageBreakViewInfo : public TgmSpreadSheetTableViewCustomCellViewInfo
{
public:
    using TgmSpreadSheetTableViewCustomCellViewInfo::TgmSpreadSheetTableViewCustomCellViewInfo;

protected:
    void DoDraw(TuiCanvas& ACanvas) override;
};

// A dashed frame around the print area.
class TgmSpreadSheetTableViewPrintAreaViewInfo : public TgmSpreadSheetTableViewCustomCellViewInfo
{
public:
    using TgmSpreadSheetTableViewCustomCellViewInfo::TgmSpreadSheetTableViewCustomCellViewInfo;

protected:
    void DoDraw(TuiCanvas& ACanvas) override;
};
