// Undo and redo of cells, their styles and merged areas on a real worksheet.
#include "spreadsheet/model/styles/CellStyle.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/history/HistoryCellCommands.h"
#include "spreadsheet/model/Options.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

// Drives a book through its public calls and compares cells, selection and step counts before and
// after Undo and Redo. GoogleTest builds a new fixture for each test, so the history and sheet of
// one test never reach the next. Edits made directly on cells record steps by themselves, while a
// TgmSpreadSheetHistoryActionScope gathers the edits of its block into one step of a chosen kind.
// Setup that must not count as a step is done between Lock and Unlock, or dropped with Clear.
struct HistoryCellCommandsTest : ::testing::Test
{
    TgmSpreadSheet book;
    TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();

    HistoryCellCommandsTest()
    {
        book.OptionsBehavior()->SetHistory(true);
        // Sets the baseline for the tests that expect Modified() to be false again once their
        // steps are undone.
        book.SetModified(false);
    }
    TgmSpreadSheetHistory* History() { return book.History(); }
    // The cell's text, "" for no cell.
    QString Text(int ARow, int AColumn)
    {
        TgmSpreadSheetCell* cell = sheet->GetCell(ARow, AColumn);
        return cell ? cell->GetAsString() : QString();
    }
    // A missing cell counts as not wrapped, so a false result alone does not prove that the cell
    // exists.
    bool WordWrap(int ARow, int AColumn)
    {
        TgmSpreadSheetCell* cell = sheet->GetCell(ARow, AColumn);
        return cell && cell->StyleHandle()->States().Contains(csWordWrap);
    }
};

TEST_F(HistoryCellCommandsTest, EditsOfOneCellMakeOneStep)
{
    TgmSpreadSheetCell* cell = sheet->CreateCell(2, 1);
    cell->SetAsString("first");
    cell->SetAsString("second");
    cell->Style()->SetWordWrap(true);
    sheet->CreateCell(4, 4)->SetAsInteger(7);
    // Creating the cell, two texts and a style change on row 2, column 1 count as one step; the
    // edit of another cell starts the second.
    ASSERT_EQ(History()->UndoActionCount(), 2);
    EXPECT_EQ(History()->UndoActions(0)->Description(), "Cell Editing");

    History()->Undo(2);
    EXPECT_EQ(sheet->GetCell(2, 1), nullptr) << "the cell was made by the step";
    EXPECT_EQ(sheet->GetCell(4, 4), nullptr);
    EXPECT_EQ(sheet->Rows()->GetItem(2), nullptr);
    EXPECT_FALSE(book.Modified());

    // Redo runs in the order of the edits: one step brings back the first cell with its last text,
    // and the cell at 4, 4 stays absent.
    History()->Redo(1);
    EXPECT_EQ(Text(2, 1), "second");
    EXPECT_TRUE(WordWrap(2, 1));
    EXPECT_EQ(sheet->GetCell(4, 4), nullptr);
}

TEST_F(HistoryCellCommandsTest, UndoOfADeletedCellBringsBackValueAndStyle)
{
    // With the history locked, the filled cell is the starting state and the clear below is the
    // only step to count.
    History()->Lock();
    TgmSpreadSheetCell* cell = sheet->CreateCell(0, 0);
    cell->SetAsFloat(2.5);
    cell->Style()->SetWordWrap(true);
    cell->ReleaseStyleObject();
    History()->Unlock();

    {
        TgmSpreadSheetHistoryActionScope action(History(), &TgmSpreadSheetHistoryClearCellsAction::Create);
        // ccoFreeCellInstances removes the cell object itself, so undo has to create a cell again
        // and give it both value and style.
        sheet->ClearCells(TRect(0, 0, 0, 0), TgmSpreadSheetTableViewClearCellsOptions{ccoFreeCellInstances});
    }
    ASSERT_EQ(sheet->GetCell(0, 0), nullptr);
    ASSERT_EQ(History()->UndoActionCount(), 1);
    History()->Undo(1);
    ASSERT_NE(sheet->GetCell(0, 0), nullptr);
    EXPECT_EQ(sheet->GetCell(0, 0)->GetAsFloat(), 2.5);
    EXPECT_TRUE(WordWrap(0, 0));
    History()->Redo(1);
    EXPECT_EQ(sheet->GetCell(0, 0), nullptr);
}

TEST_F(HistoryCellCommandsTest, MergeIsUndoneAndRedone)
{
    // TRect takes left, top, right, bottom, ends included: columns 1 to 2 and rows 1 to 3, that is
    // B2:C4.
    const TRect area(1, 1, 2, 3);
    sheet->MergedCells()->Add(area);
    ASSERT_EQ(History()->UndoActionCount(), 1);
    EXPECT_EQ(History()->UndoActions(0)->Description(), "Cells Merge");
    History()->Undo(1);
    EXPECT_EQ(sheet->MergedCells()->Count(), 0);
    History()->Redo(1);
    ASSERT_NE(sheet->MergedCells()->FindArea(area), nullptr) << "a new merged cell, the same area";

    // Unmerging is undone too.
    sheet->MergedCells()->Delete(sheet->MergedCells()->FindArea(area));
    EXPECT_EQ(sheet->MergedCells()->Count(), 0);
    // Takes back only the unmerge; the redone merge is a step of its own and stays in place.
    History()->Undo(1);
    EXPECT_NE(sheet->MergedCells()->FindArea(area), nullptr);
}

