// The grid link's options on the main form's link: rows that grow to their
// wrapped texts (and the objects below them move along), 3-D cells, texts
// that keep their size on a scaled page, pages cut at the paper's edge,
// custom page breaks and the item event.

#include "spreadsheet/printing/CustomReportLink.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Containers.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/TableItems.h"
#include "spreadsheet/model/styles/CellStyles.h"

#include "support/ReportPages.h"
#include "support/CellTestFixture.h"

#include <QPainter>
#include <QtMath>
#include <set>

namespace {

struct TGridLinkOptionsTest : TWorkbookTest
{
    TGridLinkOptionsTest() { Link.SetComponent(&Book); }

    // The report row of sheet row ARow.
    const TgmReportCell* Row(int ARow)
    {
        for (const auto& row : Link.ReportCells().Cells().Cells())
            if (row->Data == ARow + 1)
                return row.get();
        return nullptr;
    }
    QImage RenderPage(int APage) { return gmRenderReportPage(Link, APage, QImage::Format_RGB32); }
    QPoint Margin() { return gmReportMargin(Link); }
    // Pixels darker than mid grey in R.
    static int DarkPixels(const QImage& AImage, const QRect& R)
    {
        int count = 0;
        for (int y = R.top(); y <= R.bottom(); ++y)
            for (int x = R.left(); x <= R.right(); ++x)
                count += qGray(AImage.pixel(x, y)) < 128;
        return count;
    }

    TgmSpreadSheetReportLnk Link;
};

TEST_F(TGridLinkOptionsTest, RowsGrowToTheirWrappedTextsAndObjectsFollow)
{
    const QString text = QStringLiteral("a long text that wraps over several lines of its narrow cell");
    Cell(1, 1)->SetAsString(text);
    Cell(1, 1)->Style()->SetWordWrap(true);
    // The same text unwrapped grows nothing.
    Cell(3, 1)->SetAsString(text);
    Cell(5, 1)->SetAsFloat(1);
    // A picture over C6 moves down with the rows above it.
    QImage pixels(4, 4, QImage::Format_ARGB32);
    pixels.fill(Qt::red);
    TgmSmartImage image;
    image.LoadFromImage(pixels);
    auto* picture = static_cast<TgmSpreadSheetPictureContainer*>(Sheet->Containers()->Add(TgmSpreadSheetPictureContainer::Class()));
    picture->SetAnchorType(catTwoCell);
    picture->Picture()->SetImage(&image);
    const TRect c6 = Sheet->GetCellAbsoluteBounds(5, 2, false);
    picture->Calculator()->UpdateAnchors(c6);
    const int height = Sheet->Rows()->DefaultSize();

    ASSERT_TRUE(Link.RebuildReport());
    EXPECT_EQ(Row(1)->Height(), height);
    const int pictureTop = Link.ReportCells().Overlays().back()->Cell(0)->Cell(0)->AbsoluteRect().Top;

    Link.RowAutoHeight = true;
    ASSERT_TRUE(Link.RebuildReport());
    const int grown = Row(1)->Height();
    // Several lines of a 10-point text at least.
    EXPECT_GT(grown, 3 * height);
    for (const auto& item : Row(1)->DataItems())
        EXPECT_EQ(item->Height(), grown);
    EXPECT_EQ(Row(3)->Height(), height);
    EXPECT_EQ(Row(5)->Height(), height);
    EXPECT_EQ(Row(2)->Top(), Row(1)->Top() + grown);
    EXPECT_EQ(Link.ReportCells().Overlays().back()->Cell(0)->Cell(0)->AbsoluteRect().Top, pictureTop + grown - height);
    // Every line of the text fits the grown row: the last one prints.
    TRect bounds;
    ASSERT_TRUE(Link.GetReportCellBounds(1, 1, bounds, false));
    const QImage page = RenderPage(0);
    const QPoint margin = Margin();
    EXPECT_GT(DarkPixels(page, QRect(margin.x() + bounds.Left + 2, margin.y() + bounds.Bottom - height,
                                     bounds.Width() - 4, height - 2)),
              0);
}

TEST_F(TGridLinkOptionsTest, CellsRaisedIn3DWhenTheLinkDrawsThemItself)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            Cell(r, c)->SetAsFloat(r + c);
    struct TCase
    {
        bool SuppressFormats, Effects3D, Soft3D;
        // Inside the bottom edge of B2: the first unit and the second.
        bool ShadowAt1, ShadowAt2;
    };
    const TCase cases[] = {
        {true, false, true, false, false},
        {true, true, true, true, false},
        {true, true, false, true, true},
        // The cells' own look has no 3-D.
        {false, true, false, false, false},
    };
    const QColor shadow = uiColorToQColor(uiColorToRGB(clBtnShadow));
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.SuppressFormats << c.Effects3D << c.Soft3D);
        Link.SetOptionsView(c.SuppressFormats ? TgmPSSpreadSheetReportLinkOptionsView{ssovSuppressSourceFormats}
                                              : TgmPSSpreadSheetReportLinkOptionsView{});
        Link.Effects3D = c.Effects3D;
        Link.Soft3D = c.Soft3D;
        Link.Transparent = false;
        Link.Color = clWhite;
        ASSERT_TRUE(Link.RebuildReport());
        TRect b2;
        ASSERT_TRUE(Link.GetReportCellBounds(1, 1, b2, false));
        const QImage page = RenderPage(0);
        // Clear of the number, which stands at the right.
        const QPoint P = Margin() + QPoint(b2.Left + 6, b2.Bottom);
        EXPECT_EQ(page.pixelColor(P - QPoint(0, 1)) == shadow, c.ShadowAt1);
        EXPECT_EQ(page.pixelColor(P - QPoint(0, 2)) == shadow, c.ShadowAt2);
    }
}

TEST_F(TGridLinkOptionsTest, TextsKeepTheirSizeOnAScaledPageWithoutScaleFonts)
{
    // Room enough for the text at any of the sizes below.
    Sheet->Columns()->CreateItem(0)->SetSize(400);
    Sheet->Rows()->CreateItem(0)->SetSize(60);
    Cell(0, 0)->SetAsString(QStringLiteral("WWWW"));
    Link.SetOptionsView({});
    // The width of the ink in the cell's row of the page.
    auto inkWidth = [&](int AScale, bool AScaleFonts) {
        Link.PrinterPage().ScaleFactor = AScale;
        Link.ScaleFonts = AScaleFonts;
        Link.InvalidatePages();
        const QImage page = RenderPage(0);
        int left = page.width(), right = -1;
        const QPoint margin = Margin();
        for (int y = margin.y(); y < margin.y() + 60; ++y)
            for (int x = margin.x(); x < margin.x() + 400; ++x)
                if (qGray(page.pixel(x, y)) < 128)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right - left + 1;
    };
    ASSERT_TRUE(Link.RebuildReport());
    const int full = inkWidth(100, true);
    ASSERT_GT(full, 20);
    EXPECT_NEAR(inkWidth(50, true), full / 2, 3);
    EXPECT_NEAR(inkWidth(50, false), full, 3);
}

