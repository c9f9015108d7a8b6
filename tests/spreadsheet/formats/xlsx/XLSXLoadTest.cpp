// Opening XLSX files: the values the file kept for formulas, when the
// workbook calculates on opening, shared formulas placed at every cell of
// their group, and sheets too large to be inflated in one piece.
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formats/zip/Zip.h"
#include "support/ZipPackage.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <QBuffer>
#include <QFile>

#include "support/GlobalFormatSettingsGuard.h"

#include <gtest/gtest.h>

namespace {

struct TLoadBook : TgmSpreadSheet
{
    explicit TLoadBook(bool AAutomatic = true)
    {
        gmSpreadSheetInstallFormulaEngine(*this);
        OptionsBehavior()->SetAutomaticCalculation(AAutomatic);
    }
};

// A package of one sheet "S" with the given rows; calcPr goes into the
// workbook part as written, after the sheet data what follows it.
QByteArray LoadPackage(const QByteArray& rows, const QByteArray& calcPr = {}, const QByteArray& prefix = {},
                   const QByteArray& after = {})
{
    const QByteArray main = "xmlns" + (prefix.isEmpty() ? QByteArray() : ":" + prefix.chopped(1)) +
                            "=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const std::vector<std::pair<QByteArray, QByteArray>> parts = {
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                            "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<workbook " + main + "><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>" + calcPr + "</workbook>"},
        {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                                           "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<" + prefix + "worksheet " + main + "><" + prefix + "sheetData>" + rows + "</" +
                                         prefix + "sheetData>" + after + "</" + prefix + "worksheet>"},
    };
    return gmTestZipPackage(parts);
}

void OpenPackage(TgmSpreadSheet& book, const QByteArray& package)
{
    QBuffer stream;
    stream.setData(package);
    stream.open(QIODevice::ReadOnly);
    book.LoadFromStream(stream, TgmSpreadSheetXLSXFormat::Class());
}

TgmSpreadSheetCell* Cell(TgmSpreadSheet& book, int row, int column)
{
    return dynamic_cast<TgmSpreadSheetTableView*>(book.GetSheetByName(QStringLiteral("S")))->GetCell(row, column);
}

// What a cell shows: "n:3", "s:text", "e:#REF!".
QString ShownText(TgmSpreadSheet& book, const char* reference)
{
    const int column = reference[0] - 'A';
    const int row = QByteArray(reference + 1).toInt() - 1;
    TgmSpreadSheetCell* cell = Cell(book, row, column);
    if (!cell)
        return QStringLiteral("(none)");
    TuiVariant value;
    TgmSpreadSheetFormulaErrorCode error = ecNone;
    static_cast<TgmSpreadSheetTableView*>(cell->View())->GetCellValue(row, column, value, error);
    if (error != ecNone)
        return QStringLiteral("e:") + gmSpreadSheetErrorCodeToString(error);
    if (value.IsBoolean())
        return QStringLiteral("b:%1").arg(value.ToBoolean() ? 1 : 0);
    if (value.IsNumeric())
        return QStringLiteral("n:") + QString::number(value.ToDouble());
    return QStringLiteral("s:") + value.ToString();
}

QString FormulaText(TgmSpreadSheet& book, const char* reference)
{
    TgmSpreadSheetCell* cell = Cell(book, QByteArray(reference + 1).toInt() - 1, reference[0] - 'A');
    return cell && cell->IsFormula() ? book.FormulaController()->FormulaText(cell->GetAsFormula()) : QString();
}

// B1 = 2, B2 = 3; every formula kept a value the file got wrong (or none,
// with AWithoutValue): C1 = B1*10, C2 = C1+1 (text "stale"), C3 = 1/0 kept
// as 7.
QByteArray Rows(bool AWithoutValue = false)
{
    const QByteArray c2 = AWithoutValue ? "<c r=\"C2\"><f>C1+1</f></c>"
                                        : "<c r=\"C2\" t=\"str\"><f>C1+1</f><v>stale</v></c>";
    return "<row r=\"1\"><c r=\"B1\"><v>2</v></c><c r=\"C1\"><f>B1*10</f><v>5</v></c></row>"
           "<row r=\"2\"><c r=\"B2\"><v>3</v></c>" + c2 + "</row>"
           "<row r=\"3\"><c r=\"C3\" t=\"b\"><f>1/0</f><v>1</v></c></row>";
}

QByteArray LoadFixture(const char* name)
{
    QFile f(QStringLiteral(GM_TEST_DATA_DIR "/xlsx/reader/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

QByteArray Saved(TgmSpreadSheet& book, const TgmSpreadSheetCustomFormat* format = nullptr)
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    book.SaveToStream(stream, format);
    return stream.data();
}

// The part of a package, empty when it has none.
QByteArray Part(const QByteArray& package, const char* name)
{
    QBuffer stream;
    stream.setData(package);
    stream.open(QIODevice::ReadOnly);
    TgmZIPStreamReader zip(&stream);
    const TgmZIPFileEntry* entry = zip.Find(name);
    return entry ? zip.ExtractToBytes(*entry) : QByteArray();
}

} // namespace

TEST(XLSXFormulaLoad, KeptValuesShowUntilTheWorkbookCalculates)
{
    TLoadBook book;
    OpenPackage(book, LoadPackage(Rows()));
    EXPECT_EQ(ShownText(book, "C1"), QStringLiteral("n:5"));
    EXPECT_EQ(ShownText(book, "C2"), QStringLiteral("s:stale"));
    EXPECT_EQ(ShownText(book, "C3"), QStringLiteral("b:1"));
    // A change recalculates what depends on it, and only that.
    Cell(book, 0, 1)->SetAsFloat(4);
    book.FormulaController()->AutomaticCalculation();
    EXPECT_EQ(ShownText(book, "C1"), QStringLiteral("n:40"));
    EXPECT_EQ(ShownText(book, "C2"), QStringLiteral("n:41"));
    EXPECT_EQ(ShownText(book, "C3"), QStringLiteral("b:1"));
    // A full calculation replaces every kept value.
    book.FormulaController()->Calculate();
    EXPECT_EQ(ShownText(book, "C3"), QStringLiteral("e:#DIV/0!"));
}

TEST(XLSXFormulaLoad, WhenTheOpenedWorkbookCalculates)
{
    const struct
    {
        const char* Name;
        QByteArray Package;
        bool Automatic;
        const char* C1;
        const char* C2;
    } cases[] = {
        // The file asks for it.
        {"fullCalcOnLoad", LoadPackage(Rows(), "<calcPr calcId=\"191029\" fullCalcOnLoad=\"1\"/>"), true, "n:20", "n:21"},
        {"fullCalcOnLoad off", LoadPackage(Rows(), "<calcPr fullCalcOnLoad=\"0\"/>"), true, "n:5", "s:stale"},
        // A formula without a value (as openpyxl writes them): everything is
        // calculated, the kept values too.
        {"one value missing", LoadPackage(Rows(true)), true, "n:20", "n:21"},
        // By hand: the kept values show, a missing one is 0 until the user
        // calculates.
        {"manual", LoadPackage(Rows(true), "<calcPr calcMode=\"manual\" fullCalcOnLoad=\"1\"/>"), false, "n:5",
         "n:0"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.Name);
        // The file says how its workbook calculates, whatever the workbook
        // it replaces did.
        TLoadBook book(!item.Automatic);
        OpenPackage(book, item.Package);
        EXPECT_EQ(book.OptionsBehavior()->AutomaticCalculation(), item.Automatic);
        EXPECT_EQ(ShownText(book, "C1"), QLatin1String(item.C1));
        EXPECT_EQ(ShownText(book, "C2"), QLatin1String(item.C2));
        book.FormulaController()->Calculate();
        EXPECT_EQ(ShownText(book, "C2"), QStringLiteral("n:21"));
    }
}

TEST(XLSXFormulaLoad, VolatileFormulasAndTheirDependentsRecalculate)
{
    TLoadBook book;
    OpenPackage(book, LoadPackage("<row r=\"1\"><c r=\"A1\"><v>8</v></c><c r=\"B1\"><f>INDIRECT(\"A1\")</f><v>1</v></c>"
                       "<c r=\"C1\"><f>B1*2</f><v>1</v></c><c r=\"D1\"><f>A1*3</f><v>1</v></c></row>"));
    EXPECT_EQ(ShownText(book, "B1"), QStringLiteral("n:8"));
    EXPECT_EQ(ShownText(book, "C1"), QStringLiteral("n:16"));
    EXPECT_EQ(ShownText(book, "D1"), QStringLiteral("n:1"));
}

namespace {

// A shared formula whose master stands in the middle of its group; the
// dependents above it and beside it name cells off the sheet. The file asks
// for a full calculation.
QByteArray SharedFormulasPackage()
{
    return LoadPackage("<row r=\"1\"><c r=\"B1\"><f t=\"shared\" si=\"0\"/><v>0</v></c>"
                   "<c r=\"C1\"><f t=\"shared\" si=\"1\"/><v>0</v></c></row>"
                   "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><f t=\"shared\" ref=\"B1:B4\" si=\"0\">"
                   "A1+$A$2*SUM(A1:A2)</f><v>0</v></c><c r=\"D2\"><f t=\"shared\" si=\"1\"/><v>0</v></c></row>"
                   "<row r=\"3\"><c r=\"A3\"><v>10</v></c><c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>0</v></c>"
                   "<c r=\"C3\"><f t=\"shared\" ref=\"C1:D3\" si=\"1\">B2-1</f><v>0</v></c></row>"
                   "<row r=\"4\"><c r=\"A4\"><v>100</v></c><c r=\"B4\"><f t=\"shared\" si=\"0\"/><v>0</v></c>"
                   "</row><row r=\"5\"><c r=\"A5\"><f t=\"shared\" si=\"1\"/></c></row>",
                   "<calcPr fullCalcOnLoad=\"1\"/>");
}

const std::tuple<const char*, const char*, const char*> SharedFormulaCases[] = {
    {"B2", "=A1+$A$2*SUM(A1:A2)", "n:1"},
    {"B3", "=A2+$A$2*SUM(A2:A3)", "n:12"},
    {"B4", "=A3+$A$2*SUM(A3:A4)", "n:120"},
    {"B1", "=#REF!+$A$2*SUM(#REF!:A1)", "e:#REF!"},
    {"C3", "=B2-1", "n:0"},
    {"D2", "=C1-1", "e:#REF!"},
    {"C1", "=#REF!-1", "e:#REF!"},
    {"A5", "=#REF!-1", "e:#REF!"},
};

} // namespace

TEST(XLSXFormulaLoad, SharedFormulasTakeTheMastersTokensAtTheirCells)
{
    TLoadBook book;
    OpenPackage(book, SharedFormulasPackage());
    for (const auto& [cell, text, value] : SharedFormulaCases) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(FormulaText(book, cell), QLatin1String(text));
        EXPECT_EQ(ShownText(book, cell), QLatin1String(value));
    }
    // The copies read their own cells: a change reaches each of them.
    Cell(book, 2, 0)->SetAsFloat(20);
    book.FormulaController()->AutomaticCalculation();
    EXPECT_EQ(ShownText(book, "B3"), QStringLiteral("n:22"));
    EXPECT_EQ(ShownText(book, "B4"), QStringLiteral("n:140"));
}

TEST(XLSXFormulaLoad, SharedFormulasComeBackThroughOurOwnSaves)
{
    for (const TgmSpreadSheetCustomFormat* format :
         {static_cast<const TgmSpreadSheetCustomFormat*>(TgmSpreadSheetXLSXFormat::Class()),
          static_cast<const TgmSpreadSheetCustomFormat*>(nullptr)}) {
        SCOPED_TRACE(format ? "xlsx" : "native");
        TLoadBook first;
        OpenPackage(first, SharedFormulasPackage());
        QBuffer saved;
        saved.open(QIODevice::ReadWrite);
        first.SaveToStream(saved, format);
        saved.seek(0);
        TLoadBook second;
        if (format)
            second.LoadFromStream(saved, format);
        else
            second.LoadFromStream(saved);
        second.FormulaController()->Calculate();
        for (const auto& [cell, text, value] : SharedFormulaCases) {
            SCOPED_TRACE(cell);
            EXPECT_EQ(FormulaText(second, cell), QLatin1String(text));
            EXPECT_EQ(ShownText(second, cell), QLatin1String(value));
        }
    }
}

TEST(XLSXLoad, SheetsLargerThanAPieceReadWhole)
{
    // About 5 MB of rows: several pieces, cut between rows. A comment makes
    // the reader take the rest whole; a prefix changes the row end tags.
    const struct
    {
        const char* Name;
        QByteArray Prefix;
        QByteArray Comment;
    } cases[] = {
        {"plain", "", ""},
        {"prefixed", "x:", ""},
        {"comment with a row end", "", "<!-- </row> -->"},
        {"processing instruction with a row end", "", "<?pi </row> ?>"},
    };
    constexpr int Rows = 40000;
    for (const auto& item : cases) {
        SCOPED_TRACE(item.Name);
        const QByteArray& p = item.Prefix;
        QByteArray rows;
        for (int row = 1; row <= Rows; ++row) {
            const QByteArray r = QByteArray::number(row);
            rows += "<" + p + "row r=\"" + r + "\"><" + p + "c r=\"A" + r + "\"><" + p + "v>" + r + "</" + p + "v></" +
                    p + "c><" + p + "c r=\"B" + r + "\" t=\"inlineStr\"><" + p + "is><" + p + "t>" +
                    QByteArray(row % 97 + 1, 'x') + "</" + p + "t></" + p + "is></" + p + "c></" + p + "row>";
            if (row == Rows / 2)
                rows += item.Comment;
        }
        TLoadBook book;
        OpenPackage(book, LoadPackage(rows, {}, p, "<" + p + "mergeCells count=\"1\"><" + p + "mergeCell ref=\"C1:D2\"/></" + p +
                                            "mergeCells>"));
        auto* sheet = dynamic_cast<TgmSpreadSheetTableView*>(book.GetSheetByName(QStringLiteral("S")));
        ASSERT_NE(sheet, nullptr);
        int wrong = 0;
        for (int row = 0; row < Rows; ++row) {
            TgmSpreadSheetCell* number = sheet->GetCell(row, 0);
            TgmSpreadSheetCell* text = sheet->GetCell(row, 1);
            if (!number || number->GetAsFloat() != row + 1 || !text || text->GetAsString().size() != (row + 1) % 97 + 1)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(sheet->GetCell(Rows, 0), nullptr);
        // What follows the rows is read too.
        EXPECT_EQ(sheet->MergedCells()->Count(), 1);
    }
}

TEST(XLSXFormulaLoad, ArrayFormulasKeepTheirWholeArea)
{
    // MMULT of two 2 x 2 blocks over C1:D2, with and without the values the
    // writer kept for the array's other cells.
    const QByteArray data = "<row r=\"4\"><c r=\"A4\"><v>1</v></c><c r=\"B4\"><v>2</v></c></row>"
                            "<row r=\"5\"><c r=\"A5\"><v>3</v></c><c r=\"B5\"><v>4</v></c></row>"
                            "<row r=\"7\"><c r=\"A7\"><v>5</v></c><c r=\"B7\"><v>6</v></c></row>"
                            "<row r=\"8\"><c r=\"A8\"><v>7</v></c><c r=\"B8\"><v>8</v></c></row>";
    const QByteArray withValues = "<row r=\"1\"><c r=\"C1\"><f t=\"array\" ref=\"C1:D2\">MMULT(A4:B5,A7:B8)</f>"
                                  "<v>19</v></c><c r=\"D1\"><v>22</v></c></row>"
                                  "<row r=\"2\"><c r=\"C2\"><v>43</v></c><c r=\"D2\"><v>50</v></c></row>";
    const QByteArray anchorOnly =
        "<row r=\"1\"><c r=\"C1\"><f t=\"array\" ref=\"C1:D2\">MMULT(A4:B5,A7:B8)</f><v>19</v></c></row>";
    for (const QByteArray& rows : {withValues, anchorOnly}) {
        SCOPED_TRACE(rows.size());
        TLoadBook first;
        OpenPackage(first, LoadPackage(rows + data));
        first.FormulaController()->Calculate();
        QBuffer saved;
        saved.open(QIODevice::ReadWrite);
        first.SaveToStream(saved, TgmSpreadSheetXLSXFormat::Class());
        saved.seek(0);
        TLoadBook second;
        second.LoadFromStream(saved, TgmSpreadSheetXLSXFormat::Class());
        second.FormulaController()->Calculate();
        for (TgmSpreadSheet* book : {static_cast<TgmSpreadSheet*>(&first), static_cast<TgmSpreadSheet*>(&second)}) {
            EXPECT_EQ(ShownText(*book, "C1"), QStringLiteral("n:19"));
            EXPECT_EQ(ShownText(*book, "D1"), QStringLiteral("n:22"));
            EXPECT_EQ(ShownText(*book, "C2"), QStringLiteral("n:43"));
            EXPECT_EQ(ShownText(*book, "D2"), QStringLiteral("n:50"));
        }
    }
}

TEST(XLSXFormulaLoad, ArrayFormulasShowTheirKeptValuesUntilTheyCalculate)
{
    // A1:A3 hold 1, 2, 3; C1:C3 = {A1:A3*10} kept 7, 8, 9 (not what it
    // calculates to, so the two can be told apart). E1 = C2+F1 reads the
    // array's middle cell, F1 = 0.
    const QByteArray rows =
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"C1\"><f t=\"array\" ref=\"C1:C3\">A1:A3*10</f><v>7</v></c>"
        "<c r=\"E1\"><f>C2+F1</f><v>8</v></c><c r=\"F1\"><v>0</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>2</v></c><c r=\"C2\"><v>8</v></c></row>"
        "<row r=\"3\"><c r=\"A3\"><v>3</v></c><c r=\"C3\"><v>9</v></c></row>";
    const struct
    {
        const char* Name;
        QByteArray CalcPr;
        bool Automatic;
        const char* Shown[3];
        const char* E1; // once F1 is 1
    } cases[] = {
        {"kept", {}, true, {"n:7", "n:8", "n:9"}, "n:9"},
        {"by hand", "<calcPr calcMode=\"manual\" fullCalcOnLoad=\"1\"/>", false, {"n:7", "n:8", "n:9"}, nullptr},
        {"calculated on opening", "<calcPr fullCalcOnLoad=\"1\"/>", true, {"n:10", "n:20", "n:30"}, "n:21"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.Name);
        TLoadBook book(item.Automatic);
        OpenPackage(book, LoadPackage(rows, item.CalcPr));
        for (int i = 0; i < 3; ++i) {
            const QByteArray cell = "C" + QByteArray::number(i + 1);
            EXPECT_EQ(ShownText(book, cell.constData()), QLatin1String(item.Shown[i])) << cell.constData();
        }
        const QByteArray sheet = Part(Saved(book, TgmSpreadSheetXLSXFormat::Class()), "xl/worksheets/sheet1.xml");
        const QByteArray anchor = QByteArray("A1:A3*10</f><v>") + (item.Shown[0] + 2) + "</v>";
        EXPECT_TRUE(sheet.contains(anchor)) << sheet.toStdString();
        if (item.E1) {
            // A formula calculated again reads the array as it shows.
            Cell(book, 0, 5)->SetAsFloat(1);
            book.FormulaController()->AutomaticCalculation();
            EXPECT_EQ(ShownText(book, "E1"), QLatin1String(item.E1));
            EXPECT_EQ(ShownText(book, "C1"), QLatin1String(item.Shown[0]));
        }
        book.FormulaController()->Calculate();
        EXPECT_EQ(ShownText(book, "C1"), QStringLiteral("n:10"));
        EXPECT_EQ(ShownText(book, "C2"), QStringLiteral("n:20"));
        EXPECT_EQ(ShownText(book, "C3"), QStringLiteral("n:30"));
    }
}

TEST(XLSXFormulaLoad, FormulasTheProgramCannotCalculateKeepTheFilesValues)
{
    // Written by XlsxWriter, which asks for a full calculation on opening.
    // B1:B3 hold 1, 2, 3. The formulas are shown in the C locale's syntax.
    TLocaleGuard locale(QLocale::c());
    struct TCase
    {
        const char* Cell;
        const char* Formula;
        const char* Shown;
    };
    const TCase cases[] = {
        {"A1", "=_xlfn.TEXTJOIN(\"-\",TRUE,B1:B3)", "s:1-2-3"}, // a newer function
        {"A2", "=FISHER(0.5)", "n:0.549306"},                     // no handler yet
        {"A3", "=_xludf.MYFUNC(B1)", "n:42"},                     // user-defined
        {"A4", "=UNDEFINEDNAME*2", "n:10"},                       // a name no one defined
        {"A5", "=_xlfn.XLOOKUP(2,B1:B3,B1:B3)", "n:2"},           // a one-cell dynamic array
        {"A6", "=SUM(B1:B3)", "n:6"},                             // calculated
        {"A7", "=A3+1", "n:43"},                                  // calculated from a kept value
        {"A8", "=_xlfn.IFS(B1>5,1,TRUE,7)", "n:7"},
        {"E4", "=SUBTOTAL(103,[Column4])", "n:2"}, // a table's total row: does not parse
    };
    auto check = [&cases](TgmSpreadSheet& ABook, const char* AWhen) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(AWhen) + ", " + c.Cell);
            EXPECT_EQ(FormulaText(ABook, c.Cell), QLatin1String(c.Formula));
            EXPECT_EQ(ShownText(ABook, c.Cell), QLatin1String(c.Shown));
        }
    };
    TLoadBook book;
    OpenPackage(book, LoadFixture("xlsxwriter_uncomputable.xlsx"));
    check(book, "opened");
    book.FormulaController()->Calculate();
    check(book, "calculated in full");

    const QByteArray saved = Saved(book, TgmSpreadSheetXLSXFormat::Class());
    const QByteArray sheet = Part(saved, "xl/worksheets/sheet1.xml");
    for (const char* written : {"<f>SUBTOTAL(103,[Column4])</f><v>2</v>", "<f>_xludf.MYFUNC(B1)</f><v>42</v>",
                                "t=\"str\"><f>_xlfn.TEXTJOIN(&quot;-&quot;,TRUE,B1:B3)</f><v>1-2-3</v>"})
        EXPECT_TRUE(sheet.contains(written)) << written << "\n" << sheet.toStdString();
    TLoadBook again;
    OpenPackage(again, saved);
    check(again, "saved and opened");
    // The native format, which undo snapshots use too.
    const QByteArray native = Saved(book);
    QBuffer nativeStream;
    nativeStream.setData(native);
    nativeStream.open(QIODevice::ReadOnly);
    TLoadBook copy;
    copy.LoadFromStream(nativeStream);
    check(copy, "native copy");

    // Once a cell they read changes, what the engine makes of them shows;
    // the others keep the file's values.
    Cell(book, 0, 1)->SetAsFloat(5);
    book.FormulaController()->AutomaticCalculation();
    for (const char* cell : {"A1", "A3", "A5", "A7"})
        EXPECT_EQ(ShownText(book, cell), QStringLiteral("e:#NAME?")) << cell;
    EXPECT_EQ(ShownText(book, "A2"), QStringLiteral("n:0.549306"));
    EXPECT_EQ(ShownText(book, "A4"), QStringLiteral("n:10"));
    EXPECT_EQ(ShownText(book, "A6"), QStringLiteral("n:10"));
    EXPECT_EQ(ShownText(book, "E4"), QStringLiteral("n:2"));
}

