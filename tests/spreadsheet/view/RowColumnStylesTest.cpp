// Styles of whole rows and columns on a real worksheet: how they reach new
// and existing cells, and their undo through the workbook's history.
#include "spreadsheet/model/styles/CellStyle.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/Options.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

constexpr TColor StylesRed = 0x0000FF;
constexpr TColor StylesYellow = 0x00FFFF;

struct RowColumnStylesTest : ::testing::Test
{
    TgmSpreadSheet book;
    TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();

    TgmSpreadSheetHistory* History() { return book.History(); }
    TgmSpreadSheetCellStyleHandle* DefaultStyle() { return book.CellStyles()->DefaultStyle(); }
    TgmSpreadSheetCellStyleHandle* CellStyle(int ARow, int AColumn)
    {
        TgmSpreadSheetCell* cell = sheet->GetCell(ARow, AColumn);
        return cell ? cell->StyleHandle() : nullptr;
    }
    static TColor Fill(const TgmSpreadSheetCellStyleHandle* AStyle) { return AStyle->Brush()->BackgroundColor; }
    // One user operation, as a ribbon command makes it.
    template <typename TProc>
    void Format(TProc&& AProc)
    {
        History()->BeginAction<TgmSpreadSheetHistoryFormatCellAction>();
        AProc();
        History()->EndAction();
    }
};

TEST_F(RowColumnStylesTest, NewCellsTakeTheStylesOfTheirRowAndColumn)
{
    TgmSpreadSheetTableColumn* column = sheet->Columns()->CreateItem(2);
    column->Style()->Brush()->SetBackgroundColor(StylesYellow);
    column->Style()->Borders(bLeft)->SetStyle(sscbsThick);
    EXPECT_EQ(sheet->GetCell(0, 2), nullptr) << "no styled row crosses the column yet";

    // A new cell in the styled column shows the column's style.
    EXPECT_EQ(sheet->CreateCell(7, 2)->StyleHandle(), column->StyleHandle());
    EXPECT_EQ(sheet->CreateCell(7, 3)->StyleHandle(), DefaultStyle());

    // Under a styled row the row wins, but the column lends its side borders.
    TgmSpreadSheetTableRow* row = sheet->Rows()->CreateItem(4);
    row->Style()->Brush()->SetBackgroundColor(StylesRed);
    TgmSpreadSheetCellStyleHandle* crossing = CellStyle(4, 2);
    ASSERT_NE(crossing, nullptr) << "styling the row made the cell at the styled column";
    EXPECT_EQ(Fill(crossing), StylesRed);
    EXPECT_EQ(crossing->Borders()->BorderStyle[bLeft], sscbsThick);
    EXPECT_EQ(sheet->GetCell(4, 3), nullptr) << "default columns get no cells";

    sheet->Rows()->GetItem(4)->CreateCell(5);
    EXPECT_EQ(CellStyle(4, 5), row->StyleHandle());
}

TEST_F(RowColumnStylesTest, AColumnStyleReachesItsCellsAndStyledCrossings)
{
    TgmSpreadSheetCell* own = sheet->CreateCell(1, 3);
    own->Style()->Font()->SetColor(StylesRed);
    sheet->Rows()->CreateItem(6)->Style()->SetWordWrap(true);
    sheet->Rows()->CreateItem(9); // sized only, no style
    sheet->Rows()->GetItem(9)->SetSize(40);

    TgmSpreadSheetTableColumn* column = sheet->Columns()->CreateItem(3);
    column->Style()->Brush()->SetBackgroundColor(StylesYellow);

    // The existing cell keeps its own font and gains the fill.
    EXPECT_EQ(Fill(CellStyle(1, 3)), StylesYellow);
    EXPECT_EQ(CellStyle(1, 3)->Font()->Color, StylesRed);
    // The crossing with the styled row shows both; the plain row gets no cell.
    ASSERT_NE(CellStyle(6, 3), nullptr);
    EXPECT_EQ(Fill(CellStyle(6, 3)), StylesYellow);
    EXPECT_TRUE(CellStyle(6, 3)->States().Contains(csWordWrap));
    EXPECT_EQ(sheet->GetCell(9, 3), nullptr);

    // While the sheet holds the merge lock a change stays with the column.
    sheet->BeginMergeCellStyles();
    column->Style()->Brush()->SetBackgroundColor(StylesRed);
    sheet->EndMergeCellStyles();
    EXPECT_EQ(Fill(column->StyleHandle()), StylesRed);
    EXPECT_EQ(Fill(CellStyle(1, 3)), StylesYellow);
}

