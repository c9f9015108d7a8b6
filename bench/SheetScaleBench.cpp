// Edits whose cost must not grow with the sheet, each at n and 2n so the
// growth shows: custom row heights set in random order, outline groups and
// merged areas added one by one, widening a selection over a chain of
// merged areas, and single-cell clears on a long filled column. Every
// benchmark builds a real worksheet in a workbook without a history (a
// freshly made workbook, as a file reader sees it).
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace {

TgmSpreadSheetTableView* SheetOf(TgmSpreadSheet& ABook)
{
    return ABook.ActiveSheetAsTable();
}

// n custom heights on distinct rows in random order, then the position of
// the last row (painting asks it).
void BM_CustomRowHeightsRandomOrder(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<int> rows(size_t(count) * 2);
    std::iota(rows.begin(), rows.end(), 0);
    QRandomGenerator rnd(1);
    std::shuffle(rows.begin(), rows.end(), rnd);
    rows.resize(size_t(count));
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<TgmSpreadSheet>();
        TgmSpreadSheetTableRows* items = SheetOf(*book)->Rows();
        state.ResumeTiming();
        for (int i = 0; i < count; ++i)
            items->CreateItem(rows[size_t(i)])->SetSize(10 + i % 40);
        benchmark::DoNotOptimize(items->GetPosition(gmSpreadSheetMaxRowIndex));
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CustomRowHeightsRandomOrder)->Arg(125000)->Arg(250000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(1);

// One resize followed by a position query with n custom heights in place.
void BM_ResizeThenPosition(benchmark::State& state)
{
    const int count = int(state.range(0));
    auto book = std::make_unique<TgmSpreadSheet>();
    TgmSpreadSheetTableRows* items = SheetOf(*book)->Rows();
    for (int i = 0; i < count; ++i)
        items->CreateItem(i * 2)->SetSize(10 + i % 40);
    QRandomGenerator rnd(2);
    for (auto _ : state) {
        items->CreateItem(qint32(rnd.bounded(count * 2)))->SetSize(5 + int(rnd.bounded(100)));
        benchmark::DoNotOptimize(items->GetPosition(gmSpreadSheetMaxRowIndex));
    }
}
BENCHMARK(BM_ResizeThenPosition)->Arg(250000)->Arg(500000);

// n row groups added one by one, none inside another's lock.
void BM_AddOutlineGroups(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<TgmSpreadSheet>();
        TgmSpreadSheetTableItemGroups* groups = SheetOf(*book)->Rows()->Groups();
        state.ResumeTiming();
        for (int i = 0; i < count; ++i)
            groups->Add(i * 3, i * 3 + 1);
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AddOutlineGroups)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);

// n two-cell merged areas added one by one.
void BM_AddMergedAreas(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<TgmSpreadSheet>();
        TgmSpreadSheetMergedCellList* merged = SheetOf(*book)->MergedCells();
        state.ResumeTiming();
        for (int i = 0; i < count; ++i)
            merged->Add(TRect(0, i * 2, 1, i * 2));
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AddMergedAreas)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Widening row 0 over a staircase of n merged areas, each reached only
// through the one before (column i, rows i..i+1).
void BM_ExpandAreaOverChain(benchmark::State& state)
{
    const int count = int(state.range(0));
    auto book = std::make_unique<TgmSpreadSheet>();
    TgmSpreadSheetTableView* sheet = SheetOf(*book);
    sheet->BeginUpdate();
    for (int i = 0; i < count; ++i)
        sheet->MergedCells()->Add(TRect(i, i, i, i + 1));
    sheet->EndUpdate();
    int shift = 0;
    for (auto _ : state) {
        // Another area each time, so the list's cache does not answer.
        const TRect area = sheet->MergedCells()->ExpandArea(TRect(0, 0, count - 1, shift++ % 2));
        if (area.Bottom != count)
            state.SkipWithError("the chain was not followed");
    }
}
BENCHMARK(BM_ExpandAreaOverChain)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

// Single-cell clears (the Delete key) at random rows of a filled column of
// n rows.
void BM_ClearOneCell(benchmark::State& state)
{
    const int rows = int(state.range(0));
    auto book = std::make_unique<TgmSpreadSheet>();
    TgmSpreadSheetTableView* sheet = SheetOf(*book);
    sheet->BeginUpdate();
    for (int row = 0; row < rows; ++row)
        sheet->CreateCell(row, 0)->SetAsFloat(row);
    sheet->EndUpdate();
    QRandomGenerator rnd(5);
    for (auto _ : state) {
        const int row = int(rnd.bounded(rows));
        sheet->ClearCells(TRect(0, row, 0, row), true, false);
    }
}
BENCHMARK(BM_ClearOneCell)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace
