// Where a cell's data bar and icon go, and what a sheet with them paints.

#include "LayoutFixture.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/PaintFixture.h"

#include "spreadsheet/model/SheetConditionalFormatting.h"
#include "spreadsheet/model/conditional/ConditionalFormattingIconSet.h"
#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"
#include "spreadsheet/view/ConditionalFormattingStyleViewInfo.h"
#include "support/CellStyleTestSupport.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A cell style and its view info that can be laid out without a sheet. The members are built in
// the order they are declared, and each takes the address of an earlier one: Owner needs Styles,
// Style needs Owner and ViewInfo needs Style. Reordering them would hand out pointers to members
// not yet built.
struct TBarStyle
{
    TgmSpreadSheetCellStyles Styles;
    TFakeStyleOwner Owner{&Styles};
    TgmSpreadSheetCellDisplayStyle Style{&Owner, Styles.DefaultStyle()};
    TgmSpreadSheetConditionalFormattingStyleViewInfo ViewInfo{&Style, 1.0};

    // AAxis and APosition are fractions of the width given to Calculate, so 0.5 in a cell 100 wide
    // is x = 50. Both colours are the same, which lets a pixel test expect plain red anywhere
    // inside the bar. No border is set here; a test that wants a frame adds it afterwards.
    void SetBar(float AAxis, float APosition)
    {
        TgmSpreadSheetCellDataBar& bar = *Style.DataBar();
        bar.Color1 = clRed;
        bar.Color2 = clRed;
        bar.AxisColor = clBlack;
        bar.AxisPosition = AAxis;
        bar.Position = APosition;
    }
};

TEST(ConditionalFormattingLayout, DataBarGeometry)
{
    struct TCase
    {
        bool RightToLeft;
        float Axis;
        float Position;
        TRect AxisBounds;
        TRect BarBounds;
    };
    // The axis takes one pixel column and the bar starts beside it, 2 pixels in from top and
    // bottom. In the first row the axis covers x 0 to 1, so the bar runs from 1 to 0.5 * 100 = 50.
    // With the axis at 1 it is the last column, 99 to 100, and the bar reaches back from 99 to 25.
    const TCase cases[] = {
        {false, 0, 0.5f, TRect(0, 0, 1, 20), TRect(1, 2, 50, 18)},
        // Halves go to the even pixel: 12.5 -> 12, 37.5 -> 38.
        {false, 0, 0.125f, TRect(0, 0, 1, 20), TRect(1, 2, 12, 18)},
        {false, 0, 0.375f, TRect(0, 0, 1, 20), TRect(1, 2, 38, 18)},
        {true, 1, 0.25f, TRect(99, 0, 100, 20), TRect(25, 2, 99, 18)},
        // A bar of no length.
        {false, 0.5f, 0.5f, TRect(50, 0, 51, 20), TRect(51, 2, 50, 18)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Axis << " " << c.Position << " rtl " << c.RightToLeft);
        // A new cell for each case, so no layout carries over from the one before.
        TBarStyle cell;
        cell.SetBar(c.Axis, c.Position);
        cell.ViewInfo.SetUseRightToLeftLayout(c.RightToLeft);
        cell.ViewInfo.Calculate(TRect(0, 0, 100, 20));
        EXPECT_EQ(cell.ViewInfo.DataBarAxisBounds(), c.AxisBounds);
        EXPECT_EQ(cell.ViewInfo.DataBarBounds(), c.BarBounds);
        // The bar belongs to the first drawing stage, which is offered only when there is
        // something to draw. The last case has Left 51 beyond Right 50, so it counts as empty.
        EXPECT_EQ(cell.ViewInfo.SupportedDrawingStages().Contains(dsFirst), !c.BarBounds.IsEmpty());
    }
    // No bar: empty rectangles, moved as rectangles.
    TBarStyle empty;
    empty.ViewInfo.Calculate(TRect(0, 0, 100, 20));
    EXPECT_EQ(empty.ViewInfo.DataBarBounds(), TRect());
    empty.ViewInfo.Offset(QPoint(10, 5));
    EXPECT_EQ(empty.ViewInfo.DataBarBounds(), TRect(10, 5, 10, 5));
    // A cell 4 pixels high has no room for a bar.
    TBarStyle low;
    low.SetBar(0, 1);
    // The 2 pixel margins at top and bottom use up the whole height: 4 - 2 - 2 = 0.
    low.ViewInfo.Calculate(TRect(0, 0, 100, 4));
    EXPECT_TRUE(low.ViewInfo.DataBarBounds().IsEmpty());
}

