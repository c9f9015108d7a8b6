// Merged areas as painting and loading use them: the area of every cell of
// a screen (the layout asks for each laid-out cell), on sheets with many
// small areas, with a few whole-column areas, and while the cell cache is of
// no help; and adding many areas as a document load does, each after the
// check for areas it meets.
#include "spreadsheet/model/MergedCells.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <memory>

namespace {

class TBenchSheet : public IgmSpreadSheetMergedCellsOwner
{
public:
    void BeginSheetUpdate() override {}
    void EndSheetUpdate() override {}
    void MergedCellsChanged() override {}
    bool IsReadingDocument() const override { return true; }
    bool IsReadingFromClipboard() const override { return false; }
    void CalculateMergedCellStyle(const TRect&) override {}
    TgmSpreadSheetCell* GetCellAt(int, int) const override { return nullptr; }
    IgmSpreadSheetMergedCellsHistory* GetMergedCellsHistory() const override { return nullptr; }
};

// `count` areas of 2 x 1 to 4 x 3 cells on a grid over the first rows, plus
// ten whole-column areas at the far right.
void Fill(TgmSpreadSheetMergedCellList& list, int count)
{
    QRandomGenerator rnd(7);
    for (int i = 0; i < count; ++i) {
        const int column = (i % 200) * 5;
        const int row = (i / 200) * 4;
        list.Add(TRect(column, row, column + 1 + rnd.bounded(3), row + rnd.bounded(3)));
    }
    for (int i = 0; i < 10; ++i)
        list.Add(TRect(2000 + 2 * i, 0, 2001 + 2 * i, 1048575));
}

void BM_FindCellScreen(benchmark::State& state)
{
    TBenchSheet sheet;
    TgmSpreadSheetMergedCellList list(&sheet);
    Fill(list, int(state.range(0)));
    // A screen of 50 rows by 30 columns, scrolled a little every time.
    int top = 0;
    for (auto _ : state) {
        int found = 0;
        for (int row = top; row < top + 50; ++row)
            for (int column = 0; column < 30; ++column)
                found += list.FindCell(row, column) != nullptr;
        benchmark::DoNotOptimize(found);
        top = (top + 37) % 2000;
    }
    state.SetItemsProcessed(state.iterations() * 50 * 30);
}
BENCHMARK(BM_FindCellScreen)->Arg(1000)->Arg(100000);

void BM_FindCellWholeColumns(benchmark::State& state)
{
    TBenchSheet sheet;
    TgmSpreadSheetMergedCellList list(&sheet);
    Fill(list, 100000);
    QRandomGenerator rnd(3);
    for (auto _ : state) {
        const int row = rnd.bounded(1048576);
        benchmark::DoNotOptimize(list.FindCell(row, 2000 + rnd.bounded(20)));
    }
}
BENCHMARK(BM_FindCellWholeColumns);

void BM_AddWhileLoading(benchmark::State& state)
{
    for (auto _ : state) {
        TBenchSheet sheet;
        TgmSpreadSheetMergedCellList list(&sheet);
        Fill(list, int(state.range(0)));
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddWhileLoading)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ExpandSelection(benchmark::State& state)
{
    TBenchSheet sheet;
    TgmSpreadSheetMergedCellList list(&sheet);
    Fill(list, 100000);
    int bottom = 10;
    for (auto _ : state) {
        // A mouse drag: a new rectangle every time, so the cache never answers.
        benchmark::DoNotOptimize(list.ExpandArea(TRect(3, 5, 40, bottom)));
        bottom = 10 + (bottom + 1) % 200;
    }
}
BENCHMARK(BM_ExpandSelection);

} // namespace
