// The border shared by two neighbouring cells, and the style an empty
// crossing of a styled row and column shows.
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/FakeCellStyle.h"
#include "spreadsheet/view/NeighborCellStyle.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

constexpr TColor FakeRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;

TEST(SharedBorderTest, TheHeavierBorderOfAnEdgeWins)
{
    // One row of the table: the border a cell has on Side, the border its neighbour has on the
    // side that faces it, and the style and colour the shared edge must end up with.
    struct TCase
    {
        const char* Name;
        TuiBorder Side;
        TgmSpreadSheetCellBorderStyle OwnStyle;
        TColor OwnColor;
        TgmSpreadSheetCellBorderStyle NeighborStyle; // on the facing side
        TColor NeighborColor;
        TgmSpreadSheetCellBorderStyle Style;
        TColor Color;
    };
    // Taken together the rows rank default, none, hair, thin, thick and double from light to
    // heavy, with medium above thin. The heavier border brings its own colour along. On a tie the
    // cell's own colour stays unless it is clDefault, in which case the neighbour's is used. When
    // neither side has a border, the colour is reset to clDefault even though both sides carry
    // one.
    const TCase cases[] = {
        {"thin against medium", bLeft, sscbsThin, FakeRed, sscbsMedium, clBlue, sscbsMedium, clBlue},
        {"thick against thin", bRight, sscbsThick, FakeRed, sscbsThin, clBlue, sscbsThick, FakeRed},
        {"none beats no border", bTop, sscbsDefault, clDefault, sscbsNone, clBlue, sscbsNone, clBlue},
        {"hair beats none", bBottom, sscbsHair, FakeRed, sscbsNone, clBlue, sscbsHair, FakeRed},
        {"double beats everything", bTop, sscbsThick, FakeRed, sscbsDouble, clBlue, sscbsDouble, clBlue},
        {"equal weight, own default colour", bLeft, sscbsDashed, clDefault, sscbsDashed, clBlue, sscbsDashed, clBlue},
        {"equal weight, own colour", bLeft, sscbsDashed, FakeRed, sscbsDashed, clBlue, sscbsDashed, FakeRed},
        {"no border has the default colour", bRight, sscbsDefault, FakeRed, sscbsDefault, clBlue, sscbsDefault,
         clDefault},
    };
    // Indexed by TuiBorder, so it relies on bLeft, bTop, bRight and bBottom having the values 0 to
    // 3 in that order: facing[bLeft] is bRight, facing[bTop] is bBottom.
    constexpr TuiBorder facing[] = {bRight, bBottom, bLeft, bTop};
    for (const TCase& c : cases) {
        // Both handles are built anew for each case, so that a side set by one case cannot leak
        // into the next.
        TgmSpreadSheetBordersHandle own;
        TgmSpreadSheetBordersHandle neighbor;
        own.BorderStyle[c.Side] = c.OwnStyle;
        own.BorderColor[c.Side] = c.OwnColor;
        neighbor.BorderStyle[facing[c.Side]] = c.NeighborStyle;
        neighbor.BorderColor[facing[c.Side]] = c.NeighborColor;
        // The neighbour's other sides do not take part.
        neighbor.BorderStyle[c.Side] = sscbsDouble;
        // Starts as 0, which is neither FakeRed nor clBlue, so a call that left the colour
        // unwritten would fail the rows expecting one of them.
        TColor color = 0;
        TgmSpreadSheetCellBorderStyle style = sscbsDefault;
        gmSpreadSheetResolveSharedBorder(c.Side, own, neighbor, color, style);
        EXPECT_EQ(style, c.Style) << c.Name;
        EXPECT_EQ(color, c.Color) << c.Name;
    }
}

struct FakeCellStyleTest : ::testing::Test
{
    TgmSpreadSheet book;
    // Taken from book, which therefore has to be declared first.
    TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();
};

