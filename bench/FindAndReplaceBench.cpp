// Find All over a sheet of 1,000,000 cells (100,000 rows of 10 columns,
// texts and numbers, one cell in a hundred matching) by rows and by columns,
// and Replace All of 100,000 text cells as one undo step, swapping the blank
// in each text for an underscore and back so that every round replaces all of them.
#include "spreadsheet/dialogs/controllers/FindAndReplaceEngine.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int RowCount = 100000;
constexpr int ColumnCount = 10;

struct TSearchSheet
{
    explicit TSearchSheet(int ARows, int AColumns)
    {
        Sheet = Book.ActiveSheetAsTable();
        Book.BeginUpdate();
        for (int row = 0; row < ARows; ++row)
            for (int column = 0; column < AColumns; ++column) {
                TgmSpreadSheetCell* cell = Sheet->CreateCell(row, column);
                if (column % 2)
                    cell->SetAsFloat(row * 0.5 + column);
                else
                    cell->SetAsString((row * AColumns + column) % 100 == 0 ? QStringLiteral("Needle %1").arg(row)
                                                                           : QStringLiteral("hay %1").arg(row));
            }
        Book.EndUpdate();
    }
    TgmSpreadSheet Book;
    TgmSpreadSheetTableView* Sheet = nullptr;
};

void BM_FindAll(benchmark::State& AState)
{
    static TSearchSheet sheet(RowCount, ColumnCount);
    TgmFindAndReplaceOptions options;
    options.FindText = QStringLiteral("needle");
    options.SearchMode = AState.range(0) ? fsmByColumns : fsmByRows;
    options.LookIn = AState.range(1) ? fliValues : fliFormulas;
    size_t found = 0;
    for (auto _ : AState)
        found = TgmSpreadSheetFindAndReplaceEngine(&sheet.Book, options).FindAll().size();
    AState.counters["found"] = double(found);
}
BENCHMARK(BM_FindAll)
    ->ArgNames({"by_columns", "values"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

void BM_ReplaceAll(benchmark::State& AState)
{
    TSearchSheet sheet(RowCount, 1);
    sheet.Book.OptionsBehavior()->SetHistory(true);
    sheet.Book.History()->Clear();
    TgmFindAndReplaceOptions options;
    // Every text holds one blank.
    options.FindText = QStringLiteral(" ");
    options.ReplaceText = QStringLiteral("_");
    int replaced = 0;
    for (auto _ : AState) {
        replaced = TgmSpreadSheetFindAndReplaceEngine(&sheet.Book, options).ReplaceAll();
        std::swap(options.FindText, options.ReplaceText);
        AState.PauseTiming();
        sheet.Book.History()->Clear();
        AState.ResumeTiming();
    }
    AState.counters["replaced"] = replaced;
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond);

} // namespace
