// Building the report of a 10,000 x 20 sheet and printing it to PDF: the
// time per run, pages per second, and the peak resident memory, which must
// grow with the printed cells and not with the sheet's extent (the "far"
// case puts one extra cell at the sheet's last row and column, outside the
// print area).

#include "BenchMemory.h"
#include "BenchScreen.h"

#include "spreadsheet/printing/DocumentBasedReportLink.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/TableViewOptions.h"

#include <QBuffer>
#include <QPdfWriter>

namespace {

constexpr int Rows = 10000;
constexpr int Columns = 20;

void FillSheet(TgmSpreadSheet& ABook, bool AFarCell)
{
    TgmSpreadSheetTableView* sheet = ABook.ActiveSheetAsTable();
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            sheet->CreateCell(r, c)->SetAsFloat(r * 0.5 + c);
    if (AFarCell)
    {
        sheet->CreateCell(1048575, 16383)->SetAsFloat(1);
        sheet->OptionsPrint()->Source().Area().SetRect(TRect(0, 0, Columns - 1, Rows - 1));
    }
}

void PrintToPdf(benchmark::State& AState)
{
    TgmSpreadSheet book;
    FillSheet(book, AState.range(0) != 0);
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
    AState.counters["pages/s"] = benchmark::Counter(double(pages) * AState.iterations(), benchmark::Counter::kIsRate);
    AState.counters["peakMiB"] = double(gmBench::PeakResidentKiB()) / 1024;
}
// The report alone, without drawing.
void BuildReport(benchmark::State& AState)
{
    TgmSpreadSheet book;
    FillSheet(book, false);
    for (auto _ : AState)
    {
        TgmSpreadSheetDocumentBasedReportLink link;
        link.SetComponent(&book);
        benchmark::DoNotOptimize(link.PageCount());
    }
}
BENCHMARK(BuildReport)->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK(PrintToPdf)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return gmBench::GuiMain(argc, argv);
}
