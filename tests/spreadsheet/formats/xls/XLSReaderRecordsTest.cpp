// The XLS reader against workbooks built record by record: settings no
// converter writes on demand, and hostile records.

#include "platform/Exception.h"
#include "XLSTestWorkbook.h"

#include "spreadsheet/formats/xls/XLSFormat.h"
#include "spreadsheet/formats/xls/XLSThemeHelper.h"
#include "spreadsheet/formats/zip/Zip.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/DefaultPalette.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"
#include "spreadsheet/model/print/PrintOptions.h"
#include "spreadsheet/model/protection/ProtectionInfo.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"

#include <QBuffer>
#include <functional>

#include <gtest/gtest.h>

using namespace xlstest;

namespace {

// Each test loads through this one path, with the format class passed outright rather than found
// from a file name. Registration is repeated on every call, so a single test can run alone.
// Exceptions from the load pass through to the caller, and the failure tests depend on that.
void LoadRecords(TgmSpreadSheet& ABook, const QByteArray& ABytes)
{
    gmSpreadSheetRegisterXLSFormats();
    QBuffer buffer;
    // QBuffer ignores setData while it is open, so the bytes must go in before open.
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    ABook.LoadFromStream(buffer, TgmSpreadSheetXLSFormat::Class());
}

// Gives null when the sheet is not a table view, so callers assert the result before they use it.
TgmSpreadSheetTableView* Sheet(TgmSpreadSheet& ABook, int AIndex)
{
    return dynamic_cast<TgmSpreadSheetTableView*>(ABook.Sheets(AIndex));
}

// Packs record fields as 16-bit words, keeping the low 16 bits of each int: 0xFFFF and 0xDEAD pass
// unchanged, and three values make six bytes. Wider or narrower fields have to be appended
// separately, in file order.
QByteArray Words(std::initializer_list<int> AValues)
{
    QByteArray body;
    for (int value : AValues)
        PutWord(body, quint16(value));
    return body;
}

// Only the options word varies between callers. With 0x0000 the sheet test expects the paper,
// orientation and copies to be taken over; with 0x0004 it expects them to be dropped and the
// margins still read.
QByteArray SetupRecord(quint16 AOptions)
{
    // Paper 9, scale 60, first page 1, fit 1 by 2, options, resolutions,
    // header and footer margins, 3 copies.
    QByteArray body = Words({9, 60, 1, 1, 2, AOptions, 600, 600});
    // The two margins differ, so a reader that swapped them would fail the check for a header
    // margin of 0.3.
    PutDouble(body, 0.3);
    PutDouble(body, 0.4);
    PutWord(body, 3);
    return body;
}

// A Formula record of a number whose expression is ARgce.
QByteArray Formula(int ARow, int AColumn, double AValue, const QByteArray& ARgce)
{
    // The length word counts exactly the bytes of ARgce, even when the expression itself is
    // broken. The record as a whole therefore stays well formed, and a failure can only come from
    // parsing the expression.
    QByteArray body = Words({ARow, AColumn, 15});
    PutDouble(body, AValue);
    PutWord(body, 0);
    PutDWord(body, 0);
    PutWord(body, quint16(ARgce.size()));
    return body + ARgce;
}

} // namespace

