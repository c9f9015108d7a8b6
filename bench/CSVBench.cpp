// Reading and writing a large CSV file: 1,000,000 rows x 10 columns
// (10,000,000 cells): six columns of numbers (whole and with decimals), four
// of text drawn from 1,000 distinct values, some of which need quotes. The
// text is built once in memory. Reading goes through the load road as the
// program opens a file; writing saves the loaded workbook into memory.
// Reported: cells per second, MB per second of CSV text and peak memory.
#include "BenchMemory.h"
#include "XLSXBenchPackage.h"

#include "spreadsheet/formats/text/CSVFormat.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

namespace {

constexpr int CSVRows = 1000000;
constexpr int CSVColumns = 10;

QByteArray BuildText()
{
    QByteArray text;
    text.reserve(qsizetype(CSVRows) * 70);
    for (int row = 0; row < CSVRows; ++row) {
        for (int column = 0; column < CSVColumns; ++column) {
            if (column > 0)
                text += ',';
            const int key = (row * 7 + column * 131) % 1000;
            switch (column % 5) {
            case 0:
                text += QByteArray::number(row);
                break;
            case 1:
                text += QByteArray::number(key) + ".25";
                break;
            case 2:
                text += "item " + QByteArray::number(key);
                break;
            case 3:
                text += "\"quoted, " + QByteArray::number(key) + "\"";
                break;
            default:
                text += QByteArray::number(-key * 3);
                break;
            }
        }
        text += "\r\n";
    }
    return text;
}

const QByteArray& Text()
{
    static const QByteArray text = BuildText();
    return text;
}

std::unique_ptr<TgmSpreadSheet> NewBook()
{
    auto book = std::make_unique<TgmSpreadSheet>();
    gmSpreadSheetInstallFormulaEngine(*book);
    return book;
}

void Open(TgmSpreadSheet& ABook, const QByteArray& AText)
{
    QBuffer stream;
    stream.setData(AText);
    stream.open(QIODevice::ReadOnly);
    ABook.LoadFromStream(stream, TgmSpreadSheetCSVFormat::Class());
}

void Count(benchmark::State& state, qint64 ABytes)
{
    const double iterations = double(state.iterations());
    state.counters["cells/s"] = benchmark::Counter(double(CSVRows) * CSVColumns * iterations, benchmark::Counter::kIsRate);
    state.counters["MB/s"] = benchmark::Counter(double(ABytes) / 1e6 * iterations, benchmark::Counter::kIsRate);
    state.counters["CSV MB"] = double(ABytes) / 1e6;
    state.counters["peak RSS MiB"] = double(gmBench::PeakResidentKiB()) / 1024;
}

void BM_ReadCSV10MillionCells(benchmark::State& state)
{
    gmBench::EnsureApplication();
    const QByteArray& text = Text();
    for (auto _ : state) {
        state.PauseTiming();
        auto book = NewBook();
        state.ResumeTiming();
        Open(*book, text);
        benchmark::DoNotOptimize(book->SheetCount());
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    Count(state, text.size());
}

void BM_WriteCSV10MillionCells(benchmark::State& state)
{
    gmBench::EnsureApplication();
    auto book = NewBook();
    Open(*book, Text());
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer stream;
        stream.open(QIODevice::WriteOnly);
        book->SaveToStream(stream, TgmSpreadSheetCSVFormat::Class());
        bytes = stream.size();
        benchmark::DoNotOptimize(bytes);
    }
    Count(state, bytes);
}

} // namespace

BENCHMARK(BM_ReadCSV10MillionCells)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WriteCSV10MillionCells)->Unit(benchmark::kMillisecond)->Iterations(1);
