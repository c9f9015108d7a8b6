// The ODS reader against files written by LibreOffice and Gnumeric
// (tests/data/ods: features.fods is the hand-written source, features.ods
// LibreOffice's package of it, gnumeric.ods Gnumeric's package of that; the
// CSV files are LibreOffice's own reading of each package, texts as shown),
// and against hostile packages built here.

#include "platform/Exception.h"
#include "spreadsheet/formats/ods/ODSFormat.h"
#include "spreadsheet/formats/ods/ODSReader.h"
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formats/zip/Zip.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/conditional/ConditionalFormatting.h"
#include "spreadsheet/model/conditional/ConditionalFormattingIconSet.h"
#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"
#include "spreadsheet/model/io/FormatRegistry.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"
#include "spreadsheet/model/print/PrintOptions.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"

#include "support/GlobalFormatSettingsGuard.h"
#include "support/ODSPackage.h"
#include "support/ZipPackage.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The workbook most tests load into. The formula engine goes in with the constructor, so a book is
// ready for a file's formulas and for Calculate() before its first load. Tests make a new book for
// each package, which keeps sheets, names and settings of one load out of the next.
struct TReaderBook : TgmSpreadSheet
{
    TReaderBook() { gmSpreadSheetInstallFormulaEngine(*this); }
};

// GM_TEST_DATA_DIR must be a string literal, since it is joined to "/ods/" at compile time. The
// open is checked with EXPECT because an ASSERT returns without a value and would not compile in
// this function; a file that cannot be opened is therefore reported and the test goes on with an
// empty array.
QByteArray ReaderFixture(const QString& AName)
{
    QFile file(QStringLiteral(GM_TEST_DATA_DIR "/ods/") + AName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AName.toStdString();
    return file.readAll();
}

// Reads the bytes with the ODS format named outright, so neither an extension nor a look at the
// content chooses the reader. The format is registered on each call, which lets any test run alone
// or in any order. Errors of the load pass through to the caller; TryLoad below turns them into
// text.
void LoadODS(TgmSpreadSheet& ABook, const QByteArray& ABytes)
{
    gmSpreadSheetRegisterODSFormat();
    QBuffer buffer;
    // The data must be set before the buffer is opened: QBuffer ignores setData while it is open.
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    ABook.LoadFromStream(buffer, TgmSpreadSheetODSFormat::Class());
}

// Null both for a caption that no sheet has and for a sheet that is not a table view. Tests that
// dereference the result at once count on the load having made that sheet.
TgmSpreadSheetTableView* Sheet(TgmSpreadSheet& ABook, const QString& ACaption)
{
    return dynamic_cast<TgmSpreadSheetTableView*>(ABook.GetSheetByName(ACaption));
}

// Takes a reference as a user writes it: "D8" parses to column 3 and row 7, counted from zero. The
// parser gives the column first while GetCell wants the row first, so the two change places here.
// Null means that the sheet or the cell does not exist.
TgmSpreadSheetCell* CellAt(TgmSpreadSheet& ABook, const QString& ASheet, const QString& AReference)
{
    int column = -1, row = -1;
    gmSpreadSheetParseCellReference(AReference, column, row);
    TgmSpreadSheetTableView* sheet = Sheet(ABook, ASheet);
    return sheet ? sheet->GetCell(row, column) : nullptr;
}

// The rows of a CSV file of LibreOffice's (",", quotes doubled, line
// breaks inside quotes).
std::vector<QStringList> ReadCSV(const QByteArray& AText)
{
    // One empty row stands ready from the start, so rows.back() is valid for the first character
    // whatever it is.
    std::vector<QStringList> rows(1);
    QString field;
    bool quoted = false;
    const QString text = QString::fromUtf8(AText);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // The doubled quote has to be tested before the closing one, or the first of the pair
            // would end the field. The extra step over i skips the second quote: the quoted field
            // "a ""b""" reads as a "b".
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                // Inside quotes commas, line feeds and carriage returns are plain text and go into
                // the field unchanged.
                field += c;
            }
        } else if (c == u'"') {
            // The quote itself is not stored. It opens a quoted stretch wherever it stands outside
            // one, also after other characters of the same field.
            quoted = true;
        } else if (c == u',') {
            rows.back() << field;
            field.clear();
        } else if (c == u'\n') {
            // A line feed outside quotes closes the field and the row together, and an empty row
            // is opened for what follows. After a final line feed that row stays empty, which the
            // end of the function deals with.
            rows.back() << field;
            field.clear();
            rows.emplace_back();
        } else if (c != u'\r') {
            // Carriage returns outside quotes do not get here, so files with CR LF and with LF
            // line ends give the same rows.
            field += c;
        }
    }
    // Completes a last line that has no line feed: "a," ends with an empty field but a row already
    // holding "a", and gives the two fields "a" and "". With nothing pending, the row opened by
    // the last line feed is dropped, so "a,b" and "a,b" with a line feed both give one row, and
    // empty text gives none.
    if (!field.isEmpty() || !rows.back().isEmpty())
        rows.back() << field;
    else
        rows.pop_back();
    return rows;
}

// Every cell's shown text against LibreOffice's reading of the package.
void ExpectShownAsOracle(TgmSpreadSheet& ABook, const QString& ASheet, const QString& ACsv)
{
    TgmSpreadSheetTableView* sheet = Sheet(ABook, ASheet);
    // A failed ASSERT leaves this helper and not the test that called it, so the caller goes on to
    // its next sheet.
    ASSERT_NE(sheet, nullptr) << ASheet.toStdString();
    // An unreadable CSV file gives no rows and nothing to compare, but ReaderFixture has then
    // already reported a failure.
    const std::vector<QStringList> rows = ReadCSV(ReaderFixture(ACsv));
    // The CSV file sets the extent of the comparison: cells of the sheet below its last row or to
    // the right of a row's last field are not looked at.
    for (int row = 0; row < int(rows.size()); ++row)
        for (int column = 0; column < rows[size_t(row)].size(); ++column) {
            TgmSpreadSheetCell* cell = sheet->GetCell(row, column);
            // A cell that was not created counts as empty text, so the test does not ask whether
            // an empty field has a cell object behind it.
            QString shown = cell ? cell->DisplayText() : QString();
            const QString& expected = rows[size_t(row)][column];
            // LibreOffice's CSV export drops a line break inside a
            // paragraph (text:line-break), which the cell keeps.
            if (!expected.contains(u'\n'))
                shown.remove(u'\n');
            EXPECT_EQ(shown.toStdString(), expected.toStdString())
                << ASheet.toStdString() << " row " << row + 1 << " column " << column + 1;
        }
}

} // namespace

// The same two sheets are read from packages of two different writers, each against its own pair
// of CSV files. The CSV names are built from the package's name, with "MySheet" standing for the
// sheet "My Sheet".
TEST(ODSReader, CellsMatchLibreOfficeReading)
{
    for (const QString& name : {QStringLiteral("features"), QStringLiteral("gnumeric")}) {
        SCOPED_TRACE(name.toStdString());
        TReaderBook book;
        LoadODS(book, ReaderFixture(name + QStringLiteral(".ods")));
        // Checked before the cells, so that a missing or surplus sheet is reported as such and not
        // as a list of differing texts.
        ASSERT_EQ(book.SheetCount(), 2);
        ExpectShownAsOracle(book, QStringLiteral("Data"), name + QStringLiteral("-Data.csv"));
        ExpectShownAsOracle(book, QStringLiteral("My Sheet"), name + QStringLiteral("-MySheet.csv"));
    }
}

// Works in three steps whose order matters. The values from the file are collected first, then the
// formula texts are compared, and after that the workbook calculates and must arrive at the
// collected values. Collecting after Calculate() would compare the calculation with itself.
TEST(ODSReader, FormulasReadAsTheProgramWritesThemAndCalculateToTheKeptValues)
{
    TReaderBook book;
    LoadODS(book, ReaderFixture(QStringLiteral("features.ods")));
    const struct
    {
        const char* Sheet;
        const char* Cell;
        // The text expected in the workbook's own notation: commas between arguments, "!" after a
        // sheet name, quotes around a name with a blank. "Data!C8" inside the sheet Data keeps its
        // sheet name, so an explicit sheet is not dropped for being the formula's own.
        const char* Text;
    } cases[] = {
        {"Data", "D1", "=B1+C1"},
        {"Data", "E1", "=SUM(B1:C1,10)"},
        {"Data", "F1", "='My Sheet'!A1*2"},
        {"Data", "G1", "=IF(B1>1,\"big\",\"small\")"},
        {"Data", "C2", "=A2*$B$1"},
        {"Data", "D8", "=C8+C$8+Data!C8"},
        {"My Sheet", "B1", "=Data!B1*A1"},
        {"My Sheet", "C1", "=Total+1"},
    };
    // Runs parallel to the cases: entry i belongs to cases[i]. The ASSERTs in the filling loop end
    // the test before an entry could be skipped, so the index used after the calculation stays in
    // step.
    std::vector<TuiVariant> kept;
    for (const auto& c : cases) {
        TgmSpreadSheetCell* cell = CellAt(book, QString::fromUtf8(c.Sheet), QString::fromUtf8(c.Cell));
        ASSERT_NE(cell, nullptr) << c.Cell;
        ASSERT_TRUE(cell->IsFormula()) << c.Cell;
        kept.push_back(cell->GetAsVariant());
    }
    // Formula texts show in the workbook's own notation, once the load's
    // settings are gone.
    for (const auto& c : cases)
        EXPECT_EQ(CellAt(book, QString::fromUtf8(c.Sheet), QString::fromUtf8(c.Cell))->GetAsFormula()->AsText().toStdString(),
                  c.Text)
            << c.Cell;
    book.FormulaController()->Calculate();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TuiVariant value =
            CellAt(book, QString::fromUtf8(cases[i].Sheet), QString::fromUtf8(cases[i].Cell))->GetAsVariant();
        // Compared as text, so a value that is stored as another numeric type after the
        // calculation still passes when it prints the same.
        EXPECT_EQ(value.ToString(), kept[i].ToString()) << cases[i].Cell;
    }
}