// Records given to Add belong to the sheet added last, and those given to AddGlobal to the
// workbook, so the order of the calls decides what each setting applies to. The first sheet
// carries the settings; the second shows what a Setup record without printer settings leaves
// alone.
TEST(XLSReaderRecords, SheetSettings)
{
    TWorkbook workbook;
    // The workbook's structure protected by "book".
    workbook.AddGlobal(0x0012, Words({1}));
    // The file stores a 16-bit key word, not the password. Taking it from the model's own function
    // means that CheckPassword below succeeds only if the reader hands the word over unchanged.
    workbook.AddGlobal(0x0013, Words({TgmSpreadSheetStandardProtectionInfo::CalculateKeyWord(QStringLiteral("book"))}));
    workbook.AddSheet(QStringLiteral("Sections"));
    workbook.AddNumber(0, 0, 1);
    // A header without section codes, a footer with two.
    workbook.Add(0x0014, UnicodeString(QStringLiteral("Report")));
    workbook.Add(0x0015, UnicodeString(QStringLiteral("&LLeft&RRight")));
    // Fit to page before Setup, whose scale must not undo it.
    workbook.Add(0x0081, Words({0x05C1}));
    workbook.Add(0x00A1, SetupRecord(0x0000));
    // Window2 with grid colour index 10 and a split (not frozen) pane.
    QByteArray window = Words({0x0006, 0, 0});
    // The colour index takes four bytes here, so it cannot be part of the Words list above.
    PutDWord(window, 10);
    workbook.Add(0x023E, window);
    workbook.Add(0x0041, Words({1200, 900, 5, 3, 0}));
    // Two selected areas, the active cell in the second.
    QByteArray selection;
    selection.append(char(3));
    // The active cell is row 4, column 2; the last three words are the area count 2 and the first
    // area's rows 0 to 1. Rows are words but columns are single bytes, which is why Words and
    // append alternate.
    selection += Words({4, 2, 0, 2, 0, 1});
    selection.append(char(0));
    selection.append(char(1));
    selection += Words({3, 5});
    selection.append(char(2));
    selection.append(char(3));
    workbook.Add(0x001D, selection);
    // The zoom is stored as a fraction: 3 / 4 gives the factor of 75 expected below.
    workbook.Add(0x00A0, Words({3, 4}));
    // Protected, allowing to format cells, sort and select unlocked cells.
    workbook.Add(0x0012, Words({1}));
    QByteArray feature = Words({0x0867, 0, 0, 0, 0, 0, 2});
    feature.append(char(1));
    PutDWord(feature, 0xFFFFFFFF);
    // 0x4804 is 0x4000 + 0x0800 + 0x0004, one bit for each of the three permissions granted. The
    // other bits are clear, so selecting locked cells, inserting rows and deleting columns must
    // all come out as forbidden.
    PutDWord(feature, 0x4804);
    workbook.Add(0x0867, feature);
    workbook.AddSheet(QStringLiteral("NoPrinter"));
    workbook.AddNumber(0, 0, 2);
    // Setup without printer settings: its paper, scale, orientation and
    // copies are leftovers.
    workbook.Add(0x00A1, SetupRecord(0x0004));

    TgmSpreadSheet book;
    LoadRecords(book, workbook.Document());
    TgmSpreadSheetTableView* sections = Sheet(book, 0);
    TgmSpreadSheetTableView* noPrinter = Sheet(book, 1);
    ASSERT_TRUE(sections && noPrinter);

    const TgmSpreadSheetTableViewOptionsPrintHeaderFooter& headerFooter = sections->OptionsPrint()->HeaderFooter();
    EXPECT_EQ(headerFooter.CommonHeader().CenterSection(), QStringLiteral("Report"));
    EXPECT_EQ(headerFooter.CommonHeader().LeftSection(), QString());
    EXPECT_EQ(headerFooter.CommonFooter().LeftSection(), QStringLiteral("Left"));
    EXPECT_EQ(headerFooter.CommonFooter().RightSection(), QStringLiteral("Right"));
    EXPECT_EQ(headerFooter.CommonFooter().CenterSection(), QString());

    const TgmSpreadSheetTableViewOptionsPrintPage& page = sections->OptionsPrint()->Page();
    EXPECT_EQ(page.ScaleMode(), oppsmFitToPage);
    // The scale from Setup is still stored although the mode stays fit to page: a later Setup
    // record may change the number but not the mode.
    EXPECT_EQ(page.Scale(), 60);
    EXPECT_EQ(page.Orientation(), oppoLandscape);
    EXPECT_EQ(page.Paper().SizeID(), 9);
    EXPECT_EQ(sections->OptionsPrint()->Printing().Copies(), 3u);

    const TgmSpreadSheetTableViewOptionsPrintPage& defaults = noPrinter->OptionsPrint()->Page();
    // A sheet of a new workbook supplies the expected defaults, so the checks follow the model if
    // its defaults change. The book must outlive the reference taken from it below.
    TgmSpreadSheet plain;
    auto* plainSheet = dynamic_cast<TgmSpreadSheetTableView*>(plain.AddSheet(QStringLiteral("Plain")));
    ASSERT_TRUE(plainSheet);
    const TgmSpreadSheetTableViewOptionsPrint& fresh = *plainSheet->OptionsPrint();
    EXPECT_EQ(defaults.ScaleMode(), oppsmAdjustToScale);
    EXPECT_EQ(defaults.Scale(), fresh.Page().Scale());
    EXPECT_EQ(defaults.Orientation(), fresh.Page().Orientation());
    EXPECT_EQ(defaults.Paper().SizeID(), fresh.Page().Paper().SizeID());
    EXPECT_EQ(noPrinter->OptionsPrint()->Printing().Copies(), fresh.Printing().Copies());
    // The margin comes from the same record whose paper, scale and copies are dropped, so the
    // reader must not skip that record as a whole.
    EXPECT_DOUBLE_EQ(defaults.Margins().Header(), 0.3);

    // Colour indexes 0 to 7 lie before the palette, so index 10 is palette entry 10 - 8 = 2. The
    // colour is set on the sheet's window but ends up in the options of the whole book.
    EXPECT_EQ(book.OptionsView()->GridLineColor(), TColor(gmSpreadSheetDefaultPalette[2]));
    // -1 stands for nothing frozen. The pane record's numbers describe a split and must not be
    // taken for counts of frozen rows or columns.
    EXPECT_EQ(sections->FrozenRow(), -1);
    EXPECT_EQ(sections->FrozenColumn(), -1);
    EXPECT_EQ(sections->Options()->ZoomFactor(), 75);
    const TgmSpreadSheetTableViewSelection& selected = *sections->Selection();
    ASSERT_EQ(selected.Count(), 2);
    // TRect takes left, top, right, bottom, so columns come before rows: rows 3 to 5 in columns 2
    // to 3 become (2, 3, 3, 5) in the next check.
    EXPECT_TRUE(selected.HasArea(TRect(0, 0, 1, 1)));
    EXPECT_TRUE(selected.HasArea(TRect(2, 3, 3, 5)));
    EXPECT_EQ(selected.FocusedRow(), 4);
    EXPECT_EQ(selected.FocusedColumn(), 2);

    const TgmSpreadSheetSheetProtectionOptions& sheetProtection = *sections->OptionsProtection();
    EXPECT_TRUE(sheetProtection.Protected());
    EXPECT_TRUE(sheetProtection.AllowFormatCells());
    EXPECT_TRUE(sheetProtection.AllowSort());
    EXPECT_TRUE(sheetProtection.AllowSelectUnlockedCells());
    EXPECT_FALSE(sheetProtection.AllowSelectLockedCells());
    EXPECT_FALSE(sheetProtection.AllowInsertRows());
    EXPECT_FALSE(sheetProtection.AllowDeleteColumns());

    const TgmSpreadSheetWorkbookProtectionOptions& protection = *book.OptionsProtection();
    EXPECT_TRUE(protection.Protected());
    EXPECT_FALSE(protection.AllowChangeStructure());
    ASSERT_NE(protection.ProtectionInfo(), nullptr);
    EXPECT_TRUE(protection.ProtectionInfo()->CheckPassword(QStringLiteral("book")));
    // A near miss must be refused too; otherwise a CheckPassword that accepted everything would
    // pass the line above.
    EXPECT_FALSE(protection.ProtectionInfo()->CheckPassword(QStringLiteral("books")));
}

