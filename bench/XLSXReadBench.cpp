// Opening a large XLSX file: 400,000 rows x 10 columns (4,000,000 cells) of
// numbers, shared strings (1,000 distinct) and formulas with cached values,
// styled with a handful of cell formats. The package is built once in
// memory; each iteration loads it into a workbook through the load road (the
// format's reader with the restore point). Reported: cells per second and
// the process's peak resident memory.
#include "BenchMemory.h"
#include "XLSXBenchPackage.h"

#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formats/xlsx/XLSXReader.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

namespace {

using gmBench::Columns;
using gmBench::Rows;
using gmBench::BuildPackage;

// A workbook as the program makes it: with the formula engine, which reads
// the formulas and calculates them at the end of the load.
std::unique_ptr<TgmSpreadSheet> NewBook()
{
    auto book = std::make_unique<TgmSpreadSheet>();
    gmSpreadSheetInstallFormulaEngine(*book);
    return book;
}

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

// Through the load road, as the program opens a file. The buffer shares the
// package's bytes, so setting it up costs nothing worth timing apart.
void Open(TgmSpreadSheet& ABook, const QByteArray& APackage)
{
    QBuffer stream;
    stream.setData(APackage);
    stream.open(QIODevice::ReadOnly);
    ABook.LoadFromStream(stream, TgmSpreadSheetXLSXFormat::Class());
}

void CountCells(benchmark::State& state)
{
    state.counters["cells/s"] =
        benchmark::Counter(double(Rows) * Columns * double(state.iterations()), benchmark::Counter::kIsRate);
}

// state.range(0): the first formula column as shared formulas.
void BM_OpenXLSX4MillionCells(benchmark::State& state)
{
    gmBench::EnsureApplication();
    const QByteArray& package = Package(state.range(0) != 0);
    gmSpreadSheetRegisterXLSXFormats();
    for (auto _ : state) {
        state.PauseTiming();
        auto book = NewBook();
        state.ResumeTiming();
        Open(*book, package);
        benchmark::DoNotOptimize(book->SheetCount());
        // The workbook is freed outside the measured time.
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    CountCells(state);
    state.counters["package MB"] = double(package.size()) / 1e6;
    state.counters["peak RSS MiB"] = double(gmBench::PeakResidentKiB()) / 1024;
}

// The reader alone, without the load road around it (restore point,
// packing, the layout after the load), inside the update lock the road
// takes, so that cells do not report each change as it happens.
void BM_ReadXLSX4MillionCells(benchmark::State& state)
{
    const QByteArray& package = Package();
    for (auto _ : state) {
        state.PauseTiming();
        auto book = NewBook();
        book->ClearAll();
        QBuffer stream;
        stream.setData(package);
        stream.open(QIODevice::ReadOnly);
        book->BeginUpdate(lsimImmediate);
        state.ResumeTiming();
        {
            TgmSpreadSheetXLSXReader reader(book.get(), &stream);
            reader.ReadData();
        }
        state.PauseTiming();
        book->EndUpdate();
        book.reset();
        state.ResumeTiming();
    }
    CountCells(state);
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
        auto book = NewBook();
        Open(*book, package);
        state.ResumeTiming();
        book.reset();
    }
    CountCells(state);
}

} // namespace

BENCHMARK(BM_ReadXLSX4MillionCells)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenXLSX4MillionCells)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CloseXLSX4MillionCells)->Unit(benchmark::kMillisecond)->Iterations(1);