// One load of features.ods serves all the checks, from sizes and merges to styles, rich text,
// links and names. The expected numbers are those of the hand-written source, and rows and columns
// count from zero in the calls that take indices.
TEST(ODSReader, LayoutStylesTextLinksAndNames)
{
    TReaderBook book;
    LoadODS(book, ReaderFixture(QStringLiteral("features.ods")));
    // Bound to a reference without a check, so the sheet Data has to exist for anything below to
    // run.
    TgmSpreadSheetTableView& data = *Sheet(book, QStringLiteral("Data"));

    // Widths of 1 and 2 inches at 96 pixels to the inch; the hidden column
    // and row; a row of fixed height (0.5in).
    EXPECT_EQ(data.Columns()->GetItem(0)->Size(), 96);
    EXPECT_EQ(data.Columns()->GetItem(1)->Size(), 192);
    EXPECT_FALSE(data.Columns()->GetItem(2)->Visible());
    EXPECT_FALSE(data.Rows()->GetItem(4)->Visible());
    EXPECT_EQ(data.Rows()->GetItem(3)->Size(), 48);
    // The trailing million empty rows and the sixteen thousand columns of
    // the default style made nothing.
    EXPECT_LT(data.Rows()->Count(), 16);
    EXPECT_LT(data.Columns()->Count(), 16);
    // B1 lies in a column of the file that has a width of its own, and its cell style must still
    // be the default one.
    EXPECT_TRUE(CellAt(book, QStringLiteral("Data"), QStringLiteral("B1"))->StyleHandle()->IsDefault());

    // A 2 x 2 merge with a cell to its right; the covered cells below took
    // their columns (C8 is 6, not shifted).
    ASSERT_EQ(data.MergedCells()->Count(), 1);
    // The area holds zero-based cell indices with both ends included, so A7:B8 is left 0, top 6,
    // right 1 and bottom 7.
    const TRect merged = data.MergedCells()->Items(0)->Area();
    EXPECT_EQ(merged.Left, 0);
    EXPECT_EQ(merged.Top, 6);
    EXPECT_EQ(merged.Right, 1);
    EXPECT_EQ(merged.Bottom, 7);
    EXPECT_EQ(CellAt(book, QStringLiteral("Data"), QStringLiteral("C7"))->GetAsVariant().ToDouble(), 5);
    EXPECT_EQ(CellAt(book, QStringLiteral("Data"), QStringLiteral("C8"))->GetAsVariant().ToDouble(), 6);

    // Styles: the named parent's fill, border and font survive in an
    // automatic style that adds italics; wrap, centring and a red double
    // bottom line.
    const TgmSpreadSheetCellStyleHandle* heading = CellAt(book, QStringLiteral("Data"), QStringLiteral("A1"))->StyleHandle();
    // F6 has the automatic style built on the heading's style. It is checked for what it inherits,
    // the yellow fill, the bold font and the border, and for the italics it adds; a reader that
    // took the automatic style alone would lose the first three.
    const TgmSpreadSheetCellStyleHandle* child = CellAt(book, QStringLiteral("Data"), QStringLiteral("F6"))->StyleHandle();
    EXPECT_EQ(heading->Brush()->BackgroundColor, uiRGB(255, 255, 0));
    EXPECT_TRUE(heading->Font()->Style.Contains(fsBold));
    EXPECT_EQ(heading->Font()->Size, 14);
    EXPECT_EQ(heading->Font()->Color, uiRGB(0, 0, 255));
    EXPECT_EQ(heading->Borders()->BorderStyle[0], sscbsThin);
    EXPECT_EQ(child->Brush()->BackgroundColor, uiRGB(255, 255, 0));
    EXPECT_TRUE(child->Font()->Style.Contains(fsBold));
    EXPECT_TRUE(child->Font()->Style.Contains(fsItalic));
    EXPECT_EQ(child->Borders()->BorderStyle[3], sscbsThin);
    const TgmSpreadSheetCellStyleHandle* wrapped = CellAt(book, QStringLiteral("Data"), QStringLiteral("A6"))->StyleHandle();
    EXPECT_TRUE(wrapped->States().Contains(csWordWrap));
    EXPECT_EQ(wrapped->AlignHorz(), ssahCenter);
    EXPECT_EQ(wrapped->AlignVert(), ssavCenter);
    // Index 3 of the border arrays is the bottom edge, the one to which the source gives the red
    // double line.
    EXPECT_EQ(wrapped->Borders()->BorderStyle[3], sscbsDouble);
    EXPECT_EQ(wrapped->Borders()->BorderColor[3], uiRGB(255, 0, 0));
    // Number formats: literal text stays literal.
    EXPECT_EQ(CellAt(book, QStringLiteral("Data"), QStringLiteral("B4"))->StyleHandle()->DataFormat()->FormatCode().toStdString(), "0 \"days\"");

    // Text: "a  b", two paragraphs, a bold run inside a plain text.
    EXPECT_EQ(CellAt(book, QStringLiteral("Data"), QStringLiteral("A6"))->GetAsString().toStdString(), "a  b");
    EXPECT_EQ(CellAt(book, QStringLiteral("Data"), QStringLiteral("B6"))->GetAsString().toStdString(), "line one\nline two");
    EXPECT_EQ(CellAt(book, QStringLiteral("Data"), QStringLiteral("C6"))->GetAsString().toStdString(), "plain bold tail");
    // A span's font is the cell's font with the span's own properties: in
    // a 14-point bold heading an italic span is 14-point bold italic.
    {
        // The cast gives null for a string without formatting, so the ASSERT below also proves
        // that the span made the text a rich one.
        auto* text = dynamic_cast<TgmSpreadSheetFormattedSharedString*>(
            CellAt(book, QStringLiteral("Data"), QStringLiteral("G6"))->GetAsSharedString());
        ASSERT_NE(text, nullptr);
        // The last run is taken rather than one at a fixed index, so the check holds however many
        // runs the reader makes for the text before the span.
        const TgmSpreadSheetFormattedSharedStringRun& last = text->Runs().Items(text->Runs().Count() - 1);
        // Positions count from zero: the italic span begins at the sixth character.
        EXPECT_EQ(last.StartIndex, 5);
        ASSERT_NE(last.FontHandle(), nullptr);
        EXPECT_EQ(last.FontHandle()->Size, 14);
        EXPECT_TRUE(last.FontHandle()->Style.Contains(fsBold));
        EXPECT_TRUE(last.FontHandle()->Style.Contains(fsItalic));
    }

    // Links: a place in the workbook whose sheet name holds a blank, and a
    // web address.
    ASSERT_NE(data.Hyperlinks()->FindItem(5, 3), nullptr);
    // FindItem takes the row first, so this is D6. A place in the workbook is kept as a
    // formula-like text with a leading "=" and "!" after the sheet, and the web address in E6 is
    // kept as it is.
    EXPECT_EQ(data.Hyperlinks()->FindItem(5, 3)->Value().toStdString(), "='My Sheet'!A1");
    ASSERT_NE(data.Hyperlinks()->FindItem(5, 4), nullptr);
    EXPECT_EQ(data.Hyperlinks()->FindItem(5, 4)->Value().toStdString(), "https://example.org/");

    // The formula =Total+1 in C1 of My Sheet reads this name, so losing it would also show in the
    // formula test.
    ASSERT_NE(book.DefinedNames()->GetItemByName(QStringLiteral("Total"), nullptr), nullptr);
}

// Follows the way from a sheet to its page: what the file keeps in master pages and page layouts
// has to arrive in the print options of the sheet using them. The two sheets have different pages,
// so a reader that gave both the same one would fail.
TEST(ODSReader, PageSetupFromMasterPagesAndLayouts)
{
    TReaderBook book;
    LoadODS(book, ReaderFixture(QStringLiteral("features.ods")));
    const TgmSpreadSheetTableViewOptionsPrint& data = *Sheet(book, QStringLiteral("Data"))->OptionsPrint();
    const TgmSpreadSheetTableViewOptionsPrintHeaderFooter& texts = data.HeaderFooter();
    // Fields are the print options' codes; a literal "&" is doubled; the
    // left-page header is the even pages' one.
    EXPECT_EQ(texts.CommonHeader().LeftSection().toStdString(), "Left && &A");
    // A left and a right section of one header are told apart here, and page number and page count
    // become the codes &P and &N inside the literal text.
    EXPECT_EQ(texts.CommonHeader().RightSection().toStdString(), "Page &P of &N");
    EXPECT_EQ(texts.EvenPagesHeader().CenterSection().toStdString(), "Even page");
    EXPECT_EQ(texts.CommonFooter().CenterSection().toStdString(), "Footer text");
    // The file gives the left pages a header but no footer of their own. The even footer has to
    // stay empty and must not be filled with the common "Footer text".
    EXPECT_TRUE(texts.EvenPagesFooter().CenterSection().isEmpty());
    const TgmSpreadSheetTableViewOptionsPrintPage& page = data.Page();
    // Margins are in inches. EXPECT_DOUBLE_EQ allows for the last bits, which a length converted
    // from text may miss.
    EXPECT_DOUBLE_EQ(page.Margins().Left(), 0.7);
    EXPECT_DOUBLE_EQ(page.Margins().Bottom(), 0.6);
    // Header heights keep their fraction of an inch.
    EXPECT_DOUBLE_EQ(page.Margins().Header(), 0.4);
    EXPECT_DOUBLE_EQ(page.Margins().Footer(), 0.3);
    EXPECT_EQ(page.Orientation(), oppoLandscape);
    EXPECT_EQ(page.Scale(), 80);
    EXPECT_EQ(page.FirstPageNumber(), 3u);
    EXPECT_DOUBLE_EQ(page.Paper().CustomSize().X(), 8.5);
    EXPECT_EQ(data.Printing().PageOrder(), opppOverThenDown);
    // Both directions are checked, one bTrue and one bFalse, so centring read onto the wrong axis
    // fails, as does centring applied to both.
    EXPECT_EQ(data.Printing().VerticalCentered(), bTrue);
    EXPECT_EQ(data.Printing().HorizontalCentered(), bFalse);
    EXPECT_EQ(data.Source().GridLines(), bTrue);
    EXPECT_EQ(data.Source().Headers(), bTrue);
    // LibreOffice's default page: the sheet's name above, the page below.
    const TgmSpreadSheetTableViewOptionsPrintHeaderFooter& other =
        Sheet(book, QStringLiteral("My Sheet"))->OptionsPrint()->HeaderFooter();
    // The second sheet proves that the fields also work in a centre section and that nothing of
    // the first sheet's page, such as "Left && &A", has leaked into it.
    EXPECT_EQ(other.CommonHeader().CenterSection().toStdString(), "&A");
    EXPECT_EQ(other.CommonFooter().CenterSection().toStdString(), "Page &P");
}

// Loads a file with one frozen and one split sheet. A frozen position is the index of the last
// frozen column or row, so one column gives 0, two rows give 1, and -1 means that nothing is
// frozen.
TEST(ODSReader, OnlyAFrozenViewFreezes)
{
    TReaderBook book;
    LoadODS(book, ReaderFixture(QStringLiteral("views.ods")));
    TgmSpreadSheetTableView& data = *Sheet(book, QStringLiteral("Data"));
    TgmSpreadSheetTableView& other = *Sheet(book, QStringLiteral("My Sheet"));
    // The file was saved with its second sheet in front, and the index must be that sheet's own
    // and not the default first one.
    EXPECT_EQ(book.ActiveSheetIndex(), other.Index());
    // Frozen after one column and two rows.
    EXPECT_EQ(data.FrozenColumn(), 0);
    EXPECT_EQ(data.FrozenRow(), 1);
    EXPECT_EQ(data.Options()->ZoomFactor(), 120);
    // The focus is a zero-based cell: column 2 and row 3 are C4.
    EXPECT_EQ(data.Selection()->FocusedColumn(), 2);
    EXPECT_EQ(data.Selection()->FocusedRow(), 3);
    // Scrolled to row 6 and column E beyond the frozen part.
    EXPECT_EQ(data.ViewInfo()->FirstScrollableRow(), 5);
    EXPECT_EQ(data.ViewInfo()->FirstScrollableColumn(), 4);
    // A split window at 300 and 250 pixels is no frozen pane.
    EXPECT_EQ(other.FrozenColumn(), -1);
    EXPECT_EQ(other.FrozenRow(), -1);
}

