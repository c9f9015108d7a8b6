// Saving a large XLSX file: the 4,000,000-cell workbook of the reading
// benchmark (400,000 rows x 10 columns of styled numbers, shared strings and
// formula results), loaded once, then saved into memory on each iteration.
// Reported: cells per second and the size of the package written.
#include "XLSXBenchPackage.h"

#include "spreadsheet/formats/zip/ParallelDeflateStream.h"
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formats/xlsx/XLSXWriter.h"
#include "spreadsheet/formats/zip/Zip.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <QBuffer>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// CPU seconds of every thread of the process so far.
double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TgmSpreadSheet& BigWorkbook()
{
    static TgmSpreadSheet* book = [] {
        gmSpreadSheetRegisterXLSXFormats();
        // With the formula engine, as the program makes a workbook: the
        // formulas are read and saved back as formulas.
        auto* result = new TgmSpreadSheet;
        gmSpreadSheetInstallFormulaEngine(*result);
        QBuffer stream;
        stream.setData(gmBench::BuildPackage());
        stream.open(QIODevice::ReadOnly);
        result->LoadFromStream(stream, TgmSpreadSheetXLSXFormat::Class());
        return result;
    }();
    return *book;
}

void BM_SaveXLSX4MillionCells(benchmark::State& state)
{
    gmBench::EnsureApplication();
    TgmSpreadSheet& book = BigWorkbook();
    qint64 size = 0;
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        const QByteArray bytes = gmBench::SaveXLSX(book);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["cells/s"] = benchmark::Counter(double(gmBench::Rows) * gmBench::Columns *
                                                       double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    state.counters["package MB"] = double(size) / 1e6;
    // Compression runs on worker threads: the CPU time of all of them.
    state.counters["all threads CPU s"] = (ProcessCpuSeconds() - cpuBefore) / double(state.iterations());
}

// The writer alone, without the save road around it (which packs the
// sheets first).
void BM_WriteXLSX4MillionCells(benchmark::State& state)
{
    gmBench::EnsureApplication();
    TgmSpreadSheet& book = BigWorkbook();
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer target(&bytes);
        target.open(QIODevice::WriteOnly);
        TgmSpreadSheetXLSXWriter writer(&book, &target);
        writer.WriteData();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["cells/s"] = benchmark::Counter(double(gmBench::Rows) * gmBench::Columns *
                                                       double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

// The sheet part of that save alone through the compressing stream: how much
// of the save is deflate.
void BM_DeflateSheetPart(benchmark::State& state)
{
    gmBench::EnsureApplication();
    static const QByteArray part = [] {
        QByteArray bytes;
        QBuffer target(&bytes);
        target.open(QIODevice::WriteOnly);
        BigWorkbook().SaveToStream(target, TgmSpreadSheetXLSXFormat::Class());
        target.close();
        target.open(QIODevice::ReadOnly);
        TgmZIPStreamReader zip(&target);
        return zip.ExtractToBytes(*zip.Find("xl/worksheets/sheet1.xml"));
    }();
    for (auto _ : state) {
        TgmParallelDeflateStream stream;
        for (qsizetype at = 0; at < part.size(); at += 256 * 1024)
            stream.write(part.constData() + at, std::min<qsizetype>(256 * 1024, part.size() - at));
        stream.Flush();
        benchmark::DoNotOptimize(stream.Data().size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * part.size());
}

} // namespace

BENCHMARK(BM_WriteXLSX4MillionCells)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_DeflateSheetPart)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_SaveXLSX4MillionCells)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
