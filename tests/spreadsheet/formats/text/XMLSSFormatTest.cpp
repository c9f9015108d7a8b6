// XML Spreadsheet 2003 files: documents read into cells (indexes, spans,
// merges, styles, rich text, hostile counts), a workbook written and read
// back, and a file saved by LibreOffice (tests/data/xmlss).

#include "spreadsheet/formats/text/TextFileFormats.h"
#include "spreadsheet/formats/text/XMLSSFormat.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/io/FormatRegistry.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "support/GlobalFormatSettingsGuard.h"

#include <QBuffer>
#include <QFile>
#include <clocale>
#include <string>

#include <gtest/gtest.h>

namespace {

// Passes XML text through in-memory buffers into workbooks and checks the cells, styles, sizes,
// links and comments that come out. Reader tests wrap a table fragment in a full document, load it
// and compare a one-line dump of the sheet with the expected text. Round-trip tests fill one book,
// save it to bytes and load those into a second, empty book, so what the second one shows came
// through the file. Tests that load by file name register the text formats first, while the buffer
// helpers name the format class themselves. Locale guards come before the load where shown numbers
// are compared, and restore the settings when the test ends.
struct TXMLSSBook : TgmSpreadSheet
{
    // The engine goes in before anything is loaded, because tests compare calculated results: A2
    // with =R[-1]C+1 under 2.5 has to show 3.5.
    TXMLSSBook() { gmSpreadSheetInstallFormulaEngine(*this); }
};

// Naming the format class keeps these tests apart from recognition by content, which has its own
// test at the end.
void LoadXMLSS(TgmSpreadSheet& ABook, const QByteArray& ABytes)
{
    QBuffer buffer;
    buffer.setData(ABytes);
    // Opened after setData: QBuffer ignores setData while it is open, so the reverse order would
    // load an empty stream.
    buffer.open(QIODevice::ReadOnly);
    ABook.LoadFromStream(buffer, TgmSpreadSheetXMLSSFormat::Class());
}

// Returns the bytes by value, so they outlive the local buffer. Callers search them as text, load
// them into another book and print them when a check fails.
QByteArray SaveXMLSS(TgmSpreadSheet& ABook)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ABook.SaveToStream(buffer, TgmSpreadSheetXMLSSFormat::Class());
    return buffer.data();
}

// The fragments are pasted in as they are, so the caller supplies well-formed, escaped XML. ATable
// lands inside Table and AStyles inside Styles, but ANames stands directly under Workbook and has
// to bring its own enclosing element. The default namespace and the ss prefix name the same URI,
// so plain element names and ss: attributes belong to one vocabulary; html is declared for rich
// text attributes.
QByteArray Document(const QByteArray& ATable, const QByteArray& AStyles = QByteArray(),
                    const QByteArray& ANames = QByteArray())
{
    return "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
           "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\" xmlns:html=\"http://www.w3.org/TR/REC-html40\">"
           "<Styles>" + AStyles + "</Styles>" + ANames +
           "<Worksheet ss:Name=\"S\"><Table>" + ATable + "</Table></Worksheet></Workbook>";
}

// Every cell of the active sheet: "A1=text" separated by spaces.
QString DumpXMLSS(TgmSpreadSheet& ABook)
{
    QStringList cells;
    ABook.ActiveSheetAsTable()->ForEachCell([&](TgmSpreadSheetCell* ACell) {
        // A cell can exist without a value, for its style, its comment or because a test created
        // it. Leaving those out lets an expected string list values alone.
        if (!ACell->IsEmpty())
            cells += ACell->GetReference() + u'=' + ACell->GetAsString();
    });
    return cells.join(u' ');
}

// Takes the row first, zero-based. A cell that was read is returned with its content, and a
// missing one is created empty, so a failed read shows up as a wrong value rather than a null
// pointer. Tests that must tell the two apart use GetCell.
TgmSpreadSheetCell* Cell(TgmSpreadSheet& ABook, int ARow, int AColumn)
{
    return ABook.ActiveSheetAsTable()->CreateCell(ARow, AColumn);
}