// When an expression cannot be parsed, the cell becomes a plain number holding the result stored
// in the record, and the load goes on.
TEST(XLSReaderRecords, UnreadableFormulasKeepTheirValues)
{
    // The cases are an unknown token, an operator with nothing on the stack, and a number token
    // followed by two bytes instead of the eight of a double. The last one passes its length of 3
    // because the zero bytes would otherwise end the string early.
    const struct
    {
        const char* Name;
        QByteArray Expression;
    } cases[] = {
        {"ptg 0xFF", QByteArray(1, char(0xFF))},
        {"stack underflow", QByteArray(1, char(0x03))},
        {"truncated number", QByteArray("\x1F\x00\x00", 3)},
    };
    for (const auto& c : cases) {
        TWorkbook workbook;
        workbook.AddSheet(QStringLiteral("Sheet1"));
        workbook.Add(0x0006, Formula(0, 0, 7.5, c.Expression));
        // This cell comes after the broken formula, so its value of 2 shows that the reader
        // resumed at the right record.
        workbook.AddNumber(1, 0, 2);
        TgmSpreadSheet book;
        ASSERT_NO_THROW(LoadRecords(book, workbook.Document())) << c.Name;
        TgmSpreadSheetTableView* sheet = Sheet(book, 0);
        ASSERT_TRUE(sheet) << c.Name;
        TgmSpreadSheetCell* cell = sheet->GetCell(0, 0);
        ASSERT_TRUE(cell) << c.Name;
        EXPECT_FALSE(cell->IsFormula()) << c.Name;
        EXPECT_DOUBLE_EQ(cell->GetAsFloat(), 7.5) << c.Name;
        EXPECT_DOUBLE_EQ(sheet->GetCell(1, 0)->GetAsFloat(), 2) << c.Name;
    }
}

// One book takes both loads: first a good workbook, then a broken one. A reader that cleared the
// book before it had read the new file to the end would lose the sheet "Kept" and fail here.
TEST(XLSReaderRecords, HostileRecordsFailAndKeepThePreviousWorkbook)
{
    // Each Build receives an empty workbook and must add its own sheet, so that the named defect
    // is the only thing wrong with it.
    const struct
    {
        const char* Name;
        std::function<void(TWorkbook&)> Build;
    } cases[] = {
        {"SST count 0xFFFFFFFF",
         [](TWorkbook& W) {
             // Both counts claim 4294967295 strings while one follows. The load must end in
             // EgmException; reserving memory by the count and failing with std::bad_alloc would
             // not satisfy the test.
             QByteArray sst;
             PutDWord(sst, 0xFFFFFFFF);
             PutDWord(sst, 0xFFFFFFFF);
             sst += UnicodeString(QStringLiteral("one"));
             W.AddGlobal(0x00FC, sst);
             W.AddSheet(QStringLiteral("Sheet1"));
         }},
        {"LabelSst past the strings",
         [](TWorkbook& W) {
             // The table holds one string, so index 0 is the only valid one; the label below asks
             // for index 1.
             QByteArray sst;
             PutDWord(sst, 1);
             PutDWord(sst, 1);
             sst += UnicodeString(QStringLiteral("one"));
             W.AddGlobal(0x00FC, sst);
             W.AddSheet(QStringLiteral("Sheet1"));
             QByteArray label = Words({0, 0, 15});
             PutDWord(label, 1);
             W.Add(0x00FD, label);
         }},
        {"XOR obfuscation", [](TWorkbook& W) {
             W.AddGlobal(0x002F, Words({0, 0x1234, 0x5678}));
             W.AddSheet(QStringLiteral("Sheet1"));
         }},
        {"RC4 header version 9", [](TWorkbook& W) {
             // The 48 bytes after the three words give the header its full length, so the version
             // number 9 is the only reason left to refuse it.
             W.AddGlobal(0x002F, Words({1, 9, 1}) + QByteArray(48, '\0'));
             W.AddSheet(QStringLiteral("Sheet1"));
         }},
        {"truncated RC4 header", [](TWorkbook& W) {
             // Here the version is 1, but 20 bytes follow in place of 48, so the length check has
             // to catch it.
             W.AddGlobal(0x002F, Words({1, 1, 1}) + QByteArray(20, '\0'));
             W.AddSheet(QStringLiteral("Sheet1"));
         }},
        {"CryptoAPI header past its record", [](TWorkbook& W) {
             QByteArray body = Words({1, 4, 2});
             PutDWord(body, 4);
             // The claimed size is the largest signed 32-bit number against 40 bytes present. A
             // bounds check that adds an offset to it in signed 32-bit arithmetic would overflow,
             // so this case also guards the way the check is written.
             PutDWord(body, 0x7FFFFFFF);
             W.AddGlobal(0x002F, body + QByteArray(40, '\0'));
             W.AddSheet(QStringLiteral("Sheet1"));
         }},
        {"truncated Setup margins",
         [](TWorkbook& W) {
             W.AddSheet(QStringLiteral("Sheet1"));
             // A margin is an eight-byte double and the record holds only four bytes.
             W.Add(0x0026, QByteArray(4, '\0'));
         }},
    };
    for (const auto& c : cases) {
        // A new book for each case keeps one case's result from hiding the failure of the next.
        TgmSpreadSheet book;
        TWorkbook good;
        good.AddSheet(QStringLiteral("Kept"));
        good.AddNumber(2, 1, 42);
        LoadRecords(book, good.Document());
        TWorkbook hostile;
        c.Build(hostile);
        EXPECT_THROW(LoadRecords(book, hostile.Document()), EgmException) << c.Name;
        ASSERT_EQ(book.SheetCount(), 1) << c.Name;
        TgmSpreadSheetTableView* sheet = Sheet(book, 0);
        ASSERT_TRUE(sheet && sheet->GetCell(2, 1)) << c.Name;
        EXPECT_EQ(sheet->Caption(), QStringLiteral("Kept")) << c.Name;
        EXPECT_DOUBLE_EQ(sheet->GetCell(2, 1)->GetAsFloat(), 42) << c.Name;
    }
}