namespace {

// A package of the three parts every ODS file has: the automatic styles
// and the spreadsheet's content as given.
QByteArray ReaderPackage(const QByteArray& ASpreadSheet, const QByteArray& AStyles = {},
                   const QByteArray& AMimeType = "application/vnd.oasis.opendocument.spreadsheet")
{
    // Both arguments are raw XML and are put in without escaping, so a caller writes &gt; and
    // &quot; itself. AStyles lands inside office:styles of styles.xml, ASpreadSheet inside
    // office:spreadsheet of content.xml. The media type is the first entry, as the OpenDocument
    // package format wants it.
    return gmTestZipPackage({
        {"mimetype", AMimeType},
        {"styles.xml", "<office:document-styles " + gmTestODSNamespaces + "><office:styles>" + AStyles +
                           "</office:styles></office:document-styles>"},
        {"content.xml", "<office:document-content " + gmTestODSNamespaces + "><office:body><office:spreadsheet>" +
                            ASpreadSheet + "</office:spreadsheet></office:body></office:document-content>"},
    });
}

// ARows may be any children of a table, such as columns, row groups or conditional formats, and
// not rows alone. The default name "S" is the one the tests look up, and the one their references
// like S.A1 point to.
QByteArray Table(const QByteArray& ARows, const QByteArray& AName = "S")
{
    return "<table:table table:name=\"" + AName + "\">" + ARows + "</table:table>";
}

// Loads the bytes; the error's message, empty when the load succeeded.
QString TryLoad(TgmSpreadSheet& ABook, const QByteArray& ABytes)
{
    try {
        LoadODS(ABook, ABytes);
    } catch (const EgmException& e) {
        // An error without a message becomes "(error)", because an empty result is kept for
        // success. Exceptions of other types are not caught here and fail the test that called.
        return e.Message().isEmpty() ? QStringLiteral("(error)") : e.Message();
    }
    return QString();
}

// "(none)" tells a cell that does not exist from one that exists and shows an empty text, which
// DisplayText alone could not do.
QString Shown(TgmSpreadSheet& ABook, const QString& ASheet, const QString& AReference)
{
    TgmSpreadSheetCell* cell = CellAt(ABook, ASheet, AReference);
    return cell ? cell->DisplayText() : QStringLiteral("(none)");
}

} // namespace

// Has two halves. In the first, each package must raise an error and leave the workbook loaded
// before it in place; in the second, one package full of huge repeat counts must load, with the
// counts cut to the sheet's size.
TEST(ODSReader, HostilePackagesFailClearlyOrClampAndKeepThePreviousWorkbook)
{
    const QByteArray good = ReaderFixture(QStringLiteral("features.ods"));
    // Content that inflates past the reader's bound at a thousand times its
    // packed size: refused before it is read whole.
    QByteArray filler;
    // 70 times 1,048,576 is 73,400,320 blanks. Being all alike, they pack to a small fraction of
    // that, which is what the case below needs.
    filler.fill(' ', qsizetype(70) << 20);
    const struct
    {
        const char* What;
        QByteArray Bytes;
        // A part of the message that has to appear. The empty string is contained in any message,
        // so those cases ask only that some error is reported.
        const char* Message;
    } failures[] = {
        {"not a package", QByteArray("PK\x03\x04 not really"), ""},
        {"a media type with a line break", ReaderPackage(Table(""), {}, "application/vnd.oasis.opendocument.spreadsheet\n"),
         "Unsupported document type"},
        {"a text document", ReaderPackage(Table(""), {}, "application/vnd.oasis.opendocument.text"), "Unsupported document type"},
        {"no content part", gmTestZipPackage({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                              {"styles.xml", "<office:document-styles/>"}}),
         "content.xml"},
        {"no styles part", gmTestZipPackage({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                             {"content.xml", "<office:document-content/>"}}),
         "styles.xml"},
        {"truncated", good.left(good.size() / 2), ""},
        {"a ZIP bomb", ReaderPackage(Table("") + filler), ""},
        // A million rows of 16,384 cells, in a few bytes.
        {"repeats beyond any load",
         ReaderPackage(Table("<table:table-row table:number-rows-repeated=\"1000000\"><table:table-cell "
                       "table:number-columns-repeated=\"2000000000\" office:value-type=\"float\" office:value=\"1\"/>"
                       "</table:table-row><table:table-row/>")),
         "repeats more cells"},
    };
    for (const auto& failure : failures) {
        // A new book with the good file in it for each case, so one failed load cannot hide what
        // the next does to the workbook.
        TReaderBook book;
        LoadODS(book, good);
        const QString error = TryLoad(book, failure.Bytes);
        EXPECT_FALSE(error.isEmpty()) << failure.What;
        // The message is searched and not compared whole, so the rest of its wording may change
        // without touching the table.
        EXPECT_TRUE(error.contains(QLatin1String(failure.Message))) << failure.What << ": " << error.toStdString();
        EXPECT_EQ(Shown(book, QStringLiteral("Data"), QStringLiteral("A1")), QStringLiteral("Header")) << failure.What;
    }

    // Clamped, not refused: a hidden column repeated two billion times
    // makes items up to the sheet's end; a hidden row block that runs to
    // the end makes one; a row of two billion cells fills the sheet's
    // columns only; an array formula spanning the sheet keeps its cell;
    // elements nested 100,000 deep are passed over.
    const QByteArray deep = QByteArray("<table:x>").repeated(100000) + QByteArray("</table:x>").repeated(100000);
    // This book starts empty, since the load is expected to succeed and there is no earlier
    // content to keep.
    TReaderBook clamped;
    EXPECT_EQ(TryLoad(clamped,
                      ReaderPackage(Table("<table:table-column table:number-columns-repeated=\"2000000000\" "
                                    "table:visibility=\"collapse\"/>"
                                    "<table:table-row><table:table-cell table:number-columns-repeated=\"2000000000\" "
                                    "office:value-type=\"float\" office:value=\"3\"/></table:table-row>"
                                    "<table:table-row><table:table-cell table:formula=\"of:=1+1\" "
                                    "table:number-matrix-columns-spanned=\"2000000000\" "
                                    "table:number-matrix-rows-spanned=\"2000000000\"/></table:table-row>"
                                    "<table:table-row table:number-rows-repeated=\"2000000000\" "
                                    "table:visibility=\"collapse\"><table:table-cell/></table:table-row>" +
                                    deep))),
              QString());
    TgmSpreadSheetTableView& sheet = *Sheet(clamped, QStringLiteral("S"));
    // XFD is the last column: X, F and D count 24, 6 and 4, and 24 * 676 + 6 * 26 + 4 = 16,384.
    // The value 3 there shows that the repeated cell ran to the sheet's edge and stopped.
    EXPECT_EQ(Shown(clamped, QStringLiteral("S"), QStringLiteral("XFD1")), QStringLiteral("3"));
    EXPECT_EQ(sheet.Columns()->Count(), 16384);
    // Two rows with cells and one item for the hidden block make three, well under the bound; one
    // item for each repeated row would make about a million.
    EXPECT_LT(sheet.Rows()->Count(), 5);
    // An array formula over the whole sheet keeps its own cell only.
    EXPECT_EQ(CellAt(clamped, QStringLiteral("S"), QStringLiteral("A2"))->IsPartOfArrayFormula(), 0);
    // The file gives this formula no value, so the 2 can only come from working out =1+1, although
    // the test does not call Calculate().
    EXPECT_EQ(Shown(clamped, QStringLiteral("S"), QStringLiteral("A2")), QStringLiteral("2"));
}

// The check looks at the content alone, without a file name. A spreadsheet template counts as a
// spreadsheet, while a text document is turned down although it is a well-formed package with the
// same parts.
TEST(ODSReader, ContentCheckKnowsPackagesAndKeepsThePosition)
{
    const struct
    {
        const char* What;
        QByteArray Bytes;
        bool Accepted;
    } cases[] = {
        {"LibreOffice's package", ReaderFixture(QStringLiteral("features.ods")), true},
        {"a template", ReaderPackage(Table(""), {}, "application/vnd.oasis.opendocument.spreadsheet-template"), true},
        {"a text document", ReaderPackage(Table(""), {}, "application/vnd.oasis.opendocument.text"), false},
        {"no package", QByteArray("plain text, not a package"), false},
    };
    for (const auto& c : cases) {
        QBuffer package;
        package.setData(c.Bytes);
        package.open(QIODevice::ReadOnly);
        package.seek(0);
        EXPECT_EQ(TgmSpreadSheetODSFormat::Class()->CanReadFromStream(package), c.Accepted) << c.What;
        // The position has to be back at the start after a yes and after a no, so that whoever
        // asked can read the same stream from its beginning.
        EXPECT_EQ(package.pos(), 0) << c.What;
    }
}

// Checks that the column and row counters advance over everything a row can contain, whether or
// not it makes a cell. A miscount shows at once, as the cells after the gap or the merge appear in
// the wrong place.
TEST(ODSReader, RepeatsSpansAndCoveredCells)
{
    TReaderBook book;
    // The table ends with a table-source that has no link. Such an element must not make the sheet
    // a linked one, so its cells are still read.
    ASSERT_EQ(TryLoad(book, ReaderPackage(Table(
                                "<table:table-row table:number-rows-repeated=\"2\">"
                                "<table:table-cell table:number-columns-repeated=\"3\" office:value-type=\"float\" "
                                "office:value=\"4\"/><table:table-cell table:number-columns-repeated=\"5\"/>"
                                "<table:table-cell office:value-type=\"string\"><text:p>end</text:p></table:table-cell>"
                                "</table:table-row>"
                                "<table:table-row><table:table-cell table:number-rows-spanned=\"2\" "
                                "office:value-type=\"string\"><text:p>tall</text:p></table:table-cell>"
                                "<table:table-cell office:value-type=\"float\" office:value=\"1\"/></table:table-row>"
                                "<table:table-row><table:covered-table-cell/>"
                                "<table:table-cell office:value-type=\"float\" office:value=\"2\"/></table:table-row>"
                                "<table:table-source/>"))),
              QString());
    // The first row holds three cells with 4 and five empty ones, eight columns in all, so "end"
    // falls in the ninth, I. Both rows of the repeat are checked at their first and last cells.
    const std::pair<const char*, const char*> cases[] = {
        // A repeated row repeats its cells; repeated empty cells take their
        // columns and make none.
        {"A1", "4"}, {"C1", "4"}, {"A2", "4"}, {"C2", "4"}, {"D1", "(none)"}, {"I1", "end"}, {"I2", "end"},
        // A vertical merge; the covered cell below it takes column A, so
        // the cells to its right stay in column B.
        {"A3", "tall"}, {"B3", "1"}, {"B4", "2"}, {"A4", "(none)"},
    };
    for (const auto& [reference, expected] : cases)
        EXPECT_EQ(Shown(book, QStringLiteral("S"), QString::fromLatin1(reference)).toStdString(), expected) << reference;
    ASSERT_EQ(Sheet(book, QStringLiteral("S"))->MergedCells()->Count(), 1);
    // The area is A3:A4: one column wide, with the zero-based rows 2 and 3 both included.
    EXPECT_EQ(Sheet(book, QStringLiteral("S"))->MergedCells()->Items(0)->Area(), TRect(0, 2, 0, 3));
}

