/*
 * Checks the free functions on cell areas: intersection, normalising, counting rows and columns,
 * and tests for whole rows, whole columns and single cells. Areas include both edges, and an
 * open-ended side carries a marker instead of the last index, so functions must cope with both
 * forms.
 */
#include "spreadsheet/model/base/Areas.h"

#include <gtest/gtest.h>

namespace {

constexpr int AreaWhole = gmSpreadSheetAllItemsIndex;

TEST(ReferenceArea, Intersection)
{
    struct
    {
        TRect A, B;
        bool Overlap;
        TRect Common;
    } cases[] = {
        {TRect(0, 0, 3, 3), TRect(2, 2, 5, 5), true, TRect(2, 2, 3, 3)},
        {TRect(0, 0, 3, 3), TRect(3, 3, 3, 3), true, TRect(3, 3, 3, 3)}, // edges are inclusive
        {TRect(0, 0, 3, 3), TRect(4, 0, 5, 3), false, TRect()},
        {TRect(1, 0, 1, AreaWhole), TRect(0, 5, AreaWhole, 5), true, TRect(1, 5, 1, 5)},
    };
    for (const auto& c : cases) {
        // Starts with a value no case expects, which shows that the result is written even without
        // an overlap, when it becomes TRect().
        TRect common(9, 9, 9, 9);
        EXPECT_EQ(gmSpreadSheetIntersectAreas(c.A, c.B, common), c.Overlap);
        EXPECT_EQ(common, c.Common);
    }
}

TEST(ReferenceArea, ValidateOrdersAndClamps)
{
    EXPECT_EQ(gmSpreadSheetValidateArea(TRect(5, 9, 2, 3)), TRect(2, 3, 5, 9));
    // Column -4 rises to 0, column 20000 drops to 16383, and the marker becomes the last row,
    // 1048575.
    EXPECT_EQ(gmSpreadSheetValidateArea(TRect(-4, 0, 20000, AreaWhole)), TRect(0, 0, 16383, 1048575));
    // Widened before adding one, so that the sum is not bound to the range of int.
    EXPECT_EQ(gmSpreadSheetAreaRowCount(TRect(0, 0, 0, AreaWhole)), qint64(AreaWhole) + 1);
    EXPECT_EQ(gmSpreadSheetAreaRowCount(gmSpreadSheetValidateArea(TRect(0, 0, 0, AreaWhole))), 1048576);
    // Left 3 and right 2 give 2 - 3 + 1 = 0 columns; counting does not reorder the edges.
    EXPECT_EQ(gmSpreadSheetAreaColumnCount(TRect(3, 0, 2, 0)), 0);
}

TEST(ReferenceArea, WholeRowsColumnsAndCells)
{
    EXPECT_TRUE(gmSpreadSheetIsEntireColumn(TRect(1, 0, 3, AreaWhole)));
    EXPECT_TRUE(gmSpreadSheetIsEntireColumn(TRect(1, 0, 3, 1048575)));
    EXPECT_FALSE(gmSpreadSheetIsEntireColumn(TRect(1, 1, 3, AreaWhole)));
    EXPECT_TRUE(gmSpreadSheetIsEntireRow(TRect(0, 4, 16383, 4)));
    EXPECT_FALSE(gmSpreadSheetIsEntireRow(TRect(0, 4, 16382, 4)));
    // The cell is given as row, then column: row 4, column 3 is the bottom right corner.
    EXPECT_TRUE(gmSpreadSheetAreaContainsCell(TRect(1, 2, 3, 4), 4, 3));
    EXPECT_FALSE(gmSpreadSheetAreaContainsCell(TRect(1, 2, 3, 4), 5, 3));
    EXPECT_FALSE(gmSpreadSheetAreaContainsCell(TRect(1, 2, 3, 4), 2, 0));
}

} // namespace