namespace {

// Each id is 16 bytes in the order the file stores them and comes first in a moniker. The URL and
// file ids have builders below; the composite one is used bare, as a kind the reader does not
// handle.
const QByteArray gURLMoniker = QByteArray::fromHex("E0C9EA79F9BACE118C8200AA004BA90B");
const QByteArray gFileMoniker = QByteArray::fromHex("0303000000000000C000000000000046");
const QByteArray gCompositeMoniker = QByteArray::fromHex("0903000000000000C000000000000046");

// The count is in UTF-16 units and includes the closing zero: "part" is written as 5, followed by
// 10 bytes. URLMonikerData counts bytes instead, so the two must not be exchanged.
QByteArray HyperlinkString(const QString& AText)
{
    QByteArray data;
    PutDWord(data, quint32(AText.size() + 1));
    for (QChar c : AText)
        PutWord(data, c.unicode());
    PutWord(data, 0);
    return data;
}

QByteArray URLMonikerData(const QString& AURL)
{
    QByteArray text;
    for (QChar c : AURL)
        PutWord(text, c.unicode());
    PutWord(text, 0);
    QByteArray data;
    PutDWord(data, quint32(text.size()));
    return gURLMoniker + data + text;
}

// A file moniker climbing AParents folders, with an 8-bit path and, when
// given, a Unicode one.
QByteArray FileMonikerData(int AParents, const QByteArray& AAnsi, const QString& AUnicode)
{
    // The 8-bit path is counted with its closing zero, so "docs\a.xls" is written as 11. The
    // parent count is a separate field, and the reader has to turn a 2 into two leading "..\"
    // steps.
    QByteArray data = gFileMoniker;
    PutWord(data, quint16(AParents));
    PutDWord(data, quint32(AAnsi.size() + 1));
    data += AAnsi + QByteArray(1, '\0');
    data += Words({0xFFFF, 0xDEAD});
    data += QByteArray(20, '\0');
    // Without a Unicode path the data ends with a block size of zero, and the reader falls back on
    // the 8-bit path.
    if (AUnicode.isEmpty()) {
        PutDWord(data, 0);
        return data;
    }
    QByteArray path;
    for (QChar c : AUnicode)
        PutWord(path, c.unicode());
    // The block size covers the path plus 6 bytes: the four-byte path size and the two-byte word
    // after it. A 12-character path takes 24 bytes and gives 30. Unlike the 8-bit path, this one
    // has no closing zero.
    PutDWord(data, quint32(path.size() + 6));
    PutDWord(data, quint32(path.size()));
    PutWord(data, 3);
    return data + path;
}

// An HLink record over one cell: the object's flags and parts.
QByteArray HLink(int ARow, quint32 AFlags, const QByteArray& AParts)
{
    QByteArray body = Words({ARow, ARow, 0, 0});
    body += QByteArray::fromHex("D0C9EA79F9BACE118C8200AA004BA90B");
    PutDWord(body, 2);
    // The flags tell the reader which parts follow. Nothing here compares them with AParts, so
    // each case must keep the two in step.
    PutDWord(body, AFlags);
    return body + AParts;
}

} // namespace