TEST_F(RowColumnStylesTest, UndoAndRedoOfARowStyleRestoreHandlesAndCounts)
{
    book.OptionsBehavior()->SetHistory(true);
    TgmSpreadSheetCell* cell = sheet->CreateCell(2, 1);
    TgmSpreadSheetTableRow* row = sheet->Rows()->CreateItem(2);
    TgmSpreadSheetCellStyleHandle* defaultStyle = DefaultStyle();
    row->Style(); // the facade holds the default style from now on
    const int defaultCount = defaultStyle->RefCount();
    History()->Clear();

    Format([&] { row->Style()->Brush()->SetBackgroundColor(StylesRed); });
    TgmSpreadSheetCellStyleHandle* red = row->StyleHandle();
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(cell->StyleHandle(), red) << "the cell had nothing of its own";
    ASSERT_EQ(History()->UndoActionCount(), 1);
    // Row and cell hold it, nothing else: the recorded states are the old ones.
    EXPECT_EQ(red->RefCount(), 2);
    red->AddRef(); // keep it alive across the undo to look at its count

    History()->Undo();
    EXPECT_TRUE(row->IsDefaultStyle());
    EXPECT_EQ(cell->StyleHandle(), defaultStyle);
    EXPECT_EQ(red->RefCount(), 3) << "the redo commands hold the row's and the cell's";
    EXPECT_EQ(defaultStyle->RefCount(), defaultCount);

    History()->Redo();
    EXPECT_EQ(row->StyleHandle(), red);
    EXPECT_EQ(cell->StyleHandle(), red);
    EXPECT_EQ(red->RefCount(), 3);

    History()->Undo();
    History()->Clear();
    EXPECT_EQ(red->RefCount(), 1) << "no command keeps it once the history is cleared";
    red->Release();
    EXPECT_EQ(defaultStyle->RefCount(), defaultCount);
}

TEST_F(RowColumnStylesTest, RowItemUndoKeepsItsStyleCounted)
{
    book.OptionsBehavior()->SetHistory(true);
    TgmSpreadSheetTableRow* row = sheet->Rows()->CreateItem(5);
    row->Style()->SetWordWrap(true);
    TgmSpreadSheetCellStyleHandle* wrapped = row->StyleHandle();
    wrapped->AddRef();
    const int held = wrapped->RefCount();
    History()->Clear();

    // A size change records the whole item state, style included.
    row->SetSize(50);
    EXPECT_EQ(wrapped->RefCount(), held + 1);
    sheet->Rows()->DeleteItem(row);
    History()->Undo(2);
    ASSERT_NE(sheet->Rows()->GetItem(5), nullptr);
    EXPECT_EQ(sheet->Rows()->GetItem(5)->StyleHandle(), wrapped);
    History()->Clear();
    EXPECT_EQ(wrapped->RefCount(), held);
    wrapped->Release();
}

TEST_F(RowColumnStylesTest, AssignInternsTheStyleInThisWorkbook)
{
    TgmSpreadSheet other;
    TgmSpreadSheetTableColumn* source = other.ActiveSheetAsTable()->Columns()->CreateItem(0);
    source->Style()->Brush()->SetBackgroundColor(StylesYellow);
    source->SetSize(33);

    TgmSpreadSheetTableItem* copy = static_cast<TgmSpreadSheetTableItem*>(sheet->Columns()->SetItem(4, *source));
    ASSERT_NE(copy->StyleHandle(), nullptr);
    EXPECT_NE(copy->StyleHandle(), source->StyleHandle());
    EXPECT_EQ(copy->StyleHandle()->HashTable(), book.CellStyles());
    EXPECT_EQ(Fill(copy->StyleHandle()), StylesYellow);
    EXPECT_EQ(copy->Size(), 33);
}

} // namespace
