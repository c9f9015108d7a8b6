// One 1920 x 1080 screen of a sheet whose million numbers carry a
// three-colour scale and a data bar over the whole area. The statistics of
// the area (minimum, maximum) are computed once per data change: the first
// paint after a change pays one pass over the million cells, every further
// frame only the visible cells.
#include "BenchScreen.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SheetConditionalFormatting.h"
#include "spreadsheet/model/conditional/ConditionalFormattingAreaInfo.h"
#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int RowCount = 50000;
constexpr int ColumnCount = 20;

struct TRuleSheet : gmBench::TScreen
{
    TgmSpreadSheetAreaList Areas;

    TRuleSheet()
    {
        TgmSpreadSheetViewUpdateLock lock(Sheet);
        for (int row = 0; row < RowCount; ++row)
            for (int column = 0; column < ColumnCount; ++column)
                Sheet->CreateCell(row, column)->SetAsFloat((row * 7919 + column * 104729) % 100000 - 20000);
        const TRect area(0, 0, ColumnCount - 1, RowCount - 1);
        Areas.Add(area);
        auto* scale = Sheet->ConditionalFormatting()->Add<TgmSpreadSheetConditionalFormattingRuleThreeColorScale>(area);
        scale->MinValue()->SetColor(0x6B69F8);
        scale->MiddleValue()->SetValueType(cssvtPercentile);
        scale->MiddleValue()->SetValue(50);
        scale->MiddleValue()->SetColor(0x84EBFF);
        scale->MaxValue()->SetColor(0x7BBE63);
        Sheet->ConditionalFormatting()->Add<TgmSpreadSheetConditionalFormattingRuleDataBar>(area);
    }

    int Passes() { return Sheet->ConditionalFormatting()->GetAreaInfo(Areas)->PassCount(); }
};

TRuleSheet& RuleSheet()
{
    static TRuleSheet sheet;
    return sheet;
}

// The first frame after an edit: the statistics are computed again.
void FirstPaintAfterEdit(benchmark::State& AState)
{
    TRuleSheet& sheet = RuleSheet();
    for (auto _ : AState) {
        sheet.Sheet->ConditionalFormatting()->FlushCache();
        sheet.Layout()->SetIsDirty(true);
        sheet.Layout()->Validate();
        sheet.Paint();
    }
    AState.counters["statistics passes"] = sheet.Passes();
}
BENCHMARK(FirstPaintAfterEdit)->Unit(benchmark::kMillisecond);

// Further frames: layout and paint with the statistics known.
void FramePaint(benchmark::State& AState)
{
    TRuleSheet& sheet = RuleSheet();
    sheet.Layout()->Validate();
    sheet.Paint();
    const int passes = sheet.Passes();
    for (auto _ : AState) {
        sheet.Layout()->SetIsDirty(true);
        sheet.Layout()->Validate();
        sheet.Paint();
    }
    AState.counters["cells"] = sheet.Layout()->Cells().Count();
    AState.counters["passes per frame"] = double(sheet.Passes() - passes) / double(AState.iterations());
}
BENCHMARK(FramePaint)->Unit(benchmark::kMillisecond);

// The same frame without the rules, for comparison (runs last: it removes
// them).
void FramePaintWithoutRules(benchmark::State& AState)
{
    TRuleSheet& sheet = RuleSheet();
    sheet.Sheet->ConditionalFormatting()->Clear();
    for (auto _ : AState) {
        sheet.Layout()->SetIsDirty(true);
        sheet.Layout()->Validate();
        sheet.Paint();
    }
}
BENCHMARK(FramePaintWithoutRules)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return gmBench::GuiMain(argc, argv);
}