TEST(XMLSSReader, PositionsFromIndexesSpansAndMerges)
{
    // What the cells show follows the user's locale: these read it with a point.
    const TLocaleGuard locale(QLocale(QLocale::English, QLocale::UnitedStates));
    struct TCase
    {
        const char* Table;
        // The dump of the sheet after loading; an empty string means that no cell got a value.
        const char* Expected;
    };
    // Positions follow from what came before. After ss:Index 5 (E) the next cell is F. MergeAcross
    // 2 covers A to C, so the next cell is D. A row with Span 3 stands for rows 1 to 4, so the
    // next is 5. In B2, R1C1 and R[-1]C[-1] both mean A1, hence 2.5 + 2.5 = 5. The corner cell
    // sits in the last column and row, so its merge has nowhere to grow and the cell after it is
    // dropped. A row span reaching the sheet's end leaves no room for the row behind it.
    const TCase cases[] = {
        {"<Row><Cell ss:Index=\"2\"><Data ss:Type=\"Number\">1</Data></Cell>"
         "<Cell ss:Index=\"5\"><Data ss:Type=\"Number\">2</Data></Cell><Cell><Data ss:Type=\"Number\">3</Data></Cell></Row>",
         "B1=1 E1=2 F1=3"},
        {"<Row><Cell ss:MergeAcross=\"2\"><Data ss:Type=\"String\">m</Data></Cell>"
         "<Cell><Data ss:Type=\"String\">n</Data></Cell></Row>",
         "A1=m D1=n"},
        {"<Row ss:Span=\"3\"/><Row><Cell><Data ss:Type=\"String\">x</Data></Cell></Row>", "A5=x"},
        {"<Row ss:Index=\"3\"><Cell><Data ss:Type=\"Error\">#DIV/0!</Data></Cell></Row>", "A3=#DIV/0!"},
        {"<Row><Cell><Data ss:Type=\"Number\">2.5</Data></Cell></Row>"
         "<Row><Cell ss:Formula=\"=R[-1]C+1\"/><Cell ss:Formula=\"=SUM(R1C1,R[-1]C[-1])\"/></Row>",
         "A1=2.5 A2=3.5 B2=5"},
        // Anything between the columns and the rows ends the table.
        {"<Column/><Other/><Row><Cell><Data ss:Type=\"String\">x</Data></Cell></Row>", ""},
        // Counts past the sheet are clamped, and what lies beyond is not read.
        {"<Row ss:Index=\"2000000000\"><Cell><Data ss:Type=\"String\">x</Data></Cell></Row>", ""},
        {"<Row ss:Index=\"1048576\"><Cell ss:Index=\"16384\" ss:MergeAcross=\"2000000000\" ss:MergeDown=\"9\">"
         "<Data ss:Type=\"String\">corner</Data></Cell><Cell><Data ss:Type=\"String\">lost</Data></Cell></Row>",
         "XFD1048576=corner"},
        {"<Column ss:Span=\"2000000000\" ss:Width=\"30\"/><Row ss:Span=\"2000000000\" ss:Height=\"15\"/>"
         "<Row><Cell><Data ss:Type=\"String\">lost</Data></Cell></Row>",
         ""},
    };
    for (const TCase& c : cases) {
        // A new book for each case, so cells of one table cannot show up in the dump of the next.
        TXMLSSBook book;
        LoadXMLSS(book, Document(c.Table));
        EXPECT_EQ(DumpXMLSS(book), QString::fromUtf8(c.Expected)) << c.Table;
    }
}

