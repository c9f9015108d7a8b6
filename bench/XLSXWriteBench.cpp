// Saving a large XLSX file: the 4,000,000-cell workbook of the reading
// benchmark (400,000 rows x 10 columns of styled numbers, shared strings and
// formula results), loaded once, then saved into memory on each iteration.
// Reported: cells per second and the size of the package written.
#include "XLSXBenchPackage.h"

#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formats/xlsx/XLSXWriter.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <QBuffer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

void EnsureApplication()
{
    // Fonts (column widths) need the application object.
    if (QGuiApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_XLSXWriteBench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

TgmSpreadSheet& BigWorkbook()
{
    static TgmSpreadSheet* book = [] {
        gmSpreadSheetRegisterXLSXFormats();
        auto* result = new TgmSpreadSheet;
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
    EnsureApplication();
    TgmSpreadSheet& book = BigWorkbook();
    qint64 size = 0;
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer target(&bytes);
        target.open(QIODevice::WriteOnly);
        book.SaveToStream(target, TgmSpreadSheetXLSXFormat::Class());
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["cells/s"] = benchmark::Counter(double(gmBench::Rows) * gmBench::Columns *
                                                       double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    state.counters["package MB"] = double(size) / 1e6;
}

} // namespace

BENCHMARK(BM_SaveXLSX4MillionCells)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