// All links share one sheet, with broken ones among the good. A link that cannot be read must be
// left out without failing the load or disturbing the links after it.
TEST(XLSReaderRecords, HyperlinkKinds)
{
    // The position of a case is its row. Flags add up: 0x0B is 0x03 with 0x08, a URL followed by a
    // location, which the model joins with "#"; a location alone becomes a formula-like value
    // starting with "=". The damaged cases claim far more than they hold, such as a URL length of
    // 256 with three bytes left.
    const struct
    {
        const char* Name;
        quint32 Flags;
        QByteArray Parts;
        QString Expected; // empty: the hyperlink is left out
    } cases[] = {
        {"URL", 0x03, URLMonikerData(QStringLiteral("http://example.com/")), QStringLiteral("http://example.com/")},
        {"URL with location", 0x0B,
         URLMonikerData(QStringLiteral("http://example.com/a.html")) + HyperlinkString(QStringLiteral("part")),
         QStringLiteral("http://example.com/a.html#part")},
        {"location only", 0x08, HyperlinkString(QStringLiteral("'Лист 2'!B3")), QStringLiteral("='Лист 2'!B3")},
        {"file climbing two folders", 0x01, FileMonikerData(2, "docs\\a.xls", QString()),
         QStringLiteral("..\\..\\docs\\a.xls")},
        {"file whose Unicode path wins", 0x01, FileMonikerData(0, "C:\\??.xls", QStringLiteral("C:\\отчёт.xls")),
         QStringLiteral("C:\\отчёт.xls")},
        {"moniker saved as a string", 0x101, HyperlinkString(QStringLiteral("\\\\server\\share")),
         QStringLiteral("\\\\server\\share")},
        {"display text and URL", 0x17,
         HyperlinkString(QStringLiteral("Сайт")) + URLMonikerData(QStringLiteral("https://example.org/")),
         QStringLiteral("https://example.org/")},
        {"unknown moniker", 0x01, gCompositeMoniker + QByteArray(12, '\x01'), QString()},
        {"string count past the record", 0x08, QByteArray::fromHex("FFFFFF7F4100"), QString()},
        {"URL length past the record", 0x01, gURLMoniker + QByteArray::fromHex("00010000410000"), QString()},
        {"truncated object", 0x01, gURLMoniker.left(7), QString()},
    };
    // The links go on the first sheet, one row each, then a tip for the
    // last one and one for a range no hyperlink has.
    TWorkbook links;
    links.AddSheet(QStringLiteral("Links"));
    int row = 0;
    for (const auto& c : cases)
        links.Add(0x01B8, HLink(row++, c.Flags, c.Parts));
    // After the loop, row is the number of cases, so this link lands on the first free row. It is
    // not advanced here, because the tip record must name the same row.
    links.Add(0x01B8, HLink(row, 0x03, URLMonikerData(QStringLiteral("http://tip/"))));
    QByteArray tip = Words({0x0800, row, row, 0, 0});
    for (QChar c : QStringLiteral("Подсказка"))
        PutWord(tip, c.unicode());
    PutWord(tip, 0);
    links.Add(0x0800, tip);
    links.Add(0x0800, Words({0x0800, 0, 0, 0, 0}) + QByteArray::fromHex("41000000"));
    // The location-only link points to this sheet, which comes after the sheet holding the link,
    // so its target is not yet read when the link is.
    links.AddSheet(QStringLiteral("Лист 2"));
    TgmSpreadSheet book;
    LoadRecords(book, links.Document());
    TgmSpreadSheetTableView* sheet = Sheet(book, 0);
    ASSERT_TRUE(sheet);
    TgmSpreadSheetHyperlinks& list = *sheet->Hyperlinks();
    // Lookup walks the cases in the order they were written. The row advances before the early
    // continue, so left-out links do not shift the ones after them, and row ends on the link with
    // the tip again.
    row = 0;
    for (const auto& c : cases) {
        TgmSpreadSheetHyperlink* link = list.FindItem(row++, 0);
        if (c.Expected.isEmpty()) {
            EXPECT_EQ(link, nullptr) << c.Name;
            continue;
        }
        ASSERT_NE(link, nullptr) << c.Name;
        EXPECT_EQ(link->Value(), c.Expected) << c.Name;
    }
    // Row 6 is the case "display text and URL". Inserting a case before it means changing this
    // number.
    EXPECT_EQ(list.FindItem(6, 0)->DisplayText(), QStringLiteral("Сайт"));
    ASSERT_NE(list.FindItem(row, 0), nullptr);
    EXPECT_EQ(list.FindItem(row, 0)->ScreenTip(), QStringLiteral("Подсказка"));
    EXPECT_EQ(list.FindItem(0, 0)->ScreenTip(), QString());
}

namespace {

// The buffer is declared outside the inner block because the writer keeps a pointer to it. The
// writer is finished and destroyed before the bytes are taken.
QByteArray ZipOf(QByteArrayView AName, const QByteArray& AData)
{
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    {
        TgmZIPStreamWriter zip(&target);
        zip.AddFile(AName, AData.constData(), AData.size());
        zip.Finish();
    }
    return target.data();
}

// Only accent1 gets the caller's colour and the other entries share 123456, so a reader that picks
// the wrong entry is noticed. The names stand in the order of the theme indexes, which puts
// accent1 at index 4.
QByteArray ThemePart(const char* AAccent1)
{
    QByteArray scheme;
    for (const char* name : {"lt1", "dk1", "lt2", "dk2", "accent1", "accent2", "accent3", "accent4", "accent5",
                             "accent6", "hlink", "folHlink"}) {
        const QByteArray color = QByteArray(name) == "accent1" ? AAccent1 : "123456";
        scheme += "<a:" + QByteArray(name) + "><a:srgbClr val=\"" + color + "\"/></a:" + name + ">";
    }
    return "<?xml version=\"1.0\"?><a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
           "<a:themeElements><a:clrScheme name=\"t\">" + scheme + "</a:clrScheme></a:themeElements></a:theme>";
}

// A Theme record's body: the future-record header, the version, the
// package.
QByteArray ThemeRecord(const QByteArray& APackage)
{
    // Six words and the version make 16 bytes before the package, which the reader must skip to
    // find the start of the ZIP.
    QByteArray body = Words({0x0896, 0, 0, 0, 0, 0});
    PutDWord(body, 124226);
    return body + APackage;
}

} // namespace