TEST(XMLSSReader, StylesAndFormats)
{
    // What the cells show follows the user's locale: these read it with a point.
    const TLocaleGuard locale(QLocale(QLocale::English, QLocale::UnitedStates));
    TXMLSSBook book;
    // A1 uses style b; B1 uses c, which names b as its parent and overrides part of it. The checks
    // below tell apart what c inherits, what it replaces, and what b does not take from Default.
    LoadXMLSS(book, Document("<Row><Cell ss:StyleID=\"b\"><Data ss:Type=\"Number\">0.5</Data></Cell>"
                        "<Cell ss:StyleID=\"c\"><Data ss:Type=\"Number\">2</Data></Cell></Row>",
                        "<Style ss:ID=\"Default\"><Font ss:FontName=\"Arial\" ss:Size=\"12\"/></Style>"
                        "<Style ss:ID=\"b\"><Font ss:Bold=\"1\" ss:Underline=\"None\"/><NumberFormat ss:Format=\"Percent\"/>"
                        "<Borders><Border ss:Position=\"Left\" ss:LineStyle=\"Continuous\" ss:Weight=\"2\"/>"
                        "<Border ss:Position=\"Top\" ss:LineStyle=\"Continuous\" ss:Weight=\"4\"/></Borders>"
                        "<Interior ss:Color=\"#FF0000\" ss:Pattern=\"Solid\"/>"
                        "<Alignment ss:Horizontal=\"Center\" ss:WrapText=\"1\"/></Style>"
                        "<Style ss:ID=\"c\" ss:Parent=\"b\"><Font ss:Underline=\"Double\" ss:Color=\"#00F\"/>"
                        "<NumberFormat ss:Format=\"0.000\"/></Style>"));
    TgmSpreadSheetCellStyleHandle* b = Cell(book, 0, 0)->StyleHandle();
    // A Font with only ss:Bold: empty name, size 10, black, bold.
    EXPECT_EQ(b->Font()->Name, QString());
    // Default asks for Arial 12, yet b has size 10: the Font element of b starts from its own
    // defaults and not from the Default style.
    EXPECT_EQ(b->Font()->Size, 10);
    EXPECT_EQ(b->Font()->Color, clBlack);
    EXPECT_TRUE(b->Font()->Style.Contains(fsBold));
    // The Underline attribute is present but says None, so its presence alone must not switch
    // underlining on.
    EXPECT_FALSE(b->Font()->Style.Contains(fsUnderline));
    // The dialect names some formats by word. Percent becomes the built-in code 10, which is
    // 0.00%, so 0.5 is shown as 50.00% below.
    EXPECT_EQ(b->DataFormat()->FormatCodeID(), 10);
    EXPECT_EQ(b->Borders()->BorderStyle[bLeft], sscbsMedium);
    // Weight 4 on a continuous line is read as the default border style, while the left border's
    // weight 2 gives a medium one.
    EXPECT_EQ(b->Borders()->BorderStyle[bTop], sscbsDefault);
    EXPECT_EQ(b->Brush()->BackgroundColor, uiRGB(255, 0, 0));
    EXPECT_EQ(b->AlignHorz(), ssahCenter);
    EXPECT_TRUE(b->States().Contains(csWordWrap));
    EXPECT_EQ(Cell(book, 0, 0)->DisplayText(), QStringLiteral("50.00%"));
    TgmSpreadSheetCellStyleHandle* c = Cell(book, 0, 1)->StyleHandle();
    // Double underlining arrives as the same font flag as a single one.
    EXPECT_TRUE(c->Font()->Style.Contains(fsUnderline));
    // The Font of c does not mention Bold, so the flag comes from the parent b. Inheritance
    // through ss:Parent works attribute by attribute here.
    EXPECT_TRUE(c->Font()->Style.Contains(fsBold));
    // Three digits are not expanded as in CSS, where #00F is blue. They count as the leading
    // digits of 00F000: red 00, green F0, blue 00.
    EXPECT_EQ(c->Font()->Color, uiRGB(0, 0xF0, 0));
    EXPECT_EQ(c->DataFormat()->FormatCode(), QStringLiteral("0.000"));
    // Style c has no Borders element, so the left border of b still applies.
    EXPECT_EQ(c->Borders()->BorderStyle[bLeft], sscbsMedium);
}

