// XML Spreadsheet 2003 files of 1,000,000 cells (100,000 rows x 10 columns:
// numbers, texts from 1,000 distinct values, a formula column) written from
// a workbook into memory and read back through the load road, and the HTML
// export of 100,000 cells (10,000 rows x 10 columns, a few styles and a
// merged area every hundred rows). Reported: cells per second and the size
// of the output.
#include "BenchMemory.h"
#include "XLSXBenchPackage.h"

#include "spreadsheet/formats/text/HTMLFormat.h"
#include "spreadsheet/formats/text/XMLSSFormat.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/styles/CellStyle.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

namespace {

// The last column, index 9, holds the formulas. The save and read benchmarks also multiply by this
// to get their cell counts.
constexpr int Columns = 10;

// Fills the active sheet of a new workbook. Columns 1, 4 and 7 get texts, column 9 a formula, and
// the rest numbers.
std::unique_ptr<TgmSpreadSheet> BuildBook(int ARows, bool AStyled)
{
    auto book = std::make_unique<TgmSpreadSheet>();
    gmSpreadSheetInstallFormulaEngine(*book);
    TgmSpreadSheetTableView* sheet = book->ActiveSheetAsTable();
    book->BeginUpdate();
    for (int row = 0; row < ARows; ++row)
        for (int column = 0; column < Columns; ++column) {
            TgmSpreadSheetCell* cell = sheet->CreateCell(row, column);
            // In a column the key takes all 1,000 values before repeating, as 7 and 1,000 share no
            // factor. Row 3, column 1 gives 21 + 131 = 152, so the text "item 152".
            const int key = (row * 7 + column * 131) % 1000;
            // Tested first, since 9 % 3 is 0 and the cell would otherwise become a number. Rows
            // count from 0 here but from 1 in references, so row 0 gets "=A1*2".
            if (column == Columns - 1)
                cell->SetText(QStringLiteral("=A%1*2").arg(row + 1), true);
            else if (column % 3 == 1)
                cell->SetAsString(QStringLiteral("item %1").arg(key));
            else
                cell->SetAsFloat(key + 0.25);
        }
    if (AStyled)
        for (int row = 0; row < ARows; row += 100) {
            sheet->GetCell(row, 0)->Style()->Font()->SetStyle({fsBold});
            sheet->GetCell(row, 1)->Style()->Brush()->SetBackgroundColor(clYellow);
            // The rectangle takes the column before the row, the reverse of GetCell: it joins
            // columns 2 and 3 of one row.
            sheet->MergedCells()->Add(TRect(2, row, 3, row));
        }
    book->EndUpdate();
    return book;
}

// The returned array shares the buffer's bytes by reference count, so it outlives the local
// stream.
QByteArray Save(TgmSpreadSheet& ABook, const TgmSpreadSheetCustomFormat* AFormat)
{
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    ABook.SaveToStream(stream, AFormat);
    return stream.data();
}

// ACells is the count for one iteration; the rate counter divides the total over all iterations by
// the elapsed time. ABytes is the size of one output, not a sum.
void Count(benchmark::State& state, qint64 ACells, qint64 ABytes)
{
    state.counters["cells/s"] =
        benchmark::Counter(double(ACells) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["output MB"] = double(ABytes) / 1e6;
    state.counters["peak RSS MiB"] = double(gmBench::PeakResidentKiB()) / 1024;
}

void BM_WriteXMLSS1MillionCells(benchmark::State& state)
{
    gmBench::EnsureApplication();
    auto book = BuildBook(100000, false);
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = Save(*book, TgmSpreadSheetXMLSSFormat::Class()).size();
        benchmark::DoNotOptimize(bytes);
    }
    Count(state, 100000LL * Columns, bytes);
}

void BM_ReadXMLSS1MillionCells(benchmark::State& state)
{
    gmBench::EnsureApplication();
    QByteArray data;
    {
        auto book = BuildBook(100000, false);
        data = Save(*book, TgmSpreadSheetXMLSSFormat::Class());
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<TgmSpreadSheet>();
        gmSpreadSheetInstallFormulaEngine(*book);
        // The buffer reads data in place, so data has to outlive it.
        QBuffer stream(&data);
        stream.open(QIODevice::ReadOnly);
        state.ResumeTiming();
        book->LoadFromStream(stream, TgmSpreadSheetXMLSSFormat::Class());
        benchmark::DoNotOptimize(book->SheetCount());
        // Destroying the workbook here keeps its cost out of the result; left to the end of the
        // scope, it would be timed. The timer must run again before the next pass pauses it.
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    Count(state, 100000LL * Columns, data.size());
}

void BM_ExportHTML100000Cells(benchmark::State& state)
{
    gmBench::EnsureApplication();
    auto book = BuildBook(10000, true);
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = Save(*book, TgmSpreadSheetHTMLFormat::Class()).size();
        benchmark::DoNotOptimize(bytes);
    }
    Count(state, 10000LL * Columns, bytes);
}

} // namespace

BENCHMARK(BM_WriteXMLSS1MillionCells)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadXMLSS1MillionCells)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportHTML100000Cells)->Unit(benchmark::kMillisecond)->Iterations(3);