TEST_F(HistoryCellCommandsTest, UndoRestoresSelectionAndModifiedOfTheWorksheet)
{
    sheet->Selection()->SelectCell(3, 3);
    {
        TgmSpreadSheetHistoryActionScope action(History(), &TgmSpreadSheetHistoryPasteFromClipboardAction::Create);
        sheet->CreateCell(3, 3)->SetAsString("x");
        sheet->CreateCell(3, 4)->SetAsString("y");
    }
    // Changes the selection after the step has closed. Undo returns to the cell selected before
    // the step, and redo to this wider area, so the selection present at the time of the undo has
    // to be kept for it.
    sheet->Selection()->Add(TRect(0, 0, 5, 5));
    EXPECT_TRUE(book.Modified());

    History()->Undo(1);
    EXPECT_EQ(Text(3, 3), "");
    EXPECT_EQ(sheet->Selection()->Area(), TRect(3, 3, 3, 3));
    EXPECT_EQ(sheet->Selection()->FocusedRow(), 3);
    EXPECT_FALSE(book.Modified());

    History()->Redo(1);
    EXPECT_EQ(Text(3, 4), "y");
    EXPECT_EQ(sheet->Selection()->Area(), TRect(0, 0, 5, 5));
}

TEST_F(HistoryCellCommandsTest, SelectionFocusesACellOfTheSheet)
{
    TgmSpreadSheetTableViewSelection* selection = sheet->Selection();
    TgmSpreadSheetCell* cell = sheet->CreateCell(6, 2);
    selection->SetFocusedCell(cell);
    EXPECT_EQ(selection->FocusedCell(), cell);
    EXPECT_EQ(selection->Area(), TRect(2, 6, 2, 6));
    // A null cell leaves the focus where it was.
    selection->SetFocusedCell(nullptr);
    EXPECT_EQ(selection->FocusedCell(), cell);
    // No cell was created at row 0, column 0, so the focus moves there but FocusedCell has no
    // object to return.
    selection->SetFocused(0, 0, {});
    EXPECT_EQ(selection->FocusedCell(), nullptr);
}

TEST_F(HistoryCellCommandsTest, InsertCellsActionKeepsNoStyleChanges)
{
    TgmSpreadSheetCell* cell = sheet->CreateCell(1, 1);
    // Drops whatever creating the cell recorded, so the count below covers the scoped action
    // alone.
    History()->Clear();
    {
        TgmSpreadSheetHistoryActionScope action(History(), &TgmSpreadSheetHistoryInsertCellsAction::Create);
        cell->SetAsInteger(5);
        cell->Style()->SetWordWrap(true);
    }
    ASSERT_EQ(History()->UndoActionCount(), 1);
    TgmSpreadSheetHistoryAction* step = History()->UndoActions(0);
    for (int i = 0; i < step->Count(); ++i)
        EXPECT_EQ(dynamic_cast<TgmSpreadSheetHistoryChangeCellStyleCommand*>(step->Commands(i)), nullptr);
    // The cell existed before the step, so undo empties it rather than removing it. The word wrap
    // stays, since the step holds no command to take it back.
    History()->Undo(1);
    EXPECT_TRUE(sheet->GetCell(1, 1)->IsEmpty());
    EXPECT_TRUE(WordWrap(1, 1));
}

} // namespace

TEST_F(HistoryCellCommandsTest, SavingRecordsNoStepAndKeepsTheRedoSteps)
{
    // The written bytes are thrown away; only what saving does to the sheet and its history
    // matters here.
    const auto save = [this] {
        QBuffer stream;
        stream.open(QIODevice::WriteOnly);
        book.SaveToStream(stream);
    };
    // This cell comes before the first step, so it is still there with its own style after all
    // four are undone.
    History()->Lock();
    TgmSpreadSheetCell* cell = sheet->CreateCell(2, 2);
    cell->SetAsInteger(7);
    cell->Style()->Font()->SetColor(0x0000FF);
    History()->Unlock();

    // Undo leaves empty row items behind that a save packs away.
    sheet->CreateCell(0, 0)->SetAsString("other");
    sheet->GetCell(2, 2)->Style()->SetWordWrap(true);
    sheet->MergedCells()->Add(TRect(10, 10, 12, 11));
    sheet->Rows()->CreateItem(20)->SetSize(33);
    // The four steps are the text, the word wrap, the merge and the row height. The count is fixed
    // before saving, so that Undo(4) reaches the starting state only if the save added no step.
    ASSERT_EQ(History()->UndoActionCount(), 4);
    save();
    History()->Undo(4);
    EXPECT_FALSE(WordWrap(2, 2));
    // Saves while all four steps wait for redo: a step recorded now would show in the undo count,
    // and the redo steps must survive.
    save();
    EXPECT_EQ(History()->UndoActionCount(), 0);
    ASSERT_EQ(History()->RedoActionCount(), 4);
    // Redo has to work on rows the save may have packed away, so row 20 must come back with its
    // height of 33.
    History()->Redo(4);
    EXPECT_TRUE(WordWrap(2, 2));
    EXPECT_EQ(Text(0, 0), "other");
    EXPECT_EQ(sheet->Rows()->GetItem(20)->Size(), 33);
}
