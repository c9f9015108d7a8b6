// Memory per formula cell for formulas of many shapes copied down a column:
// ranges, functions, absolute and mixed references, names, text constants.
// Each shape is put in three ways:
// - loaded: placed as a file load places them (the rows' texts one by one,
//   the copies of one shape sharing their parse);
// - typed: each cell's text entered as a user types it;
// - filled: the first cell typed, then filled down with the fill command.
// Reported as resident bytes per formula cell once calculated: the workbook
// with the formulas against the same workbook whose formula cells hold a
// number instead, the cells made in the same order, so that the figure is
// what a formula costs beyond a cell of its own.
// Beside it, the full recalculation of each shape's loaded column, with the
// copies sharing their compiled form and with each copy holding a token
// tree of its own (as a column of formulas was kept before they shared).
#include "BenchMemory.h"

#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/io/FormulaAsTextInfo.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr int gmShapeRows = 50000;
// The formulas go in column E, beside three columns of values and a lookup
// table in G:H.
constexpr int gmFormulaColumn = 4;

struct TShape
{
    const char* Name;
    // The text of row n (1-based).
    QString (*Text)(int);
};

const TShape gmShapes[] = {
    {"product", [](int n) { return QStringLiteral("=A%1*B%1+C%1").arg(n); }},
    {"window sum", [](int n) { return QStringLiteral("=SUM(A%1:A%2)").arg(n).arg(n + 99); }},
    {"running total", [](int n) { return QStringLiteral("=SUM($A$1:A%1)").arg(n); }},
    {"absolute", [](int n) { return QStringLiteral("=A%1*$B$1").arg(n); }},
    {"mixed", [](int n) { return QStringLiteral("=A%1*B$1+$C%1").arg(n); }},
    {"row average", [](int n) { return QStringLiteral("=AVERAGE(A%1:C%1)").arg(n); }},
    {"rounding", [](int n) { return QStringLiteral("=ROUND(A%1/3,2)").arg(n); }},
    {"text constants", [](int n) { return QStringLiteral("=IF(A%1>50,\"big\",\"small\")").arg(n); }},
    {"criteria", [](int n) { return QStringLiteral("=COUNTIF(A%1:A%2,\">50\")").arg(n).arg(n + 9); }},
    {"lookup", [](int n) { return QStringLiteral("=VLOOKUP(C%1,$G$1:$H$100,2,FALSE)").arg(n); }},
    {"name", [](int n) { return QStringLiteral("=A%1*Rate").arg(n); }},
    {"min max", [](int n) { return QStringLiteral("=MAX(A%1,B%1)-MIN(A%1,B%1)").arg(n); }},
};

enum TPlacing
{
    pLoaded,
    pTyped,
    pFilled
};

struct TShapeBook
{
    TShapeBook()
    {
        gmSpreadSheetInstallFormulaEngine(Book);
        Sheet = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
        Controller = static_cast<TgmSpreadSheetWorkbookFormulaController*>(Book.FormulaController());
        Book.DefinedNames()->Add(QStringLiteral("Rate"), QStringLiteral("=Sheet1!$B$1"));
    }
    TgmSpreadSheet Book;
    TgmSpreadSheetTableView* Sheet;
    TgmSpreadSheetWorkbookFormulaController* Controller;
};

void PutValues(TShapeBook& ABook, int ARow)
{
    ABook.Sheet->CreateCell(ARow, 0)->SetAsFloat(ARow % 101);
    ABook.Sheet->CreateCell(ARow, 1)->SetAsFloat(ARow % 7 + 1);
    ABook.Sheet->CreateCell(ARow, 2)->SetAsFloat(ARow % 100 + 1);
    if (ARow < 100) {
        ABook.Sheet->CreateCell(ARow, 6)->SetAsFloat(ARow + 1);
        ABook.Sheet->CreateCell(ARow, 7)->SetAsFloat(ARow * 3);
    }
}

