// Inserting and deleting one row and one column at the top of a sheet of
// 1,000,000 filled rows holding 100,000 formulas.
#include "../tests/support/ReferenceTestTokens.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int RowCount = 1000000;
// Every tenth row gets a formula: 1,000,000 / 10 = 100,000.
constexpr int FormulaStep = 10;

struct TBigSheet
{
    TBigSheet()
    {
        // Must come before the cast below: the controller taken from the book is used as the
        // engine's own type.
        gmSpreadSheetInstallFormulaEngine(Book);
        Sheet = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
        auto* controller = static_cast<TgmSpreadSheetWorkbookFormulaController*>(Book.FormulaController());
        Book.BeginUpdate();
        for (int row = 0; row < RowCount; ++row) {
            Sheet->CreateCell(row, 0)->SetAsFloat(row);
            if (row % FormulaStep == 0) {
                auto formula = controller->CreateFormula();
                // The row index counts from 0 and the reference text from 1: row 10 puts a
                // reference to A11 into B11, its left neighbour.
                formula->SetTokens(gmTestRef(QStringLiteral("A%1").arg(row + 1), row, 1));
                controller->SetCellFormula(Sheet, row, 1, std::move(formula));
            }
        }
        Book.EndUpdate();
    }
    TgmSpreadSheet Book;
    TgmSpreadSheetTableView* Sheet = nullptr;
};

TBigSheet& BigSheet()
{
    // Built on the first call and then shared by the four benchmarks, so each must leave the sheet
    // as it found it. BM_Shift calls this before its loop, which keeps the filling out of the
    // measured time.
    static TBigSheet sheet;
    return sheet;
}

const TRect FirstRow(0, 0, gmSpreadSheetMaxColumnIndex, 0);
const TRect FirstColumn(0, 0, 0, gmSpreadSheetMaxRowIndex);

// Inserts and deletes AArea in turn, timing the insert or the delete; the
// other half of each round puts the sheet back untimed.
void BM_Shift(benchmark::State& AState, const TRect& AArea, TgmSpreadSheetCellsModification AModification,
              bool ATimeInsert)
{
    TBigSheet& big = BigSheet();
    for (auto _ : AState) {
        if (!ATimeInsert)
            AState.PauseTiming();
        // The insert comes first in both modes, so the delete removes the blank row or column just
        // added and never the data. On either path the timer is running again when the round ends.
        big.Sheet->InsertCells(AArea, AModification);
        if (ATimeInsert)
            AState.PauseTiming();
        else
            AState.ResumeTiming();
        big.Sheet->DeleteCells(AArea, AModification);
        if (ATimeInsert)
            AState.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_Shift, InsertRowAtTop, FirstRow, cmShiftRows, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_Shift, DeleteRowAtTop, FirstRow, cmShiftRows, false)->Unit(benchmark::kMillisecond)->Iterations(5);
// The column cases move cells in all 1,000,000 rows: numbers go from A to B, formulas from B to C,
// and back.
BENCHMARK_CAPTURE(BM_Shift, InsertColumnAtLeft, FirstColumn, cmShiftColumns, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Shift, DeleteColumnAtLeft, FirstColumn, cmShiftColumns, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
