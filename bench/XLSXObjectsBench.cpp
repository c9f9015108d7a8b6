// Saving and opening an XLSX file with 10,000 comments and 1,000 pictures
// (each its own 32 x 32 PNG) on a sheet of 10,000 text cells, against the
// same sheet without them (argument 0): what the drawing, comments and VML
// parts cost; the reader alone, and the whole open and save. Reported: the
// package size and, for the open, the resident memory the loaded workbook
// takes. VmHWM is the process's peak: run one
// benchmark per process to read it for that one.
#include "BenchLoad.h"
#include "BenchMemory.h"
#include "XLSXBenchPackage.h"

#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formats/xlsx/XLSXReader.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/Cells.h"

#include <QBuffer>
#include <QImage>

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

constexpr int Comments = 10000;
constexpr int Pictures = 1000;

void Fill(TgmSpreadSheet& ABook, bool AObjects)
{
    TgmSpreadSheetTableView& sheet = *ABook.ActiveSheetAsTable();
    for (int i = 0; i < Comments; ++i)
        sheet.CreateCell(i, 0)->SetAsString(QStringLiteral("value %1").arg(i));
    if (!AObjects)
        return;
    for (int i = 0; i < Comments; ++i) {
        TgmSpreadSheetCommentContainer* comment = sheet.Containers()->AddCommentContainer(sheet.GetCell(i, 0));
        comment->SetAuthor(QStringLiteral("Author %1").arg(i % 7));
        comment->TextBox()->SetTextAsString(QStringLiteral("Comment number %1 on this cell").arg(i));
    }
    for (int i = 0; i < Pictures; ++i) {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(qRgba(i % 256, (i / 256) * 40, 100, 255));
        TgmSmartImage picture;
        picture.LoadFromImage(image);
        auto* container = static_cast<TgmSpreadSheetPictureContainer*>(
            sheet.Containers()->Add(TgmSpreadSheetPictureContainer::Class()));
        container->SetAnchorType(catTwoCell);
        container->Calculator()->UpdateAnchors(TRect(200 + (i % 20) * 40, (i / 20) * 40, 232 + (i % 20) * 40,
                                                     32 + (i / 20) * 40));
        container->Picture()->SetImage(&picture);
    }
}

QByteArray SavedPackage(bool AObjects)
{
    TgmSpreadSheet book;
    Fill(book, AObjects);
    return gmBench::SaveXLSX(book);
}

void BM_SaveXLSXObjects(benchmark::State& state)
{
    gmBench::EnsureApplication();
    gmSpreadSheetRegisterXLSXFormats();
    TgmSpreadSheet book;
    Fill(book, state.range(0) != 0);
    qint64 size = 0;
    for (auto _ : state) {
        const QByteArray bytes = gmBench::SaveXLSX(book);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["package MB"] = double(size) / 1e6;
}

void BM_OpenXLSXObjects(benchmark::State& state)
{
    gmBench::EnsureApplication();
    gmSpreadSheetRegisterXLSXFormats();
    const QByteArray package = SavedPackage(state.range(0) != 0);
    qint64 workbookKiB = 0;
    // The workbooks are freed after the timed loop.
    std::vector<std::unique_ptr<TgmSpreadSheet>> books;
    for (auto _ : state) {
        const qint64 before = gmBench::TrimmedResidentKiB();
        auto book = std::make_unique<TgmSpreadSheet>();
        QBuffer source;
        source.setData(package);
        source.open(QIODevice::ReadOnly);
        book->LoadFromStream(source, TgmSpreadSheetXLSXFormat::Class());
        workbookKiB = gmBench::TrimmedResidentKiB() - before;
        benchmark::DoNotOptimize(book->ActiveSheetAsTable()->Containers()->Count());
        books.push_back(std::move(book));
    }
    books.clear();
    state.counters["package MB"] = double(package.size()) / 1e6;
    state.counters["workbook MiB"] = double(workbookKiB) / 1024;
    state.counters["peak MiB"] = double(gmBench::PeakResidentKiB()) / 1024;
}

// The reader alone, without the load road around it (its restore point,
// the packing of the sheets after the load): the parts' own cost.
void BM_ReadXLSXObjects(benchmark::State& state)
{
    gmBench::EnsureApplication();
    gmSpreadSheetRegisterXLSXFormats();
    gmBench::ReadLoop<TgmSpreadSheetXLSXReader>(state, SavedPackage(state.range(0) != 0), Comments);
}

} // namespace

BENCHMARK(BM_ReadXLSXObjects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveXLSXObjects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_OpenXLSXObjects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