TEST(XLSReaderRecords, ThemeColours)
{
    TgmSpreadSheetXLSReaderThemeHelper theme;
    TColor color = clDefault;
    // Without a theme: the default colours, the window's own at 0 and 1.
    ASSERT_TRUE(theme.GetColor(4, 0, color));
    EXPECT_EQ(color, uiRGB(0x4F, 0x81, 0xBD));
    ASSERT_TRUE(theme.GetColor(0, 0, color));
    EXPECT_EQ(color, clWindow);
    // Valid indexes run from 0 to 11, one for each theme colour; 12 and -1 are the nearest values
    // outside and must be refused, not wrapped or clamped.
    EXPECT_FALSE(theme.GetColor(12, 0, color));
    EXPECT_FALSE(theme.GetColor(-1, 0, color));
    // A tint of about half lightens towards white, its negative darkens.
    ASSERT_TRUE(theme.GetColor(10, 16383, color));
    // The low byte of a colour is red and the third byte is blue. 16383 is about half of 32767, so
    // the tint must lift red well above zero while blue stays full.
    EXPECT_GT(uiColorToRGB(color) & 0xFF, 0x40u);
    EXPECT_EQ((uiColorToRGB(color) >> 16) & 0xFF, 0xFFu);

    theme.LoadFromBytes(ZipOf("theme/theme/theme1.xml", ThemePart("FF0000")));
    ASSERT_TRUE(theme.GetColor(4, 0, color));
    EXPECT_EQ(uiColorToRGB(color), uiRGB(0xFF, 0, 0));
    ASSERT_TRUE(theme.GetColor(1, 0, color));
    // The loaded theme gives dk1 the colour 123456, yet index 1 still answers with the window's
    // text colour: the first two indexes do not follow the theme.
    EXPECT_EQ(color, clWindowText);
    // A package without the theme part keeps the default colours.
    theme.LoadFromBytes(ZipOf("theme/other.xml", ThemePart("FF0000")));
    // The red theme was loaded into this same helper just before, so the default colour here shows
    // that a new load discards the earlier theme even when it finds none itself.
    ASSERT_TRUE(theme.GetColor(4, 0, color));
    EXPECT_EQ(color, uiRGB(0x4F, 0x81, 0xBD));
}

TEST(XLSReaderRecords, ThemeRecordsReadOrFailClearly)
{
    // The second package unpacks to 8 << 20 = 8388608 bytes of blanks and must be refused as a
    // reader error. The third is no archive at all, which is tolerated. Fails tells which outcome
    // a case expects.
    const struct
    {
        const char* Name;
        QByteArray Package;
        bool Fails;
    } cases[] = {
        {"a theme", ZipOf("theme/theme/theme1.xml", ThemePart("00FF00")), false},
        {"a bomb", ZipOf("theme/theme/theme1.xml", QByteArray(8 << 20, ' ')), true},
        // No package, so no theme part: the default colours.
        {"not a ZIP", QByteArray(200, 'x'), false},
    };
    for (const auto& c : cases) {
        TgmSpreadSheet book;
        gmSpreadSheetInstallFormulaEngine(book);
        TWorkbook good;
        good.AddSheet(QStringLiteral("Kept"));
        good.AddNumber(0, 0, 5);
        LoadRecords(book, good.Document());
        TWorkbook themed;
        // The record splits into CONTINUEFRT records past its length limit.
        const QByteArray body = ThemeRecord(c.Package);
        // The first record takes up to 8224 bytes and each further one 8000 behind its own 12-byte
        // header, which the reader must drop when joining. A body of 10000 bytes splits into 8224
        // and 1776; the 216 bytes of the non-ZIP case fit in the first record and skip the loop.
        themed.AddGlobal(0x0896, body.left(8224));
        for (qsizetype at = 8224; at < body.size(); at += 8000)
            themed.AddGlobal(0x0812, Words({0x0812, 0, 0, 0, 0, 0}) + body.mid(at, 8000));
        themed.AddSheet(QStringLiteral("Themed"));
        themed.AddNumber(0, 0, 6);
        if (c.Fails) {
            EXPECT_THROW(LoadRecords(book, themed.Document()), EgmSpreadSheetReaderError) << c.Name;
            EXPECT_EQ(book.Sheets(0)->Caption(), QStringLiteral("Kept")) << c.Name;
        } else {
            EXPECT_NO_THROW(LoadRecords(book, themed.Document())) << c.Name;
            EXPECT_EQ(book.Sheets(0)->Caption(), QStringLiteral("Themed")) << c.Name;
        }
    }
}

