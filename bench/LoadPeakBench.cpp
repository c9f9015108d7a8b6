// What opening a large XLSX file of formulas costs in memory: the resident
// size the workbook keeps once loaded and calculated, and the highest the
// process reached during the load, both counted from the resident size
// before it (the package in memory included there, the allocator's free
// pages handed back first so that what an earlier case left does not count).
// The figure after the load is taken as the process holds it, without
// handing anything back: free pages the allocator keeps count too.
// Cases (1,000,000 rows each, no kept values, so the load calculates every
// formula at its end):
// - "products": A and B numbers, C = A*2+B and D = B*2+A, each its own
//   text (2,000,000 formulas);
// - "abc": A, B and C numbers and D = A*B+C, each its own text;
// - "abc shared": the same, D written as one shared formula.
// - "texts": A and B texts, each of the 2,000,000 its own shared string.
// Reported: kept and peak MiB, kept bytes per cell, the peak over what is
// kept, and what is in use after the load (the free pages handed back).
#include "BenchMemory.h"
#include "XLSXBenchPackage.h"

#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <memory>

namespace {

constexpr int gmPeakRows = 1000000;

enum TPeakSheet { psProducts, psABC, psABCShared, psTexts };

QByteArray TextsPackage(int ARows)
{
    QByteArray sheet;
    sheet.reserve(qsizetype(ARows) * 80);
    sheet += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    QByteArray strings;
    strings.reserve(qsizetype(ARows) * 2 * 40);
    strings += "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (int row = 1; row <= ARows; ++row) {
        const QByteArray r = QByteArray::number(row);
        const QByteArray a = QByteArray::number(2 * row - 2), b = QByteArray::number(2 * row - 1);
        sheet += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"s\"><v>" + a + "</v></c><c r=\"B" + r +
                 "\" t=\"s\"><v>" + b + "</v></c></row>";
        strings += "<si><t>Name " + a + " of the list</t></si><si><t>Place " + b + "</t></si>";
    }
    sheet += "</sheetData></worksheet>";
    strings += "</sst>";
    return gmBench::WorkbookPackage("Peak", sheet, strings);
}

QByteArray PeakPackage(TPeakSheet AKind, int ARows)
{
    if (AKind == psTexts)
        return TextsPackage(ARows);
    QByteArray sheet;
    sheet.reserve(qsizetype(ARows) * 170);
    sheet += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    for (int row = 1; row <= ARows; ++row) {
        const QByteArray r = QByteArray::number(row);
        sheet += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + QByteArray::number(row % 89 + 0.25) +
                 "</v></c><c r=\"B" + r + "\"><v>" + QByteArray::number(row % 7) + "</v></c>";
        if (AKind == psProducts) {
            sheet += "<c r=\"C" + r + "\"><f>A" + r + "*2+B" + r + "</f></c><c r=\"D" + r + "\"><f>B" + r +
                     "*2+A" + r + "</f></c></row>";
            continue;
        }
        sheet += "<c r=\"C" + r + "\"><v>" + QByteArray::number(row % 13) + "</v></c><c r=\"D" + r + "\">";
        if (AKind == psABC)
            sheet += "<f>A" + r + "*B" + r + "+C" + r + "</f>";
        else if (row == 1)
            sheet += "<f t=\"shared\" ref=\"D1:D" + QByteArray::number(ARows) + "\" si=\"0\">A1*B1+C1</f>";
        else
            sheet += "<f t=\"shared\" si=\"0\"/>";
        sheet += "</c></row>";
    }
    sheet += "</sheetData></worksheet>";
    return gmBench::WorkbookPackage("Peak", sheet);
}

// Starts the process's high-water mark again from its resident size now.
void ResetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void BM_LoadPeakXLSX(benchmark::State& AState)
{
    gmBench::EnsureApplication();
    gmSpreadSheetRegisterXLSXFormats();
    const auto kind = TPeakSheet(AState.range(0));
    const QByteArray package = PeakPackage(kind, gmPeakRows);
    const double cells = (kind == psTexts ? 2.0 : 4.0) * gmPeakRows;
    double keptMiB = 0, peakMiB = 0, inUseMiB = 0;
    for (auto _ : AState) {
        AState.PauseTiming();
        auto book = std::make_unique<TgmSpreadSheet>();
        gmSpreadSheetInstallFormulaEngine(*book);
        QBuffer stream;
        stream.setData(package);
        stream.open(QIODevice::ReadOnly);
        const qint64 start = gmBench::TrimmedResidentKiB();
        ResetPeak();
        AState.ResumeTiming();
        book->LoadFromStream(stream, TgmSpreadSheetXLSXFormat::Class());
        AState.PauseTiming();
        const qint64 kept = gmBench::ResidentKiB();
        const qint64 peak = gmBench::PeakResidentKiB();
        keptMiB = double(kept - start) / 1024;
        peakMiB = double(peak - start) / 1024;
        inUseMiB = double(gmBench::TrimmedResidentKiB() - start) / 1024;
        book.reset();
        AState.ResumeTiming();
    }
    AState.counters["kept MiB"] = keptMiB;
    AState.counters["peak MiB"] = peakMiB;
    AState.counters["in use MiB"] = inUseMiB;
    AState.counters["kept B/cell"] = keptMiB * 1024 * 1024 / cells;
    AState.counters["peak/kept"] = keptMiB > 0 ? peakMiB / keptMiB : 0;
    AState.counters["package MB"] = double(package.size()) / 1e6;
}

} // namespace

BENCHMARK(BM_LoadPeakXLSX)
    ->ArgName("sheet")
    ->Arg(psProducts)
    ->Arg(psABC)
    ->Arg(psABCShared)
    ->Arg(psTexts)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
