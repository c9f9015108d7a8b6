// The main form's report link: what it shows, its own print area, the
// selected cells only, headings on every page, and what it never reads
// (the sheet's print area, comments).

#include "spreadsheet/printing/CustomReportLink.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Containers.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/TableViewOptions.h"

#include "support/CellTestFixture.h"

#include <set>

namespace {

struct TCustomReportLinkTest : TWorkbookTest
{
    TCustomReportLinkTest()
    {
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 6; ++c)
                Cell(r, c)->SetAsFloat(r * 10 + c);
        Link.SetComponent(&Book);
    }
    // The sheet rows and columns of the report's body items.
    std::pair<std::set<int>, std::set<int>> Printed()
    {
        std::set<int> rows, columns;
        for (const auto& row : Link.ReportCells().Cells().Cells())
            for (const auto& item : row->DataItems())
                if (auto* cell = dynamic_cast<TgmReportCellSSString*>(item.get()); cell && !cell->IsFixed())
                {
                    rows.insert(cell->RealRow - 1);
                    columns.insert(cell->RealCol - 1);
                }
        return {rows, columns};
    }

    TgmSpreadSheetReportLnk Link;
};

TEST_F(TCustomReportLinkTest, DefaultsAndOptionsView)
{
    EXPECT_EQ(Link.OptionsView(), TgmPSSpreadSheetReportLinkOptionsView{ssovRowAndColumnHeadings});
    EXPECT_EQ(Link.DrawMode, gdmBorrowSource);
    EXPECT_FALSE(Link.PrintAreaExists());
    EXPECT_EQ(Link.PrinterPage().DMPaper, TgmPrinterPage::A4Paper);
    EXPECT_EQ(Link.PrinterPage().MarginLeft, 12700);
    ASSERT_TRUE(Link.RebuildReport());
    // Headings print: the body's first row is the column headings.
    EXPECT_EQ(Link.ReportCells().Cells().Cell(0)->Data, 0);

    // The same set again leaves the built report as it is.
    Link.SetOptionsView({ssovRowAndColumnHeadings});
    EXPECT_TRUE(Link.IsBuilt());
    Link.SetOptionsView({ssovGridLines, ssovSuppressSourceFormats});
    EXPECT_FALSE(Link.IsBuilt());
    EXPECT_EQ(Link.DrawMode, gdmStrict);
    ASSERT_TRUE(Link.RebuildReport());
    EXPECT_EQ(Link.ReportCells().Cells().Cell(0)->Data, 1);
}

TEST_F(TCustomReportLinkTest, PrintAreaIsNormalised)
{
    struct TCase
    {
        TRect Given, Stored;
    };
    for (const TCase& c : {TCase{TRect(3, 2, 1, -5), TRect(3, 2, 3, 2)}, TCase{TRect(-4, -2, 5, 6), TRect(0, 0, 5, 6)},
                           TCase{TRect(-1, -1, -1, -1), TRect(-1, -1, -1, -1)}})
    {
        Link.SetPrintArea(c.Given);
        EXPECT_EQ(Link.PrintArea(), c.Stored);
    }
    EXPECT_FALSE(Link.PrintAreaExists());
    Link.SetPrintArea(TRect(1, 1, 2, 2));
    ASSERT_TRUE(Link.RebuildReport());
    EXPECT_EQ(Printed(), (std::pair<std::set<int>, std::set<int>>{{1, 2}, {1, 2}}));
    // The same area again leaves the report built.
    Link.SetPrintArea(TRect(1, 1, 2, 2));
    EXPECT_TRUE(Link.IsBuilt());
    // A new component clears it.
    TgmSpreadSheet other;
    Link.SetComponent(&other);
    EXPECT_FALSE(Link.PrintAreaExists());
}

TEST_F(TCustomReportLinkTest, OnlySelectedPrintsTheSelection)
{
    // The sheet's own print area is not this link's business.
    Sheet->OptionsPrint()->Source().Area().SetRect(TRect(0, 0, 0, 0));
    using TSets = std::pair<std::set<int>, std::set<int>>;
    ASSERT_TRUE(Link.RebuildReport());
    EXPECT_EQ(Printed().first.size(), 10u);
    EXPECT_EQ(Printed().second.size(), 6u);

    Sheet->Selection()->Add(TRect(1, 1, 3, 3)); // B2:D4
    Link.OnlySelected = true;
    ASSERT_TRUE(Link.RebuildReport());
    EXPECT_EQ(Printed(), (TSets{{1, 2, 3}, {1, 2, 3}}));
    // Headings still print, over the selected columns and rows.
    const TgmReportCell& headings = *Link.ReportCells().Cells().Cell(0);
    EXPECT_EQ(headings.Data, 0);
    EXPECT_EQ(static_cast<TgmReportCellString*>(headings.DataItem(1))->Text, "B");

    // Whole columns: only down to the last used row.
    Sheet->Selection()->SelectColumns(2, 3);
    ASSERT_TRUE(Link.RebuildReport());
    EXPECT_EQ(Printed().first.size(), 10u);
    EXPECT_EQ(Printed().second, (std::set<int>{2, 3}));

    Link.OnlySelected = false;
    ASSERT_TRUE(Link.RebuildReport());
    EXPECT_EQ(Printed().second.size(), 6u);
}

TEST_F(TCustomReportLinkTest, CommentsNeverPrintPicturesDo)
{
    TgmSpreadSheetCommentContainer* comment = Sheet->Containers()->AddCommentContainer(Cell(1, 1));
    comment->SetVisible(true);
    auto* shape = Sheet->Containers()->Add(TgmSpreadSheetShapeContainer::Class());
    shape->Calculator()->UpdateAnchors(TRect(10, 10, 60, 40));
    ASSERT_TRUE(Link.RebuildReport());
    int objects = 0;
    for (const auto& overlay : Link.ReportCells().Overlays())
        for (const auto& host : overlay->Cells())
            objects += host->CellCount();
    EXPECT_EQ(objects, 1);
}

TEST_F(TCustomReportLinkTest, HeadingsOnEveryPage)
{
    for (int r = 10; r < 200; ++r)
        Cell(r, 0)->SetAsFloat(r);
    Link.HeadersOnEveryPage = true;
    ASSERT_TRUE(Link.RebuildReport());
    TgmReportCells& report = Link.ReportCells();
    ASSERT_EQ(report.HeaderCells().CellCount(), 1);
    EXPECT_EQ(report.HeaderCells().Cell(0)->Data, 0);
    // The body starts with sheet row 1 at the top.
    EXPECT_EQ(report.Cells().Cell(0)->Data, 1);
    EXPECT_EQ(report.Cells().Cell(0)->Top(), 0);
    ASSERT_GT(Link.PageCount(), 1);
    for (const TgmReportPageInfo& page : Link.Pages())
        EXPECT_TRUE(page.HasHeader);
    // Pages still fit the paper with the headings on each.
    const TgmPrinterPage& paper = Link.PrinterPage();
    const double room = paper.PaperSizeInReportUnits().height() - paper.LengthInReportUnits(paper.MarginTop) -
                        paper.LengthInReportUnits(paper.MarginBottom);
    for (const TgmReportPageInfo& page : Link.Pages())
        EXPECT_LE(page.Body.Height() + report.HeaderCells().Height(), room + 1);
}

} // namespace
