// Opening XLSX packages whose reading can spread over the cores the process
// may use (run it under taskset to give it 1, 2, 4 or more): one sheet of
// 4,000,000 cells (200,000 rows x 20 columns, half numbers, half shared
// strings), a workbook of 8 sheets of 500,000 cells each, and the same
// workbook with half of its cells formulas: each written out, or copied
// down its column as one shared formula, as spreadsheet programs save them. Each package is built once in
// memory and opened through the load road. Reported: wall time, CPU time,
// cells per second and the process's peak resident memory.
#include "BenchLoad.h"

#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formats/zip/Zip.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

namespace {

constexpr int Columns = 20;

QByteArray ColumnLetter(int AColumn)
{
    return QByteArray(1, char('A' + AColumn));
}

enum class TCells
{
    Strings,
    Formulas,
    SharedFormulas
};

// The rows of one sheet: the first half of the columns numbers, the other
// half shared strings, or formulas over the numbers with their cached value.
QByteArray SheetPart(int ARows, TCells ACells)
{
    QByteArray sheet;
    sheet.reserve(qsizetype(ARows) * Columns * 40 + 1024);
    sheet += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    for (int row = 1; row <= ARows; ++row) {
        const QByteArray r = QByteArray::number(row);
        sheet += "<row r=\"" + r + "\">";
        for (int column = 0; column < Columns; ++column) {
            const QByteArray ref = ColumnLetter(column) + r;
            if (column < Columns / 2) {
                sheet += "<c r=\"" + ref + "\"><v>" + QByteArray::number(row * 0.25 + column) + "</v></c>";
            } else if (ACells == TCells::Strings) {
                sheet += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number((row * 7 + column) % 1000) +
                         "</v></c>";
            } else {
                const int source = column - Columns / 2;
                const QByteArray text = ColumnLetter(source) + r + "*2+" + ColumnLetter(source) + r;
                QByteArray formula = "<f>" + text + "</f>";
                if (ACells == TCells::SharedFormulas) {
                    const QByteArray group = QByteArray::number(source);
                    formula = row > 1 ? "<f t=\"shared\" si=\"" + group + "\"/>"
                                      : "<f t=\"shared\" ref=\"" + ref + ":" + ColumnLetter(column) +
                                            QByteArray::number(ARows) + "\" si=\"" + group + "\">" + text + "</f>";
                }
                sheet += "<c r=\"" + ref + "\">" + formula + "<v>" + QByteArray::number((row * 0.25 + source) * 3) +
                         "</v></c>";
            }
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    return sheet;
}

QByteArray Package(int ASheets, int ARows, TCells ACells)
{
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TgmZIPStreamWriter writer(&buffer);
    auto add = [&](const QByteArray& name, const QByteArray& data) {
        writer.AddFile(name, data.constData(), data.size());
    };
    add("[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    add("_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                           "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    QByteArray sheets;
    QByteArray relationships = "<Relationships>";
    for (int i = 1; i <= ASheets; ++i) {
        const QByteArray n = QByteArray::number(i);
        sheets += "<sheet name=\"Sheet" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        relationships += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet" +
                         n + ".xml\"/>";
    }
    relationships += "<Relationship Id=\"rIdS\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    add("xl/workbook.xml", "<workbook xmlns:r=\"" + rel.chopped(1) + "\"><sheets>" + sheets + "</sheets></workbook>");
    add("xl/_rels/workbook.xml.rels", relationships + "</Relationships>");
    QByteArray strings = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (int i = 0; i < 1000; ++i)
        strings += "<si><t>String number " + QByteArray::number(i) + "</t></si>";
    add("xl/sharedStrings.xml", strings + "</sst>");
    const QByteArray sheet = SheetPart(ARows, ACells);
    for (int i = 1; i <= ASheets; ++i)
        add("xl/worksheets/sheet" + QByteArray::number(i) + ".xml", sheet);
    writer.Finish();
    return bytes;
}

void Run(benchmark::State& state, const QByteArray& APackage, double ACells)
{
    gmBench::EnsureApplication();
    gmSpreadSheetRegisterXLSXFormats();
    gmBench::OpenLoop(state, APackage, TgmSpreadSheetXLSXFormat::Class(), ACells);
}

void BM_OpenXLSXOneSheetOf4MillionCells(benchmark::State& state)
{
    static const QByteArray package = Package(1, 200000, TCells::Strings);
    Run(state, package, 200000.0 * Columns);
}

void BM_OpenXLSXEightSheetsOf500000Cells(benchmark::State& state)
{
    static const QByteArray package = Package(8, 25000, TCells::Strings);
    Run(state, package, 8 * 25000.0 * Columns);
}

void BM_OpenXLSXEightSheetsOf500000CellsWithFormulas(benchmark::State& state)
{
    static const QByteArray package = Package(8, 25000, TCells::Formulas);
    Run(state, package, 8 * 25000.0 * Columns);
}

void BM_OpenXLSXEightSheetsOf500000CellsWithSharedFormulas(benchmark::State& state)
{
    static const QByteArray package = Package(8, 25000, TCells::SharedFormulas);
    Run(state, package, 8 * 25000.0 * Columns);
}

} // namespace

BENCHMARK(BM_OpenXLSXOneSheetOf4MillionCells)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_OpenXLSXEightSheetsOf500000Cells)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_OpenXLSXEightSheetsOf500000CellsWithFormulas)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_OpenXLSXEightSheetsOf500000CellsWithSharedFormulas)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
