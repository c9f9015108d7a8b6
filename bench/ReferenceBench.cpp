// SUM over a 1,000,000-cell area of one column with values every Nth row:
// the walk reads the filled cells and folds each blank run at once, so the
// cost follows the filled cells, not the area. Also SUM(A:A) over the same
// data, the dense case (every cell filled), and a sparse column beside a
// full one. Reports cells per second (area cells covered).

#include "../tests/support/FormulaTestWorkbook.h"
#include "../tests/support/ReferenceTestTokens.h"

#include "spreadsheet/model/Cells.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int AreaRows = 1000000;

void SumOverArea(benchmark::State& AState, const QString& AReference)
{
    const int every = int(AState.range(0));
    TTestFormulaWorkbook w;
    w.Book.BeginUpdate();
    for (int row = 0; row < AreaRows; row += every)
        w.Sheet->CreateCell(row, 0)->SetAsFloat(1);
    w.Book.EndUpdate();
    w.Put(0, 2, gmTestSum({gmTestRef(AReference)}));
    double expected = (AreaRows + every - 1) / every;
    for (auto _ : AState) {
        w.Controller->Calculate();
        if (w.ValueAt(0, 2).ToDouble() != expected)
            AState.SkipWithError("wrong sum");
    }
    AState.SetItemsProcessed(AState.iterations() * AreaRows);
}

// Column B holds a value every Nth row while column A fills every row, so
// that every row exists: the walk of B steps over rows without a cell in B
// without reading them.
void BM_SumSparseColumnBesideAFullOne(benchmark::State& AState)
{
    const int every = int(AState.range(0));
    TTestFormulaWorkbook w;
    w.Book.BeginUpdate();
    for (int row = 0; row < AreaRows; ++row) {
        w.Sheet->CreateCell(row, 0)->SetAsFloat(1);
        if (row % every == 0)
            w.Sheet->CreateCell(row, 1)->SetAsFloat(1);
    }
    w.Book.EndUpdate();
    w.Put(0, 3, gmTestSum({gmTestRef(QStringLiteral("$B$1:$B$1000000"))}));
    const double expected = (AreaRows + every - 1) / every;
    for (auto _ : AState) {
        w.Controller->Calculate();
        if (w.ValueAt(0, 3).ToDouble() != expected)
            AState.SkipWithError("wrong sum");
    }
    AState.SetItemsProcessed(AState.iterations() * AreaRows);
}

void BM_SumAreaWithBlankRuns(benchmark::State& AState)
{
    SumOverArea(AState, QStringLiteral("$A$1:$A$1000000"));
}

void BM_SumWholeColumnWithBlankRuns(benchmark::State& AState)
{
    SumOverArea(AState, QStringLiteral("$A:$A"));
}

} // namespace

BENCHMARK(BM_SumAreaWithBlankRuns)->Arg(1)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumWholeColumnWithBlankRuns)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumSparseColumnBesideAFullOne)->Arg(1000)->Unit(benchmark::kMillisecond);