TEST(ConditionalFormattingLayout, IconGeometry)
{
    struct TCase
    {
        int Icon;
        bool RightToLeft;
        TRect Text;
        TRect IconBounds;
        TRect TextAfter;
    };
    // The icon is 16 pixels square with a gap of 2 before the text: the text starts at 16 + 2 =
    // 18, or ends at 100 - 18 = 82 from right to left. The top is (20 - 16) / 2 = 2. Index -1
    // means no icon and leaves the text rectangle whole. In the narrow cell the text's left edge
    // passes its right one.
    const TCase cases[] = {
        {-1, false, TRect(0, 0, 100, 20), TRect(0, 0, 0, 20), TRect(0, 0, 100, 20)},
        {3, false, TRect(0, 0, 100, 20), TRect(0, 2, 16, 18), TRect(18, 0, 100, 20)},
        {3, true, TRect(0, 0, 100, 20), TRect(84, 2, 100, 18), TRect(0, 0, 82, 20)},
        // An odd free height rounds the top down.
        {3, false, TRect(0, 0, 100, 19), TRect(0, 1, 16, 17), TRect(18, 0, 100, 19)},
        // A narrow cell still gets the whole icon.
        {3, false, TRect(0, 0, 10, 20), TRect(0, 2, 16, 18), TRect(18, 0, 10, 20)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Icon << " rtl " << c.RightToLeft);
        TBarStyle cell;
        cell.Style.IconIndex = c.Icon;
        cell.ViewInfo.SetUseRightToLeftLayout(c.RightToLeft);
        cell.ViewInfo.Calculate(c.Text);
        EXPECT_EQ(cell.ViewInfo.IconBounds(), c.IconBounds);
        EXPECT_EQ(cell.ViewInfo.TextRect(), c.TextAfter);
        EXPECT_EQ(cell.ViewInfo.SupportedDrawingStages().Contains(dsSecond), c.Icon >= 0);
    }
}

TEST(ConditionalFormattingLayout, BarAndIconPaintIntoAnImage)
{
    TBarStyle cell;
    cell.SetBar(0, 0.5f);
    cell.Style.DataBar()->Border = clBlue;
    cell.Style.IconIndex = 9; // a green circle
    // The first rectangle places the bar, the second the icon and text. The bar covers x 1 to 50
    // and the icon 60 to 76, so x = 55 lies between them and x = 68 is the icon's middle.
    cell.ViewInfo.Calculate(TRect(0, 0, 100, 20), TRect(60, 0, 100, 20));
    TPaintTarget target(100, 20);
    cell.ViewInfo.Draw(*target.Canvas);
    target.End();
    EXPECT_EQ(target.Pixel(25, 10), clRed) << "inside the bar";
    EXPECT_EQ(target.Pixel(1, 10), clBlue) << "the bar's frame";
    // Right edges are exclusive, so a bar ending at 50 has its frame in column 49.
    EXPECT_EQ(target.Pixel(49, 10), clBlue);
    EXPECT_EQ(target.Pixel(55, 10), clWhite) << "beyond the bar";
    const TColor icon = target.Pixel(68, 10);
    // Comparing channels instead of one exact colour leaves room for shading in the icon.
    EXPECT_GT(uiGetGValue(icon), 2 * uiGetRValue(icon)) << "the circle's middle is green";
}

class TConditionalPainting : public TLayoutFixture
{
};

