// The worksheet hit test: unzooming, empty places, the cursors the elements
// answer and the data an outline level button adds.
#include "LayoutFixture.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/view/HeaderViewInfo.h"
#include "spreadsheet/view/HitTest.h"

namespace {

class THitTest : public TLayoutFixture
{
};

TEST_F(THitTest, UnzoomsThePointBySheetZoom)
{
    Sheet->Options()->SetZoomFactor(50);
    TgmSpreadSheetTableViewHitTest hit(Sheet);
    hit.Calculate(QPoint(100, 40));
    EXPECT_EQ(hit.HitPoint(), QPoint(100, 40));
    // At 50 percent each coordinate doubles. At 75 percent, below, 300 becomes 400 and 100 becomes
    // 133, the fraction being dropped.
    EXPECT_EQ(hit.ActualHitPoint(), QPoint(200, 80));
    Sheet->Options()->SetZoomFactor(75);
    hit.Calculate(QPoint(300, 100));
    EXPECT_EQ(hit.ActualHitPoint(), QPoint(400, 133));
}

TEST_F(THitTest, NothingUnderThePointLeavesTheDefaults)
{
    Layout();
    TgmSpreadSheetTableViewHitTest hit(Sheet);
    // GetCursor calculates the hit for the point it is given, so the hit code and object read next
    // belong to this point.
    EXPECT_EQ(hit.GetCursor(QPoint(-50, -50)), crDefault);
    EXPECT_EQ(hit.HitCode(), 0u);
    EXPECT_EQ(hit.HitObject(), nullptr);
    EXPECT_EQ(hit.GetDragAndDropObjectClass(QPoint(-50, -50)), nullptr);
    EXPECT_EQ(hit.GetPopupMenuClass(QPoint(-50, -50)), nullptr);
}

TEST_F(THitTest, HeadersAnswerTheirCursors)
{
    TgmSpreadSheetTableViewInfo* layout = Layout();
    // Header 0 is the corner, so the headers of the sheet's columns start at 1 and header 2 has
    // column index 1.
    TgmSpreadSheetTableViewHeaderCellViewInfo* b = layout->ColumnHeader(2);
    ASSERT_EQ(b->Index(), 1);
    TgmSpreadSheetTableViewHitTest hit(Sheet);
    const int midY = (b->Bounds().Top + b->Bounds().Bottom) / 2;
    EXPECT_EQ(hit.GetCursor(QPoint(b->Bounds().Left + 10, midY)), crgmSpreadSheetDownArrow);
    // One pixel inside the right edge is already the resize area, while 10 pixels from the left
    // edge still selects the column.
    EXPECT_EQ(hit.GetCursor(QPoint(b->Bounds().Right - 1, midY)), crUiHorzSize);
    EXPECT_TRUE(hit.HitAtResizeArea());
    TgmSpreadSheetTableViewHeaderCellViewInfo* row3 = layout->RowHeader(3);
    EXPECT_EQ(hit.GetCursor(QPoint(row3->Bounds().Left + 5, row3->Bounds().Bottom - 1)), crUiVertSize);
    EXPECT_TRUE(hit.HitAtRowHeader());
    // The corner selects everything.
    TgmSpreadSheetTableViewHeaderCellViewInfo* corner = layout->ColumnHeader(0);
    EXPECT_EQ(hit.GetCursor(QPoint(corner->Bounds().Left + 2, corner->Bounds().Top + 2)), crgmSpreadSheetCross);
}

TEST_F(THitTest, LevelButtonCarriesItsLevelFromZero)
{
    Sheet->Rows()->Groups()->Add(2, 5);
    TgmSpreadSheetTableViewInfo* layout = Layout();
    // Stops the test here if the group brought no grouping area, as the search below would have
    // nothing to find.
    ASSERT_NE(layout->GroupingAreaLeft(), nullptr);
    TgmSpreadSheetTableViewHitTest hit(Sheet);
    // The level buttons sit in the corner where the two header bands and
    // the grouping area meet: search it for the button that shows 2.
    bool found = false;
    for (int y = 0; y < layout->CellsArea().Top && !found; ++y)
        for (int x = 0; x < layout->CellsArea().Left && !found; ++x) {
            hit.Calculate(QPoint(x, y));
            // Other expand buttons may be hit on the way, so the data picks the right one: levels
            // count from zero, and the button showing 2 carries 1.
            if (hit.HitAtExpandButton() && hit.HitObjectData() == 1) {
                found = true;
                EXPECT_TRUE(hit.HitAtGroupingArea());
            }
        }
    // Without this check the test would pass when no button was found, because the expectation
    // inside the loop would not run.
    EXPECT_TRUE(found);
}

} // namespace