TEST(XLSXFormulaLoad, ReferencesToOtherWorkbooksKeepTheirTextAndValues)
{
    // LibreOffice wrote the references with their external link part, and
    // #N/A as the values it could not fetch; C1 holds 1.
    TLoadBook book;
    OpenPackage(book, LoadFixture("libreoffice_external.xlsx"));
    book.FormulaController()->Calculate();
    // The user sees the other workbook's name in place of its number.
    EXPECT_EQ(FormulaText(book, "B1"), QStringLiteral("=[../source.xlsx]Sheet1!A1*2+C1"));
    EXPECT_EQ(ShownText(book, "A1"), QStringLiteral("e:#N/A"));
    EXPECT_EQ(ShownText(book, "B1"), QStringLiteral("e:#N/A"));
    const QByteArray saved = Saved(book, TgmSpreadSheetXLSXFormat::Class());
    const QByteArray sheet = Part(saved, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheet.contains("<f>[1]Sheet1!A1</f><v>#N/A</v>")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<f>[1]Sheet1!A1*2+C1</f><v>#N/A</v>")) << sheet.toStdString();
    EXPECT_TRUE(Part(saved, "xl/externalLinks/_rels/externalLink1.xml.rels").contains("source.xlsx"));

    // A number that names no link of the workbook keeps its number, not
    // read back as a sheet of this one.
    TLoadBook lone;
    OpenPackage(lone, LoadPackage("<row r=\"1\"><c r=\"A1\"><f>[2]Other!B2</f><v>8</v></c>"
                       "<c r=\"B1\"><f>SUM([2]Other!B2:C3)+C1</f><v>9</v></c><c r=\"C1\"><v>1</v></c></row>"
                       "<row r=\"2\"><c r=\"A2\"><f>A1*2</f><v>16</v></c></row>"));
    lone.FormulaController()->Calculate();
    EXPECT_EQ(FormulaText(lone, "A1"), QStringLiteral("=[2]Other!B2"));
    EXPECT_EQ(FormulaText(lone, "B1"), QStringLiteral("=SUM([2]Other!B2:C3)+C1"));
    EXPECT_EQ(ShownText(lone, "A1"), QStringLiteral("n:8"));
    EXPECT_EQ(ShownText(lone, "B1"), QStringLiteral("n:9"));
    EXPECT_EQ(ShownText(lone, "A2"), QStringLiteral("n:16"));
    const QByteArray part = Part(Saved(lone, TgmSpreadSheetXLSXFormat::Class()), "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(part.contains("<f>[2]Other!B2</f><v>8</v>")) << part.toStdString();
    // The other workbook cannot be read from here.
    Cell(lone, 0, 2)->SetAsFloat(2);
    lone.FormulaController()->AutomaticCalculation();
    EXPECT_TRUE(ShownText(lone, "B1").startsWith(u"e:")) << ShownText(lone, "B1").toStdString();
    EXPECT_EQ(ShownText(lone, "A1"), QStringLiteral("n:8"));
}

// A damaged sheet with an end tag that has no name ("</"): the reader
// repairs the markup around it and keeps the cells it can read.
TEST(XLSXLoad, EndTagsWithoutANameAreRepairedAround)
{
    TLoadBook book;
    OpenPackage(book, LoadFixture("xlsx-empty-end-tag.xlsx"));
    EXPECT_EQ(ShownText(book, "A1"), "n:1");
    EXPECT_EQ(ShownText(book, "C1"), "n:3");
}
