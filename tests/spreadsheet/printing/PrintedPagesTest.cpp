// Page counts of workbooks written by another program (tests/data/printing,
// made by make_fixtures.py) against the counts LibreOffice prints them in:
// the sheet's paper, margins, orientation, manual breaks, print area,
// repeated rows and fit-to-page scaling all reach the pages.

#include "spreadsheet/printing/DocumentBasedReportLink.h"
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include "support/GlobalFormatSettingsGuard.h"

#include <gtest/gtest.h>

namespace {

TEST(TPrintedPages, PageCountsAsLibreOfficePrintsThem)
{
    gmSpreadSheetRegisterXLSXFormats();
    struct TCase
    {
        const char* File;
        int Pages; // LibreOffice Calc 7.4, printing to PDF
        int SecondPageRow; // the first sheet row (1-based) on page 2; 0: not checked
    };
    const TCase cases[] = {
        {"rows100.xlsx", 3, 47}, {"rowbreaks.xlsx", 3, 31}, {"fittopage.xlsx", 1, 0},
        {"titles.xlsx", 3, 0},   {"landscape.xlsx", 6, 0},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.File);
        TgmSpreadSheet book;
        book.LoadFromFile(QStringLiteral(GM_TEST_DATA_DIR "/printing/") + c.File);
        TgmSpreadSheetDocumentBasedReportLink link;
        link.SetComponent(&book);
        ASSERT_TRUE(link.RebuildReport());
        EXPECT_EQ(link.PageCount(), c.Pages);
        if (c.SecondPageRow == 0 || link.PageCount() < 2)
            continue;
        int row = -1;
        for (const auto& cell : link.ReportCells().Cells().Cells())
            if (cell->Top() == link.Pages()[1].Body.Top && cell->Height() > 0)
            {
                row = cell->Data;
                break;
            }
        EXPECT_EQ(row, c.SecondPageRow);
    }
}

} // namespace