TEST(XMLSSReader, RichTextKeepsEveryPieceAndItsFont)
{
    TXMLSSBook book;
    // The Data element makes HTML the default namespace for its content, so B and Font need no
    // prefix; Data itself then has to carry ss: to stay in the spreadsheet namespace.
    LoadXMLSS(book, Document("<Row><Cell><ss:Data ss:Type=\"String\" xmlns=\"http://www.w3.org/TR/REC-html40\">"
                        "abc<B>def</B>ghi<Font html:Color=\"#FF0000\"><Font html:Color=\"#00FF00\" html:Size=\"14\">"
                        "jk</Font>l</Font></ss:Data></Cell></Row>"));
    TgmSpreadSheetCell* cell = Cell(book, 0, 0);
    EXPECT_EQ(cell->GetAsString(), QStringLiteral("abcdefghijkl"));
    // Text with runs is held by the formatted kind of shared string. Had the reader flattened it
    // to plain text, the cast would give null and the test would stop here.
    auto* text = dynamic_cast<TgmSpreadSheetFormattedSharedString*>(cell->GetAsSharedString());
    ASSERT_NE(text, nullptr);
    QStringList runs;
    // Each run becomes "start:[b]size:colour". Starts count from 1: abc is 1 to 3, def begins at
    // 4, ghi at 7, jk at 10 and l at 12. The colour is printed as the TColor number, which keeps
    // red in the low byte, so #FF0000 appears as 0000ff.
    for (const TgmSpreadSheetFormattedSharedStringRun& run : text->Runs())
        runs += QStringLiteral("%1:%2%3:%4")
                    .arg(run.StartIndex)
                    .arg(run.FontHandle()->Style.Contains(fsBold) ? "b" : "")
                    .arg(run.FontHandle()->Size)
                    .arg(run.FontHandle()->Color, 6, 16, QLatin1Char('0'));
    // The inner Font decides; the text after a child keeps its parent's font.
    const TgmSpreadSheetFontHandle* base = cell->StyleHandle()->Font();
    // The cell's own font in run notation, with its leading colon. For the bold run the colon is
    // cut off by mid(1), because the "b" stands between it and the size.
    const QString plain = QStringLiteral(":%1:%2").arg(base->Size).arg(base->Color, 6, 16, QLatin1Char('0'));
    EXPECT_EQ(runs.join(u' '), QStringLiteral("1%1 4:b%2 7%1 10:14:00ff00 12:%3:0000ff")
                                   .arg(plain, plain.mid(1), QString::number(base->Size)));
}

TEST(XMLSSFormat, RoundTripKeepsCellsFormulasLinksMergesAndNames)
{
    TXMLSSBook book;
    TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();
    // Set before the name Total is added, whose reference speaks of the sheet as First.
    sheet->SetCaption(QStringLiteral("First"));
    sheet->CreateCell(0, 0)->SetText(QStringLiteral("1.25"));
    sheet->CreateCell(1, 0)->SetText(QStringLiteral("=A1*2"), true);
    sheet->CreateCell(2, 0)->SetAsBoolean(true);
    // The fraction .5 is noon, so the value has a time part as well as a date.
    sheet->CreateCell(3, 0)->SetAsDateTime(45000.5);
    // Holds the characters XML has to escape; the dump comparison fails if they are escaped twice
    // or not restored.
    sheet->CreateCell(0, 1)->SetText(QStringLiteral("text & <markup> \"q\""));
    sheet->CreateCell(0, 2)->SetText(QStringLiteral("site"));
    TgmSpreadSheetHyperlink* link = sheet->Hyperlinks()->Add(0, 2);
    link->SetValue(QStringLiteral("https://example.org/?a=1&b=2"));
    link->SetScreenTip(QStringLiteral("tip"));
    sheet->CreateCell(4, 1)->SetText(QStringLiteral("merged"));
    // TRect takes left, top, right, bottom, all zero-based and inclusive: columns 1 to 3 and rows
    // 4 to 5, which is B5:D6. CreateCell takes the row first, so the text put at (4, 1) is in the
    // top left corner.
    sheet->MergedCells()->Add(TRect(1, 4, 3, 5));
    sheet->Columns()->CreateItem(1)->SetSize(120);
    sheet->Rows()->CreateItem(2)->SetSize(40);
    book.DefinedNames()->Add(QStringLiteral("Total"), QStringLiteral("=First!$A$1:$A$2"));
    // Calculated before saving, so that A2 holds its result when the book is written and when its
    // dump is compared.
    book.FormulaController()->Calculate();
    const QByteArray saved = SaveXMLSS(book);
    // Formulas and names go out in R1C1 notation.
    EXPECT_TRUE(saved.contains("ss:Formula=\"=R[-1]C*2\"")) << saved.constData();
    EXPECT_TRUE(saved.contains("ss:RefersTo=\"=First!R1C1:R2C1\"")) << saved.constData();

    TXMLSSBook copy;
    LoadXMLSS(copy, saved);
    TgmSpreadSheetTableView* read = copy.ActiveSheetAsTable();
    EXPECT_EQ(read->Caption(), QStringLiteral("First"));
    // Compares the values of the whole sheet at once; the saved XML is printed if they differ.
    EXPECT_EQ(DumpXMLSS(copy), DumpXMLSS(book)) << saved.constData();
    EXPECT_TRUE(read->CreateCell(1, 0)->IsFormula());
    // The file held R[-1]C*2; read from A2, that has to turn back into A1.
    EXPECT_EQ(copy.FormulaController()->FormulaText(read->CreateCell(1, 0)->GetAsFormula()),
              QStringLiteral("=A1*2"));
    EXPECT_EQ(read->CreateCell(3, 0)->DataType(), cdtDateTime);
    TgmSpreadSheetHyperlink* readLink = read->Hyperlinks()->FindItem(0, 2);
    ASSERT_NE(readLink, nullptr);
    EXPECT_EQ(readLink->Value(), link->Value());
    EXPECT_EQ(readLink->ScreenTip(), QStringLiteral("tip"));
    // Row 5, column 3 is D6, the corner opposite the merge's first cell, so the area is found from
    // a cell that has no content of its own.
    ASSERT_NE(read->MergedCells()->FindCell(5, 3), nullptr);
    EXPECT_EQ(read->MergedCells()->FindCell(5, 3)->Area(), TRect(1, 4, 3, 5));
    EXPECT_EQ(read->Columns()->GetItemSize(1), 120);
    EXPECT_EQ(read->Rows()->GetItemSize(2), 40);
    ASSERT_EQ(copy.DefinedNames()->Count(), 1);
    EXPECT_EQ(copy.DefinedNames()->GetItem(0)->UserReference(), QStringLiteral("=First!$A$1:$A$2"));
    // The workbook's own notation is back after the read and the write.
    EXPECT_FALSE(copy.FormatSettings()->R1C1Reference);
    EXPECT_FALSE(book.FormatSettings()->R1C1Reference);
}

