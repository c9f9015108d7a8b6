// Sorting 1,000,000 rows by 10 columns of numbers: each round sorts by one
// of two independent random columns, so every sort is a fresh random
// permutation of the rows.
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

constexpr int RowCount = 1000000;
constexpr int ColumnCount = 10;

struct TSortSheet
{
    TSortSheet()
    {
        Sheet = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
        QRandomGenerator random(1);
        Book.BeginUpdate();
        for (int row = 0; row < RowCount; ++row)
            for (int column = 0; column < ColumnCount; ++column)
                Sheet->CreateCell(row, column)->SetAsFloat(column < 2 ? random.generateDouble() : row);
        Book.EndUpdate();
    }
    TgmSpreadSheet Book;
    TgmSpreadSheetTableView* Sheet = nullptr;
};

void BM_SortRows(benchmark::State& AState)
{
    TSortSheet sheet;
    const TRect area(0, 0, ColumnCount - 1, RowCount - 1);
    int key = 0;
    for (auto _ : AState) {
        sheet.Sheet->SortByColumnValues(area, {soAscending}, {key});
        key = 1 - key;
    }
}
BENCHMARK(BM_SortRows)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
