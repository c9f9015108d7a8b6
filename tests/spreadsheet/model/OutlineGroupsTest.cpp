// Outline groups of rows: adding, nesting, merging, deleting, the level
// limit, collapsing and expanding, and the undo records the tree hands out.
#include "platform/Localizer.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "support/OutlineGroupEdits.h"
#include "support/TableItemsFakeSheet.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

std::string TreeText(const TgmSpreadSheetTableItemGroup* AGroup)
{
    return GroupTreeText(AGroup).toStdString();
}

// A rows list with a sheet lock count and a groups history that keeps the
// records as the history's commands would, and can undo them the same way:
// a group is found again by its path of child positions.
class TGroupsSheet : public TFakeTableItemsSheet, public IgmSpreadSheetTableItemGroupsHistory
{
public:
    bool GroupsHistoryOn = false;
    bool GroupsProcessing = false;
    int SheetLocks = 0;
    QStringList GroupsLog;

    struct TRecord
    {
        bool IsMove;
        std::vector<int> Path;     // range: the group; move: the path now
        std::vector<int> PrevPath; // move: the path before
        qint32 Start, Finish;
    };
    std::vector<TRecord> Records;

    void BeginSheetUpdate() override { ++SheetLocks; }
    void EndSheetUpdate() override { --SheetLocks; }
    IgmSpreadSheetTableItemGroupsHistory* GetGroupsHistory() const override
    {
        return const_cast<TGroupsSheet*>(this);
    }

    bool CanAddCommand() const override { return GroupsHistoryOn && !GroupsProcessing; }
    bool IsProcessing() const override { return GroupsProcessing; }
    void BeginGroupAction(TgmSpreadSheetGroupActionKind AKind) override
    {
        if (GroupsHistoryOn && !GroupsProcessing)
            GroupsLog << QStringLiteral("begin %1").arg(int(AKind));
    }
    void EndGroupAction() override
    {
        if (GroupsHistoryOn && !GroupsProcessing)
            GroupsLog << "end";
    }
    void AddChangeGroupRangeCommand(TgmSpreadSheetTableItemGroup& AGroup) override
    {
        Records.push_back({false, AGroup.Path(), {}, AGroup.StartIndex(), AGroup.FinishIndex()});
        GroupsLog << QStringLiteral("range %1..%2").arg(AGroup.StartIndex()).arg(AGroup.FinishIndex());
    }

    class TMove : public IgmSpreadSheetGroupParentChange
    {
    public:
        TMove(TGroupsSheet* ASheet, TgmSpreadSheetTableItemGroup& AGroup)
            : FSheet(ASheet), FRecord{true, {}, AGroup.Path(), AGroup.StartIndex(), AGroup.FinishIndex()}
        {
        }
        void Finish(TgmSpreadSheetTableItemGroup& AGroup) override
        {
            FRecord.Path = AGroup.Path();
            FSheet->Records.push_back(FRecord);
            FSheet->GroupsLog << QStringLiteral("move %1..%2").arg(FRecord.Start).arg(FRecord.Finish);
        }

    private:
        TGroupsSheet* FSheet;
        TRecord FRecord;
    };
    std::unique_ptr<IgmSpreadSheetGroupParentChange> BeginChangeGroupParent(TgmSpreadSheetTableItemGroup& AGroup) override
    {
        return std::make_unique<TMove>(this, AGroup);
    }

    // Undoes every record, the last first.
    void UndoAll()
    {
        TgmSpreadSheetTableItemGroups& groups = *Rows.Groups();
        GroupsProcessing = true;
        for (auto it = Records.rbegin(); it != Records.rend(); ++it) {
            const TRecord& r = *it;
            if (!r.IsMove) {
                TgmSpreadSheetTableItemGroup* group = groups.FindByPath(r.Path);
                ASSERT_NE(group, nullptr);
                group->BeginUpdate();
                group->SetStartIndex(r.Start);
                group->SetFinishIndex(r.Finish);
                group->EndUpdate();
                continue;
            }
            std::vector<int> parentPath = r.PrevPath;
            if (!parentPath.empty())
                parentPath.pop_back();
            if (!r.Path.empty() && !r.PrevPath.empty()) {
                TgmSpreadSheetTableItemGroup* group = groups.FindByPath(r.Path);
                ASSERT_NE(group, nullptr);
                group->SetParent(groups.FindByPath(parentPath));
            } else if (!r.Path.empty()) {
                TgmSpreadSheetTableItemGroup* group = groups.FindByPath(r.Path);
                ASSERT_NE(group, nullptr);
                group->Free();
            } else {
                TgmSpreadSheetTableItemGroup* parent = groups.FindByPath(parentPath);
                ASSERT_NE(parent, nullptr);
                parent->AddChild(r.Start, r.Finish);
            }
        }
        GroupsProcessing = false;
        Records.clear();
    }
};

