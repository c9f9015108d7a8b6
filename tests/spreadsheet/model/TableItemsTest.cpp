// Sizes, visibility and the pixel geometry of rows and columns.
#include "support/TableItemsFakeSheet.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>

namespace {

using TableItemsTest = TTableItemsFixture;

TEST_F(TableItemsTest, GeometryWithDefaultAndCustomWidths)
{
    EXPECT_EQ(Columns.GetPosition(3), 255);
    EXPECT_EQ(Columns.GetDistance(0, 2), 255);
    EXPECT_EQ(Columns.GetPosition(0), 0);
    EXPECT_EQ(Columns.GetPosition(-4), 0);
    EXPECT_EQ(Columns.GetDistance(3, 2), 0);

    Columns.CreateItem(1)->SetSize(40);
    EXPECT_EQ(Columns.GetPosition(3), 210);
    EXPECT_EQ(Columns.GetPosition(2), 125);
    EXPECT_EQ(Columns.GetDistance(1, 1), 40);

    // Column 0 frozen: everything after it moves by the separator width - 1.
    Sheet.FrozenColumn = 0;
    Sheet.SeparatorWidth = 4;
    EXPECT_EQ(Columns.GetPosition(3), 213);
    EXPECT_EQ(Columns.GetPosition(1), 88);
    EXPECT_EQ(Columns.GetPosition(0), 0);
    EXPECT_EQ(Columns.GetDistance(0, 2), 210);

    // Rows: the last row's start sums a million rows without walking them.
    EXPECT_EQ(Rows.GetPosition(gmMaxRowIndex), qint64(gmMaxRowIndex) * 20);
    Rows.CreateItem(10)->SetSize(50);
    Rows.CreateItem(500000)->SetVisible(false);
    EXPECT_EQ(Rows.GetPosition(gmMaxRowIndex), qint64(gmMaxRowIndex) * 20 + 30 - 20);
    // Limited to one past the last row.
    EXPECT_EQ(Rows.GetDistance(gmMaxRowIndex, INT_MAX), 40);
}

TEST_F(TableItemsTest, DefaultSizeFollowsOptionsAndScale)
{
    Rows.CreateItem(0)->SetSize(33);
    EXPECT_EQ(Rows.GetPosition(2), 53);
    Sheet.DefaultRowHeight = 30;
    EXPECT_EQ(Rows.GetPosition(2), 63) << "a cached position must not outlive the default size";

    // At 192 dpi the options hold sizes at twice the scale; rows answer them
    // unscaled, and a default size given unscaled is stored scaled.
    Sheet.Scale.Assign(2, 1);
    Sheet.DefaultColumnWidth = 170;
    EXPECT_EQ(Columns.DefaultSize(), 85);
    Columns.SetDefaultSize(100);
    EXPECT_EQ(Sheet.DefaultColumnWidth, 200);
    EXPECT_EQ(Columns.GetPosition(2), 200);
    Columns.SetDefaultSize(-5);
    EXPECT_EQ(Sheet.DefaultColumnWidth, 0);
}

TEST_F(TableItemsTest, HideAndShow)
{
    TgmSpreadSheetTableRow* row = Rows.CreateItem(3);
    row->SetSize(30);
    row->SetVisible(false);
    EXPECT_EQ(row->Size(), 0);
    EXPECT_FALSE(Rows.GetItemVisible(3));
    EXPECT_TRUE(Rows.GetItemVisible(4));
    EXPECT_EQ(Rows.GetItemStoredSize(3), 30);
    EXPECT_EQ(Rows.GetPosition(5), 80);

    row->SetVisible(true);
    EXPECT_EQ(row->Size(), 30);
    EXPECT_EQ(Rows.GetPosition(5), 110);

    // Hidden while on the default size: stored size is the default.
    TgmSpreadSheetTableRow* other = Rows.CreateItem(7);
    other->SetVisible(false);
    EXPECT_EQ(Rows.GetItemStoredSize(7), 20);

    // Dragged down to nothing, then shown: back to the default size.
    row->SetSize(0);
    EXPECT_FALSE(Rows.GetItemVisible(3));
    EXPECT_TRUE(row->Visible());
    row->SetVisible(true);
    EXPECT_TRUE(row->DefaultSize());
    EXPECT_EQ(row->Size(), 20);

    // A negative size is stored as 0.
    row->SetSize(-7);
    EXPECT_EQ(row->StoredSize(), 0);
    EXPECT_EQ(Rows.GetPosition(5), 80);
}

TEST_F(TableItemsTest, SizeSettersReportAndRecord)
{
    TgmSpreadSheetTableColumn* column = Columns.CreateItem(2);
    Sheet.HistoryOn = true;
    column->SetSize(40);
    EXPECT_EQ(Sheet.Log, QStringList({"begin", "change 2", "end"}));
    EXPECT_TRUE(Sheet.LastChangeState[2].DefaultSize);
    EXPECT_EQ(Sheet.ChangedCount, 1);
    EXPECT_EQ(Sheet.BeforeResizeCount, 1);
    EXPECT_EQ(Sheet.AfterResizeCount, 1);
    EXPECT_TRUE(column->CustomSize());

    // The same size again changes nothing and records nothing.
    Sheet.Log.clear();
    column->SetSize(40);
    column->SetVisible(true);
    EXPECT_TRUE(Sheet.Log.isEmpty());
    EXPECT_EQ(Sheet.ChangedCount, 1);

    // Back to the default size is undoable too.
    column->SetDefaultSize(true);
    EXPECT_EQ(Sheet.Log, QStringList({"begin", "change 2", "end"}));
    EXPECT_FALSE(column->CustomSize());
    EXPECT_EQ(Columns.GetPosition(3), 255);

    // Undo puts the recorded state back; the geometry follows.
    column->RestoreState(Sheet.LastChangeState[2]);
    EXPECT_EQ(column->Size(), 40);
    EXPECT_EQ(Columns.GetPosition(3), 210);

    // While undo runs nothing is recorded and the floating objects are left
    // to the undo step's own commands.
    Sheet.Log.clear();
    Sheet.Processing = true;
    const int before = Sheet.BeforeResizeCount;
    column->SetVisible(false);
    EXPECT_EQ(Sheet.Log, QStringList({"begin", "end"}));
    EXPECT_EQ(Sheet.BeforeResizeCount, before);
    Sheet.Processing = false;

    // Deleting an item records it; clearing the whole list does not.
    Sheet.Log.clear();
    Columns.DeleteItem(column);
    EXPECT_EQ(Sheet.Log, QStringList({"delete 2"}));
    EXPECT_EQ(Columns.GetPosition(3), 255);
    Columns.CreateItem(5)->SetSize(10);
    Sheet.Log.clear();
    Columns.Clear();
    EXPECT_TRUE(Sheet.Log.isEmpty());
    EXPECT_EQ(Columns.GetPosition(7), 7 * 85);
}

TEST_F(TableItemsTest, ReadingADocumentSizesSilently)
{
    Sheet.Reading = true;
    Rows.CreateItem(1)->SetSize(45);
    EXPECT_EQ(Sheet.ChangedCount, 0);
    EXPECT_EQ(Sheet.BeforeResizeCount, 0);
    EXPECT_EQ(Rows.GetPosition(3), 85);
}

TEST_F(TableItemsTest, ResizeItemByDraggingABorder)
{
    // -30 on a 20-pixel row: it goes to 0 and the row before loses 10.
    Rows.ResizeItem(4, -30);
    EXPECT_EQ(Rows.GetItemSize(4), 0);
    EXPECT_EQ(Rows.GetItemSize(3), 10);
    EXPECT_EQ(Rows.GetItemSize(2), 20);

    // Past the first row the rest is dropped.
    Rows.ResizeItem(0, -50);
    EXPECT_EQ(Rows.GetItemSize(0), 0);

    Rows.ResizeItem(5, 12);
    EXPECT_EQ(Rows.GetItemSize(5), 32);

    // Dragging into hidden rows reveals the last of them at the dragged size.
    Rows.CreateItem(7)->SetVisible(false);
    Rows.CreateItem(8)->SetVisible(false);
    Rows.ResizeItem(6, 15);
    EXPECT_EQ(Rows.GetItemSize(6), 20);
    EXPECT_EQ(Rows.GetItemSize(7), 0);
    EXPECT_EQ(Rows.GetItemSize(8), 15);

    // The last column has nothing after it: it grows.
    Columns.ResizeItem(gmMaxColumnIndex, 5);
    EXPECT_EQ(Columns.GetItemSize(gmMaxColumnIndex), 90);
}

TEST_F(TableItemsTest, NextVisibleItem)
{
    Rows.CreateItem(6)->SetVisible(false);
    Rows.CreateItem(7)->SetVisible(false);
    Rows.CreateItem(9)->SetSize(0);
    EXPECT_EQ(Rows.GetNextVisibleItemIndex(5, true), 8);
    EXPECT_EQ(Rows.GetNextVisibleItemIndex(8, false), 5);
    EXPECT_EQ(Rows.GetNextVisibleItemIndex(8, true), 10);
    EXPECT_EQ(Rows.GetNextVisibleItemIndex(0, false), 0);
    qint32 result = -1;
    EXPECT_FALSE(Rows.TryGetNextVisibleItemIndex(0, false, result));
    EXPECT_FALSE(Rows.TryGetNextVisibleItemIndex(gmMaxRowIndex, true, result));

    // Hidden up to the last column: nothing visible after.
    Columns.CreateItem(gmMaxColumnIndex)->SetVisible(false);
    Columns.CreateItem(gmMaxColumnIndex - 1)->SetVisible(false);
    EXPECT_FALSE(Columns.TryGetNextVisibleItemIndex(gmMaxColumnIndex - 2, true, result));
    EXPECT_EQ(Columns.GetNextVisibleItemIndex(gmMaxColumnIndex - 2, true), gmMaxColumnIndex - 2);
}

// The index reached by walking a distance, checked against the plain walk:
// from the next index, take off each size while the index stays inside
// 1..max-1 and distance is left, moving on only while distance is left; an
// index stepped off the sheet comes back to its edge.
TEST_F(TableItemsTest, ItemIndexFromDistanceMatchesThePlainWalk)
{
    QRandomGenerator rnd(7);
    for (int i = 0; i < 40; ++i) {
        TgmSpreadSheetTableColumn* column = Columns.CreateItem(rnd.bounded(60));
        if (rnd.bounded(3) == 0)
            column->SetVisible(false);
        else
            column->SetSize(rnd.bounded(120));
    }
    Columns.CreateItem(gmMaxColumnIndex - 2)->SetSize(7);
    auto plainWalk = [&](qint32 start, int distance) {
        const int sign = distance > 0 ? 1 : (distance < 0 ? -1 : 0);
        qint32 index = start + sign;
        int rest = std::abs(distance);
        while (index >= 1 && index <= gmMaxColumnIndex - 1 && rest > 0) {
            rest -= Columns.GetItemSize(index);
            if (rest > 0)
                index += sign;
        }
        return std::clamp(index, 0, gmMaxColumnIndex);
    };
    const qint32 starts[] = {-1, 0, 1, 2, 10, 30, 59, 70, gmMaxColumnIndex - 4, gmMaxColumnIndex - 1, gmMaxColumnIndex};
    const int distances[] = {0, 1, -1, 84, 85, 86, -85, 300, -300, 2000, -2000, 100000000, -100000000};
    for (qint32 start : starts)
        for (int distance : distances)
            EXPECT_EQ(Columns.GetItemIndexFromDistance(start, distance), plainWalk(start, distance))
                << start << " " << distance;
}

TEST_F(TableItemsTest, InsertingAndDeletingRowsMovesSizes)
{
    Rows.CreateItem(3)->SetSize(50);
    Rows.CreateItem(6)->SetVisible(false);
    // Two rows inserted above row 3.
    Rows.ShiftIndexes(2, 2);
    EXPECT_EQ(Rows.GetItemSize(5), 50);
    EXPECT_EQ(Rows.GetItemSize(8), 0);
    EXPECT_EQ(Rows.GetPosition(9), 7 * 20 + 50 + 0);
    // Row 5 deleted, the rows below move up.
    Rows.DeleteItem(Rows.GetItem(5));
    Rows.ShiftIndexes(6, -1);
    EXPECT_EQ(Rows.GetItemSize(7), 0);
    EXPECT_EQ(Rows.GetPosition(9), 9 * 20 - 20);
    // An item moved to another list through the typed hand-over keeps its size there.
    TFakeTableItemsSheet other;
    other.Rows.InsertItem(Rows.ExtractItem(Rows.GetItem(7)));
    EXPECT_EQ(Rows.GetPosition(9), 180);
    EXPECT_EQ(other.Rows.GetPosition(9), 160);
}

} // namespace