TEST(XMLSSFormat, RowHeightsKeepWhetherTheyWereFittedOrSet)
{
    TXMLSSBook book;
    TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();
    // Cells around the sized rows but not in them, which would fit them.
    sheet->CreateCell(0, 0)->SetText(QStringLiteral("a"));
    sheet->CreateCell(4, 0)->SetText(QStringLiteral("b"));
    // A size set this way counts as the user's own, which the CustomSize check on the copy relies
    // on.
    sheet->Rows()->CreateItem(1)->SetSize(40);
    // A height from fitting the content: not the user's own.
    TgmSpreadSheetTableItem* fitted = sheet->Rows()->CreateItem(3);
    fitted->SetSize(30);
    TgmSpreadSheetTableItem::TState state = fitted->GetState();
    // Cleared after SetSize and through the saved state: sizing the row marks it as custom, so the
    // flag has to be taken off afterwards to imitate a fitted height.
    state.CustomSize = false;
    fitted->RestoreState(state);
    const QByteArray saved = SaveXMLSS(book);

    TXMLSSBook copy;
    LoadXMLSS(copy, saved);
    TgmSpreadSheetTableRows* rows = copy.ActiveSheetAsTable()->Rows();
    // Rows 1 and 3 have no cells, yet they must be written for their heights alone. Without an
    // item there would be no flag to check.
    ASSERT_NE(rows->GetItem(1), nullptr);
    ASSERT_NE(rows->GetItem(3), nullptr);
    EXPECT_EQ(rows->GetItemSize(1), 40);
    // The fitted row is fitted again (to its no content): only the user's
    // height stays as it was.
    EXPECT_NE(rows->GetItemSize(3), 30);
    EXPECT_TRUE(rows->GetItem(1)->CustomSize()) << saved.constData();
    EXPECT_FALSE(rows->GetItem(3)->CustomSize()) << saved.constData();

    // Without the attribute a row's height counts as fitted.
    TXMLSSBook bare;
    // Two rows of equal height that differ in ss:AutoFitHeight alone, so the attribute decides the
    // flag and not the height.
    LoadXMLSS(bare, Document("<Row ss:Height=\"30\"/><Row ss:Height=\"30\" ss:AutoFitHeight=\"0\"/>"));
    TgmSpreadSheetTableRows* bareRows = bare.ActiveSheetAsTable()->Rows();
    ASSERT_NE(bareRows->GetItem(1), nullptr);
    EXPECT_FALSE(bareRows->GetItem(0)->CustomSize());
    EXPECT_TRUE(bareRows->GetItem(1)->CustomSize());
}

