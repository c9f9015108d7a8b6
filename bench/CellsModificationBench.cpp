// Inserting and deleting one row and one column at the top of a sheet of
// 1,000,000 filled rows holding 100,000 formulas.
#include "../tests/support/ReferenceTestTokens.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Areas.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/CellsModification.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int RowCount = 1000000;
constexpr int FormulaStep = 10;

struct TBigSheet
{
    TBigSheet()
    {
        gmSpreadSheetInstallFormulaEngine(Book);
        Sheet = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
        TgmSpreadSheetTableView::SetCellsModifier(&TgmSpreadSheetCellsModifier::Instance());
        auto* controller = static_cast<TgmSpreadSheetWorkbookFormulaController*>(Book.FormulaController());
        Book.BeginUpdate();
        for (int row = 0; row < RowCount; ++row) {
            Sheet->CreateCell(row, 0)->SetAsFloat(row);
            if (row % FormulaStep == 0) {
                auto formula = controller->CreateFormula();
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
    static TBigSheet sheet;
    return sheet;
}

const TRect FirstRow(0, 0, gmSpreadSheetMaxColumnIndex, 0);
const TRect FirstColumn(0, 0, 0, gmSpreadSheetMaxRowIndex);

void BM_InsertRowAtTop(benchmark::State& AState)
{
    TBigSheet& big = BigSheet();
    for (auto _ : AState) {
        big.Sheet->InsertCells(FirstRow, cmShiftRows);
        AState.PauseTiming();
        big.Sheet->DeleteCells(FirstRow, cmShiftRows);
        AState.ResumeTiming();
    }
}
BENCHMARK(BM_InsertRowAtTop)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DeleteRowAtTop(benchmark::State& AState)
{
    TBigSheet& big = BigSheet();
    for (auto _ : AState) {
        AState.PauseTiming();
        big.Sheet->InsertCells(FirstRow, cmShiftRows);
        AState.ResumeTiming();
        big.Sheet->DeleteCells(FirstRow, cmShiftRows);
    }
}
BENCHMARK(BM_DeleteRowAtTop)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_InsertColumnAtLeft(benchmark::State& AState)
{
    TBigSheet& big = BigSheet();
    for (auto _ : AState) {
        big.Sheet->InsertCells(FirstColumn, cmShiftColumns);
        AState.PauseTiming();
        big.Sheet->DeleteCells(FirstColumn, cmShiftColumns);
        AState.ResumeTiming();
    }
}
BENCHMARK(BM_InsertColumnAtLeft)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DeleteColumnAtLeft(benchmark::State& AState)
{
    TBigSheet& big = BigSheet();
    for (auto _ : AState) {
        AState.PauseTiming();
        big.Sheet->InsertCells(FirstColumn, cmShiftColumns);
        AState.ResumeTiming();
        big.Sheet->DeleteCells(FirstColumn, cmShiftColumns);
    }
}
BENCHMARK(BM_DeleteColumnAtLeft)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