TEST_F(TConditionalPainting, SheetShowsBarsIconsAndScales)
{
    HideHeaders();
    for (int row = 0; row < 4; ++row)
        Sheet->SetCellValue(row, 0, ecNone, TuiVariant((row + 1) * 25));
    // Rule areas are cell rectangles, column first and with both ends included: this one is column
    // 0, rows 0 to 3. SetCellValue and Element take the row first.
    auto* bar = Sheet->ConditionalFormatting()->Add<TgmSpreadSheetConditionalFormattingRuleDataBar>(TRect(0, 0, 0, 3));
    bar->Style().SetFillMode(dbfmSolid);
    bar->Style().SetPositiveBarColor(clRed);
    Sheet->SetCellValue(0, 1, ecNone, TuiVariant(100));
    auto* icons = Sheet->ConditionalFormatting()->Add<TgmSpreadSheetConditionalFormattingRuleIconSet>(TRect(1, 0, 1, 0));
    icons->SetShowValue(false);

    TgmSpreadSheetTableViewCellViewInfo* half = Element(1, 0);
    ASSERT_NE(half, nullptr);
    ASSERT_NE(half->ConditionalFormattingViewInfo(), nullptr);
    const TRect content = half->GetContentRect(half->CellBounds());
    const TRect barBounds = half->ConditionalFormattingViewInfo()->DataBarBounds();
    EXPECT_EQ(barBounds.Left, content.Left + 1);
    // The bar is measured from zero, not from the smallest value: 50 of 100 gives 0.5, where (50 -
    // 25) / 75 would give a third. nearbyint rounds halves to even by default, as the layout does,
    // so a width of 61 gives 30 and 63 gives 32.
    EXPECT_EQ(barBounds.Right, content.Left + int(std::nearbyint(content.Width() * 0.5)));
    TgmSpreadSheetTableViewCellViewInfo* iconCell = Element(0, 1);
    ASSERT_NE(iconCell->ConditionalFormattingViewInfo(), nullptr);
    EXPECT_EQ(iconCell->Style()->IconIndex, 0) << "the top third's green arrow";
    EXPECT_TRUE(iconCell->DisplayText().isEmpty()) << "the value hidden";

    QImage image(Host.Client.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is read; the canvas, declared after it, goes
        // first.
        QPainter painter(&image);
        TuiCanvas canvas(painter);
        Control->Paint(canvas, Host.Client);
    }
    const int middle = (barBounds.Top + barBounds.Bottom) / 2;
    EXPECT_EQ(uiQColorToColor(image.pixelColor(barBounds.Left + 3, middle)), clRed);
    // Only "not red" is asked for, since the test does not fix what else is painted there.
    EXPECT_NE(uiQColorToColor(image.pixelColor(barBounds.Right + 3, middle)), clRed);
}

TEST_F(TConditionalPainting, MergedCellsShowNoBarOrIcon)
{
    HideHeaders();
    // The merged area's value would earn a full bar and an icon; the style
    // part of the rules (a fill) still reaches it.
    for (int row = 0; row < 3; ++row)
        Sheet->SetCellValue(row, 0, ecNone, TuiVariant((row + 1) * 25));
    Sheet->MergedCells()->Add(TRect(0, 2, 1, 2)); // A3:B3
    auto* bar = Sheet->ConditionalFormatting()->Add<TgmSpreadSheetConditionalFormattingRuleDataBar>(TRect(0, 0, 0, 2));
    bar->Style().SetFillMode(dbfmSolid);
    // The pixel scan at the end looks for exactly this red; with another bar colour it would pass
    // even if a bar were painted.
    bar->Style().SetPositiveBarColor(clRed);
    Sheet->ConditionalFormatting()->Add<TgmSpreadSheetConditionalFormattingRuleIconSet>(TRect(0, 0, 0, 2));

    TgmSpreadSheetTableViewCellViewInfo* plain = Element(1, 0);
    ASSERT_NE(plain, nullptr);
    // Shows that the rules do take effect, so the null results below come from the merge.
    EXPECT_NE(plain->ConditionalFormattingViewInfo(), nullptr) << "an unmerged cell of the rule";
    // Column 1 lies outside both rules' areas but inside the merged one, so both halves are
    // checked.
    for (int column = 0; column < 2; ++column) {
        TgmSpreadSheetTableViewCellViewInfo* merged = Element(2, column);
        ASSERT_NE(merged, nullptr);
        ASSERT_TRUE(merged->IsMerged());
        EXPECT_EQ(merged->ConditionalFormattingViewInfo(), nullptr) << column;
    }

    QImage image(Host.Client.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TuiCanvas canvas(painter);
        Control->Paint(canvas, Host.Client);
    }
    TgmSpreadSheetTableViewCellViewInfo* merged = Element(2, 0);
    const TRect bounds = merged->CellBounds();
    const int middle = (bounds.Top + bounds.Bottom) / 2;
    for (int x = bounds.Left + 1; x < bounds.Right - 1; ++x)
        ASSERT_NE(uiQColorToColor(image.pixelColor(x, middle)), clRed) << x;
}

} // namespace
