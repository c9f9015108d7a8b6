// One 1920 x 1080 screen of a large sheet laid out and painted: a million
// filled cells and 100,000 custom row heights. The cost must follow what is
// visible, not the size of the sheet: painting at the top, far down in the
// sheet, and scrolling there.
#include "BenchScreen.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/RowsColumns.h"

#include <benchmark/benchmark.h>

namespace {

struct TBigSheet : gmBench::TScreen
{
    TBigSheet()
    {
        TgmSpreadSheetViewUpdateLock lock(Sheet);
        // 50,000 rows of 20 numbers and texts: a million cells.
        for (int row = 0; row < 50000; ++row)
            for (int column = 0; column < 20; ++column) {
                TgmSpreadSheetCell* cell = Sheet->CreateCell(row, column);
                if (column % 4 == 0)
                    cell->SetAsString(QStringLiteral("Item %1").arg(row));
                else
                    cell->SetAsFloat(row * 0.5 + column);
            }
        // Every tenth row of the sheet has a height of its own.
        for (int row = 0; row < 1000000; row += 10)
            Sheet->Rows()->CreateItem(row)->SetSize(24);
    }
};

TBigSheet& BigSheet()
{
    static TBigSheet sheet;
    return sheet;
}

// Lays out and paints the screen at a first row.
void LayoutAndPaint(benchmark::State& AState)
{
    TBigSheet& sheet = BigSheet();
    sheet.Layout()->SetFirstScrollableRow(int(AState.range(0)));
    for (auto _ : AState) {
        sheet.Layout()->SetIsDirty(true);
        sheet.Paint();
    }
    AState.counters["cells"] = sheet.Layout()->Cells().Count();
}
BENCHMARK(LayoutAndPaint)->Arg(0)->Arg(25000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The layout alone, without painting.
void LayoutOnly(benchmark::State& AState)
{
    TBigSheet& sheet = BigSheet();
    sheet.Layout()->SetFirstScrollableRow(int(AState.range(0)));
    for (auto _ : AState) {
        sheet.Layout()->SetIsDirty(true);
        sheet.Layout()->Validate();
    }
}
BENCHMARK(LayoutOnly)->Arg(0)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Scrolling from the top to row 1,000,000 and back, laid out each time.
void ScrollFar(benchmark::State& AState)
{
    TBigSheet& sheet = BigSheet();
    bool far = false;
    for (auto _ : AState) {
        far = !far;
        sheet.Layout()->SetFirstScrollableRow(far ? 1000000 : 0);
        sheet.Layout()->Validate();
    }
}
BENCHMARK(ScrollFar)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return gmBench::GuiMain(argc, argv);
}
