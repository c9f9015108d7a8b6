// Recalculation: a million formulas A{n}*B{n}+C{n} recalculated in full and
// after one input changed, and a chain of 500,000 cells each adding 1 to the
// one above. Reports formulas per second.
// Placing the formulas of a loaded document: 400,000 rows whose I{n} and
// J{n} hold "=A{n}+B{n}" as text with the value a file kept, resolved as a
// file load resolves them (shared:1 writes column I as one shared formula
// with dependents). Reports formulas per second and the memory they take.
// The dependency index alone: filing the references of 800,000 formulas
// I{n} = A{n}+B{n} and J{n} = A{n}+B{n} as a file load does, and
// finding the formulas reading each input cell afterwards, row by row and
// in a scattered order.

#include "../tests/support/FormulaTestTokens.h"

#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/io/FormulaAsTextInfo.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include "BenchMemory.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Pairs a workbook with the sheet and the formula controller the benchmarks work on. Sheet and
// Controller are plain pointers obtained from Book, so they are good only while this object lives.
struct TWorkbook
{
    TWorkbook()
    {
        // The engine goes in before the controller is asked for, since the cast below relies on
        // the controller being the engine's own type.
        gmSpreadSheetInstallFormulaEngine(Book);
        Sheet = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
        Controller = static_cast<TgmSpreadSheetWorkbookFormulaController*>(Book.FormulaController());
    }
    // Places a formula from a ready token chain, so no text is parsed on this path. Row and column
    // count from zero, and the formula is moved into the controller.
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
    // The whole fill is one update, closed before the book is returned, so the timed loops of the
    // callers never start inside an open one.
    book->Book.BeginUpdate();
    for (int row = 0; row < ARows; ++row) {
        book->Sheet->CreateCell(row, 0)->SetAsFloat(row);
        book->Sheet->CreateCell(row, 1)->SetAsFloat(2);
        book->Sheet->CreateCell(row, 2)->SetAsFloat(1);
        // Operands come before their operator: A, B, multiply, C, add. Row index 3 holds 3, 2 and
        // 1, so its D cell gives 3*2+1 = 7.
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
    // The library multiplies this value by the iterations and divides by the measured time:
    // 1,000,000 rows, 3 iterations and 1.5 seconds give 2,000,000 formulas per second.
    AState.counters["formulas/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_OneInputChanged(benchmark::State& AState)
{
    const int rows = int(AState.range(0));
    auto book = MakeProducts(rows);
    int value = 0;
    for (auto _ : AState) {
        book->Book.BeginUpdate();
        // A single D cell reads this input: with 1,000,000 rows the edit is in A500001 and only
        // D500001 depends on it. The counter makes each write differ from the one before.
        book->Sheet->Cells(rows / 2, 0)->SetAsFloat(++value);
        book->Book.EndUpdate();
    }
}

void BM_BuildProducts(benchmark::State& AState)
{
    const int rows = int(AState.range(0));
    // The returned book is a temporary, so its destruction is timed together with the creation of
    // the cells and formulas.
    for (auto _ : AState)
        benchmark::DoNotOptimize(MakeProducts(rows));
    AState.counters["formulas/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}

std::unique_ptr<TWorkbook> MakeChain(int ALength)
{
    auto book = std::make_unique<TWorkbook>();
    book->Book.BeginUpdate();
    book->Sheet->CreateCell(0, 0)->SetAsFloat(1);
    // Starts at 1 because row 0 holds the plain number the chain grows from. Row index r comes to
    // r+1, so a chain of 500,000 ends in 500,000.
    for (int row = 1; row < ALength; ++row)
        book->Put(row, 0,
                  gmTestChain({gmTestCell(row - 1, 0), new TgmSpreadSheetFormulaIntegerValueToken(1),
                               gmTestOp(opAdd)}));
    book->Book.EndUpdate();
    return book;
}

// Each formula needs the result of the one above, so unlike the independent rows of MakeProducts
// these have one possible order of evaluation.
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
        // Every formula depends on this cell, directly or through those above it, so one edit
        // reaches the whole chain. A head of 2 makes the last of 500,000 cells 500,001.
        book->Sheet->Cells(0, 0)->SetAsFloat(++value);
        book->Book.EndUpdate();
    }
    AState.counters["formulas/s"] = benchmark::Counter(double(length), benchmark::Counter::kIsIterationInvariantRate);
}

// The formulas of a loaded sheet, two per row, each reading A{n} and B{n};
// not in the controller, so that only the index is measured.
struct TLoadedFormulas
{
    explicit TLoadedFormulas(int ARows)
    {
        Formulas.reserve(size_t(ARows) * 2);
        for (int row = 0; row < ARows; ++row)
            for (int column = 8; column < 10; ++column) {
                auto formula = Book.Controller->CreateFormula();
                formula->SetTokens(gmTestChain({gmTestCell(row, 0), gmTestCell(row, 1), gmTestOp(opAdd)}));
                // These formulas are never put into a cell, so their position has to be given
                // here.
                formula->SetAnchor(row, column);
                Formulas.push_back(std::move(formula));
            }
    }
    // Declared before Formulas because members are destroyed in reverse: the formulas go first,
    // while the workbook whose controller created them still exists.
    TWorkbook Book;
    std::vector<std::unique_ptr<TgmSpreadSheetFormula>> Formulas;
};

void FileAll(TgmSpreadSheetFormulaDependencies& AIndex, const TLoadedFormulas& AFormulas)
{
    // Two references per formula: 400,000 rows make 800,000 formulas and room for 1,600,000
    // references.
    AIndex.Reserve(qint64(AFormulas.Formulas.size()) * 2);
    // The index is handed bare pointers and AFormulas keeps ownership, so it has to outlive the
    // use of the index.
    for (const auto& formula : AFormulas.Formulas)
        AIndex.Register(formula.get(), AFormulas.Book.Sheet);
}

void BM_FileDependenciesInBulk(benchmark::State& AState)
{
    const int rows = int(AState.range(0));
    TLoadedFormulas formulas(rows);
    double residentMiB = 0;
    for (auto _ : AState) {
        auto index = std::make_unique<TgmSpreadSheetFormulaDependencies>();
        const qint64 before = gmBench::ResidentKiB();
        FileAll(*index, formulas);
        // Reading the memory and tearing the index down stay outside the measured time. The memory
        // reported is that of the last iteration.
        AState.PauseTiming();
        residentMiB = double(gmBench::ResidentKiB() - before) / 1024;
        index->Clear();
        index.reset();
        AState.ResumeTiming();
    }
    AState.counters["formulas/s"] =
        benchmark::Counter(double(rows) * 2, benchmark::Counter::kIsIterationInvariantRate);
    AState.counters["index RSS MiB"] = residentMiB;
}

// AState.range(1): the rows are visited in a scattered order rather than
// one after another.
void BM_FindDependents(benchmark::State& AState)
{
    const int rows = int(AState.range(0));
    const bool scattered = AState.range(1) != 0;
    TLoadedFormulas formulas(rows);
    TgmSpreadSheetFormulaDependencies index;
    FileAll(index, formulas);
    qint64 found = 0;
    for (auto _ : AState)
        for (int i = 0; i < rows; ++i) {
            // 7919 shares no factor with 400,000, so each row is still visited exactly once: i = 1
            // gives row 7919, i = 51 gives 403,869 % 400,000 = 3869. The product passes the range
            // of a 32-bit int, hence qint64.
            const int row = scattered ? int(qint64(i) * 7919 % rows) : i;
            // The area is left, top, right, bottom with both ends included, so one query covers A
            // and B of the row; the rate below therefore counts two cells per row.
            index.ForEachDependent(formulas.Book.Sheet, TRect(0, row, 1, row),
                                   [&found](TgmSpreadSheetCustomFormula*) { ++found; });
        }
    benchmark::DoNotOptimize(found);
    index.Clear();
    AState.counters["cells/s"] = benchmark::Counter(double(rows) * 2, benchmark::Counter::kIsIterationInvariantRate);
}

// AState.range(0): rows; range(1): column I as a shared formula.
void BM_ResolveLoadedFormulas(benchmark::State& AState)
{
    const int rows = int(AState.range(0));
    const bool shared = AState.range(1) != 0;
    double residentMiB = 0;
    for (auto _ : AState) {
        // A fresh workbook and list are needed each time, as resolving uses up the unresolved
        // state; building them is not timed.
        AState.PauseTiming();
        auto book = std::make_unique<TWorkbook>();
        book->Book.BeginUpdate();
        TgmSpreadSheetFormulaAsTextInfoList list(&book->Book);
        list.SetDocumentLoad(true);
        list.SetCellValuesKept(true, false);
        list.Reserve(rows * 2);
        const TRect none(-1, -1, -1, -1);
        for (int row = 0; row < rows; ++row) {
            book->Sheet->CreateCell(row, 0)->SetAsFloat(row);
            book->Sheet->CreateCell(row, 1)->SetAsFloat(1);
            const QString text = QStringLiteral("=A%1+B%1").arg(row + 1);
            for (int column = 8; column < 10; ++column) {
                TgmSpreadSheetCell* cell = book->Sheet->CreateCell(row, column);
                // The kept value equals what the formula would give: A holds row and B holds 1, so
                // row index 4 has 4+1 = 5.
                cell->SetAsFloat(row + 1);
                if (shared && column == 8 && row > 0)
                    list.AddDependent(cell, 0);
                else
                    list.Add(cell, text, none, false, false);
            }
        }
        const qint64 before = gmBench::ResidentKiB();
        AState.ResumeTiming();
        // The only step that is timed. The memory is read right before and right after it, so the
        // cells and the list filled above are not in the difference.
        list.ResolveReferences();
        AState.PauseTiming();
        residentMiB = double(gmBench::ResidentKiB() - before) / 1024;
        // The list lives to the end of the loop body, past the reset of the book, so it is emptied
        // while the cells it was given still exist.
        list.Clear();
        book->Book.EndUpdate();
        book.reset();
        AState.ResumeTiming();
    }
    AState.counters["formulas/s"] =
        benchmark::Counter(double(rows) * 2, benchmark::Counter::kIsIterationInvariantRate);
    AState.counters["formulas RSS MiB"] = residentMiB;
}

} // namespace

// The iteration count is fixed because the untimed setup of each round is large as well.
BENCHMARK(BM_ResolveLoadedFormulas)->ArgNames({"rows", "shared"})->Args({400000, 0})->Args({400000, 1})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FileDependenciesInBulk)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindDependents)->ArgNames({"rows", "scattered"})->Args({400000, 0})->Args({400000, 1})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildProducts)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FullRecalculation)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
// No fixed count here: a single edit is short, so the library chooses how many iterations give a
// steady figure.
BENCHMARK(BM_OneInputChanged)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChainFullRecalculation)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ChainHeadChanged)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(3);
