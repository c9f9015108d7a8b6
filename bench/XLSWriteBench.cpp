// Saving a large XLS file: the workbook of the reading benchmark, 65,536
// rows x 60 columns (3,932,160 cells): per row 55 numbers, 3 shared strings
// (1,000 distinct) and 2 formulas. The workbook is built once; each
// iteration saves it into memory through the save road, plain or with a
// password (RC4). Reported: cells per second and the file's size.
#include "BenchMemory.h"
#include "XLSXBenchPackage.h"

#include "spreadsheet/formats/xls/XLSFormat.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 65536;
constexpr int kColumns = 60;
constexpr int kNumberColumns = 55;
constexpr int kStringColumns = 3;
constexpr int kDistinctStrings = 1000;

TgmSpreadSheet& BigWorkbook()
{
    static TgmSpreadSheet* book = [] {
        auto* result = new TgmSpreadSheet;
        gmSpreadSheetInstallFormulaEngine(*result);
        TgmSpreadSheetTableView& sheet = *result->ActiveSheetAsTable();
        result->BeginUpdate();
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kNumberColumns; ++column)
                sheet.CreateCell(row, column)->SetAsFloat(row * 0.5 + column);
            for (int column = 0; column < kStringColumns; ++column)
                sheet.CreateCell(row, kNumberColumns + column)
                    ->SetAsString(QStringLiteral("Строка %1").arg((row * kStringColumns + column) % kDistinctStrings));
            const QString r = QString::number(row + 1);
            sheet.CreateCell(row, kColumns - 2)->SetText(QStringLiteral("=A") + r + QStringLiteral("+B") + r, true);
            sheet.CreateCell(row, kColumns - 1)->SetText(QStringLiteral("=SUM(A") + r + QStringLiteral(":C") + r + u')', true);
        }
        result->EndUpdate();
        return result;
    }();
    return *book;
}

// state.range(0): with a password.
void BM_SaveXLS4MillionCells(benchmark::State& state)
{
    gmBench::EnsureApplication();
    gmSpreadSheetRegisterXLSFormats();
    TgmSpreadSheet& book = BigWorkbook();
    book.SetPassword(state.range(0) ? QStringLiteral("secret") : QString());
    qint64 size = 0;
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer target(&bytes);
        target.open(QIODevice::WriteOnly);
        book.SaveToStream(target, TgmSpreadSheetXLSFormat::Class());
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["cells/s"] =
        benchmark::Counter(double(kRows) * kColumns * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["file MB"] = double(size) / 1e6;
    state.counters["peak RSS MiB"] = double(gmBench::PeakResidentKiB()) / 1024;
}

} // namespace

BENCHMARK(BM_SaveXLS4MillionCells)->ArgName("password")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
