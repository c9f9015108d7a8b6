// A row that grows to fit what was typed into it does so as part of the
// typing: one undo step takes back both, and fitting the row again after an
// undo keeps the redo steps.
#include "LayoutFixture.h"

#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/CustomView.h"

namespace {

class TRowFitUndo : public TLayoutFixture
{
protected:
    // What the in-place editor does when the user presses Enter.
    void Type(int ARow, int AColumn, const QString& AText)
    {
        TgmSpreadSheetHistory* history = Book.History();
        TgmSpreadSheetViewUpdateLock lock(Sheet);
        history->BeginAction<TgmSpreadSheetHistoryEditCellAction>();
        Sheet->CreateCell(ARow, AColumn)->SetText(AText);
        history->EndAction();
    }
    int Height(int ARow)
    {
        Layout();
        return Sheet->Rows()->GetItemSize(ARow);
    }
};

TEST_F(TRowFitUndo, TypingThatGrowsARowIsOneStepAndUndoKeepsItsRedo)
{
    Book.OptionsBehavior()->SetHistory(true);
    Sheet->CreateCell(1, 1)->Style()->SetWordWrap(true);
    Book.History()->Clear();
    const int before = Height(1);

    const QString text = QStringLiteral("words enough to wrap onto several lines of the cell");
    Type(1, 1, text);
    const int grown = Height(1);
    ASSERT_GT(grown, before);
    EXPECT_EQ(Book.History()->UndoActionCount(), 1);

    Book.History()->Undo();
    EXPECT_EQ(Sheet->GetCell(1, 1)->GetAsString(), QString());
    EXPECT_EQ(Height(1), before);
    EXPECT_EQ(Book.History()->RedoActionCount(), 1) << "fitting the row after the undo cut off the redo";

    Book.History()->Redo();
    EXPECT_EQ(Sheet->GetCell(1, 1)->GetAsString(), text);
    EXPECT_EQ(Height(1), grown);
    EXPECT_EQ(Book.History()->UndoActionCount(), 1);
}

} // namespace
