#pragma once
// Applies one style change to other styles: only what differs between the
// previous and the new handle reaches the processed styles, so a cell's own
// formatting survives a change of its row's or column's style in every other
// attribute (a row or column style change, style-based conditional formats).

#include "spreadsheet/model/styles/CellStyle.h"

class TgmSpreadSheetCellStyleMergeHelper
{
public:
    // Keeps a reference to both handles while it lives.
    TgmSpreadSheetCellStyleMergeHelper(TgmSpreadSheetCellStyleHandle* APrevStyle,
                                       TgmSpreadSheetCellStyleHandle* ANewStyle);
    ~TgmSpreadSheetCellStyleMergeHelper();
    TgmSpreadSheetCellStyleMergeHelper(const TgmSpreadSheetCellStyleMergeHelper&) = delete;
    TgmSpreadSheetCellStyleMergeHelper& operator=(const TgmSpreadSheetCellStyleMergeHelper&) = delete;

    // True when the change reaches the number format, the font, the borders
    // or the states: row heights and column widths need recalculating.
    bool IsUpdateBestFitNeeded() const { return FIsUpdateBestFitNeeded; }

    // Applies the differences to ACellStyle in one update.
    void ProcessCellStyle(TgmSpreadSheetCellStyle& ACellStyle) const;

private:
    TgmSpreadSheetCellStyleHandle* FPrevStyle = nullptr;
    TgmSpreadSheetCellStyleHandle* FNewStyle = nullptr;
    bool FIsUpdateBestFitNeeded = false;
};
