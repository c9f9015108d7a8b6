// Undo and redo of cell and row operations on rows that hold cells without a
// row item of their own.
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"

#include <QStringList>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

struct CellRowsUndoTest : ::testing::Test
{
    TgmSpreadSheet book;
    TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();

    CellRowsUndoTest() { book.OptionsBehavior()->SetHistory(true); }
    TgmSpreadSheetHistory* History() { return book.History(); }
    // "row:column=value" for every cell, in row order.
    QStringList Cells()
    {
        QStringList cells;
        sheet->ForEachCell(TRect(0, 0, gmMaxColumnIndex, gmMaxRowIndex),
                           [&cells](TgmSpreadSheetCell* ACell) {
                               cells << QStringLiteral("%1:%2=%3")
                                            .arg(ACell->RowIndex())
                                            .arg(ACell->ColumnIndex())
                                            .arg(ACell->GetAsString());
                           });
        return cells;
    }
};

TEST_F(CellRowsUndoTest, RowAndCellStepsComeBackWithoutRowItems)
{
    sheet->CreateCell(2, 1)->SetAsString("a");
    sheet->CreateCell(3, 1)->SetAsString("b");
    sheet->CreateCell(4, 1)->SetAsString("c");
    sheet->CreateCell(1500, 0)->SetAsString("d");
    const QStringList start = Cells();
    ASSERT_EQ(start, QStringList({"2:1=a", "3:1=b", "4:1=c", "1500:0=d"}));
    EXPECT_EQ(sheet->Rows()->ItemCount(), 0);
    const int steps = History()->UndoActionCount();

    // Deleting a row takes its cell away and moves the rows below up.
    sheet->DeleteCells(TRect(0, 3, gmMaxColumnIndex, 3), cmShiftRows, mccrRaiseException);
    EXPECT_EQ(Cells(), QStringList({"2:1=a", "3:1=c", "1499:0=d"}));
    History()->Undo(1);
    EXPECT_EQ(Cells(), start);
    History()->Redo(1);
    EXPECT_EQ(Cells(), QStringList({"2:1=a", "3:1=c", "1499:0=d"}));
    History()->Undo(1);

    // Inserting rows above moves every cell down, across a page of records.
    sheet->InsertCells(TRect(0, 0, gmMaxColumnIndex, 1023), cmShiftRows, mccrRaiseException);
    EXPECT_EQ(Cells(), QStringList({"1026:1=a", "1027:1=b", "1028:1=c", "2524:0=d"}));
    History()->Undo(1);
    EXPECT_EQ(Cells(), start);

    // Cells shifted down within columns, and back.
    sheet->InsertCells(TRect(1, 3, 1, 3), cmShiftCellsVertically, mccrRaiseException);
    EXPECT_EQ(Cells(), QStringList({"2:1=a", "4:1=b", "5:1=c", "1500:0=d"}));
    History()->Undo(1);
    EXPECT_EQ(Cells(), start);

    // Undoing the making of the cells leaves an empty sheet.
    History()->Undo(steps);
    EXPECT_TRUE(Cells().isEmpty());
    EXPECT_EQ(sheet->Rows()->ItemCount(), 0);
    EXPECT_EQ(sheet->Rows()->CellRowCount(), 0);
    History()->Redo(steps);
    EXPECT_EQ(Cells(), start);
    EXPECT_EQ(sheet->Rows()->ItemCount(), 0);
}

} // namespace