TEST(XMLSSFormat, ExpectedElementsOfAWrittenSheet)
{
    TXMLSSBook book;
    book.ActiveSheetAsTable()->CreateCell(0, 0)->SetText(QStringLiteral("a"));
    // A1:C2, three columns by two rows, with text in A1 alone.
    book.ActiveSheetAsTable()->MergedCells()->Add(TRect(0, 0, 2, 1));
    TgmXMLDocument doc;
    doc.LoadFromString(SaveXMLSS(book));
    TgmXMLNode* table = nullptr;
    ASSERT_TRUE(doc.FindChild({"Workbook", "Worksheet", "Table"}, table));
    // The table's size takes in the merged area and not just the cells with content: A1 by itself
    // would give 1 by 1.
    EXPECT_EQ(table->Attributes().GetValueAsString("ss:ExpandedColumnCount"), QStringLiteral("3"));
    EXPECT_EQ(table->Attributes().GetValueAsString("ss:ExpandedRowCount"), QStringLiteral("2"));
    TgmXMLNode* cell = nullptr;
    ASSERT_TRUE(table->FindChild({"Row", "Cell"}, cell));
    // The merge attributes count the cells beyond the first: 3 - 1 = 2 across and 2 - 1 = 1 down.
    EXPECT_EQ(cell->Attributes().GetValueAsString("ss:MergeAcross"), QStringLiteral("2"));
    EXPECT_EQ(cell->Attributes().GetValueAsString("ss:MergeDown"), QStringLiteral("1"));
    // B1 is covered by the merge and gets no element of its own, so the row holds one Cell.
    EXPECT_EQ(cell->Parent()->Count(), 1);
    TgmXMLNode* style = nullptr;
    ASSERT_TRUE(doc.FindChild({"Workbook", "Styles", "Style"}, style));
    QStringList children;
    for (TgmXMLNode* child = style->First(); child; child = child->Next())
        children += child->NameAsString();
    // Compares names and order together: a style is written with all six children in this
    // sequence.
    EXPECT_EQ(children.join(u','), QStringLiteral("Alignment,Borders,Font,Interior,NumberFormat,Protection"));
}

// The C library's numeric locale for one test, where the machine has it:
// the application object takes the environment's, so a run under LANG=ru_RU
// has it too.
struct TCNumericLocale
{
    // Passing null asks for the current locale without changing it. The answer is copied into a
    // string because a later setlocale may overwrite the C library's buffer. Saved is initialised
    // before the body runs, so it holds the old name.
    explicit TCNumericLocale(const char* AName) : Saved(std::setlocale(LC_NUMERIC, nullptr))
    {
        // Where the machine lacks this locale, setlocale returns null and changes nothing; the
        // test then runs with the Qt locale alone.
        std::setlocale(LC_NUMERIC, AName);
    }
    // The C locale belongs to the whole process, so it has to be put back or later tests would
    // inherit the comma.
    ~TCNumericLocale() { std::setlocale(LC_NUMERIC, Saved.c_str()); }
    std::string Saved;
};

TEST(XMLSSFormat, NumbersAreInvariantUnderACommaDecimalLocale)
{
    // The file's numbers and formulas are written with a point whatever the
    // user's locale; only what a cell shows follows the user.
    const TLocaleGuard locale(QLocale(QLocale::Russian, QLocale::Russia));
    // Qt's locale and the C library's are separate settings, and number code may follow either
    // one, so both are switched to a comma.
    const TCNumericLocale numeric("ru_RU.UTF-8");
    // Forms that a locale-aware parser could misread: plain decimals, exponents in both letter
    // cases, and 12.2024, which can pass for a month and year where dates are written with points.
    // All must arrive as floats.
    const struct
    {
        const char* Text;
        double Value;
    } numbers[] = {{"2.5", 2.5}, {"-1.25E-3", -0.00125}, {"1234567.5", 1234567.5}, {"12.2024", 12.2024}, {"1.5e2", 150}};
    QByteArray row;
    for (const auto& number : numbers)
        row += QByteArray("<Cell><Data ss:Type=\"Number\">") + number.Text + "</Data></Cell>";
    TXMLSSBook book;
    // The five numbers fill A1 to E1, so the formula stands in F1 and RC[-5] is A1: 2.5 * 0.5 =
    // 1.25, shown as 1,25.
    LoadXMLSS(book, Document("<Row>" + row + "<Cell ss:Formula=\"=RC[-5]*0.5\"/></Row>"));
    for (int column = 0; column < int(std::size(numbers)); ++column) {
        // GetCell does not create the cell, so a number that was not read stops the test here.
        TgmSpreadSheetCell* cell = book.ActiveSheetAsTable()->GetCell(0, column);
        ASSERT_NE(cell, nullptr) << numbers[column].Text;
        EXPECT_EQ(cell->DataType(), cdtFloat) << numbers[column].Text;
        EXPECT_DOUBLE_EQ(cell->GetAsFloat(), numbers[column].Value) << numbers[column].Text;
    }
    EXPECT_EQ(Cell(book, 0, 0)->DisplayText(), QStringLiteral("2,5"));
    EXPECT_EQ(Cell(book, 0, 5)->DisplayText(), QStringLiteral("1,25"));

    const QString saved = QString::fromUtf8(SaveXMLSS(book));
    // The angle brackets tie each number to the full text of its element, so 2.5 cannot be matched
    // inside a longer number. The value read from 1.5e2 is written as 150.
    for (const char* text : {">2.5<", ">-0.00125<", ">1234567.5<", ">12.2024<", ">150<", "=RC[-5]*0.5"})
        EXPECT_TRUE(saved.contains(QLatin1String(text))) << text;
    EXPECT_FALSE(saved.contains(QLatin1String("2,5")));
}

