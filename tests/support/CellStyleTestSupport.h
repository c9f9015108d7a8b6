#pragma once
// A stand-in for the owners of style facades (cells, rows, the workbook): it
// owns or borrows style tables and records what the facade tells it.

#include "spreadsheet/model/styles/CellStyle.h"
#include "spreadsheet/model/base/FormatSettings.h"

#include <utility>
#include <vector>

class TFakeStyleOwner : public IgmSpreadSheetCellStyleOwner
{
public:
    explicit TFakeStyleOwner(TgmSpreadSheetCellStyles* AStyles) : FStyles(AStyles) {}

    TgmSpreadSheetFormatSettings* GetFormatSettings() const override { return &FFormatSettings; }
    void CellStyleChanged() override { ++ChangedCount; }
    void CellStyleChanging() override { ++ChangingCount; }
    void ProcessStyleChanges(TgmSpreadSheetCellStyleHandle* APrevStyle, TgmSpreadSheetCellStyleHandle* ANewStyle) override
    {
        Processed.emplace_back(APrevStyle, ANewStyle);
    }
    TgmSpreadSheetCellStyles* GetCellStyles() const override { return FStyles; }

    void ResetCounts()
    {
        ChangedCount = 0;
        ChangingCount = 0;
        Processed.clear();
    }

    int ChangedCount = 0;
    int ChangingCount = 0;
    std::vector<std::pair<TgmSpreadSheetCellStyleHandle*, TgmSpreadSheetCellStyleHandle*>> Processed;

private:
    TgmSpreadSheetCellStyles* FStyles;
    mutable TgmSpreadSheetFormatSettings FFormatSettings;
};

// Counts the style handles in the buckets of a table (the default style is
// kept outside them).
inline int gmTestBucketItemCount(TgmHashTable& ATable)
{
    int count = 0;
    ATable.ForEach([&count](TgmHashTableItem*) { ++count; });
    return count;
}
