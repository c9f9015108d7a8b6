// Recalculation: a million formulas A{n}*B{n}+C{n} recalculated in full and
// after one input changed, and a chain of 500,000 cells each adding 1 to the
// one above. Reports formulas per second.

#include "../tests/support/FormulaTestTokens.h"

#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct TWorkbook
{
    TWorkbook()
    {
        gmSpreadSheetInstallFormulaEngine(Book);
        Sheet = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
        Controller = static_cast<TgmSpreadSheetWorkbookFormulaController*>(Book.FormulaController());
    }
    void Put(int ARow, int AColumn, TgmSpreadSheetFormulaToken* AChain)
    {
        auto formula = Controller->CreateFormula();
        formula->SetTokens(AChain);
        Controller->SetCellFormula(Sheet, ARow, AColumn, std::move(formula));
    }

    TgmCustomSpreadSheet Book;
    TgmSpreadSheetTableView* Sheet;
    TgmSpreadSheetWorkbookFormulaController* Controller;
};

// D{n} = A{n}*B{n}+C{n} for n rows.
std::unique_ptr<TWorkbook> MakeProducts(int ARows)
{
    auto book = std::make_unique<TWorkbook>();
    book->Book.BeginUpdate();
    for (int row = 0; row < ARows; ++row) {
        book->Sheet->CreateCell(row, 0)->SetAsFloat(row);
        book->Sheet->CreateCell(row, 1)->SetAsFloat(2);
        book->Sheet->CreateCell(row, 2)->SetAsFloat(1);
        book->Put(row, 3,
                  gmTestChain({gmTestCell(row, 0), gmTestCell(row, 1), gmTestOp(opMul), gmTestCell(row, 2),
                               gmTestOp(opAdd)}));
    }
    book->Book.EndUpdate();
    return book;
}

void BM_FullRecalculation(benchmark::State& AState)
{
    const int rows = int(AState.range(0));
    auto book = MakeProducts(rows);
    for (auto _ : AState)
        book->Controller->Calculate();
    AState.counters["formulas/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_OneInputChanged(benchmark::State& AState)
{
    const int rows = int(AState.range(0));
    auto book = MakeProducts(rows);
    int value = 0;
    for (auto _ : AState) {
        book->Book.BeginUpdate();
        book->Sheet->Cells(rows / 2, 0)->SetAsFloat(++value);
        book->Book.EndUpdate();
    }
}

void BM_BuildProducts(benchmark::State& AState)
{
    const int rows = int(AState.range(0));
    for (auto _ : AState)
        benchmark::DoNotOptimize(MakeProducts(rows));
    AState.counters["formulas/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}

std::unique_ptr<TWorkbook> MakeChain(int ALength)
{
    auto book = std::make_unique<TWorkbook>();
    book->Book.BeginUpdate();
    book->Sheet->CreateCell(0, 0)->SetAsFloat(1);
    for (int row = 1; row < ALength; ++row)
        book->Put(row, 0,
                  gmTestChain({gmTestCell(row - 1, 0), new TgmSpreadSheetFormulaIntegerValueToken(1),
                               gmTestOp(opAdd)}));
    book->Book.EndUpdate();
    return book;
}

void BM_ChainFullRecalculation(benchmark::State& AState)
{
    const int length = int(AState.range(0));
    auto book = MakeChain(length);
    for (auto _ : AState)
        book->Controller->Calculate();
    AState.counters["formulas/s"] = benchmark::Counter(double(length), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ChainHeadChanged(benchmark::State& AState)
{
    const int length = int(AState.range(0));
    auto book = MakeChain(length);
    int value = 0;
    for (auto _ : AState) {
        book->Book.BeginUpdate();
        book->Sheet->Cells(0, 0)->SetAsFloat(++value);
        book->Book.EndUpdate();
    }
    AState.counters["formulas/s"] = benchmark::Counter(double(length), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_BuildProducts)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FullRecalculation)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OneInputChanged)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChainFullRecalculation)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ChainHeadChanged)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(3);
