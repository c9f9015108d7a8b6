// Printing to PDF a sheet of 10,000 rows with pictures over its cells: the
// time per run and the peak resident memory. Each picture is a distinct
// image; every tenth is turned, so that it is drawn into an image of its
// own at the printer's resolution. Placing an object goes through the index
// of the report cells, so the time grows with the objects printed, not with
// objects times report items; the memory grows with the drawn images, each
// bounded by the image cap (the plain pictures print their own image).
//
// Arguments: the number of pictures, the number of rows. Run one case per
// process to read its peak memory:
//   bench_PrintedObjectsBench --benchmark_filter='PrintObjectsToPdf/1000/10000'

#include "BenchMemory.h"
#include "BenchScreen.h"

#include "spreadsheet/printing/DocumentBasedReportLink.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Containers.h"

#include <QBuffer>
#include <QPdfWriter>

namespace {

constexpr int Columns = 8;

void FillSheet(TgmSpreadSheet& ABook, int APictures, int ARows)
{
    TgmSpreadSheetTableView* sheet = ABook.ActiveSheetAsTable();
    for (int r = 0; r < ARows; ++r)
        for (int c = 0; c < Columns; ++c)
            sheet->CreateCell(r, c)->SetAsFloat(r * 0.5 + c);
    TgmGPPen none;
    none.Brush.Style = gpbsClear;
    for (int i = 0; i < APictures; ++i)
    {
        QImage pixels(64, 48, QImage::Format_RGB32);
        pixels.fill(QColor::fromHsv(i * 37 % 360, 200, 220));
        TgmSmartImage image;
        image.LoadFromImage(pixels);
        auto* picture = static_cast<TgmSpreadSheetPictureContainer*>(
            sheet->Containers()->Add(TgmSpreadSheetPictureContainer::Class()));
        picture->BeginUpdate();
        picture->Picture()->SetImage(&image);
        picture->Shape()->SetPen(none);
        const int row = int(qint64(i) * ARows / std::max(APictures, 1));
        const TRect cell = sheet->GetCellAbsoluteBounds(row, 1 + i % (Columns - 2), false);
        picture->SetAnchorType(catTwoCell);
        picture->Calculator()->UpdateAnchors(TRect(cell.Left + 4, cell.Top + 2, cell.Left + 120, cell.Top + 60));
        if (i % 10 == 0)
            picture->Transform()->SetRotationAngle(30);
        picture->EndUpdate();
    }
}

void PrintObjectsToPdf(benchmark::State& AState)
{
    TgmSpreadSheet book;
    FillSheet(book, int(AState.range(0)), int(AState.range(1)));
    int pages = 0;
    for (auto _ : AState)
    {
        TgmSpreadSheetDocumentBasedReportLink link;
        link.SetComponent(&book);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        if (!link.PrintTo(writer))
            AState.SkipWithError("nothing printed");
        pages = link.PageCount();
        benchmark::DoNotOptimize(buffer.size());
    }
    AState.counters["pages"] = pages;
    AState.counters["peakMiB"] = double(gmBench::PeakResidentKiB()) / 1024;
}
BENCHMARK(PrintObjectsToPdf)
    ->Args({0, 10000})
    ->Args({100, 10000})
    ->Args({1000, 10000})
    ->Args({3000, 10000})
    ->Args({1000, 1000})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return gmBench::GuiMain(argc, argv);
}
