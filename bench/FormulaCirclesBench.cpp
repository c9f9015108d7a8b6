// Recalculation of workbooks holding circular references, without
// iteration: each shape calculated in full, and after one input it reads
// changed. Beside the time, "evaluations" counts the formulas evaluated per
// calculation.
// - six: six formulas of lookups and criteria over areas that read each
//   other, the circle of one of them among their precedents;
// - ring: 20 cells, each adding 1 to the next, the last reading the first
//   and the input;
// - small circles: 1,000 rows of three cells reading each other in turn,
//   one of them also reading the row's input;
// - read circle: two cells reading each other (and the input), read by a
//   chain of 10,000 formulas each adding 1 to the one above.
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Exceptions.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

struct TCircleBook
{
    TCircleBook()
    {
        gmSpreadSheetInstallFormulaEngine(Book);
        Sheet = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
        Controller = static_cast<TgmSpreadSheetWorkbookFormulaController*>(Book.FormulaController());
    }
    void Put(int ARow, int AColumn, const QString& AText) { Sheet->CreateCell(ARow, AColumn)->SetText(AText, true); }
    // A circle warns through the change processing: the warning is the
    // user's, not the measurement's.
    void Settle(const std::function<void()>& AChange)
    {
        try {
            AChange();
        } catch (const EgmSpreadSheetCircularReferencesError&) {
        }
    }

    TgmSpreadSheet Book;
    TgmSpreadSheetTableView* Sheet;
    TgmSpreadSheetWorkbookFormulaController* Controller;
    // The input cell the edit changes.
    int InputRow = 0;
    int InputColumn = 0;
};

void MakeSix(TCircleBook& ABook)
{
    ABook.Put(0, 1, QStringLiteral("=MIN(G$5:B5,$A$4)*2"));
    ABook.Put(0, 6, QStringLiteral("=SUM($A$1:$C$1)*$D$8"));
    ABook.Put(3, 5, QStringLiteral("=MATCH(SUMIF(G6:$B$7,\"<5\"),$G$1:C6,0)"));
    ABook.Put(4, 5, QStringLiteral("=MATCH(SUMIF(G7:$B$7,\"<5\"),$G$1:C7,0)"));
    ABook.Put(5, 5, QStringLiteral("=MATCH(SUMIF(C2:$B$8,\"<5\"),$D1:F4,0)"));
    ABook.Put(7, 2, QStringLiteral("=COUNTIF($B4:H$4,\">0\")"));
    ABook.Put(3, 0, QStringLiteral("3"));
    ABook.InputRow = 3;
}

void MakeRing(TCircleBook& ABook)
{
    constexpr int length = 20;
    for (int row = 0; row < length - 1; ++row)
        ABook.Put(row, 0, QStringLiteral("=A%1+1").arg(row + 2));
    ABook.Put(length - 1, 0, QStringLiteral("=A1+$C$1"));
    ABook.Put(0, 2, QStringLiteral("1"));
    ABook.InputColumn = 2;
}

void MakeSmallCircles(TCircleBook& ABook)
{
    constexpr int rows = 1000;
    for (int row = 0; row < rows; ++row) {
        const int n = row + 1;
        ABook.Put(row, 0, QStringLiteral("=B%1+1").arg(n));
        ABook.Put(row, 1, QStringLiteral("=C%1*2").arg(n));
        ABook.Put(row, 2, QStringLiteral("=A%1+D%1").arg(n));
        ABook.Put(row, 3, QStringLiteral("1"));
    }
    ABook.InputRow = rows / 2;
    ABook.InputColumn = 3;
}

void MakeReadCircle(TCircleBook& ABook)
{
    constexpr int chain = 10000;
    ABook.Put(0, 0, QStringLiteral("=B1+D1"));
    ABook.Put(0, 1, QStringLiteral("=A1+1"));
    ABook.Put(0, 2, QStringLiteral("=A1+1"));
    for (int row = 1; row < chain; ++row)
        ABook.Put(row, 2, QStringLiteral("=C%1+1").arg(row));
    ABook.Put(0, 3, QStringLiteral("1"));
    ABook.InputColumn = 3;
}

using TMake = void (*)(TCircleBook&);

std::unique_ptr<TCircleBook> Build(TMake AMake)
{
    auto book = std::make_unique<TCircleBook>();
    book->Settle([&] {
        book->Book.BeginUpdate();
        AMake(*book);
        book->Book.EndUpdate();
    });
    return book;
}

void FullCalculation(benchmark::State& AState, TMake AMake)
{
    auto book = Build(AMake);
    const qint64 before = book->Controller->EvaluationCount();
    for (auto _ : AState)
        book->Settle([&] { book->Controller->Calculate(); });
    AState.counters["evaluations"] = benchmark::Counter(double(book->Controller->EvaluationCount() - before),
                                                        benchmark::Counter::kAvgIterations);
}

void OneEdit(benchmark::State& AState, TMake AMake)
{
    auto book = Build(AMake);
    const qint64 before = book->Controller->EvaluationCount();
    int value = 1;
    for (auto _ : AState)
        book->Settle([&] {
            book->Book.BeginUpdate();
            book->Sheet->Cells(book->InputRow, book->InputColumn)->SetAsFloat(++value % 7);
            book->Book.EndUpdate();
        });
    AState.counters["evaluations"] = benchmark::Counter(double(book->Controller->EvaluationCount() - before),
                                                        benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK_CAPTURE(FullCalculation, six, MakeSix)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OneEdit, six, MakeSix)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullCalculation, ring, MakeRing)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OneEdit, ring, MakeRing)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullCalculation, small_circles, MakeSmallCircles)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OneEdit, small_circles, MakeSmallCircles)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullCalculation, read_circle, MakeReadCircle)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OneEdit, read_circle, MakeReadCircle)->Unit(benchmark::kMillisecond);
