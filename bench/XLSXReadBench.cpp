// Opening a large XLSX file: 400,000 rows x 10 columns (4,000,000 cells) of
// numbers, shared strings (1,000 distinct) and formulas with cached values,
// styled with a handful of cell formats. The package is built once in
// memory; each iteration loads it into a workbook through the load road (the
// format's reader with the restore point). Reported: cells per second and
// the process's peak resident memory.
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formats/xlsx/XLSXReader.h"
#include "spreadsheet/formats/xlsx/Zip.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 400000;
constexpr int Columns = 10;

QByteArray ColumnName(int column)
{
    return QByteArray(1, char('A' + column));
}

QByteArray BuildPackage()
{
    QByteArray sheet;
    sheet.reserve(Rows * 260);
    sheet += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<dimension ref=\"A1:J400000\"/><sheetData>";
    for (int row = 1; row <= Rows; ++row) {
        const QByteArray r = QByteArray::number(row);
        sheet += "<row r=\"" + r + "\">";
        for (int column = 0; column < Columns; ++column) {
            const QByteArray ref = ColumnName(column) + r;
            if (column < 6) {
                sheet += "<c r=\"" + ref + "\" s=\"" + QByteArray::number(column % 3) + "\"><v>" +
                         QByteArray::number(row * 0.25 + column) + "</v></c>";
            } else if (column < 8) {
                sheet += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number((row * 7 + column) % 1000) +
                         "</v></c>";
            } else {
                sheet += "<c r=\"" + ref + "\"><f>A" + r + "+B" + r + "</f><v>" +
                         QByteArray::number(row * 0.5 + 1) + "</v></c>";
            }
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";

    QByteArray strings = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (int i = 0; i < 1000; ++i)
        strings += "<si><t>String number " + QByteArray::number(i) + "</t></si>";
    strings += "</sst>";

    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TgmZIPStreamWriter writer(&buffer);
    auto add = [&](const char* name, const QByteArray& data) { writer.AddFile(name, data.constData(), data.size()); };
    add("[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    add("_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                           "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    add("xl/workbook.xml", "<workbook xmlns:r=\"" + rel.chopped(1) +
                               "\"><sheets><sheet name=\"Big\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    add("xl/_rels/workbook.xml.rels",
        "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/></Relationships>");
    add("xl/styles.xml", "<styleSheet><fonts><font><sz val=\"11\"/><name val=\"Calibri\"/></font><font><b/></font>"
                         "</fonts><fills><fill><patternFill/></fill></fills><borders><border/></borders>"
                         "<cellXfs><xf/><xf fontId=\"1\"/><xf numFmtId=\"2\"/></cellXfs></styleSheet>");
    add("xl/sharedStrings.xml", strings);
    add("xl/worksheets/sheet1.xml", sheet);
    writer.Finish();
    return bytes;
}

qint64 PeakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

void BM_OpenXLSX4MillionCells(benchmark::State& state)
{
    // Fonts (column widths, row heights) need the application object.
    if (!QGuiApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_XLSXReadBench";
        static char* argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv);
    }
    static const QByteArray package = BuildPackage();
    gmSpreadSheetRegisterXLSXFormats();
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<TgmSpreadSheet>();
        QBuffer stream;
        stream.setData(package);
        stream.open(QIODevice::ReadOnly);
        state.ResumeTiming();
        book->LoadFromStream(stream, TgmSpreadSheetXLSXFormat::Class());
        benchmark::DoNotOptimize(book->SheetCount());
        // The workbook is freed outside the measured time.
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    state.counters["cells/s"] =
        benchmark::Counter(double(Rows) * Columns * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["package MB"] = double(package.size()) / 1e6;
    state.counters["peak RSS MiB"] = double(PeakResidentKiB()) / 1024;
}

// The reader alone, without the load road around it (restore point,
// packing, the layout after the load).
void BM_ReadXLSX4MillionCells(benchmark::State& state)
{
    static const QByteArray package = BuildPackage();
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<TgmSpreadSheet>();
        book->ClearAll();
        QBuffer stream;
        stream.setData(package);
        stream.open(QIODevice::ReadOnly);
        state.ResumeTiming();
        {
            TgmSpreadSheetXLSXReader reader(book.get(), &stream);
            reader.ReadData();
        }
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    state.counters["cells/s"] =
        benchmark::Counter(double(Rows) * Columns * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_ReadXLSX4MillionCells)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenXLSX4MillionCells)->Unit(benchmark::kMillisecond)->Iterations(1);
