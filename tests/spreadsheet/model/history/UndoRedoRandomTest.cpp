// Undo and redo on a real worksheet driven by random edits: values, styles,
// clears, merges, sizes, hiding, groups and collapsing, each in its own
// action; then random runs of undo and redo must land exactly on the state
// recorded after each step. Also the hidden state of rows made for a new
// cell, and the Modified flag when redo leads back to the saved state.
#include "spreadsheet/model/styles/CellStyle.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <string>
#include <vector>

#include "support/OutlineGroupEdits.h"

namespace {

// The grid is small on purpose, so that random edits often meet on the same cells, rows and
// groups.
constexpr int Rows = 14;
constexpr int Columns = 6;

struct UndoRedoTest : ::testing::Test
{
    TgmSpreadSheet book;
    // Taken from the workbook, so it has to be declared after it.
    TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();

    UndoRedoTest()
    {
        book.OptionsBehavior()->SetHistory(true);
        book.SetModified(false);
    }
    TgmSpreadSheetHistory* History() { return book.History(); }

    // Everything the edits can change, as text.
    std::string State()
    {
        // Cells that do not exist are left out, so undo must remove a cell it made and not merely
        // empty it. Visibility and stored size are written separately, because a hidden row keeps
        // its size.
        QStringList parts;
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Columns; ++c)
                if (TgmSpreadSheetCell* cell = sheet->GetCell(r, c))
                    parts << QStringLiteral("%1,%2=%3/%4")
                                 .arg(r)
                                 .arg(c)
                                 .arg(cell->GetAsString())
                                 .arg(cell->StyleHandle()->Brush()->BackgroundColor);
        for (int r = 0; r < Rows; ++r)
            parts << QStringLiteral("r%1:%2:%3").arg(r).arg(sheet->Rows()->GetItemVisible(r)).arg(
                         sheet->Rows()->GetItemStoredSize(r));
        for (int c = 0; c < Columns; ++c)
            parts << QStringLiteral("c%1:%2:%3").arg(c).arg(sheet->Columns()->GetItemVisible(c)).arg(
                         sheet->Columns()->GetItemStoredSize(c));
        QStringList merged;
        sheet->MergedCells()->EnumCells([&merged](TgmSpreadSheetMergedCell* ACell) {
            const TRect& a = ACell->Area();
            merged << QStringLiteral("%1:%2:%3:%4").arg(a.Left).arg(a.Top).arg(a.Right).arg(a.Bottom);
        });
        // Sorted so that the text depends only on which areas are merged and not on the order in
        // which they are listed.
        merged.sort();
        parts << merged.join(' ');
        // Groups are read for rows only, since the edits never group columns.
        parts << GroupTreeText(sheet->Rows()->Groups()->Root());
        return parts.join(' ').toStdString();
    }

    // One random edit inside its own action.
    void RandomEdit(QRandomGenerator& ARandom)
    {
        const int r = ARandom.bounded(Rows);
        const int c = ARandom.bounded(Columns);
        History()->BeginAction(&TgmSpreadSheetHistoryAction::Create);
        // Nine equally likely cases: plain values get two of them, and collapsing gets the last.
        switch (ARandom.bounded(9)) {
        case 0:
        case 1:
            sheet->CreateCell(r, c)->SetAsInteger(ARandom.bounded(100));
            break;
        case 2:
            sheet->CreateCell(r, c)->Style()->Brush()->SetBackgroundColor(TColor(ARandom.bounded(3) * 0x40));
            break;
        case 3:
            // The rectangle takes left, top, right, bottom, so the column comes before the row.
            // The far edges are cut to the grid, because State looks no further.
            sheet->ClearCells(TRect(c, r, std::min(c + 1, Columns - 1), std::min(r + 2, Rows - 1)), true,
                              ARandom.bounded(2) == 0);
            break;
        case 4:
            sheet->MergedCells()->Add(TRect(c, r, std::min(c + 1, Columns - 1), r));
            break;
        case 5:
            if (ARandom.bounded(2) == 0)
                sheet->Rows()->CreateItem(r)->SetSize(10 + ARandom.bounded(30));
            else
                sheet->Columns()->CreateItem(c)->SetSize(40 + ARandom.bounded(60));
            break;
        case 6:
            sheet->Rows()->SetItemsVisible(r, std::min(r + ARandom.bounded(3), Rows - 1), ARandom.bounded(3) != 0);
            break;
        case 7:
            // Caught here so that EndAction below still runs; otherwise the action would stay open
            // for all later edits.
            try {
                sheet->Rows()->Groups()->Add(r, std::min(r + ARandom.bounded(4), Rows - 1));
            } catch (const std::exception&) {
                // Past the outline limit: refused, nothing changed.
            }
            break;
        default:
            // Without a group at this row the edit does nothing and its action ends empty.
            if (TgmSpreadSheetTableItemGroup* group = sheet->Rows()->Groups()->Find(r, true))
                group->SetExpanded(!group->Expanded());
        }
        History()->EndAction();
    }
};

