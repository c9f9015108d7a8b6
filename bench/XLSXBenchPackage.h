#pragma once
// The 4,000,000-cell package of the XLSX benchmarks: 400,000 rows x 10
// columns of numbers (styled with a handful of cell formats), shared strings
// (1,000 distinct) and formulas with cached values, built in memory; and
// the application object the benchmarks need.

#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formats/zip/Zip.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>

namespace gmBench {

// Fonts (column widths, row heights) need the application object.
inline void EnsureApplication()
{
    if (QGuiApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_xlsx";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

constexpr int Rows = 400000;
constexpr int Columns = 10;

inline QByteArray ColumnName(int column)
{
    return QByteArray(1, char('A' + column));
}

// A package of one sheet named ASheetName with the worksheet part ASheet;
// the shared strings and styles parts when given.
inline QByteArray WorkbookPackage(const QByteArray& ASheetName, const QByteArray& ASheet,
                                  const QByteArray& AStrings = {}, const QByteArray& AStyles = {})
{
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TgmZIPStreamWriter writer(&buffer);
    auto add = [&](const char* name, const QByteArray& data) { writer.AddFile(name, data.constData(), data.size()); };
    add("[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    add("_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                           "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    add("xl/workbook.xml", "<workbook xmlns:r=\"" + rel.chopped(1) + "\"><sheets><sheet name=\"" + ASheetName +
                               "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    QByteArray relationships =
        "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    if (!AStrings.isEmpty())
        relationships += "<Relationship Id=\"rId2\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    if (!AStyles.isEmpty())
        relationships += "<Relationship Id=\"rId3\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/>";
    add("xl/_rels/workbook.xml.rels", relationships + "</Relationships>");
    if (!AStyles.isEmpty())
        add("xl/styles.xml", AStyles);
    if (!AStrings.isEmpty())
        add("xl/sharedStrings.xml", AStrings);
    add("xl/worksheets/sheet1.xml", ASheet);
    writer.Finish();
    return bytes;
}

// ASharedFormulas: the first formula column is written as spreadsheet
// programs write a filled-down formula, one master with its area and a
// shared-formula reference in every other cell of it; otherwise every
// formula cell holds its own text.
inline QByteArray BuildPackage(bool ASharedFormulas = false)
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
            } else if (ASharedFormulas && column == 8) {
                sheet += "<c r=\"" + ref + "\">" +
                         (row == 1 ? QByteArray("<f t=\"shared\" ref=\"I1:I") + QByteArray::number(Rows) +
                                         "\" si=\"0\">A1+B1</f>"
                                   : QByteArray("<f t=\"shared\" si=\"0\"/>")) +
                         "<v>" + QByteArray::number(row * 0.5 + 1) + "</v></c>";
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

    return WorkbookPackage("Big", sheet, strings,
                           "<styleSheet><fonts><font><sz val=\"11\"/><name val=\"Calibri\"/></font><font><b/></font>"
                           "</fonts><fills><fill><patternFill/></fill></fills><borders><border/></borders>"
                           "<cellXfs><xf/><xf fontId=\"1\"/><xf numFmtId=\"2\"/></cellXfs></styleSheet>");
}

// The workbook saved as an XLSX package in memory, through the save road.
inline QByteArray SaveXLSX(TgmCustomSpreadSheet& ABook)
{
    QByteArray bytes;
    QBuffer target(&bytes);
    target.open(QIODevice::WriteOnly);
    ABook.SaveToStream(target, TgmSpreadSheetXLSXFormat::Class());
    return bytes;
}

} // namespace gmBench
