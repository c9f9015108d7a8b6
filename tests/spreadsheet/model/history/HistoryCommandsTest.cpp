#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/SheetConditionalFormatting.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/history/HistoryCommands.h"
#include "spreadsheet/model/Options.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>

#include "support/LevelRule.h"
#include "support/OutlineGroupEdits.h"
#include "support/QtPrinters.h"
#include "HistoryRecordingSheet.h"

namespace {

// Style handles that the test holds a reference on, so that they outlive
// every undo record (which holds references of its own).
class TTestStyles
{
public:
    // The test's own reference makes 1 the resting count of a handle: a RefCount of 2 means
    // exactly one other holder, which StyleCommandsHoldTheirHandles counts on.
    TTestStyles()
    {
        for (auto*& handle : FHandles) {
            handle = new TgmSpreadSheetCellStyleHandle;
            handle->AddRef();
        }
    }
    ~TTestStyles()
    {
        for (auto* handle : FHandles)
            handle->Release();
    }
    // A copy would release the same handles a second time in its destructor.
    TTestStyles(const TTestStyles&) = delete;
    TTestStyles& operator=(const TTestStyles&) = delete;

    // The index is not checked and must be 0 to 3. The pointer is lent, so the caller gets no
    // reference of its own.
    TgmSpreadSheetCellStyleHandle* operator()(int n) const { return FHandles[size_t(n)]; }
    qint32 RefCount(int n) const { return FHandles[size_t(n)]->RefCount(); }

private:
    std::array<TgmSpreadSheetCellStyleHandle*, 4> FHandles{};
};

// Styles are compared by handle address, so two handles with equal formatting still count as
// different. Undo has to bring back the very same handle to pass.
bool SameState(const TgmSpreadSheetTableItem::TState& a, const TgmSpreadSheetTableItem::TState& b)
{
    return a.Size == b.Size && a.DefaultSize == b.DefaultSize && a.CustomSize == b.CustomSize &&
           a.Visible == b.Visible && a.StyleHandle.Get() == b.StyleHandle.Get();
}

struct HistoryCommandsTest : ::testing::Test
{
    // Members are destroyed in reverse order, so the sheet goes first, then the workbook with its
    // history, and the style handles last. The sheet keeps a plain pointer into the workbook and
    // must not outlive it.
    TTestStyles Style;
    TgmSpreadSheet book;
    THistoryRecordingSheet sheet;

