// Aggregates over cells: SUM, COUNT and AVERAGE of a whole column of
// 1,000,000 numbers, 100,000 SUM formulas over 10-cell areas, and a SUM of a
// nearly empty column beside a full one (B1:B1000000 and B:B, one value every
// 1,000 rows), whose blank runs the walk must skip without visiting the rows
// that hold only column A. Reports cells visited per second (its inverse is
// the time per cell).

#include "../tests/support/FormulaTestWorkbook.h"
#include "../tests/support/FunctionTestTokens.h"
#include "spreadsheet/formulas/ReferenceTokens.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct TWorkbook : TTestFormulaWorkbook
{
    void FillNumbers(int ARows)
    {
        for (int row = 0; row < ARows; ++row)
            Sheet->CreateCell(row, 0)->SetAsFloat(row % 100 + 0.5);
    }
};

constexpr int gmColumnRows = 1000000;

void ColumnAggregate(benchmark::State& AState, const char* AName)
{
    TWorkbook book;
    book.Book.BeginUpdate();
    book.FillNumbers(gmColumnRows);
    book.Put(0, 2, gmTestCall(QString::fromLatin1(AName), {new TTestAreaReferenceToken(0, 0, gmColumnRows - 1, 0)}));
    book.Book.EndUpdate();
    for (auto _ : AState)
        book.Controller->Calculate();
    AState.SetItemsProcessed(AState.iterations() * gmColumnRows);
}

void BM_SumOfColumn(benchmark::State& AState) { ColumnAggregate(AState, "SUM"); }
void BM_CountOfColumn(benchmark::State& AState) { ColumnAggregate(AState, "COUNT"); }
void BM_AverageOfColumn(benchmark::State& AState) { ColumnAggregate(AState, "AVERAGE"); }

void BM_ManySmallSums(benchmark::State& AState)
{
    constexpr int formulas = 100000;
    TWorkbook book;
    book.Book.BeginUpdate();
    book.FillNumbers(formulas + 9);
    for (int row = 0; row < formulas; ++row)
        book.Put(row, 1, gmTestCall(QStringLiteral("SUM"), {new TTestAreaReferenceToken(row, 0, row + 9, 0)}));
    book.Book.EndUpdate();
    for (auto _ : AState)
        book.Controller->Calculate();
    AState.SetItemsProcessed(AState.iterations() * formulas * 10);
}

// Arg 0: B1:B1000000; arg 1: the whole column.
void BM_SumOfSparseColumnBesideFullOne(benchmark::State& AState)
{
    TWorkbook book;
    book.Book.BeginUpdate();
    book.FillNumbers(gmColumnRows);
    for (int row = 0; row < gmColumnRows; row += 1000)
        book.Sheet->CreateCell(row, 1)->SetAsFloat(row);
    const int bottom = AState.range(0) ? gmSpreadSheetMaxRowIndex : gmColumnRows - 1;
    // The parser's own area token (B:B for the whole column), which skips
    // the blank runs.
    book.Put(0, 2, gmTestCall(QStringLiteral("SUM"), {gmSpreadSheetCreateReferenceToken(nullptr, TRect(1, 0, 1, bottom))}));
    book.Book.EndUpdate();
    for (auto _ : AState)
        book.Controller->Calculate();
    AState.SetItemsProcessed(AState.iterations() * (bottom + 1));
}

BENCHMARK(BM_SumOfColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountOfColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AverageOfColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManySmallSums)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumOfSparseColumnBesideFullOne)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