TEST_F(FakeCellStyleTest, AFilledRowOverADefaultColumnHidesTheGridLines)
{
    TgmSpreadSheetTableRow* row = sheet->Rows()->CreateItem(2);
    row->Style()->Brush()->SetBackgroundColor(FakeRed);
    TgmSpreadSheetTableColumn* column = sheet->Columns()->CreateItem(3);
    column->SetSize(40); // an item without a style of its own
    // A bordered neighbour below gives its top border to the shared edge.
    sheet->CreateCell(3, 3)->Style()->Borders(bTop)->SetStyle(sscbsThick);
    sheet->GetCell(3, 3)->Style()->Borders(bTop)->SetColor(clBlue);

    TgmSpreadSheetFakeCellStyle fake(sheet);
    // The crossing is row 2, column 3, so the cell at row 3, column 3 is its lower neighbour.
    fake.Calculate(*row, *column);
    EXPECT_EQ(fake.Brush()->BackgroundColor(), FakeRed);
    // The three sides without any border turn into sscbsNone under the fill. The bottom edge is
    // resolved against the neighbour, whose thick blue border outweighs that.
    EXPECT_EQ(fake.Borders(bLeft)->Style(), sscbsNone);
    EXPECT_EQ(fake.Borders(bTop)->Style(), sscbsNone);
    EXPECT_EQ(fake.Borders(bRight)->Style(), sscbsNone);
    EXPECT_EQ(fake.Borders(bBottom)->Style(), sscbsThick);
    EXPECT_EQ(fake.Borders(bBottom)->Color(), clBlue);

    // The fake style changes nothing it was made from.
    EXPECT_EQ(row->StyleHandle()->Borders(), book.CellStyles()->DefaultStyle()->Borders());
    EXPECT_TRUE(column->IsDefaultStyle());
    EXPECT_EQ(sheet->GetCell(2, 3), nullptr);
    EXPECT_FALSE(fake.Handle()->IsDefault());
}

TEST_F(FakeCellStyleTest, AStyledRowOverAStyledColumnTakesTheColumnsSideBorders)
{
    TgmSpreadSheetTableRow* row = sheet->Rows()->CreateItem(0);
    TgmSpreadSheetTableColumn* column = sheet->Columns()->CreateItem(0);
    column->Style()->Borders(bLeft)->SetStyle(sscbsMedium);
    // Set only to be ignored: the checks below expect the left border of the column in the result
    // but not this top one.
    column->Style()->Borders(bTop)->SetStyle(sscbsMedium);
    // Word wrap is set on the row alone and the borders on the column alone, so each value in the
    // result shows which of the two it came from.
    row->Style()->SetWordWrap(true);
    sheet->DeleteAllCells(); // leave the crossing empty
    TgmSpreadSheetFakeCellStyle fake(sheet);
    fake.Calculate(*row, *column);
    EXPECT_TRUE(fake.WordWrap());
    EXPECT_EQ(fake.Borders(bLeft)->Style(), sscbsMedium);
    EXPECT_EQ(fake.Borders(bTop)->Style(), sscbsDefault) << "top and bottom come from the row";

    // Reused for another crossing it shows that one only.
    TgmSpreadSheetTableColumn* plain = sheet->Columns()->CreateItem(5);
    plain->Style()->SetLocked(false);
    TgmSpreadSheetTableRow* other = sheet->Rows()->CreateItem(9);
    // A size gives the row no style, so the unlocked flag checked below can only come from column
    // 5.
    other->SetSize(30);
    // The same object was last used for crossing 0,0. Its word wrap and medium left border must
    // not survive this second call.
    fake.Calculate(*other, *plain);
    EXPECT_FALSE(fake.WordWrap());
    EXPECT_FALSE(fake.Locked());
    EXPECT_EQ(fake.Borders(bLeft)->Style(), sscbsDefault);
}

TEST_F(FakeCellStyleTest, NeighborStyleFollowsTheSheetsRule)
{
    TgmSpreadSheetCellStyleHandle* defaultStyle = book.CellStyles()->DefaultStyle();
    TgmSpreadSheetTableColumn* column = sheet->Columns()->CreateItem(4);
    column->Style()->SetWordWrap(true);
    // The arguments are row, column and side, and the result is the style of the cell beyond that
    // side. Right of column 3 lies column 4, where row 0 has no cell, so the column's style
    // answers. Right of column 4 nothing is styled, and the default answers.
    EXPECT_EQ(gmSpreadSheetGetNeighborCellStyleHandle(*sheet, 0, 3, bRight), column->StyleHandle());
    EXPECT_EQ(gmSpreadSheetGetNeighborCellStyleHandle(*sheet, 0, 4, bRight), defaultStyle);
    EXPECT_EQ(gmSpreadSheetGetNeighborCellStyleHandle(*sheet, 0, 4, bTop), defaultStyle) << "above the sheet";
    EXPECT_EQ(gmSpreadSheetGetNeighborCellStyleHandle(*sheet, 5, 0, bLeft), defaultStyle) << "left of the sheet";
    TgmSpreadSheetCell* cell = sheet->CreateCell(7, 4);
    // Gives the cell a style that can be told from the one of column 4. Seen from row 6, the cell
    // below then has to win over its column.
    cell->Style()->SetLocked(false);
    EXPECT_EQ(gmSpreadSheetGetNeighborCellStyleHandle(*sheet, 6, 4, bBottom), cell->StyleHandle());
}

} // namespace
