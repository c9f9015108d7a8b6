// The XLS reader against workbooks written by Gnumeric (tests/data/xls,
// made by make_fixtures.py there; the expected values are that script's
// inputs), and against damaged streams.

#include "platform/Exception.h"
#include "spreadsheet/formats/xls/XLSFormat.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"
#include "spreadsheet/model/print/PrintOptions.h"
#include "spreadsheet/model/protection/ProtectionInfo.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/io/FormatRegistry.h"
#include "spreadsheet/model/references/ReferenceParser.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Loads .xls files into a workbook through the stream API and compares what the model then holds
// with expected text. ReaderFixture supplies the bytes, LoadXLS feeds them to the format class,
// and Describe turns a cell into a short tagged string, so that value type, error state and being
// a formula are compared in one string equality. Where a load is expected to fail, a good workbook
// is loaded first and looked at again afterwards, since a failed load has to leave it in place.
// The registry test changes state shared by the whole process, so it registers the formats again
// before it ends.
struct TBook : TgmSpreadSheet
{
    // The engine goes in at construction, so it is in place before a load puts formulas into the
    // book.
    TBook() { gmSpreadSheetInstallFormulaEngine(*this); }
};

// A file that cannot be opened marks the running test as failed but does not stop it; the caller
// then goes on with an empty array. ASSERT_TRUE cannot be used here because the function returns a
// value.
QByteArray ReaderFixture(const QString& AName)
{
    QFile file(QStringLiteral(GM_TEST_DATA_DIR "/xls/") + AName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AName.toStdString();
    return file.readAll();
}

// Exceptions of the reader pass through to the caller, which the damaged-input tests depend on.
// The formats are registered on each call, so a test can run alone or in another order.
void LoadXLS(TgmSpreadSheet& ABook, const QByteArray& ABytes)
{
    // LoadFromStream is given the format class directly, so the extension plays no part here.
    gmSpreadSheetRegisterXLSFormats();
    QBuffer buffer;
    // setData has no effect on an open QBuffer, so the bytes are set before open.
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    ABook.LoadFromStream(buffer, TgmSpreadSheetXLSFormat::Class());
}

// The result is an optional "f" for a formula, then a tag and the value: "n:" number, "b:"
// Boolean, "s:" text, "e:" error. A formula with the result 3.5 gives "fn:3.5" and a plain 1 gives
// "n:1". A missing sheet or cell gives a text in brackets, so the comparison fails with a readable
// message instead of a null access.
QString Describe(TgmSpreadSheet& ABook, const QString& ASheetAndCell)
{
    // The last "!" separates sheet from cell, so a sheet name that contains one itself stays
    // whole.
    const qsizetype bang = ASheetAndCell.lastIndexOf(u'!');
    auto* sheet = dynamic_cast<TgmSpreadSheetTableView*>(ABook.GetSheetByName(ASheetAndCell.left(bang)));
    if (!sheet)
        return QStringLiteral("(no sheet)");
    int column = -1, row = -1;
    // The parser fills in column before row, while GetCell takes row before column. Both count
    // from zero: "Data!C2" becomes column 2, row 1.
    gmSpreadSheetParseCellReference(ASheetAndCell.mid(bang + 1), column, row);
    TgmSpreadSheetCell* cell = sheet->GetCell(row, column);
    if (!cell)
        return QStringLiteral("(none)");
    TuiVariant value;
    TgmSpreadSheetFormulaErrorCode error = ecNone;
    sheet->GetCellValue(row, column, value, error);
    const QString prefix = cell->IsFormula() ? QStringLiteral("f") : QString();
    if (error != ecNone)
        return prefix + QStringLiteral("e:") + gmSpreadSheetErrorCodeToString(error);
    // Asked before IsNumeric, so a Boolean gets its own tag whatever IsNumeric says of it.
    if (value.IsBoolean())
        return prefix + QStringLiteral("b:%1").arg(value.ToBoolean() ? 1 : 0);
    // Fifteen significant digits keep 2.5 and 1e+20 short and drop rounding noise in the last bits
    // of a double.
    if (value.IsNumeric())
        return prefix + QStringLiteral("n:") + QString::number(value.ToDouble(), 'g', 15);
    return prefix + QStringLiteral("s:") + value.ToString();
}

} // namespace

