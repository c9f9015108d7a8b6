// The formula engine at scale, each workload at n and 2n so that growth
// shows:
// - full recalculation of n formulas D{n} = A{n}*B{n}+C{n} typed as text;
// - full recalculation of n sliding sums B{n} = SUM(A{n}:A{n+99});
// - full recalculation of a chain B{n} = B{n-1}+A{n};
// - one input changed under the n products (the dependency index at work);
// - opening an XLSX file of sliding sums without kept values (the load
//   calculates them all at its end), its formulas written one per cell or as
//   one shared formula;
// - opening an XLSX file of n values and n products beside them;
// - 4 M summed numbers cleared, or their workbook closed;
// - a workbook of n products freed, or emptied for the next file;
// - memory per formula cell: n formulas C{n} = A{n}*2+B{n} beside 2n values,
//   distinct texts or one shared formula, placed as a file load places them
//   and calculated once, or made row by row as a file load makes them.
//   Reported as resident bytes per formula cell.
// Every sheet is built through the text path a user or a file takes, so the
// figures include what parsing leaves behind.
#include "BenchMemory.h"
#include "XLSXBenchPackage.h"

#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/io/FormulaAsTextInfo.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <functional>
#include <memory>

namespace {

constexpr int gmWindow = 100;

struct TScaleBook
{
    TScaleBook()
    {
        gmSpreadSheetInstallFormulaEngine(Book);
        Sheet = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
        Controller = static_cast<TgmSpreadSheetWorkbookFormulaController*>(Book.FormulaController());
    }
    TgmSpreadSheet Book;
    TgmSpreadSheetTableView* Sheet;
    TgmSpreadSheetWorkbookFormulaController* Controller;
};

// Puts the formula text of row n (1-based) given by AText into AColumn of
// rows 0..ARows-1, as a file load places formulas (the relative copies of
// one text share their parse); AShared writes them as one shared formula.
void PlaceFormulas(TScaleBook& ABook, int ARows, int AColumn, const std::function<QString(int)>& AText,
                   bool AShared = false)
{
    TgmSpreadSheetFormulaAsTextInfoList list(&ABook.Book);
    list.SetDocumentLoad(true);
    list.Reserve(ARows);
    const TRect none(-1, -1, -1, -1);
    for (int row = 0; row < ARows; ++row) {
        TgmSpreadSheetCell* cell = ABook.Sheet->CreateCell(row, AColumn);
        if (AShared && row > 0)
            list.AddDependent(cell, 0);
        else
            list.Add(cell, AText(row + 1), none, false, false);
    }
    list.ResolveReferences();
}

// A sheet built inside one update lock: AValues fills the values, then the
// formulas are placed.
std::unique_ptr<TScaleBook> Build(int ARows, int AColumn, const std::function<void(TScaleBook&)>& AValues,
                                  const std::function<QString(int)>& AText)
{
    auto book = std::make_unique<TScaleBook>();
    book->Book.BeginUpdate();
    AValues(*book);
    PlaceFormulas(*book, ARows, AColumn, AText);
    book->Book.EndUpdate();
    return book;
}

std::unique_ptr<TScaleBook> Products(int ARows)
{
    return Build(
        ARows, 3,
        [ARows](TScaleBook& ABook) {
            for (int row = 0; row < ARows; ++row) {
                ABook.Sheet->CreateCell(row, 0)->SetAsFloat(row * 0.25);
                ABook.Sheet->CreateCell(row, 1)->SetAsFloat(2);
                ABook.Sheet->CreateCell(row, 2)->SetAsFloat(1);
            }
        },
        [](int ARow) { return QStringLiteral("=A%1*B%1+C%1").arg(ARow); });
}

std::unique_ptr<TScaleBook> SlidingSums(int ARows)
{
    return Build(
        ARows, 1,
        [ARows](TScaleBook& ABook) {
            for (int row = 0; row < ARows + gmWindow - 1; ++row)
                ABook.Sheet->CreateCell(row, 0)->SetAsFloat(row % 97 + 0.5);
        },
        [](int ARow) { return QStringLiteral("=SUM(A%1:A%2)").arg(ARow).arg(ARow + gmWindow - 1); });
}

// B1 = A1, B{n} = B{n-1}+A{n}.
std::unique_ptr<TScaleBook> Chain(int ARows)
{
    return Build(
        ARows, 1,
        [ARows](TScaleBook& ABook) {
            for (int row = 0; row < ARows; ++row)
                ABook.Sheet->CreateCell(row, 0)->SetAsFloat(row % 7);
        },
        [](int ARow) {
            return ARow == 1 ? QStringLiteral("=A1") : QStringLiteral("=B%1+A%2").arg(ARow - 1).arg(ARow);
        });
}

void FullRecalculation(benchmark::State& AState, std::unique_ptr<TScaleBook> (*AMake)(int))
{
    const int rows = int(AState.range(0));
    auto book = AMake(rows);
    for (auto _ : AState)
        book->Controller->Calculate();
    AState.counters["formulas/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ProductsFullRecalculation(benchmark::State& AState) { FullRecalculation(AState, Products); }
void BM_SlidingSumsFullRecalculation(benchmark::State& AState) { FullRecalculation(AState, SlidingSums); }
void BM_ChainOfSumsFullRecalculation(benchmark::State& AState) { FullRecalculation(AState, Chain); }

// One input changed in the middle of column A: only the formulas reading
// it are calculated (the products: one; the sliding sums: the 100 over it).
void OneInputChanged(benchmark::State& AState, std::unique_ptr<TScaleBook> (*AMake)(int))
{
    const int rows = int(AState.range(0));
    auto book = AMake(rows);
    int value = 0;
    for (auto _ : AState) {
        book->Book.BeginUpdate();
        book->Sheet->Cells(rows / 2, 0)->SetAsFloat(++value);
        book->Book.EndUpdate();
    }
}

void BM_ProductsOneInputChanged(benchmark::State& AState) { OneInputChanged(AState, Products); }
void BM_SlidingSumsOneInputChanged(benchmark::State& AState) { OneInputChanged(AState, SlidingSums); }

// A sheet of values in column A and sliding sums in column B, without kept
// values: the load calculates every formula at its end.
QByteArray SlidingSumsPackage(int ARows, bool AShared)
{
    QByteArray sheet;
    sheet.reserve(qsizetype(ARows) * 120);
    sheet += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    const int last = ARows + gmWindow - 1;
    for (int row = 1; row <= last; ++row) {
        const QByteArray r = QByteArray::number(row);
        sheet += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + QByteArray::number(row % 97 + 0.5) + "</v></c>";
        if (row <= ARows) {
            sheet += "<c r=\"B" + r + "\">";
            if (!AShared)
                sheet += "<f>SUM(A" + r + ":A" + QByteArray::number(row + gmWindow - 1) + ")</f>";
            else if (row == 1)
                sheet += "<f t=\"shared\" ref=\"B1:B" + QByteArray::number(ARows) + "\" si=\"0\">SUM(A1:A" +
                         QByteArray::number(gmWindow) + ")</f>";
            else
                sheet += "<f t=\"shared\" si=\"0\"/>";
            sheet += "</c>";
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    return gmBench::WorkbookPackage("Sums", sheet);
}

// AState.range(1): the formulas as one shared formula.
void BM_OpenSlidingSumsXLSX(benchmark::State& AState)
{
    gmBench::EnsureApplication();
    gmSpreadSheetRegisterXLSXFormats();
    const int rows = int(AState.range(0));
    const QByteArray package = SlidingSumsPackage(rows, AState.range(1) != 0);
    for (auto _ : AState) {
        AState.PauseTiming();
        auto book = std::make_unique<TgmSpreadSheet>();
        gmSpreadSheetInstallFormulaEngine(*book);
        QBuffer stream;
        stream.setData(package);
        stream.open(QIODevice::ReadOnly);
        AState.ResumeTiming();
        book->LoadFromStream(stream, TgmSpreadSheetXLSXFormat::Class());
        AState.PauseTiming();
        book.reset();
        AState.ResumeTiming();
    }
    AState.counters["formulas/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}

// n values and n formulas beside them, in rows of two values and two
// formulas (A and B values, C{r} = A{r}*2+B{r}, D{r} = B{r}*2+A{r}), each
// written as its own text, without kept values: the load parses each shape
// once and calculates every formula at its end. Reported: the process's
// peak resident memory, the package included.
QByteArray ProductsPackage(int AFormulas)
{
    const int rows = AFormulas / 2;
    QByteArray sheet;
    sheet.reserve(qsizetype(rows) * 160);
    sheet += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    for (int row = 1; row <= rows; ++row) {
        const QByteArray r = QByteArray::number(row);
        sheet += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + QByteArray::number(row % 89 + 0.25) +
                 "</v></c><c r=\"B" + r + "\"><v>" + QByteArray::number(row % 7) + "</v></c><c r=\"C" + r +
                 "\"><f>A" + r + "*2+B" + r + "</f></c><c r=\"D" + r + "\"><f>B" + r + "*2+A" + r +
                 "</f></c></row>";
    }
    sheet += "</sheetData></worksheet>";
    return gmBench::WorkbookPackage("Products", sheet);
}

void BM_OpenProductsXLSX(benchmark::State& AState)
{
    gmBench::EnsureApplication();
    gmSpreadSheetRegisterXLSXFormats();
    const int rows = int(AState.range(0));
    const QByteArray package = ProductsPackage(rows);
    for (auto _ : AState) {
        auto book = std::make_unique<TgmSpreadSheet>();
        gmSpreadSheetInstallFormulaEngine(*book);
        QBuffer stream;
        stream.setData(package);
        stream.open(QIODevice::ReadOnly);
        book->LoadFromStream(stream, TgmSpreadSheetXLSXFormat::Class());
        AState.PauseTiming();
        AState.counters["peak MiB"] = double(gmBench::PeakResidentKiB()) / 1024;
        book.reset();
        AState.ResumeTiming();
    }
    AState.counters["formulas/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}

// Resident bytes per formula cell C{n} = A{n}*2+B{n}, the values excluded,
// after one full calculation (the results count). AState.range(1): one
// shared formula instead of a text per cell.
// The resident bytes a workbook built by AFill holds once calculated.
qint64 BuiltBytes(const std::function<void(TScaleBook&)>& AFill)
{
    const qint64 start = gmBench::TrimmedResidentKiB();
    auto book = std::make_unique<TScaleBook>();
    book->Book.BeginUpdate();
    AFill(*book);
    book->Book.EndUpdate();
    book->Controller->Calculate();
    const qint64 bytes = (gmBench::TrimmedResidentKiB() - start) * 1024;
    book.reset();
    return bytes;
}

// Two layouts: "added" places the formulas beside values already there (a
// paste or a fill over a sheet: the rows' cells are no longer in one run);
// "file" makes the cells of each row in turn, as a file load does, and
// counts the workbook against the same workbook without the formula cells.
void BM_FormulaCellBytes(benchmark::State& AState)
{
    const int rows = int(AState.range(0));
    const bool shared = AState.range(1) != 0;
    const bool fileOrder = AState.range(2) != 0;
    const auto text = [](int ARow) { return QStringLiteral("=A%1*2+B%1").arg(ARow); };
    double bytesPerCell = 0;
    for (auto _ : AState) {
        if (fileOrder) {
            const auto values = [rows](TScaleBook& ABook, bool AFormulaCells) {
                for (int row = 0; row < rows; ++row) {
                    ABook.Sheet->CreateCell(row, 0)->SetAsFloat(row);
                    ABook.Sheet->CreateCell(row, 1)->SetAsFloat(1);
                    if (AFormulaCells)
                        ABook.Sheet->CreateCell(row, 2);
                }
            };
            const qint64 without = BuiltBytes([&](TScaleBook& ABook) { values(ABook, false); });
            const qint64 with = BuiltBytes([&](TScaleBook& ABook) {
                values(ABook, true);
                PlaceFormulas(ABook, rows, 2, text, shared);
            });
            bytesPerCell = double(with - without) / rows;
            continue;
        }
        auto book = std::make_unique<TScaleBook>();
        book->Book.BeginUpdate();
        for (int row = 0; row < rows; ++row) {
            book->Sheet->CreateCell(row, 0)->SetAsFloat(row);
            book->Sheet->CreateCell(row, 1)->SetAsFloat(1);
        }
        book->Book.EndUpdate();
        const qint64 start = gmBench::TrimmedResidentKiB();
        book->Book.BeginUpdate();
        PlaceFormulas(*book, rows, 2, text, shared);
        book->Book.EndUpdate();
        book->Controller->Calculate();
        bytesPerCell = double(gmBench::TrimmedResidentKiB() - start) * 1024 / rows;
        AState.PauseTiming();
        book.reset();
        AState.ResumeTiming();
    }
    AState.counters["bytes/formula cell"] = bytesPerCell;
}

} // namespace

BENCHMARK(BM_ProductsFullRecalculation)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SlidingSumsFullRecalculation)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ChainOfSumsFullRecalculation)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProductsOneInputChanged)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SlidingSumsOneInputChanged)->Arg(50000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenSlidingSumsXLSX)->ArgNames({"rows", "shared"})->Args({50000, 0})->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenProductsXLSX)->Arg(1000000)->Arg(2000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FormulaCellBytes)
    ->ArgNames({"rows", "shared", "file"})
    ->ArgsProduct({{500000, 1000000}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One sum over a large area of numbers, SUM(A1:T200000) over 4,000,000
// cells: entered (the first calculation builds the blocks' totals), then
// an input of it changed (only that input's block is walked again).
// AState.range(0): 0 for the Enter, 1 for the change.
std::unique_ptr<TScaleBook> LargeArea(int ARows, int AColumns)
{
    auto book = std::make_unique<TScaleBook>();
    book->Book.BeginUpdate();
    for (int row = 0; row < ARows; ++row)
        for (int column = 0; column < AColumns; ++column)
            book->Sheet->CreateCell(row, column)->SetAsFloat((row * 7 + column) % 1000 + 0.5);
    book->Book.EndUpdate();
    return book;
}

void BM_SumOverLargeArea(benchmark::State& AState)
{
    constexpr int rows = 200000;
    constexpr int columns = 20;
    const bool change = AState.range(0) != 0;
    const QString text = QStringLiteral("=SUM(A1:T%1)").arg(rows);
    std::unique_ptr<TScaleBook> book;
    if (change) {
        book = LargeArea(rows, columns);
        book->Sheet->CreateCell(0, columns + 1)->SetText(text, true);
    }
    int value = 0;
    for (auto _ : AState) {
        if (change) {
            book->Sheet->Cells(0, 0)->SetAsFloat(++value);
        } else {
            // A workbook of its own each time: nothing summed before.
            AState.PauseTiming();
            book.reset();
            book = LargeArea(rows, columns);
            AState.ResumeTiming();
            book->Sheet->CreateCell(0, columns + 1)->SetText(text, true);
        }
        benchmark::DoNotOptimize(book->Sheet->Cells(0, columns + 1)->GetAsVariant());
    }
}
BENCHMARK(BM_SumOverLargeArea)->ArgName("change")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The 4 M numbers under a calculated SUM (the blocks' totals are built),
// then taken away: AState.range(0) 0 clears the area, 1 closes the
// workbook.
void BM_RemoveSummedLargeArea(benchmark::State& AState)
{
    constexpr int rows = 200000;
    constexpr int columns = 20;
    const bool close = AState.range(0) != 0;
    for (auto _ : AState) {
        AState.PauseTiming();
        std::unique_ptr<TScaleBook> book = LargeArea(rows, columns);
        book->Sheet->CreateCell(0, columns + 1)->SetText(QStringLiteral("=SUM(A1:T%1)").arg(rows), true);
        benchmark::DoNotOptimize(book->Sheet->Cells(0, columns + 1)->GetAsVariant());
        AState.ResumeTiming();
        if (close) {
            book.reset();
        } else {
            book->Sheet->ClearCells(TRect(0, 0, columns - 1, rows - 1));
            benchmark::DoNotOptimize(book->Sheet->Cells(0, columns + 1)->GetAsVariant());
            AState.PauseTiming();
            book.reset();
            AState.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RemoveSummedLargeArea)->ArgName("close")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// A workbook of n calculated products D{n} = A{n}*B{n}+C{n}, on one sheet
// or spread over several, given up whole: AState.range(2) 0 frees it, 1
// empties it as opening another file into its window does first, 2 opens
// a document of one cell into it (the restore point taken, the workbook
// emptied, the cell read) and then frees it.
void BM_FreeProducts(benchmark::State& AState)
{
    const int rows = int(AState.range(0));
    const int sheets = int(AState.range(1));
    const int mode = int(AState.range(2));
    gmBench::EnsureApplication();
    gmSpreadSheetRegisterXLSXFormats();
    const QByteArray small = gmBench::WorkbookPackage(
        "One", "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
               "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>");
    for (auto _ : AState) {
        AState.PauseTiming();
        std::unique_ptr<TScaleBook> book = Products(rows / sheets);
        for (int i = 1; i < sheets; ++i) {
            std::unique_ptr<TScaleBook> other = Products(rows / sheets);
            book->Sheet = static_cast<TgmSpreadSheetTableView*>(book->Book.AddSheet());
            book->Book.BeginUpdate();
            for (int row = 0; row < rows / sheets; ++row)
                for (int column = 0; column < 3; ++column)
                    book->Sheet->CreateCell(row, column)->SetAsFloat(other->Sheet->Cells(row, column)->GetAsFloat());
            PlaceFormulas(*book, rows / sheets, 3, [](int ARow) { return QStringLiteral("=A%1*B%1+C%1").arg(ARow); });
            book->Book.EndUpdate();
        }
        book->Controller->Calculate();
        AState.ResumeTiming();
        if (mode == 1) {
            book->Book.ClearAll();
        } else if (mode == 2) {
            QBuffer stream;
            stream.setData(small);
            stream.open(QIODevice::ReadOnly);
            book->Book.LoadFromStream(stream, TgmSpreadSheetXLSXFormat::Class());
        }
        book.reset();
    }
    AState.counters["cells/s"] = benchmark::Counter(4.0 * rows, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FreeProducts)
    ->ArgNames({"rows", "sheets", "then"})
    ->Args({1000000, 1, 0})
    ->Args({1000000, 1, 1})
    ->Args({1000000, 8, 0})
    ->Args({1000000, 8, 1})
    ->Args({1000000, 8, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One input changed under a set of formulas, the time until every result
// shows again. AState.range(0) picks the set:
// 0. SUM(A1:T200000) over 4 M numbers, a change at A1;
// 1. COUNT of that area; 2. AVERAGE of it;
// 3. 100,000 sliding sums SUM(A{n}:A{n+99}), a change in the middle;
// 4. 100,000 running sums SUM($A$1:A{n}), a change at A1 (every result
//    changes);
// 5. 100,000 VLOOKUP(C{n},$A$1:$B$100000,2,FALSE) over a 100,000-row table,
//    a change of a value in the table;
// 6. 20 COUNTIFs over 1,000,000-row columns, a change in one;
// 7. 1,000,000 products A{n}*B{n}+C{n}, a change in the middle;
// 8. the lookups of set 5, a change of a key in the middle of the table
//    (to a key that stands earlier: only the lookup of the old key
//    changes).
enum TSingleChangeSet
{
    scsSum,
    scsCount,
    scsAverage,
    scsSliding,
    scsRunning,
    scsLookup,
    scsCountIf,
    scsProducts,
    scsLookupKey
};

std::unique_ptr<TScaleBook> SingleChangeBook(TSingleChangeSet ASet, int& AChangeRow, int& AChangeColumn)
{
    AChangeColumn = 0;
    switch (ASet) {
    case scsSum:
    case scsCount:
    case scsAverage: {
        auto book = LargeArea(200000, 20);
        const char* name = ASet == scsSum ? "SUM" : ASet == scsCount ? "COUNT" : "AVERAGE";
        book->Sheet->CreateCell(0, 21)->SetText(QStringLiteral("=%1(A1:T200000)").arg(QLatin1String(name)), true);
        AChangeRow = 0;
        return book;
    }
    case scsSliding:
        AChangeRow = 50000;
        return SlidingSums(100000);
    case scsRunning:
        AChangeRow = 0;
        return Build(
            100000, 1,
            [](TScaleBook& ABook) {
                for (int row = 0; row < 100000; ++row)
                    ABook.Sheet->CreateCell(row, 0)->SetAsFloat(row % 97 + 0.5);
            },
            [](int ARow) { return QStringLiteral("=SUM($A$1:A%1)").arg(ARow); });
    case scsLookup:
    case scsLookupKey:
        AChangeRow = 50000;
        AChangeColumn = ASet == scsLookup ? 1 : 0;
        return Build(
            100000, 3,
            [](TScaleBook& ABook) {
                for (int row = 0; row < 100000; ++row) {
                    ABook.Sheet->CreateCell(row, 0)->SetAsFloat(row + 1);
                    ABook.Sheet->CreateCell(row, 1)->SetAsFloat(row % 13);
                    ABook.Sheet->CreateCell(row, 2)->SetAsFloat((row * 7919) % 100000 + 1);
                }
            },
            [](int ARow) { return QStringLiteral("=VLOOKUP(C%1,$A$1:$B$100000,2,FALSE)").arg(ARow); });
    case scsCountIf:
        AChangeRow = 500000;
        return Build(
            20, 3,
            [](TScaleBook& ABook) {
                for (int row = 0; row < 1000000; ++row) {
                    ABook.Sheet->CreateCell(row, 0)->SetAsFloat(row % 100);
                    ABook.Sheet->CreateCell(row, 1)->SetAsFloat(row % 7);
                }
            },
            [](int ARow) {
                return QStringLiteral("=COUNTIF(%1$1:%1$1000000,\">%2\")")
                    .arg(QLatin1Char(ARow % 2 ? 'A' : 'B'))
                    .arg(ARow);
            });
    case scsProducts:
        AChangeRow = 500000;
        return Products(1000000);
    }
    return nullptr;
}

void BM_SingleChange(benchmark::State& AState)
{
    int row = 0;
    int column = 0;
    auto book = SingleChangeBook(TSingleChangeSet(AState.range(0)), row, column);
    book->Controller->Calculate();
    int value = 0;
    for (auto _ : AState) {
        book->Book.BeginUpdate();
        book->Sheet->Cells(row, column)->SetAsFloat(++value % 11);
        book->Book.EndUpdate();
    }
}
BENCHMARK(BM_SingleChange)->ArgName("set")->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->Iterations(5);
