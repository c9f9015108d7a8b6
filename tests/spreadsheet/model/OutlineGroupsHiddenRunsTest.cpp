// Hidden runs: ranges of rows or columns hidden without items, as collapsed
// outline groups leave them, and the geometry of a list that holds them.
#include "spreadsheet/model/storage/TableItemHiddenRuns.h"
#include "support/TableItemsFakeSheet.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>
#include <string>
#include <vector>

namespace {

using TRun = TgmSpreadSheetTableItemHiddenRuns::TRun;

std::string RunsText(const TgmSpreadSheetTableItemHiddenRuns& ARuns)
{
    std::string text;
    for (const TRun& run : ARuns.Runs())
        text += (text.empty() ? "" : " ") + std::to_string(run.Start) + ".." + std::to_string(run.Finish);
    return text;
}

TEST(OutlineGroupsHiddenRuns, JoinSplitAndCount)
{
    TgmSpreadSheetTableItemHiddenRuns runs;
    runs.Add(10, 19);
    runs.Add(30, 39);
    runs.Add(20, 20); // touches the first run only
    EXPECT_EQ(RunsText(runs), "10..20 30..39");
    runs.Add(21, 29);
    EXPECT_EQ(RunsText(runs), "10..39");
    runs.Remove(15, 16);
    runs.Remove(39, 100);
    EXPECT_EQ(RunsText(runs), "10..14 17..38");
    EXPECT_EQ(runs.CountBelow(0), 0);
    EXPECT_EQ(runs.CountBelow(12), 2);
    EXPECT_EQ(runs.CountBelow(15), 5);
    EXPECT_EQ(runs.CountBelow(17), 5);
    EXPECT_EQ(runs.CountBelow(1000), 27);
    EXPECT_TRUE(runs.Contains(17));
    EXPECT_FALSE(runs.Contains(16));
    EXPECT_EQ(runs.Extract(12, 20), (std::vector<TRun>{{12, 14}, {17, 20}}));
    runs.Add(0, 2147483646);
    EXPECT_EQ(runs.CountBelow(2147483647), 2147483647);
}

// Against a plain array of flags: hiding, showing, counting, finding and
// extracting must agree after every random step.
TEST(OutlineGroupsHiddenRuns, AgreeWithAFlagPerIndex)
{
    constexpr int Span = 200;
    TgmSpreadSheetTableItemHiddenRuns runs;
    std::vector<bool> hidden(Span, false);
    QRandomGenerator random(31);
    for (int step = 0; step < 3000; ++step) {
        const int start = random.bounded(Span);
        const int finish = std::min(Span - 1, start + random.bounded(12));
        const bool hide = random.bounded(2) == 0;
        if (hide)
            runs.Add(start, finish);
        else
            runs.Remove(start, finish);
        for (int i = start; i <= finish; ++i)
            hidden[size_t(i)] = hide;
        qint64 below = 0;
        for (int i = 0; i < Span; ++i) {
            ASSERT_EQ(runs.CountBelow(i), below) << "step " << step << " index " << i;
            ASSERT_EQ(runs.Contains(i), bool(hidden[size_t(i)])) << "step " << step << " index " << i;
            below += hidden[size_t(i)];
        }
        // Runs stay disjoint and apart, and cover exactly the hidden indexes.
        const std::vector<TRun> all = runs.Runs();
        for (size_t k = 1; k < all.size(); ++k)
            ASSERT_GT(all[k].Start, all[k - 1].Finish + 1);
        const int from = random.bounded(Span), to = from + random.bounded(30);
        qint64 extracted = 0;
        for (const TRun& run : runs.Extract(from, to)) {
            ASSERT_GE(run.Start, from);
            ASSERT_LE(run.Finish, to);
            extracted += run.Finish - run.Start + 1;
        }
        ASSERT_EQ(extracted, runs.CountBelow(qint64(to) + 1) - runs.CountBelow(from));
    }
}

TEST(OutlineGroupsHiddenRuns, ShiftFollowsInsertedAndDeletedIndexes)
{
    struct TCase
    {
        qint32 From, Delta;
        const char* Expected;
    };
    // From the runs 10..19 and 30..39, on a list whose last index is 45.
    const TCase cases[] = {
        {5, 3, "13..22 33..42"},
        {15, 3, "10..14 18..22 33..42"}, // inserted indexes are shown
        {40, 3, "10..19 30..39"},
        {35, 20, "10..19 30..34"},       // pushed past the end
        {12, -2, "10..17 28..37"},        // 10..11 deleted
        {30, -10, "10..29"},              // 20..29 deleted: the runs meet and join
        {31, -10, "10..19 21..29"},
    };
    for (const TCase& c : cases) {
        TgmSpreadSheetTableItemHiddenRuns runs;
        runs.Add(10, 19);
        runs.Add(30, 39);
        runs.Shift(c.From, c.Delta, 45);
        EXPECT_EQ(RunsText(runs), c.Expected) << c.From << " " << c.Delta;
    }
}

// A list hiding ranges through runs against a list hiding every index by
// its own item: positions, distances, sizes and the walk to visible indexes
// must agree everywhere.
TEST(OutlineGroupsHiddenRuns, GeometryMatchesHidingItemByItem)
{
    TFakeTableItemsSheet runsSheet, itemsSheet;
    TgmSpreadSheetTableRows& withRuns = runsSheet.Rows;
    TgmSpreadSheetTableRows& withItems = itemsSheet.Rows;
    QRandomGenerator random(126);
    constexpr int Span = 300;
    for (int step = 0; step < 120; ++step) {
        const int start = random.bounded(Span);
        const int finish = start + random.bounded(40);
        switch (random.bounded(4)) {
        case 0: {
            const int size = random.bounded(60);
            withRuns.CreateItem(start)->SetSize(size);
            withItems.CreateItem(start)->SetSize(size);
            break;
        }
        case 1:
        case 2:
            withRuns.SetItemsVisible(start, finish, false);
            for (int i = start; i <= finish; ++i)
                withItems.CreateItem(i)->SetVisible(false);
            break;
        default:
            withRuns.SetItemsVisible(start, finish, true);
            for (int i = start; i <= finish; ++i)
                withItems.CreateItem(i)->SetVisible(true);
        }
        for (int i = 0; i < Span + 45; ++i) {
            ASSERT_EQ(withRuns.GetPosition(i), withItems.GetPosition(i)) << "step " << step << " index " << i;
            ASSERT_EQ(withRuns.GetItemVisible(i), withItems.GetItemVisible(i)) << i;
            ASSERT_EQ(withRuns.GetItemSize(i), withItems.GetItemSize(i)) << i;
            ASSERT_EQ(withRuns.GetNextVisibleItemIndex(i, true), withItems.GetNextVisibleItemIndex(i, true)) << i;
            ASSERT_EQ(withRuns.GetNextVisibleItemIndex(i, false), withItems.GetNextVisibleItemIndex(i, false)) << i;
        }
        for (int k = 0; k < 20; ++k) {
            const int from = random.bounded(Span), distance = random.bounded(3000) - 1500;
            ASSERT_EQ(withRuns.GetItemIndexFromDistance(from, distance),
                      withItems.GetItemIndexFromDistance(from, distance))
                << from << " by " << distance;
            ASSERT_EQ(withRuns.GetDistance(from, from + k * 7), withItems.GetDistance(from, from + k * 7));
        }
    }
    EXPECT_LT(withRuns.ItemCount(), withItems.ItemCount());
}

TEST(OutlineGroupsHiddenRuns, RecordedAndRestored)
{
    TFakeTableItemsSheet sheet;
    TgmSpreadSheetTableRows& rows = sheet.Rows;
    rows.CreateItem(5)->SetSize(30);
    sheet.HistoryOn = true;
    rows.SetItemsVisible(0, 9, false);
    EXPECT_EQ(sheet.Log, QStringList({"begin", "change 5", "runs 0..9", "end"}));
    EXPECT_EQ(RunsText(rows.HiddenRuns()), "0..4 6..9");
    EXPECT_FALSE(rows.GetItem(5)->Visible());
    const std::vector<TRun> hidden = rows.GetHiddenRuns(0, 9);

    // Hiding again changes nothing and records nothing.
    sheet.Log.clear();
    rows.SetItemsVisible(2, 8, false);
    EXPECT_EQ(sheet.Log, QStringList({"begin", "end"}));

    rows.SetItemsVisible(0, 9, true);
    EXPECT_TRUE(rows.HiddenRuns().IsEmpty());
    EXPECT_EQ(rows.GetItemSize(5), 30);
    // Undo puts the runs back as they were; an item made meanwhile keeps its
    // own state.
    rows.CreateItem(7);
    rows.RestoreHiddenRuns(0, 9, hidden);
    EXPECT_EQ(RunsText(rows.HiddenRuns()), "0..4 6..6 8..9");
    EXPECT_TRUE(rows.GetItemVisible(7));
    EXPECT_EQ(rows.GetPosition(10), 20 + 30);

    rows.ShiftHiddenRuns(3, 2);
    EXPECT_EQ(RunsText(rows.HiddenRuns()), "0..2 5..6 8..8 10..11");
    rows.Clear();
    EXPECT_TRUE(rows.HiddenRuns().IsEmpty());
}

} // namespace