TEST_F(TGridLinkOptionsTest, PagesEndBetweenColumnsAndRowsOnlyWithDelimiters)
{
    for (int c = 0; c < 3; ++c)
        Sheet->Columns()->CreateItem(c)->SetSize(300);
    for (int r = 0; r < 10; ++r)
    {
        Sheet->Rows()->CreateItem(r)->SetSize(200);
        Cell(r, 2)->SetAsFloat(r);
    }
    Link.SetOptionsView({});
    const TgmPrinterPage& page = Link.PrinterPage();
    const int width = int(page.PaperSizeInReportUnits().width() - page.LengthInReportUnits(page.MarginLeft) -
                          page.LengthInReportUnits(page.MarginRight));
    const int height = int(page.PaperSizeInReportUnits().height() - page.LengthInReportUnits(page.MarginTop) -
                           page.LengthInReportUnits(page.MarginBottom));
    struct TCase
    {
        bool Horz, Vert;
        int FirstRight, FirstBottom;
    };
    const TCase cases[] = {
        {true, true, 600, 1000},
        {false, true, width, 1000},
        {true, false, 600, height},
        {false, false, width, height},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Horz << c.Vert);
        Link.UseHorzDelimiters = c.Horz;
        Link.UseVertDelimiters = c.Vert;
        ASSERT_TRUE(Link.RebuildReport());
        const std::vector<TgmReportPageInfo>& pages = Link.Pages();
        ASSERT_GT(pages.size(), 1u);
        EXPECT_EQ(pages[0].Body.Right, c.FirstRight);
        EXPECT_EQ(pages[0].Body.Bottom, c.FirstBottom);
        // The pages still cover the whole grid.
        int right = 0, bottom = 0;
        for (const TgmReportPageInfo& info : pages)
        {
            right = std::max(right, info.Body.Right);
            bottom = std::max(bottom, info.Body.Bottom);
        }
        EXPECT_EQ(right, 900);
        EXPECT_EQ(bottom, 2000);
    }
}

TEST_F(TGridLinkOptionsTest, CustomPageBreaksComeFromTheEventWhenUsed)
{
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 4; ++c)
            Cell(r, c)->SetAsFloat(r);
    Link.SetOptionsView({});
    int calls = 0;
    Link.OnGetCustomPageBreaks = [&](TAbstractgmGridReportLink& ASender) {
        ++calls;
        ASender.AddPageBreak(6);          // above sheet row 6
        ASender.AddHorizontalPageBreak(3); // left of column C
        ASender.AddPageBreak(1000);       // not printed: nothing
    };
    ASSERT_TRUE(Link.RebuildReport());
    EXPECT_EQ(Link.PageCount(), 1);
    EXPECT_EQ(calls, 0);

    Link.UseCustomPageBreaks = true;
    ASSERT_TRUE(Link.RebuildReport());
    ASSERT_EQ(Link.PageCount(), 4);
    EXPECT_EQ(calls, 1);
    TRect c6;
    ASSERT_TRUE(Link.GetReportCellBounds(5, 2, c6, false));
    EXPECT_EQ(Link.Pages()[0].Body, TRect(0, 0, c6.Left, c6.Top));
    // Laying the pages out again asks again, and the breaks do not pile up.
    Link.InvalidatePages();
    EXPECT_EQ(Link.PageCount(), 4);
    EXPECT_EQ(calls, 2);
}

TEST_F(TGridLinkOptionsTest, EveryItemPassesTheEventBeforeTheLinkCompletesIt)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            Cell(r, c)->SetAsFloat(r * 10 + c);
    std::set<std::pair<int, int>> seen;
    bool completedBefore = false;
    Link.OnInitializeItem = [&](TAbstractgmGridReportLink&, int ACol, int ARow, TgmReportCellString& AItem) {
        seen.insert({ACol, ARow});
        completedBefore |= static_cast<TgmReportCellSSString&>(AItem).RealCol != 0;
        if (ACol == 2 && ARow == 2)
            AItem.Text = QStringLiteral("changed");
    };
    ASSERT_TRUE(Link.RebuildReport());
    // Headings and the 3 x 2 cells, each once.
    EXPECT_EQ(seen.size(), 4u * 3u);
    EXPECT_FALSE(completedBefore);
    EXPECT_EQ(static_cast<TgmReportCellString*>(Link.GridAdapter().GetCell(2, 2))->Text, "changed");
    EXPECT_EQ(Link.GridAdapter().GetCell(2, 2)->RealCol, 2);
}

} // namespace
