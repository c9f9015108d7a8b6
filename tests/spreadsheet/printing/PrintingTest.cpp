// The spreadsheet's report: extent, borders and corners, titles and page
// breaks, page setup transfer, and a sheet printed to PDF.

#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/printing/DocumentBasedReportLink.h"
#include "spreadsheet/printing/ExcelPatterns.h"
#include "spreadsheet/printing/PageSetupTransfer.h"
#include "spreadsheet/model/FormattedTextService.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"

#include "support/CellTestFixture.h"

#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

// Fills small sheets in memory, turns them into a printed report and checks the resulting cells,
// borders, texts and pages. The fixture ties one report link to the workbook; a test sets cells
// and print options, usually calls RebuildReport, and then reads the link's report cells,
// overlays, header cells or pages. Tests that change the sheet or the options afterwards rebuild
// before they look again. The tests without the fixture put report items together by hand to check
// border corners and arrow heads, or run header texts through the macro converter alone.
struct TPrintingTest : TWorkbookTest
{
    TPrintingTest() { Link.SetComponent(&Book); }

    // Takes the row first, as Cell does. The TRect areas in these tests are the other way round:
    // left column, top row, right column, bottom row, all zero-based and inclusive.
    void SetText(int ARow, int AColumn, const QString& AText) { Cell(ARow, AColumn)->SetAsString(AText); }
    TgmSpreadSheetTableViewOptionsPrint& Options() { return *Sheet->OptionsPrint(); }
    // The report rows' sheet rows (report index - 1) in order.
    std::vector<int> PrintedRows()
    {
        std::vector<int> rows;
        // A row's Data is its one-based sheet row, hence the - 1. Rows of no height are passed
        // over, so the result lists just the rows that take room on paper.
        for (const auto& row : Link.ReportCells().Cells().Cells())
            if (row->Height() > 0)
                rows.push_back(row->Data - 1);
        return rows;
    }
    // Takes the column first, unlike SetText and Cell. The indexes count report columns and rows,
    // so they match the sheet's only while headings are off and the report starts at A1.
    TgmReportCellSSString* Item(int ACol, int ARow) { return Link.GridAdapter().GetCell(ACol, ARow); }

    // As a member of the derived fixture, the link is destroyed before the members of the base
    // fixture, so it never outlives a workbook held there.
    TgmSpreadSheetDocumentBasedReportLink Link;
};

TEST_F(TPrintingTest, EmptySheetPrintsOneCell)
{
    ASSERT_TRUE(Link.RebuildReport());
    // Headings are off by default: one row of one item, A1.
    ASSERT_EQ(Link.ReportCells().Cells().CellCount(), 1);
    EXPECT_EQ(Link.ReportCells().Cells().Cell(0)->DataItemCount(), 1);
    EXPECT_EQ(Link.PageCount(), 1);
}

TEST_F(TPrintingTest, ExtentIgnoresLoneLeftAndTopBorders)
{
    SetText(0, 0, "a");
    // D3 shows only a left border: it prints as C's right border.
    Cell(2, 3)->Style()->Borders(bLeft)->SetStyle(sscbsThin);
    // The bordered cell has column index 3, which would make four columns if it counted itself.
    // Its line belongs to column C, so the extent grows from A to C and no further: three columns.
    EXPECT_EQ(Link.CalculateColumnCount(), 3);
    // A row of only top borders prints on the row above.
    Cell(5, 0)->Style()->Borders(bTop)->SetStyle(sscbsThin);
    // Row index 5 would make six rows. Its top line is printed by index 4, so the extent reaches
    // that row and the count is 5, although no cell of that row has content.
    EXPECT_EQ(Link.CalculateRowCount(), 5);
}

TEST_F(TPrintingTest, LoneCellFarAwayCostsNoDenseCache)
{
    // The last row and column of the sheet, zero-based. A grid holding every cell up to here would
    // need 1048576 x 16384 entries, about 17 billion, so the counts have to come from the cells
    // that exist.
    SetText(1048575, 16383, "x");
    EXPECT_EQ(Link.CalculateColumnCount(), 16384);
    EXPECT_EQ(Link.CalculateRowCount(), 1048576);
}

TEST_F(TPrintingTest, HiddenRowsTakeNoRoomAndTitlesRepeat)
{
    for (int r = 0; r < 60; ++r)
        SetText(r, 0, QString::number(r + 1));
    // Columns A to F and rows 10 to 60, which leaves the title rows set next outside the print
    // area.
    Options().Source().Area().SetRect(TRect(0, 9, 5, 59));
    Options().Source().RowsToRepeat().SetRect(TRect(0, 0, 16383, 1));
    ASSERT_TRUE(Link.RebuildReport());
    std::vector<int> rows = PrintedRows();
    ASSERT_GE(rows.size(), 3u);
    // The title rows 1 and 2 lead the report although the area starts at row 10, and the rows
    // between them and the area are missing from the list.
    EXPECT_EQ(rows[0], 0);
    EXPECT_EQ(rows[1], 1);
    EXPECT_EQ(rows[2], 9);
    EXPECT_EQ(rows.back(), 59);
    // Printed rows 1, 2 and 10..60: 53 rows of 20 units.
    const int pages = Link.PageCount();
    EXPECT_GE(pages, 1);
    // Both title rows are kept a second time as header cells, for the pages that repeat them.
    EXPECT_EQ(Link.ReportCells().HeaderCells().CellCount(), 2);
    ASSERT_FALSE(Link.Pages().empty());
    // The first page already shows the titles as the first rows of its body; a header there would
    // print them twice.
    EXPECT_FALSE(Link.Pages().front().HasHeader);
}

TEST_F(TPrintingTest, RowBreakStartsPageUnlessFitToPage)
{
    for (int r = 0; r < 40; ++r)
        SetText(r, 0, "x");
    // The break is given as the zero-based index of the row that begins the new page: indexes 0 to
    // 19 stay on page one, 20 to 39 go to page two.
    Options().Pagination().RowPageBreaks().Add(20);
    ASSERT_TRUE(Link.RebuildReport());
    ASSERT_EQ(Link.PageCount(), 2);
    // The second page starts at the top of sheet row 21 (index 20).
    int top = 0;
    // Data is one-based, so 21 is the row with index 20. If no row matched, top would stay 0,
    // which is where the first page starts and not the second.
    for (const auto& row : Link.ReportCells().Cells().Cells())
        if (row->Data == 21)
            top = row->Top();
    EXPECT_EQ(Link.Pages()[1].Body.Top, top);

    // Fitting everything on one page by one page overrules the manual break, which is still set in
    // the options.
    Options().Page().SetFitToHeight(1);
    Options().Page().SetFitToWidth(1);
    ASSERT_TRUE(Link.RebuildReport());
    EXPECT_EQ(Link.PageCount(), 1);
}

TEST_F(TPrintingTest, BorderOfNeighbourAndCornerResolution)
{
    // Texts in A1 and D4 stretch the report to four by four, so B2 has neighbours on all sides
    // that can share its lines.
    SetText(0, 0, "a");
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
    EXPECT_EQ(b2->Border(csBottom).Pattern, &TgmPSThickSolidEdgePattern);
    // The border set on B2 prints as B3's top border too.
    EXPECT_EQ(b3->Border(csTop).Pattern, &TgmPSThickSolidEdgePattern);
    // The thin right line stops short of the thick bottom one.
    EXPECT_GT(b2->GetBorderSub(csRight, cbsBottomRight), 0);
    EXPECT_EQ(b2->GetBorderSub(csBottom, cbsBottomRight), 0);
}

TEST_F(TPrintingTest, BorderSubWritesOnlyItsOwnBits)
{
    TgmReportCellSSString item;
    item.SetBorderSub(csTop, cbsBottomRight, 3);
    item.SetBorderSub(csTop, cbsTopLeft, 0xFF);
    // Each sub value takes two bits, and those of the top side lie in bits 4 to 7. Storing 0xFF
    // therefore leaves 3 in bits 4 and 5 and spills nothing into bits 6 and 7: 192 + 48 = 240.
    EXPECT_EQ(item.BorderSubs(), (3u << 6) | (3u << 4));
    // Writing a smaller value must clear the old bits first. Merely or-ing 1 into the stored 3
    // would leave 3.
    item.SetBorderSub(csTop, cbsTopLeft, 1);
    EXPECT_EQ(item.GetBorderSub(csTop, cbsBottomRight), 3);
    EXPECT_EQ(item.GetBorderSub(csTop, cbsTopLeft), 1);
}

TEST_F(TPrintingTest, PatternTables)
{
    EXPECT_EQ(gmPSFillPatternForFillStyle(sscfsThinThickCrossHatch), &TgmPSThinHorizontalCrossHatchFillPattern);
    EXPECT_EQ(gmPSEdgePatternForBorderStyle(sscbsThin), &TgmPSSolidEdgePattern);
    // No line is expressed as a null pattern, so code that reads a side's pattern has to expect
    // nullptr.
    EXPECT_EQ(gmPSEdgePatternForBorderStyle(sscbsNone), nullptr);
    // The displayed names do not follow the variable names: the dotted pattern calls itself
    // "Slanted Dash Dot" and the hair pattern "Dotted". Look patterns up by the object and not by
    // guessing from the name.
    EXPECT_EQ(TgmPSDottedEdgePattern.Name(), "Slanted Dash Dot");
    EXPECT_EQ(TgmPSHairEdgePattern.Name(), "Dotted");
    EXPECT_TRUE(gmPSIsDoubleLinePattern(&TgmPSDoubleLineSolidEdgePattern));
    // An empty middle row of bits is the gap that separates the two strokes.
    EXPECT_EQ(TgmPSDoubleLineSolidEdgePattern.Bits(1), 0u);
    EXPECT_TRUE(TgmPSMediumSolidEdgePattern.InheritsFrom(&TgmPSSolidEdgePattern));
}

TEST_F(TPrintingTest, OverflowingTextRunsIntoEmptyNeighbours)
{
    SetText(1, 1, "a rather long text that needs several columns");
    SetText(3, 0, "x");
    // D4 is filled and so ends the run of the text in B4, while the text in B2 has only empty
    // cells to its right.
    SetText(3, 3, "stop");
    SetText(3, 1, "another long text that is cut at D4");
    Options().Source().SetGridLines(bTrue);
    ASSERT_TRUE(Link.RebuildReport());
    TgmReportCellSSString* b2 = Item(1, 1);
    ASSERT_TRUE(b2);
    // GetColOffset gives a column's left edge, so going beyond that of column 2 means the text has
    // left B2.
    EXPECT_GT(b2->TextExtentRight, Link.GridAdapter().GetColOffset(2));
    // Grid lines are on, but a rule at B2's right edge would cut through the text running over it,
    // so that side is dropped.
    EXPECT_FALSE(b2->HasSide(csRight));
    // The text in B4 crosses the empty C4 and ends exactly at the left edge of D4.
    EXPECT_EQ(Item(1, 3)->TextExtentRight, Link.GridAdapter().GetColOffset(3));
}

TEST_F(TPrintingTest, MergedAreaPrintsOnceInAnOverlay)
{
    SetText(1, 1, "merged");
    // Columns 1 to 3 and rows 1 to 2, that is B2:D3.
    Sheet->MergedCells()->Add(TRect(1, 1, 3, 2));
    ASSERT_TRUE(Link.RebuildReport());
    // The item in the grid stays empty because the overlay prints the text; with both filled it
    // would appear twice.
    EXPECT_TRUE(Item(1, 1)->Text.isEmpty());
    ASSERT_EQ(Link.ReportCells().Overlays().size(), 1u);
    const TgmReportCell& host = *Link.ReportCells().Overlays()[0];
    ASSERT_EQ(host.CellCount(), 1);
    auto* item = dynamic_cast<TgmReportCellString*>(host.Cell(0)->DataItem(0));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Text, "merged");
    // The overlay cell spans B, C and D, three columns of default width.
    EXPECT_EQ(host.Cell(0)->Width(), 3 * Sheet->Columns()->DefaultSize());

    // A print area that does not touch the merged area leaves it out.
    SetText(10, 0, "z");
    Options().Source().Area().SetRect(TRect(0, 5, 3, 10));
    ASSERT_TRUE(Link.RebuildReport());
    // The overlay host is there even when it has nothing to hold, so test its cell count and not
    // the number of overlays to learn whether merged areas are printed.
    ASSERT_EQ(Link.ReportCells().Overlays().size(), 1u);
    EXPECT_EQ(Link.ReportCells().Overlays()[0]->CellCount(), 0);
}

TEST_F(TPrintingTest, PageSetupTransfer)
{
    Options().Page().Margins().SetLeft(0.75);
    Options().Page().Paper().CustomSize().SetPoint(QPointF(8.5, 11));
    Options().Page().SetOrientation(oppoLandscape);
    Options().HeaderFooter().CommonHeader().SetCenterSection("Page &P of &N && &Bbold&B");
    // In the header codes &P is the page number, &N the page total, && a literal ampersand and &B
    // a switch for bold. The page keeps plain text with bracketed fields, so the bold switch
    // leaves no trace.
    Link.LoadPrinterPage();
    const TgmPrinterPage& page = Link.PrinterPage();
    // The options hold inches and the page holds thousandths of a millimetre: 0.75 x 25.4 = 19.05
    // mm, or 19050. In the same way 8.5 x 11 inches become 215900 x 279400.
    EXPECT_EQ(page.MarginLeft, 19050);
    // Landscape does not swap the two sides; the size stays upright and the orientation is kept
    // beside it.
    EXPECT_EQ(page.PageSize, QSize(215900, 279400));
    EXPECT_EQ(page.Orientation, TgmPrinterPage::poLandscape);
    EXPECT_EQ(page.PageHeader.Sections[1], QStringList{"Page [Page #] of [Total Pages] & bold"});
}

TEST_F(TPrintingTest, PaperChosenForOnePrintLaysPagesOutAgain)
{
    for (int r = 0; r < 60; ++r)
        SetText(r, 0, "x");
    ASSERT_TRUE(Link.RebuildReport());
    ASSERT_EQ(Link.PageCount(), 2);
    // This changes the link's own printer page and leaves the sheet's options alone, which is why
    // the rebuild at the end brings two pages back.
    Link.PrinterPage().AssignPageLayout(
        QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    EXPECT_EQ(Link.PrinterPage().DMPaper, 8);
    EXPECT_EQ(Link.PrinterPage().PageSize, QSize(297000, 420000));
    // The pages were already laid out for the smaller paper. Without this call the count could
    // still be that of the old layout.
    Link.InvalidatePages();
    EXPECT_EQ(Link.PageCount(), 1);
    // The next report follows the sheet again.
    ASSERT_TRUE(Link.RebuildReport());
    EXPECT_EQ(Link.PageCount(), 2);
}

TEST_F(TPrintingTest, PrintsTwoPagesToPdf)
{
    for (int r = 0; r < 80; ++r)
        SetText(r, 0, QStringLiteral("row %1").arg(r + 1));
    Options().HeaderFooter().CommonFooter().SetCenterSection("&P");
    QTemporaryDir dir;
    const QString path = dir.filePath("sheet.pdf");
    {
        QPdfWriter writer(path);
        ASSERT_TRUE(Link.PrintTo(writer));
    }
    EXPECT_EQ(Link.PageCount(), 2);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The character after the word Page matters: the page tree's root is written as /Type /Pages
    // and would be counted as a third page without it.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);
}

TEST_F(TPrintingTest, EmptyCellsOfAFilledRowPrintTheRowsFill)
{
    SetText(0, 0, "a");
    SetText(1, 0, "b");
    // Text in D2 pulls column C into the extent; otherwise there would be no item for C2 to
    // examine.
    SetText(1, 3, "c");
    // The fill is set on the row and not on its cells, so a place without a cell can get it only
    // from the row's style.
    Sheet->Rows()->CreateItem(1)->Style()->Brush()->SetBackgroundColor(clYellow);
    ASSERT_TRUE(Link.RebuildReport());
    // C2 has no cell: it prints the row's fill, with and without rules.
    TgmReportCellSSString* c2 = Item(2, 1);
    ASSERT_TRUE(c2);
    EXPECT_FALSE(c2->Transparent);
    EXPECT_EQ(c2->Color, TColor(clYellow));
}

TEST_F(TPrintingTest, TitlesAreTheRowsTheSheetNamesAfterHiddenRows)
{
    for (int r = 0; r < 30; ++r)
        SetText(r, 0, QString::number(r + 1));
    Sheet->Rows()->CreateItem(0)->SetVisible(false);
    Options().Source().Area().SetRect(TRect(0, 9, 3, 29));
    // Rows are named by sheet index, so 2 and 3 are the rows holding "3" and "4". If only visible
    // rows were counted, the hidden first row would shift this by one and the titles would begin
    // with "4".
    Options().Source().RowsToRepeat().SetRect(TRect(0, 2, 16383, 3));
    ASSERT_TRUE(Link.RebuildReport());
    // The result is not needed. The call has the pages laid out before the header cells are read.
    Link.PageCount();
    const TgmReportCell& header = Link.ReportCells().HeaderCells();
    ASSERT_EQ(header.CellCount(), 2);
    auto* first = dynamic_cast<TgmReportCellSSString*>(header.Cell(0)->DataItem(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Text, "3");
    // Header rows are placed from 0 on, independent of where the same rows stand in the body.
    EXPECT_EQ(header.Cell(0)->Top(), 0);
}

TEST_F(TPrintingTest, ZeroDefaultWidthEndsTheExtraColumns)
{
    SetText(0, 0, "a text much longer than its cell at the last used column");
    // Long text at the last used column may claim extra columns to run into. With a default width
    // of 0 such columns add no room, so a loop that adds them until the text fits would never end.
    Sheet->Columns()->SetDefaultSize(0);
    Sheet->Columns()->CreateItem(0)->SetSize(40);
    ASSERT_TRUE(Link.RebuildReport());
    EXPECT_EQ(Link.ExtraColumnCount(), 0);
}

TEST_F(TPrintingTest, OverflowDirections)
{
    struct TCase
    {
        TgmSpreadSheetDataAlignHorz Align;
        bool NeighboursFilled;
        bool RunsLeft, RunsRight;
    };
    const TCase cases[] = {
        {ssahLeft, false, false, true},   {ssahLeft, true, false, false},  {ssahRight, false, true, false},
        {ssahRight, true, false, false},  {ssahCenter, false, true, true}, {ssahCenter, true, false, false},
    };
    for (const TCase& c : cases)
    {
        // The trace number packs the case: the units digit is 1 when the neighbours are filled,
        // the rest is the alignment.
        SCOPED_TRACE(int(c.Align) * 10 + c.NeighboursFilled);
        Sheet->ClearCells(TRect(0, 0, 10, 10));
        SetText(0, 0, "w");
        // Texts in A1 and I1 keep the report nine columns wide, so the text in E3 has room to run
        // both ways.
        SetText(0, 8, "w");
        SetText(2, 4, "a text far too long for one column");
        Cell(2, 4)->Style()->SetAlignHorz(c.Align);
        if (c.NeighboursFilled)
        {
            SetText(2, 3, "x");
            SetText(2, 5, "y");
        }
        ASSERT_TRUE(Link.RebuildReport());
        TgmReportCellSSString* item = Item(4, 2);
        ASSERT_TRUE(item);
        // A left extent of 0 means that none was set, so it has to be ruled out before comparing;
        // otherwise it would pass for a run to the left.
        EXPECT_EQ(item->TextExtentLeft != 0 && item->TextExtentLeft < item->AbsoluteRect().Left, c.RunsLeft);
        EXPECT_EQ(item->TextExtentRight > item->AbsoluteRect().Right, c.RunsRight);
    }
}

TEST_F(TPrintingTest, FormattedRunsPrintThroughALabel)
{
    SetText(0, 0, "x");
    SetText(0, 5, "y");
    ASSERT_TRUE(gmSpreadSheetFormattedTextService().SetAsRTF(
        *Cell(0, 1), "{\\rtf1\\ansi{\\fonttbl{\\f0 Calibri;}}\\f0\\fs22 Total {\\b 42} units and more units\\par}"));
    ASSERT_TRUE(Link.RebuildReport());
    TgmReportCell* row = Link.ReportCells().Cells().Cell(0);
    // The label is added to the row after the items of the cells, so it is the row's last data
    // item.
    auto* label = dynamic_cast<TgmReportCellFormattedLabel*>(row->DataItem(row->DataItemCount() - 1));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Text, "Total 42 units and more units");
    ASSERT_EQ(label->Runs.size(), 3u);
    // "Total " takes positions 0 to 5, so the bold "42" starts at 6 with length 2, and the plain
    // rest is the third run.
    EXPECT_EQ(label->Runs[1].Start, 6);
    EXPECT_EQ(label->Runs[1].Length, 2);
    EXPECT_TRUE(Link.ReportCells().FontPool().Font(label->Runs[1].FontIndex).bold());
    EXPECT_FALSE(Link.ReportCells().FontPool().Font(label->Runs[0].FontIndex).bold());
    // The cell's own item prints no text; the label reaches into C1.
    EXPECT_TRUE(Item(1, 0)->Text.isEmpty());
    EXPECT_GT(label->BoundsRect.Right, Item(1, 0)->BoundsRect.Right);
}

TEST_F(TPrintingTest, ErrorIndication)
{
    const std::pair<TgmSpreadSheetTableViewOptionsPrintSourceErrorIndication, const char*> cases[] = {
        {pseiDefault, "#DIV/0!"}, {pseiDisplayText, "#DIV/0!"}, {pseiBlank, ""}, {pseiDash, "--"}, {pseiNA, "#N/A"}};
    Cell(0, 0)->SetAsError(ecDivByZero);
    for (const auto& [indication, text] : cases)
    {
        Options().Source().SetErrorIndication(indication);
        ASSERT_TRUE(Link.RebuildReport());
        // The cell keeps its division error throughout; just the printed text changes with the
        // setting. The default prints the same as showing the error.
        EXPECT_EQ(Item(0, 0)->Text, text);
    }
}

TEST_F(TPrintingTest, DraftAndBlackAndWhiteDropSourceFormats)
{
    SetText(1, 1, "a");
    SetText(2, 2, "z");
    Cell(1, 1)->Style()->Brush()->SetBackgroundColor(clYellow);
    Cell(1, 1)->Style()->Font()->SetColor(clRed);
    Options().Source().SetGridLines(bTrue);
    ASSERT_TRUE(Link.RebuildReport());
    // A filled cell inside the sheet hides the grid lines around it.
    EXPECT_EQ(Item(1, 1)->Color, TColor(clYellow));
    EXPECT_EQ(Item(1, 1)->CellSides, 0);
    EXPECT_EQ(Item(0, 0)->CellSides, csAll);

    Options().Printing().SetBlackAndWhite(bTrue);
    ASSERT_TRUE(Link.RebuildReport());
    EXPECT_TRUE(Link.PrinterPage().GrayShading);
    // Black and white swaps the yellow fill and the red font for the window colours. These are
    // system colours, so they are resolved to RGB before the comparison.
    EXPECT_EQ(Item(1, 1)->Color, uiColorToRGB(clWindow));
    EXPECT_EQ(Link.ReportCells().FontPool().TextColor(Item(1, 1)->FontIndex), uiColorToRGB(clWindowText));

    // Switched off again so that the white fill checked below can come from draft quality alone.
    Options().Printing().SetBlackAndWhite(bFalse);
    Options().Printing().SetDraft(bTrue);
    ASSERT_TRUE(Link.RebuildReport());
    EXPECT_EQ(Item(1, 1)->Color, uiColorToRGB(clWindow));
    // No grid lines in draft quality.
    EXPECT_EQ(Item(0, 0)->CellSides, 0);
}

// Corner resolution over a 2 x 2 block of items with the borders given.
struct TCornerCase
{
    // Shown in the trace when the case fails.
    const char* Name;
    const TgmPSEdgePatternClass* OwnBottom;
    TColor OwnBottomColor;
    const TgmPSEdgePatternClass* OwnRight;
    TColor OwnRightColor;
    // 0 lets the line run to the corner; a larger value holds it back. In the cases below the
    // loser gets 3 against a thick or double line and 1 against a thin one.
    int RightSub;  // of the own right side at its bottom end
    int BottomSub; // of the own bottom side at its right end
};

TEST(TReportCellCorners, BottomRightCornerResolution)
{
    const TCornerCase cases[] = {
        {"same colour", &TgmPSSolidEdgePattern, clBlack, &TgmPSSolidEdgePattern, clBlack, 0, 0},
        {"thick wins", &TgmPSThickSolidEdgePattern, clBlack, &TgmPSSolidEdgePattern, clRed, 3, 0},
        {"darker wins", &TgmPSSolidEdgePattern, clYellow, &TgmPSSolidEdgePattern, clNavy, 0, 1},
        {"lighter later line loses", &TgmPSSolidEdgePattern, clNavy, &TgmPSSolidEdgePattern, clYellow, 1, 0},
        // Without neighbours the own lines stand in for theirs: the double
        // line meets itself and wins.
        {"lone double line", &TgmPSDoubleLineSolidEdgePattern, clBlack, &TgmPSSolidEdgePattern, clBlack, 3, 0},
    };
    for (const TCornerCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TgmReportCells report;
        for (int r = 0; r < 2; ++r)
        {
            auto row = std::make_unique<TgmReportCell>();
            row->BoundsRect = TRect(0, r * 20, 128, r * 20 + 20);
            TgmReportCell* added = report.Cells().AddCell(std::move(row));
            for (int col = 0; col < 2; ++col)
            {
                auto item = std::make_unique<TgmReportCellSSString>();
                // Items are placed relative to their row and rows relative to the report, so the
                // top is 0 in both rows.
                item->BoundsRect = TRect(col * 64, 0, col * 64 + 64, 20);
                added->AddDataItem(std::move(item));
            }
        }
        TgmPSGridCellsAdapter grid(&report);
        TgmReportCellSSString* own = grid.GetCell(0, 0);
        own->SetBorder(csBottom, {c.OwnBottomColor, c.OwnBottom});
        own->SetBorder(csRight, {c.OwnRightColor, c.OwnRight});
        // Reads the borders of the item and its neighbours through the grid, so it has to come
        // after the two SetBorder calls.
        own->CalculateBorderSubs(grid, 0, 0);
        EXPECT_EQ(own->GetBorderSub(csRight, cbsBottomRight), c.RightSub);
        EXPECT_EQ(own->GetBorderSub(csBottom, cbsBottomRight), c.BottomSub);
    }
}

TEST(TReportCellCorners, DoubleLinesMeetingAreMitred)
{
    TgmReportCells report;
    auto row = std::make_unique<TgmReportCell>();
    row->BoundsRect = TRect(0, 0, 64, 20);
    report.Cells().AddCell(std::move(row))->AddDataItem(std::make_unique<TgmReportCellSSString>());
    auto* item = static_cast<TgmReportCellSSString*>(report.Cells().Cell(0)->DataItem(0));
    item->BoundsRect = TRect(0, 0, 64, 20);
    item->SetBorder(csTop, {clBlack, &TgmPSDoubleLineSolidEdgePattern});
    item->SetBorder(csLeft, {clBlack, &TgmPSDoubleLineSolidEdgePattern});
    TgmPSGridCellsAdapter grid(&report);
    item->CalculateBorderSubs(grid, 0, 0);
    item->CalculateBorderSlants(grid, 0, 0);
    // Both double lines win the corner; each is cut on the slant there.
    EXPECT_EQ(item->GetBorderSub(csTop, cbsTopLeft), 0);
    EXPECT_TRUE(item->GetBorderSlant(csTop, cbcBottomLeft));
    EXPECT_TRUE(item->GetBorderSlant(csLeft, cbcTopRight));
    EXPECT_FALSE(item->GetBorderSlant(csTop, cbcBottomRight));
    const QPolygon region = item->CreateDoubleLineBorderRegion(csTop, TRect(0, 0, 64, 3), 1);
    // The fourth point lies on the strip's lower edge at x = 2 and not at the strip's left end, 0,
    // which gives the slanted cut.
    EXPECT_EQ(region[3], QPoint(2, 3));
}

TEST(TReportCellConnectionLine, ArrowHeadSitsAtTheFirstPoint)
{
    TgmReportCellConnectionLine line;
    line.SetLinePoint1(QPoint(0, 0));
    line.SetLinePoint2(QPoint(100, 0));
    // The tip is the first point; the two barbs lie 4 units towards the second point and 4 units
    // to either side.
    EXPECT_EQ(line.ArrowPoints(), (std::array<QPoint, 3>{QPoint(4, 4), QPoint(0, 0), QPoint(4, -4)}));
    EXPECT_EQ(line.BoundsRect, TRect(0, 0, 100, 0));
    line.SetLinePoint2(QPoint(0, -50));
    EXPECT_EQ(line.ArrowPoints()[1], QPoint(0, 0));
    // The second point is now above the first, yet the bounds stay ordered with the smaller value
    // as top. They follow each new point without a further call.
    EXPECT_EQ(line.BoundsRect, TRect(0, -50, 0, 0));
}

TEST(TMacroConverter, HeaderTextsRoundTrip)
{
    struct TCase
    {
        const char* Sheet;
        const char* Page;   // the page's text after decoding
        const char* Edited; // the user's page text; nullptr: unchanged
        const char* Stored; // the sheet's text after encoding
    };
    const TCase cases[] = {
        {"Page &P of &N", "Page [Page #] of [Total Pages]", nullptr, "Page &P of &N"},
        {"&Bbold&B word", "bold word", nullptr, "&Bbold&B word"},
        {"A && B", "A & B", nullptr, "A && B"},
        {"", "", "Tom & Jerry", "Tom && Jerry"},
        {"", "", "[Date & Time Printed] on [Machine Name]", nullptr},
        {"&A", "Sheet1", "[Page #] / [Total Pages]", "&P / &N"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Sheet);
        TgmSpreadSheetTableViewOptionsPrintHeaderFooterText text(nullptr, nullptr);
        text.SetCenterSection(c.Sheet);
        TgmPrinterPageHeaderFooter page;
        // Decoding loses what the page cannot show: "&Bbold&B word" arrives as "bold word".
        TgmSpreadSheetMacroConverter::Decode("Sheet1", page, text);
        EXPECT_EQ(page.Sections[1].join('\n'), c.Page);
        if (c.Edited)
            page.Sections[1] = QStringList{c.Edited};
        // A page text the user left alone keeps the sheet's codes, so the bold switches survive.
        // An edited one is encoded afresh: fields become codes again and a plain ampersand is
        // doubled.
        TgmSpreadSheetMacroConverter::Encode("Sheet1", text, page);
        if (c.Stored)
            EXPECT_EQ(text.CenterSection(), c.Stored);
        else
            EXPECT_TRUE(text.CenterSection().startsWith("&D &T on "));
        // A footer with only a centre section counts as assigned.
        EXPECT_EQ(text.Assigned(), !text.CenterSection().isEmpty());
    }
}

TEST_F(TPrintingTest, EditedPageGoesBackIntoTheOptions)
{
    // The page carries no separate first-page header, so writing it back has to clear this one.
    Options().HeaderFooter().FirstPageHeader().SetCenterSection("first");
    TgmPrinterPage page;
    page.MarginLeft = 19050;
    page.Orientation = TgmPrinterPage::poLandscape;
    page.ScaleMode = TgmPrinterPage::smFit;
    page.FitToPagesHorizontally = 1;
    page.FitToPagesVertically = 2;
    gmPSPrinterPageToPrintOptions(page, "Sheet1", Options());
    EXPECT_DOUBLE_EQ(Options().Page().Margins().Left(), 0.75);
    EXPECT_EQ(Options().Page().Orientation(), oppoLandscape);
    EXPECT_EQ(Options().Page().ScaleMode(), oppsmFitToPage);
    EXPECT_EQ(Options().Page().FitToHeight(), 2u);
    // The page was given no paper, so its default is written: 9, the Windows number for A4.
    EXPECT_EQ(Options().Page().Paper().SizeID(), 9);
    EXPECT_FALSE(Options().HeaderFooter().FirstPageHeader().Assigned());
    // And forth again: the same page.
    TgmPrinterPage again;
    gmPSPrintOptionsToPrinterPage(Options(), "Sheet1", again);
    EXPECT_EQ(again.MarginLeft, 19050);
    EXPECT_EQ(again.FitToPagesVertically, 2);
}

} // namespace
