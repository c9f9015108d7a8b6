// One 1920 x 1080 screen of a large sheet laid out and painted: a million
// filled cells and 100,000 custom row heights. The cost must follow what is
// visible, not the size of the sheet: painting at the top, far down in the
// sheet, and scrolling there.
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/TableViewInfo.h"
#include "spreadsheet/view/ViewInfo.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <memory>

namespace {

class TScreenHost : public IgmSpreadSheetControlHost
{
public:
    QRect ClientBounds() const override { return QRect(0, 0, 1920, 1080); }
    void InvalidateRect(const QRect&) override {}
    void BoundsChanged() override {}
};

struct TBigSheet
{
    TScreenHost Host;
    TgmSpreadSheet Book;
    std::unique_ptr<TgmSpreadSheetViewInfo> Control;
    TgmSpreadSheetTableView* Sheet = nullptr;
    QImage Image{1920, 1080, QImage::Format_ARGB32_Premultiplied};

    TBigSheet()
    {
        Book.SetHost(&Host);
        Control = std::make_unique<TgmSpreadSheetViewInfo>(&Book);
        Sheet = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
        Sheet->SetActive(true);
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

    TgmSpreadSheetTableViewInfo* Layout() { return static_cast<TgmSpreadSheetTableViewInfo*>(Sheet->ViewInfo()); }

    void Paint()
    {
        QPainter painter(&Image);
        TuiCanvas canvas(painter);
        Control->Paint(canvas, QRect(0, 0, 1920, 1080));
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