// Puts three unrelated settings into one package: the workbook's calculation settings, a sheet
// that is only a link to another file, and nested row groups.
TEST(ODSReader, LinkedSheetsOutlinesAndCalculationSettings)
{
    TReaderBook book;
    ASSERT_EQ(TryLoad(book, ReaderPackage("<table:calculation-settings><table:null-date table:date-value=\"1904-01-01\"/>"
                                    "<table:iteration table:status=\"enable\" table:steps=\"50\"/>"
                                    "</table:calculation-settings>"
                                    "<table:table table:name=\"Linked\"><table:table-source xlink:href=\"other.ods\"/>"
                                    "</table:table>" +
                                    Table("<table:table-row-group><table:table-row><table:table-cell/></table:table-row>"
                                          "<table:table-row-group table:display=\"false\"><table:table-row "
                                          "table:number-rows-repeated=\"2\"><table:table-cell/></table:table-row>"
                                          "</table:table-row-group></table:table-row-group>"
                                          "<table:table-row><table:table-cell office:value-type=\"float\" "
                                          "office:value=\"9\"/></table:table-row>"))),
              QString());
    // The linked sheet is the other file's: not read.
    ASSERT_EQ(book.SheetCount(), 1);
    // The null date is the day from which serial numbers count; 1904-01-01 selects the 1904 system
    // in place of the usual one.
    EXPECT_EQ(book.OptionsView()->DateTimeSystem(), dts1904);
    EXPECT_TRUE(book.OptionsBehavior()->IterativeCalculation());
    EXPECT_EQ(book.OptionsBehavior()->IterativeCalculationMaxCount(), 50);
    TgmSpreadSheetTableView& sheet = *Sheet(book, QStringLiteral("S"));
    // One row of the outer group and two repeated rows of the inner one come first, so the row
    // after the groups is the fourth. A reader that lost rows inside groups would put the 9 higher
    // up.
    EXPECT_EQ(Shown(book, QStringLiteral("S"), QStringLiteral("A4")), QStringLiteral("9"));
    // Rows 1-3 in a group, rows 2-3 in a collapsed one inside it.
    ASSERT_NE(sheet.Rows()->Groups()->FindAtLevel(0, 0), nullptr);
    // FindAtLevel takes the row's index and then the level, both from zero: level 0 is the outer
    // group, level 1 the one inside it.
    TgmSpreadSheetTableItemGroup* inner = sheet.Rows()->Groups()->FindAtLevel(1, 1);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->StartIndex(), 1);
    EXPECT_EQ(inner->FinishIndex(), 2);
    // The inner group's table:display="false" is what marks it as collapsed.
    EXPECT_TRUE(inner->CollapsedByUser());
    // Row 4 follows the closing tags, so the outer group must have ended before it.
    EXPECT_EQ(sheet.Rows()->Groups()->FindAtLevel(3, 0), nullptr);
}

TEST(ODSReader, OpenedByExtensionOrContentAndOfferedByTheOpenDialogOnly)
{
    gmSpreadSheetRegisterODSFormat();
    // The XLSX formats are registered too, so that book.xlsx below has a reader claiming its
    // extension and the content really has to overrule it.
    gmSpreadSheetRegisterXLSXFormats();
    EXPECT_TRUE(gmSpreadSheetFormatsRepository()->GetOpenDialogFilter().contains(QStringLiteral("*.ods")));
    // The format can be read but not written, so it must be missing from the save dialog.
    EXPECT_FALSE(gmSpreadSheetFormatsRepository()->GetSaveDialogFilter().contains(QStringLiteral("*.ods")));
    // The folder and the files in it are deleted when this object goes out of scope, also when an
    // ASSERT ends the test early.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // By its extension, and by its content under another program's name.
    for (const QString& name : {QStringLiteral("book.ods"), QStringLiteral("book.xlsx")}) {
        const QString path = folder.filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ReaderFixture(QStringLiteral("features.ods")));
        // Closing writes out what is still buffered; the load opens the file by its path and has
        // to find all the bytes there.
        file.close();
        TReaderBook book;
        book.LoadFromFile(path);
        EXPECT_EQ(Shown(book, QStringLiteral("Data"), QStringLiteral("A1")), QStringLiteral("Header")) << name.toStdString();
    }
}

// A1 is the difficult cell: its value type says float with value 0, and the error shows only in
// calcext:value-type and the text. C1 asks whether A1 is an error, so it stays TRUE after the
// calculation only if the formula in A1 still fails.
TEST(ODSReader, KeptErrorsHiddenSheetsAndInlineArrays)
{
    TReaderBook book;
    ASSERT_EQ(TryLoad(book, ReaderPackage(Table("<table:table-row>"
                                          "<table:table-cell table:formula=\"of:=1/0\" office:value-type=\"float\" "
                                          "office:value=\"0\" calcext:value-type=\"error\"><text:p>#DIV/0!</text:p>"
                                          "</table:table-cell>"
                                          "<table:table-cell table:formula=\"of:=SUM({1;2|3;4})\" "
                                          "office:value-type=\"float\" office:value=\"10\"/>"
                                          "<table:table-cell table:formula=\"of:=ISERROR([.A1])\" "
                                          "office:value-type=\"boolean\" office:boolean-value=\"true\"/>"
                                          "</table:table-row>") +
                                    "<table:table table:name=\"Hidden\" table:style-name=\"ta\"/>",
                                    "<style:style style:name=\"ta\" style:family=\"table\"><style:table-properties "
                                    "table:display=\"false\"/></style:style>")),
              QString());
    // The file's values stand until the workbook calculates; then they are
    // the same.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        TuiVariant value;
        TgmSpreadSheetFormulaErrorCode error = ecNone;
        // The error comes back in a parameter of its own beside the value. Both are declared
        // inside the loop, so the second pass cannot pass on what the first one left.
        Sheet(book, QStringLiteral("S"))->GetCellValue(0, 0, value, error);
        EXPECT_EQ(error, ecDivByZero);
        // In OpenFormula ";" parts the columns and "|" the rows of an inline array, so {1;2|3;4}
        // is two by two and its sum is 1 + 2 + 3 + 4 = 10.
        EXPECT_EQ(Shown(book, QStringLiteral("S"), QStringLiteral("B1")), QStringLiteral("10"));
        EXPECT_EQ(Shown(book, QStringLiteral("S"), QStringLiteral("C1")), QStringLiteral("TRUE"));
        // The first pass reads the values from the file; this call makes the second pass read the
        // calculated ones.
        book.FormulaController()->Calculate();
    }
    // A hidden sheet is still loaded and found by its name; hiding goes by way of the table style
    // "ta" to which the sheet refers.
    ASSERT_NE(Sheet(book, QStringLiteral("Hidden")), nullptr);
    EXPECT_FALSE(Sheet(book, QStringLiteral("Hidden"))->Visible());
}

TEST(ODSReader, ArrayFormulasShowTheirKeptValuesUntilTheWorkbookCalculates)
{
    // B1:B3 = {A1:A3*10} kept as 7, 8, 9; A1:A3 hold 1, 2, 3.
    auto row = [](int AValue, const QByteArray& AArray) {
        // Column A gets AValue and column B gets AValue + 6, so the rows 1, 2, 3 keep 7, 8, 9.
        // These differ on purpose from the 10, 20, 30 of the formula, so the shown text tells
        // which source it came from. AArray goes in front of another attribute and must end with a
        // blank.
        return "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"" +
               QByteArray::number(AValue) + "\"/><table:table-cell " + AArray + "office:value-type=\"float\" "
               "office:value=\"" + QByteArray::number(AValue + 6) + "\"/></table:table-row>";
    };
    TReaderBook book;
    // Only the first row has the formula and its span of one column and three rows; the cells in
    // B2 and B3 bring nothing but their kept numbers.
    ASSERT_EQ(TryLoad(book, ReaderPackage(Table(row(1, "table:formula=\"of:=[.A1:.A3]*10\" "
                                                       "table:number-matrix-columns-spanned=\"1\" "
                                                       "table:number-matrix-rows-spanned=\"3\" ") +
                                                row(2, {}) + row(3, {})))),
              QString());
    // The result 1 stands for the cell that holds the array formula. The other tests here show 0
    // for a cell outside any array and 2 for one covered by an array that starts elsewhere.
    ASSERT_EQ(CellAt(book, QStringLiteral("S"), QStringLiteral("B1"))->IsPartOfArrayFormula(), 1);
    for (const char* shown : {"7", "8", "9"}) {
        // The row comes from the digit itself: '7' - '6' is 1, so 7 is expected in B1, 8 in B2 and
        // 9 in B3.
        const QString cell = QStringLiteral("B%1").arg(shown[0] - '6');
        EXPECT_EQ(Shown(book, QStringLiteral("S"), cell), QLatin1String(shown)) << cell.toStdString();
    }
    book.FormulaController()->Calculate();
    for (const char* shown : {"10", "20", "30"}) {
        // Here the first digit is the row: "10" belongs to B1, "20" to B2 and "30" to B3.
        const QString cell = QStringLiteral("B%1").arg(shown[0] - '0');
        EXPECT_EQ(Shown(book, QStringLiteral("S"), cell), QLatin1String(shown)) << cell.toStdString();
    }
}

// The name Two covers A1:A2 and C1, written in the file as two ranges with a blank between them.
// In the workbook the list needs another separator, and the name has to stay readable once the
// load is over.
TEST(ODSReader, NamesOfSeveralAreasKeepWorkingAfterTheLoad)
{
    TReaderBook book;
    ASSERT_EQ(TryLoad(book, ReaderPackage(Table("<table:table-row>"
                                          "<table:table-cell office:value-type=\"float\" office:value=\"1\"/>"
                                          "<table:table-cell/>"
                                          "<table:table-cell office:value-type=\"float\" office:value=\"4\"/>"
                                          "<table:table-cell table:formula=\"of:=SUM(Two)\" office:value-type=\"float\" "
                                          "office:value=\"7\"/></table:table-row>"
                                          "<table:table-row><table:table-cell office:value-type=\"float\" "
                                          "office:value=\"2\"/></table:table-row>") +
                                    "<table:named-expressions><table:named-range table:name=\"Two\" "
                                    "table:cell-range-address=\"$S.$A$1:.$A$2 $S.$C$1\"/></table:named-expressions>")),
              QString());
    // Once the load's separators are gone, the name and the formula
    // reading it calculate as they did in the file.
    book.FormulaController()->Calculate();
    // 1 + 2 from A1:A2 and 4 from C1 make 7, which is also the number kept in the file, so this
    // line alone would not notice a formula that no longer calculates.
    EXPECT_EQ(Shown(book, QStringLiteral("S"), QStringLiteral("D1")), QStringLiteral("7"));
    TgmSpreadSheetCell* cell = CellAt(book, QStringLiteral("S"), QStringLiteral("A1"));
    // Changing A1 settles it: 10 + 2 + 4 = 16 can only come from a name that still refers to both
    // areas.
    cell->SetAsFloat(10);
    book.FormulaController()->Calculate();
    EXPECT_EQ(Shown(book, QStringLiteral("S"), QStringLiteral("D1")), QStringLiteral("16"));
}