// Entries tagged "f" have to come back as formulas and with the right result, since one string
// states both. The long text at the end is 13 characters repeated 700 times; at two bytes a
// character that is 18,200 bytes, more than two full BIFF8 records hold.
TEST(XLSReader, ValuesAndFormulasOfGnumeric)
{
    TBook book;
    LoadXLS(book, ReaderFixture(QStringLiteral("values.xls")));
    ASSERT_EQ(book.SheetCount(), 2);
    const struct
    {
        const char* Cell;
        QString Expected;
    } cases[] = {
        {"Data!A1", QStringLiteral("n:1")},
        {"Data!B1", QStringLiteral("n:2.5")},
        {"Data!C1", QStringLiteral("s:text")},
        {"Data!D1", QStringLiteral("b:1")},
        {"Data!A2", QStringLiteral("n:-7")},
        {"Data!B2", QStringLiteral("n:1e+20")},
        {"Data!C2", QStringLiteral("s:Строка по-русски")},
        {"Data!D2", QStringLiteral("b:0")},
        {"Data!A3", QStringLiteral("fn:3.5")},
        {"Data!B3", QStringLiteral("fn:1e+20")},
        {"Data!C3", QStringLiteral("fn:-14")},
        {"Data!D3", QStringLiteral("fs:abcd")},
        {"Data!A4", QStringLiteral("fn:4.5")},
        {"Data!B4", QStringLiteral("fn:42")},
        {"Data!C4", QStringLiteral("fs:yes")},
        {"Data!D4", QStringLiteral("fn:4.5")},
        {"Other!A1", QStringLiteral("n:21")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(book, QLatin1String(c.Cell)), c.Expected) << c.Cell;
    // A string of 9,100 characters crosses CONTINUE records.
    EXPECT_EQ(Describe(book, QStringLiteral("Data!A5")), QStringLiteral("s:") + QStringLiteral("Привет, мир! ").repeated(700));
}

// Two outcomes pass for a damaged file: it loads anyway, or it fails with an EgmException and the
// earlier workbook is intact. An exception of another type escapes the catch and fails the test.
TEST(XLSReader, DamagedStreamsFailAndKeepThePreviousWorkbook)
{
    const QByteArray good = ReaderFixture(QStringLiteral("values.xls"));
    std::vector<QByteArray> damaged;
    damaged.push_back(good.left(good.size() / 2));
    // 600 bytes leave the 512-byte header sector of the compound file and 88 bytes of what follows
    // it.
    damaged.push_back(good.left(600));
    // The positions come from a fixed stride, so a failure can be repeated. Step 0 hits byte 512
    // and step 1 byte 8431 if the file is longer than that; the remainder keeps later steps inside
    // the file.
    for (int step = 0; step < 64; ++step) {
        QByteArray flipped = good;
        // Flip bytes through the workbook stream (past the compound file's
        // header sector).
        const qsizetype at = 512 + (qsizetype(step) * 7919) % (good.size() - 512);
        // XOR with 0xFF inverts the eight bits, so the byte is sure to change, whatever it was.
        flipped[at] = char(flipped[at] ^ 0xFF);
        damaged.push_back(flipped);
    }
    // The index printed on failure tells the damage: 0 is the half file, 1 the 600-byte piece, and
    // from 2 on it is the flip of step i - 2.
    for (size_t i = 0; i < damaged.size(); ++i) {
        // A new book for each input keeps the effects of one damaged load away from the next.
        TBook book;
        LoadXLS(book, good);
        try {
            // No throw is demanded, because a flipped byte may fall where it does not stop the
            // reader; the new contents are then left unchecked.
            LoadXLS(book, damaged[i]);
        } catch (const EgmException&) {
            // The previous workbook must come back whole.
            EXPECT_EQ(Describe(book, QStringLiteral("Data!C2")), QStringLiteral("s:Строка по-русски")) << i;
            EXPECT_EQ(Describe(book, QStringLiteral("Other!A1")), QStringLiteral("n:21")) << i;
        }
    }
}

// The two sheets are set up differently, so the checks on the second one also show that settings
// of the first do not leak into it.
TEST(XLSReader, SheetSettingsOfGnumeric)
{
    TBook book;
    LoadXLS(book, ReaderFixture(QStringLiteral("settings.xls")));
    auto* main = dynamic_cast<TgmSpreadSheetTableView*>(book.GetSheetByName(QStringLiteral("Main")));
    auto* other = dynamic_cast<TgmSpreadSheetTableView*>(book.GetSheetByName(QStringLiteral("Other")));
    // The casts give null for a missing sheet or one of another kind, so the test stops here
    // before using them.
    ASSERT_TRUE(main && other);
    // Two columns and one row frozen, the rest scrolled to E20.
    EXPECT_EQ(main->FrozenColumn(), 1);
    // The frozen position is the index of the last frozen row or column: 0 means one row, 1 two
    // columns, and -1 none.
    EXPECT_EQ(main->FrozenRow(), 0);
    // Indexes count from zero, so cell E20 is row 19 and column 4.
    EXPECT_EQ(main->ViewInfo()->FirstScrollableRow(), 19);
    EXPECT_EQ(main->ViewInfo()->FirstScrollableColumn(), 4);
    EXPECT_EQ(main->Options()->ZoomFactor(), 150);
    EXPECT_EQ(other->FrozenColumn(), -1);
    EXPECT_EQ(other->FrozenRow(), -1);
    ASSERT_EQ(main->MergedCells()->Count(), 1);
    // CheckCell takes row and column, TRect left, top, right and bottom. Row 5, column 3 is D6,
    // the far corner of C5:D6, so a hit away from the top-left cell must still return the whole
    // area.
    EXPECT_EQ(main->MergedCells()->CheckCell(5, 3), TRect(2, 4, 3, 5));
    // Rows 2 to 4 and columns D and E form groups of level 1.
    EXPECT_NE(main->Rows()->Groups()->FindAtLevel(1, 0), nullptr);
    // Rows 2 to 4 have the indexes 1 to 3, so 3 is the last inside the group and 4 the first
    // outside. The second argument counts levels from zero.
    EXPECT_NE(main->Rows()->Groups()->FindAtLevel(3, 0), nullptr);
    EXPECT_EQ(main->Rows()->Groups()->FindAtLevel(4, 0), nullptr);
    EXPECT_NE(main->Columns()->Groups()->FindAtLevel(3, 0), nullptr);
    EXPECT_EQ(main->Columns()->Groups()->FindAtLevel(5, 0), nullptr);
    // Gnumeric keeps the protection, not its password.
    EXPECT_TRUE(main->OptionsProtection()->Protected());
    EXPECT_FALSE(other->OptionsProtection()->Protected());
    // Fit to one page wide, landscape A4, the fit surviving Setup's scale.
    const TgmSpreadSheetTableViewOptionsPrintPage& page = main->OptionsPrint()->Page();
    EXPECT_EQ(page.ScaleMode(), oppsmFitToPage);
    EXPECT_EQ(page.FitToWidth(), 1u);
    // Zero pages high sets no limit on the height; the width alone decides the scale.
    EXPECT_EQ(page.FitToHeight(), 0u);
    EXPECT_EQ(page.Orientation(), oppoLandscape);
    EXPECT_EQ(page.Paper().SizeID(), 9);
    EXPECT_DOUBLE_EQ(page.Margins().Header(), 0.25);
    EXPECT_DOUBLE_EQ(page.Margins().Footer(), 0.35);
    EXPECT_EQ(main->OptionsPrint()->HeaderFooter().CommonFooter().LeftSection(), QStringLiteral("Left"));
    EXPECT_EQ(other->OptionsPrint()->Page().ScaleMode(), oppsmAdjustToScale);
    // A web page, a place in the workbook with its tip, a mail address.
    TgmSpreadSheetHyperlinks& links = *main->Hyperlinks();
    ASSERT_EQ(links.Count(), 3);
    // The links sit in A1, A2 and A3. They are looked up by cell rather than by position in the
    // list, and tested for null before their values are read.
    ASSERT_TRUE(links.FindItem(0, 0) && links.FindItem(1, 0) && links.FindItem(2, 0));
    EXPECT_EQ(links.FindItem(0, 0)->Value(), QStringLiteral("http://example.com/page"));
    // A place in the workbook is held as a reference with a leading "=", which tells it from a web
    // address.
    EXPECT_EQ(links.FindItem(1, 0)->Value(), QStringLiteral("=Other!A1"));
    EXPECT_EQ(links.FindItem(1, 0)->ScreenTip(), QStringLiteral("Go there"));
    EXPECT_EQ(links.FindItem(2, 0)->Value(), QStringLiteral("mailto:someone@example.com"));
    // Names of the workbook and of a sheet.
    EXPECT_EQ(Describe(book, QStringLiteral("Other!B2")), QStringLiteral("n:42"));
    // The second argument is the scope: null asks for a name of the workbook, a sheet for one of
    // its own. "Local" must be found under its sheet and must not show up at workbook level.
    EXPECT_TRUE(book.DefinedNames()->Contains(QStringLiteral("Total"), nullptr));
    EXPECT_TRUE(book.DefinedNames()->Contains(QStringLiteral("Local"), other));
    EXPECT_FALSE(book.DefinedNames()->Contains(QStringLiteral("Local"), nullptr));
}

// Covers what the Gnumeric file does not carry: a password hash and a manual page break.
TEST(XLSReader, ProtectionBreaksAndLinksOfLibreOffice)
{
    TBook book;
    LoadXLS(book, ReaderFixture(QStringLiteral("libreoffice-settings.xls")));
    auto* main = dynamic_cast<TgmSpreadSheetTableView*>(book.GetSheetByName(QStringLiteral("Main")));
    ASSERT_TRUE(main);
    // The sheet's password ("sheet") kept as its 16-bit hash.
    EXPECT_TRUE(main->OptionsProtection()->Protected());
    ASSERT_NE(main->OptionsProtection()->ProtectionInfo(), nullptr);
    EXPECT_TRUE(main->OptionsProtection()->ProtectionInfo()->CheckPassword(QStringLiteral("sheet")));
    // Many passwords share a 16-bit hash, so this shows that a change of case matters for this
    // word, not that wrong passwords are refused in general.
    EXPECT_FALSE(main->OptionsProtection()->ProtectionInfo()->CheckPassword(QStringLiteral("Sheet")));
    // A page break before row 9, a merge, three hyperlinks, the header.
    const TgmSpreadSheetTableViewOptionsPrintPageBreaks& breaks =
        main->OptionsPrint()->Pagination().RowPageBreaks();
    ASSERT_EQ(breaks.Count(), 1);
    // A break is held as the zero-based index of the row that starts the new page, so row 9 is 8.
    EXPECT_EQ(breaks[0], 8u);
    EXPECT_EQ(main->MergedCells()->CheckCell(4, 2), TRect(2, 4, 3, 5));
    ASSERT_EQ(main->Hyperlinks()->Count(), 3);
    EXPECT_EQ(main->Hyperlinks()->FindItem(1, 0)->Value(), QStringLiteral("=Other!A1"));
    // Compared by its end, so that formatting codes in front of the text do not matter.
    EXPECT_TRUE(main->OptionsPrint()->HeaderFooter().CommonHeader().CenterSection().endsWith(QStringLiteral("Report")));
    EXPECT_EQ(main->OptionsPrint()->Page().ScaleMode(), oppsmFitToPage);
}

// Inputs that crashed the reader: each ends with the workbook read or with
// a reader's error and the previous workbook whole, never worse.
TEST(XLSReader, FaultInputsLoadOrFailCleanly)
{
    const struct
    {
        const char* File;
        bool Loads;
    } cases[] = {
        // Shared-string cells inside embedded charts' substreams.
        {"xls-chart-substream-sst-crash.xls", true},
        // A MulRk record whose length runs past the end of the stream, its
        // cells taking cell formats freed by the cells before them.
        {"xls-style-handle-crash.xls", false},
    };
    for (const auto& c : cases) {
        TBook book;
        // A good workbook goes in first, so that a failed load has something to lose.
        LoadXLS(book, ReaderFixture(QStringLiteral("values.xls")));
        const QByteArray input = ReaderFixture(QLatin1String(c.File));
        if (c.Loads) {
            ASSERT_NO_THROW(LoadXLS(book, input)) << c.File;
            EXPECT_GT(book.SheetCount(), 0) << c.File;
            // A file that loads has replaced the earlier workbook, so the checks on the old values
            // apply to the failing case alone.
            continue;
        }
        // Narrower than the catch in the damaged-stream test: the failure has to be reported as a
        // reader's error.
        EXPECT_THROW(LoadXLS(book, input), EgmSpreadSheetReaderError) << c.File;
        EXPECT_EQ(Describe(book, QStringLiteral("Data!C2")), QStringLiteral("s:Строка по-русски")) << c.File;
        EXPECT_EQ(Describe(book, QStringLiteral("Other!A1")), QStringLiteral("n:21")) << c.File;
    }
}

// Built-in functions the engine has no handler for (CONFIDENCE has no row
// at all), in a file of LibreOffice: read as the calls they are, showing the
// file's values, and written back as formulas.
TEST(XLSReader, FunctionsWithoutAHandlerStayFormulas)
{
    // Formula is the text rebuilt from the parsed call, and Value uses the tags of Describe. For
    // SLN that is (30000 - 7500) / 10 = 2250.
    const struct
    {
        const char* Cell;
        const char* Formula;
        const char* Value;
    } cases[] = {
        {"Functions!A1", "=SLN(30000,7500,10)", "fn:2250"},
        {"Functions!A2", "=DSUM(D1:D3,1,D1:D2)", "fn:5"},
        {"Functions!A3", "=TYPE(1)", "fn:1"},
        {"Functions!A4", "=FISHER(0.5)", "fn:0.549306144334055"},
        {"Functions!A5", "=CONFIDENCE(0.05,1,100)", "fn:0.195996398454005"},
    };
    TBook book;
    LoadXLS(book, ReaderFixture(QStringLiteral("libreoffice-functions.xls")));
    // Run on the book as read and on the saved copy, with AStep telling them apart in messages. A
    // failed ASSERT inside leaves the lambda, not the test.
    auto check = [&cases](TBook& ABook, const char* AStep) {
        for (const auto& c : cases) {
            const QString cell = QLatin1String(c.Cell);
            auto* sheet = dynamic_cast<TgmSpreadSheetTableView*>(ABook.GetSheetByName(QStringLiteral("Functions")));
            ASSERT_TRUE(sheet) << AStep;
            int column = -1, row = -1;
            gmSpreadSheetParseCellReference(cell.mid(cell.indexOf(u'!') + 1), column, row);
            TgmSpreadSheetCell* target = sheet->GetCell(row, column);
            ASSERT_TRUE(target && target->IsFormula()) << AStep << " " << c.Cell;
            EXPECT_EQ(ABook.FormulaController()->FormulaText(target->GetAsFormula()), QLatin1String(c.Formula))
                << AStep << " " << c.Cell;
            EXPECT_EQ(Describe(ABook, cell), QLatin1String(c.Value)) << AStep << " " << c.Cell;
        }
    };
    check(book, "read");
    // Taken before the save, so warnings of the writer cannot be mixed in with those of the
    // reading.
    EXPECT_TRUE(book.TakeFilerWarnings().isEmpty());
    QByteArray saved;
    {
        QBuffer buffer(&saved);
        buffer.open(QIODevice::WriteOnly);
        book.SaveToStream(buffer, TgmSpreadSheetXLSFormat::Class());
    }
    // A separate book, so what it shows can come from the saved bytes alone.
    TBook again;
    LoadXLS(again, saved);
    check(again, "saved and read again");
}

TEST(XLSFormat, UnregisteringTakesBothFormatsOutOfTheRegistry)
{
    TgmSpreadSheetFormatsRepository* registry = gmSpreadSheetFormatsRepository();
    gmSpreadSheetRegisterXLSFormats();
    // Counted after registering, so the number includes both formats whether or not an earlier
    // test had registered them.
    const int registered = registry->Count();
    TgmSpreadSheetCustomFormatClass found = nullptr;
    ASSERT_TRUE(registry->Find(QStringLiteral("a.xls"), found));
    EXPECT_EQ(found, TgmSpreadSheetXLSFormat::Class());

    gmSpreadSheetUnregisterXLSFormats();
    EXPECT_EQ(registry->Count(), registered - 2);
    // Cleared, so the class found earlier does not linger in the variable during the failing
    // lookups.
    found = nullptr;
    EXPECT_FALSE(registry->Find(QStringLiteral("a.xls"), found));
    EXPECT_FALSE(registry->Find(QStringLiteral("a.xlt"), found));
    EXPECT_FALSE(registry->GetOpenDialogFilter().contains(QStringLiteral("(*.xls)")));

    // Puts the shared registry back for later tests; the equal count also shows that nothing was
    // lost or entered twice.
    gmSpreadSheetRegisterXLSFormats();
    EXPECT_EQ(registry->Count(), registered);
    ASSERT_TRUE(registry->Find(QStringLiteral("a.xlt"), found));
    EXPECT_EQ(found, TgmSpreadSheetXLTFormat::Class());
}
