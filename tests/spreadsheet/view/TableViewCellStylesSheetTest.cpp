// The keyboard formatting commands on a real worksheet, through the
// workbook's undo history.
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/view/TableViewCellStylesSheet.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

// Every test starts with its own workbook and an empty history, so the undo counts it checks come
// from its own commands. The tests select an area, run a static command on the sheet, then read
// the result through the helpers, which look at the shown style and so also work where no cell
// exists.
struct TableViewCellStylesSheetTest : ::testing::Test
{
    TgmSpreadSheet book;
    // Initialised from book, so it has to be declared after it.
    TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();

    TableViewCellStylesSheetTest()
    {
        book.OptionsBehavior()->SetHistory(true);
        book.History()->Clear();
    }
    TgmSpreadSheetHistory* History() { return book.History(); }
    // The rectangle takes columns before rows, while the helpers below take the row first.
    void Select(const TRect& AArea) { sheet->Selection()->Add(AArea); }
    // The style shown at a position, cell or not.
    const TgmSpreadSheetCellStyleHandle* Shown(int ARow, int AColumn)
    {
        // GetCell gives null where there is no cell. The lookup still gets the row and column, so
        // a style set on a whole column is found there.
        return sheet->GetCellStyleHandle(ARow, AColumn, sheet->GetCell(ARow, AColumn));
    }
    bool Bold(int ARow, int AColumn) { return Shown(ARow, AColumn)->Font()->Style.Contains(fsBold); }
    // Left, top, right, bottom: T for thin, - for no border.
    std::string Borders(int ARow, int AColumn)
    {
        // Any style other than thin or default becomes a question mark, so an unexpected border
        // fails the comparison and shows in its message.
        std::string result;
        for (TuiBorder side : {bLeft, bTop, bRight, bBottom}) {
            const TgmSpreadSheetCellBorderStyle style = Shown(ARow, AColumn)->Borders()->BorderStyle[side];
            result += style == sscbsThin ? 'T' : style == sscbsDefault ? '-' : '?';
        }
        return result;
    }
};

TEST_F(TableViewCellStylesSheetTest, BoldOnAnAreaIsOneUndoStep)
{
    // Only A1 exists beforehand; the command has to make the other three cells to hold the style.
    // Clearing the history next keeps this setup out of the count.
    sheet->CreateCell(0, 0)->SetAsString("a");
    History()->Clear();
    Select(TRect(0, 0, 1, 1)); // A1:B2

    TgmSpreadSheetTableViewCellStylesSheet::SaveFontStyle(*sheet, fsBold);
    for (int row = 0; row <= 1; ++row)
        for (int column = 0; column <= 1; ++column)
            EXPECT_TRUE(Bold(row, column)) << row << "," << column;
    EXPECT_FALSE(Bold(2, 0));
    // The next line reads step 0, so the test must stop here if there is none.
    ASSERT_EQ(History()->UndoActionCount(), 1);
    EXPECT_EQ(History()->UndoActions(0)->Description(), "Format Cells");

    // The focused cell is bold now: the same command takes it away.
    TgmSpreadSheetTableViewCellStylesSheet::SaveFontStyle(*sheet, fsBold);
    EXPECT_FALSE(Bold(1, 1));
    // Takes back only the second command, so the area is bold again.
    History()->Undo();
    EXPECT_TRUE(Bold(1, 1));

    // Takes back the first command, leaving A1 with its text and no bold.
    History()->Undo();
    EXPECT_FALSE(Bold(0, 0));
    EXPECT_EQ(sheet->GetCell(0, 0)->GetAsString(), "a");
    EXPECT_EQ(sheet->GetCell(1, 1), nullptr) << "the cells made for the change go with it";
    // B2 was removed by the undo, so redo has to make the cell again as well as its style.
    History()->Redo();
    EXPECT_TRUE(Bold(1, 1));
}

