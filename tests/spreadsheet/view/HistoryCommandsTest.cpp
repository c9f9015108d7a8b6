#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/view/History.h"
#include "spreadsheet/view/HistoryActions.h"
#include "spreadsheet/view/HistoryCommands.h"
#include "spreadsheet/view/Options.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "support/TableItemsFakeSheet.h"

namespace {

// Row and column lists recording into a real workbook history.
class TRecordingSheet : public TFakeTableItemsSheet
{
public:
    // GetHistory dereferences this without a check, so it has to be set before the lists first ask
    // for their history. The fixture's constructor does that.
    TgmSpreadSheetHistory* History = nullptr;
    IgmSpreadSheetTableItemsHistory* GetHistory() const override { return History->TableItemsHistory(); }
};

// Stand-ins for interned styles: the lists only keep the pointer.
TgmSpreadSheetCellStyleHandle* Style(int n)
{
    // Each element lends one address that stays the same for the whole run, so equal numbers give
    // equal handles. n must be 0 to 3, and the result must not be dereferenced, as only a char
    // lies behind it.
    static char styles[4];
    return reinterpret_cast<TgmSpreadSheetCellStyleHandle*>(&styles[n]);
}

// StyleHandle is compared by address: two states match only if they hold the very same handle.
bool SameState(const TgmSpreadSheetTableItem::TState& a, const TgmSpreadSheetTableItem::TState& b)
{
    return a.Size == b.Size && a.DefaultSize == b.DefaultSize && a.CustomSize == b.CustomSize &&
           a.Visible == b.Visible && a.StyleHandle == b.StyleHandle;
}

struct HistoryCommandsTest : ::testing::Test
{
    TgmSpreadSheet book;
    // Declared after book so that it is destroyed first, while the history it points to still
    // exists.
    TRecordingSheet sheet;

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
    // Drops the steps recorded for the size and the style, leaving the hiding as the only action
    // to count and undo.
    History()->Clear();

    row->SetVisible(false);
    ASSERT_EQ(History()->UndoActionCount(), 1);
    EXPECT_EQ(History()->UndoActions(0)->Description(), "Change Row/Column");
    History()->Undo(1);
    row = sheet.Rows.GetItem(4);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(SameState(row->GetState(), before));
    EXPECT_EQ(sheet.Rows.GetItemSize(4), 33);

    History()->Redo(1);
    EXPECT_FALSE(sheet.Rows.GetItemVisible(4));
    // Hiding leaves the size stored: the row is invisible again but still remembers 33.
    EXPECT_EQ(sheet.Rows.GetItemStoredSize(4), 33);
}

TEST_F(HistoryCommandsTest, EachSizeChangeIsAStepOfItsOwn)
{
    TgmSpreadSheetTableItem* column = sheet.Columns.CreateItem(2);
    column->SetSize(100);
    column->SetSize(120);
    // Creating the item adds no step, so the count is 2 for the two sizes. Undo therefore goes
    // from 120 to 100 and then to the default width, and the item itself remains.
    ASSERT_EQ(History()->UndoActionCount(), 2);
    History()->Undo(1);
    EXPECT_EQ(sheet.Columns.GetItemSize(2), 100);
    History()->Undo(1);
    EXPECT_EQ(sheet.Columns.GetItemSize(2), sheet.DefaultColumnWidth);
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

    sheet.Rows.DeleteItem(row);
    ASSERT_EQ(sheet.Rows.GetItem(7), nullptr);
    ASSERT_EQ(History()->UndoActionCount(), 1);
    History()->Undo(1);
    ASSERT_NE(sheet.Rows.GetItem(7), nullptr);
    EXPECT_TRUE(SameState(sheet.Rows.GetItem(7)->GetState(), before));
    // The distance between the two positions is the height of row 7, so this shows that the
    // positions also follow the restored size.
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
    // Three style changes make two actions: both changes of column 3 share the first, and column 4
    // starts another.
    ASSERT_EQ(History()->UndoActionCount(), 2);
    EXPECT_EQ(History()->UndoActions(0)->Description(), "Cell Editing");
    EXPECT_EQ(History()->UndoActions(0)->Count(), 2);
    History()->Undo(2);
    EXPECT_EQ(sheet.Columns.GetItem(3)->StyleHandle(), nullptr);
    EXPECT_EQ(sheet.Columns.GetItem(4)->StyleHandle(), nullptr);
    // Redo begins with the oldest undone action and replays both of its commands, so column 3 ends
    // with the second style.
    History()->Redo(1);
    EXPECT_EQ(sheet.Columns.GetItem(3)->StyleHandle(), Style(2));
}

TEST_F(HistoryCommandsTest, InsertCellsActionDropsStyleCommands)
{
    TgmSpreadSheetTableItem* column = sheet.Columns.CreateItem(1);
    {
        // While the scope lives, changes are gathered into one action of this kind. The inner
        // braces end it before the actions are counted.
        TgmSpreadSheetHistoryActionScope scope(History(), &TgmSpreadSheetHistoryInsertCellsAction::Create);
        column->SetStyleHandle(Style(1));
        column->SetSize(50);
    }
    ASSERT_EQ(History()->UndoActionCount(), 1);
    TgmSpreadSheetHistoryAction* action = History()->UndoActions(0);
    EXPECT_EQ(action->Description(), "Insert Cells");
    ASSERT_EQ(action->Count(), 1);
    EXPECT_NE(dynamic_cast<TgmSpreadSheetHistoryChangeItemCommand*>(action->Commands(0)), nullptr);
    History()->Undo(1);
    EXPECT_EQ(column->StyleHandle(), Style(1)) << "the style change was not recorded";
}

TEST_F(HistoryCommandsTest, DefaultSizeIsSwapped)
{
    // The command is given only the list and no size, so it is made before the change, while the
    // default is still 20. Undo brings 20 back and keeps 30 for the redo.
    History()->AddCommand(std::make_unique<TgmSpreadSheetHistoryChangeDefaultSizeCommand>(sheet.Rows));
    sheet.Rows.SetDefaultSize(30);
    History()->Undo(1);
    EXPECT_EQ(sheet.Rows.DefaultSize(), 20);
    History()->Redo(1);
    EXPECT_EQ(sheet.Rows.DefaultSize(), 30);
}

} // namespace