class OutlineGroupsTest : public ::testing::Test
{
protected:
    std::string Tree() const { return TreeText(Groups.Root()); }
    // The visibility of rows 0..ACount-1 as text: "vvhhv".
    std::string Shown(int ACount)
    {
        std::string text;
        for (int i = 0; i < ACount; ++i)
            text += Sheet.Rows.GetItemVisible(i) ? 'v' : 'h';
        return text;
    }

    TGroupsSheet Sheet;
    TgmSpreadSheetTableItemGroups& Groups = *Sheet.Rows.Groups();
};

TEST_F(OutlineGroupsTest, AddNestsInsideAndMergesBeside)
{
    Groups.Add(2, 5);
    EXPECT_EQ(Tree(), "2..5");
    Groups.Add(3, 4);
    EXPECT_EQ(Tree(), "2..5[3..4]");
    EXPECT_EQ(Groups.Find(3, true)->Level(), 1);
    EXPECT_EQ(Groups.Find(3, false)->Level(), 0);
    EXPECT_EQ(Groups.Find(9, true), nullptr);
    EXPECT_EQ(Groups.FindAtLevel(4, 1)->StartIndex(), 3);

    Groups.Add(6, 8);
    EXPECT_EQ(Tree(), "2..8[3..4]");
    // Around an existing group: the new range nests it one level deeper.
    Groups.Add(0, 10);
    EXPECT_EQ(Tree(), "0..10[2..8[3..4]]");
    // Crossing the edge of a group: the part inside goes one level deeper.
    Groups.Add(7, 12);
    EXPECT_EQ(Tree(), "0..12[2..10[3..4 7..8]]");
    EXPECT_EQ(Groups.NestingDepth(), 3);
    EXPECT_EQ(Sheet.SheetLocks, 0);
}

TEST_F(OutlineGroupsTest, TheEighthLevelIsRefused)
{
    for (int level = 0; level < 7; ++level)
        Groups.Add(10 + level, 30 - level);
    EXPECT_EQ(Groups.NestingDepth(), 7);
    const std::string before = Tree();
    try {
        Groups.Add(17, 23);
        FAIL() << "no error";
    } catch (const EgmSpreadSheetError& e) {
        EXPECT_EQ(e.Message(), sgmErrorMaxOutlineLevel.Text());
    }
    EXPECT_EQ(Tree(), before);
    EXPECT_EQ(Sheet.SheetLocks, 0);
    // Moving a group so deep fails the same way.
    TgmSpreadSheetTableItemGroup* deepest = Groups.Find(20, true);
    Groups.Add(40, 41);
    EXPECT_THROW(Groups.Find(40, true)->SetParent(deepest), EgmSpreadSheetError);
    EXPECT_EQ(Tree(), before + " 40..41");
}

TEST_F(OutlineGroupsTest, DeleteRemovesOneLevel)
{
    struct TCase
    {
        std::vector<std::pair<int, int>> Added;
        int Start, Finish;
        const char* Expected;
    };
    const TCase cases[] = {
        {{{2, 8}}, 4, 4, "2..3 5..8"},
        {{{2, 8}}, 2, 3, "4..8"},
        {{{2, 8}}, 8, 20, "2..7"},
        {{{2, 8}}, 0, 100, ""},
        {{{2, 8}, {4, 5}}, 2, 8, "4..5"},
        {{{2, 8}, {4, 5}}, 5, 5, "2..8[4..4]"},
        {{{2, 8}, {4, 5}}, 6, 6, "2..5[4..5] 7..8"},
        {{{2, 8}, {6, 7}}, 4, 4, "2..3 5..8[6..7]"},
        {{{2, 8}, {4, 6}}, 3, 3, "2..2 4..8[4..6]"},
        {{{2, 4}, {8, 9}, {20, 30}}, 3, 25, "2..2 26..30"},
    };
    for (const TCase& c : cases) {
        TGroupsSheet sheet;
        TgmSpreadSheetTableItemGroups& groups = *sheet.Rows.Groups();
        for (auto [start, finish] : c.Added)
            groups.Add(start, finish);
        groups.Delete(c.Start, c.Finish);
        EXPECT_EQ(TreeText(groups.Root()), c.Expected) << c.Start << ".." << c.Finish;
    }
}