TEST(ODSReader, HostileNestingAndBlanksCostLittle)
{
    // 50,000 nested row groups and 20,000 text:s of 32,767 blanks each: a
    // load in linear time, groups past the seventh level and blanks past a
    // cell's length left out.
    const int depth = 50000;
    // Written out, the blanks would be 20,000 * 32,767 = 655,340,000 characters in one cell, so a
    // reader that built the text first and cut it afterwards would use a great deal of memory and
    // time. The groups are opened before the row and closed after it, which puts this one row
    // inside all 50,000.
    const QByteArray groups = QByteArray("<table:table-row-group>").repeated(depth) +
                              "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>x" +
                              QByteArray("<text:s text:c=\"32767\"/>").repeated(20000) +
                              "y</text:p></table:table-cell></table:table-row>" +
                              QByteArray("</table:table-row-group>").repeated(depth);
    TReaderBook book;
    ASSERT_EQ(TryLoad(book, ReaderPackage(Table(groups))), QString());
    TgmSpreadSheetTableView& sheet = *Sheet(book, QStringLiteral("S"));
    // 32,767 characters is the limit of a cell's text. It applies to the whole text, not to each
    // text:s, as a single one of them is already that long.
    EXPECT_EQ(CellAt(book, QStringLiteral("S"), QStringLiteral("A1"))->GetAsString().size(), 32767);
    // Levels count from zero, so 6 is the seventh and last one kept, and 7 must not exist.
    EXPECT_NE(sheet.Rows()->Groups()->FindAtLevel(0, 6), nullptr);
    EXPECT_EQ(sheet.Rows()->Groups()->FindAtLevel(0, 7), nullptr);
}

TEST(ODSReader, WhiteSpaceOfTheMarkupAndOfTheText)
{
    // Each pair is the cell's inner XML and the text it must give. Two paragraphs and a
    // text:line-break both end up as a line feed, so the cell's text does not tell one from the
    // other.
    const std::pair<QByteArray, const char*> cases[] = {
        // Markup white space reads as one blank, none at either end.
        {"<text:p>\n  two\n   words  \n</text:p>", "two words"},
        // Blanks written as text stay, wherever they are.
        {"<text:p><text:s text:c=\"2\"/>lead</text:p>", "  lead"},
        {"<text:p>trail<text:s/></text:p>", "trail "},
        {"<text:p>a<text:tab/>b<text:line-break/>c</text:p>", "a\tb\nc"},
        // Text after a child element is kept.
        {"<text:p>x <text:span>y</text:span> z</text:p>", "x y z"},
        {"<text:p>one</text:p><text:p>two</text:p>", "one\ntwo"},
    };
    for (const auto& [paragraphs, expected] : cases) {
        TReaderBook book;
        ASSERT_EQ(TryLoad(book, ReaderPackage(Table("<table:table-row><table:table-cell office:value-type=\"string\">" +
                                              paragraphs + "</table:table-cell></table:table-row>"))),
                  QString());
        // GetAsString is compared rather than the shown text, so what is tested is the stored
        // string itself, with its tabs and line feeds.
        EXPECT_EQ(CellAt(book, QStringLiteral("S"), QStringLiteral("A1"))->GetAsString().toStdString(), expected)
            << paragraphs.toStdString();
    }
}

namespace {

// A cell's value as the XLSX reader's expectation files write it: "n:3",
// "s:text", "b:1", "e:#DIV/0!".
QString Describe(TgmSpreadSheet& ABook, const QString& ASheetAndCell)
{
    // The last "!" is the separator: a sheet's name may contain one, a cell reference cannot.
    const qsizetype bang = ASheetAndCell.lastIndexOf(u'!');
    QString caption = ASheetAndCell.left(bang);
    // The quotes belong to the notation and not to the name, so 'My Sheet' has to become My Sheet
    // before the lookup.
    if (caption.startsWith(u'\'') && caption.endsWith(u'\''))
        caption = caption.mid(1, caption.size() - 2);
    TgmSpreadSheetTableView* sheet = Sheet(ABook, caption);
    if (!sheet)
        return QStringLiteral("(no sheet)");
    int column = -1, row = -1;
    gmSpreadSheetParseCellReference(ASheetAndCell.mid(bang + 1), column, row);
    TuiVariant value;
    TgmSpreadSheetFormulaErrorCode error = ecNone;
    sheet->GetCellValue(row, column, value, error);
    // An error outranks the value, which is not looked at when there is one.
    if (error != ecNone)
        return QStringLiteral("e:") + gmSpreadSheetErrorCodeToString(error);
    // Booleans are asked for before numbers, so that TRUE is written "b:1" and cannot fall into
    // the "n:" form.
    if (value.IsBoolean())
        return QStringLiteral("b:%1").arg(value.ToBoolean() ? 1 : 0);
    // A date is its serial number.
    if (value.IsNumeric() || value.IsDate())
        return QStringLiteral("n:") + QString::number(value.ToDouble(), 'g', 15);
    // Whatever is left is written as a string, so an empty value gives "s:" with nothing after it.
    return QStringLiteral("s:") + value.ToString();
}

} // namespace

// LibreOffice's ODS packages of the XLSX reader's fixtures (other programs'
// workbooks): every value those fixtures expect, as the file kept it and as
// the workbook calculates it.
TEST(ODSReader, LibreOfficesPackagesOfOtherProgramsWorkbooks)
{
    for (const char* name : {"openpyxl_formulas", "libreoffice_formulas", "libreoffice_values", "xlsxwriter_values",
                             "openpyxl_shared"}) {
        SCOPED_TRACE(name);
        TReaderBook book;
        LoadODS(book, ReaderFixture(QStringLiteral("fromxlsx/%1.ods").arg(QLatin1String(name))));
        // The expectations are the XLSX reader's own files, found by the same name, so both
        // readers are held to one set of values.
        QFile file(QStringLiteral(GM_TEST_DATA_DIR "/xlsx/reader/%1.expected").arg(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        std::vector<std::pair<QString, QString>> values;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            // Keeps lines of exactly two fields whose key names a cell. A key without "!", or with
            // a ":" before its first "!", describes something other than a cell's value and is
            // passed over.
            if (fields.size() != 2 || !fields[0].contains('!') || fields[0].left(fields[0].indexOf('!')).contains(':'))
                continue;
            // The suffix ".value" has six characters and is cut off, so "Calc!E3.value" and
            // "Calc!E3" both stand for the value of that cell.
            const QByteArray cell = fields[0].endsWith(".value") ? fields[0].chopped(6) : fields[0];
            // A dot that remains after the "!" marks some other property of the cell, and the line
            // is left out. Only the part from "!" on is searched, as a sheet's name may have a
            // dot.
            if (!cell.sliced(cell.indexOf('!')).contains('.'))
                // A rich text's runs are the XLSX reader's concern; its text
                // is compared here.
                values.emplace_back(QString::fromUtf8(cell),
                                    QString::fromUtf8(fields[1].startsWith("r:") ? "s:" + fields[1].mid(2) : fields[1]));
        }
        // If the filter above let nothing through, the loops below would pass without comparing
        // anything.
        ASSERT_FALSE(values.empty());
        // Pass 0 sees the values kept in the file, pass 1 those the workbook calculated at the end
        // of pass 0. The last calculation is not read.
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& [cell, expected] : values) {
                const QString actual = Describe(book, cell);
                // LibreOffice keeps a formula's Boolean result as a number
                // (shown as a Boolean by its format); the workbook's own
                // calculation makes it a Boolean again.
                if (pass == 0 && expected.startsWith(u"b:") && actual.startsWith(u"n:")) {
                    // "n:1" and "b:1" differ in their prefix alone, so both are compared from the
                    // third character on.
                    EXPECT_EQ(actual.mid(2), expected.mid(2)) << cell.toStdString();
                    continue;
                }
                // Numbers are written with 15 significant digits on the actual side, which hides
                // differences in the last bits: 0.1 + 0.2 gives "n:0.3".
                EXPECT_EQ(actual.toStdString(), expected.toStdString()) << cell.toStdString() << " pass " << pass;
            }
            book.FormulaController()->Calculate();
        }
    }
    // The array formula spans its area.
    TReaderBook book;
    LoadODS(book, ReaderFixture(QStringLiteral("fromxlsx/openpyxl_formulas.ods")));
    TgmSpreadSheetFormula* array = nullptr;
    // E3 lies inside the array but is not its first cell, hence 2. The call also fills in the
    // formula that covers the cell; the ASSERT comes first because the next line dereferences it.
    // Its area E1:E4 has column 4 on both sides and the rows 0 to 3.
    ASSERT_EQ(CellAt(book, QStringLiteral("Calc"), QStringLiteral("E3"))->IsPartOfArrayFormula(&array), 2);
    EXPECT_EQ(array->ArrayFormulaArea(), TRect(4, 0, 4, 3));
}

// Conditional formats: conditional.ods is LibreOffice's package of an
// openpyxl workbook with one rule of each kind (its generator lists them).

TgmSpreadSheetCustomConditionalFormattingRule* RuleAt(TgmSpreadSheet& ABook, const QString& ASheet, int AIndex)
{
    TgmSpreadSheetTableView* sheet = Sheet(ABook, ASheet);
    // An index past the last rule gives null. The tests cast the result with dynamic_cast, which
    // passes null on, so a missing rule ends in their own ASSERT.
    if (!sheet || AIndex >= sheet->ConditionalFormatting()->RuleCount())
        return nullptr;
    return sheet->ConditionalFormatting()->Rules(AIndex);
}

// The fill of a style-based rule's style.
TColor RuleFill(TgmSpreadSheetCustomConditionalFormattingRule* ARule)
{
    // clDefault stands for three cases: no rule, a rule of a kind that has no style, such as a
    // colour scale, and a style-based rule without a style object.
    auto* rule = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleStyleBased*>(ARule);
    return rule && rule->Style() ? rule->Style()->Brush()->BackgroundColor() : clDefault;
}

// A TColor keeps red in its lowest byte and blue in the third, so these constants read back to
// front compared with the #rrggbb of the files.
constexpr TColor Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, Yellow = 0x00FFFF;

