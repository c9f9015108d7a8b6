// Saving a large XLSX file: the 4,000,000-cell workbook of the reading
// benchmark (400,000 rows x 10 columns of styled numbers, shared strings and
// formula results), loaded once, then saved into memory on each iteration.
// Reported: cells per second and the size of the package written.
#include "BenchLoad.h"
#include "XLSXBenchPackage.h"

#include "spreadsheet/formats/zip/ParallelDeflateStream.h"
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formats/xlsx/XLSXWriter.h"
#include "spreadsheet/formats/zip/Zip.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <QBuffer>

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

namespace {

using gmBench::ProcessCpuSeconds;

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

// Saves ABook through the save road in each iteration. Reported: cells per
// second, the package's size and the CPU time of every thread (compression
// runs on workers).
void SaveLoop(benchmark::State& state, TgmSpreadSheet& ABook, double ACells)
{
    qint64 size = 0;
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        const QByteArray bytes = gmBench::SaveXLSX(ABook);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["cells/s"] = benchmark::Counter(ACells * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["package MB"] = double(size) / 1e6;
    state.counters["all threads CPU s"] = (ProcessCpuSeconds() - cpuBefore) / double(state.iterations());
}

void BM_SaveXLSX4MillionCells(benchmark::State& state)
{
    gmBench::EnsureApplication();
    SaveLoop(state, BigWorkbook(), double(gmBench::Rows) * gmBench::Columns);
}

// A workbook of 1,500,000 distinct texts (75,000 rows x 20 columns), typed
// in rather than loaded: the save builds its shared strings from the cells.
TgmSpreadSheet& TextWorkbook()
{
    static TgmSpreadSheet* book = [] {
        gmSpreadSheetRegisterXLSXFormats();
        auto* result = new TgmSpreadSheet;
        gmSpreadSheetInstallFormulaEngine(*result);
        result->BeginUpdate();
        auto* sheet = static_cast<TgmSpreadSheetTableView*>(result->ActiveSheet());
        for (int row = 0; row < 75000; ++row)
            for (int column = 0; column < 20; ++column)
                sheet->CreateCell(row, column)->SetAsString(QStringLiteral("Text %1 of column %2").arg(row).arg(column));
        result->EndUpdate();
        return result;
    }();
    return *book;
}

void BM_SaveXLSXTextCells(benchmark::State& state)
{
    gmBench::EnsureApplication();
    SaveLoop(state, TextWorkbook(), 75000.0 * 20);
}

// Opening what that save wrote: 1.5 million shared strings, each read once.
void BM_OpenSavedXLSXTextCells(benchmark::State& state)
{
    gmBench::EnsureApplication();
    static const QByteArray package = gmBench::SaveXLSX(TextWorkbook());
    gmBench::OpenLoop(state, package, TgmSpreadSheetXLSXFormat::Class(), 75000.0 * 20);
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

// The sheet part of the big workbook's save, uncompressed.
const QByteArray& SheetPart()
{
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
    return part;
}

// The sheet part of that save alone through the compressing stream: how much
// of the save is deflate, at the compression level given (the level of the
// save's default and the faster and denser ones around it, 1 to 6).
void BM_DeflateSheetPart(benchmark::State& state)
{
    gmBench::EnsureApplication();
    const QByteArray& part = SheetPart();
    qsizetype packed = 0;
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        TgmParallelDeflateStream stream(int(state.range(0)));
        for (qsizetype at = 0; at < part.size(); at += 256 * 1024)
            stream.write(part.constData() + at, std::min<qsizetype>(256 * 1024, part.size() - at));
        stream.Flush();
        packed = stream.Data().size();
        benchmark::DoNotOptimize(stream.Data().size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * part.size());
    state.counters["part MB"] = double(part.size()) / 1e6;
    state.counters["packed MB"] = double(packed) / 1e6;
    state.counters["all threads CPU s"] = (ProcessCpuSeconds() - cpuBefore) / double(state.iterations());
}

// The roads not taken, on one thread: zlib over the whole part at a level,
// and libdeflate over the whole part held in memory (one call, no chunks).
void BM_ZlibSheetPart(benchmark::State& state)
{
    gmBench::EnsureApplication();
    const QByteArray& part = SheetPart();
    QByteArray packed(qsizetype(compressBound(uLong(part.size()))), Qt::Uninitialized);
    uLongf size = 0;
    for (auto _ : state) {
        size = uLongf(packed.size());
        compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(part.constData()),
                  uLong(part.size()), int(state.range(0)));
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * part.size());
    state.counters["packed MB"] = double(size) / 1e6;
}

void BM_LibdeflateWholeSheetPart(benchmark::State& state)
{
    gmBench::EnsureApplication();
    const QByteArray& part = SheetPart();
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(int(state.range(0)));
    QByteArray packed(qsizetype(libdeflate_deflate_compress_bound(compressor, size_t(part.size()))),
                      Qt::Uninitialized);
    size_t size = 0;
    for (auto _ : state) {
        size = libdeflate_deflate_compress(compressor, part.constData(), size_t(part.size()), packed.data(),
                                           size_t(packed.size()));
        benchmark::DoNotOptimize(size);
    }
    libdeflate_free_compressor(compressor);
    state.SetBytesProcessed(int64_t(state.iterations()) * part.size());
    state.counters["packed MB"] = double(size) / 1e6;
}

} // namespace

BENCHMARK(BM_SaveXLSXTextCells)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_OpenSavedXLSXTextCells)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_WriteXLSX4MillionCells)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_DeflateSheetPart)
    ->Arg(gmZIPDeflateLevel)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(5)
    ->Arg(6)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();
BENCHMARK(BM_ZlibSheetPart)->Arg(6)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LibdeflateWholeSheetPart)
    ->DenseRange(1, 6)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_SaveXLSX4MillionCells)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