TEST_F(OutlineGroupsTest, CollapseAndExpandKeepAUserCollapsedChild)
{
    Groups.Add(2, 9);
    Groups.Add(3, 4);
    Groups.Add(6, 7);
    TgmSpreadSheetTableItemGroup* outer = Groups.Find(2, true);
    TgmSpreadSheetTableItemGroup* first = Groups.Find(3, true);
    TgmSpreadSheetTableItemGroup* second = Groups.Find(6, true);

    first->SetExpanded(false);
    EXPECT_EQ(Shown(11), "vvvhhvvvvvv");
    EXPECT_TRUE(first->GetCollapsedByUser());
    outer->SetExpanded(false);
    EXPECT_EQ(Shown(11), "vvhhhhhhhhv");
    EXPECT_FALSE(second->Expanded());
    EXPECT_FALSE(second->GetCollapsedByUser());
    // Below a collapsed group nothing opens.
    second->SetExpanded(true);
    EXPECT_EQ(Shown(11), "vvhhhhhhhhv");
    outer->ToggleExpanded();
    EXPECT_EQ(Shown(11), "vvvhhvvvvvv");
    EXPECT_TRUE(outer->Expanded());
    EXPECT_FALSE(first->Expanded());
    EXPECT_EQ(Sheet.SheetLocks, 0);
    EXPECT_EQ(Sheet.BeforeResizeCount, Sheet.AfterResizeCount);

    // The user shows the rows by hand: the group no longer counts as collapsed.
    Sheet.Rows.SetItemsVisible(3, 4, true);
    EXPECT_FALSE(first->GetCollapsedByUser());
}

TEST_F(OutlineGroupsTest, ExpandToLevel)
{
    Groups.Add(2, 12);
    Groups.Add(4, 6);
    Groups.Add(8, 9);
    Groups.Add(8, 8);
    Groups.Add(20, 22);
    Groups.Add(20, 22); // 20..22 is wholly covered by its child
    ASSERT_EQ(Tree(), "2..12[4..6 8..9[8..8]] 20..22[20..22]");

    Groups.ExpandToLevel(0);
    // 2..12 shows its own rows and hides its children; 20..22 has no row of
    // its own, so only its child closes.
    EXPECT_EQ(Shown(24), "vvvvhhhvhhvvvvvvvvvvhhhv");
    Groups.ExpandToLevel(1);
    EXPECT_EQ(Shown(24), "vvvvvvvvhvvvvvvvvvvvvvvv");
    Groups.ExpandToLevel(-1);
    EXPECT_EQ(Shown(24), "vvhhhhhhhhhhhvvvvvvvhhhv");
    Groups.ExpandToLevel(7);
    EXPECT_EQ(Shown(24), "vvvvvvvvvvvvvvvvvvvvvvvv");
}

TEST_F(OutlineGroupsTest, CollapsingWholeColumnsMakesNoRowItems)
{
    Sheet.Rows.CreateItem(500)->SetSize(40);
    Groups.Add(0, gmMaxRowIndex);
    Groups.Add(1000, 2000);
    TgmSpreadSheetTableItemGroup* group = Groups.Items(0);
    group->SetExpanded(false);
    EXPECT_EQ(Sheet.Rows.ItemCount(), 1);
    EXPECT_FALSE(group->Expanded());
    EXPECT_EQ(Sheet.Rows.GetPosition(gmMaxRowIndex), 0);
    qint32 next = -1;
    EXPECT_FALSE(Sheet.Rows.TryGetNextVisibleItemIndex(-1, true, next));
    // A row made inside the hidden range is hidden too.
    EXPECT_FALSE(Sheet.Rows.CreateItem(7)->Visible());
    EXPECT_EQ(Sheet.Rows.GetPosition(gmMaxRowIndex), 0);

    group->SetExpanded(true);
    EXPECT_EQ(Sheet.Rows.GetPosition(gmMaxRowIndex), qint64(gmMaxRowIndex) * 20 + 20);
    EXPECT_TRUE(Sheet.Rows.CreateItem(7)->Visible());
    EXPECT_EQ(Sheet.Rows.GetItemSize(500), 40);
    EXPECT_TRUE(Sheet.Rows.HiddenRuns().IsEmpty());
}

