// The spreadsheet's report: extent, borders and corners, titles and page
// breaks, page setup transfer, and a sheet printed to PDF.

#include "spreadsheet/actions/printing/DocumentBasedReportLink.h"
#include "spreadsheet/actions/printing/ExcelPatterns.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"

#include "support/CellTestFixture.h"

#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

// Ties a report link to the fixture's workbook. A test fills cells and options first and then
// rebuilds the report or asks for its extent; the helpers read the result.
struct TPrintingTest : TWorkbookTest
{
    TPrintingTest() { Link.SetComponent(&Book); }

    // Takes the row first, as Cell does, whereas TRect and Item take the column first. Mixing them
    // up still compiles.
    void SetText(int ARow, int AColumn, const QString& AText) { Cell(ARow, AColumn)->SetAsString(AText); }
    TgmSpreadSheetTableViewOptionsPrint& Options() { return *Sheet->OptionsPrint(); }
    // The report rows' sheet rows (report index - 1) in order.
    std::vector<int> PrintedRows()
    {
        // Rows of height 0 are left out. Data holds the sheet row plus 1, so a report row with
        // Data 10 is listed as 9.
        std::vector<int> rows;
        for (const auto& row : Link.ReportCells().Cells().Cells())
            if (row->Height() > 0)
                rows.push_back(row->Data - 1);
        return rows;
    }
    // Column first, counted from 0 in the report: without headings Item(1, 2) is B3. The result
    // may be null, so tests check it before use where they rely on it.
    TgmReportCellSSString* Item(int ACol, int ARow) { return Link.GridAdapter().GetCell(ACol, ARow); }

    // The workbook comes from the base class, so it is built before the link and outlives it.
    TgmSpreadSheetDocumentBasedReportLink Link;
};

TEST_F(TPrintingTest, EmptySheetPrintsOneCell)
{
    ASSERT_TRUE(Link.RebuildReport());
    // Headings are off by default: one row of one item, A1.
    ASSERT_EQ(Link.ReportCells().Cells().CellCount(), 1);
    // Even without content the report is not empty: one row with one item, which makes one page.
    EXPECT_EQ(Link.ReportCells().Cells().Cell(0)->DataItemCount(), 1);
    EXPECT_EQ(Link.PageCount(), 1);
}

TEST_F(TPrintingTest, ExtentIgnoresLoneLeftAndTopBorders)
{
    SetText(0, 0, "a");
    // D3 shows only a left border: it prints as C's right border.
    Cell(2, 3)->Style()->Borders(bLeft)->SetStyle(sscbsThin);
    // Text reaches only column A, yet the count is 3: the border on D3 belongs to the edge of
    // column C, so A to C are needed and D is not.
    EXPECT_EQ(Link.CalculateColumnCount(), 3);
    // A row of only top borders prints on the row above.
    Cell(5, 0)->Style()->Borders(bTop)->SetStyle(sscbsThin);
    // The top border in row index 5 belongs to the lower edge of row index 4, which makes 5 rows,
    // 0 to 4.
    EXPECT_EQ(Link.CalculateRowCount(), 5);
}

TEST_F(TPrintingTest, LoneCellFarAwayCostsNoDenseCache)
{
    // The last cell of the sheet, with row index 1048575 and column index 16383. The counts below
    // are those indexes plus 1.
    SetText(1048575, 16383, "x");
    EXPECT_EQ(Link.CalculateColumnCount(), 16384);
    EXPECT_EQ(Link.CalculateRowCount(), 1048576);
}

TEST_F(TPrintingTest, HiddenRowsTakeNoRoomAndTitlesRepeat)
{
    for (int r = 0; r < 60; ++r)
        SetText(r, 0, QString::number(r + 1));
    Options().Source().Area().SetRect(TRect(0, 9, 5, 59));
    // Title rows 1 and 2 lie outside the print area, which starts at row index 9, so they can
    // appear only because they are repeated.
    Options().Source().RowsToRepeat().SetRect(TRect(0, 0, 16383, 1));
    ASSERT_TRUE(Link.RebuildReport());
    std::vector<int> rows = PrintedRows();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], 0);
    EXPECT_EQ(rows[1], 1);
    // The titles come first and the area follows directly; row indexes 2 to 8 belong to neither
    // and are missing.
    EXPECT_EQ(rows[2], 9);
    EXPECT_EQ(rows.back(), 59);
    // Printed rows 1, 2 and 10..60: 53 rows of 20 units.
    const int pages = Link.PageCount();
    EXPECT_GE(pages, 1);
    // The two title rows are also kept apart as header cells, for the pages that repeat them.
    EXPECT_EQ(Link.ReportCells().HeaderCells().CellCount(), 2);
    ASSERT_FALSE(Link.Pages().empty());
    // The first page already has the title rows among its own rows, so a header there would print
    // them twice.
    EXPECT_FALSE(Link.Pages().front().HasHeader);
}

TEST_F(TPrintingTest, RowBreakStartsPageUnlessFitToPage)
{
    for (int r = 0; r < 40; ++r)
        SetText(r, 0, "x");
    // A break at index 20 comes before that row: 0 to 19 go on the first page, 20 to 39 on the
    // second.
    Options().Pagination().RowPageBreaks().Add(20);
    ASSERT_TRUE(Link.RebuildReport());
    ASSERT_EQ(Link.PageCount(), 2);
    // The second page starts at the top of sheet row 21 (index 20).
    int top = 0;
    for (const auto& row : Link.ReportCells().Cells().Cells())
        if (row->Data == 21)
            top = row->Top();
    // Top stays 0 if the row is not found, and the check then fails, since the second page cannot
    // start at the top of the report.
    EXPECT_EQ(Link.Pages()[1].Body.Top, top);

    // One page high and one wide: the break set above is still in the options but no longer splits
    // the report.
    Options().Page().SetFitToHeight(1);
    Options().Page().SetFitToWidth(1);
    ASSERT_TRUE(Link.RebuildReport());
    EXPECT_EQ(Link.PageCount(), 1);
}

TEST_F(TPrintingTest, BorderOfNeighbourAndCornerResolution)
{
    SetText(0, 0, "a");
    // The texts in A1 and D4 stretch the report over A1:D4, so B2 has printed neighbours on all
    // sides.
    SetText(3, 3, "b");
    // A thick black bottom and a thin red right border on B2.
    Cell(1, 1)->Style()->Borders(bBottom)->SetStyle(sscbsThick);
    Cell(1, 1)->Style()->Borders(bRight)->SetStyle(sscbsThin);
    Cell(1, 1)->Style()->Borders(bRight)->SetColor(clRed);
    ASSERT_TRUE(Link.RebuildReport());
    // Report rows hold A..D without headings: B2 is item (1, 1).
    TgmReportCellSSString* b2 = Item(1, 1);
    TgmReportCellSSString* b3 = Item(1, 2);
    ASSERT_TRUE(b2 && b3);
    // Patterns are compared by address: the mapping hands out shared objects, not copies.
    EXPECT_EQ(b2->Border(csBottom).Pattern, &TgmPSThickSolidEdgePattern);
    // The border set on B2 prints as B3's top border too.
    EXPECT_EQ(b3->Border(csTop).Pattern, &TgmPSThickSolidEdgePattern);
    // The thin right line stops short of the thick bottom one.
    EXPECT_GT(b2->GetBorderSub(csRight, cbsBottomRight), 0);
    // At the shared corner the thicker line runs to its full length and the thinner one gives way,
    // so the two do not overlap.
    EXPECT_EQ(b2->GetBorderSub(csBottom, cbsBottomRight), 0);
}

TEST_F(TPrintingTest, BorderSubWritesOnlyItsOwnBits)
{
    TgmReportCellSSString item;
    item.SetBorderSub(csTop, cbsBottomRight, 3);
    item.SetBorderSub(csTop, cbsTopLeft, 0xFF);
    // Each corner value has two bits. The 3 for the top side's bottom-right corner lies at bit 6
    // (192), and 0xFF is cut down to 3 at bit 4 (48), together 240.
    EXPECT_EQ(item.BorderSubs(), (3u << 6) | (3u << 4));
    // Writing again replaces the old 3 with 1. If the old bits were not cleared first, the value
    // would stay 3.
    item.SetBorderSub(csTop, cbsTopLeft, 1);
    EXPECT_EQ(item.GetBorderSub(csTop, cbsBottomRight), 3);
    EXPECT_EQ(item.GetBorderSub(csTop, cbsTopLeft), 1);
}

TEST_F(TPrintingTest, PatternTables)
{
    EXPECT_EQ(gmPSFillPatternForFillStyle(sscfsThinThickCrossHatch), &TgmPSThinHorizontalCrossHatchFillPattern);
    EXPECT_EQ(gmPSEdgePatternForBorderStyle(sscbsThin), &TgmPSSolidEdgePattern);
    // No line is a null pointer and not an empty pattern, so callers have to test for it.
    EXPECT_EQ(gmPSEdgePatternForBorderStyle(sscbsNone), nullptr);
    // The displayed name does not follow the name of the object: the dotted object shows "Slanted
    // Dash Dot" and the hair one "Dotted".
    EXPECT_EQ(TgmPSDottedEdgePattern.Name(), "Slanted Dash Dot");
    EXPECT_EQ(TgmPSHairEdgePattern.Name(), "Dotted");
    EXPECT_TRUE(gmPSIsDoubleLinePattern(&TgmPSDoubleLineSolidEdgePattern));
    EXPECT_EQ(TgmPSDoubleLineSolidEdgePattern.Bits(1), 0u);
    // The relation is between pattern objects, not C++ classes: the medium line counts as a kind
    // of the solid one.
    EXPECT_TRUE(TgmPSMediumSolidEdgePattern.InheritsFrom(&TgmPSSolidEdgePattern));
}

TEST_F(TPrintingTest, OverflowingTextRunsIntoEmptyNeighbours)
{
    SetText(1, 1, "a rather long text that needs several columns");
    SetText(3, 0, "x");
    SetText(3, 3, "stop");
    SetText(3, 1, "another long text that is cut at D4");
    // With grid lines on, cells normally have a line on the right. Without them, the missing right
    // side of B2 below would prove nothing.
    Options().Source().SetGridLines(bTrue);
    ASSERT_TRUE(Link.RebuildReport());
    TgmReportCellSSString* b2 = Item(1, 1);
    ASSERT_TRUE(b2);
    // The offset of column index 2 is where column B ends, so the text reaches past its own cell.
    EXPECT_GT(b2->TextExtentRight, Link.GridAdapter().GetColOffset(2));
    EXPECT_FALSE(b2->HasSide(csRight));
    // B4 runs over the empty C4 and ends exactly where column D starts, because D4 has text of its
    // own.
    EXPECT_EQ(Item(1, 3)->TextExtentRight, Link.GridAdapter().GetColOffset(3));
}

TEST_F(TPrintingTest, MergedAreaPrintsOnceInAnOverlay)
{
    SetText(1, 1, "merged");
    // Columns 1 to 3 and rows 1 to 2, that is B2:D3.
    Sheet->MergedCells()->Add(TRect(1, 1, 3, 2));
    ASSERT_TRUE(Link.RebuildReport());
    // The normal item of B2 stays empty; otherwise the text would print a second time below the
    // overlay.
    EXPECT_TRUE(Item(1, 1)->Text.isEmpty());
    ASSERT_EQ(Link.ReportCells().Overlays().size(), 1u);
    const TgmReportCell& host = *Link.ReportCells().Overlays()[0];
    ASSERT_EQ(host.CellCount(), 1);
    auto* item = dynamic_cast<TgmReportCellString*>(host.Cell(0)->DataItem(0));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Text, "merged");
    // The overlay spans columns B, C and D, so it is three default widths wide.
    EXPECT_EQ(host.Cell(0)->Width(), 3 * Sheet->Columns()->DefaultSize());
}

TEST_F(TPrintingTest, PageSetupTransfer)
{
    Options().Page().Margins().SetLeft(0.75);
    Options().Page().Paper().CustomSize().SetPoint(QPointF(8.5, 11));
    Options().Page().SetOrientation(oppoLandscape);
    Options().HeaderFooter().CommonHeader().SetCenterSection("Page &P of &N && &Bbold&B");
    // Loads only the page settings; no report has to be built for them.
    Link.LoadPrinterPage();
    const TgmPrinterPage& page = Link.PrinterPage();
    // Inches become thousandths of a millimetre: 0.75 * 25400 = 19050. For the paper, 8.5 * 25400
    // = 215900 and 11 * 25400 = 279400.
    EXPECT_EQ(page.MarginLeft, 19050);
    // Width and height are not exchanged for landscape; the orientation is passed on separately.
    EXPECT_EQ(page.PageSize, QSize(215900, 279400));
    EXPECT_EQ(page.Orientation, TgmPrinterPage::poLandscape);
    // Page number and page count turn into bracketed fields, a doubled ampersand into a single
    // one, and the switches for bold disappear from the text.
    EXPECT_EQ(page.PageHeader.Sections[1], QStringList{"Page [Page #] of [Total Pages] & bold"});
}

TEST_F(TPrintingTest, PrintsTwoPagesToPdf)
{
    for (int r = 0; r < 80; ++r)
        SetText(r, 0, QStringLiteral("row %1").arg(r + 1));
    Options().HeaderFooter().CommonFooter().SetCenterSection("&P");
    QTemporaryDir dir;
    const QString path = dir.filePath("sheet.pdf");
    {
        // The writer lives in an inner block because the PDF is complete only once it is
        // destroyed; the file is read after that.
        QPdfWriter writer(path);
        ASSERT_TRUE(Link.PrintTo(writer));
    }
    EXPECT_EQ(Link.PageCount(), 2);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The character after the name matters: without it "/Type /Pages", the node that holds the
    // page tree, would be counted as a page. Three endings are tried, as any of them may follow
    // the name.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);
}

} // namespace