TEST_F(TableViewCellStylesSheetTest, AnOutlineAroundThreeByThreeCells)
{
    Select(TRect(1, 1, 3, 3)); // B2:D4
    TgmSpreadSheetTableViewCellStylesSheet::SaveBorder(*sheet, true);
    // Each cell gets only the sides that lie on the edge of the area: the corner B2 gets left and
    // top, and C3 in the middle gets none.
    EXPECT_EQ(Borders(1, 1), "TT--");
    EXPECT_EQ(Borders(1, 2), "-T--");
    EXPECT_EQ(Borders(1, 3), "-TT-");
    EXPECT_EQ(Borders(2, 1), "T---");
    EXPECT_EQ(Borders(2, 2), "----");
    EXPECT_EQ(Borders(2, 3), "--T-");
    EXPECT_EQ(Borders(3, 1), "T--T");
    EXPECT_EQ(Borders(3, 2), "---T");
    EXPECT_EQ(Borders(3, 3), "--TT");
    // B1 shares an edge with B2, but the line is stored on B2 alone.
    EXPECT_EQ(Borders(0, 1), "----") << "outside the area";
    EXPECT_EQ(Shown(1, 1)->Borders()->BorderColor[bLeft], clDefault);

    TgmSpreadSheetTableViewCellStylesSheet::SaveBorder(*sheet, false);
    for (int row = 1; row <= 3; ++row)
        for (int column = 1; column <= 3; ++column)
            EXPECT_EQ(Borders(row, column), "----") << row << "," << column;
    // One step for drawing the outline and one for removing it, however many cells each touched.
    EXPECT_EQ(History()->UndoActionCount(), 2);
}

TEST_F(TableViewCellStylesSheetTest, NumberFormatsOfTheShortcuts)
{
    Select(TRect(0, 0, 0, 1));
    // Shortcut 1 stands for format code 2, and both A1 and A2 must get it.
    TgmSpreadSheetTableViewCellStylesSheet::SaveNumberFormat(*sheet, 1);
    EXPECT_EQ(Shown(0, 0)->DataFormat()->FormatCodeID(), 2);
    EXPECT_EQ(Shown(1, 0)->DataFormat()->FormatCodeID(), 2);
    TgmSpreadSheetTableViewCellStylesSheet::SaveNumberFormat(*sheet, 7);
    EXPECT_EQ(Shown(0, 0)->DataFormat()->FormatCodeID(), 2) << "unknown shortcuts change nothing";
    // The unknown shortcut must not leave an empty step behind either.
    EXPECT_EQ(History()->UndoActionCount(), 1);
}

TEST_F(TableViewCellStylesSheetTest, AWholeColumnFormatsTheColumnItem)
{
    TgmSpreadSheetCell* existing = sheet->CreateCell(5, 2);
    History()->Clear();
    // Column index 2 is column C, which holds the existing cell C6.
    sheet->Selection()->SelectColumns(2, 2);

    TgmSpreadSheetTableViewCellStylesSheet::SaveFontStyle(*sheet, fsBold);
    ASSERT_NE(sheet->Columns()->GetItem(2), nullptr);
    EXPECT_TRUE(sheet->Columns()->GetItem(2)->StyleHandle()->Font()->Style.Contains(fsBold));
    // An existing cell carries its own style, so formatting the column item alone would leave C6
    // as it was.
    EXPECT_TRUE(existing->StyleHandle()->Font()->Style.Contains(fsBold));
    EXPECT_TRUE(Bold(1000000, 2)) << "shown by the column";
    EXPECT_EQ(sheet->Rows()->ItemCount(), 0) << "no row items: the column shows the style";
    // Making a cell for every row of the column would raise this count; the style of the empty
    // ones is kept once, on the column.
    EXPECT_EQ(sheet->Rows()->CellRowCount(), 1) << "only the row of the existing cell";
    EXPECT_EQ(sheet->Rows()->FindRowCells(5)->ItemCount(), 1);

    History()->Undo();
    EXPECT_FALSE(Bold(1000000, 2));
    // The same undo restores both the column item and the cell that was there.
    EXPECT_FALSE(existing->StyleHandle()->Font()->Style.Contains(fsBold));
}

} // namespace
