// Layout geometry of the worksheet without painting: visible cells for sizes,
// scroll positions, zoom, frozen panes, hidden columns and custom heights;
// points and cell rectangles as inverses; right-to-left mirroring; scrolling.
#include "LayoutFixture.h"

#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/view/HeaderViewInfo.h"

#include <stdexcept>

namespace {

// Columns are 85 pixels wide and rows 20 high unless a case says otherwise;
// headers are hidden, so the cells start at the client's corner.
struct TVisibleCase
{
    const char* Name;
    QRect Client;
    // In percent.
    int Zoom;
    // Index of the last frozen row, so 1 freezes rows 0 and 1; -1 freezes none. FrozenColumn works
    // the same way.
    int FrozenRow;
    int FrozenColumn;
    // The row at the top of the scrollable part, below any frozen rows.
    int FirstRow;
    int FirstColumn;
    int HiddenColumn;     // -1: none
    int TallRow;          // -1: none; else 100 pixels high
    TRect Visible;        // first and last laid-out column (Left, Right) and row (Top, Bottom)
    // Counts whole columns, frozen ones included, while Visible also takes in the one cut by the
    // edge: "plain" lays out columns 0 to 9 but counts nine.
    int VisibleColumnCount;
    int VisibleRowCount;
};

// With frozen panes Visible spans from the first frozen index to the last scrolled one, so "frozen
// rows" gives 0 to 77 for a count of only 30. In "hidden column" the last index is 10 instead of
// 9, because column 1 is passed over.
const TVisibleCase VisibleCases[] = {
    // 800 / 85: nine whole columns, the tenth crosses the edge; 600 / 20 = 30 rows exactly.
    {"plain", QRect(0, 0, 800, 600), 100, -1, -1, 0, 0, -1, -1, TRect(0, 0, 9, 29), 9, 30},
    {"scrolled far down", QRect(0, 0, 800, 600), 100, -1, -1, 1000000, 3, -1, -1, TRect(3, 1000000, 12, 1000029), 9, 30},
    // At 200 % the layout sees half the pixels.
    {"zoom 200", QRect(0, 0, 800, 600), 200, -1, -1, 0, 0, -1, -1, TRect(0, 0, 4, 14), 4, 15},
    // Row 3 of 100 pixels: 160 for rows 0-3, then 22 rows of 20.
    {"tall row", QRect(0, 0, 800, 600), 100, -1, -1, 0, 0, -1, 3, TRect(0, 0, 9, 25), 9, 26},
    // Column 1 takes no room.
    {"hidden column", QRect(0, 0, 800, 600), 100, -1, -1, 0, 0, 1, -1, TRect(0, 0, 10, 29), 9, 30},
    // Rows 0-1 frozen, scrolled to row 50: 40 + 28 x 20 = 600.
    {"frozen rows", QRect(0, 0, 800, 600), 100, 1, -1, 50, 0, -1, -1, TRect(0, 0, 9, 77), 9, 30},
    // Column 0 frozen, scrolled to column 20: 85 + 9 x 85 > 800.
    {"frozen column", QRect(0, 0, 800, 600), 100, -1, 0, 0, 20, -1, -1, TRect(0, 0, 28, 29), 9, 30},
};

// Joins the layout fixture to the table of cases; it needs nothing of its own.
class TVisibleCellsTest : public TLayoutFixture, public ::testing::WithParamInterface<TVisibleCase>
{
};

TEST_P(TVisibleCellsTest, LaysOutTheRowsAndColumnsThatFit)
{
    const TVisibleCase& c = GetParam();
    Host.Client = c.Client;
    HideHeaders();
    Sheet->Options()->SetZoomFactor(c.Zoom);
    Sheet->FreezePanes(c.FrozenRow, c.FrozenColumn);
    // An item is created only when the case asks for one, as -1 is no column.
    if (c.HiddenColumn >= 0)
        Sheet->Columns()->CreateItem(c.HiddenColumn)->SetVisible(false);
    if (c.TallRow >= 0)
        Sheet->Rows()->CreateItem(c.TallRow)->SetSize(100);
    TgmSpreadSheetTableViewInfo* layout = Layout();
    layout->SetFirstScrollableRow(c.FirstRow);
    layout->SetFirstScrollableColumn(c.FirstColumn);
    // Scrolling changes which cells are laid out, so the layout is brought up to date again before
    // it is read.
    layout = Layout();
    EXPECT_EQ(layout->VisibleCells(), c.Visible) << c.Name;
    EXPECT_EQ(layout->VisibleColumnCount(), c.VisibleColumnCount) << c.Name;
    EXPECT_EQ(layout->VisibleRowCount(), c.VisibleRowCount) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Cases, TVisibleCellsTest, ::testing::ValuesIn(VisibleCases),
                         [](const auto& AInfo) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "zoom 200" becomes "zoom_200". Two cases must not end up
                             // with the same name.
                             std::string name = AInfo.param.Name;
                             // isalnum is undefined for negative values, which a plain char can
                             // hold, hence the cast.
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

using TTableViewLayout = TLayoutFixture;

TEST_F(TTableViewLayout, FrozenPanesCutThePlaneIntoFour)
{
    HideHeaders();
    // The arguments are the last frozen row and column: rows 0 to 3 and columns 0 and 1 stay in
    // place.
    Sheet->FreezePanes(3, 1);
    TgmSpreadSheetTableViewInfo* layout = Layout();
    layout->SetFirstScrollableRow(10);
    layout->SetFirstScrollableColumn(5);
    layout = Layout();
    ASSERT_EQ(layout->GetPaneCount(), 4);
    // Two frozen columns of 85 and four frozen rows of 20.
    EXPECT_EQ(layout->FrozenColumnSeparatorPosition(), 170);
    EXPECT_EQ(layout->FrozenRowSeparatorPosition(), 80);
    // The width scrolled out of sight: columns 2, 3 and 4, between the last frozen column and
    // column 5. For the rows it is 4 to 9, six rows of 20.
    EXPECT_EQ(layout->FirstScrollableColumnOffset(), 3 * 85);
    EXPECT_EQ(layout->FirstScrollableRowOffset(), 6 * 20);
    // Pane 3 is the bottom-right one, which scrolls both ways and so takes both offsets. Pane 0 is
    // the frozen corner.
    EXPECT_EQ(layout->GetPaneContentOffset(3), QPoint(255, 120));
    EXPECT_EQ(layout->GetPaneBounds(0), TRect(0, 0, 170, 80));
    EXPECT_EQ(layout->GetPaneBounds(3), TRect(170, 80, 800, 600));
    // A separator per frozen axis.
    EXPECT_EQ(layout->BackgroundCells().Count(), 2);
}

TEST_F(TTableViewLayout, CellAtPointAndCellRectangleAreInverses)
{
    Sheet->FreezePanes(2, 1);
    // The odd row and column sizes lie in the scrolled part, so a conversion that assumed the
    // default sizes would miss the cells after them.
    Sheet->Rows()->CreateItem(14)->SetSize(45);
    Sheet->Columns()->CreateItem(7)->SetSize(30);
    TgmSpreadSheetTableViewInfo* layout = Layout();
    layout->SetFirstScrollableRow(12);
    layout->SetFirstScrollableColumn(6);
    layout = Layout();
    // x is the column and y the row. The points cover all four panes: {1, 2} is in the frozen
    // corner, {7, 14} in the scrolled part, {0, 15} beside the frozen column and {8, 1} in the
    // frozen rows.
    const QPoint cells[] = {{0, 0}, {1, 2}, {6, 12}, {7, 14}, {9, 20}, {0, 15}, {8, 1}};
    for (const QPoint& cell : cells) {
        const int column = cell.x(), row = cell.y();
        const TRect screen = layout->ContentRectToScreenRect(layout->GetCellBounds(row, column));
        // Tries two opposite corners of each cell. Right and bottom lie just past the rectangle
        // and its last pixel is the grid line, so two pixels back is still inside the cell.
        for (const QPoint& p : {QPoint(screen.Left + 1, screen.Top + 1), QPoint(screen.Right - 2, screen.Bottom - 2)}) {
            // Starts at -2 because -1 is the answer for no cell; a result that was never written
            // shows up as itself.
            int hitRow = -2, hitColumn = -2;
            layout->GetCellAtPos(p, hitRow, hitColumn);
            EXPECT_EQ(hitRow, row) << "cell " << column << "," << row;
            EXPECT_EQ(hitColumn, column) << "cell " << column << "," << row;
        }
    }
    int row = 0, column = 0;
    layout->GetCellAtPos(QPoint(2, 300), row, column);
    EXPECT_EQ(column, -1) << "left of the cells, on the row header";
    // With the last argument set, a point outside the cells is moved to the closest one instead of
    // giving -1.
    layout->GetCellAtPos(QPoint(2, 300), row, column, true);
    EXPECT_EQ(column, 0) << "the nearest cell";
}

TEST_F(TTableViewLayout, RowHeaderWidthFollowsTheDigitsOfTheLastVisibleRow)
{
    TgmSpreadSheetTableViewInfo* layout = Layout();
    const int narrow = layout->HeaderSize().width();
    // Row numbers are one more than the index, so the view starts at 99991 and runs past 100000.
    // The wider numbers need a wider header, and the cells must start where it ends.
    layout->SetFirstScrollableRow(99990);
    layout = Layout();
    EXPECT_GT(layout->HeaderSize().width(), narrow);
    EXPECT_EQ(layout->CellsArea().Left, layout->HeaderSize().width());
}

TEST_F(TTableViewLayout, RightToLeftMirrorsTheColumns)
{
    HideHeaders();
    Sheet->Options()->SetRightToLeftLayout(bTrue);
    TgmSpreadSheetTableViewInfo* layout = Layout();
    ASSERT_TRUE(layout->IsRightToLeftLayout());
    // Column A's header sits at the right edge.
    const TRect first = layout->ColumnHeader(1)->Bounds();
    EXPECT_EQ(first.Right, 800);
    EXPECT_EQ(first.Left, 800 - 85);
    int row = -1, column = -1;
    // Column A covers x from 715 to 800 and B the 85 pixels to the left of it, so 760 falls in A
    // and 700 in B. A y of 30 is in the second row.
    layout->GetCellAtPos(QPoint(760, 30), row, column);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 1);
    layout->GetCellAtPos(QPoint(700, 30), row, column);
    EXPECT_EQ(column, 1);
}

TEST_F(TTableViewLayout, HeadersMarkHiddenNeighboursAndResizeZones)
{
    Sheet->Columns()->CreateItem(2)->SetVisible(false);
    Sheet->Columns()->CreateItem(5)->SetSize(8);
    TgmSpreadSheetTableViewInfo* layout = Layout();
    TgmSpreadSheetTableViewHeaderCellViewInfo* d = nullptr;
    TgmSpreadSheetTableViewHeaderCellViewInfo* e = nullptr;
    // Headers are found by their column index, because the hidden column C shifts their positions
    // in the list.
    for (int i = 0; i < layout->ColumnsHeader().Count(); ++i) {
        auto* header = layout->ColumnHeader(i);
        if (header->Index() == 3)
            d = header;
        if (header->Index() == 4)
            e = header;
        EXPECT_NE(header->Index(), 2) << "a hidden column gets no header";
    }
    ASSERT_TRUE(d && e);
    // The extra left border on D is the mark that a hidden column lies before it.
    EXPECT_TRUE(d->Borders().Contains(bLeft));
    EXPECT_EQ(d->DisplayText(), QStringLiteral("D"));
    // E's neighbour F is narrower than 10 pixels: the zone is 5 wide and
    // ends at the boundary.
    TgmSpreadSheetTableViewHitTest hit(Sheet);
    hit.Calculate(QPoint(e->Bounds().Right - 1, e->Bounds().Top + 2));
    EXPECT_TRUE(hit.HitAtColumnHeader());
    EXPECT_TRUE(hit.HitAtResizeArea());
    EXPECT_EQ(hit.HitObject(), e);
    // One pixel past the boundary belongs to F, so E's zone must not reach into it.
    hit.Calculate(QPoint(e->Bounds().Right + 1, e->Bounds().Top + 2));
    EXPECT_FALSE(hit.HitAtResizeArea());
}

TEST_F(TTableViewLayout, HitTestFindsCellsInEveryPane)
{
    HideHeaders();
    Sheet->FreezePanes(4, 1);
    TgmSpreadSheetTableViewInfo* layout = Layout();
    layout->SetFirstScrollableRow(20);
    layout->SetFirstScrollableColumn(10);
    TgmSpreadSheetTableViewHitTest hit(Sheet);
    // Bottom-right pane: the point plus the scrolled-away offset.
    hit.Calculate(QPoint(2 * 85 + 10, 5 * 20 + 10));
    ASSERT_TRUE(hit.HitAtCell());
    // The cast holds only for a hit on a cell, which is why the check above stops the test.
    auto* cell = static_cast<TgmSpreadSheetTableViewCellViewInfo*>(hit.HitObject());
    EXPECT_EQ(cell->Column(), 10);
    EXPECT_EQ(cell->Row(), 20);
    hit.Calculate(QPoint(10, 10));
    ASSERT_TRUE(hit.HitAtCell());
    cell = static_cast<TgmSpreadSheetTableViewCellViewInfo*>(hit.HitObject());
    EXPECT_EQ(cell->Column(), 0);
    EXPECT_EQ(cell->Row(), 0);
}

TEST_F(TTableViewLayout, ScrollingClampsAndSkipsHiddenRows)
{
    Sheet->FreezePanes(-1, 2);
    TgmSpreadSheetTableViewInfo* layout = Layout();
    // A position far past the last column is brought back to a limit, not refused.
    layout->SetFirstScrollableColumn(20000);
    EXPECT_EQ(layout->FirstScrollableColumn(), 16382 - 2);
    layout->SetFirstScrollableColumn(0);
    // Columns 0 to 2 are frozen, so scrolling to 0 stops at the first column after them.
    EXPECT_EQ(layout->FirstScrollableColumn(), 3);

    Sheet->UnfreezePanes();
    Sheet->Rows()->SetItemsVisible(6, 8, false);
    layout = Layout();
    layout->SetFirstScrollableRow(5);
    int pos = 0;
    // The position is passed by reference and receives the row that scrolling ended on. Rows 6 to
    // 8 are hidden, so one line down from 5 is 9.
    layout->Scroll(true, scLineDown, pos);
    EXPECT_EQ(layout->FirstScrollableRow(), 9);
    EXPECT_EQ(pos, 9);
    // Read before the scroll, as a page is measured by the rows visible at the start of it.
    const int visibleRows = layout->VisibleRowCount();
    layout->Scroll(true, scPageDown, pos);
    EXPECT_EQ(layout->FirstScrollableRow(), 9 + visibleRows);
    // For tracking the position is also an input: it is assigned in the call and names the row to
    // go to.
    layout->Scroll(true, scTrack, pos = 1000000);
    EXPECT_EQ(layout->FirstScrollableRow(), 1000000);
    EXPECT_EQ(Layout()->VisibleCells().Top, 1000000);
}

// A skin whose header metrics fail: the layout must not be left half built.
class TFailingLookAndFeel : public TuiLookAndFeelPainter
{
public:
    // The layout asks for header widths while it calculates, so every calculation with this
    // painter throws.
    int HeaderWidth(const QFont&, const QString&) const override { throw std::runtime_error("no metrics"); }
};

TEST_F(TTableViewLayout, FailedCalculationLeavesTheLayoutDirty)
{
    // A local object that the control points to for a while, so it has to be taken out of the
    // control before the test ends.
    TFailingLookAndFeel failing;
    // The active sheet lays out at once, and fails.
    EXPECT_THROW(Control->SetLookAndFeelPainter(&failing), std::runtime_error);
    auto* layout = static_cast<TgmSpreadSheetTableViewInfo*>(Sheet->ViewInfo());
    EXPECT_TRUE(layout->IsDirty());
    EXPECT_THROW(layout->Calculate(), std::runtime_error);
    // Staying dirty makes the next use calculate again instead of reading what the failed attempt
    // left.
    EXPECT_TRUE(layout->IsDirty());
    // Painting skips the sheet and still paints the background.
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    // Black to begin with, so the background colour found below can only come from the painting.
    image.fill(Qt::black);
    {
        // The painter has to be finished before the image is read, hence the inner scope.
        QPainter painter(&image);
        TuiCanvas canvas(painter);
        Control->Paint(canvas, QRect(0, 0, 200, 100));
    }
    EXPECT_EQ(uiQColorToColor(image.pixelColor(100, 50)),
              uiColorToRGB(Control->Styles().GetBackgroundStyle().Color));
    // Null brings back a painter that works, and the same sheet then lays out normally.
    Control->SetLookAndFeelPainter(nullptr);
    EXPECT_FALSE(Layout()->IsDirty());
}

} // namespace

namespace {

TEST_F(TTableViewLayout, RowsFittingTheirHeightsDoNotLayOutTwice)
{
    TgmSpreadSheetCell* cell = Sheet->CreateCell(0, 0);
    // Wrapping makes the row grow to fit its text, so its height changes while the layout is being
    // worked out.
    cell->Style()->SetWordWrap(true);
    cell->SetText(QStringLiteral("a wrapped text of several words in a narrow column"));
    TgmSpreadSheetTableViewInfo* layout = Layout();
    int previous = -1;
    for (int i = 0; i < layout->RowsHeader().Count(); ++i) {
        const int index = static_cast<TgmSpreadSheetTableViewHeaderCellViewInfo*>(layout->RowsHeader().Items(i))->Index();
        // Strictly rising indexes: a second pass that added its headers to those of the first
        // would repeat a row.
        EXPECT_GT(index, previous);
        previous = index;
    }
    // One cell for each row and column. The column headers include the corner, which has no cells,
    // so it is taken off.
    EXPECT_EQ(layout->Cells().Count(), layout->RowsHeader().Count() * (layout->ColumnsHeader().Count() - 1));
}

} // namespace
