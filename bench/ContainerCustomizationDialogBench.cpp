// Opening Customize Object on a 20-megapixel picture (5472 x 3648, as a
// camera takes it), as JPEG and as PNG. The dialog shows the picture's
// original size and works out its scales from it: the size comes from the
// file's header, so the picture is neither decoded nor copied. The second
// benchmark is what reading the size by decoding would cost, for scale.
#include "BenchWidgets.h"
#include "spreadsheet/dialogs/ContainerCustomizationDialog.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>

namespace {

constexpr int PictureWidth = 5472;
constexpr int PictureHeight = 3648;

// A smooth picture, so that PNG stays a realistic size.
QByteArray EncodedPicture(const char* AFormat)
{
    QImage image(PictureWidth, PictureHeight, QImage::Format_RGB32);
    for (int y = 0; y < PictureHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < PictureWidth; ++x)
            line[x] = qRgb(x * 255 / PictureWidth, y * 255 / PictureHeight, (x + y) & 0xFF);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, AFormat, 90);
    return bytes;
}

const QByteArray& Picture(int AFormat)
{
    static const QByteArray jpeg = EncodedPicture("JPG");
    static const QByteArray png = EncodedPicture("PNG");
    return AFormat == 0 ? jpeg : png;
}

struct TPictureSheet
{
    TgmSpreadSheet Book;
    TgmSpreadSheetPictureContainer* Picture = nullptr;

    explicit TPictureSheet(const QByteArray& ABytes)
    {
        Picture = static_cast<TgmSpreadSheetPictureContainer*>(
            Book.ActiveSheetAsTable()->Containers()->Add(TgmSpreadSheetPictureContainer::Class()));
        // As read from a file: the bytes, not yet decoded.
        TgmSmartImage image;
        image.LoadFromRawData(ABytes);
        Picture->Picture()->SetImage(&image);
        Picture->Calculator()->UpdateAnchors(TRect(10, 10, 557, 375));
    }
};

void BM_OpenCustomizeObjectOnPicture(benchmark::State& state)
{
    TPictureSheet sheet(Picture(int(state.range(0))));
    const char* const bytes = sheet.Picture->Picture()->Image()->Data().constData();
    for (auto _ : state) {
        TgmSpreadSheetContainerCustomizationDialogForm form(nullptr);
        form.Initialize(sheet.Picture);
        form.SetActivePage(-1);
        form.Load();
        form.adjustSize();
        benchmark::DoNotOptimize(form.SizeModel().ImageSize());
    }
    // Nothing was decoded into the shared picture, nor its bytes copied.
    if (sheet.Picture->Picture()->Image()->Data().constData() != bytes)
        state.SkipWithError("the picture's bytes were copied");
    state.SetLabel(state.range(0) == 0 ? "JPEG" : "PNG");
}
BENCHMARK(BM_OpenCustomizeObjectOnPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DecodePictureForItsSize(benchmark::State& state)
{
    const QByteArray& bytes = Picture(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QImage::fromData(bytes).size());
    state.SetLabel(state.range(0) == 0 ? "JPEG" : "PNG");
}
BENCHMARK(BM_DecodePictureForItsSize)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return gmBench::WidgetsMain(argc, argv);
}