// The rules are addressed by their index in the sheet, so the test fixes their order as well as
// their content. For each one the class is checked first, then its area, its settings and, where
// it has one, the fill of its style.
TEST(ODSReaderConditionalFormats, LibreOfficesRulesArriveInOrderWithAreasValuesAndStyles)
{
    TReaderBook book;
    LoadODS(book, ReaderFixture(QStringLiteral("conditional/conditional.ods")));
    TgmSpreadSheetTableView* sheet = Sheet(book, QStringLiteral("Sales"));
    ASSERT_TRUE(sheet);
    // An ASSERT, because each index used below relies on there being exactly these fourteen rules.
    ASSERT_EQ(sheet->ConditionalFormatting()->RuleCount(), 14);
    const auto rule = [&](int AIndex) { return RuleAt(book, QStringLiteral("Sales"), AIndex); };
    // Ten rows of one column; column(0) is A1:A10 and column(7) is H1:H10.
    const auto column = [](int AColumn) { return TRect(AColumn, 0, AColumn, 9); };

    // Cell value rules over A1:A10 (1..10).
    struct TCellIsCase
    {
        int Index;
        TgmSpreadSheetConditionalFormattingRuleCellIsComparisonOperator Operator;
        const char* Expression;
        // Empty for the operators that take one operand; in this table only "between" fills it.
        const char* Expression2;
        TColor Fill;
    };
    for (const TCellIsCase& c : {TCellIsCase{0, cicoGreaterThan, "=5", "", Red},
                                 TCellIsCase{1, cicoBetween, "=2", "=4", Green},
                                 TCellIsCase{2, cicoEqual, "=7", "", Blue}}) {
        auto* cellIs = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleCellIs*>(rule(c.Index));
        ASSERT_TRUE(cellIs) << c.Index;
        EXPECT_EQ(cellIs->Area(), column(0)) << c.Index;
        EXPECT_EQ(cellIs->ComparisonOperator(), c.Operator) << c.Index;
        EXPECT_EQ(cellIs->Expression(), QString::fromUtf8(c.Expression)) << c.Index;
        EXPECT_EQ(cellIs->Expression2(), QString::fromUtf8(c.Expression2)) << c.Index;
        EXPECT_EQ(RuleFill(cellIs), c.Fill) << c.Index;
    }
    // The sixth cell holds 6 and matches "greater than 5", the fifth holds 5 and does not, so the
    // comparison is strict.
    EXPECT_TRUE(rule(0)->IsMatch(5, 0, sheet->GetCell(5, 0)));
    EXPECT_FALSE(rule(0)->IsMatch(4, 0, sheet->GetCell(4, 0)));

    // =A2>5 over B2:B10 asks the cell to the left of each.
    auto* formula = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleExpression*>(rule(3));
    ASSERT_TRUE(formula);
    EXPECT_EQ(formula->Area(), TRect(1, 1, 1, 9));
    EXPECT_EQ(formula->Expression(), QStringLiteral("=A2>5"));
    EXPECT_EQ(RuleFill(formula), Red);
    // The arguments are row and column: B6 asks for A6, which is 6 and matches, and B5 asks for
    // A5, which is 5 and does not. No cell is passed, since the formula reads its neighbour and
    // not the cell being formatted.
    EXPECT_TRUE(formula->IsMatch(5, 1, nullptr));
    EXPECT_FALSE(formula->IsMatch(4, 1, nullptr));

    auto* two = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleTwoColorScale*>(rule(4));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->Area(), column(3));
    EXPECT_EQ(two->MinValue()->ValueType(), cssvtLimitValue);
    EXPECT_EQ(two->MinValue()->Color(), Red);
    EXPECT_EQ(two->MaxValue()->ValueType(), cssvtLimitValue);
    EXPECT_EQ(two->MaxValue()->Color(), Green);

    auto* three = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleThreeColorScale*>(rule(5));
    ASSERT_TRUE(three);
    EXPECT_EQ(three->Area(), column(4));
    EXPECT_EQ(three->MiddleValue()->ValueType(), cssvtPercentile);
    EXPECT_EQ(three->MiddleValue()->Value().ToDouble(), 50);
    EXPECT_EQ(three->MiddleValue()->Color(), Yellow);
    EXPECT_EQ(three->MaxValue()->Color(), Green);

    auto* bar = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleDataBar*>(rule(6));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->Area(), column(5));
    // With red in the lowest byte, 0xC68E63 is the colour #638EC6 of the file.
    EXPECT_EQ(bar->Style().PositiveBarColor(), TColor(0xC68E63));
    EXPECT_EQ(bar->Style().NegativeBarColor(), Red);
    EXPECT_EQ(bar->Style().AxisPosition(), dbapNone);
    EXPECT_EQ(bar->Style().AxisColor(), TColor(0));
    EXPECT_EQ(bar->MinValue()->ValueType(), cssvtLimitValue);
    EXPECT_EQ(bar->MaxValue()->ValueType(), cssvtLimitValue);

    auto* icons = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleIconSet*>(rule(7));
    ASSERT_TRUE(icons);
    EXPECT_EQ(icons->Area(), column(6));
    EXPECT_EQ(icons->PresetName(), QStringLiteral("3Arrows"));
    ASSERT_EQ(icons->StopCount(), 3);
    // Three icons need three stops, and the thresholds must come in rising order, the first one at
    // 0 so that each value has an icon.
    const int percents[] = {0, 33, 67};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(icons->Stops(i)->ValueType(), cssvtPercent) << i;
        EXPECT_EQ(icons->Stops(i)->Value().ToDouble(), percents[i]) << i;
    }

    auto* top = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleTopBottomValues*>(rule(8));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->Area(), column(7));
    EXPECT_EQ(top->Direction(), tbvdTop);
    EXPECT_EQ(top->ValueType(), tbvvtRank);
    EXPECT_EQ(top->Value(), 3);
    EXPECT_EQ(RuleFill(top), Red);
    auto* bottom = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleTopBottomValues*>(rule(9));
    ASSERT_TRUE(bottom);
    // Rules 8 and 9 are of one class and differ in direction and unit: the top 3 by rank against
    // the bottom 20 percent. Mixing up either setting fails on one of the two.
    EXPECT_EQ(bottom->Direction(), tbvdBottom);
    EXPECT_EQ(bottom->ValueType(), tbvvtPercent);
    EXPECT_EQ(bottom->Value(), 20);
    EXPECT_EQ(RuleFill(bottom), Green);
    auto* average = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage*>(rule(10));
    ASSERT_TRUE(average);
    EXPECT_EQ(average->ComparisonOperator(), abacoAboveAverage);
    EXPECT_EQ(RuleFill(average), Blue);
    ASSERT_TRUE(dynamic_cast<TgmSpreadSheetConditionalFormattingRuleDuplicateValues*>(rule(11)));
    EXPECT_EQ(RuleFill(rule(11)), Yellow);
    // The duplicates rule shares column H with the top rule, so several rules on one range stay
    // separate.
    EXPECT_EQ(rule(11)->Area(), column(7));

    // Text conditions become formulas on C1:C10 (apple, banana, cherry,
    // grape, apricot, berry, ...).
    for (const int index : {12, 13})
        EXPECT_EQ(rule(index)->Area(), column(2)) << index;
    struct TTextCase
    {
        int Index;
        int Row;
        bool Match;
    };
    // Rule 12 takes apple and apricot but not banana; rule 13 takes banana and berry but not
    // apple. The match itself is tested, so the formula may be written in any way that gives these
    // answers.
    for (const TTextCase& c : {TTextCase{12, 0, true}, TTextCase{12, 1, false}, TTextCase{12, 4, true},
                               TTextCase{13, 1, true}, TTextCase{13, 5, true}, TTextCase{13, 0, false}})
        EXPECT_EQ(rule(c.Index)->IsMatch(c.Row, 2, sheet->GetCell(c.Row, 2)), c.Match) << c.Index << " " << c.Row;
}

// Both arguments go in unescaped. ARules may hold several rules, which then share the one target
// range.
QByteArray ConditionalFormat(const QByteArray& ARange, const QByteArray& ARules)
{
    return "<calcext:conditional-format calcext:target-range-address=\"" + ARange + "\">" + ARules +
           "</calcext:conditional-format>";
}

// AValue becomes an attribute, so ">" and quotes have to be given as &gt; and &quot;. The style
// name is fixed to "Hot", which the package built by ConditionalPackage defines. ABase is the cell
// from which the condition's relative references are meant.
QByteArray Condition(const QByteArray& AValue, const QByteArray& ABase = "S.A1")
{
    return "<calcext:condition calcext:apply-style-name=\"Hot\" calcext:value=\"" + AValue +
           "\" calcext:base-cell-address=\"" + ABase + "\"/>";
}

// A sheet S of 1..4 in A1:A4 with the conditional formats given, and a
// cell style "Hot" with a red fill.
QByteArray ConditionalPackage(const QByteArray& AFormats, const QByteArray& ASheet = "S")
{
    QByteArray rows;
    for (int i = 1; i <= 4; ++i)
        rows += "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"" +
                QByteArray::number(i) + "\"/></table:table-row>";
    // The formats follow the rows inside the table element. The red fill of "Hot" lets a test see
    // through RuleFill that a rule has found its style.
    return ReaderPackage(Table(rows + "<calcext:conditional-formats>" + AFormats + "</calcext:conditional-formats>", ASheet),
                   "<style:style style:name=\"Hot\" style:family=\"table-cell\"><style:table-cell-properties "
                   "fo:background-color=\"#ff0000\"/></style:style>");
}

// Each condition is loaded in a package of its own, and the first rule of the sheet is written out
// as a short text. One table can so cover operators, fallbacks and conditions that give no rule.
TEST(ODSReaderConditionalFormats, ConditionsByTheirText)
{
    struct TCase
    {
        const char* Value;
        // The class name without its common prefix, then enumeration values as numbers and the
        // expressions. A comparison with one operand ends in a blank, left by the empty second
        // expression.
        const char* Details;
    };
    // What each condition reads as: the class, then its settings.
    const auto describe = [](TgmSpreadSheetCustomConditionalFormattingRule* ARule) -> QString {
        if (!ARule)
            return QStringLiteral("none");
        // Classes without a branch below, such as the one for unique values, are described by
        // their name alone.
        QString text = ARule->RuleClassName();
        if (auto* cellIs = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleCellIs*>(ARule))
            text += QStringLiteral(" %1 %2 %3").arg(int(cellIs->ComparisonOperator())).arg(cellIs->Expression(),
                                                                                          cellIs->Expression2());
        else if (auto* expression = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleExpression*>(ARule))
            text += u' ' + expression->Expression();
        else if (auto* topBottom = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleTopBottomValues*>(ARule))
            text += QStringLiteral(" %1 %2 %3")
                        .arg(int(topBottom->Direction()))
                        .arg(int(topBottom->ValueType()))
                        .arg(topBottom->Value());
        else if (auto* average = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage*>(ARule))
            text += QStringLiteral(" %1").arg(int(average->ComparisonOperator()));
        return text;
    };
    // The table also fixes what happens to odd input: a count that is no number falls back to 10,
    // "between" with one operand gives no rule, and neither does "=" with nothing after it.
    // References lose their brackets and ";" between arguments becomes ",".
    const TCase cases[] = {
        {"=5", "CellIs 1 =5 "},
        {"&gt;=5", "CellIs 3 =5 "},
        {"&lt;=[.B1]", "CellIs 5 =B1 "},
        {"!=0", "CellIs 7 =0 "},
        {"between(1,10)", "CellIs 0 =1 =10"},
        {"not-between(1,SUM([.B1];2))", "CellIs 6 =1 =SUM(B1,2)"},
        {"between(1)", "none"},
        {"top-percent(20)", "TopBottomValues 0 1 20"},
        {"top(abc)", "TopBottomValues 0 0 10"},
        {"bottom-elements(4)", "TopBottomValues 1 0 4"},
        {"below-equal-average", "AboveOrBelowAverage 3"},
        {"unique", "UniqueValues"},
        {"is-error", "Expression =ISERROR(A1)"},
        {"ends-with(&quot;x&quot;)", "Expression =RIGHT(A1,LEN(\"x\"))=\"x\""},
        {"formula-is([.A1]&gt;0)", "Expression =A1>0"},
        {"today", "none"},
        {"=", "none"},
    };
    for (const TCase& c : cases) {
        TReaderBook book;
        LoadODS(book, ConditionalPackage(ConditionalFormat("S.A1:S.A4", Condition(c.Value))));
        QString details = describe(RuleAt(book, QStringLiteral("S"), 0));
        details.remove(QStringLiteral("TgmSpreadSheetConditionalFormattingRule"));
        EXPECT_EQ(details, QString::fromUtf8(c.Details)) << c.Value;
        // For the conditions expected to give "none" there is no rule to look at, and the
        // comparison above has already covered them.
        if (TgmSpreadSheetCustomConditionalFormattingRule* rule = RuleAt(book, QStringLiteral("S"), 0)) {
            EXPECT_EQ(rule->Area(), TRect(0, 0, 0, 3)) << c.Value;
            EXPECT_EQ(RuleFill(rule), Red) << c.Value;
        }
    }
}

