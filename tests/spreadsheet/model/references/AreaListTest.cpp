/*
 * Exercises the ordered list of cell areas: reading and writing its text form, geometric queries,
 * equality, and change reports. Areas are zero-based rectangles of left column, top row, right
 * column and bottom row, with a marker as the far end of whole rows and columns. Text is parsed
 * into areas, and writing them out again gives a normal form that must read back as an equal list.
 */
#include "platform/Exception.h"
#include "spreadsheet/model/references/AreaList.h"
#include "spreadsheet/model/base/Areas.h"

#include <gtest/gtest.h>

namespace {

constexpr int Whole = gmSpreadSheetAllItemsIndex;

std::vector<TRect> Areas(const TgmSpreadSheetAreaList& AList) { return {AList.begin(), AList.end()}; }

TEST(AreaList, FromAndToText)
{
    struct
    {
        const char* Text;
        std::vector<TRect> Areas;
        // May differ from Text: parts that are no area are dropped, "$" signs vanish, letters
        // become capitals, and a lone "XX" is written "XX:XX".
        const char* Written;
    } cases[] = {
        {"A1:B2;C3;1A", {TRect(0, 0, 1, 1), TRect(2, 2, 2, 2)}, "A1:B2;C3"},
        {"XX", {TRect(647, 0, 647, Whole)}, "XX:XX"},
        {"2:4;B:D", {TRect(0, 1, Whole, 3), TRect(1, 0, 3, Whole)}, "2:4;B:D"},
        {"$A$1:$XFD$1048576", {TRect(0, 0, 16383, 1048575)}, "A1:XFD1048576"},
        {"", {}, ""},
        {";;", {}, ""},
        // Not areas inside the sheet: reversed, beyond the last column or
        // row, row 0, R1C1 text, blanks.
        {"B2:A1;ZZZ1;A1:XFE1;A1048577;A0;R1C1; A1", {}, ""},
        {"a1;B1048576", {TRect(0, 0, 0, 0), TRect(1, 1048575, 1, 1048575)}, "A1;B1048576"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TgmSpreadSheetAreaList list;
        list.AssignFromString(c.Text);
        EXPECT_EQ(Areas(list), c.Areas);
        EXPECT_EQ(list.ToString().toStdString(), c.Written);
        TgmSpreadSheetAreaList again;
        again.AssignFromString(list.ToString());
        EXPECT_TRUE(again.Equals(list));
    }
}

TEST(AreaList, Queries)
{
    TgmSpreadSheetAreaList list;
    // An empty list answers the rectangle of cell A1, so the bounds alone cannot tell an empty
    // list from one holding A1.
    EXPECT_EQ(list.BoundingRect(), TRect(0, 0, 0, 0));
    EXPECT_FALSE(list.Contains(0, 0));
    list.AssignFromString("A1:B2;D4");
    EXPECT_EQ(list.BoundingRect(), TRect(0, 0, 3, 3));
    EXPECT_TRUE(list.Contains(1, 1));
    EXPECT_TRUE(list.Contains(3, 3));
    EXPECT_FALSE(list.Contains(2, 2)); // inside the bounds, in no area
    EXPECT_TRUE(list.Intersects(TRect(3, 3, 9, 9)));
    // Column 2, rows 2 to 9 overlaps the bounds but neither area, so the test must go area by
    // area.
    EXPECT_FALSE(list.Intersects(TRect(2, 2, 2, 9)));

    list.AssignFromString("C:C;B5");
    EXPECT_EQ(list.BoundingRect(), TRect(1, 0, 2, Whole));
    // Contains takes the row first, unlike TRect: this is the last row of column C.
    EXPECT_TRUE(list.Contains(1048575, 2));
}

TEST(AreaList, EqualityIsOrdered)
{
    TgmSpreadSheetAreaList a, b;
    a.AssignFromString("A1;B2");
    b.AssignFromString("B2;A1");
    EXPECT_FALSE(a.Equals(b));
    b.Assign(a);
    EXPECT_TRUE(a == b);
    // The list is now A1, B2, A1: a repeated area is kept, not merged.
    b.Add(TRect(0, 0, 0, 0));
    EXPECT_FALSE(a == b);
}

TEST(AreaList, ChangesAreReportedCloneIsSilent)
{
    TgmSpreadSheetAreaList list;
    int changes = 0;
    list.OnChange = [&](TgmSpreadSheetAreaList& l) {
        EXPECT_EQ(&l, &list);
        ++changes;
    };
    list.Add(TRect(0, 0, 1, 1));
    list.Insert(0, TRect(5, 5, 5, 5));
    EXPECT_EQ(list[0], TRect(5, 5, 5, 5));
    EXPECT_EQ(list.Extract(1), TRect(0, 0, 1, 1));
    list.AssignFromString("A1;B2;C3");
    list.Delete(0);
    // Add, Insert, Extract, AssignFromString and Delete report once each, although the assigned
    // text holds three areas.
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(list.ToString().toStdString(), "B2;C3");

    TgmSpreadSheetAreaList copy = list.Clone();
    EXPECT_FALSE(copy.OnChange);
    EXPECT_TRUE(copy.Equals(list));
    copy.Clear();
    EXPECT_EQ(changes, 5);
    list.Clear();
    EXPECT_EQ(changes, 6);

    EXPECT_THROW(list.Item(0), EuiArgumentOutOfRange);
    EXPECT_THROW(list.Delete(-1), EuiArgumentOutOfRange);
    // The list is empty by now, so position 1 lies beyond its end.
    EXPECT_THROW(list.Insert(1, TRect()), EuiArgumentOutOfRange);
}

} // namespace
