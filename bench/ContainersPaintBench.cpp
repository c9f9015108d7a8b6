// One 1920 x 1080 screen of a sheet with 10,000 comments and 1,000 pictures
// spread over 40,000 rows, laid out and painted at the top and far down, and
// finding a cell's comment. A frame must stay well under 16 ms, and finding
// a comment must not scan the objects.
#include "BenchScreen.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ContainerKinds.h"

#include <benchmark/benchmark.h>

namespace {

struct TObjectSheet : gmBench::TScreen
{
    TObjectSheet()
    {
        TgmSpreadSheetViewUpdateLock lock(Sheet);
        QImage tile(32, 24, QImage::Format_ARGB32);
        tile.fill(QColor(40, 120, 200));
        TgmSmartImage image;
        image.LoadFromImage(tile);
        for (int i = 0; i < 10000; ++i)
            Sheet->Containers()->AddCommentContainer(Sheet->CreateCell(i * 4, i % 8));
        for (int i = 0; i < 1000; ++i) {
            auto* picture = static_cast<TgmSpreadSheetPictureContainer*>(
                Sheet->Containers()->Add(TgmSpreadSheetPictureContainer::Class()));
            picture->Picture()->SetImage(&image);
            picture->SetAnchorType(catOneCell);
            const int top = i * 40 * 20;
            picture->Calculator()->UpdateAnchors(TRect(900, top, 1000, top + 75));
        }
    }
};

TObjectSheet& ObjectSheet()
{
    static TObjectSheet sheet;
    return sheet;
}

void LayoutAndPaintObjects(benchmark::State& AState)
{
    TObjectSheet& sheet = ObjectSheet();
    sheet.Layout()->SetFirstScrollableRow(int(AState.range(0)));
    for (auto _ : AState) {
        sheet.Layout()->SetIsDirty(true);
        sheet.Paint();
    }
    AState.counters["objects"] = double(sheet.Layout()->Containers().size());
}
BENCHMARK(LayoutAndPaintObjects)->Arg(0)->Arg(20000)->Unit(benchmark::kMillisecond);

void FindComment(benchmark::State& AState)
{
    TObjectSheet& sheet = ObjectSheet();
    int i = 0;
    for (auto _ : AState) {
        benchmark::DoNotOptimize(sheet.Sheet->Containers()->FindCommentContainer((i % 10000) * 4, i % 8));
        ++i;
    }
}
BENCHMARK(FindComment);

} // namespace

int main(int argc, char** argv)
{
    return gmBench::GuiMain(argc, argv);
}
