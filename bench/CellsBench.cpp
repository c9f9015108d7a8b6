// Filling and reading a million cells: numbers, then shared strings, in a
// block of 1,000 rows by 1,000 columns and in one column of 1,000,000 rows
// (numbers also in rows of ten cells, 1,000,000 and 4,000,000 in all).
// Filling runs inside one update lock, as loading and every bulk operation
// do. Run each shape in a process of its own (--benchmark_filter) for the
// resident figure: memory an earlier shape freed is reused without showing. Beside the time per cell, each benchmark reports what a cell costs in
// memory: the growth of the heap in use (glibc's mallinfo2) and of the
// resident size, divided by the number of cells.
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int CellCount = 1000000;

qint64 HeapInUse()
{
    return qint64(mallinfo2().uordblks);
}

qint64 ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    qint64 size = 0;
    qint64 resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

struct TShape
{
    int Rows;
    int Columns;
};

// 0: a block of 1,000 x 1,000; 1: one column of 1,000,000 rows; 2, 3 and 5:
// rows of ten cells, 1,000,000, 4,000,000 and 2,000,000 cells in all; 4: one
// column of 500,000 rows (with 1 and 2, the growth from n to 2n shows).
TShape ShapeOf(const benchmark::State& state)
{
    switch (state.range(0)) {
    case 0:
        return {1000, 1000};
    case 1:
        return {CellCount, 1};
    case 2:
        return {CellCount / 10, 10};
    case 3:
        return {CellCount / 10 * 4, 10};
    case 4:
        return {CellCount / 2, 1};
    default:
        return {CellCount / 10 * 2, 10};
    }
}

qint64 CellsOf(const benchmark::State& state)
{
    const TShape shape = ShapeOf(state);
    return qint64(shape.Rows) * shape.Columns;
}

TgmSpreadSheetTableView* SheetOf(TgmSpreadSheet& ABook)
{
    return ABook.ActiveSheetAsTable();
}

template <typename TSet>
void Fill(TgmSpreadSheetTableView* ASheet, TShape AShape, TSet ASet)
{
    ASheet->BeginUpdate();
    for (int row = 0; row < AShape.Rows; ++row)
        for (int column = 0; column < AShape.Columns; ++column)
            ASet(ASheet->CreateCell(row, column), row, column);
    ASheet->EndUpdate();
}

void ReportMemory(benchmark::State& state, qint64 AHeap, qint64 AResident)
{
    state.counters["heap_B/cell"] = double(AHeap) / CellsOf(state);
    state.counters["rss_B/cell"] = double(AResident) / CellsOf(state);
}

std::vector<QString> Texts()
{
    std::vector<QString> texts;
    for (int i = 0; i < 1000; ++i)
        texts.push_back(QStringLiteral("text %1").arg(i));
    return texts;
}

template <typename TSet>
void FillBenchmark(benchmark::State& state, TSet ASet)
{
    const TShape shape = ShapeOf(state);
    qint64 heap = 0;
    qint64 resident = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<TgmSpreadSheet>();
        const qint64 heapBefore = HeapInUse();
        const qint64 residentBefore = ResidentBytes();
        state.ResumeTiming();
        Fill(SheetOf(*book), shape, ASet);
        state.PauseTiming();
        heap = HeapInUse() - heapBefore;
        resident = std::max(resident, ResidentBytes() - residentBefore);
        book.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * CellsOf(state));
    ReportMemory(state, heap, resident);
}

void BM_FillNumbers(benchmark::State& state)
{
    FillBenchmark(state, [](TgmSpreadSheetCell* ACell, int ARow, int AColumn) {
        ACell->SetAsFloat(ARow * 0.5 + AColumn);
    });
}
BENCHMARK(BM_FillNumbers)->Arg(0)->Arg(4)->Arg(1)->Arg(2)->Arg(5)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FillSharedStrings(benchmark::State& state)
{
    const std::vector<QString> texts = Texts();
    FillBenchmark(state, [&texts](TgmSpreadSheetCell* ACell, int ARow, int AColumn) {
        ACell->SetAsString(texts[size_t(ARow + AColumn) % texts.size()]);
    });
}
BENCHMARK(BM_FillSharedStrings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading back by position (GetCell, as formulas and the layout do): AFill
// sets each cell, ARead reads one and gives a number to sum.
template <typename TFill, typename TRead>
void ReadBenchmark(benchmark::State& state, TFill AFill, TRead ARead)
{
    const TShape shape = ShapeOf(state);
    TgmSpreadSheet book;
    TgmSpreadSheetTableView* sheet = SheetOf(book);
    Fill(sheet, shape, AFill);
    for (auto _ : state) {
        double sum = 0;
        for (int row = 0; row < shape.Rows; ++row)
            for (int column = 0; column < shape.Columns; ++column)
                sum += ARead(sheet->GetCell(row, column));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * CellCount);
}

void SetNumber(TgmSpreadSheetCell* ACell, int ARow, int AColumn)
{
    ACell->SetAsFloat(ARow + AColumn);
}

void BM_ReadNumbersByPosition(benchmark::State& state)
{
    ReadBenchmark(state, SetNumber, [](TgmSpreadSheetCell* ACell) { return ACell->GetAsFloat(); });
}
BENCHMARK(BM_ReadNumbersByPosition)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadSharedStrings(benchmark::State& state)
{
    const std::vector<QString> texts = Texts();
    ReadBenchmark(
        state,
        [&texts](TgmSpreadSheetCell* ACell, int ARow, int AColumn) {
            ACell->SetAsString(texts[size_t(ARow + AColumn) % texts.size()]);
        },
        [](TgmSpreadSheetCell* ACell) { return double(ACell->GetAsString().size()); });
}
BENCHMARK(BM_ReadSharedStrings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Reading back by enumeration (writers, aggregates over ranges).
void BM_ReadNumbersByEnumeration(benchmark::State& state)
{
    TgmSpreadSheet book;
    TgmSpreadSheetTableView* sheet = SheetOf(book);
    Fill(sheet, ShapeOf(state), SetNumber);
    for (auto _ : state) {
        double sum = 0;
        sheet->ForEachCell(sheet->Dimensions(), [&sum](TgmSpreadSheetCell* ACell) { sum += ACell->GetAsFloat(); });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * CellCount);
}
BENCHMARK(BM_ReadNumbersByEnumeration)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Merging a small empty area on a full sheet: the merge clears the cells of
// the area around its active cell, and clearing ends with a pack of the
// whole sheet, so this measures what that pack costs per merge.
void BM_MergeOnFilledSheet(benchmark::State& state)
{
    TgmSpreadSheet book;
    TgmSpreadSheetTableView* sheet = SheetOf(book);
    Fill(sheet, ShapeOf(state), SetNumber);
    const int top = ShapeOf(state).Rows + 10;
    int row = top;
    for (auto _ : state) {
        sheet->MergedCells()->Add(TRect(0, row, 2, row + 2));
        row += 3;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MergeOnFilledSheet)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
