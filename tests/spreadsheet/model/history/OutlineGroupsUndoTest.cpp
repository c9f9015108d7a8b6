// Collapsing and expanding outline groups through the workbook's history:
// the hidden runs and the items of the range come back together.
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/Options.h"

#include <gtest/gtest.h>

#include "HistoryRecordingSheet.h"

namespace {

// The group covers every row of the sheet, while row 40 alone has an item. The explicit action
// ties the hidden run and the change of that item into one step.
TEST(OutlineGroupsUndo, CollapseOverWholeColumnsIsOneUndoStep)
{
    TgmSpreadSheet book;
    book.OptionsBehavior()->SetHistory(true);
    THistoryRecordingSheet sheet;
    sheet.History = book.History();
    TgmSpreadSheetTableRows& rows = sheet.Rows;
    rows.CreateItem(40)->SetSize(33);
    rows.Groups()->Add(0, gmMaxRowIndex);
    book.History()->Clear();

    book.History()->BeginAction(&TgmSpreadSheetHistoryAction::Create);
    rows.Groups()->Items(0)->SetExpanded(false);
    book.History()->EndAction();
    ASSERT_EQ(book.History()->UndoActionCount(), 1);
    EXPECT_EQ(rows.GetPosition(gmMaxRowIndex), 0);
    // Collapsing made no items for the other rows; they are hidden as a run.
    EXPECT_EQ(rows.ItemCount(), 1);

    book.History()->Undo(1);
    EXPECT_TRUE(rows.HiddenRuns().IsEmpty());
    EXPECT_EQ(rows.GetItemSize(40), 33);
    // The rows before the last take 20 each, and row 40 adds 33 - 20 = 13. The product is formed
    // in 64 bits.
    EXPECT_EQ(rows.GetPosition(gmMaxRowIndex), qint64(gmMaxRowIndex) * 20 + 13);

    book.History()->Redo(1);
    EXPECT_EQ(rows.GetPosition(gmMaxRowIndex), 0);
    EXPECT_FALSE(rows.GetItemVisible(40));
    EXPECT_FALSE(rows.GetItemVisible(gmMaxRowIndex));
}

} // namespace
