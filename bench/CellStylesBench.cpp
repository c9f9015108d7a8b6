// Formatting a large selection with a keyboard command: every cell of the
// area gets its style changed through the style enumeration, as one undo
// step. Measured with the undo history off and on, on an area of 100,000
// filled cells, toggling bold so each run changes every style; the second
// argument switches the per-command memo of old -> new style off (0) or on.
#include "spreadsheet/model/styles/CellStylesHelper.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/view/TableViewCellStylesSheet.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 10000;
constexpr int Columns = 10;

void BM_ToggleBoldOnFilledArea(benchmark::State& state)
{
    TgmSpreadSheet book;
    book.OptionsBehavior()->SetHistory(state.range(0) != 0);
    TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();
    sheet->BeginUpdate();
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column)
            sheet->CreateCell(row, column)->SetAsFloat(row + column);
    sheet->EndUpdate();
    sheet->Selection()->Add(TRect(0, 0, Columns - 1, Rows - 1));
    TgmSpreadSheetTableViewCellStylesSheet commandSheet(*sheet);
    commandSheet.SetUseEditMemo(state.range(1) != 0);
    for (auto _ : state) {
        TgmSpreadSheetCellStylesHelper::SaveFontStyle(commandSheet, fsBold);
        if (TgmSpreadSheetHistory* history = book.History()) {
            state.PauseTiming();
            history->Clear();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * Rows * Columns);
}
BENCHMARK(BM_ToggleBoldOnFilledArea)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace
