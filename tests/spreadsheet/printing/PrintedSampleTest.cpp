// A sample sheet printed end to end: styles, borders, a merged block,
// overflowing text, a data bar, headers and footers over two pages. The
// pages are drawn into images whose chosen pixels are checked, and the PDF
// is written where GM_TEST_ARTEFACTS points (a temporary folder otherwise).

#include "spreadsheet/printing/DocumentBasedReportLink.h"
#include "spreadsheet/model/FormattedTextService.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"

#include "support/ReportPages.h"
#include "support/RuleSheet.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds one workbook in the constructor, lays it out through Link, and checks the result both as
// page images and as a PDF. The helpers turn zero-based sheet coordinates into page numbers and
// image pixels by searching the report cells, so a test has to call RebuildReport before using
// them.
struct TPrintedSample : ::testing::Test, TRuleSheet
{
    TPrintedSample()
    {
        Book.SetActiveSheet(Sheet);
        Put(0, 0, QStringLiteral("Quarterly report"));
        Sheet->CreateCell(0, 0)->Style()->Font()->SetStyle({fsBold});
        Put(1, 1, QStringLiteral("Merged block"));
        Sheet->MergedCells()->Add(TRect(1, 1, 3, 2));
        Put(4, 0, QStringLiteral("A text long enough to run over the empty cells beside it"));
        // B7 filled red, C7 with a thick bottom border.
        Sheet->CreateCell(6, 1)->Style()->Brush()->SetBackgroundColor(clRed);
        Sheet->CreateCell(6, 2)->Style()->Borders(bBottom)->SetStyle(sscbsThick);
        // E7 and D7 only put these styles through the drawing code; no pixel check below reads
        // them.
        Sheet->CreateCell(6, 4)->Style()->Borders(bBottom)->SetStyle(sscbsDouble);
        Sheet->CreateCell(6, 4)->Style()->Borders(bRight)->SetStyle(sscbsDouble);
        Sheet->CreateCell(6, 4)->Style()->Borders(bTop)->SetStyle(sscbsDashDot);
        Sheet->CreateCell(6, 3)->Style()->Brush()->SetStyle(sscfsDiagCrossHatch);
        Sheet->CreateCell(6, 3)->Style()->Brush()->SetForegroundColor(clBlue);
        // RTF counts font size in half-points, so \fs22 gives 11 point text.
        gmSpreadSheetFormattedTextService().SetAsRTF(
            *Sheet->CreateCell(8, 0),
            QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Calibri;}}\\f0\\fs22 Rich {\\b bold} and {\\i italic} runs\\par}"));
        // Rows 11 to 80 push the sheet on to a second page, and column C receives 10 to 79, so C80
        // holds the largest value.
        for (int r = 10; r < 80; ++r)
        {
            Put(r, 0, QStringLiteral("row %1").arg(r + 1));
            Put(r, 2, double(r));
        }
        // TRect takes the column before the row: this is column 2, rows 10 to 79, exactly the
        // numbers put above.
        Rules()->Add<TgmSpreadSheetConditionalFormattingRuleDataBar>(TRect(2, 10, 2, 79));
        auto& headerFooter = Sheet->OptionsPrint()->HeaderFooter();
        // &A prints the sheet name; &P and &N in the footer print the page number and the page
        // count.
        headerFooter.CommonHeader().SetCenterSection(QStringLiteral("&A"));
        headerFooter.CommonFooter().SetCenterSection(QStringLiteral("Page &P of &N"));
        Link.SetComponent(&Book);
    }

    QImage RenderPage(int APage) { return gmRenderReportPage(Link, APage); }
    // The centre of the item of sheet cell (ARow, ACol) on page APage.
    QPoint CellCentre(int APage, int ARow, int ACol)
    {
        // APage must be below the page count and must be the page that holds the row, since
        // neither is checked here.
        const TgmReportPageInfo& page = Link.Pages()[size_t(APage)];
        const TgmPrinterPage& printer = Link.PrinterPage();
        const int left = qRound(printer.LengthInReportUnits(printer.MarginLeft));
        const int top = qRound(printer.LengthInReportUnits(printer.MarginTop));
        // Report rows and columns count from one, so (6, 1) is found as Data 7 and RealCol 2,
        // which is B7.
        for (const auto& row : Link.ReportCells().Cells().Cells())
            if (row->Data == ARow + 1)
                for (const auto& item : row->DataItems())
                    if (static_cast<TgmReportCellSSString*>(item.get())->RealCol == ACol + 1)
                    {
                        const TRect R = item->AbsoluteRect();
                        // Item positions run through the whole report, so the page body's origin
                        // is taken off and the margin added. With a top margin of 60, a body
                        // starting at 900 and an item from 1000 to 1020, y is 60 + 1010 - 900 =
                        // 170.
                        return QPoint(left + (R.Left + R.Right) / 2 - page.Body.Left,
                                      top + (R.Top + R.Bottom) / 2 - page.Body.Top);
                    }
        // No such cell; the negative x lets a caller tell this from a real point.
        return QPoint(-1, -1);
    }
    int PageOfRow(int ARow)
    {
        int top = -1;
        for (const auto& row : Link.ReportCells().Cells().Cells())
            if (row->Data == ARow + 1)
                top = row->Top();
        // Bottom is exclusive, so a row starting exactly on a page boundary counts for the
        // following page only.
        for (size_t i = 0; i < Link.Pages().size(); ++i)
            if (top >= Link.Pages()[i].Body.Top && top < Link.Pages()[i].Body.Bottom)
                return int(i);
        return -1;
    }

    // Keeps a pointer to Book, which lives in a base class and therefore outlives this member.
    TgmSpreadSheetDocumentBasedReportLink Link;
};

TEST_F(TPrintedSample, PrintsAsTheSheetLooks)
{
    ASSERT_TRUE(Link.RebuildReport());
    // Stops the test on a mismatch, because Pages()[1] is indexed further down.
    ASSERT_EQ(Link.PageCount(), 2);
    EXPECT_EQ(PageOfRow(0), 0);
    EXPECT_EQ(PageOfRow(79), 1);

    const QImage first = RenderPage(0);
    EXPECT_EQ(first.pixelColor(CellCentre(0, 6, 1)), QColor(Qt::red));
    // The data bar of the largest value fills most of its cell.
    const QImage second = RenderPage(1);
    const QPoint bar = CellCentre(1, 79, 2);
    ASSERT_GE(bar.x(), 0);
    EXPECT_NE(second.pixelColor(bar), QColor(Qt::white));
    // The thick border under C7 is drawn across the cell's bottom edge.
    int dark = 0;
    const QPoint c7 = CellCentre(0, 6, 2);
    // Walks 20 pixels down from the centre of C7, which has no text, so the dark pixels counted
    // come from the border.
    for (int y = c7.y(); y < c7.y() + 20; ++y)
        dark += qGray(first.pixel(c7.x(), y)) < 64;
    EXPECT_GE(dark, 3);

    QString folder = qEnvironmentVariable("GM_TEST_ARTEFACTS");
    QTemporaryDir temporary;
    if (folder.isEmpty())
        folder = temporary.path();
    const QString path = QDir(folder).filePath(QStringLiteral("printed-sample.pdf"));
    {
        // The inner scope destroys the writer before the file is opened for reading, so the PDF is
        // finished by then.
        QPdfWriter writer(path);
        ASSERT_TRUE(Link.PrintTo(writer));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
}

} // namespace
