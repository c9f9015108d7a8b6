// Opening a large XLSX file: 400,000 rows x 10 columns (4,000,000 cells) of
// numbers, shared strings (1,000 distinct) and formulas with cached values,
// styled with a handful of cell formats. The package is built once in
// memory; each iteration loads it into a workbook through the load road (the
// format's reader with the restore point). Reported: cells per second and
// the process's peak resident memory.
#include "BenchLoad.h"

#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formats/xlsx/XLSXReader.h"

#include <benchmark/benchmark.h>

namespace {

using gmBench::Columns;
using gmBench::Rows;
using gmBench::BuildPackage;

// Built once for the benchmarks that use it: making it takes as long as
// reading it.
const QByteArray& Package(bool ASharedFormulas = false)
{
    if (ASharedFormulas) {
        static const QByteArray package = BuildPackage(true);
        return package;
    }
    static const QByteArray package = BuildPackage();
    return package;
}

// state.range(0): the first formula column as shared formulas.
void BM_OpenXLSX4MillionCells(benchmark::State& state)
{
    gmBench::EnsureApplication();
    const QByteArray& package = Package(state.range(0) != 0);
    gmSpreadSheetRegisterXLSXFormats();
    gmBench::OpenLoop(state, package, TgmSpreadSheetXLSXFormat::Class(), double(Rows) * Columns);
}

// The reader alone, without the load road around it.
void BM_ReadXLSX4MillionCells(benchmark::State& state)
{
    gmBench::ReadLoop<TgmSpreadSheetXLSXReader>(state, Package(), double(Rows) * Columns);
}

// Closing what was opened: a user replacing or closing a big workbook waits
// for this.
void BM_CloseXLSX4MillionCells(benchmark::State& state)
{
    gmBench::EnsureApplication();
    const QByteArray& package = Package();
    gmSpreadSheetRegisterXLSXFormats();
    for (auto _ : state) {
        state.PauseTiming();
        auto book = gmBench::NewBook();
        gmBench::Open(*book, package, TgmSpreadSheetXLSXFormat::Class());
        state.ResumeTiming();
        book.reset();
    }
    gmBench::CountCells(state, double(Rows) * Columns);
}

} // namespace

BENCHMARK(BM_ReadXLSX4MillionCells)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenXLSX4MillionCells)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CloseXLSX4MillionCells)->Unit(benchmark::kMillisecond)->Iterations(1);