TEST(XMLSSFormat, ReadsAFileSavedByLibreOffice)
{
    // What the cells show follows the user's locale: these read it with a point.
    const TLocaleGuard locale(QLocale(QLocale::English, QLocale::UnitedStates));
    // LoadFromFile is given no format class, so the format has to be among the registered ones.
    gmSpreadSheetRegisterTextFormats();
    TXMLSSBook book;
    book.LoadFromFile(QStringLiteral(GM_TEST_DATA_DIR "/xmlss/libreoffice.xml"));
    EXPECT_EQ(book.ActiveSheetAsTable()->Caption(), QStringLiteral("Data"));
    EXPECT_EQ(DumpXMLSS(book), QStringLiteral("A1=1.5 B1=2 C1=3.5 A2=Привет B2=1 C2=link B3=merged"));
    // Its formula is in the program's own notation, which is not the
    // dialect's: the cell keeps the value the file holds.
    EXPECT_EQ(Cell(book, 0, 2)->DisplayText(), QStringLiteral("3.5"));
    ASSERT_NE(book.ActiveSheetAsTable()->Hyperlinks()->FindItem(1, 2), nullptr);
    // C3 lies inside the merge that begins at B3, where the text is.
    EXPECT_NE(book.ActiveSheetAsTable()->MergedCells()->FindCell(2, 2), nullptr);
}

// Every comment of the active sheet: "A1 author [shown]: text".
QString Comments(TgmSpreadSheet& ABook)
{
    QStringList result;
    ABook.ActiveSheetAsTable()->Containers()->EnumCommentContainers([&](TgmSpreadSheetCommentContainer* AComment) {
        // An empty author leaves two spaces in a row, as in "A1  shown: text", so a lost author is
        // visible in the result.
        result += QStringLiteral("%1 %2%3: %4")
                      .arg(AComment->Cell()->GetReference(), AComment->Author(),
                           AComment->Visible() ? QStringLiteral(" shown") : QString(),
                           AComment->TextBox()->TextAsString());
        // Returning true lets the enumeration go on to the next comment.
        return true;
    });
    // Sorted as text, so the expected strings do not depend on the order in which the containers
    // are kept.
    result.sort();
    return result.join(u'|');
}

