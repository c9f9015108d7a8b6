// Opening a large ODS file: 100,000 rows x 10 columns (1,000,000 cells) of
// numbers, strings (1,000 distinct) and, in one column, formulas with their
// values, written as LibreOffice writes a sheet made from a CSV file (every
// cell with its shown text in a paragraph, a block of empty rows repeated to
// the sheet's end). The package is built once in memory; each iteration
// loads it through the load road. Reported: cells per second and the
// process's peak resident memory.
//
// BM_OpenODSPeak opens a 4,000,000-cell package (200,000 rows x 20 columns,
// numbers and strings in turn) once and reports what the load kept and its
// peak, both above the resident memory just before it (the package and an
// empty workbook): run it in a process of its own (--benchmark_filter), so
// that no earlier benchmark's freed memory serves the load.
//
// GM_BENCH_ODS_FILE names a file of one's own (LibreOffice's conversion of
// a generated CSV, say) to be opened the same way by BM_OpenODSFile.
#include "BenchLoad.h"

#include "spreadsheet/formats/ods/ODSFormat.h"
#include "spreadsheet/formats/ods/ODSReader.h"
#include "spreadsheet/formats/zip/Zip.h"

#include <QBuffer>
#include <QFile>

#include <malloc.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 100000;
constexpr int Columns = 10;

constexpr int PeakRows = 200000;
constexpr int PeakColumns = 20;

QByteArray BuildContent(bool AFormulas, int ARows = Rows, int AColumns = Columns)
{
    QByteArray rows;
    rows.reserve(qsizetype(ARows) * AColumns * 110);
    for (int row = 0; row < ARows; ++row) {
        rows += "<table:table-row table:style-name=\"ro1\">";
        for (int column = 0; column < AColumns; ++column) {
            if (AColumns == PeakColumns ? column % 2 == 1 : column % 3 == 2) {
                const QByteArray text = "word" + QByteArray::number((row * 7 + column) % 1000);
                rows += "<table:table-cell office:value-type=\"string\" calcext:value-type=\"string\"><text:p>" + text +
                        "</text:p></table:table-cell>";
            } else if (AFormulas && column == AColumns - 1) {
                const QByteArray number = QByteArray::number(row + 1);
                rows += "<table:table-cell table:formula=\"of:=[.A" + number + "]+[.B" + number +
                        "]\" office:value-type=\"float\" office:value=\"3\" calcext:value-type=\"float\"><text:p>3"
                        "</text:p></table:table-cell>";
            } else {
                const QByteArray value = QByteArray::number((row * 31 + column * 17) % 100000 / 8.0, 'g', 10);
                rows += "<table:table-cell office:value-type=\"float\" office:value=\"" + value +
                        "\" calcext:value-type=\"float\"><text:p>" + value + "</text:p></table:table-cell>";
            }
        }
        rows += "</table:table-row>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
           "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\">"
           "<office:automatic-styles><style:style style:name=\"co1\" style:family=\"table-column\">"
           "<style:table-column-properties style:column-width=\"0.889in\"/></style:style>"
           "<style:style style:name=\"ro1\" style:family=\"table-row\"><style:table-row-properties "
           "style:row-height=\"0.178in\" style:use-optimal-row-height=\"true\"/></style:style>"
           "</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\"Sheet1\">"
           "<table:table-column table:style-name=\"co1\" table:number-columns-repeated=\"" +
           QByteArray::number(AColumns) + "\" table:default-cell-style-name=\"Default\"/>" + rows +
           "<table:table-row table:style-name=\"ro1\" table:number-rows-repeated=\"" +
           QByteArray::number(1048576 - ARows) + "\"><table:table-cell table:number-columns-repeated=\"" +
           QByteArray::number(AColumns) +
           "\"/></table:table-row></table:table></office:spreadsheet></office:body></office:document-content>";
}

QByteArray BuildPackage(bool AFormulas, int ARows = Rows, int AColumns = Columns)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TgmZIPStreamWriter writer(&buffer);
    const QByteArray mimetype = "application/vnd.oasis.opendocument.spreadsheet";
    const QByteArray styles = "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                              "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\"><office:styles>"
                              "<style:style style:name=\"Default\" style:family=\"table-cell\"/></office:styles>"
                              "</office:document-styles>";
    const QByteArray content = BuildContent(AFormulas, ARows, AColumns);
    writer.AddFile("mimetype", mimetype.constData(), mimetype.size());
    writer.AddFile("styles.xml", styles.constData(), styles.size());
    writer.AddFile("content.xml", content.constData(), content.size());
    writer.Finish();
    return bytes;
}

const QByteArray& Package(bool AFormulas)
{
    if (AFormulas) {
        static const QByteArray package = BuildPackage(true);
        return package;
    }
    static const QByteArray package = BuildPackage(false);
    return package;
}

void OpenLoop(benchmark::State& state, const QByteArray& APackage, double ACells)
{
    gmBench::EnsureApplication();
    gmSpreadSheetRegisterODSFormat();
    gmBench::OpenLoop(state, APackage, TgmSpreadSheetODSFormat::Class(), ACells);
}

// state.range(0): the last column holds formulas.
void BM_OpenODSMillionCells(benchmark::State& state)
{
    OpenLoop(state, Package(state.range(0) != 0), double(Rows) * Columns);
}

// The reader alone, inside the update lock the load road takes.
void BM_ReadODSMillionCells(benchmark::State& state)
{
    gmBench::ReadLoop<TgmSpreadSheetODSReader>(state, Package(false), double(Rows) * Columns);
}

// Resets the peak resident memory the system keeps to what is resident now.
bool ResetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

void BM_OpenODSPeak(benchmark::State& state)
{
    gmBench::EnsureApplication();
    gmSpreadSheetRegisterODSFormat();
    const QByteArray package = BuildPackage(false, PeakRows, PeakColumns);
    double kept = 0;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto book = gmBench::NewBook();
        // The memory freed while the package was built is handed back, so
        // that the load's growth shows in full.
        malloc_trim(0);
        const qint64 before = gmBench::ResidentKiB();
        if (!ResetPeakResident()) {
            state.SkipWithError("the peak resident memory cannot be reset");
            return;
        }
        state.ResumeTiming();
        gmBench::Open(*book, package, TgmSpreadSheetODSFormat::Class());
        state.PauseTiming();
        kept = double(gmBench::ResidentKiB() - before) / 1024;
        peak = double(gmBench::PeakResidentKiB() - before) / 1024;
        benchmark::DoNotOptimize(book->SheetCount());
        book.reset();
        state.ResumeTiming();
    }
    gmBench::CountCells(state, double(PeakRows) * PeakColumns);
    state.counters["package MB"] = double(package.size()) / 1e6;
    state.counters["kept MiB"] = kept;
    state.counters["load peak MiB"] = peak;
    state.counters["peak/kept"] = kept > 0 ? peak / kept : 0;
}

// A file of one's own; skipped without GM_BENCH_ODS_FILE. Cells counted as
// the file's own, after the load.
void BM_OpenODSFile(benchmark::State& state)
{
    const QString path = qEnvironmentVariable("GM_BENCH_ODS_FILE");
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("GM_BENCH_ODS_FILE names no file");
        return;
    }
    const QByteArray package = file.readAll();
    const double cells = qEnvironmentVariable("GM_BENCH_ODS_CELLS", QStringLiteral("1000000")).toDouble();
    OpenLoop(state, package, cells);
}

} // namespace

BENCHMARK(BM_ReadODSMillionCells)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenODSMillionCells)->ArgName("formulas")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenODSPeak)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenODSFile)->Unit(benchmark::kMillisecond)->Iterations(1);