// The rows' values, then the formulas as APlacing puts them (AShape nil:
// a number in each formula cell instead).
void Fill(TShapeBook& ABook, const TShape* AShape, TPlacing APlacing)
{
    TgmSpreadSheetTableView* sheet = ABook.Sheet;
    ABook.Book.BeginUpdate();
    if (APlacing == pLoaded) {
        // A load makes each row's cells in turn.
        TgmSpreadSheetFormulaAsTextInfoList list(&ABook.Book);
        list.SetDocumentLoad(true);
        list.Reserve(gmShapeRows);
        const TRect none(-1, -1, -1, -1);
        for (int row = 0; row < gmShapeRows; ++row) {
            PutValues(ABook, row);
            TgmSpreadSheetCell* cell = sheet->CreateCell(row, gmFormulaColumn);
            if (AShape)
                list.Add(cell, AShape->Text(row + 1), none, false, false);
            else
                cell->SetAsFloat(row);
        }
        list.ResolveReferences();
    } else {
        for (int row = 0; row < gmShapeRows; ++row)
            PutValues(ABook, row);
        if (!AShape) {
            for (int row = 0; row < gmShapeRows; ++row)
                sheet->CreateCell(row, gmFormulaColumn)->SetAsFloat(row);
        } else if (APlacing == pTyped) {
            for (int row = 0; row < gmShapeRows; ++row)
                sheet->CreateCell(row, gmFormulaColumn)->SetText(AShape->Text(row + 1), true);
        } else {
            sheet->CreateCell(0, gmFormulaColumn)->SetText(AShape->Text(1), true);
            sheet->FillData(TRect(gmFormulaColumn, 0, gmFormulaColumn, 0),
                            TRect(gmFormulaColumn, 0, gmFormulaColumn, gmShapeRows - 1));
        }
    }
    ABook.Book.EndUpdate();
    ABook.Controller->Calculate();
}

qint64 BuiltBytes(const TShape* AShape, TPlacing APlacing)
{
    const qint64 start = gmBench::TrimmedResidentKiB();
    auto book = std::make_unique<TShapeBook>();
    Fill(*book, AShape, APlacing);
    const qint64 bytes = (gmBench::TrimmedResidentKiB() - start) * 1024;
    book.reset();
    return bytes;
}

void BM_FormulaShapeBytes(benchmark::State& AState)
{
    const TShape& shape = gmShapes[AState.range(0)];
    const auto placing = TPlacing(AState.range(1));
    AState.SetLabel(shape.Name);
    double bytesPerCell = 0;
    for (auto _ : AState) {
        const qint64 without = BuiltBytes(nullptr, placing);
        const qint64 with = BuiltBytes(&shape, placing);
        bytesPerCell = double(with - without) / gmShapeRows;
    }
    AState.counters["bytes/formula cell"] = bytesPerCell;
}

enum TRoad
{
    rShared,
    rOwnTrees
};

void BM_FormulaShapeRecalculation(benchmark::State& AState)
{
    const TShape& shape = gmShapes[AState.range(0)];
    AState.SetLabel(shape.Name);
    TShapeBook book;
    Fill(book, &shape, pLoaded);
    if (TRoad(AState.range(1)) == rOwnTrees)
        for (int row = 0; row < gmShapeRows; ++row)
            book.Sheet->GetCell(row, gmFormulaColumn)->GetAsFormula()->Tokens();
    for (auto _ : AState)
        book.Controller->Calculate();
    AState.counters["formulas/s"] =
        benchmark::Counter(double(gmShapeRows), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_FormulaShapeRecalculation)
    ->ArgNames({"shape", "trees"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(std::size(gmShapes)) - 1, 1), {rShared, rOwnTrees}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

BENCHMARK(BM_FormulaShapeBytes)
    ->ArgNames({"shape", "placed"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(std::size(gmShapes)) - 1, 1), {pLoaded, pTyped, pFilled}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