TEST(XMLSSFormat, CommentsRoundTripWithAuthorFontAndVisibility)
{
    TXMLSSBook book;
    TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();
    sheet->CreateCell(0, 0)->SetText(QStringLiteral("value"));
    TgmSpreadSheetCommentContainer* shown = sheet->Containers()->AddCommentContainer(sheet->CreateCell(0, 0));
    shown->SetAuthor(QStringLiteral("Анна"));
    shown->TextBox()->SetTextAsString(QStringLiteral("Проверить <итог> & \"всё\""));
    shown->SetVisible(true);
    auto font = book.CellStyles()->Fonts()->CreateFont();
    font->Name = QStringLiteral("Tahoma");
    font->Size = 12;
    font->Color = uiRGB(200, 0, 0);
    font->Style.Include(fsBold);
    // Ownership of the font passes to the book's font collection, and the comment uses the handle
    // it returns. The local pointer is empty from here on.
    shown->TextBox()->SetFont(book.CellStyles()->Fonts()->AddFont(std::move(font)));
    // A comment on a cell without a value, in a merged area's corner.
    TgmSpreadSheetCommentContainer* hidden = sheet->Containers()->AddCommentContainer(sheet->CreateCell(2, 1));
    hidden->SetAuthor(QStringLiteral("Bob"));
    hidden->TextBox()->SetTextAsString(QStringLiteral("note"));
    hidden->SetVisible(false);
    // B3:C4, with the comment on its first cell. B3 has no value, so the writer has to produce a
    // Cell for the comment alone.
    sheet->MergedCells()->Add(TRect(1, 2, 2, 3));
    const QByteArray saved = SaveXMLSS(book);
    EXPECT_TRUE(saved.contains("<Comment ss:Author=\"Bob\" ss:ShowAlways=\"0\">")) << saved.constData();

    TXMLSSBook copy;
    LoadXMLSS(copy, saved);
    EXPECT_EQ(Comments(copy), QStringLiteral("A1 Анна shown: Проверить <итог> & \"всё\"|B3 Bob: note"));
    // Also compared with the source book, so the literal above cannot hide a difference between
    // what was set and what was read.
    EXPECT_EQ(Comments(copy), Comments(book));
    const TgmSpreadSheetFontHandle* read =
        copy.ActiveSheetAsTable()->Containers()->FindCommentContainer(0, 0)->TextBox()->Font();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Name, QStringLiteral("Tahoma"));
    EXPECT_EQ(read->Size, 12);
    EXPECT_EQ(read->Color, uiRGB(200, 0, 0));
    EXPECT_TRUE(read->Style.Contains(fsBold));
    // The comment sits inside the Cell element, and its text must not become part of the cell's
    // value.
    EXPECT_EQ(Cell(copy, 0, 0)->GetAsString(), QStringLiteral("value"));
}

TEST(XMLSSFormat, CommentsOfLibreOffice)
{
    // LibreOffice wrote the first file from comments.fods, and read the
    // second, our own, writing it again (tests/data/xmlss/README.md): the
    // comments pass both ways (LibreOffice keeps neither hidden comments nor
    // authors of this dialect).
    gmSpreadSheetRegisterTextFormats();
    TXMLSSBook book;
    book.LoadFromFile(QStringLiteral(GM_TEST_DATA_DIR "/xmlss/libreoffice-comments.xml"));
    // The two spaces after A1 stand for the empty author.
    EXPECT_EQ(Comments(book), QStringLiteral("A1  shown: Проверить итог"));
    EXPECT_EQ(DumpXMLSS(book), QStringLiteral("A1=total B1=42"));
    TXMLSSBook ours;
    ours.LoadFromFile(QStringLiteral(GM_TEST_DATA_DIR "/xmlss/gridmere-comments.libreoffice.xml"));
    EXPECT_EQ(Comments(ours), QStringLiteral("A1  shown: Проверить итог"));
    EXPECT_EQ(DumpXMLSS(ours), QStringLiteral("A1=total B1=42 B2=second"));
}

TEST(XMLSSFormat, RecognisedByContentAmongXmlFiles)
{
    struct TCase
    {
        // Just the beginning of a document, with its root left open, so recognition has to work
        // without parsing to the end.
        const char* Head;
        bool Expected;
    };
    // What counts is a Workbook root bound to the spreadsheet namespace, whether by default or
    // through a prefix, and with a comment or processing instruction before it. The namespace as
    // mere text inside another root does not count, nor does a Workbook of another namespace.
    const TCase cases[] = {
        {"<?xml version=\"1.0\"?><?mso-application progid=\"Excel.Sheet\"?>"
         "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\">", true},
        {"<!-- c --><ss:Workbook xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">", true},
        {"<?xml version=\"1.0\"?><CACHE><TITLE>urn:schemas-microsoft-com:office:spreadsheet</TITLE>", false},
        {"<Workbook xmlns=\"urn:other\">", false},
    };
    for (const TCase& c : cases) {
        QBuffer buffer;
        buffer.setData(c.Head);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(TgmSpreadSheetXMLSSFormat::Class()->CanReadFromStream(buffer), c.Expected) << c.Head;
        // Probing leaves the stream at its start, so that the next format tried, or the reader
        // itself, sees the document from the first byte.
        EXPECT_EQ(buffer.pos(), 0);
    }
}

} // namespace