TEST(ODSReaderConditionalFormats, RangesAndBaseCells)
{
    struct TCase
    {
        const char* Range;
        const char* Areas;
    };
    // Sheet names go, whatever their case or quotes; several ranges stay.
    for (const TCase& c : {TCase{"Sales.A1:Sales.B3", "A1:B3"}, TCase{"SALES.$A$1:.$B$3", "A1:B3"},
                           TCase{"'My.Sheet'.A1:'My.Sheet'.A2 Sales.C1:Sales.C2", "A1:A2;C1:C2"},
                           TCase{"Sales.C5", "C5"}, TCase{"nonsense", ""}}) {
        // A new list for each case, since ReadAreas is tested by itself here, without a workbook
        // or a package.
        TgmSpreadSheetAreaList areas;
        // The sheet names are read over, also when the second half of a range leaves its name out
        // or when a quoted name has a dot of its own. Text that is no range gives an empty list
        // and not an error.
        TgmSpreadSheetODSReaderConditionalFormatParser::ReadAreas(QString::fromUtf8(c.Range), areas);
        EXPECT_EQ(areas.ToString(), QString::fromUtf8(c.Areas)) << c.Range;
    }

    // A formula written for a base cell away from the range's corner moves
    // with the range: A1 for base A1 is B2 on B2:B3.
    TReaderBook book;
    // Both formats cover B2:B3. In the first the base A1 is one row and one column away from the
    // corner B2, so A1 moves to B2. In the second the base is the corner itself and A2 stays as
    // written.
    LoadODS(book, ConditionalPackage(ConditionalFormat("S.B2:S.B3", Condition("formula-is([.A1]&gt;2)", "S.A1")) +
                                  ConditionalFormat("S.B2:S.B3", Condition("formula-is([.A2]&gt;2)", "S.B2"))));
    for (const int index : {0, 1}) {
        auto* rule = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleExpression*>(RuleAt(book, QStringLiteral("S"), index));
        ASSERT_TRUE(rule) << index;
        EXPECT_EQ(rule->Area(), TRect(1, 1, 1, 2)) << index;
    }
    // The unchecked cast is allowed here because the loop above has already asserted the class of
    // both rules.
    EXPECT_EQ(static_cast<TgmSpreadSheetConditionalFormattingRuleExpression*>(RuleAt(book, QStringLiteral("S"), 0))
                  ->Expression(),
              QStringLiteral("=B2>2"));
    EXPECT_EQ(static_cast<TgmSpreadSheetConditionalFormattingRuleExpression*>(RuleAt(book, QStringLiteral("S"), 1))
                  ->Expression(),
              QStringLiteral("=A2>2"));
}

// Loads with every warning raised: the first warning's text, empty when
// there was none.
QString FirstWarning(const QByteArray& APackage)
{
    TReaderBook book;
    QBuffer buffer;
    buffer.setData(APackage);
    buffer.open(QIODevice::ReadOnly);
    // The reader is used directly and not through LoadFromStream, because its set of ignored
    // messages has to be changed before it runs.
    TgmSpreadSheetODSReader reader(&book, &buffer);
    // With nothing left to ignore, each warning is thrown as an exception and the first one stops
    // the read. In the ordinary loads of these tests the same content passes without an error.
    reader.SetIgnoreMessages({});
    try {
        reader.ReadData();
    } catch (const EgmException& e) {
        return e.Message();
    }
    return QString();
}

TEST(ODSReaderConditionalFormats, ScalesBarsAndIconSetsOddOrHostile)
{
    TReaderBook book;
    LoadODS(book,
         ConditionalPackage(
             ConditionalFormat("S.A1:S.A4",
                               // four entries: no rule of ours
                               "<calcext:color-scale><calcext:color-scale-entry/><calcext:color-scale-entry/>"
                               "<calcext:color-scale-entry/><calcext:color-scale-entry/></calcext:color-scale>"
                               "<calcext:data-bar calcext:axis-position=\"middle\">"
                               "<calcext:formatting-entry calcext:type=\"number\" calcext:value=\"1.5\"/>"
                               "<calcext:formatting-entry calcext:type=\"formula\" calcext:value=\"=[.$B$1]*2\"/>"
                               "</calcext:data-bar>"
                               // too few entries, and a name no preset has
                               "<calcext:icon-set calcext:icon-set-type=\"3Flags\">"
                               "<calcext:formatting-entry calcext:type=\"percent\" calcext:value=\"0\"/>"
                               "</calcext:icon-set>"
                               "<calcext:icon-set calcext:icon-set-type=\"NoIcons\"/>"
                               "<calcext:date-is calcext:date=\"today\" calcext:style=\"Hot\"/>"
                               "<calcext:condition calcext:value=\"=1\" calcext:apply-style-name=\"Missing\"/>")));
    TgmSpreadSheetTableView* sheet = Sheet(book, QStringLiteral("S"));
    // Six rules go in and four come out: the data bar, the two icon sets and the condition. The
    // scale with four entries and the date rule are left out without taking a place in the order.
    ASSERT_EQ(sheet->ConditionalFormatting()->RuleCount(), 4);
    auto* bar = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleDataBar*>(RuleAt(book, QStringLiteral("S"), 0));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->Style().AxisPosition(), dbapMidpoint);
    EXPECT_EQ(bar->Style().AxisColor(), clNone);
    // The bar gives no colours in the file, so this is the colour a bar has by default; in #rrggbb
    // order it is #008BEF.
    EXPECT_EQ(bar->Style().PositiveBarColor(), TColor(0xEF8B00));
    EXPECT_EQ(bar->MinValue()->ValueType(), cssvtValue);
    EXPECT_EQ(bar->MinValue()->Value().ToDouble(), 1.5);
    EXPECT_EQ(bar->MaxValue()->ValueType(), cssvtFormula);
    // The formula keeps its leading "=", loses the brackets of OpenFormula and keeps its absolute
    // signs.
    EXPECT_EQ(bar->MaxValue()->Value().ToString(), QStringLiteral("=$B$1*2"));
    auto* flags = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleIconSet*>(RuleAt(book, QStringLiteral("S"), 1));
    ASSERT_TRUE(flags);
    EXPECT_EQ(flags->PresetName(), QStringLiteral("3Flags"));
    // The file gives one entry for a set of three icons. The preset stands all the same, and its
    // first stop is still a percentage.
    EXPECT_EQ(flags->Stops(0)->ValueType(), cssvtPercent);
    // A set name that no preset has still makes a rule of this class, so the rules after it keep
    // their index.
    ASSERT_TRUE(dynamic_cast<TgmSpreadSheetConditionalFormattingRuleIconSet*>(RuleAt(book, QStringLiteral("S"), 2)));
    // A style that does not exist leaves the rule its own.
    auto* missing = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleCellIs*>(RuleAt(book, QStringLiteral("S"), 3));
    ASSERT_TRUE(missing);
    EXPECT_EQ(RuleFill(missing), clDefault);

    struct TWarningCase
    {
        QByteArray Rules;
        // The beginning of the message. The table can so leave out the rest, such as the remainder
        // of a long condition.
        const char* Warning;
    };
    for (const TWarningCase& c :
         {TWarningCase{Condition("today"), "The conditional format \"today\" of the sheet \"S\" is not supported"},
          TWarningCase{"<calcext:date-is calcext:date=\"today\"/>",
                       "The conditional format \"calcext:date-is\" of the sheet \"S\" is not supported"},
          TWarningCase{"<calcext:icon-set calcext:icon-set-type=\"3Arrows\"><calcext:formatting-entry/>"
                       "</calcext:icon-set>",
                       "An icon set of the sheet \"S\" gives fewer values than it has icons"},
          TWarningCase{Condition("formula-is(SUM(((([.A1])&gt;2)"), "The conditional format \"formula-is"}})
        EXPECT_TRUE(FirstWarning(ConditionalPackage(ConditionalFormat("S.A1:S.A4", c.Rules)))
                        .startsWith(QString::fromUtf8(c.Warning)))
            << FirstWarning(ConditionalPackage(ConditionalFormat("S.A1:S.A4", c.Rules))).toStdString();
}

