// Lookups and criteria over a column of 1,000,000 sorted numbers: VLOOKUP
// with exact and approximate match, MATCH approximate, and COUNTIF over the
// column and over the whole column (its blank rows below). The formulas are
// typed into cells and read by the workbook's parser. Each iteration
// evaluates one formula; the time per iteration is the time per call.

#include "../tests/support/FormulaTestWorkbook.h"

#include "spreadsheet/model/Cells.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int gmRows = 1000000;

struct TLookupBook : TTestFormulaWorkbook
{
    TLookupBook()
    {
        Book.BeginUpdate();
        for (int row = 0; row < gmRows; ++row) {
            Sheet->CreateCell(row, 0)->SetAsFloat(row);
            Sheet->CreateCell(row, 1)->SetAsFloat(row * 2.0);
        }
        Book.EndUpdate();
    }
};

TLookupBook& Book()
{
    static TLookupBook book;
    return book;
}

// One formula per lookup value, from a fixed sequence of values.
void CallPerValue(benchmark::State& AState, const QString& APattern)
{
    TLookupBook& book = Book();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> value(0, gmRows - 1);
    std::vector<TgmSpreadSheetFormula*> formulas;
    for (int i = 0; i < 64; ++i) {
        TgmSpreadSheetCell* cell = book.Sheet->CreateCell(i, 3);
        cell->SetText(u'=' + APattern.arg(value(random)), true);
        formulas.push_back(cell->GetAsFormula());
        if (!formulas.back() || !formulas.back()->Tokens()) {
            AState.SkipWithError("the parser refused the formula");
            return;
        }
    }
    size_t next = 0;
    for (auto _ : AState) {
        TgmSpreadSheetFormula* formula = formulas[next++ % formulas.size()];
        std::unique_ptr<TgmSpreadSheetFormulaResult> result = formula->Calculate(formula->Tokens());
        benchmark::DoNotOptimize(result->Value());
    }
}

void BM_VLookupExact(benchmark::State& AState)
{
    CallPerValue(AState, QStringLiteral("VLOOKUP(%1,A1:B1000000,2,FALSE)"));
}

void BM_VLookupApproximate(benchmark::State& AState)
{
    CallPerValue(AState, QStringLiteral("VLOOKUP(%1.5,A1:B1000000,2)"));
}

void BM_VLookupApproximateWholeColumn(benchmark::State& AState)
{
    CallPerValue(AState, QStringLiteral("VLOOKUP(%1.5,A:B,2)"));
}

void BM_MatchApproximate(benchmark::State& AState)
{
    CallPerValue(AState, QStringLiteral("MATCH(%1.5,A1:A1000000)"));
}

void BM_CountIfColumn(benchmark::State& AState)
{
    CallPerValue(AState, QStringLiteral("COUNTIF(A1:A1000000,\">%1\")"));
    AState.SetItemsProcessed(AState.iterations() * gmRows);
}

// A:A: the million numbers and 48,576 blank rows, counted as one run.
void BM_CountIfWholeColumn(benchmark::State& AState)
{
    CallPerValue(AState, QStringLiteral("COUNTIF(A:A,\"<%1\")"));
    AState.SetItemsProcessed(AState.iterations() * gmRows);
}

// Blanks match "": the count must not walk the blank rows one by one.
void BM_CountIfBlanksOfWholeColumn(benchmark::State& AState)
{
    CallPerValue(AState, QStringLiteral("COUNTIF(C:C,\"\")+%1"));
}

BENCHMARK(BM_VLookupExact)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VLookupApproximate)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_VLookupApproximateWholeColumn)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_MatchApproximate)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_CountIfColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountIfWholeColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountIfBlanksOfWholeColumn)->Unit(benchmark::kMicrosecond);

} // namespace