namespace {

// AIndex counts from zero in the order the strings were passed to AddStrings. Format 15 is the
// plain one in these tests; another is passed where the alignment matters.
QByteArray LabelSst(int ARow, int AColumn, quint32 AIndex, int AStyle = 15)
{
    QByteArray body = Words({ARow, AColumn, AStyle});
    PutDWord(body, AIndex);
    return body;
}

QByteArray NumberRecord(int ARow, int AColumn, int AStyle, double AValue)
{
    QByteArray body = Words({ARow, AColumn, AStyle});
    PutDouble(body, AValue);
    return body;
}

// Opens a substream nested in the sheet. The caller has to close it with a 0x000A record, or the
// sheet's later records would count as part of it.
QByteArray SubstreamBof(int AType)
{
    QByteArray body = Words({0x0600, AType, 0x0DBB, 0x07CC});
    PutDWord(body, 0);
    PutDWord(body, 0x0206);
    return body;
}

void AddStrings(TWorkbook& AWorkbook, const QStringList& AStrings)
{
    QByteArray sst;
    PutDWord(sst, quint32(AStrings.size()));
    PutDWord(sst, quint32(AStrings.size()));
    for (const QString& text : AStrings)
        sst += UnicodeString(text);
    AWorkbook.AddGlobal(0x00FC, sst);
}

} // namespace

// Nested records carry the same ids as the sheet's own, so the reader can tell them apart only by
// following where the substream begins and ends.
TEST(XLSReaderRecords, AnEmbeddedChartsRecordsLeaveTheSheetAlone)
{
    TWorkbook workbook;
    AddStrings(workbook, {QStringLiteral("kept"), QStringLiteral("chart")});
    workbook.AddSheet(QStringLiteral("Sheet1"));
    workbook.Add(0x00FD, LabelSst(0, 0, 0));
    workbook.Add(0x0203, NumberRecord(0, 1, 15, 42));
    // A chart substream holding cell, row, column and merge records at
    // places the sheet uses; for the sheet they are not there.
    workbook.Add(0x0809, SubstreamBof(0x0020));
    // The first two records aim at cells already filled, where a leak would change "kept" to
    // "chart" and 42 to 99999. The later ones aim at places the sheet leaves empty, where a leak
    // would create a cell, row, column or merged area.
    workbook.Add(0x00FD, LabelSst(0, 0, 1));
    workbook.Add(0x0203, NumberRecord(0, 1, 15, 99999));
    workbook.Add(0x0203, NumberRecord(4, 2, 15, 7));
    workbook.Add(0x0201, Words({1, 0, 15}));
    workbook.Add(0x0208, Words({3, 0, 4, 900, 0, 0, 0x0040, 15}));
    workbook.Add(0x007D, Words({2, 2, 9000, 15, 0, 0}));
    workbook.Add(0x00E5, Words({1, 0, 1, 0, 1}));
    // This ends the chart only. If it were taken for the end of the sheet, the two cells of row 1
    // added below would be missing.
    workbook.Add(0x000A, {});
    // The sheet goes on after the chart's EOF.
    workbook.Add(0x00FD, LabelSst(1, 0, 0));
    workbook.Add(0x0203, NumberRecord(1, 1, 15, 1));

    TgmSpreadSheet book;
    LoadRecords(book, workbook.Document());
    TgmSpreadSheetTableView* sheet = Sheet(book, 0);
    ASSERT_TRUE(sheet && sheet->GetCell(0, 0) && sheet->GetCell(0, 1) && sheet->GetCell(1, 0));
    EXPECT_EQ(sheet->GetCell(0, 0)->GetAsString(), QStringLiteral("kept"));
    EXPECT_DOUBLE_EQ(sheet->GetCell(0, 1)->GetAsFloat(), 42);
    EXPECT_EQ(sheet->GetCell(1, 0)->GetAsString(), QStringLiteral("kept"));
    EXPECT_DOUBLE_EQ(sheet->GetCell(1, 1)->GetAsFloat(), 1);
    EXPECT_EQ(sheet->GetCell(4, 2), nullptr);
    EXPECT_EQ(sheet->GetCell(1, 2), nullptr);
    EXPECT_EQ(sheet->MergedCells()->Count(), 0);
    EXPECT_EQ(sheet->Rows()->GetItem(3), nullptr);
    EXPECT_EQ(sheet->Columns()->GetItem(2), nullptr);
}