    HistoryCommandsTest()
    {
        sheet.History = book.History();
        book.OptionsBehavior()->SetHistory(true);
    }
    TgmSpreadSheetHistory* History() { return book.History(); }
};

TEST_F(HistoryCommandsTest, HidingARowIsUndoneWithAllItsState)
{
    TgmSpreadSheetTableItem* row = sheet.Rows.CreateItem(4);
    row->SetSize(33);
    row->SetStyleHandle(Style(1));
    const TgmSpreadSheetTableItem::TState before = row->GetState();
    // Drops the steps made by SetSize and SetStyleHandle above, so that the count of 1 below
    // belongs to the hiding alone.
    History()->Clear();

    row->SetVisible(false);
    ASSERT_EQ(History()->UndoActionCount(), 1);
    EXPECT_EQ(History()->UndoActions(0)->Description(), "Change Row/Column");
    History()->Undo(1);
    // The item is looked up again by index, so the check does not depend on undo keeping the same
    // object.
    row = sheet.Rows.GetItem(4);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(SameState(row->GetState(), before));
    EXPECT_EQ(sheet.Rows.GetItemSize(4), 33);

    History()->Redo(1);
    EXPECT_FALSE(sheet.Rows.GetItemVisible(4));
    // A hidden row keeps its own size of 33 as the stored size, ready for when it is shown again.
    EXPECT_EQ(sheet.Rows.GetItemStoredSize(4), 33);
}

TEST_F(HistoryCommandsTest, EachSizeChangeIsAStepOfItsOwn)
{
    TgmSpreadSheetTableItem* column = sheet.Columns.CreateItem(2);
    column->SetSize(100);
    column->SetSize(120);
    // Creating the item adds no step; the two steps are default to 100 and 100 to 120. Size
    // changes of one item do not join, unlike style changes.
    ASSERT_EQ(History()->UndoActionCount(), 2);
    History()->Undo(1);
    EXPECT_EQ(sheet.Columns.GetItemSize(2), 100);
    History()->Undo(1);
    EXPECT_EQ(sheet.Columns.GetItemSize(2), sheet.DefaultColumnWidth);
    // The item itself survives the undo. Besides the width, the flags must return, or the column
    // would no longer follow a change of the default width.
    EXPECT_TRUE(sheet.Columns.GetItem(2)->DefaultSize());
    EXPECT_FALSE(sheet.Columns.GetItem(2)->CustomSize());
}

TEST_F(HistoryCommandsTest, DeletedItemComesBackOnUndoAndGoesAgainOnRedo)
{
    TgmSpreadSheetTableItem* row = sheet.Rows.CreateItem(7);
    row->SetSize(44);
    row->SetStyleHandle(Style(2));
    const TgmSpreadSheetTableItem::TState before = row->GetState();
    History()->Clear();

    // From here on the row is reached by index only, because the deletion takes this item out of
    // the list.
    sheet.Rows.DeleteItem(row);
    ASSERT_EQ(sheet.Rows.GetItem(7), nullptr);
    ASSERT_EQ(History()->UndoActionCount(), 1);
    History()->Undo(1);
    ASSERT_NE(sheet.Rows.GetItem(7), nullptr);
    EXPECT_TRUE(SameState(sheet.Rows.GetItem(7)->GetState(), before));
    // The distance between the starts of rows 7 and 8 is the size of row 7, so this shows that the
    // positions follow the restored item and not just its stored fields.
    EXPECT_EQ(sheet.Rows.GetPosition(8) - sheet.Rows.GetPosition(7), 44);

    History()->Redo(1);
    EXPECT_EQ(sheet.Rows.GetItem(7), nullptr);
    EXPECT_EQ(History()->UndoActionCount(), 1) << "nothing recorded while redoing";
}

TEST_F(HistoryCommandsTest, StyleChangesOfOneItemJoinOneStep)
{
    TgmSpreadSheetTableItem* column = sheet.Columns.CreateItem(3);
    column->SetStyleHandle(Style(1));
    column->SetStyleHandle(Style(2));
    sheet.Columns.CreateItem(4)->SetStyleHandle(Style(3));
    // Both changes of column 3 share the first step, while column 4, being another item, starts
    // the second. Index 0 is the oldest step.
    ASSERT_EQ(History()->UndoActionCount(), 2);
    EXPECT_EQ(History()->UndoActions(0)->Description(), "Cell Editing");
    EXPECT_EQ(History()->UndoActions(0)->Count(), 2);
    History()->Undo(2);
    EXPECT_EQ(sheet.Columns.GetItem(3)->StyleHandle(), nullptr);
    EXPECT_EQ(sheet.Columns.GetItem(4)->StyleHandle(), nullptr);
    // Redo takes the step undone last, which is the older one for column 3, and runs both of its
    // commands in order: none to Style(1), then Style(1) to Style(2).
    History()->Redo(1);
    EXPECT_EQ(sheet.Columns.GetItem(3)->StyleHandle(), Style(2));
}

TEST_F(HistoryCommandsTest, InsertCellsActionDropsStyleCommands)
{
    TgmSpreadSheetTableItem* column = sheet.Columns.CreateItem(1);
    {
        // The scope ends the action at the closing brace, so the steps can be counted only after
        // this block.
        TgmSpreadSheetHistoryActionScope scope(History(), &TgmSpreadSheetHistoryInsertCellsAction::Create);
        column->SetStyleHandle(Style(1));
        column->SetSize(50);
    }
    ASSERT_EQ(History()->UndoActionCount(), 1);
    TgmSpreadSheetHistoryAction* action = History()->UndoActions(0);
    EXPECT_EQ(action->Description(), "Insert Cells");
    // Two changes were made, but the action accepted only the size command. Undo therefore leaves
    // the style as it was set.
    ASSERT_EQ(action->Count(), 1);
    EXPECT_NE(dynamic_cast<TgmSpreadSheetHistoryChangeItemCommand*>(action->Commands(0)), nullptr);
    History()->Undo(1);
    EXPECT_EQ(column->StyleHandle(), Style(1)) << "the style change was not recorded";
}

TEST_F(HistoryCommandsTest, DefaultSizeIsSwapped)
{
    // The command has to be added before the change, since it takes the present default of 20 as
    // the value to go back to. Undo exchanges it for 30, and redo exchanges them again.
    History()->AddCommand(std::make_unique<TgmSpreadSheetHistoryChangeDefaultSizeCommand>(sheet.Rows));
    sheet.Rows.SetDefaultSize(30);
    History()->Undo(1);
    EXPECT_EQ(sheet.Rows.DefaultSize(), 20);
    History()->Redo(1);
    EXPECT_EQ(sheet.Rows.DefaultSize(), 30);
}

TEST_F(HistoryCommandsTest, StyleCommandsHoldTheirHandles)
{
    TgmSpreadSheetTableItem* column = sheet.Columns.CreateItem(0);
    column->SetStyleHandle(Style(1));
    column->SetStyleHandle(Style(2));
    // The column has moved on to Style(2), so the two references are the test's and the history's.
    // Without the latter, a style used nowhere else could be freed before undo needs it.
    EXPECT_EQ(Style.RefCount(1), 2) << "the second change keeps the first style";
    History()->Undo(1);
    EXPECT_EQ(column->StyleHandle(), nullptr);
    EXPECT_EQ(Style.RefCount(2), 2) << "the undone step keeps the style to redo";
    // With the steps gone only the test's own references are left. The column holds no style after
    // the undo, so it adds nothing to the counts.
    History()->Clear();
    EXPECT_EQ(Style.RefCount(1), 1);
    EXPECT_EQ(Style.RefCount(2), 1);
}

// --- outline groups ---------------------------------------------------------------------------

TEST_F(HistoryCommandsTest, GroupChangesAreUndoneAndRedone)
{
    for (const auto& [name, step] : GroupEdits()) {
        SCOPED_TRACE(name);
        // Each edit gets fresh rows, but all of them record into the one history of the fixture.
        THistoryRecordingSheet rows;
        rows.History = History();
        TgmSpreadSheetTableItemGroups& groups = *rows.Rows.Groups();
        // The starting groups are built under a lock so that they leave no step behind, and the
        // count of 1 below is the tested edit alone.
        History()->Lock();
        AddStartingGroups(groups);
        History()->Unlock();
        const QString before = GroupTreeText(groups.Root());
        step(groups);
        const QString after = GroupTreeText(groups.Root());
        // An edit that changed nothing would make every comparison below pass without proving
        // anything.
        ASSERT_NE(after, before);
        ASSERT_EQ(History()->UndoActionCount(), 1);
        History()->Undo(1);
        EXPECT_EQ(GroupTreeText(groups.Root()), before);
        History()->Redo(1);
        EXPECT_EQ(GroupTreeText(groups.Root()), after);
        // Undoing again after the redo shows that the redo left the command ready to go back once
        // more.
        History()->Undo(1);
        EXPECT_EQ(GroupTreeText(groups.Root()), before);
        // The history outlives this round's rows, so the steps that refer to their groups must go
        // before the rows do.
        History()->Clear();
    }
}

TEST_F(HistoryCommandsTest, GroupActionsCarryTheirCaptions)
{
    TgmSpreadSheetTableItemGroups& groups = *sheet.Rows.Groups();
    groups.Add(2, 5);
    groups.Find(3, true)->SetExpanded(false);
    groups.Delete(2, 5);
    ASSERT_EQ(History()->UndoActionCount(), 3);
    EXPECT_EQ(History()->UndoActions(0)->Description(), "Group");
    EXPECT_EQ(History()->UndoActions(1)->Description(), "Show/Hide Details");
    EXPECT_EQ(History()->UndoActions(2)->Description(), "Ungroup");
    // The ungrouping is taken back first: the group 2..5 returns still collapsed, so row 3 is
    // hidden. The next undo takes back the collapse and shows the row.
    History()->Undo(1);
    EXPECT_EQ(GroupTreeText(groups.Root()), "2..5");
    EXPECT_FALSE(sheet.Rows.GetItemVisible(3));
    History()->Undo(1);
    EXPECT_TRUE(sheet.Rows.GetItemVisible(3));
    EXPECT_TRUE(groups.Items(0)->Expanded());
}

// --- conditional formatting and print options ------------------------------------------------

const TgmSpreadSheetConditionalFormattingRuleClass& LevelRuleClass()
{
    // This runs for each added rule, so the registry is asked for the same name repeatedly and has
    // to return a usable class every time.
    return TgmSpreadSheetConditionalFormattingRuleRegistry::Instance().Register<TLevelRule>(
        QStringLiteral("THistoryLevelRule"));
}

// The rules as text: "level@area" in priority order.
QString Rules(const TgmSpreadSheetConditionalFormatting& AFormatting)
{
    QStringList parts;
    for (int i = 0; i < AFormatting.RuleCount(); ++i) {
        // The cast is unchecked and holds only because the tests add no rule of another class.
        const auto* rule = static_cast<const TLevelRule*>(AFormatting.Rules(i));
        parts << QStringLiteral("%1@%2").arg(rule->Level()).arg(rule->Areas().ToString());
    }
    return parts.join(' ');
}

TEST_F(HistoryCommandsTest, RuleChangesAreUndoneAndRedone)
{
    TgmSpreadSheetConditionalFormatting formatting(book.Sheets(0));
    // Looks the rule up at the moment of use, since every round rebuilds the list and a kept
    // pointer would go stale.
    const auto level = [&](int AIndex) { return static_cast<TLevelRule*>(formatting.Rules(AIndex)); };
    using TStep = std::function<void()>;
    // Each step starts from three rules. Index 1 is the middle one and index 2 the last, so "move"
    // brings the last rule to the front.
    const std::vector<std::pair<const char*, TStep>> steps = {
        {"add", [&] { static_cast<TLevelRule*>(formatting.Add(TRect(0, 0, 1, 1), LevelRuleClass()))->SetLevel(9); }},
        {"change", [&] { level(1)->SetLevel(7); }},
        {"move", [&] { level(2)->SetIndex(0); }},
        {"delete", [&] { formatting.Remove(level(1)); }},
        {"clear", [&] { formatting.Clear(); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        // Unlocking empties the history as well, which removes the redo step left by the previous
        // round.
        History()->Lock();
        formatting.Clear();
        for (int i = 1; i <= 3; ++i)
            static_cast<TLevelRule*>(formatting.Add(TRect(i, i, i, i), LevelRuleClass()))->SetLevel(i);
        History()->Unlock();
        const QString before = Rules(formatting);
        // The editing bracket joins what happens inside it: "add" both adds a rule and sets its
        // level, yet must come out as one step.
        formatting.BeginEditing();
        step();
        formatting.EndEditing(false);
        const QString after = Rules(formatting);
        ASSERT_NE(after, before);
        ASSERT_EQ(History()->UndoActionCount(), 1);
        EXPECT_EQ(History()->UndoActions(0)->Description(), "Change Conditional Formatting");
        History()->Undo(1);
        EXPECT_EQ(Rules(formatting), before);
        History()->Redo(1);
        EXPECT_EQ(Rules(formatting), after);
        History()->Undo(1);
        EXPECT_EQ(Rules(formatting), before);
    }
    // The rules object is local and dies before the workbook. Unlocking drops the last redo step,
    // so the history keeps nothing that refers to it.
    History()->Lock();
    formatting.Clear();
    History()->Unlock();
}

TEST_F(HistoryCommandsTest, PrintOptionsAreSwapped)
{
    TgmSpreadSheetTableViewOptionsPrint options(book.Sheets(0));
    options.Printing().SetCopies(3);
    // Added after the 3 copies are set and before the other changes, so it remembers 3 copies and
    // the default draft setting. One command covers both later changes, because the options are
    // exchanged as a whole.
    History()->AddCommand(std::make_unique<TgmSpreadSheetHistoryChangePrintingOptionsCommand>(options));
    options.Printing().SetCopies(5);
    options.Printing().SetDraft(bTrue);
    ASSERT_EQ(History()->UndoActionCount(), 1);
    EXPECT_EQ(History()->UndoActions(0)->Description(), "Change Printing Options");
    History()->Undo(1);
    EXPECT_EQ(options.Printing().Copies(), 3u);
    EXPECT_EQ(options.Printing().Draft(), bDefault);
    History()->Redo(1);
    EXPECT_EQ(options.Printing().Copies(), 5u);
    EXPECT_EQ(options.Printing().Draft(), bTrue);
}

} // namespace
