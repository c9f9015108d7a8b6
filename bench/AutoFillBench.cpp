// Dragging the fill handle of two numbers down over 1,000,000 cells.
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int FillCount = 1000000;

// Each iteration needs a fresh workbook, since the fill leaves its cells behind. Building and
// freeing it happen while the clock is paused.
void BM_FillSeriesDown(benchmark::State& AState)
{
    for (auto _ : AState) {
        AState.PauseTiming();
        auto book = std::make_unique<TgmSpreadSheet>();
        auto* sheet = static_cast<TgmSpreadSheetTableView*>(book->AddSheet());
        sheet->CreateCell(0, 0)->SetAsFloat(1);
        sheet->CreateCell(1, 0)->SetAsFloat(2);
        sheet->Selection()->Add(TRect(0, 0, 0, 1));
        AState.ResumeTiming();
        // The rectangles include their last row: the target spans rows 0 to 1,000,001, the two
        // seeds plus FillCount new cells.
        sheet->FillData(TRect(0, 0, 0, 1), TRect(0, 0, 0, FillCount + 1));
        AState.PauseTiming();
        book.reset();
        AState.ResumeTiming();
    }
}
// A fixed count keeps the untimed setup from being repeated many times.
BENCHMARK(BM_FillSeriesDown)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
