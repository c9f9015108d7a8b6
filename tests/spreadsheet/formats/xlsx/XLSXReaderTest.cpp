// The XLSX reader against files written by XlsxWriter, openpyxl and
// LibreOffice (tests/data/xlsx/reader, with the values the writing program
// was given beside each file), against packages built here for the edge
// cases, and against hostile packages.
#include "platform/Exception.h"
#include "spreadsheet/formats/FormatUtils.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formats/xlsx/XLSXReader.h"
#include "spreadsheet/formats/xlsx/XLSXReaderParsers.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/zip/Zip.h"
#include "support/ZipPackage.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"
#include "spreadsheet/model/PageControl.h"
#include "spreadsheet/model/protection/ProtectionInfo.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/Options.h"

#include <QBuffer>
#include <QFile>

#include "support/GlobalFormatSettingsGuard.h"

#include <gtest/gtest.h>

namespace {

// A workbook with the formula engine, as the program makes one.
struct TReaderBook : TgmSpreadSheet
{
    // The engine goes in with the constructor, so a book can parse and calculate formulas before
    // LoadXLSX or LoadThroughRoad puts a file into it. A plain TgmSpreadSheet would have to be
    // given the engine by hand.
    TReaderBook() { gmSpreadSheetInstallFormulaEngine(*this); }
};

// Reads a fixture whole. A name that does not open fails the calling test but does not stop it:
// the function then answers empty bytes, and CheckExpected ends at its own check that there are
// lines to compare.
QByteArray ReaderFixture(const QString& name)
{
    QFile f(QStringLiteral(GM_TEST_DATA_DIR "/xlsx/reader/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// Reads a package into the workbook as the load does: emptied first.
std::unique_ptr<TgmSpreadSheetXLSXReader> LoadXLSX(TgmSpreadSheet& book, const QByteArray& bytes)
{
    // On the heap, because the reader keeps using the stream after this function returns; a local
    // QBuffer would leave it with a dangling pointer.
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    book.ClearAll();
    // Declared after the buffer, so when ReadData throws, the reader is destroyed first and the
    // stream it points to still exists. BadReferencesAreErrors depends on such errors passing out
    // of here.
    auto reader = std::make_unique<TgmSpreadSheetXLSXReader>(&book, buffer.get());
    // Asks the formula list to keep its records after the formulas are placed. CheckExpected and
    // LongFormulaTextsAreCutAtCharacters look through Formulas() once the load is over and would
    // find nothing to compare without them.
    reader->Formulas().SetKeepRecords(true);
    {
        // Read with the file's settings in place of the user's, as the load
        // does; the user's come back before anything is calculated.
        book.FormatSettings()->Assign(*TgmSpreadSheetXLSXFormat::Class()->CreateFormatSettings());
        // A guard local to this block: its destructor brings the user's settings back when the
        // block ends, also when ReadData throws. The inner braces matter, since they make that
        // happen before AutomaticCalculation below.
        struct TRestore
        {
            TgmSpreadSheet& Book;
            ~TRestore() { Book.FormatSettings()->UpdateSettings(); }
        } restore{book};
        reader->ReadData();
    }
    // The formulas are calculated, as at the end of a load.
    book.FormulaController()->AutomaticCalculation();
    // The reader does not own the stream; keep it alive with the reader.
    static std::vector<std::unique_ptr<QBuffer>> streams;
    // Moving the unique_ptr moves only the ownership; the QBuffer stays at its address, so the
    // pointer inside the reader remains good. The list is static and grows by one buffer with each
    // successful call, until the test program ends.
    streams.push_back(std::move(buffer));
    return reader;
}

QByteArray Zip(const std::vector<std::pair<QByteArray, QByteArray>>& parts)
{
    return gmTestZipPackage(parts);
}

// The default namespace for the spreadsheet elements and the r prefix that attributes such as r:id
// need. It is pasted inside a start tag, so it holds attributes only, with no blank at either end.
const QByteArray kMain = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
// The relationship types below are this prefix with one word after it, such as worksheet, styles,
// sharedStrings, hyperlink or theme.
const QByteArray kReaderRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// A package of one sheet with the given sheet content, and optionally
// styles and shared strings.
std::vector<std::pair<QByteArray, QByteArray>> BookParts(const QByteArray& sheetBody, const QByteArray& styles = {},
                                                         const QByteArray& strings = {},
                                                         const QByteArray& workbookBody = {})
{
    // Left without its closing tag on purpose: the styles and shared strings may still add
    // relationships, and the tag is put on where the part is pushed at the end.
    QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"" + kReaderRel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    // The order is part of the contract, because tests edit the list by position before packing
    // it: 0 is the content types, 1 the package relationships, 2 the workbook part, 3 the sheet. A
    // part inserted among these would make the edits of parts[2] change the wrong text.
    std::vector<std::pair<QByteArray, QByteArray>> parts = {
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                                "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
        {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"" + kReaderRel + "officeDocument\" Target=\"xl/workbook.xml\"/>"
                        "</Relationships>"},
        {"xl/workbook.xml", "<workbook " + kMain + "><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>" +
                                workbookBody + "</workbook>"},
        {"xl/worksheets/sheet1.xml", "<worksheet " + kMain + ">" + sheetBody + "</worksheet>"},
    };
    // An empty argument leaves out both the part and its relationship, so a test can have a
    // workbook with no styles at all. The identifiers rId1 to rId3 are taken here; tests that add
    // relationships to the workbook use others, such as rId7 and rId9.
    if (!styles.isEmpty()) {
        rels += "<Relationship Id=\"rId2\" Type=\"" + kReaderRel + "styles\" Target=\"styles.xml\"/>";
        parts.push_back({"xl/styles.xml", "<styleSheet " + kMain + ">" + styles + "</styleSheet>"});
    }
    if (!strings.isEmpty()) {
        rels += "<Relationship Id=\"rId3\" Type=\"" + kReaderRel + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
        parts.push_back({"xl/sharedStrings.xml", "<sst " + kMain + ">" + strings + "</sst>"});
    }
    // Pushed last, when the text is complete. Tests reach the workbook's relationships as
    // parts.back(), so that call has to come before they push further parts of their own.
    parts.push_back({"xl/_rels/workbook.xml.rels", rels + "</Relationships>"});
    return parts;
}

QByteArray Book(const QByteArray& sheetBody, const QByteArray& styles = {}, const QByteArray& strings = {},
                const QByteArray& workbookBody = {})
{
    return Zip(BookParts(sheetBody, styles, strings, workbookBody));
}

TgmSpreadSheetTableView* Sheet(TgmSpreadSheet& book, const QString& name)
{
    // The cast gives null for a sheet of another kind as well as for a null pointer, so callers
    // need only one check for a table sheet under that name.
    return dynamic_cast<TgmSpreadSheetTableView*>(book.GetSheetByName(name));
}

TgmSpreadSheetCell* CellAt(TgmSpreadSheet& book, const QString& sheetAndCell)
{
    // Split at the last exclamation mark: "S!B5" gives the sheet "S" and the cell "B5".
    const qsizetype bang = sheetAndCell.lastIndexOf(u'!');
    TgmSpreadSheetTableView* sheet = Sheet(book, sheetAndCell.left(bang));
    if (!sheet)
        return nullptr;
    int column = -1, row = -1;
    // The parser fills the column before the row, while GetCell takes the row first; both count
    // from zero. "B5" becomes column 1 and row 4. The answer is null where the sheet has no cell,
    // which Describe turns into "(none)".
    gmSpreadSheetParseCellReference(sheetAndCell.mid(bang + 1), column, row);
    return sheet->GetCell(row, column);
}

// A formula's calculated value, in Describe's words.
QString DescribeFormula(TgmSpreadSheetCell* cell)
{
    TuiVariant value;
    TgmSpreadSheetFormulaErrorCode error = ecNone;
    static_cast<TgmSpreadSheetTableView*>(cell->View())->GetCellValue(cell->RowIndex(), cell->ColumnIndex(), value, error);
    // The error is looked at before the value, so a formula in error is described by its error
    // code whatever the variant holds.
    if (error != ecNone)
        return QStringLiteral("e:") + gmSpreadSheetErrorCodeToString(error);
    // Booleans come before numbers so that TRUE reads "b:1" and not "n:1". Dates share the branch
    // of the numbers and show as their serial number.
    if (value.IsBoolean())
        return QStringLiteral("b:%1").arg(value.ToBoolean() ? 1 : 0);
    // Seventeen significant digits are enough to tell any two doubles apart. The price is that 0.1
    // prints as 0.10000000000000001, so calculated values are better compared through Matches than
    // as text.
    if (value.IsNumeric() || value.IsDate())
        return QStringLiteral("n:") + QString::number(value.ToDouble(), 'g', 17);
    return QStringLiteral("s:") + value.ToString();
}

// "n:1.5", "s:text", "r:rich text", "b:1", "e:#DIV/0!"; a formula cell
// gives its calculated value.
QString Describe(TgmSpreadSheetCell* cell)
{
    // An absent cell has a description of its own, so tests can expect that nothing was read at a
    // place without checking for null first.
    if (!cell)
        return QStringLiteral("(none)");
    if (cell->IsFormula())
        return DescribeFormula(cell);
    switch (cell->DataType()) {
    case cdtBoolean:
        return QStringLiteral("b:%1").arg(cell->GetAsBoolean() ? 1 : 0);
    case cdtError:
        return QStringLiteral("e:") + gmSpreadSheetErrorCodeToString(cell->GetAsError());
    case cdtFloat:
        return QStringLiteral("n:") + QString::number(cell->GetAsFloat(), 'g', 17);
    default:
        break;
    }
    // Types without a case above end here. A stream kind other than zero marks a string with
    // formatted runs, which gives "r:" in place of "s:". A cell without a shared string gets "?:",
    // so it cannot pass for text.
    if (TgmSpreadSheetSharedString* s = cell->GetAsSharedString())
        return (s->StreamKind() ? QStringLiteral("r:") : QStringLiteral("s:")) + s->Value();
    return QStringLiteral("?:") + cell->GetAsString();
}

// Numbers agree to 12 significant digits (the writing program rounds to
// 15); everything else exactly.
bool Matches(const QString& actual, const QString& expected)
{
    if (actual.startsWith(u"n:") && expected.startsWith(u"n:")) {
        const double a = actual.mid(2).toDouble(), e = expected.mid(2).toDouble();
        // The tolerance grows with the expected number but does not fall below 1e-12: for 304 it
        // is about 3e-10, for 0.001 it is still 1e-12. If only one side starts with "n:", the
        // texts are compared and differ.
        return std::abs(a - e) <= 1e-12 * std::max(1.0, std::abs(e));
    }
    return actual == expected;
}

// Six upper-case hex digits in the order red, green, blue, taken channel by channel so the result
// does not depend on how TColor packs them: clRed gives "FF0000".
QString ColorHex(TColor color)
{
    return QStringLiteral("%1%2%3")
        .arg(uiGetRValue(color), 2, 16, QLatin1Char('0'))
        .arg(uiGetGValue(color), 2, 16, QLatin1Char('0'))
        .arg(uiGetBValue(color), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Compares every expectation the fixture's script wrote; the keys it does
// not know are reported, so a new expectation is never skipped silently.
void CheckExpected(TgmSpreadSheet& book, TgmSpreadSheetXLSXReader& reader, const QString& name)
{
    // Each line is a key, a tab and the expected value. The ASSERT checks below end the whole
    // function at the first failure, as they return from it, so the lines after a failed one are
    // not compared; a failed EXPECT lets the loop go on.
    const QStringList lines = QString::fromUtf8(ReaderFixture(name + QStringLiteral(".expected"))).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines) {
        const QString key = line.section(u'\t', 0, 0);
        // Everything after the first tab belongs to the value, so a value may itself contain tabs.
        const QString expected = line.section(u'\t', 1);
        SCOPED_TRACE((name + u' ' + key).toStdString());
        // A key names a cell property only if it holds both an exclamation mark and a dot.
        // "S!A1.bold" gives the subject "S!A1" and the property "bold"; "S!A1" alone has no
        // property and asks for the cell's value; "S.merge" has no exclamation mark and goes to
        // the sheet properties.
        const qsizetype dot = key.lastIndexOf(u'.');
        const QString property = dot > 0 && key.contains(u'!') ? key.mid(dot + 1) : QString();
        const QString subject = property.isEmpty() ? key : key.left(dot);
        // The order of the branches counts. Keys for names and links are taken by their prefix
        // first, since a link's key holds an exclamation mark too, and "workbook.protected" has to
        // be caught before the general sheet branch, which would look for a sheet called
        // "workbook".
        if (key.startsWith(u"name:")) {
            // The workbook's own names, with the scope the file gave.
            const QString caption = key.mid(5).section(u'@', 0, 0), scope = key.section(u'@', 1);
            // "name:Rate" asks for a name of the whole workbook, for which the scope is null;
            // "name:Rate@S" asks for the one that belongs to sheet S.
            TgmSpreadSheetDefinedName* name =
                book.DefinedNames()->GetItemByName(caption, scope.isEmpty() ? nullptr : Sheet(book, scope));
            ASSERT_NE(name, nullptr);
            // The model's reference text starts with an equal sign and the expectation file's does
            // not, so one is put in front here.
            EXPECT_EQ(name->Reference(), u'=' + expected);
        } else if (key.startsWith(u"link:")) {
            // The sheet's own hyperlinks, of the kind their targets make.
            const QString place = key.mid(5);
            TgmSpreadSheetTableView* sheet = Sheet(book, place.section(u'!', 0, 0));
            ASSERT_NE(sheet, nullptr);
            int column = -1, row = -1;
            gmSpreadSheetParseCellReference(place.section(u'!', 1), column, row);
            TgmSpreadSheetHyperlink* link = sheet->Hyperlinks()->FindItem(row, column);
            ASSERT_NE(link, nullptr);
            EXPECT_EQ(link->Value(), expected);
            // The kind is worked out from the expected target itself: "mailto:" means an e-mail
            // link, a leading equal sign a place in the workbook, and all else a file or web page.
            // The expectation file therefore needs no separate entry for the kind.
            const TgmSpreadSheetHyperlinkValueType kind = expected.startsWith(u"mailto:") ? hvtEMail
                                                          : expected.startsWith(u'=')      ? hvtReference
                                                                                           : hvtFileOrWebPage;
            EXPECT_EQ(link->ValueType(), kind);
        } else if (key == u"activesheet") {
            EXPECT_EQ(book.ActiveSheet()->Caption(), expected);
        } else if (key == u"date1904") {
            EXPECT_EQ(book.OptionsView()->DateTimeSystem() == dts1904, expected == u"1");
        } else if (key == u"workbook.protected") {
            EXPECT_EQ(book.OptionsProtection()->Protected(), expected == u"1");
        } else if (!key.contains(u'!')) {
            // Sheet properties: "Sheet.property".
            const QString sheetName = key.section(u'.', 0, -2), what = key.section(u'.', -1);
            TgmSpreadSheetTableView* sheet = Sheet(book, sheetName.section(u'.', 0, 0));
            ASSERT_NE(sheet, nullptr);
            // Everything after the first dot, so details made of two words stay together:
            // "S.outline.row5" gives the sheet "S" and the detail "outline.row5".
            const QString detail = key.section(u'.', 1);
            TgmSpreadSheetTableViewOptionsPrint& print = *sheet->OptionsPrint();
            if (detail == u"merge") {
                // A sheet checked with this key must have exactly one merged area; with a second
                // one the count fails before the area is compared.
                ASSERT_EQ(sheet->MergedCells()->Count(), 1);
                EXPECT_EQ(sheet->MergedCells()->Items(0)->Area(), gmSpreadSheetParseAreaReference(expected));
            } else if (detail == u"printarea") {
                EXPECT_EQ(print.Source().Area().Rect(), gmSpreadSheetParseAreaReference(expected));
            } else if (detail == u"rowstorepeat") {
                // The file counts rows from one and the model from zero: "1:2" is top 0 and bottom
                // 1.
                EXPECT_EQ(print.Source().RowsToRepeat().Top(), expected.section(u':', 0, 0).toInt() - 1);
                EXPECT_EQ(print.Source().RowsToRepeat().Bottom(), expected.section(u':', 1).toInt() - 1);
            } else if (detail == u"columnstorepeat") {
                // Compared with columns A and B (0 and 1) and not with the value on the line, so a
                // fixture that uses this key has to repeat exactly these two.
                EXPECT_EQ(print.Source().ColumnsToRepeat().Left(), 0);
                EXPECT_EQ(print.Source().ColumnsToRepeat().Right(), 1);
            } else if (detail == u"frozen") {
                EXPECT_EQ(QStringLiteral("row=%1 column=%2").arg(sheet->FrozenRow()).arg(sheet->FrozenColumn()), expected);
            } else if (detail == u"firstscrollable") {
                const TgmSpreadSheetCustomViewViewInfo& layout = *sheet->ViewInfo();
                EXPECT_EQ(QStringLiteral("row=%1 column=%2").arg(layout.FirstScrollableRow()).arg(layout.FirstScrollableColumn()),
                          expected);
            } else if (detail.startsWith(u"outline.row")) {
                // The prefix "outline.row" is 11 characters long and the rest is the row's number
                // from one: "outline.row5" is row index 4. The two "hidden" prefixes below are 10
                // characters long and "width.col" is 9.
                const int row = detail.mid(11).toInt() - 1;
                TgmSpreadSheetTableItemGroup* group = sheet->Rows()->Groups()->Find(row, true);
                ASSERT_NE(group, nullptr);
                // Groups count their levels from zero, while the file's outline levels start at
                // one.
                EXPECT_EQ(group->Level() + 1, expected.toInt());
            } else if (detail.startsWith(u"hidden.row")) {
                EXPECT_FALSE(sheet->Rows()->GetItemVisible(detail.mid(10).toInt() - 1));
            } else if (detail.startsWith(u"hidden.col")) {
                int column = -1, row = -1;
                // The key holds only column letters; a row number is added to make a cell
                // reference the parser accepts. "hidden.colC" becomes "C1" and gives column 2; the
                // row that comes with it is not used.
                gmSpreadSheetParseCellReference(detail.mid(10) + u'1', column, row);
                EXPECT_FALSE(sheet->Columns()->GetItemVisible(column));
            } else if (detail.startsWith(u"width.col")) {
                int column = -1, row = -1;
                gmSpreadSheetParseCellReference(detail.mid(9) + u'1', column, row);
                // Asks only that the column is wider than the default; the value on the line is
                // not read.
                EXPECT_GT(sheet->Columns()->GetItemSize(column), sheet->Columns()->DefaultSize());
            } else if (detail == u"protected") {
                EXPECT_EQ(sheet->OptionsProtection()->Protected(), expected == u"1");
            } else if (detail == u"password") {
                // "legacy <password>": the writing program's hash checks it.
                const IgmSpreadSheetProtectionInfo* info = sheet->OptionsProtection()->ProtectionInfo();
                // Safe for null too, as the cast of a null pointer is null: the check for null
                // that matters is the one just before CheckPassword is called.
                EXPECT_NE(dynamic_cast<const TgmSpreadSheetStandardProtectionInfo*>(info), nullptr);
                // Everything after the first blank, so the password may contain blanks. The same
                // password with one letter more must fail, or a check that accepts anything would
                // pass.
                const QString password = expected.section(u' ', 1);
                ASSERT_NE(info, nullptr);
                EXPECT_TRUE(info->CheckPassword(password));
                EXPECT_FALSE(info->CheckPassword(password + u'x'));
            } else if (detail == u"spincount") {
                // Only a protection with an iterated hash has a spin count. The hash algorithm
                // below is expected to be SHA-512, so the key suits only sheets protected that
                // way.
                auto* info = dynamic_cast<const TgmSpreadSheetStrongProtectionInfo*>(sheet->OptionsProtection()->ProtectionInfo());
                ASSERT_NE(info, nullptr);
                EXPECT_EQ(info->SpinCount(), expected.toInt());
                EXPECT_EQ(info->HashAlgorithm(), hatSHA512);
            } else if (detail == u"orientation") {
                // The line's value is not read: the key by itself says that the page is landscape.
                EXPECT_EQ(print.Page().Orientation(), oppoLandscape);
            } else if (detail == u"margins") {
                const auto& m = print.Page().Margins();
                // The value lists the margins in the order left, top, right, bottom, parted by
                // blanks.
                EXPECT_EQ(QStringLiteral("%1 %2 %3 %4").arg(m.Left()).arg(m.Top()).arg(m.Right()).arg(m.Bottom()), expected);
            } else if (detail == u"header") {
                const auto& h = print.HeaderFooter().CommonHeader();
                // The three sections are joined with bars and empty ones leave their bar: a header
                // with only a centre text "middle" is written "|middle|".
                EXPECT_EQ(h.LeftSection() + u'|' + h.CenterSection() + u'|' + h.RightSection(), expected);
            } else if (detail == u"visible") {
                EXPECT_EQ(sheet->Visible(), expected == u"1");
            } else {
                ADD_FAILURE() << "unknown key";
            }
        } else if (property.isEmpty()) {
            // Compared as exact text, in contrast to the "value" key below, which allows for
            // rounding through Matches.
            EXPECT_EQ(Describe(CellAt(book, subject)), expected);
        } else {
            TgmSpreadSheetCell* cell = CellAt(book, subject);
            ASSERT_NE(cell, nullptr);
            TgmSpreadSheetCellStyleHandle* style = cell->StyleHandle();
            // A cell without a style handle of its own is judged by the workbook's default style,
            // so the style keys can be used on it as well.
            if (!style)
                style = book.CellStyles()->DefaultStyle();
            if (property == u"formula" || property == u"array") {
                // The records are searched by row, column and sheet together, since several sheets
                // may have a formula at the same address. The flag makes a formula that was not
                // recorded fail; without it the loop would end with nothing compared.
                bool found = false;
                for (int i = 0; i < reader.Formulas().Count(); ++i) {
                    const auto& info = reader.Formulas().Items(i);
                    if (info.Row == cell->RowIndex() && info.Column == cell->ColumnIndex() &&
                        info.Sheet == Sheet(book, subject.section(u'!', 0, 0))) {
                        found = true;
                        if (property == u"formula")
                            EXPECT_EQ(info.Formula(), expected);
                        else
                            EXPECT_EQ(reader.Formulas().Reference(i), gmSpreadSheetParseAreaReference(expected));
                    }
                }
                EXPECT_TRUE(found);
                // Parsed into the cell, and written back as it was read.
                ASSERT_TRUE(cell->IsFormula());
                if (property == u"formula") {
                    EXPECT_EQ(book.FormulaController()->FormulaText(cell->GetAsFormula()), expected);
                }
            } else if (property == u"value") {
                // What the workbook calculated, against what the writing
                // program says (LibreOffice computed it).
                ASSERT_TRUE(cell->IsFormula() || cell->IsPartOfArrayFormula() != 0);
                EXPECT_TRUE(Matches(Describe(cell), expected))
                    << Describe(cell).toStdString() << " vs " << expected.toStdString();
            } else if (property == u"arrayarea") {
                TgmSpreadSheetFormula* formula = nullptr;
                // The key must name the cell that holds the array formula. The loop then goes down
                // the first column of the area, where each cell has to exist and belong to an
                // array.
                ASSERT_EQ(cell->IsPartOfArrayFormula(&formula), 1);
                const TRect area = gmSpreadSheetParseAreaReference(expected);
                for (int row = area.Top; row <= area.Bottom; ++row)
                    EXPECT_NE(Sheet(book, subject.section(u'!', 0, 0))->GetCell(row, area.Left)->IsPartOfArrayFormula(), 0);
            } else if (property == u"format") {
                EXPECT_EQ(style->DataFormat()->FormatCode(), expected);
            } else if (property == u"italic") {
                EXPECT_TRUE(style->Font()->Style.Contains(fsItalic));
            } else if (property == u"bold") {
                EXPECT_TRUE(style->Font()->Style.Contains(fsBold));
            } else if (property == u"fontcolor") {
                EXPECT_EQ(ColorHex(style->Font()->Color), expected);
            } else if (property == u"fonttheme") {
                // Theme colour 4 (accent1) lightened half-way to white.
                const TColor accent = reader.ThemedColors().at(size_t(expected.section(u' ', 0, 0).toInt()));
                // The value is a theme index and a tint parted by a blank. As the expected colour
                // comes from ApplyTint itself, this key checks which colour and tint were read;
                // "tintcolor" below is the one that compares with numbers from another program.
                EXPECT_EQ(style->Font()->Color,
                          TgmSpreadSheetColorHelper::ApplyTint(accent, expected.section(u' ', 1).toDouble()));
            } else if (property == u"tintcolor") {
                // Another program's rounding of a tinted theme colour:
                // within one step of each channel.
                const TColor actual = style->Font()->Color;
                const uint wanted = expected.toUInt(nullptr, 16);
                // The expected value is one number of the form RRGGBB: shifting by 16 leaves red,
                // by 8 with the mask green, and the mask alone blue. Comparing channel by channel
                // keeps a difference of one in red from looking like a large one.
                const int channels[][2] = {{uiGetRValue(actual), int(wanted >> 16)},
                                           {uiGetGValue(actual), int((wanted >> 8) & 0xFF)},
                                           {uiGetBValue(actual), int(wanted & 0xFF)}};
                for (const auto& [got, want] : channels)
                    EXPECT_LE(std::abs(got - want), 1) << ColorHex(actual).toStdString();
            } else if (property == u"fill") {
                EXPECT_EQ(ColorHex(style->Brush()->BackgroundColor), expected);
            } else if (property == u"wrap") {
                EXPECT_TRUE(style->States().Contains(csWordWrap));
            } else if (property == u"locked") {
                EXPECT_EQ(style->States().Contains(csLocked), expected == u"1");
            } else if (property == u"alignhorz") {
                // The expectation holds the file's own word, such as "center", and the reader's
                // helper turns it into the model's value.
                EXPECT_EQ(style->AlignHorz(), TgmSpreadSheetXLSXHelper::StringToAlignHorz(expected.toUtf8()));
            } else if (property == u"runs") {
                auto* rich = dynamic_cast<TgmSpreadSheetFormattedSharedString*>(cell->GetAsSharedString());
                ASSERT_NE(rich, nullptr);
                // Counts the runs of the model, which can be fewer than the r elements in the
                // file: in RichTextRuns below two elements make one run, because the opening text
                // in the cell's font needs none.
                EXPECT_EQ(rich->Runs().Count(), expected.toInt());
            } else {
                ADD_FAILURE() << "unknown key";
            }
        }
    }
}

} // namespace

// Each name stands for a workbook and an expectation file beside it. To cover another program, add
// both files and the name here; CheckExpected reports a key it does not know.
TEST(XLSXReader, FilesOfIndependentPrograms)
{
    for (const char* name : {"xlsxwriter_values", "openpyxl_styles", "libreoffice_values", "openpyxl_formulas",
                             "libreoffice_formulas", "openpyxl_shared", "libreoffice_shared", "openpyxl_panes"}) {
        SCOPED_TRACE(name);
        TReaderBook book;
        // The reader has to stay alive until CheckExpected is done, which reads the formula
        // records and theme colours from it as well as the workbook.
        auto reader = LoadXLSX(book, ReaderFixture(QLatin1String(name) + QStringLiteral(".xlsx")));
        CheckExpected(book, *reader, QLatin1String(name));
    }
}

TEST(XLSXReader, TemplateOfAnotherProgram)
{
    // LibreOffice's template (its workbook part has the template content
    // type) is recognised by its content and opens through the file road.
    gmSpreadSheetRegisterXLSXFormats();
    const QByteArray bytes = ReaderFixture(QStringLiteral("libreoffice_template.xltx"));
    QBuffer probe;
    probe.setData(bytes);
    probe.open(QIODevice::ReadOnly);
    EXPECT_TRUE(TgmSpreadSheetXLSXFormat::Class()->CanReadFromStream(probe));
    TReaderBook book;
    auto reader = LoadXLSX(book, bytes);
    CheckExpected(book, *reader, QStringLiteral("libreoffice_template"));

    // No format is named in this call, so the workbook has to pick one itself. That is why the
    // formats are registered at the top; the checks before this name the XLSX class or use its
    // reader directly.
    TReaderBook opened;
    opened.LoadFromFile(QStringLiteral(GM_TEST_DATA_DIR "/xlsx/reader/libreoffice_template.xltx"));
    EXPECT_EQ(Describe(CellAt(opened, QStringLiteral("Data!A1"))), QStringLiteral("n:42.5"));
    EXPECT_EQ(opened.SheetCount(), 2);
}

namespace {

// Describes a cell of sheet "S", the name BookParts gives its one sheet.
QString Text(TgmSpreadSheet& book, const char* cell)
{
    return Describe(CellAt(book, QStringLiteral("S!") + QLatin1String(cell)));
}

// Declared here because tests above their definitions use them. The unnamed namespace blocks of a
// file are one namespace, so these are the same functions as those defined further down.
void MakePrevious(TgmSpreadSheet& book);
bool PreviousIntact(TgmSpreadSheet& book);
QString LoadThroughRoad(TgmSpreadSheet& book, const QByteArray& bytes);

// Saves the workbook as XLSX into APackage; answers one part of it.
QByteArray SaveAsXLSX(TgmSpreadSheet& book, const char* part, QByteArray& APackage)
{
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    book.SaveToStream(saved, TgmSpreadSheetXLSXFormat::Class());
    APackage = saved.data();
    saved.seek(0);
    TgmZIPStreamReader zip(&saved);
    const TgmZIPFileEntry* entry = zip.Find(part);
    EXPECT_NE(entry, nullptr) << part;
    // The caller gets the part unpacked, while the whole package stays in APackage to be loaded
    // again. A part that was not written fails the test and gives empty bytes, so the caller's
    // checks on its text fail too and no null entry is used.
    return entry ? zip.ExtractToBytes(*entry) : QByteArray();
}

// Each word is the index of its entry, so a cell with the value 3 must read "three". Index 9 lies
// past the end and serves as the bad one in BadReferencesAreErrors.
const QByteArray kStrings = "<si><t>zero</t></si><si><t>one</t></si><si><t>two</t></si><si><t>three</t></si>";

} // namespace

TEST(XLSXReader, CellsByType)
{
    // The types decide how a value is read: "abc" without a type becomes text, an error cell with
    // an unknown word becomes text, and a boolean that is neither "1" nor "true" is false. The
    // date 2024-01-02 at noon is serial number 45293.5. An explicit t="n" is stricter, as
    // BadReferencesAreErrors shows.
    const QByteArray sheet =
        "<sheetData>"
        "<row r=\"2\"><c r=\"B5\" t=\"s\"><v>3</v></c><c r=\"D2\"><v>1</v></c><c><v>2</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"str\"><v>text only</v></c><c r=\"B3\" t=\"e\"><v>#N/A</v></c>"
        "<c r=\"C3\" t=\"d\"><v>2024-01-02T12:00:00</v></c><c r=\"D3\"><v>1e3</v></c><c r=\"E3\"><v>abc</v></c>"
        "<c r=\"F3\" t=\"b\"><v>true</v></c><c r=\"G3\" t=\"b\"><v>1</v></c><c r=\"H3\" t=\"b\"><v>yes</v></c>"
        "<c r=\"I3\" t=\"inlineStr\"><is><t>inline &amp; escaped</t></is></c>"
        "<c r=\"J3\" t=\"e\"><v>not an error</v></c><c r=\"K3\" t=\"n\"><v>-0.5</v></c></row>"
        "</sheetData>";
    TReaderBook book;
    LoadXLSX(book, Book(sheet, {}, kStrings));
    const std::pair<const char*, const char*> cases[] = {
        {"B2", "s:three"},  // the row element's row, the column of r
        {"D2", "n:1"},      {"E2", "n:2"}, // without r: after the last cell
        {"A3", "s:text only"}, {"B3", "e:#N/A"},
        {"C3", "n:45293.5"}, {"D3", "n:1000"}, {"E3", "s:abc"},
        {"F3", "b:1"},      {"G3", "b:1"}, {"H3", "b:0"},
        {"I3", "s:inline & escaped"}, {"J3", "s:not an error"}, {"K3", "n:-0.5"},
    };
    for (const auto& [cell, expected] : cases)
        EXPECT_EQ(Text(book, cell), QLatin1String(expected)) << cell;
    // The cell said B5 but stood in row 2, so it was placed at B2 and nothing was made at its
    // written address.
    EXPECT_EQ(CellAt(book, QStringLiteral("S!B5")), nullptr);
}

TEST(XLSXReader, FormulasAreParsedAfterAllSheetsAndNames)
{
    // The formulas are shown in the C locale's syntax to compare with the file.
    TLocaleGuard locale(QLocale::c());
    // A shared formula (relative and absolute references), a text result,
    // an array formula, a reference to a later sheet and to a name defined
    // after the sheets, a function written with its file prefix and an
    // error result.
    const QByteArray sheet =
        "<sheetData><row r=\"1\"><c r=\"A1\"><f t=\"shared\" ref=\"A1:A3\" si=\"0\">B1*2+$B$1</f><v>99</v></c>"
        "<c r=\"B1\"><v>1</v></c><c r=\"C1\" t=\"str\"><f>\"x\"&amp;\"y\"</f><v>xy</v></c>"
        "<c r=\"D1\"><f>Later!A1+Rate</f><v>0</v></c>"
        "<c r=\"E1\" t=\"str\"><f>_xlfn.IFNA(NA(),\"none\")</f><v>none</v></c>"
        "<c r=\"F1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><f t=\"shared\" si=\"0\"/><v>99</v></c><c r=\"B2\"><v>2</v></c></row>"
        "<row r=\"3\"><c r=\"A3\"><f t=\"shared\" si=\"0\"/><v>99</v></c><c r=\"B3\"><v>3</v></c>"
        "<c r=\"C3\"><f t=\"array\" ref=\"C3:C4\">B2:B3*10</f><v>20</v></c></row>"
        "<row r=\"4\"><c r=\"C4\"><v>30</v></c></row></sheetData>";
    // The second sheet and the name are worked into the finished parts: the workbook part is at
    // index 2 and its relationships are last. Later.xml is pushed only after the last part has
    // been edited, or parts.back() would be the wrong one.
    auto parts = BookParts(sheet);
    parts[2].second.replace("</sheets>", "<sheet name=\"Later\" sheetId=\"2\" r:id=\"rId7\"/></sheets>"
                                         "<definedNames><definedName name=\"Rate\">Later!$B$1</definedName>"
                                         "</definedNames>");
    parts.back().second.replace("</Relationships>", "<Relationship Id=\"rId7\" Type=\"" + kReaderRel +
                                                        "worksheet\" Target=\"worksheets/later.xml\"/></Relationships>");
    parts.push_back({"xl/worksheets/later.xml", "<worksheet " + kMain + "><sheetData><row r=\"1\"><c r=\"A1\"><v>5</v>"
                                                "</c><c r=\"B1\"><v>0.5</v></c></row></sheetData></worksheet>"});
    TReaderBook book;
    auto reader = LoadXLSX(book, Zip(parts));
    // Every formula kept a value: they show until the workbook calculates,
    // even the ones the file got wrong.
    for (const char* cell : {"A1", "A2", "A3"})
        EXPECT_EQ(Describe(CellAt(book, QStringLiteral("S!") + QLatin1String(cell))), QStringLiteral("n:99")) << cell;
    EXPECT_EQ(Describe(CellAt(book, QStringLiteral("S!D1"))), QStringLiteral("n:0"));
    EXPECT_EQ(Describe(CellAt(book, QStringLiteral("S!F1"))), QStringLiteral("e:#DIV/0!"));
    // A full calculation. The automatic one in LoadXLSX left the kept values alone, which is why
    // the wrong 99 was still visible above.
    book.FormulaController()->Calculate();
    // Worked from the sheet: A1 is 1*2+1 = 3, A2 is 2*2+1 = 5 and A3 is 3*2+1 = 7; D1 is 5 from
    // the later sheet plus the name's 0.5; the array gives 2*10 and 3*10. The 99 in the file
    // matches none of them, so a kept value cannot pass for a calculated one.
    const std::pair<const char*, const char*> cases[] = {
        {"A1", "n:3"}, {"A2", "n:5"}, {"A3", "n:7"}, {"C1", "s:xy"}, {"D1", "n:5.5"},
        {"E1", "s:none"}, {"F1", "e:#DIV/0!"}, {"C3", "n:20"}, {"C4", "n:30"},
    };
    for (const auto& [cell, expected] : cases)
        EXPECT_EQ(Describe(CellAt(book, QStringLiteral("S!") + QLatin1String(cell))), QLatin1String(expected))
            << cell;
    auto text = [&](const char* cell) {
        // Works only for cells that hold a formula; neither the cell nor the formula is checked
        // here.
        return book.FormulaController()->FormulaText(CellAt(book, QStringLiteral("S!") + QLatin1String(cell))->GetAsFormula());
    };
    // Dependents are the master moved by their offset; absolute references stay.
    EXPECT_EQ(text("A3"), QStringLiteral("=B3*2+$B$1"));
    EXPECT_EQ(text("E1"), QStringLiteral("=IFNA(NA(),\"none\")"));
    TgmSpreadSheetFormula* array = nullptr;
    EXPECT_EQ(CellAt(book, QStringLiteral("S!C3"))->IsPartOfArrayFormula(&array), 1);
    EXPECT_EQ(CellAt(book, QStringLiteral("S!C4"))->IsPartOfArrayFormula(), 2);
    // A change reaches the dependents: they are formulas, not copied values.
    CellAt(book, QStringLiteral("S!B2"))->SetAsFloat(10);
    // With B2 at 10, A2 becomes 10*2+1 = 21 and the first cell of the array 10*10 = 100. No full
    // calculation is asked for: the change alone has to mark both as out of date.
    book.FormulaController()->AutomaticCalculation();
    EXPECT_EQ(Describe(CellAt(book, QStringLiteral("S!A2"))), QStringLiteral("n:21"));
    EXPECT_EQ(Describe(CellAt(book, QStringLiteral("S!C3"))), QStringLiteral("n:100"));
    // The name became the workbook's own.
    ASSERT_NE(book.DefinedNames()->GetItemByName(QStringLiteral("Rate"), nullptr), nullptr);

    // Saved again, the copies are written as one shared formula again.
    QBuffer saved;
    // Opened for both directions, as the same buffer is written by the save and then read by the
    // ZIP reader.
    saved.open(QIODevice::ReadWrite);
    book.SaveToStream(saved, TgmSpreadSheetXLSXFormat::Class());
    saved.seek(0);
    TgmZIPStreamReader zip(&saved);
    const TgmZIPFileEntry* entry = zip.Find("xl/worksheets/sheet1.xml");
    ASSERT_NE(entry, nullptr);
    const QByteArray part = zip.ExtractToBytes(*entry);
    // The group has to come back with the master at A1 and the area A1:A3, and A3 as a dependent
    // without a text. A3 still holds 7, since the change to B2 does not touch it.
    EXPECT_TRUE(part.contains("<f t=\"shared\" ref=\"A1:A3\" si=\"0\">B1*2+$B$1</f>")) << part.toStdString();
    EXPECT_TRUE(part.contains("<c r=\"A3\" s=\"0\"><f t=\"shared\" si=\"0\"/><v>7</v>")) << part.toStdString();

    // A dependent whose master never came is a clear error.
    const QByteArray orphan = "<sheetData><row r=\"1\"><c r=\"A1\"><f t=\"shared\" si=\"7\"/><v>1</v></c></row></sheetData>";
    TReaderBook other;
    // The marker is put in first, so the check after the failed load can tell that the workbook
    // was left as it was.
    MakePrevious(other);
    const QString error = LoadThroughRoad(other, Book(orphan));
    EXPECT_TRUE(error.contains(QStringLiteral("no master"))) << error.toStdString();
    EXPECT_TRUE(PreviousIntact(other));
}

TEST(XLSXReader, FormulaTextsGetOneEqualSign)
{
    // Plain, already with "=", and beyond ASCII (the text is decoded, not
    // widened byte by byte).
    const QByteArray sheet =
        "<sheetData><row r=\"1\"><c r=\"A1\"><f>1+2</f><v>3</v></c><c r=\"B1\"><f>=A1*2</f><v>6</v></c>"
        "<c r=\"C1\" t=\"str\"><f>\"\xc3\xa4\xd0\xb6\"&amp;\"x\"</f><v>\xc3\xa4\xd0\xb6x</v></c></row></sheetData>";
    TReaderBook book;
    auto reader = LoadXLSX(book, Book(sheet));
    // The bytes c3 a4 and d0 b6 are the UTF-8 forms of U+00E4 and U+0436, two characters. Widened
    // one by one they would make four, and both the formula text and the calculated value of C1
    // would differ.
    const std::pair<const char*, QString> cases[] = {
        {"A1", QStringLiteral("=1+2")},
        {"B1", QStringLiteral("=A1*2")},
        {"C1", QStringLiteral("=\"\u00e4\u0436\"&\"x\"")},
    };
    for (const auto& [cell, expected] : cases) {
        TgmSpreadSheetCell* at = CellAt(book, QStringLiteral("S!") + QLatin1String(cell));
        ASSERT_TRUE(at && at->IsFormula()) << cell;
        EXPECT_EQ(book.FormulaController()->FormulaText(at->GetAsFormula()), expected) << cell;
    }
    EXPECT_EQ(Text(book, "C1"), QStringLiteral("s:\u00e4\u0436x"));
}

TEST(XLSXReader, LongFormulaTextsAreCutAtCharacters)
{
    // A formula text keeps what a text may hold, in characters, whatever
    // its bytes: one byte, two and three bytes a character.
    constexpr int limit = TgmSpreadSheetXLSXReader::MaxTextLength;
    // Each text is longer than the limit: 2*limit characters, limit + 100 and 2*limit. In bytes
    // they take one, two and three a character, so a limit counted in bytes would cut the last two
    // too early or in the middle of a character. The equal sign in front is not counted in the
    // limit.
    const std::pair<QByteArray, QString> cases[] = {
        {QByteArray("1+").repeated(limit), QStringLiteral("=") + QString(QStringLiteral("1+")).repeated(limit).left(limit)},
        {QByteArray("\xd0\xb6").repeated(limit + 100), QStringLiteral("=") + QString(limit, QChar(0x0436))},
        {QByteArray("\xe2\x82\xac").repeated(2 * limit), QStringLiteral("=") + QString(limit, QChar(0x20ac))},
    };
    QByteArray row = "<sheetData><row r=\"1\">";
    // The cells run along row 1 with the letter made from the index, A1, B1 and C1, which holds
    // for up to 26 cases.
    for (size_t i = 0; i < std::size(cases); ++i)
        row += "<c r=\"" + QByteArray(1, char('A' + i)) + "1\"><f>" + cases[i].first + "</f><v>0</v></c>";
    row += "</row></sheetData>";
    TReaderBook book;
    auto reader = LoadXLSX(book, Book(row));
    // Compared in the reader's records, in the order the cells stand in the row, because these
    // texts are about length and are not meant as formulas that calculate.
    ASSERT_EQ(reader->Formulas().Count(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(reader->Formulas().Items(int(i)).Formula(), cases[i].second) << i;
}

TEST(XLSXReader, FormulaAreasStayWithinTheCellsOfTheFile)
{
    // A master whose area is a whole column, and an array over the whole
    // sheet: only the cells the file has get formulas.
    const QByteArray sheet =
        "<sheetData><row r=\"1\"><c r=\"A1\"><f t=\"shared\" ref=\"A1:A1048576\" si=\"0\">B1+1</f><v>1</v></c>"
        "<c r=\"B1\"><v>1</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><f t=\"shared\" si=\"0\"/><v>1</v></c>"
        "<c r=\"C2\"><f t=\"array\" ref=\"C2:XFD1048576\">1</f><v>1</v></c></row></sheetData>";
    TReaderBook book;
    LoadThroughRoad(book, Book(sheet));
    TgmSpreadSheetTableView* view = Sheet(book, QStringLiteral("S"));
    ASSERT_NE(view, nullptr);
    // Left, top, right, bottom from zero: columns A to C and rows 1 to 2. Neither the shared area
    // of a whole column nor the array area up to XFD1048576 has made the sheet larger.
    EXPECT_EQ(view->Dimensions(), TRect(0, 0, 2, 1));
    EXPECT_EQ(view->GetCell(2, 0), nullptr);
    EXPECT_EQ(Describe(view->GetCell(1, 0)), QStringLiteral("n:1"));
    TgmSpreadSheetFormula* array = nullptr;
    ASSERT_EQ(view->GetCell(1, 2)->IsPartOfArrayFormula(&array), 1);
    // The area C2:XFD1048576 is cut down to C2, the last cell the file has in that direction.
    EXPECT_EQ(array->ArrayFormulaArea(), TRect(2, 1, 2, 1));
}

TEST(XLSXReader, LoadRoadCalculatesFormulas)
{
    // openpyxl writes formulas without values: the load calculates them.
    TReaderBook book;
    EXPECT_EQ(LoadThroughRoad(book, ReaderFixture(QStringLiteral("openpyxl_formulas.xlsx"))), QString());
    EXPECT_EQ(Describe(CellAt(book, QStringLiteral("Calc!D1"))), QStringLiteral("n:304"));
    EXPECT_EQ(Describe(CellAt(book, QStringLiteral("Calc!D4"))), QStringLiteral("n:25"));
    // The calculation at the end of the load gives cells new values, yet a workbook just opened
    // must not count as changed.
    EXPECT_FALSE(book.Modified());
}

// A sheet of more formulas than fit the first blocks of the reader and of the
// model (their memory goes back as the formulas are placed): every formula
// reads as its text says and calculates. Without shared formulas each text
// goes once its formula is placed; with them, a group's master comes after
// some of its dependents.
TEST(XLSXReader, ALargeSheetOfFormulasPlacesEveryTextAsWritten)
{
    TLocaleGuard locale(QLocale::c());
    constexpr int rows = 40000;
    // Long texts, so that they fill several of the reader's text blocks.
    const QByteArray padding = "+0*LEN(\"" + QByteArray(48, 'x') + "\")";
    // Both ways are needed because the reader treats the texts differently: with shared groups in
    // the sheet a master's text is still wanted after its own formula has been placed.
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared groups" : "plain texts");
        QByteArray sheet = "<sheetData>";
        for (int row = 1; row <= rows; ++row) {
            const QByteArray r = QByteArray::number(row);
            sheet += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + QByteArray::number(row % 97) + "</v></c>";
            // A constant of its own: each of these texts is parsed alone.
            sheet += "<c r=\"B" + r + "\"><f>A" + r + "*" + QByteArray::number(row % 5 + 2) + "+" + r + padding +
                     "</f></c>";
            if (row % 3 == 0)
                sheet += "<c r=\"C" + r + "\"><f>SUM(A" + r + ":B" + r + ")" + padding + "</f></c>";
            if (shared) {
                // Groups of 50 rows; the master is the group's 20th row.
                const int group = (row - 1) / 50;
                // The group number serves as the shared index. Row 70 is in group (70-1)/50 = 1
                // and is its master, as 69 % 50 = 19, with the area D51:D100. Rows 51 to 69 come
                // before it, so they name a master the reader has not met yet.
                const QByteArray si = QByteArray::number(group);
                if ((row - 1) % 50 == 19)
                    sheet += "<c r=\"D" + r + "\"><f t=\"shared\" ref=\"D" + QByteArray::number(group * 50 + 1) +
                             ":D" + QByteArray::number(group * 50 + 50) + "\" si=\"" + si + "\">A" + r + "+B" + r +
                             "</f></c>";
                else
                    sheet += "<c r=\"D" + r + "\"><f t=\"shared\" si=\"" + si + "\"/></c>";
            }
            sheet += "</row>";
        }
        sheet += "</sheetData>";
        TReaderBook book;
        const QString error = LoadThroughRoad(book, Book(sheet));
        EXPECT_EQ(error, QString()) << error.toStdString();
        TgmSpreadSheetTableView* view = Sheet(book, QStringLiteral("S"));
        ASSERT_NE(view, nullptr);
        auto text = [&](int ARow, int AColumn) {
            // An absent cell or one without a formula gives an empty text, which matches no
            // expected formula and so counts as a mismatch.
            TgmSpreadSheetCell* cell = view->GetCell(ARow, AColumn);
            return cell && cell->IsFormula() ? book.FormulaController()->FormulaText(cell->GetAsFormula()) : QString();
        };
        const QString tail = QString::fromLatin1(padding);
        // The loop stops after the row in which the count reaches five, so a reader that is wrong
        // throughout does not print a message for each of 40,000 rows.
        int mismatches = 0;
        for (int row = 1; row <= rows && mismatches < 5; ++row) {
            const double a = row % 97;
            // The same sum as the formula in column B. For row 100: A is 100 % 97 = 3, the factor
            // is 100 % 5 + 2 = 2, so B is 3*2+100 = 106 and column D, A plus B, is 109. The
            // padding multiplies a text length by zero and changes nothing.
            const double b = a * (row % 5 + 2) + row;
            const QString r = QString::number(row);
            // The first arg call replaces both places marked %1 with the row number, giving
            // "=A100*2+100" for row 100. The padding is added afterwards, as it stands the same in
            // every row.
            std::vector<std::pair<int, QString>> expected = {{1, QStringLiteral("=A%1*%2+%1").arg(r).arg(row % 5 + 2) + tail}};
            // The default six digits of QString::number are enough for exact text: the values are
            // whole numbers and the largest possible, 96*6+40000+96, has only five digits. With
            // many more rows both sides would no longer print alike.
            std::vector<std::pair<int, QString>> values = {{1, QStringLiteral("n:") + QString::number(b)}};
            if (row % 3 == 0) {
                expected.push_back({2, QStringLiteral("=SUM(A%1:B%1)").arg(r) + tail});
                values.push_back({2, QStringLiteral("n:") + QString::number(a + b)});
            }
            if (shared) {
                expected.push_back({3, QStringLiteral("=A%1+B%1").arg(r)});
                values.push_back({3, QStringLiteral("n:") + QString::number(a + b)});
            }
            for (size_t i = 0; i < expected.size(); ++i) {
                const int column = expected[i].first;
                const QString described = Describe(view->GetCell(row - 1, column));
                if (text(row - 1, column) != expected[i].second || described != values[i].second) {
                    ++mismatches;
                    ADD_FAILURE() << "row " << row << " column " << column << ": " << text(row - 1, column).toStdString()
                                  << " = " << described.toStdString();
                }
            }
        }
    }
}

TEST(XLSXReader, HyperlinksBecomeTheSheetsOwn)
{
    const QByteArray sheet =
        "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>cell text</t></is></c></row></sheetData>"
        "<hyperlinks><hyperlink ref=\"A1\" location=\"Next!B2\" display=\"Go\" tooltip=\"Tip\"/>"
        "<hyperlink ref=\"B1:C2\" r:id=\"rIdWeb\"/><hyperlink ref=\"D1\" r:id=\"rIdMail\"/>"
        "<hyperlink ref=\"E1\" r:id=\"rIdFile\"/><hyperlink ref=\"nowhere\" location=\"A1\"/></hyperlinks>";
    auto parts = BookParts(sheet);
    // The second sheet points at the same relationship as the first, so it is read from the same
    // part. It is only there as the target of the first link; the links checked below are those of
    // sheet S.
    parts[2].second.replace("</sheets>", "<sheet name=\"Next\" sheetId=\"2\" r:id=\"rId1\"/></sheets>");
    // A part's relationships stand in a _rels folder beside it, under the part's name with ".rels"
    // added. The targets are marked External, so they are not names of parts in the package.
    parts.push_back({"xl/worksheets/_rels/sheet1.xml.rels",
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rIdWeb\" Type=\"" + kReaderRel + "hyperlink\" Target=\"https://example.com/a/../b\" "
                     "TargetMode=\"External\"/><Relationship Id=\"rIdMail\" Type=\"" + kReaderRel + "hyperlink\" "
                     "Target=\"mailto:someone@example.com?subject=Hi\" TargetMode=\"External\"/>"
                     "<Relationship Id=\"rIdFile\" Type=\"" + kReaderRel + "hyperlink\" Target=\"../other.xlsx\" "
                     "TargetMode=\"External\"/></Relationships>"});
    TReaderBook book;
    EXPECT_EQ(LoadThroughRoad(book, Zip(parts)), QString());
    TgmSpreadSheetHyperlinks& links = *Sheet(book, QStringLiteral("S"))->Hyperlinks();
    // The link whose area is no reference is dropped; the others kept.
    ASSERT_EQ(links.Count(), 4);
    EXPECT_EQ(links[0]->ValueType(), hvtReference);
    EXPECT_EQ(links[0]->GetReferenceSheet(), Sheet(book, QStringLiteral("Next")));
    EXPECT_EQ(links[0]->GetReferenceArea(), TRect(1, 1, 1, 1));
    EXPECT_EQ(links[0]->ScreenTip(), QStringLiteral("Tip"));
    // The cell keeps the text the file gave it.
    EXPECT_EQ(Describe(CellAt(book, QStringLiteral("S!A1"))), QStringLiteral("s:cell text"));
    EXPECT_EQ(links[1]->ValueType(), hvtFileOrWebPage);
    // B1:C2 as left, top, right, bottom from zero; the link's area keeps all four cells.
    EXPECT_EQ(links[1]->Area(), TRect(1, 0, 2, 1));
    // Targets outside the package stay as written.
    EXPECT_EQ(links[1]->Value(), QStringLiteral("https://example.com/a/../b"));
    EXPECT_EQ(links[2]->ValueType(), hvtEMail);
    // The subject is taken out of the query part of the mailto address.
    EXPECT_EQ(links[2]->GetEMailSubject(), QStringLiteral("Hi"));
    EXPECT_EQ(links[3]->Value(), QStringLiteral("../other.xlsx"));
}

TEST(XLSXReader, ColumnsRowsAndOutlines)
{
    // Heights in the file are points and sizes in the model are pixels at 96 to the inch: 15
    // points are 20 and 30 points are 40. Row 4 has a height without customHeight, so it must not
    // count as set by the user.
    const QByteArray sheet =
        "<sheetFormatPr defaultRowHeight=\"15\"/>"
        "<cols><col min=\"1\" max=\"16384\" width=\"10\" style=\"1\"/></cols>"
        "<sheetData><row r=\"3\" ht=\"30\" customHeight=\"1\"/><row r=\"4\" ht=\"30\"/>"
        "<row r=\"5\" outlineLevel=\"20\" hidden=\"1\"/></sheetData>";
    const QByteArray styles = "<fonts><font><sz val=\"11\"/><name val=\"Calibri\"/></font><font><b/></font></fonts>"
                              "<cellXfs><xf fontId=\"0\"/><xf fontId=\"1\"/></cellXfs>";
    TReaderBook book;
    LoadXLSX(book, Book(sheet, styles));
    TgmSpreadSheetTableView* view = Sheet(book, QStringLiteral("S"));
    ASSERT_NE(view, nullptr);
    // The whole-sheet column is the default column: no column items.
    EXPECT_EQ(view->Columns()->Count(), 0);
    EXPECT_GT(view->Columns()->DefaultSize(), 0);
    // The column element that covers the whole sheet has style 1, whose font is bold, and this
    // style has become the workbook's default.
    EXPECT_TRUE(book.CellStyles()->DefaultStyle()->Font()->Style.Contains(fsBold));
    EXPECT_EQ(view->Rows()->DefaultSize(), 20);
    auto* row3 = view->Rows()->GetItem(2);
    ASSERT_NE(row3, nullptr);
    EXPECT_EQ(row3->Size(), 40);
    EXPECT_TRUE(row3->CustomSize());
    EXPECT_FALSE(view->Rows()->GetItem(3)->CustomSize());
    // An outline level past the format's is kept at its deepest, 8 groups.
    TgmSpreadSheetTableItemGroup* group = view->Rows()->Groups()->Find(4, true);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Level(), 6);
    EXPECT_FALSE(view->Rows()->GetItemVisible(4));

    // min and max past the sheet are clamped to its 16,384 columns.
    TReaderBook clamped;
    LoadXLSX(clamped, Book("<cols><col min=\"16380\" max=\"99999\" width=\"3\" hidden=\"1\"/></cols><sheetData/>"));
    TgmSpreadSheetTableView* clampedSheet = Sheet(clamped, QStringLiteral("S"));
    // The file describes only columns 16380 to 16384, so Count follows the index of the last
    // column and not how many were described. Index 16383 is that last column, XFD.
    EXPECT_EQ(clampedSheet->Columns()->Count(), 16384);
    EXPECT_FALSE(clampedSheet->Columns()->GetItemVisible(16383));
}

TEST(XLSXReader, BadReferencesAreErrors)
{
    // Each case breaks one rule: a row one past the last (1,048,576), a column one past XFD, a
    // reference without column letters, a shared string index past the four strings, a style index
    // where the file has no styles, and a comma in a cell typed as a number.
    const std::pair<const char*, const char*> cases[] = {
        {"<sheetData><row r=\"1048577\"/></sheetData>", "1048577"},
        {"<sheetData><row r=\"1\"><c r=\"XFE1\"/></row></sheetData>", "XFE1"},
        {"<sheetData><row r=\"1\"><c r=\"12\"/></row></sheetData>", "12"},
        {"<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>9</v></c></row></sheetData>", "9"},
        {"<sheetData><row r=\"1\"><c r=\"A1\" s=\"5\"/></row></sheetData>", "5"},
        {"<sheetData><row r=\"1\"><c r=\"A1\" t=\"n\"><v>1,5</v></c></row></sheetData>", "1,5"},
    };
    for (const auto& [sheet, detail] : cases) {
        TReaderBook book;
        // The error comes straight out of LoadXLSX. Only the reader's own error type is caught, so
        // another kind of exception fails the test, as does a load that succeeds.
        try {
            LoadXLSX(book, Book(sheet, {}, kStrings));
            ADD_FAILURE() << "no error for " << sheet;
        } catch (const EgmSpreadSheetReaderError& e) {
            // The message has to quote the offending text, so the user can find the place in the
            // file.
            EXPECT_TRUE(e.Message().contains(QLatin1String(detail))) << e.Message().toStdString();
        }
    }
}

TEST(XLSXReader, LongTextIsCutAtCharacters)
{
    // Cyrillic letters take two bytes each: 20,000 of them stay whole.
    const QString cyrillic(20000, QChar(0x0416));
    const QString ascii(40000, u'x');
    const QByteArray strings = "<si><t>" + cyrillic.toUtf8() + "</t></si><si><t>" + ascii.toUtf8() + "</t></si>";
    const QByteArray sheet = "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                             "</row></sheetData>";
    TReaderBook book;
    LoadXLSX(book, Book(sheet, {}, strings));
    // The 20,000 letters take 40,000 bytes, more than the 32,767 characters a cell may hold, so
    // they come through whole only if the limit counts characters. The 40,000 ASCII letters are
    // past the limit either way and are cut to it.
    EXPECT_EQ(CellAt(book, QStringLiteral("S!A1"))->GetAsSharedString()->Value(), cyrillic);
    EXPECT_EQ(CellAt(book, QStringLiteral("S!B1"))->GetAsSharedString()->Value().size(), 32767);
}

TEST(XLSXReader, RichTextRuns)
{
    const QByteArray strings = "<si><r><t>plain </t></r><r><rPr><b/><color rgb=\"FFFF0000\"/></rPr><t>bold</t></r>"
                               "<rPh><t>ignored</t></rPh></si>";
    TReaderBook book;
    LoadXLSX(book, Book("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData>", {}, strings));
    auto* rich = dynamic_cast<TgmSpreadSheetFormattedSharedString*>(CellAt(book, QStringLiteral("S!A1"))->GetAsSharedString());
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->Value(), QStringLiteral("plain bold"));
    ASSERT_EQ(rich->Runs().Count(), 1);
    // Runs count their start from one: "plain " has six characters, so the bold text starts at 7.
    // The phonetic text in rPh has no part in the value.
    EXPECT_EQ(rich->Runs().Items(0).StartIndex, 7);
    EXPECT_TRUE(rich->Runs().Items(0).FontHandle()->Style.Contains(fsBold));
    EXPECT_EQ(rich->Runs().Items(0).FontHandle()->Color, clRed);
}

TEST(XLSXReader, StylesAndColours)
{
    const QByteArray styles =
        "<numFmts><numFmt numFmtId=\"164\" formatCode=\"0.000\"/></numFmts>"
        "<fonts><font><sz val=\"11\"/><name val=\"Arial\"/></font>"
        "<font><color rgb=\"FFFF0000\"/></font><font><color rgb=\"00FF0000\"/></font>"
        "<font><color rgb=\"00000000\"/></font><font><color rgb=\"FF00000\"/></font>"
        "<font><color indexed=\"8\"/></font><font><color indexed=\"0\"/></font><font><color indexed=\"64\"/></font>"
        "<font><color/></font><font><color auto=\"1\"/></font><font><u val=\"double\"/></font><font><u/></font></fonts>"
        "<fills><fill><patternFill/></fill><fill><patternFill patternType=\"gray125\"/></fill>"
        "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFFFF00\"/></patternFill></fill></fills>"
        "<borders><border/><border><left style=\"thin\"><color rgb=\"FF0000FF\"/></left><bottom style=\"double\"/></border></borders>"
        "<cellStyleXfs><xf fontId=\"0\"/><xf fontId=\"0\" applyAlignment=\"1\"><alignment horizontal=\"center\"/></xf></cellStyleXfs>"
        "<cellXfs>"
        "<xf fontId=\"1\" applyFont=\"0\"/>"                                       // 0
        "<xf fontId=\"1\"/>"                                                        // 1
        "<xf xfId=\"1\"/>"                                                          // 2
        "<xf applyProtection=\"1\"><protection locked=\"0\"/></xf>"                 // 3
        "<xf fillId=\"2\" borderId=\"1\" numFmtId=\"164\"/>"                        // 4
        "<xf numFmtId=\"14\"><alignment indent=\"2\" wrapText=\"1\"/></xf>"         // 5
        "</cellXfs>";
    TReaderBook book;
    auto reader = LoadXLSX(book, Book("<sheetData/>", styles));
    // A palette stores black with alpha 0: still black.
    TReaderBook withPalette;
    auto paletteReader = LoadXLSX(withPalette, Book("<sheetData/>", "<fonts><font><color indexed=\"0\"/></font></fonts>"
                                                               "<colors><indexedColors><rgbColor rgb=\"00000000\"/>"
                                                               "</indexedColors></colors>"));
    // The same eight digits given directly as a font's colour mean no colour (font 3 below).
    // Through the palette they have to be black.
    EXPECT_EQ(static_cast<TgmSpreadSheetFontHandle*>(paletteReader->Fonts().Items(0))->Color, clBlack);
    // Both lists keep the order of the file, so font(4) is the fifth font element and style(4) the
    // cell format marked 4 above.
    auto font = [&](int index) { return static_cast<TgmSpreadSheetFontHandle*>(reader->Fonts().Items(index)); };
    auto style = [&](int index) { return static_cast<TgmSpreadSheetCellStyleHandle*>(reader->Styles().Items(index)); };
    // One entry for each font; the loop starts at 1, so the first is not compared. The alpha
    // digits do not change red in fonts 1 and 2. Font 4 has only seven digits and is read as the
    // number 0FF00000, which makes red F0. Index 64 and auto give the default colour, a colour
    // element without attributes none.
    const TColor colors[] = {clDefault, clRed, clRed, clNone, uiRGB(0xF0, 0, 0), clBlack, clBlack, clDefault,
                             clNone, clDefault};
    ASSERT_EQ(reader->Fonts().Count(), 12);
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(font(i)->Color, colors[i]) << i;
    EXPECT_FALSE(font(10)->Style.Contains(fsUnderline)); // u val="double"
    EXPECT_TRUE(font(11)->Style.Contains(fsUnderline));
    EXPECT_THROW(TgmSpreadSheetXLSXReader::DecodeHexColor("FFGG0000"), EgmSpreadSheetReaderError);
    // The first font is the workbook's default.
    EXPECT_EQ(style(0)->Font()->Name, QStringLiteral("Arial"));
    // Formats 0 and 1 name the same red font. Format 0 says applyFont="0" and stays with the first
    // font; format 1 has no such attribute, and then the font applies.
    EXPECT_EQ(style(1)->Font()->Color, clRed);
    // Inherited from the cell style format.
    EXPECT_EQ(style(2)->AlignHorz(), ssahCenter);
    // A format that says nothing about protection leaves its cells locked; only locked="0" takes
    // the lock off.
    EXPECT_TRUE(style(1)->States().Contains(csLocked));
    EXPECT_FALSE(style(3)->States().Contains(csLocked));
    // A solid fill paints its foreground colour as the background.
    EXPECT_EQ(style(4)->Brush()->BackgroundColor, clYellow);
    // In the border arrays index 0 is the left side and 3 the bottom one, as the border element
    // above shows.
    EXPECT_EQ(style(4)->Borders()->BorderStyle[0], sscbsThin);
    EXPECT_EQ(style(4)->Borders()->BorderColor[0], clBlue);
    EXPECT_EQ(style(4)->Borders()->BorderStyle[3], sscbsDouble);
    EXPECT_EQ(style(4)->DataFormat()->FormatCode(), QStringLiteral("0.000"));
    // Format 14 is built in and has no numFmt element in the file, so it is known by its number;
    // 164 in the check before is defined by the file and known by its code.
    EXPECT_EQ(style(5)->DataFormat()->FormatCodeID(), 14);
    EXPECT_GT(style(5)->AlignHorzIndent(), 0);
    EXPECT_TRUE(style(5)->States().Contains(csWordWrap));
}

TEST(XLSXReader, IndexedAndThemeColours)
{
    TReaderBook book;
    // Made without a stream: nothing is read here, only the colour lookups are called, and these
    // need no file.
    TgmSpreadSheetXLSXReader reader(&book, nullptr);
    EXPECT_EQ(reader.ReadIndexedColor(8), clBlack);
    EXPECT_EQ(reader.ReadIndexedColor(0), clBlack);
    EXPECT_EQ(reader.ReadIndexedColor(10), clRed);
    EXPECT_EQ(reader.ReadIndexedColor(64), clDefault);
    // A file's palette takes the place of the standard colours. With ten entries index 9 is the
    // last; 12 lies past the end and gives the default colour, not the standard one for that
    // index.
    reader.IndexedColors().assign(10, clWhite);
    EXPECT_EQ(reader.ReadIndexedColor(12), clDefault);
    EXPECT_EQ(reader.ReadIndexedColor(9), clWhite);
    // Tint: half-way to white and to black.
    EXPECT_EQ(TgmSpreadSheetColorHelper::ApplyTint(uiRGB(0x40, 0x80, 0xC0), 0), uiRGB(0x40, 0x80, 0xC0));
    EXPECT_EQ(TgmSpreadSheetColorHelper::ApplyTint(uiRGB(0x40, 0x80, 0xC0), 1), clWhite);
    EXPECT_EQ(TgmSpreadSheetColorHelper::ApplyTint(uiRGB(0x40, 0x80, 0xC0), -1), clBlack);
    // Half of 255 is 127.5, which is rounded up to 0x80.
    EXPECT_EQ(TgmSpreadSheetColorHelper::ApplyTint(clBlack, 0.5), uiRGB(0x80, 0x80, 0x80));
}

namespace {

// A workbook holding a marker the failed loads must leave in place.
void MakePrevious(TgmSpreadSheet& book)
{
    // Registered here so that a test needs no set-up of its own before it loads; the tests call
    // this function many times over, so registering again has to be harmless.
    gmSpreadSheetRegisterXLSXFormats();
    book.ActiveSheetAsTable()->CreateCell(0, 0)->SetAsString(QStringLiteral("previous"));
    book.ActiveSheet()->SetCaption(QStringLiteral("Before"));
}

bool PreviousIntact(TgmSpreadSheet& book)
{
    // The sheet count matters as much as the marker text: a failed load that left one of its
    // sheets behind next to the old one would be found by it.
    TgmSpreadSheetTableView* sheet = Sheet(book, QStringLiteral("Before"));
    return book.SheetCount() == 1 && sheet && sheet->GetCell(0, 0) &&
           sheet->GetCell(0, 0)->GetAsString() == QStringLiteral("previous");
}

// Loads through the load road; answers the error text ("" on success).
QString LoadThroughRoad(TgmSpreadSheet& book, const QByteArray& bytes)
{
    // The way the program loads: LoadFromStream, with the previous workbook put back on failure.
    // LoadXLSX drives the reader itself, lets its errors through and hands the reader back, so use
    // that one to look at what was read and this one to check errors.
    QBuffer stream;
    stream.setData(bytes);
    stream.open(QIODevice::ReadOnly);
    try {
        book.LoadFromStream(stream, TgmSpreadSheetXLSXFormat::Class());
    } catch (const EgmException& e) {
        // An error without a text gets one here, so an empty answer means success and nothing
        // else. Exceptions not derived from EgmException pass through and fail the test.
        return e.Message().isEmpty() ? QStringLiteral("(empty message)") : e.Message();
    }
    return QString();
}

} // namespace

TEST(XLSXReader, LoadRoadAndContentTest)
{
    TReaderBook book;
    MakePrevious(book);
    const QByteArray good = ReaderFixture(QStringLiteral("xlsxwriter_values.xlsx"));
    QBuffer stream;
    stream.setData(good);
    stream.open(QIODevice::ReadOnly);
    EXPECT_TRUE(TgmSpreadSheetXLSXFormat::Class()->CanReadFromStream(stream));
    // The content test must leave the stream at its start, since a load reads the same stream
    // next.
    EXPECT_EQ(stream.pos(), 0);

    // No officeDocument relationship: not ours by content, an error by name.
    const QByteArray noWorkbook = Zip({{"_rels/.rels", "<Relationships/>"}, {"[Content_Types].xml", "<Types/>"}});
    QBuffer other;
    other.setData(noWorkbook);
    other.open(QIODevice::ReadOnly);
    EXPECT_FALSE(TgmSpreadSheetXLSXFormat::Class()->CanReadFromStream(other));
    EXPECT_EQ(LoadThroughRoad(book, noWorkbook), QStringLiteral("Unsupported document type"));
    EXPECT_TRUE(PreviousIntact(book));

    // A word-processing document is refused.
    auto wordParts = BookParts("<sheetData/>");
    // Index 0 is the content types part. Only the type of the workbook part changes, the rest
    // remains a readable spreadsheet, so the refusal can come from nothing but that type.
    wordParts[0].second.replace("spreadsheetml.sheet.main", "wordprocessingml.document.main");
    EXPECT_EQ(LoadThroughRoad(book, Zip(wordParts)), QStringLiteral("Unsupported document type"));
    EXPECT_TRUE(PreviousIntact(book));

    // The same workbook after two refused loads: a failure must leave it able to load the next
    // file.
    EXPECT_EQ(LoadThroughRoad(book, good), QString());
    EXPECT_EQ(book.SheetCount(), 2);
    EXPECT_EQ(Describe(CellAt(book, QStringLiteral("Data!A1"))), QStringLiteral("n:42.5"));
}

TEST(XLSXReader, HostilePackages)
{
    TReaderBook book;
    MakePrevious(book);

    // Entities are never expanded: neither external ones nor nested ones.
    const QByteArray entities =
        "<!DOCTYPE sst [<!ENTITY xxe SYSTEM \"file:///etc/passwd\"><!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>";
    {
        TReaderBook plain;
        QByteArray withEntities = Book("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                                       "<c r=\"B1\" t=\"s\"><v>1</v></c></row></sheetData>",
                                       {}, "<si><t>&xxe;</t></si><si><t>&c;&c;&c;</t></si>");
        // Rebuilt with the document type declaration in the strings part.
        withEntities = Zip({
            {"[Content_Types].xml", "<Types/>"},
            {"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + kReaderRel +
                                "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
            {"xl/workbook.xml", "<workbook " + kMain + "><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels",
             "<Relationships><Relationship Id=\"rId1\" Type=\"" + kReaderRel + "worksheet\" Target=\"s.xml\"/>"
             "<Relationship Id=\"rId2\" Type=\"" + kReaderRel + "sharedStrings\" Target=\"t.xml\"/></Relationships>"},
            {"xl/s.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                         "<c r=\"B1\" t=\"s\"><v>1</v></c></row></sheetData></worksheet>"},
            {"xl/t.xml", entities + "<sst><si><t>&xxe;</t></si><si><t>&c;&c;&c;</t></si></sst>"},
        });
        // The parts above do without most namespaces and name no content types, and the load still
        // succeeds. The strings part has to open despite its entities; it is their text that must
        // not appear.
        EXPECT_EQ(LoadThroughRoad(plain, withEntities), QString());
        const QString a1 = Describe(CellAt(plain, QStringLiteral("S!A1")));
        const QString b1 = Describe(CellAt(plain, QStringLiteral("S!B1")));
        EXPECT_FALSE(a1.contains(QStringLiteral("root:"))) << a1.toStdString();
        // Expanded, the cell would be long: a is 10 characters, b ten times that, c 1,000, and the
        // string uses c three times, 3,000 in all.
        EXPECT_LT(b1.size(), 100) << "entity expanded";
    }

    // Deep nesting costs no stack, and a part nested past what any
    // spreadsheet writes is refused by its name, not opened with part of
    // its cells: in the rows of a sheet, in what surrounds them, in a part
    // read whole. Nesting up to the limit reads.
    {
        // One ordinary row on each side of the deep one. When the package opens, the row after it
        // shows that reading went on at the right place.
        const QByteArray rowsBefore = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
        const QByteArray rowsAfter = "<row r=\"3\"><c r=\"A3\"><v>3</v></c></row>";
        auto nest = [](int ADepth) { return QByteArray("<x>").repeated(ADepth) + QByteArray("</x>").repeated(ADepth); };
        auto inCell = [&](int ADepth) {
            return "<sheetData>" + rowsBefore + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>deep</t>" +
                   nest(ADepth) + "</is></c></row>" + rowsAfter + "</sheetData>";
        };
        // worksheet, sheetData, row, c, is: five levels around the nest.
        const int limit = TgmSpreadSheetXLSXReader::MaxPartDepth;
        // With the five levels around it, a nest of limit - 5 reaches the limit exactly and opens;
        // one more level is refused. The unclosed case takes the end tags of the nest away, so the
        // depth has to be noticed on the way down.
        const struct
        {
            const char* Name;
            QByteArray Package;
            const char* Part; // null: the package opens
        } cases[] = {
            {"rows at the limit", Book(inCell(limit - 5)), nullptr},
            {"rows past it", Book(inCell(limit - 4)), "xl/worksheets/sheet1.xml"},
            {"rows far past it, unclosed", Book(inCell(200000).replace("</x>", "")), "xl/worksheets/sheet1.xml"},
            {"after the rows", Book("<sheetData>" + rowsBefore + "</sheetData>" + nest(200000)),
             "xl/worksheets/sheet1.xml"},
            {"a part read whole", Book("<sheetData/>", nest(200000)), "xl/styles.xml"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Name);
            const QString error = LoadThroughRoad(book, c.Package);
            if (!c.Part) {
                EXPECT_EQ(error, QString());
                EXPECT_EQ(Describe(CellAt(book, QStringLiteral("S!A3"))), QStringLiteral("n:3"));
                // The load that succeeded replaced the marker, so it is put back for the cases
                // after it. The loaded workbook has one sheet, which is what PreviousIntact
                // expects.
                MakePrevious(book);
                continue;
            }
            // The message must name the part and the limit, so that a refusal for another reason
            // does not pass.
            EXPECT_TRUE(error.contains(QLatin1String(c.Part))) << error.toStdString();
            EXPECT_TRUE(error.contains(QString::number(limit))) << error.toStdString();
            EXPECT_TRUE(PreviousIntact(book));
        }
    }

    // A relationship climbing out of the package finds nothing.
    {
        // The package does hold an entry whose own name climbs upwards. The load must still say
        // that the target cannot be found, so neither that entry nor a file on disk is taken for
        // the sheet.
        std::vector<std::pair<QByteArray, QByteArray>> parts = {
            {"[Content_Types].xml", "<Types/>"},
            {"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + kReaderRel +
                                "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
            {"xl/workbook.xml", "<workbook " + kMain + "><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + kReaderRel +
                                               "worksheet\" Target=\"../../../../etc/passwd\"/></Relationships>"},
            {"../../etc/passwd", "<worksheet/>"},
        };
        const QString error = LoadThroughRoad(book, Zip(parts));
        EXPECT_TRUE(error.contains(QStringLiteral("cannot be found"))) << error.toStdString();
        EXPECT_TRUE(PreviousIntact(book));
    }

    // A ZIP bomb: a sheet part that inflates about a thousand times to
    // past the reader's floor is refused before it is read whole.
    {
        // 70 times 2 to the 20th, about 73 million blanks, which pack to a very small part. Only a
        // refusal is asked for, not a certain message.
        const QByteArray filler((qsizetype(70) << 20), ' ');
        const QString error = LoadThroughRoad(book, Book("<sheetData>" + filler + "</sheetData>"));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(PreviousIntact(book));
    }

    // A spin count that would make unprotecting run for hours is refused;
    // an empty hash and salt are read as empty.
    EXPECT_FALSE(LoadThroughRoad(book, Book("<sheetData/><sheetProtection sheet=\"1\" algorithmName=\"SHA-512\" "
                                            "hashValue=\"\" saltValue=\"\" spinCount=\"20000000\"/>"))
                     .isEmpty());
    EXPECT_TRUE(PreviousIntact(book));
    {
        TReaderBook emptyHash;
        EXPECT_EQ(LoadThroughRoad(emptyHash, Book("<sheetData/><sheetProtection sheet=\"1\" algorithmName=\"SHA-512\" "
                                                  "hashValue=\"\" saltValue=\"\" spinCount=\"100000\"/>")),
                  QString());
        // An empty hash means that no password is set, but sheet="1" still turns the protection
        // on. A spin count of 100,000 is within what the reader accepts.
        EXPECT_TRUE(Sheet(emptyHash, QStringLiteral("S"))->OptionsProtection()->Protected());
    }

    // Truncated and bit-flipped packages: an error or a load, never a
    // crash, and the previous workbook back after every error.
    const QByteArray good = ReaderFixture(QStringLiteral("xlsxwriter_values.xlsx"));
    int errors = 0;
    // The step gives at most 23 cuts, the first of them an empty stream and each shorter than the
    // file. More than 20 have to fail, so the loop cannot pass merely because the loads report
    // nothing.
    for (int cut = 0; cut < good.size(); cut += good.size() / 23 + 1) {
        TReaderBook target;
        MakePrevious(target);
        if (!LoadThroughRoad(target, good.left(cut)).isEmpty()) {
            ++errors;
            EXPECT_TRUE(PreviousIntact(target)) << "cut at " << cut;
        }
    }
    EXPECT_GT(errors, 20);
    for (int i = 0; i < 150; ++i) {
        QByteArray flipped = good;
        // Place and bit follow from i alone: the place moves on by 7919 bytes and wraps round at
        // the file's end, and the bit goes from 0 to 7 in turn. No random numbers are used, so a
        // failure comes back at the same place in the next run.
        const qsizetype at = (qsizetype(i) * 7919) % good.size();
        flipped[at] = char(flipped[at] ^ (1 << (i % 8)));
        TReaderBook target;
        MakePrevious(target);
        // A flipped bit may also fall where it does no harm. Such a load is allowed to succeed and
        // its result is not compared.
        if (!LoadThroughRoad(target, flipped).isEmpty()) {
            EXPECT_TRUE(PreviousIntact(target)) << "flip at " << at;
        }
    }
}

TEST(XLSXReader, StrayEndTagsAmongTheRowsLoseNothing)
{
    // Each damaged sheet holds A1 = 1, B1 = 2 and A2 = 3, and a merged
    // area after its rows.
    const char* const cases[] = {
        // A stray end tag between cells, between rows, after the last row.
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c></c><c r=\"B1\"><v>2</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>3</v></c></row>",
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row></foo>"
        "<row r=\"2\"><c r=\"A2\"><v>3</v></c></row></row>",
        // Inside a value and inside a cell.
        "<row r=\"1\"><c r=\"A1\"><v>1</foo></v></c><c r=\"B1\"></x><v>2</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>3</v></c></row>",
        // A missing end tag: the cell's end tag closes its value too.
        "<row r=\"1\"><c r=\"A1\"><v>1</c><c r=\"B1\"><v>2</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>3</v></c></row>",
        // A row end tag inside a cell or its value, with the cell going on
        // after it, is passed over; one the cell's content does not follow
        // closes the row early, and the cells after it stay in that row,
        // with or without a reference.
        "<row r=\"1\"><c r=\"A1\"></row><v>1</v></c><c r=\"B1\"><v>2</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>3</v></c></row>",
        "<row r=\"1\"><c r=\"A1\"><v>1</v></row></c><c r=\"B1\"><v>2</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>3</v></c></row>",
        "<row r=\"1\"><c r=\"A1\"><v>1</v></row><c r=\"B1\"><v>2</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>3</v></c></row>",
        "<row r=\"1\"><c r=\"A1\"><v>1</v></row><row r=\"2\"><c r=\"A2\"><v>3</v></c></row>"
        "<row r=\"1\"><c r=\"B1\"><v>2</v></c></row>",
        "<row r=\"1\"><c r=\"A1\"><v>1</row></v></c><c r=\"B1\"><v>2</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>3</v></c></row>",
        "<row r=\"1\"><c><v>1</v></row></c><c><v>2</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>3</v></c></row>",
        "<row><c r=\"A1\"><x:v xmlns:x=\"y\">1</x:v></x:row></c><c r=\"B1\"><v>2</v></c></row>"
        "<row><c r=\"A2\"><v>3</v></c></row>",
    };
    // All the damaged forms must give the same sheet, so one set of checks serves for each.
    for (const char* rows : cases) {
        SCOPED_TRACE(rows);
        TReaderBook book;
        EXPECT_EQ(LoadThroughRoad(book, Book("<sheetData>" + QByteArray(rows) +
                                             "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"C3:D4\"/>"
                                             "</mergeCells>")),
                  QString());
        EXPECT_EQ(Text(book, "A1"), QStringLiteral("n:1"));
        EXPECT_EQ(Text(book, "B1"), QStringLiteral("n:2"));
        EXPECT_EQ(Text(book, "A2"), QStringLiteral("n:3"));
        // These places catch a cell that slipped: B1 read into the second row would show at B2, a
        // value moved one column on at C1, and a row counted twice at A3 or B3.
        for (const char* empty : {"C1", "B2", "A3", "B3"})
            EXPECT_EQ(Text(book, empty), QStringLiteral("(none)")) << empty;
        // The merged area stands after sheetData. Finding it shows that the stray tags did not
        // make the reader leave the rows too early or read past their end.
        EXPECT_EQ(Sheet(book, QStringLiteral("S"))->MergedCells()->Count(), 1);
    }
}

TEST(XLSXReader, CellMissingItsEndTagEndsAtTheNextCell)
{
    // The first cell of each row lacks its end tag; the cell after it is
    // read as its own cell, with its own value, formula or inline string,
    // and the rows after it are untouched.
    struct TCase
    {
        // What stands inside row 1; the end tag of the row is added when the sheet is put
        // together.
        const char* Row;
        const char* B1;        // Describe of B1 after calculation
        const char* Formula1;  // formula text of A1, or empty
        const char* FormulaB1; // formula text of B1, or empty
    };
    const TCase cases[] = {
        {"<c r=\"A1\"><v>1</v><c r=\"B1\"><v>2</v></c>", "n:2", "", ""},
        {"<c r=\"A1\"><v>1</v><c r=\"B1\"><f>A1*5</f><v>5</v></c>", "n:5", "", "=A1*5"},
        {"<c r=\"A1\"><v>1</v><c r=\"B1\" t=\"inlineStr\"><is><t>two</t></is></c>", "s:two", "", ""},
        {"<c r=\"A1\" t=\"s\"><v>1</v><c r=\"B1\" t=\"s\"><v>2</v></c>", "s:two", "", ""},
        // The open cell's formula stays with it; the next cell has no
        // reference and follows it.
        {"<c r=\"A1\"><f>0+1</f><v>1</v><c><v>2</v></c>", "n:2", "=0+1", ""},
        // Two in a row, the second one empty.
        {"<c r=\"A1\"><v>1</v><c r=\"B1\"><v>2</v><c r=\"C1\"/>", "n:2", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Row);
        TReaderBook book;
        EXPECT_EQ(LoadThroughRoad(book, Book("<sheetData><row r=\"1\">" + QByteArray(c.Row) +
                                                 "</row><row r=\"2\"><c r=\"A2\"><v>3</v></c></row></sheetData>"
                                                 "<mergeCells count=\"1\"><mergeCell ref=\"C3:D4\"/></mergeCells>",
                                             {}, kStrings)),
                  QString());
        // Cases with shared strings keep the value 1 in A1, but there it is an index and reads
        // "one".
        const bool shared = QByteArray(c.Row).contains("t=\"s\"");
        EXPECT_EQ(Text(book, "A1"), shared ? QStringLiteral("s:one") : QStringLiteral("n:1"));
        EXPECT_EQ(Text(book, "B1"), QLatin1String(c.B1));
        EXPECT_EQ(Text(book, "A2"), QStringLiteral("n:3"));
        // C1 is not in this list because the last case has an empty cell there.
        for (const char* empty : {"D1", "B2", "A3"})
            EXPECT_EQ(Text(book, empty), QStringLiteral("(none)")) << empty;
        // Gives an empty text for a cell without a formula, so an empty entry in the table also
        // checks that no formula was moved to the wrong cell.
        auto formula = [&](const char* cell) {
            TgmSpreadSheetCell* at = CellAt(book, QStringLiteral("S!") + QLatin1String(cell));
            return at && at->IsFormula() ? book.FormulaController()->FormulaText(at->GetAsFormula()) : QString();
        };
        EXPECT_EQ(formula("A1"), QLatin1String(c.Formula1));
        EXPECT_EQ(formula("B1"), QLatin1String(c.FormulaB1));
        EXPECT_EQ(Sheet(book, QStringLiteral("S"))->MergedCells()->Count(), 1);
    }
}

TEST(XLSXReader, ViewsPrintSettingsAndProtection)
{
    const QByteArray sheet =
        "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>"
        "<sheetViews><sheetView zoomScale=\"50\" zoomScaleNormal=\"80\" showGridLines=\"0\" topLeftCell=\"C5\">"
        "<pane xSplit=\"2\" ySplit=\"3\" topLeftCell=\"D10\" activePane=\"bottomRight\" state=\"frozen\"/>"
        "<selection pane=\"topLeft\" activeCell=\"A1\" sqref=\"A1\"/>"
        "<selection pane=\"bottomRight\" activeCell=\"E12\" sqref=\"E12 A1:XFD1 B1:B1048576\"/>"
        "</sheetView></sheetViews>"
        "<sheetData><row r=\"1\"><c r=\"A1\" t=\"d\"><v>2024-01-02T12:00:00</v></c></row></sheetData>"
        "<sheetProtection sheet=\"1\"/>"
        "<printOptions gridLines=\"1\"/>"
        "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
        "<pageSetup paperWidth=\"210mm\" paperHeight=\"297mm\" copies=\"2\"/>"
        "<headerFooter><oddHeader>&amp;Cmiddle</oddHeader><firstHeader>&amp;Lfirst</firstHeader></headerFooter>"
        "<rowBreaks><brk id=\"5\" man=\"1\"/><brk id=\"9\"/></rowBreaks>";
    const QByteArray workbook = "<workbookProtection lockStructure=\"0\"/><bookViews><workbookView activeTab=\"0\"/></bookViews>"
                                "<definedNames><definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">S!$A$1:$C$9"
                                "</definedName><definedName name=\"Local\" localSheetId=\"0\">S!$A$1</definedName>"
                                "<definedName name=\"Orphan\" localSheetId=\"5\">S!$B$1</definedName></definedNames>";
    auto parts = BookParts(sheet, {}, {}, {});
    // The views, the protection and the names are added at the end of the workbook part, while
    // workbookPr with the date system goes before the sheets.
    parts[2].second.replace("</workbook>", workbook + "</workbook>");
    parts[2].second.replace("<sheets>", "<workbookPr date1904=\"1\"/><sheets>");
    TReaderBook book;
    auto reader = LoadXLSX(book, Zip(parts));
    TgmSpreadSheetTableView* view = Sheet(book, QStringLiteral("S"));
    ASSERT_NE(view, nullptr);
    // The frozen part starts at the top-left cell C5, not at A1. Two columns from index 2 end at
    // 2+2-1 = 3, and three rows from index 4 end at 4+3-1 = 6; both numbers are the last frozen
    // index.
    EXPECT_EQ(view->FrozenColumn(), 3); // 1 + column C
    EXPECT_EQ(view->FrozenRow(), 6);    // 2 + row 5
    // The pane's own D10 lies in the frozen columns: scrolled no further
    // than right after them.
    EXPECT_EQ(view->ViewInfo()->FirstScrollableRow(), 9);
    EXPECT_EQ(view->ViewInfo()->FirstScrollableColumn(), 4);
    // The zoom for the normal view, 80, is taken and not the 50 of zoomScale. The switch for zero
    // values is not in the file and stays at its default, in contrast to the grid lines, which are
    // turned off.
    EXPECT_EQ(view->Options()->ZoomFactor(), 80);
    EXPECT_EQ(view->Options()->GridLines(), bFalse);
    EXPECT_EQ(view->Options()->ZeroValues(), bDefault);
    TgmSpreadSheetTableViewSelection& selection = *view->Selection();
    // The selection comes from the pane the file calls active, bottomRight, with its three areas
    // in the order of sqref. The A1 of the topLeft pane is not among them.
    ASSERT_EQ(selection.Count(), 3);
    // Whole rows and columns (the selection keeps them to the sheet).
    EXPECT_EQ(selection.Items(0), TRect(4, 11, 4, 11));
    EXPECT_EQ(selection.Items(1), TRect(0, 0, 16383, 0));
    EXPECT_EQ(selection.Items(2), TRect(1, 0, 1, 1048575));

    TgmSpreadSheetTableViewOptionsPrint& print = *view->OptionsPrint();
    EXPECT_EQ(print.Page().ScaleMode(), oppsmFitToPage);
    // The file asks for fitting but gives no number of pages, which then is one; the scale remains
    // at 100.
    EXPECT_EQ(print.Page().FitToHeight(), 1u);
    EXPECT_EQ(print.Page().Scale(), 100);
    // Paper sizes are kept in inches: 210 mm / 25.4 is 8.27 and 297 mm / 25.4 is 11.69.
    EXPECT_NEAR(print.Page().Paper().CustomSize().X(), 8.27, 0.01);
    EXPECT_NEAR(print.Page().Paper().CustomSize().Y(), 11.69, 0.01);
    EXPECT_TRUE(print.Page().Paper().Assigned());
    EXPECT_EQ(print.Printing().Copies(), 2u);
    EXPECT_EQ(print.Printing().Draft(), bDefault);
    EXPECT_EQ(print.Source().GridLines(), bTrue);
    EXPECT_DOUBLE_EQ(print.Page().Margins().Top(), 0.75);
    EXPECT_EQ(print.HeaderFooter().CommonHeader().CenterSection(), QStringLiteral("middle"));
    // The file has a text for the first page but does not switch on a different first page, so
    // that text is not taken over.
    EXPECT_FALSE(print.HeaderFooter().FirstPageHeader().Assigned());
    // Only the break marked man="1" was set by the user; the one at 9 is not and is left out.
    EXPECT_EQ(print.Pagination().RowPageBreaks().Items(), std::vector<quint32>{5});
    // The area comes from the built-in name _xlnm.Print_Area: $A$1:$C$9 is columns 0 to 2 and rows
    // 0 to 8.
    EXPECT_EQ(print.Source().Area().Rect(), TRect(0, 0, 2, 8));

    TgmSpreadSheetSheetProtectionOptions& protection = *view->OptionsProtection();
    // The element says only sheet="1", so the four permissions below are the ones the reader
    // assumes when the file does not mention them.
    EXPECT_TRUE(protection.Protected());
    EXPECT_FALSE(protection.AllowDeleteRows());
    EXPECT_FALSE(protection.AllowFormatCells());
    EXPECT_TRUE(protection.AllowEditContainers());
    EXPECT_TRUE(protection.AllowSort());
    // An element that locks nothing and sets no password protects nothing.
    EXPECT_FALSE(book.OptionsProtection()->Protected());
    EXPECT_TRUE(book.OptionsProtection()->AllowChangeStructure());
    EXPECT_EQ(book.OptionsView()->DateTimeSystem(), dts1904);
    // A date written as text counts its days from 1904.
    EXPECT_EQ(Describe(view->GetCell(0, 0)), QStringLiteral("n:43831.5"));

    // The print area is no defined name; the orphan's scope is the workbook.
    ASSERT_EQ(reader->DefinedNames().size(), 2u);
    EXPECT_EQ(reader->DefinedNames()[0].Name, QStringLiteral("Local"));
    EXPECT_EQ(reader->DefinedNames()[0].Scope, view);
    // Its localSheetId is 5 in a workbook of one sheet. The name is kept with the whole workbook
    // as its scope and not dropped.
    EXPECT_EQ(reader->DefinedNames()[1].Scope, nullptr);
}

TEST(XLSXReader, StrongProtectionHashesCheckTheirPasswords)
{
    // Hashes made from the published algorithm by a script of its own
    // (tests/data/protection/password_vectors.py's "iterated"): the sheet's
    // with SHA-512, the workbook's with SHA-256, each with a salt.
    const QByteArray sheet =
        "<sheetData/><sheetProtection sheet=\"1\" algorithmName=\"SHA-512\" "
        "hashValue=\"BoOXt4XuX82IEhvVyKdNk/n4krSHR1ZG2q+IKUQoFqUFwuLKoX27c/oRLHreb24pY5wo6GEdU+WDJl/EtTkv3w==\" "
        "saltValue=\"EBESExQVFhcYGRobHB0eHw==\" spinCount=\"1000\"/>";
    const QByteArray workbook =
        "<workbookProtection lockStructure=\"1\" workbookAlgorithmName=\"SHA-256\" "
        "workbookHashValue=\"ZHycTW6IoevrOqs3NB7NowFJuLEJe45ZkLC2qskG3BE=\" "
        "workbookSaltValue=\"oKGio6SlpqeoqaqrrK2urw==\" workbookSpinCount=\"500\"/>";
    auto parts = BookParts(sheet);
    // The protection is put in before the sheets. Both hashes are in one file, so each has to end
    // up with its own owner, the sheet or the workbook.
    parts[2].second.replace("<sheets>", workbook + "<sheets>");
    TReaderBook book;
    ASSERT_EQ(LoadThroughRoad(book, Zip(parts)), QString());
    const IgmSpreadSheetProtectionInfo* sheetInfo = Sheet(book, QStringLiteral("S"))->OptionsProtection()->ProtectionInfo();
    ASSERT_NE(sheetInfo, nullptr);
    EXPECT_TRUE(sheetInfo->CheckPassword(QStringLiteral("Пароль 2")));
    // Only the case of the first letter differs. Together with the line before, this shows that
    // letters beyond ASCII are hashed as they are, without folding their case.
    EXPECT_FALSE(sheetInfo->CheckPassword(QStringLiteral("пароль 2")));
    const IgmSpreadSheetProtectionInfo* bookInfo = book.OptionsProtection()->ProtectionInfo();
    ASSERT_NE(bookInfo, nullptr);
    EXPECT_TRUE(book.OptionsProtection()->Protected());
    EXPECT_FALSE(book.OptionsProtection()->AllowChangeStructure());
    EXPECT_TRUE(bookInfo->CheckPassword(QStringLiteral("book")));
    EXPECT_FALSE(bookInfo->CheckPassword(QStringLiteral("Book")));
}

TEST(XLSXReader, SheetTabBarVisibility)
{
    // LibreOffice writes the switch as "true" or "false": libreoffice_notabs
    // is a package with the tabs hidden that LibreOffice (headless) opened
    // and saved again.
    const std::pair<const char*, bool> cases[] = {
        {"libreoffice_notabs.xlsx", false},
        {"libreoffice_values.xlsx", true},
    };
    TReaderBook book;
    for (const auto& [file, visible] : cases) {
        // The switch is first set to the opposite of what the file says, so a reader that leaves
        // it alone fails. The workbook is used for both files, hence once in each direction.
        book.PageControl()->SetVisible(!visible);
        ASSERT_EQ(LoadThroughRoad(book, ReaderFixture(QLatin1String(file))), QString()) << file;
        EXPECT_EQ(book.PageControl()->Visible(), visible) << file;
    }
}

TEST(XLSXReader, SheetsAndTheme)
{
    const QByteArray theme =
        "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:themeElements><a:clrScheme>"
        "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1><a:lt1><a:sysClr val=\"window\"/></a:lt1>"
        "<a:dk2><a:srgbClr val=\"1F497D\"/></a:dk2><a:lt2><a:srgbClr val=\"EEECE1\"/></a:lt2>"
        "<a:accent1><a:srgbClr val=\"4F81BD\"/></a:accent1></a:clrScheme></a:themeElements></a:theme>";
    auto parts = BookParts("<sheetData/>");
    // Both further sheets use the relationship of the first one. Only their names and states are
    // of interest, so one part serves for all three.
    parts[2].second.replace("</sheets>", "<sheet name=\"V\" state=\"veryHidden\" r:id=\"rId1\"/>"
                                         "<sheet name=\"H\" state=\"hidden\" r:id=\"rId1\"/></sheets>");
    parts.back().second.replace("</Relationships>", "<Relationship Id=\"rId9\" Type=\"" + kReaderRel +
                                                        "theme\" Target=\"theme/theme1.xml\"/></Relationships>");
    parts.push_back({"xl/theme/theme1.xml", theme});
    TReaderBook book;
    auto reader = LoadXLSX(book, Zip(parts));
    EXPECT_EQ(book.SheetCount(), 3);
    EXPECT_TRUE(Sheet(book, QStringLiteral("V"))->Visible());
    EXPECT_FALSE(Sheet(book, QStringLiteral("H"))->Visible());
    // The theme gives five colours and the list still has its full twelve places; those the file
    // leaves out hold the default colour.
    ASSERT_EQ(reader->ThemedColors().size(), 12u);
    // The list puts each light colour before its dark one, in contrast to the file: index 0 is
    // lt1, 1 is dk1, 3 is dk2 and 4 is accent1. The two system colours stay system colours and are
    // not replaced by the value in lastClr.
    EXPECT_EQ(reader->ThemedColors()[0], clWindow);
    EXPECT_EQ(reader->ThemedColors()[1], clWindowText);
    EXPECT_EQ(reader->ThemedColors()[3], uiRGB(0x1F, 0x49, 0x7D));
    EXPECT_EQ(reader->ThemedColors()[5], clDefault); // accent2 missing
    // The map is looked up by the names drawings use: tx2 is the theme's dk2, and phClr stands for
    // accent1.
    EXPECT_EQ(reader->ColorMap().value("tx2"), uiRGB(0x1F, 0x49, 0x7D));
    EXPECT_EQ(reader->ColorMap().value("phClr"), uiRGB(0x4F, 0x81, 0xBD));
}

TEST(XLSXReader, FormulasThatDoNotCalculateStillOpen)
{
    // What the engine cannot read or calculate becomes an error value in
    // its cell; a circular reference opens all the same.
    const std::pair<const char*, const char*> cases[] = {
        {"Table1[Col]", "e:#NAME?"}, {"_xludf.MINE(1)", "e:#NAME?"}, {"_xlfn._xlws.SORT(B1:B2)", "e:#NAME?"},
        {"#REF!+1", "e:#REF!"},      {"SUM(A:A)", "n:0"},
    };
    for (const auto& [formula, expected] : cases) {
        SCOPED_TRACE(formula);
        // Without a kept value: what the engine makes of the formula shows.
        const QByteArray sheet =
            "<sheetData><row r=\"1\"><c r=\"A1\"><f>" + QByteArray(formula) + "</f></c></row></sheetData>";
        TReaderBook book;
        EXPECT_EQ(LoadThroughRoad(book, Book(sheet)), QString());
        // SUM(A:A) stands in A1 and so includes itself. It opens without an error text and shows
        // 0.
        EXPECT_EQ(Describe(CellAt(book, QStringLiteral("S!A1"))), QLatin1String(expected));
    }
}

TEST(XLSXReader, FormulaThatDoesNotParseKeepsItsTextAndHoldsAnError)
{
    // Kept as the formula it was, holding the file's cached value, or
    // #VALUE! without one: an error value that ISERROR sees.
    const std::pair<const char*, const char*> cases[] = {
        {"<c r=\"A1\"><f>SUM(</f></c>", "e:#VALUE!"},
        {"<c r=\"A1\"><f>SUM(</f><v>5</v></c>", "n:5"},
        {"<c r=\"A1\" t=\"str\"><f>SUM(</f><v>kept</v></c>", "s:kept"},
        {"<c r=\"A1\" t=\"e\"><f>SUM(</f><v>#N/A</v></c>", "e:#N/A"},
        {"<c r=\"A1\" t=\"b\"><f>1+*2</f><v>1</v></c>", "b:1"},
    };
    for (const auto& [cell, expected] : cases) {
        SCOPED_TRACE(cell);
        const QByteArray sheet = "<sheetData><row r=\"1\">" + QByteArray(cell) +
                                 "<c r=\"B1\"><f>ISERROR(A1)</f></c><c r=\"C1\"><f>A1</f></c></row></sheetData>";
        TReaderBook book;
        ASSERT_EQ(LoadThroughRoad(book, Book(sheet)), QString());
        TgmSpreadSheetCell* a1 = CellAt(book, QStringLiteral("S!A1"));
        ASSERT_TRUE(a1->IsFormula());
        EXPECT_EQ(Describe(a1), QLatin1String(expected));
        // ISERROR must be true for exactly the cases that hold an error, and C1 must pass on the
        // same value. This separates a real error value from a text that only looks like one.
        EXPECT_EQ(Describe(CellAt(book, QStringLiteral("S!B1"))),
                  QLatin1String(expected).startsWith(u"e:") ? QStringLiteral("b:1") : QStringLiteral("b:0"));
        EXPECT_EQ(Describe(CellAt(book, QStringLiteral("S!C1"))), QLatin1String(expected));
        const QString text = book.FormulaController()->FormulaText(a1->GetAsFormula());
        EXPECT_TRUE(text == QStringLiteral("=SUM(") || text == QStringLiteral("=1+*2")) << text.toStdString();

        // Saved, the formula is written back as it was, with its value;
        // read again it is the same.
        QByteArray saved;
        const QByteArray part = SaveAsXLSX(book, "xl/worksheets/sheet1.xml", saved);
        // The model's text starts with an equal sign, which the file leaves out, so it is dropped
        // before comparing.
        EXPECT_TRUE(part.contains("<f>" + text.mid(1).toUtf8() + "</f>")) << part.toStdString();
        TReaderBook again;
        ASSERT_EQ(LoadThroughRoad(again, saved), QString());
        EXPECT_EQ(Describe(CellAt(again, QStringLiteral("S!A1"))), QLatin1String(expected));
        EXPECT_EQ(again.FormulaController()->FormulaText(CellAt(again, QStringLiteral("S!A1"))->GetAsFormula()), text);

        // The native format keeps it too.
        QBuffer native;
        native.open(QIODevice::ReadWrite);
        // Without a format class the workbook saves in its own format; the save above named the
        // XLSX class.
        book.SaveToStream(native);
        native.seek(0);
        TReaderBook copy;
        copy.LoadFromStream(native);
        EXPECT_EQ(Describe(CellAt(copy, QStringLiteral("S!A1"))), QLatin1String(expected));
        EXPECT_EQ(Describe(CellAt(copy, QStringLiteral("S!B1"))), Describe(CellAt(book, QStringLiteral("S!B1"))));
    }
}

TEST(XLSXReader, NewerFunctionsKeepTheirFilePrefix)
{
    // The formulas are shown in the C locale's syntax to compare with the file.
    TLocaleGuard locale(QLocale::c());
    // Functions other programs know only with "_xlfn." are read without it
    // and saved with it again, wherever they stand in the formula; older
    // functions never get it. B1:B3 hold 1, 2, 3; the formulas stand in C.
    struct TCase
    {
        const char* File;
        const char* Shown;
        const char* Value;
    };
    // With B1:B3 as 1, 2 and 3: the deviation is 1; 6 times TRUE is 6; 1/0 falls back to 2.5,
    // which is rounded down to 2; and the numbers above 1 add up to 5, which leaves 10-5 = 5 days.
    const TCase cases[] = {
        {"_xlfn.IFNA(NA(),1)", "=IFNA(NA(),1)", "n:1"},
        {"_xlfn.STDEV.S(B1:B3)", "=STDEV.S(B1:B3)", "n:1"},
        {"SUM(B1:B3)*_xlfn.XOR(TRUE,FALSE)", "=SUM(B1:B3)*XOR(TRUE,FALSE)", "n:6"},
        {"_xlfn.FLOOR.MATH(IFERROR(1/0,2.5))", "=FLOOR.MATH(IFERROR(1/0,2.5))", "n:2"},
        {"_xlfn.DAYS(10,SUMIFS(B1:B3,B1:B3,\">1\"))", "=DAYS(10,SUMIFS(B1:B3,B1:B3,\">1\"))", "n:5"},
    };
    QByteArray rows;
    for (int i = 1; i <= int(std::size(cases)); ++i) {
        const QByteArray n = QByteArray::number(i);
        rows += "<row r=\"" + n + "\">";
        if (i <= 3)
            rows += "<c r=\"B" + n + "\"><v>" + n + "</v></c>";
        // The formulas are written straight into XML, so quotes and the greater sign are escaped
        // here. An ampersand in a new case would need the same, before the other two.
        rows += "<c r=\"C" + n + "\"><f>" + QByteArray(cases[i - 1].File).replace("\"", "&quot;").replace(">", "&gt;") +
                "</f></c></row>";
    }
    auto formula = [](TgmSpreadSheet& ABook, int AIndex) {
        TgmSpreadSheetCell* cell = CellAt(ABook, QStringLiteral("S!C%1").arg(AIndex + 1));
        return cell && cell->IsFormula() ? ABook.FormulaController()->FormulaText(cell->GetAsFormula()) : QString();
    };
    auto value = [](TgmSpreadSheet& ABook, int AIndex) {
        return Describe(CellAt(ABook, QStringLiteral("S!C%1").arg(AIndex + 1)));
    };
    TReaderBook book;
    ASSERT_EQ(LoadThroughRoad(book, Book("<sheetData>" + rows + "</sheetData>")), QString());
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(formula(book, i), QLatin1String(cases[i].Shown));
        EXPECT_EQ(value(book, i), QLatin1String(cases[i].Value)) << cases[i].File;
    }

    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    book.SaveToStream(saved, TgmSpreadSheetXLSXFormat::Class());
    // After the save the program shows them as before.
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(formula(book, i), QLatin1String(cases[i].Shown));
    saved.seek(0);
    TgmZIPStreamReader zip(&saved);
    const TgmZIPFileEntry* entry = zip.Find("xl/worksheets/sheet1.xml");
    ASSERT_NE(entry, nullptr);
    const QByteArray part = zip.ExtractToBytes(*entry);
    // Inside an element a quote may be written as itself or as an entity, and both mean the same,
    // so either spelling is accepted.
    for (const TCase& c : cases)
        EXPECT_TRUE(part.contains("<f>" + QByteArray(c.File).replace("\"", "&quot;").replace(">", "&gt;") + "</f>") ||
                    part.contains("<f>" + QByteArray(c.File).replace(">", "&gt;") + "</f>"))
            << c.File << "\n" << part.toStdString();

    TReaderBook again;
    // Read from the saved bytes into a new workbook, so nothing left over in the first one can
    // help.
    ASSERT_EQ(LoadThroughRoad(again, saved.data()), QString());
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(formula(again, i), QLatin1String(cases[i].Shown));
        EXPECT_EQ(value(again, i), QLatin1String(cases[i].Value));
    }
}

TEST(XLSXReader, NamesWithNewerFunctionsKeepTheirFilePrefix)
{
    // As in cell formulas: read without "_xlfn.", saved with it. A prefix
    // inside a quoted text stays; older functions never get it. A1:A2 hold
    // 1 and 3; B1:D1 use the names.
    auto parts = BookParts("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f>Spread</f></c>"
                           "<c r=\"C1\"><f>Either</f></c><c r=\"D1\"><f>Plain</f></c></row>"
                           "<row r=\"2\"><c r=\"A2\"><v>3</v></c></row></sheetData>");
    parts[2].second.replace("</sheets>",
                            "</sheets><definedNames>"
                            "<definedName name=\"Spread\">_xlfn.STDEV.S(S!$A$1:$A$2)</definedName>"
                            "<definedName name=\"Either\">_XLFN.XOR(TRUE,FALSE)+LEN(\"_xlfn.XOR(\")</definedName>"
                            "<definedName name=\"Plain\">SUM(S!$A$1:$A$2)</definedName>"
                            "</definedNames>");
    const std::pair<const char*, const char*> shown[] = {
        {"Spread", "STDEV.S(S!$A$1:$A$2)"},
        {"Either", "XOR(TRUE,FALSE)+LEN(\"_xlfn.XOR(\")"},
        {"Plain", "SUM(S!$A$1:$A$2)"},
    };
    // Used three times: after the load, after the save and after reading the saved file. An ASSERT
    // that fails here leaves only the lambda, not the test.
    auto check = [&shown](TgmSpreadSheet& ABook) {
        for (const auto& [name, text] : shown) {
            const TgmSpreadSheetDefinedName* item = ABook.DefinedNames()->GetItemByName(QLatin1String(name), nullptr);
            ASSERT_NE(item, nullptr) << name;
            QString reference = item->Reference();
            if (reference.startsWith(u'='))
                reference.remove(0, 1);
            EXPECT_EQ(reference, QLatin1String(text));
        }
        EXPECT_TRUE(Matches(Describe(CellAt(ABook, QStringLiteral("S!B1"))), QStringLiteral("n:1.4142135623730951")))
            << Describe(CellAt(ABook, QStringLiteral("S!B1"))).toStdString();
        // XOR(TRUE,FALSE) counts as 1 and the quoted text has 10 characters with its prefix, which
        // makes 11. Had the prefix been removed inside the quotes, the length would be 4 and the
        // sum 5.
        EXPECT_EQ(Describe(CellAt(ABook, QStringLiteral("S!C1"))), QStringLiteral("n:11"));
        EXPECT_EQ(Describe(CellAt(ABook, QStringLiteral("S!D1"))), QStringLiteral("n:4"));
    };
    TReaderBook book;
    ASSERT_EQ(LoadThroughRoad(book, Zip(parts)), QString());
    check(book);

    QByteArray saved;
    const QByteArray workbook = SaveAsXLSX(book, "xl/workbook.xml", saved);
    // The saved prefix is in small letters, also for the name that the file spelled with _XLFN.
    EXPECT_TRUE(workbook.contains(">_xlfn.STDEV.S(S!$A$1:$A$2)</definedName>")) << workbook.toStdString();
    EXPECT_TRUE(workbook.contains(">_xlfn.XOR(TRUE,FALSE)+LEN(")) << workbook.toStdString();
    EXPECT_TRUE(workbook.contains("_xlfn.XOR(&quot;)</definedName>") || workbook.contains("_xlfn.XOR(\")</definedName>"))
        << workbook.toStdString();
    EXPECT_TRUE(workbook.contains(">SUM(S!$A$1:$A$2)</definedName>")) << workbook.toStdString();
    // A prefix put before a name that still has one would show up as a double one.
    EXPECT_FALSE(workbook.contains("_xlfn._xlfn.")) << workbook.toStdString();
    // The workbook itself still shows the names without the prefix.
    check(book);

    TReaderBook again;
    ASSERT_EQ(LoadThroughRoad(again, saved), QString());
    check(again);
}

TEST(XLSXReader, NativeFormatStoresFormulasWithoutFilePrefix)
{
    // The file prefix is for other programs: the workbook's own format
    // keeps the text the program shows, and reads it back the same.
    TReaderBook book;
    ASSERT_EQ(LoadThroughRoad(book, Book("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c>"
                                         "<c r=\"B1\"><f>_xlfn.STDEV.S(A1:A2)+_xlfn.XOR(TRUE)</f></c></row>"
                                         "<row r=\"2\"><c r=\"A2\"><v>3</v></c></row></sheetData>")),
              QString());
    const QString shown = QStringLiteral("=STDEV.S(A1:A2)+XOR(TRUE)");
    ASSERT_EQ(book.FormulaController()->FormulaText(CellAt(book, QStringLiteral("S!B1"))->GetAsFormula()), shown);

    QBuffer native;
    native.open(QIODevice::ReadWrite);
    book.SaveToStream(native);
    const QByteArray bytes = native.data();
    // Looks for the text both as UTF-8 and as the raw UTF-16 units of the string, two bytes each.
    // The check that the prefix is absent would prove little if only one of the encodings were
    // tried.
    auto holds = [&bytes](const QString& AText) {
        return bytes.contains(AText.toUtf8()) || bytes.contains(QByteArray(reinterpret_cast<const char*>(AText.utf16()),
                                                                           AText.size() * 2));
    };
    EXPECT_TRUE(holds(QStringLiteral("STDEV.S(A1:A2)")));
    EXPECT_FALSE(holds(QStringLiteral("_xlfn.")));

    native.seek(0);
    TReaderBook copy;
    copy.LoadFromStream(native);
    TgmSpreadSheetCell* b1 = CellAt(copy, QStringLiteral("S!B1"));
    ASSERT_TRUE(b1 && b1->IsFormula());
    EXPECT_EQ(copy.FormulaController()->FormulaText(b1->GetAsFormula()), shown);
    // The deviation of 1 and 3 is the square root of 2, and XOR(TRUE) adds 1.
    EXPECT_TRUE(Matches(Describe(b1), QStringLiteral("n:2.4142135623730951"))) << Describe(b1).toStdString();
}

TEST(XLSXReader, PastedFormulaThatDoesNotParseHoldsItsError)
{
    // A formula kept with its parse error, copied within the workbook or
    // pasted from its cell record (clipboard, undo), keeps its text and the
    // value it holds: an error stays an error that =D1 and ISERROR see.
    const std::pair<const char*, const char*> cases[] = {
        {"<c r=\"A1\"><f>SUM(</f></c>", "e:#VALUE!"},
        {"<c r=\"A1\" t=\"e\"><f>SUM(</f><v>#N/A</v></c>", "e:#N/A"},
        {"<c r=\"A1\"><f>SUM(</f><v>5</v></c>", "n:5"},
    };
    for (const auto& [source, expected] : cases) {
        for (const bool throughRecord : {false, true}) {
            SCOPED_TRACE(std::string(source) + (throughRecord ? " record" : " copy"));
            TReaderBook book;
            ASSERT_EQ(LoadThroughRoad(book, Book("<sheetData><row r=\"1\">" + QByteArray(source) +
                                                 "<c r=\"D1\"><v>7</v></c><c r=\"E1\"><f>ISERROR(D1)</f></c>"
                                                 "<c r=\"F1\"><f>D1</f></c></row></sheetData>")),
                      QString());
            TgmSpreadSheetCell* a1 = CellAt(book, QStringLiteral("S!A1"));
            TgmSpreadSheetCell* d1 = CellAt(book, QStringLiteral("S!D1"));
            if (throughRecord) {
                // The record of A1 is written to bytes and read into D1, as the clipboard and undo
                // do it; the other branch copies from cell to cell. Both must give the same
                // result.
                const QByteArray record =
                    gmSpreadSheetHistoryWriteSnapshot([a1](TuiWriter& AWriter) { a1->SaveToStream(AWriter); });
                gmSpreadSheetHistoryReadSnapshot(record,
                                                 [d1](TuiReader& AReader) { d1->LoadFromStream(AReader, nullptr); });
            } else {
                d1->AssignData(*a1);
            }
            // E1 and F1 were calculated while D1 held 7. If the paste does not mark them as out of
            // date, F1 still shows 7 here and the checks below fail.
            book.FormulaController()->AutomaticCalculation();
            // Fetched again by its address, so the checks look at the cell the sheet has now and
            // do not rely on the pointer from before the paste.
            d1 = CellAt(book, QStringLiteral("S!D1"));
            ASSERT_TRUE(d1->IsFormula());
            EXPECT_EQ(book.FormulaController()->FormulaText(d1->GetAsFormula()), QStringLiteral("=SUM("));
            EXPECT_EQ(Describe(d1), QLatin1String(expected));
            EXPECT_EQ(Describe(CellAt(book, QStringLiteral("S!E1"))),
                      QLatin1String(expected).startsWith(u"e:") ? QStringLiteral("b:1") : QStringLiteral("b:0"));
            EXPECT_EQ(Describe(CellAt(book, QStringLiteral("S!F1"))), QLatin1String(expected));
        }
    }
}

TEST(XLSXReader, NameThatDoesNotParseIsSkipped)
{
    // A name this program cannot read costs that name, not the workbook.
    auto parts = BookParts("<sheetData><row r=\"1\"><c r=\"A1\"><v>4</v></c></row></sheetData>");
    parts[2].second.replace("</sheets>", "</sheets><definedNames><definedName name=\"Broken\">SUM(</definedName>"
                                         "<definedName name=\"Good\">S!$A$1</definedName></definedNames>");
    TReaderBook book;
    EXPECT_EQ(LoadThroughRoad(book, Zip(parts)), QString());
    // The load reports no error and the broken name is simply absent, while the one after it was
    // still read.
    EXPECT_EQ(book.DefinedNames()->GetItemByName(QStringLiteral("Broken"), nullptr), nullptr);
    EXPECT_NE(book.DefinedNames()->GetItemByName(QStringLiteral("Good"), nullptr), nullptr);
}

// Small things other writers put in a package: line ends written as CR LF,
// centring across a selection and a shared string of several runs; each
// must read as the writer meant and come back in a save.
TEST(XLSXReader, LineEndsCentringAndRunsComeBackFromASave)
{
    const QByteArray styles = "<cellXfs><xf/><xf applyAlignment=\"1\"><alignment horizontal=\"centerContinuous\"/></xf>"
                              "</cellXfs>";
    // An XML reader turns a written CR LF or a lone CR into one LF, but a CR given as the
    // character reference &#13; is real text and stays. So the string reads Hello, LF, Foo, LF,
    // Bar, CR.
    const QByteArray strings = "<si><t>Hello\r\nFoo\rBar&#13;</t></si>"
                               "<si><r><t>a</t></r><r><rPr><b/></rPr><t>bc</t></r><r><t>d</t></r></si>";
    TReaderBook book;
    LoadXLSX(book, Book("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\" s=\"1\"><v>1</v></c>"
                    "<c r=\"C1\" t=\"inlineStr\"><is><t>x\r\ny</t></is></c></row></sheetData>",
                    styles, strings));
    EXPECT_EQ(CellAt(book, QStringLiteral("S!A1"))->GetAsString(), QStringLiteral("Hello\nFoo\nBar\r"));
    EXPECT_EQ(CellAt(book, QStringLiteral("S!C1"))->GetAsString(), QStringLiteral("x\ny"));
    // Centring across a selection has no counterpart in this check: it is read as plain centring.
    EXPECT_EQ(CellAt(book, QStringLiteral("S!B1"))->Style()->AlignHorz(), ssahCenter);
    auto checkRuns = [](TgmSpreadSheetCell* ACell) {
        auto* rich = dynamic_cast<TgmSpreadSheetFormattedSharedString*>(ACell->GetAsSharedString());
        ASSERT_NE(rich, nullptr);
        EXPECT_EQ(rich->Value(), QStringLiteral("abcd"));
        // The first text "a" has the cell's own font and needs no run. "bc" starts at 2, counted
        // from one, and "d" at 4. The run for "d" is needed although it has no properties, since
        // the bold would otherwise go on to the end.
        ASSERT_EQ(rich->Runs().Count(), 2);
        EXPECT_EQ(rich->Runs().Items(0).StartIndex, 2);
        EXPECT_TRUE(rich->Runs().Items(0).FontHandle()->Style.Contains(fsBold));
        EXPECT_EQ(rich->Runs().Items(1).StartIndex, 4);
        // The last run goes back to the cell's own font.
        const TgmSpreadSheetFontHandle* last = rich->Runs().Items(1).FontHandle();
        EXPECT_TRUE(!last || !last->Style.Contains(fsBold));
    };
    checkRuns(CellAt(book, QStringLiteral("S!B1")));
    QByteArray package;
    const QByteArray savedStrings = SaveAsXLSX(book, "xl/sharedStrings.xml", package);
    // The line ends were normalised when read, so none of the CR LF pairs may be written out
    // again.
    EXPECT_FALSE(savedStrings.contains("Hello\r")) << savedStrings.constData();
    TReaderBook reopened;
    LoadXLSX(reopened, package);
    EXPECT_EQ(CellAt(reopened, QStringLiteral("S!A1"))->GetAsString(), QStringLiteral("Hello\nFoo\nBar\r"));
    checkRuns(CellAt(reopened, QStringLiteral("S!B1")));
}

// A file holding what the workbook does not keep says so; a chart sheet
// leaves the order and the active one of the other sheets as they were.
TEST(XLSXReader, RecordsWhatItDoesNotKeep)
{
    TReaderBook book;
    ASSERT_EQ(LoadThroughRoad(book, ReaderFixture(QStringLiteral("openpyxl_unkept.xlsx"))), QString());
    // Its conditional formats and comments are read now: they are kept.
    TgmSpreadSheetUnkeptContent expected;
    for (TgmSpreadSheetUnkeptKind kind : {sukChartSheets, sukDataValidation, sukAutoFilters})
        expected.Include(kind);
    // The sets must be equal: a kind reported too much fails as well as one that was left out.
    EXPECT_EQ(book.UnkeptContent(), expected) << gmUnkeptContentNames(book.UnkeptContent()).toStdString();
    ASSERT_EQ(book.SheetCount(), 2);
    EXPECT_EQ(book.Sheets(0)->Caption(), QStringLiteral("Sheet1"));
    EXPECT_EQ(book.Sheets(1)->Caption(), QStringLiteral("Sheet2"));
    // The active sheet is given by its place among all the sheets of the file, the chart sheet
    // included. Once that one is left out, the index has to follow, or another sheet would be
    // active.
    EXPECT_EQ(book.ActiveSheet()->Caption(), QStringLiteral("Sheet2"));
    // A failed load leaves the record of the workbook it leaves intact.
    EXPECT_NE(LoadThroughRoad(book, QByteArray("PK\x03\x04 damaged", 13)), QString());
    // The record belongs to the workbook that stays open, so a load that fails must not clear it
    // or put its own in its place.
    EXPECT_EQ(book.UnkeptContent(), expected);
    // A file the workbook keeps whole records nothing.
    ASSERT_EQ(LoadThroughRoad(book, ReaderFixture(QStringLiteral("openpyxl_styles.xlsx"))), QString());
    // The record is made anew by each load that succeeds; the kinds from the file before must be
    // gone.
    EXPECT_TRUE(book.UnkeptContent().IsEmpty()) << gmUnkeptContentNames(book.UnkeptContent()).toStdString();
}
