#pragma once
// Loading a package built in memory, for the benchmarks of the file
// readers: through the load road, as the program opens a file, or the
// reader alone.

#include "BenchClocks.h"
#include "BenchMemory.h"
#include "XLSXBenchPackage.h"

#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

#include <memory>

namespace gmBench {

// A workbook as the program makes it: with the formula engine, which reads
// the formulas and calculates them at the end of the load.
inline std::unique_ptr<TgmSpreadSheet> NewBook()
{
    auto book = std::make_unique<TgmSpreadSheet>();
    gmSpreadSheetInstallFormulaEngine(*book);
    return book;
}

// Through the load road, as the program opens a file. The buffer shares the
// package's bytes, so setting it up costs nothing worth timing apart.
inline void Open(TgmSpreadSheet& ABook, const QByteArray& APackage, const TgmSpreadSheetCustomFormat* AFormat)
{
    QBuffer stream;
    stream.setData(APackage);
    stream.open(QIODevice::ReadOnly);
    ABook.LoadFromStream(stream, AFormat);
}

inline void CountCells(benchmark::State& state, double ACells)
{
    state.counters["cells/s"] = benchmark::Counter(ACells * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Opens the package in each iteration (the format registered by the
// caller); the workbook is made and freed outside the measured time.
// Reported: cells per second, the package's size, the process's peak
// resident memory, and per open the CPU time of every thread and the time
// the host took the process's cores away (see BenchClocks.h), and the CPU
// time freeing the workbook takes (as closing it does).
inline void OpenLoop(benchmark::State& state, const QByteArray& APackage, const TgmSpreadSheetCustomFormat* AFormat,
                     double ACells)
{
    double cpu = 0;
    double stolen = 0;
    double closing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto book = NewBook();
        const double cpuBefore = ProcessCpuSeconds();
        const double stolenBefore = StolenSeconds();
        state.ResumeTiming();
        Open(*book, APackage, AFormat);
        benchmark::DoNotOptimize(book->SheetCount());
        state.PauseTiming();
        cpu += ProcessCpuSeconds() - cpuBefore;
        stolen += StolenSeconds() - stolenBefore;
        const double closeBefore = ProcessCpuSeconds();
        book.reset();
        closing += ProcessCpuSeconds() - closeBefore;
        state.ResumeTiming();
    }
    state.counters["close s"] = closing / double(state.iterations());
    CountCells(state, ACells);
    state.counters["package MB"] = double(APackage.size()) / 1e6;
    state.counters["peak RSS MiB"] = double(PeakResidentKiB()) / 1024;
    state.counters["all threads CPU s"] = cpu / double(state.iterations());
    state.counters["stolen s"] = stolen / double(state.iterations());
}

// The reader alone, without the load road around it (restore point,
// packing, the layout after the load), inside the update lock the road
// takes, so that cells do not report each change as it happens.
template <typename TReader>
void ReadLoop(benchmark::State& state, const QByteArray& APackage, double ACells)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto book = NewBook();
        book->ClearAll();
        QBuffer stream;
        stream.setData(APackage);
        stream.open(QIODevice::ReadOnly);
        book->BeginUpdate(lsimImmediate);
        state.ResumeTiming();
        {
            TReader reader(book.get(), &stream);
            reader.ReadData();
        }
        state.PauseTiming();
        book->EndUpdate();
        book.reset();
        state.ResumeTiming();
    }
    CountCells(state, ACells);
}

} // namespace gmBench
