// The XLS reader against workbooks built record by record: settings no
// converter writes on demand, and hostile records.

#include "XLSTestWorkbook.h"

#include "spreadsheet/formats/xls/XLSFormat.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/DefaultPalette.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"
#include "spreadsheet/model/print/PrintOptions.h"
#include "spreadsheet/model/protection/ProtectionInfo.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"

#include <QBuffer>
#include <functional>

#include <gtest/gtest.h>

using namespace xlstest;

namespace {

void Load(TgmSpreadSheet& ABook, const QByteArray& ABytes)
{
    gmSpreadSheetRegisterXLSFormats();
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    ABook.LoadFromStream(buffer, TgmSpreadSheetXLSFormat::Class());
}

TgmSpreadSheetTableView* Sheet(TgmSpreadSheet& ABook, int AIndex)
{
    return dynamic_cast<TgmSpreadSheetTableView*>(ABook.Sheets(AIndex));
}

QByteArray Words(std::initializer_list<int> AValues)
{
    QByteArray body;
    for (int value : AValues)
        PutWord(body, quint16(value));
    return body;
}

QByteArray SetupRecord(quint16 AOptions)
{
    // Paper 9, scale 60, first page 1, fit 1 by 2, options, resolutions,
    // header and footer margins, 3 copies.
    QByteArray body = Words({9, 60, 1, 1, 2, AOptions, 600, 600});
    PutDouble(body, 0.3);
    PutDouble(body, 0.4);
    PutWord(body, 3);
    return body;
}

// A Formula record of a number whose expression is ARgce.
QByteArray Formula(int ARow, int AColumn, double AValue, const QByteArray& ARgce)
{
    QByteArray body = Words({ARow, AColumn, 15});
    PutDouble(body, AValue);
    PutWord(body, 0);
    PutDWord(body, 0);
    PutWord(body, quint16(ARgce.size()));
    return body + ARgce;
}

} // namespace

TEST(XLSReaderRecords, SheetSettings)
{
    TWorkbook workbook;
    // The workbook's structure protected by "book".
    workbook.AddGlobal(0x0012, Words({1}));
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
    PutDWord(window, 10);
    workbook.Add(0x023E, window);
    workbook.Add(0x0041, Words({1200, 900, 5, 3, 0}));
    // Two selected areas, the active cell in the second.
    QByteArray selection;
    selection.append(char(3));
    selection += Words({4, 2, 0, 2, 0, 1});
    selection.append(char(0));
    selection.append(char(1));
    selection += Words({3, 5});
    selection.append(char(2));
    selection.append(char(3));
    workbook.Add(0x001D, selection);
    workbook.Add(0x00A0, Words({3, 4}));
    workbook.AddSheet(QStringLiteral("NoPrinter"));
    workbook.AddNumber(0, 0, 2);
    // Setup without printer settings: its paper, scale, orientation and
    // copies are leftovers.
    workbook.Add(0x00A1, SetupRecord(0x0004));

    TgmSpreadSheet book;
    Load(book, workbook.Document());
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
    EXPECT_EQ(page.Scale(), 60);
    EXPECT_EQ(page.Orientation(), oppoLandscape);
    EXPECT_EQ(page.Paper().SizeID(), 9);
    EXPECT_EQ(sections->OptionsPrint()->Printing().Copies(), 3u);

    const TgmSpreadSheetTableViewOptionsPrintPage& defaults = noPrinter->OptionsPrint()->Page();
    TgmSpreadSheet plain;
    auto* plainSheet = dynamic_cast<TgmSpreadSheetTableView*>(plain.AddSheet(QStringLiteral("Plain")));
    ASSERT_TRUE(plainSheet);
    const TgmSpreadSheetTableViewOptionsPrint& fresh = *plainSheet->OptionsPrint();
    EXPECT_EQ(defaults.ScaleMode(), oppsmAdjustToScale);
    EXPECT_EQ(defaults.Scale(), fresh.Page().Scale());
    EXPECT_EQ(defaults.Orientation(), fresh.Page().Orientation());
    EXPECT_EQ(defaults.Paper().SizeID(), fresh.Page().Paper().SizeID());
    EXPECT_EQ(noPrinter->OptionsPrint()->Printing().Copies(), fresh.Printing().Copies());
    EXPECT_DOUBLE_EQ(defaults.Margins().Header(), 0.3);

    EXPECT_EQ(book.OptionsView()->GridLineColor(), TColor(gmSpreadSheetDefaultPalette[2]));
    EXPECT_EQ(sections->FrozenRow(), -1);
    EXPECT_EQ(sections->FrozenColumn(), -1);
    EXPECT_EQ(sections->Options()->ZoomFactor(), 75);
    const TgmSpreadSheetTableViewSelection& selected = *sections->Selection();
    ASSERT_EQ(selected.Count(), 2);
    EXPECT_TRUE(selected.HasArea(TRect(0, 0, 1, 1)));
    EXPECT_TRUE(selected.HasArea(TRect(2, 3, 3, 5)));
    EXPECT_EQ(selected.FocusedRow(), 4);
    EXPECT_EQ(selected.FocusedColumn(), 2);

    const TgmSpreadSheetWorkbookProtectionOptions& protection = *book.OptionsProtection();
    EXPECT_TRUE(protection.Protected());
    EXPECT_FALSE(protection.AllowChangeStructure());
    ASSERT_NE(protection.ProtectionInfo(), nullptr);
    EXPECT_TRUE(protection.ProtectionInfo()->CheckPassword(QStringLiteral("book")));
    EXPECT_FALSE(protection.ProtectionInfo()->CheckPassword(QStringLiteral("books")));
}

