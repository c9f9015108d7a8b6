// Opening Format Cells on a whole-sheet selection: the dialog's model walks
// every style the sheet shows and merges them into its pages. The sheet
// holds 1,000,000 cells (1,000 rows of 1,000) in 1,000 distinct styles; a
// style handle already met costs one lookup, so the walk over the cells is
// what the time goes into.
#include "spreadsheet/dialogs/controllers/CellStyleEditDialogModel.h"
#include "spreadsheet/dialogs/controllers/FormatCellsDialogController.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Areas.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Side = 1000;
constexpr int StyleCount = 1000;

void FillSheet(TgmSpreadSheetTableView& ASheet)
{
    ASheet.BeginUpdate();
    std::vector<TgmSpreadSheetCellStyleHandle*> styles;
    for (int i = 0; i < StyleCount; ++i) {
        TgmSpreadSheetCell* cell = ASheet.CreateCell(0, i);
        cell->Style()->Brush()->SetBackgroundColor(TColor(0x010101 * (i % 200) + i));
        styles.push_back(cell->Style()->Handle());
    }
    for (int row = 1; row < Side; ++row)
        for (int column = 0; column < Side; ++column) {
            TgmSpreadSheetCell* cell = ASheet.CreateCell(row, column);
            cell->SetAsFloat(row + column);
            cell->Style()->SetHandle(styles[(row * 7 + column) % StyleCount]);
        }
    ASheet.EndUpdate();
}

void BM_OpenFormatCellsOnWholeSheet(benchmark::State& state)
{
    TgmSpreadSheet book;
    TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();
    FillSheet(*sheet);
    sheet->Selection()->Add(TRect(0, 0, gmSpreadSheetMaxColumnIndex, gmSpreadSheetMaxRowIndex));
    qint64 merged = 0;
    for (auto _ : state) {
        TgmSpreadSheetCellStyleEditDialogModel model(std::make_unique<TgmSpreadSheetFormatCellsDialogController>(sheet));
        model.Load();
        merged = model.MergedStyleCount();
        benchmark::DoNotOptimize(model.Fill.BackgroundColor);
    }
    state.counters["merged"] = double(merged);
    state.SetItemsProcessed(state.iterations() * Side * Side);
}
BENCHMARK(BM_OpenFormatCellsOnWholeSheet)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