// Cells of one record after another at the same place: the string or cell
// format a cell gives up stays usable for the cells after it.
TEST(XLSReaderRecords, ACellRecordAgainAtOnePlaceFreesNothingStillListed)
{
    TWorkbook workbook;
    AddStrings(workbook, {QStringLiteral("first"), QStringLiteral("second")});
    // Cell format 16: centred.
    QByteArray centred = Words({0, 0, 0x0001});
    centred.append(char(0x02));
    centred.append(QByteArray(13, '\0'));
    workbook.AddGlobal(0x00E0, centred);
    workbook.AddSheet(QStringLiteral("Sheet1"));
    workbook.Add(0x00FD, LabelSst(0, 0, 0));
    workbook.Add(0x00FD, LabelSst(0, 0, 1));
    // The only cell using "first" has just been overwritten. Row 1 asks for the string again, so
    // the reader's table must keep it alive although no cell refers to it.
    workbook.Add(0x00FD, LabelSst(1, 0, 0));
    // The same for formats: the cell at row 2 takes format 16 and then gives it up for 15, and row
    // 3 needs 16 afterwards.
    workbook.Add(0x0203, NumberRecord(2, 0, 16, 1));
    workbook.Add(0x0203, NumberRecord(2, 0, 15, 2));
    workbook.Add(0x0203, NumberRecord(3, 0, 16, 3));
    // A cell format the file does not define: the default one.
    workbook.Add(0x0203, NumberRecord(4, 0, 999, 4));
    QByteArray mulRk = Words({5, 0, 16});
    // 0x02 marks an integer and the value sits above the two low bits: 5 gives 22 and 6 gives 26.
    // The record covers columns 0 to 1, each with its own format; 4000 is undefined and must fall
    // back to the default.
    PutDWord(mulRk, 0x02 | (5u << 2));
    PutWord(mulRk, 4000);
    PutDWord(mulRk, 0x02 | (6u << 2));
    PutWord(mulRk, 1);
    workbook.Add(0x00BD, mulRk);

    TgmSpreadSheet book;
    LoadRecords(book, workbook.Document());
    TgmSpreadSheetTableView* sheet = Sheet(book, 0);
    ASSERT_TRUE(sheet);
    for (int row = 0; row <= 4; ++row)
        ASSERT_TRUE(sheet->GetCell(row, 0)) << row;
    ASSERT_TRUE(sheet->GetCell(5, 1));
    EXPECT_EQ(sheet->GetCell(0, 0)->GetAsString(), QStringLiteral("second"));
    EXPECT_EQ(sheet->GetCell(1, 0)->GetAsString(), QStringLiteral("first"));
    EXPECT_EQ(sheet->GetCell(2, 0)->StyleHandle()->AlignHorz(), ssahGeneral);
    EXPECT_EQ(sheet->GetCell(3, 0)->StyleHandle()->AlignHorz(), ssahCenter);
    EXPECT_EQ(sheet->GetCell(4, 0)->StyleHandle()->AlignHorz(), ssahGeneral);
    EXPECT_DOUBLE_EQ(sheet->GetCell(4, 0)->GetAsFloat(), 4);
    EXPECT_EQ(sheet->GetCell(5, 0)->StyleHandle()->AlignHorz(), ssahCenter);
    EXPECT_EQ(sheet->GetCell(5, 1)->StyleHandle()->AlignHorz(), ssahGeneral);
    EXPECT_DOUBLE_EQ(sheet->GetCell(5, 1)->GetAsFloat(), 6);
}

// A record whose length runs past the end of the workbook stream: the load
// fails as damaged, whether the cut falls in the globals or in a sheet.
TEST(XLSReaderRecords, ARecordPastTheStreamsEndFailsTheLoad)
{
    TWorkbook source;
    source.AddSheet(QStringLiteral("Cut"));
    source.AddNumber(0, 0, 5);
    source.AddNumber(1, 0, 6);
    // The raw stream is cut and then wrapped by Document, so the container around it stays intact
    // and only the workbook stream inside is short.
    const QByteArray stream = source.Stream();
    // The globals' BOF, a font, the cell formats and the BoundSheet come
    // first: cut in the middle of the font, of the BoundSheet, and of the
    // sheet's last Number record.
    const qsizetype boundSheet = stream.indexOf(QByteArray::fromHex("8500"));
    // The pattern is the record's id followed by its length: 0x0203 and 14, which is three words
    // and a double. Searching from the end finds the number added last.
    const qsizetype lastNumber = stream.lastIndexOf(QByteArray::fromHex("03020e00"));
    ASSERT_GT(boundSheet, 0);
    ASSERT_GT(lastNumber, boundSheet);
    // The first cut skips the 20 bytes of the BOF record, the font's 4-byte header and 6 bytes of
    // its body. The last leaves 6 of a Number's 14 bytes, so row, column and format are present
    // but the value is gone.
    const qsizetype cuts[] = {20 + 4 + 6, boundSheet + 6, lastNumber + 10};
    for (const qsizetype cut : cuts) {
        TgmSpreadSheet book;
        TWorkbook good;
        good.AddSheet(QStringLiteral("Kept"));
        good.AddNumber(2, 1, 42);
        LoadRecords(book, good.Document());
        // A try block is used because the message is checked as well as the type. An exception of
        // another type escapes the catch and fails the test.
        try {
            LoadRecords(book, TWorkbook::Document(stream.left(cut)));
            ADD_FAILURE() << "cut at " << cut << " loaded";
        } catch (const EgmSpreadSheetReaderError& E) {
            EXPECT_TRUE(E.Message().contains(QStringLiteral("damaged"))) << E.Message().toStdString();
        }
        ASSERT_EQ(book.SheetCount(), 1) << cut;
        TgmSpreadSheetTableView* sheet = Sheet(book, 0);
        ASSERT_TRUE(sheet && sheet->GetCell(2, 1)) << cut;
        EXPECT_EQ(sheet->Caption(), QStringLiteral("Kept")) << cut;
        EXPECT_DOUBLE_EQ(sheet->GetCell(2, 1)->GetAsFloat(), 42) << cut;
    }
}