TEST(XLSReaderRecords, UnreadableFormulasKeepTheirValues)
{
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
        workbook.AddNumber(1, 0, 2);
        TgmSpreadSheet book;
        ASSERT_NO_THROW(Load(book, workbook.Document())) << c.Name;
        TgmSpreadSheetTableView* sheet = Sheet(book, 0);
        ASSERT_TRUE(sheet) << c.Name;
        TgmSpreadSheetCell* cell = sheet->GetCell(0, 0);
        ASSERT_TRUE(cell) << c.Name;
        EXPECT_FALSE(cell->IsFormula()) << c.Name;
        EXPECT_DOUBLE_EQ(cell->GetAsFloat(), 7.5) << c.Name;
        EXPECT_DOUBLE_EQ(sheet->GetCell(1, 0)->GetAsFloat(), 2) << c.Name;
    }
}

TEST(XLSReaderRecords, HostileRecordsFailAndKeepThePreviousWorkbook)
{
    const struct
    {
        const char* Name;
        std::function<void(TWorkbook&)> Build;
    } cases[] = {
        {"SST count 0xFFFFFFFF",
         [](TWorkbook& W) {
             QByteArray sst;
             PutDWord(sst, 0xFFFFFFFF);
             PutDWord(sst, 0xFFFFFFFF);
             sst += UnicodeString(QStringLiteral("one"));
             W.AddGlobal(0x00FC, sst);
             W.AddSheet(QStringLiteral("Sheet1"));
         }},
        {"LabelSst past the strings",
         [](TWorkbook& W) {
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
        {"truncated Setup margins",
         [](TWorkbook& W) {
             W.AddSheet(QStringLiteral("Sheet1"));
             W.Add(0x0026, QByteArray(4, '\0'));
         }},
    };
    for (const auto& c : cases) {
        TgmSpreadSheet book;
        TWorkbook good;
        good.AddSheet(QStringLiteral("Kept"));
        good.AddNumber(2, 1, 42);
        Load(book, good.Document());
        TWorkbook hostile;
        c.Build(hostile);
        EXPECT_THROW(Load(book, hostile.Document()), EgmException) << c.Name;
        ASSERT_EQ(book.SheetCount(), 1) << c.Name;
        TgmSpreadSheetTableView* sheet = Sheet(book, 0);
        ASSERT_TRUE(sheet && sheet->GetCell(2, 1)) << c.Name;
        EXPECT_EQ(sheet->Caption(), QStringLiteral("Kept")) << c.Name;
        EXPECT_DOUBLE_EQ(sheet->GetCell(2, 1)->GetAsFloat(), 42) << c.Name;
    }
}
