// A formula the program cannot calculate (an unknown function, or a listed
// one without a handler) shows the value its file kept, and #NAME? where the
// file kept none: a missing or empty value element is no value.
#include "support/ZipPackage.h"

#include "spreadsheet/formats/ods/ODSFormat.h"
#include "spreadsheet/formats/text/TextFileFormats.h"
#include "spreadsheet/formats/text/XMLSSFormat.h"
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/FormulaErrors.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Each file: A1 and B1 without a kept value, C1 with an empty one, D1 with
// a kept 7, E1 a formula the program calculates.
struct TFile
{
    // Goes into the trace of a failure, so a wrong row of texts names the format it came from.
    const char* Name;
    QByteArray Bytes;
    TgmSpreadSheetCustomFormatClass Format;
};

// Builds the package as a chain: the root relationships name the workbook, and its r:id "rId1" is
// looked up in the workbook's own relationships, which name sheet1.xml. B1 has a type but no v
// element, C1 has the element with nothing in it, so both ways of keeping no value are covered.
QByteArray XlsxFile()
{
    // The prefix r has to be declared beside the default namespace, since the workbook names its
    // sheet with r:id.
    const QByteArray main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    // Ends in a slash because the kind of relationship is appended to it: officeDocument for the
    // workbook, worksheet for the sheet.
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    return gmTestZipPackage({
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                                "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
        {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"xl/workbook.xml\"/>"
                        "</Relationships>"},
        {"xl/workbook.xml", "<workbook " + main + "><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                            "</workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet " + main + "><sheetData><row r=\"1\">"
         "<c r=\"A1\"><f>NOSUCHFUNC(1)</f></c>"
         "<c r=\"B1\" t=\"str\"><f>NOSUCHFUNC(2)</f></c>"
         "<c r=\"C1\" t=\"str\"><f>NOSUCHFUNC(3)</f><v></v></c>"
         "<c r=\"D1\"><f>NOSUCHFUNC(4)</f><v>7</v></c>"
         "<c r=\"E1\"><f>1+1</f></c>"
         "</row></sheetData></worksheet>"},
    });
}

// The cells carry no addresses, so their order in the row makes them A1 to E1. B1 claims a float
// but has no office:value, which must not be read as 0; C1 is a string whose one paragraph is
// empty.
QByteArray OdsFile()
{
    const QByteArray namespaces = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                                  "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                                  "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"";
    return gmTestZipPackage({
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
        {"styles.xml", "<office:document-styles " + namespaces + "><office:styles/></office:document-styles>"},
        {"content.xml",
         "<office:document-content " + namespaces + "><office:body><office:spreadsheet>"
         "<table:table table:name=\"S\"><table:table-row>"
         "<table:table-cell table:formula=\"of:=NOSUCHFUNC(1)\"/>"
         "<table:table-cell table:formula=\"of:=NOSUCHFUNC(2)\" office:value-type=\"float\"/>"
         "<table:table-cell table:formula=\"of:=NOSUCHFUNC(3)\" office:value-type=\"string\"><text:p/>"
         "</table:table-cell>"
         "<table:table-cell table:formula=\"of:=NOSUCHFUNC(4)\" office:value-type=\"float\" office:value=\"7\"/>"
         "<table:table-cell table:formula=\"of:=1+1\"/>"
         "</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>"},
    });
}

// A single XML text, so no package is built. B1 holds an empty Number and C1 an empty String: an
// empty Data element has to count as no value under both types, not as 0 or an empty text.
QByteArray XmlssFile()
{
    return "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
           "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet ss:Name=\"S\"><Table><Row>"
           "<Cell ss:Formula=\"=NOSUCHFUNC(1)\"/>"
           "<Cell ss:Formula=\"=NOSUCHFUNC(2)\"><Data ss:Type=\"Number\"></Data></Cell>"
           "<Cell ss:Formula=\"=NOSUCHFUNC(3)\"><Data ss:Type=\"String\"></Data></Cell>"
           "<Cell ss:Formula=\"=NOSUCHFUNC(4)\"><Data ss:Type=\"Number\">7</Data></Cell>"
           "<Cell ss:Formula=\"=1+1\"/>"
           "</Row></Table></Worksheet></Workbook>";
}

// Loads each file into a new book and compares the five shown texts as one string. E1 has no kept
// value in any of the files, so its 2 has to come from calculating 1+1, which shows that the
// engine is at work.
TEST(UncalculableFormulaValues, WithoutAKeptValueTheyShowTheirErrorAndAKeptValueStays)
{
    gmSpreadSheetRegisterXLSXFormats();
    gmSpreadSheetRegisterTextFormats();
    const TFile files[] = {
        {"XLSX", XlsxFile(), TgmSpreadSheetXLSXFormat::Class()},
        {"ODS", OdsFile(), TgmSpreadSheetODSFormat::Class()},
        {"XML Spreadsheet", XmlssFile(), TgmSpreadSheetXMLSSFormat::Class()},
    };
    for (const TFile& file : files) {
        SCOPED_TRACE(file.Name);
        TgmSpreadSheet book;
        // Installed before the load, so the book already has its engine when the formulas of the
        // file come in.
        gmSpreadSheetInstallFormulaEngine(book);
        // QBuffer wants an array it may change, and the files are const. The copy has to outlive
        // the buffer, which works on it through a pointer.
        QByteArray bytes = file.Bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        book.LoadFromStream(buffer, file.Format);
        // The cast is unchecked and relies on the one sheet of each file being a table sheet.
        auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.ActiveSheet());
        QStringList shown;
        for (int column = 0; column < 5; ++column) {
            TgmSpreadSheetCell* cell = sheet->GetCell(0, column);
            // A cell the load did not make leaves a placeholder, so the texts after it keep their
            // places and no null is followed.
            shown << (cell ? cell->DisplayText() : QStringLiteral("(none)"));
        }
        EXPECT_EQ(shown.join(u' '), "#NAME? #NAME? #NAME? 7 2");
    }
}

} // namespace