TEST(ODSReaderConditionalFormats, ConditionsOfCellStylesOverTheCellsOfTheStyle)
{
    // Conditions on the style "Cond" of A1:A3 and C2 (B2 has another
    // style); LibreOffice's files also write them as calcext rules, which
    // then stand alone (the fixture test counts them).
    const QByteArray styles =
        "<style:style style:name=\"Hot\" style:family=\"table-cell\"><style:table-cell-properties "
        "fo:background-color=\"#ff0000\"/></style:style>"
        "<style:style style:name=\"Cond\" style:family=\"table-cell\">"
        "<style:map style:condition=\"cell-content()&gt;2\" style:apply-style-name=\"Hot\" "
        "style:base-cell-address=\"S.A1\"/>"
        "<style:map style:condition=\"cell-content-is-between(1,[.B1])\" style:apply-style-name=\"Hot\"/>"
        "<style:map style:condition=\"is-true-formula([.B1]=1)\" style:apply-style-name=\"Hot\" "
        "style:base-cell-address=\"S.A1\"/>"
        "<style:map style:condition=\"cell-content-is-whole-number()\" style:apply-style-name=\"Hot\"/>"
        "</style:style>";
    // All the cells with conditions hold 1, as the test is about where the rules apply and what
    // they say, not about which cells match.
    const QByteArray cell = "<table:table-cell table:style-name=\"Cond\" office:value-type=\"float\" office:value=\"1\"/>";
    // The first row gives A1, the second A2 and C2 with a cell of another style between them, and
    // the repeated row gives A3 and A4. That makes the area A1:A4;C2, in which the repeat counts
    // for both of its rows.
    const QByteArray rows = "<table:table-row>" + cell + "</table:table-row>"
                            "<table:table-row>" + cell + "<table:table-cell table:style-name=\"Hot\"/>" + cell +
                            "</table:table-row><table:table-row table:number-rows-repeated=\"2\">" + cell +
                            "</table:table-row>";
    TReaderBook book;
    LoadODS(book, ReaderPackage(Table(rows), styles));
    TgmSpreadSheetTableView* sheet = Sheet(book, QStringLiteral("S"));
    // The style has four maps, and the one asking for a whole number has no counterpart and makes
    // no rule.
    ASSERT_EQ(sheet->ConditionalFormatting()->RuleCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // Each rule covers all the cells of the style as one list of areas, and not one rule for
        // each cell.
        EXPECT_EQ(RuleAt(book, QStringLiteral("S"), i)->Areas().ToString(), QStringLiteral("A1:A4;C2")) << i;
        EXPECT_EQ(RuleFill(RuleAt(book, QStringLiteral("S"), i)), Red) << i;
    }
    auto* greater = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleCellIs*>(RuleAt(book, QStringLiteral("S"), 0));
    ASSERT_TRUE(greater);
    EXPECT_EQ(greater->ComparisonOperator(), cicoGreaterThan);
    EXPECT_EQ(greater->Expression(), QStringLiteral("=2"));
    auto* between = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleCellIs*>(RuleAt(book, QStringLiteral("S"), 1));
    ASSERT_TRUE(between);
    EXPECT_EQ(between->ComparisonOperator(), cicoBetween);
    // This map names no base cell, yet B1 comes out unchanged, so the condition is taken as
    // written for A1, the first cell of the style.
    EXPECT_EQ(between->Expression2(), QStringLiteral("=B1"));
    auto* formula = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleExpression*>(RuleAt(book, QStringLiteral("S"), 2));
    ASSERT_TRUE(formula);
    EXPECT_EQ(formula->Expression(), QStringLiteral("=B1=1"));

    // The same package again with warnings raised: the map left out above has to be reported under
    // its own text.
    EXPECT_TRUE(FirstWarning(ReaderPackage(Table(rows), styles))
                    .startsWith(QStringLiteral("The conditional format \"cell-content-is-whole-number()\"")));
}

// LibreOffice's check boxes keep their Booleans as numbers in a cell of a
// Boolean number style (here by its parent style too): shown and kept as
// Booleans. A number in a style of another number format stays a number.
TEST(ODSReader, NumbersOfABooleanStyleAreBooleans)
{
    // "child" has no data style of its own and takes the Boolean one from its parent "bool", while
    // "plain" has a number style and serves as the counter-check.
    const QByteArray styles =
        "<number:boolean-style style:name=\"NB\"><number:boolean/></number:boolean-style>"
        "<number:number-style style:name=\"N0\"><number:number number:decimal-places=\"0\" "
        "number:min-integer-digits=\"1\"/></number:number-style>"
        "<style:style style:name=\"bool\" style:family=\"table-cell\" style:data-style-name=\"NB\"/>"
        "<style:style style:name=\"child\" style:family=\"table-cell\" style:parent-style-name=\"bool\">"
        "<style:table-cell-properties fo:background-color=\"#ff0000\"/></style:style>"
        "<style:style style:name=\"plain\" style:family=\"table-cell\" style:data-style-name=\"N0\"/>";
    TReaderBook book;
    ASSERT_EQ(TryLoad(book, ReaderPackage(Table(
                                "<table:table-row>"
                                "<table:table-cell table:style-name=\"bool\" office:value-type=\"float\" office:value=\"0\"/>"
                                "<table:table-cell table:style-name=\"bool\" office:value-type=\"float\" office:value=\"1\"/>"
                                "<table:table-cell table:style-name=\"child\" office:value-type=\"float\" office:value=\"2\"/>"
                                "<table:table-cell table:style-name=\"plain\" office:value-type=\"float\" office:value=\"1\"/>"
                                "</table:table-row>"),
                            styles)),
              QString());
    // The 2 in C1 shows as TRUE, so a value other than 0 and 1 is turned into a Boolean as well.
    const std::pair<const char*, const char*> cases[] = {{"A1", "FALSE"}, {"B1", "TRUE"}, {"C1", "TRUE"}, {"D1", "1"}};
    for (const auto& [reference, expected] : cases)
        EXPECT_EQ(Shown(book, QStringLiteral("S"), QString::fromLatin1(reference)).toStdString(), expected) << reference;
    // The stored type is checked beside the text, because a number format alone could show TRUE
    // for a cell that still holds a number.
    EXPECT_EQ(CellAt(book, QStringLiteral("S"), QStringLiteral("A1"))->DataType(), cdtBoolean);
    EXPECT_EQ(CellAt(book, QStringLiteral("S"), QStringLiteral("D1"))->DataType(), cdtFloat);
}

// A number style that names its own language (LibreOffice writes en-US into
// content.xml's automatic styles) and one from styles.xml without a language
// render alike, with the user's separators: one sheet, one decimal comma.
TEST(ODSReader, NumberStylesRenderWithTheUsersSeparatorsWhateverTheirLanguage)
{
    // A named local, so that the Russian settings are in force for the load and for the texts read
    // afterwards, and not just for this statement.
    const TLocaleGuard locale(QLocale(QLocale::Russian, QLocale::Russia));
    // Both styles share this element, so they differ in nothing but the language and the part of
    // the package in which they stand.
    const QByteArray fixed2 = "<number:number number:decimal-places=\"2\" number:min-integer-digits=\"1\" "
                              "number:grouping=\"true\"/>";
    // Written out by hand because ReaderPackage has no place for automatic styles in content.xml.
    // The cell of column A uses the style with a language, that of column B the one from
    // styles.xml.
    const QByteArray content =
        "<office:document-content " + gmTestODSNamespaces + "><office:automatic-styles>"
        "<number:number-style style:name=\"N2en\" number:language=\"en\" number:country=\"US\">" + fixed2 +
        "</number:number-style>"
        "<style:style style:name=\"ce1\" style:family=\"table-cell\" style:data-style-name=\"N2en\"/>"
        "</office:automatic-styles><office:body><office:spreadsheet>" +
        Table("<table:table-row>"
              "<table:table-cell table:style-name=\"ce1\" office:value-type=\"float\" office:value=\"1234.5\"/>"
              "<table:table-cell table:style-name=\"plain2\" office:value-type=\"float\" office:value=\"1234.5\"/>"
              "</table:table-row>") +
        "</office:spreadsheet></office:body></office:document-content>";
    const QByteArray styles = "<office:document-styles " + gmTestODSNamespaces + "><office:styles>"
                              "<number:number-style style:name=\"N2\">" + fixed2 + "</number:number-style>"
                              "<style:style style:name=\"plain2\" style:family=\"table-cell\" "
                              "style:data-style-name=\"N2\"/></office:styles></office:document-styles>";
    TReaderBook book;
    ASSERT_EQ(TryLoad(book, gmTestZipPackage({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                              {"styles.xml", styles},
                                              {"content.xml", content}})),
              QString());
    const QString a1 = Shown(book, QStringLiteral("S"), QStringLiteral("A1"));
    // 1234.5 with two decimals ends in ",50". The character between the thousands is left open
    // here, and comparing with B1 makes sure that both cells use the same one.
    EXPECT_TRUE(a1.endsWith(QStringLiteral(",50"))) << a1.toStdString();
    EXPECT_EQ(a1, Shown(book, QStringLiteral("S"), QStringLiteral("B1")));
}

// A workbook that counts the restore points its loads take.
struct TCountingBook : TReaderBook
{
    // A load saves the current content as its restore point through this method. The count goes up
    // first and the base class then does the saving, so restoring works as in an ordinary book.
    void InternalSaveToStream(QIODevice& AStream, const TgmSpreadSheetCustomFormat* AFormat,
                              const std::function<void(TgmCustomSpreadSheet*, int)>& AProgress) override
    {
        ++Saves;
        TReaderBook::InternalSaveToStream(AStream, AFormat, AProgress);
    }
    int Saves = 0;
};

// LibreOffice writes the rest of a sheet whose rows have a height as a block
// of about a million rows and a last row: together they run to the sheet's
// end and make one row item, while a block inside the sheet keeps each row's
// height. The file of LibreOffice's, damaged after its content, fails; the
// workbook from before comes back from the one restore point taken.
TEST(ODSReader, RowBlocksToTheSheetsEndAreOneItemAndAFailedLoadTakesOneRestorePoint)
{
    // Half an inch is 48 pixels at 96 to the inch, the size expected of the rows below.
    const QByteArray styles =
        "<style:style style:name=\"ro1\" style:family=\"table-row\"><style:table-row-properties "
        "style:row-height=\"0.5in\" style:use-optimal-row-height=\"false\"/></style:style>";
    const QByteArray empty = "<table:table-cell table:number-columns-repeated=\"3\"/>";
    // The rows add up to the sheet's full height: Foo, three empty rows, Bar, a block of 1,048,570
    // and a last one make 1 + 3 + 1 + 1,048,570 + 1 = 1,048,576.
    TReaderBook book;
    ASSERT_EQ(TryLoad(book, ReaderPackage(Table("<table:table-row table:style-name=\"ro1\"><table:table-cell "
                                                "office:value-type=\"string\"><text:p>Foo</text:p></table:table-cell>"
                                                "</table:table-row><table:table-row table:style-name=\"ro1\" "
                                                "table:number-rows-repeated=\"3\">" + empty + "</table:table-row>"
                                                "<table:table-row table:style-name=\"ro1\"><table:table-cell "
                                                "office:value-type=\"string\"><text:p>Bar</text:p></table:table-cell>"
                                                "</table:table-row><table:table-row table:style-name=\"ro1\" "
                                                "table:number-rows-repeated=\"1048570\">" + empty + "</table:table-row>"
                                                "<table:table-row table:style-name=\"ro1\">" + empty + "</table:table-row>"),
                                          styles)),
              QString());
    TgmSpreadSheetTableView& sheet = *Sheet(book, QStringLiteral("S"));
    EXPECT_EQ(Shown(book, QStringLiteral("S"), QStringLiteral("A5")), QStringLiteral("Bar"));
    EXPECT_LT(sheet.Rows()->Count(), 10);
    // Rows 0 to 4 are those up to Bar; row 5 is the first of the closing block and shows that the
    // block's single item brings its height along.
    for (int row = 0; row <= 5; ++row)
        EXPECT_EQ(sheet.Rows()->GetItemSize(row), 48) << row;

    TCountingBook damaged;
    // The book needs a sheet with a value of its own before the load, so that there is something
    // to bring back.
    damaged.AddSheet();
    damaged.ActiveSheetAsTable()->CreateCell(0, 0)->SetAsString(QStringLiteral("kept"));
    // Set back to zero right before the load, so that saves made while the book was being filled
    // would not be counted.
    damaged.Saves = 0;
    EXPECT_FALSE(TryLoad(damaged, ReaderFixture(QStringLiteral("ods-repeated-rows-failed-restore.ods"))).isEmpty());
    // One save and no more: a second restore point would cost another full save of the workbook.
    EXPECT_EQ(damaged.Saves, 1);
    // The sheet is asked for anew and not kept in a pointer from before, as a restore may have
    // replaced its object.
    EXPECT_EQ(damaged.ActiveSheetAsTable()->GetCell(0, 0)->GetAsString(), QStringLiteral("kept"));
}