TEST_F(OutlineGroupsTest, ExpandButtonPositionReportsItsChange)
{
    EXPECT_EQ(Groups.ExpandButtonPosition(), gebpGroupFinish);
    const int changes = Sheet.ChangedCount;
    Groups.SetExpandButtonPosition(gebpGroupFinish);
    EXPECT_EQ(Sheet.ChangedCount, changes);
    Groups.SetExpandButtonPosition(gebpGroupStart);
    EXPECT_EQ(Sheet.ChangedCount, changes + 1);
}

// Every operation hands the history records that, undone from the last,
// bring the tree back exactly, found again only by paths and ranges.
TEST_F(OutlineGroupsTest, UndoRecordsRestoreTheTree)
{
    for (const auto& [name, step] : GroupEdits()) {
        TGroupsSheet sheet;
        TgmSpreadSheetTableItemGroups& groups = *sheet.Rows.Groups();
        AddStartingGroups(groups);
        const std::string before = TreeText(groups.Root());
        sheet.GroupsHistoryOn = true;
        step(groups);
        const std::string after = TreeText(groups.Root());
        EXPECT_NE(after, before) << name;
        EXPECT_FALSE(sheet.Records.empty()) << name;
        sheet.UndoAll();
        EXPECT_EQ(TreeText(groups.Root()), before) << name << ": " << after;
    }
}

TEST_F(OutlineGroupsTest, AddRecordsOneAction)
{
    Groups.Add(2, 5);
    Sheet.GroupsHistoryOn = true;
    Groups.Add(6, 8);
    EXPECT_EQ(Sheet.GroupsLog.first(), QStringLiteral("begin %1").arg(int(gakAddGroup)));
    EXPECT_EQ(Sheet.GroupsLog.last(), "end");
    EXPECT_TRUE(Sheet.GroupsLog.contains("range 2..5"));
    EXPECT_TRUE(Sheet.GroupsLog.contains("move 6..8"));
}

} // namespace

// Only the groups placed or resized under the collection's lock are checked
// against their neighbours when it ends: after any mix of edits, one by one
// and inside one lock, a full pass over the tree must find nothing left to
// merge, and the tree must match the same edits made with a full pass after
// each.
TEST_F(OutlineGroupsTest, MergingAroundChangedGroupsMatchesAFullPass)
{
    for (bool history : {false, true}) {
        for (bool oneLock : {false, true}) {
            TGroupsSheet other;
            TgmSpreadSheetTableItemGroups& reference = *other.Rows.Groups();
            Sheet.GroupsHistoryOn = history;
            Groups.DeleteAll();
            QRandomGenerator random(oneLock ? 7 : 8);
            if (oneLock)
                Groups.BeginUpdate();
            for (int step = 0; step < 300; ++step) {
                const int start = random.bounded(400);
                const int finish = start + random.bounded(6);
                try {
                    if (random.bounded(5) == 0) {
                        Groups.Delete(start, finish);
                        reference.Delete(start, finish);
                    } else {
                        Groups.Add(start, finish);
                        reference.Add(start, finish);
                    }
                } catch (const EgmSpreadSheetError&) {
                    // Past the outline limit: both refuse alike.
                }
                reference.Validate();
            }
            if (oneLock)
                Groups.EndUpdate();
            const std::string tree = Tree();
            Groups.Validate();
            EXPECT_EQ(Tree(), tree) << "history " << history << " one lock " << oneLock;
            if (!oneLock) {
                EXPECT_EQ(tree, TreeText(reference.Root())) << "history " << history;
            }
            EXPECT_EQ(Sheet.SheetLocks, 0);
        }
    }
}
