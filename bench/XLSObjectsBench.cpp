// Saving and opening an XLS file with many objects: 10,000 rows x 10
// columns of numbers, with (objects = 1) a comment on each of the 10,000
// rows and 1,000 pictures of 32 x 32 pixels (each one different), or
// without them (objects = 0) as the yardstick. The workbook is built once;
// the open benchmark reads the file the save road made of it. Reported:
// objects per second, the file's size and the process's peak resident
// memory (run one benchmark per process to read it for that one alone).
#include "BenchMemory.h"
#include "XLSXBenchPackage.h"

#include "spreadsheet/formats/xls/XLSFormat.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <QBuffer>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 10;
constexpr int kComments = 10000;
constexpr int kPictures = 1000;

TgmSmartImage Picture(int AIndex)
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(qRgb(AIndex % 256, (AIndex / 256) * 40, 128));
    image.setPixel(AIndex % 32, (AIndex / 32) % 32, qRgb(255, 255, 255));
    TgmSmartImage result;
    result.LoadFromImage(image);
    return result;
}

TgmSpreadSheet* MakeWorkbook(bool AObjects)
{
    auto* book = new TgmSpreadSheet;
    TgmSpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
    book->BeginUpdate();
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            sheet.CreateCell(row, column)->SetAsFloat(row + column * 0.25);
    if (AObjects) {
        for (int i = 0; i < kComments; ++i) {
            TgmSpreadSheetCommentContainer* comment = sheet.Containers()->AddCommentContainer(sheet.CreateCell(i, 0));
            comment->SetAuthor(QStringLiteral("Автор"));
            comment->TextBox()->SetTextAsString(QStringLiteral("Автор:\nпримечание %1").arg(i));
        }
        for (int i = 0; i < kPictures; ++i) {
            auto* picture = static_cast<TgmSpreadSheetPictureContainer*>(
                sheet.Containers()->Add(TgmSpreadSheetPictureContainer::Class()));
            picture->SetAnchorType(catTwoCell);
            picture->Calculator()->UpdateAnchors(TRect(700 + (i % 10) * 40, i * 40, 732 + (i % 10) * 40, i * 40 + 32));
            const TgmSmartImage image = Picture(i);
            picture->Picture()->SetImage(&image);
        }
    }
    book->EndUpdate();
    return book;
}

TgmSpreadSheet& Workbook(bool AObjects)
{
    static TgmSpreadSheet* with = nullptr;
    static TgmSpreadSheet* without = nullptr;
    TgmSpreadSheet*& book = AObjects ? with : without;
    if (!book)
        book = MakeWorkbook(AObjects);
    return *book;
}

QByteArray Save(TgmSpreadSheet& ABook)
{
    QByteArray bytes;
    QBuffer target(&bytes);
    target.open(QIODevice::WriteOnly);
    ABook.SaveToStream(target, TgmSpreadSheetXLSFormat::Class());
    return bytes;
}

void Report(benchmark::State& state, qint64 ASize)
{
    const double objects = state.range(0) ? kComments + kPictures : 0;
    state.counters["objects/s"] = benchmark::Counter(objects * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["file MB"] = double(ASize) / 1e6;
    state.counters["peak RSS MiB"] = double(gmBench::PeakResidentKiB()) / 1024;
}

// state.range(0): with the comments and pictures.
void BM_SaveXLSObjects(benchmark::State& state)
{
    gmBench::EnsureApplication();
    gmSpreadSheetRegisterXLSFormats();
    TgmSpreadSheet& book = Workbook(state.range(0) != 0);
    qint64 size = 0;
    for (auto _ : state) {
        const QByteArray bytes = Save(book);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    Report(state, size);
}

void BM_OpenXLSObjects(benchmark::State& state)
{
    gmBench::EnsureApplication();
    gmSpreadSheetRegisterXLSFormats();
    QByteArray file;
    {
        std::unique_ptr<TgmSpreadSheet> book(MakeWorkbook(state.range(0) != 0));
        file = Save(*book);
    }
    for (auto _ : state) {
        TgmSpreadSheet book;
        QBuffer source(&file);
        source.open(QIODevice::ReadOnly);
        book.LoadFromStream(source, TgmSpreadSheetXLSFormat::Class());
        benchmark::DoNotOptimize(book.ActiveSheetAsTable()->Containers()->Count());
    }
    Report(state, file.size());
}

} // namespace

BENCHMARK(BM_SaveXLSObjects)->ArgName("objects")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_OpenXLSObjects)->ArgName("objects")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