TEST_F(UndoRedoTest, RandomUndoAndRedoRunsLandOnTheRecordedStates)
{
    // Fixed seeds make a failure repeatable from the seed and step in its message.
    for (quint32 seed : {1u, 2u, 3u, 4u}) {
        History()->Clear();
        sheet->ClearCells(TRect(0, 0, Columns - 1, Rows - 1), true, true);
        sheet->MergedCells()->Clear();
        sheet->Rows()->Groups()->DeleteAll();
        sheet->Rows()->SetItemsVisible(0, Rows - 1, true);
        // The resetting above is recorded too, so it is cleared here to keep undo from going back
        // past the start. Sizes from the previous seed stay, as states[0] is taken only after
        // this.
        History()->Clear();
        QRandomGenerator random(seed);
        // states[n] is the sheet after n recorded actions, so the index matches the number of undo
        // actions. This needs a history that drops none of them on the way.
        std::vector<std::string> states{State()};
        for (int step = 0; step < 60; ++step) {
            const int before = History()->UndoActionCount();
            RandomEdit(random);
            const std::string state = State();
            // An edit may turn out to change nothing, such as clearing empty cells. If no action
            // was stored, the sheet must look exactly as before.
            if (History()->UndoActionCount() > before)
                states.push_back(state);
            else
                ASSERT_EQ(state, states.back()) << "seed " << seed << " step " << step << ": a change undo cannot reach";
        }
        int position = int(states.size()) - 1;
        for (int run = 0; run < 60; ++run) {
            const bool undo = random.bounded(2) == 0;
            const int count = 1 + random.bounded(4);
            if (undo) {
                History()->Undo(count);
                // Stops at the ends as the history does: undoing 4 from position 2 gives 0, and
                // redoing stops at the last recorded state.
                position = std::max(position - count, 0);
            } else {
                History()->Redo(count);
                position = std::min(position + count, int(states.size()) - 1);
            }
            ASSERT_EQ(State(), states[size_t(position)])
                << "seed " << seed << " run " << run << (undo ? " undo " : " redo ") << count << " to " << position;
        }
    }
}

// A cell made in a hidden row, a hidden column or a collapsed group: undo
// frees the items made for it and leaves them hidden.
TEST_F(UndoRedoTest, UndoingANewCellKeepsItsRowAndColumnHidden)
{
    sheet->Rows()->SetItemsVisible(3, 5, false);
    sheet->Columns()->SetItemsVisible(2, 2, false);
    sheet->Rows()->Groups()->Add(8, 10);
    sheet->Rows()->Groups()->Find(9, true)->SetExpanded(false);
    History()->Clear();
    const std::string before = State();

    // The three cells lie in hidden row 4, in hidden column 2 and in row 9 of the collapsed group.
    for (auto [row, column] : {std::pair{4, 0}, std::pair{0, 2}, std::pair{9, 1}}) {
        sheet->CreateCell(row, column)->SetAsInteger(7);
        // No action is open here, yet a single undo takes back both the new cell and its value.
        History()->Undo(1);
        EXPECT_EQ(sheet->GetCell(row, column), nullptr);
        EXPECT_FALSE(sheet->Rows()->GetItemVisible(4));
        EXPECT_FALSE(sheet->Columns()->GetItemVisible(2));
        EXPECT_FALSE(sheet->Rows()->Groups()->Find(9, true)->Expanded());
        EXPECT_EQ(State(), before) << row << "," << column;
        History()->Redo(1);
        EXPECT_EQ(sheet->GetCell(row, column)->GetAsInteger(), 7);
        // Row 0 of the second cell is visible, so hidden row 3 is checked in its place.
        EXPECT_FALSE(sheet->Rows()->GetItemVisible(row == 0 ? 3 : row));
        History()->Undo(1);
    }
    // No row items are left, although rows are still hidden: hiding does not need an item.
    EXPECT_EQ(sheet->Rows()->ItemCount(), 0);
}

// Saved, undone, redone: the workbook is its saved state again.
TEST_F(UndoRedoTest, RedoBackToTheSavedStateIsNotModified)
{
    sheet->CreateCell(0, 0)->SetAsInteger(1);
    sheet->CreateCell(1, 0)->SetAsInteger(2);
    book.SetModified(false); // saved
    History()->Undo(1);
    EXPECT_TRUE(book.Modified());
    History()->Redo(1);
    EXPECT_FALSE(book.Modified());
    // Goes back two steps and forward one, so the workbook stands one step before the save; the
    // next redo reaches it.
    History()->Undo(2);
    History()->Redo(1);
    EXPECT_TRUE(book.Modified());
    History()->Redo(1);
    EXPECT_FALSE(book.Modified());
    // A new step after the save leads away from it for good.
    History()->Undo(1);
    sheet->CreateCell(5, 5)->SetAsInteger(3);
    EXPECT_TRUE(book.Modified());
    History()->Undo(1);
    History()->Redo(1);
    // Two actions are applied, as at the save, but the second is a different one. Comparing the
    // number of steps alone would wrongly take this for the saved state.
    EXPECT_TRUE(book.Modified());
}

} // namespace
