// Row geometry as painting and scrolling ask for it: positions deep in a
// sheet with thousands of custom row heights, with and without a resize
// between the questions. The walk over the row items (what a position cache
// without an index would do after a restart) is measured beside it.
#include "tests/support/TableItemsFakeSheet.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <memory>

namespace {

// A sheet whose rows have `custom` random heights and a few hidden rows,
// spread over the whole sheet.
std::unique_ptr<TFakeTableItemsSheet> MakeSheet(int custom)
{
    auto sheet = std::make_unique<TFakeTableItemsSheet>();
    QRandomGenerator rnd(1);
    for (int i = 0; i < custom; ++i) {
        TgmSpreadSheetTableRow* row = sheet->Rows.CreateItem(rnd.bounded(gmMaxRowIndex));
        if (i % 50 == 0)
            row->SetVisible(false);
        else
            row->SetSize(5 + rnd.bounded(100));
    }
    return sheet;
}

// Sums the sizes item by item from the first row, as a cache restarted at
// row 0 has to.
qint64 WalkPosition(TgmSpreadSheetTableRows& rows, qint32 index)
{
    qint64 position = 0;
    qint32 next = 0;
    for (TgmSpreadSheetTableItem* item = rows.First(); item && item->Index() < index; item = item->NextItem()) {
        position += qint64(item->Index() - next) * rows.DefaultSize() + item->Size();
        next = item->Index() + 1;
    }
    return position + qint64(index - next) * rows.DefaultSize();
}

void BM_PositionOfRandomDeepRows(benchmark::State& state)
{
    auto sheet = MakeSheet(int(state.range(0)));
    QRandomGenerator rnd(2);
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet->Rows.GetPosition(gmMaxRowIndex - rnd.bounded(1000)));
}
BENCHMARK(BM_PositionOfRandomDeepRows)->Arg(1000)->Arg(5000)->Arg(100000);

void BM_PositionByWalkingItems(benchmark::State& state)
{
    auto sheet = MakeSheet(int(state.range(0)));
    QRandomGenerator rnd(2);
    for (auto _ : state)
        benchmark::DoNotOptimize(WalkPosition(sheet->Rows, gmMaxRowIndex - rnd.bounded(1000)));
}
BENCHMARK(BM_PositionByWalkingItems)->Arg(1000)->Arg(5000)->Arg(100000);

// One screen of 50 rows laid out at row 1,000,000.
void BM_PaintScreenAtRowOneMillion(benchmark::State& state)
{
    auto sheet = MakeSheet(int(state.range(0)));
    for (auto _ : state)
        for (qint32 row = 1000000; row < 1000050; ++row)
            benchmark::DoNotOptimize(sheet->Rows.GetPosition(row));
}
BENCHMARK(BM_PaintScreenAtRowOneMillion)->Arg(5000);

// Dragging a row border: one resize, then the position of the last row.
void BM_ResizeThenPositionOfLastRow(benchmark::State& state)
{
    auto sheet = MakeSheet(int(state.range(0)));
    QRandomGenerator rnd(3);
    for (auto _ : state) {
        sheet->Rows.CreateItem(rnd.bounded(gmMaxRowIndex))->SetSize(5 + rnd.bounded(100));
        benchmark::DoNotOptimize(sheet->Rows.GetPosition(gmMaxRowIndex));
    }
}
BENCHMARK(BM_ResizeThenPositionOfLastRow)->Arg(5000)->Arg(100000);

// Scrolling by the mouse wheel: the row a few screens down.
void BM_ItemIndexFromDistance(benchmark::State& state)
{
    auto sheet = MakeSheet(int(state.range(0)));
    QRandomGenerator rnd(4);
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet->Rows.GetItemIndexFromDistance(rnd.bounded(gmMaxRowIndex), 3000));
}
BENCHMARK(BM_ItemIndexFromDistance)->Arg(5000);

} // namespace
