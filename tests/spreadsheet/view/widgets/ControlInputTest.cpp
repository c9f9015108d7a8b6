// Real key and mouse events into the workbook control: clicking selects,
// typing edits in the in-cell editor, Enter and Tab commit and move, Escape
// cancels, the formula list offers functions, dragging a header edge resizes.
#include "support/ControlInputFixture.h"

#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/CellTextService.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/EditingController.h"
#include "spreadsheet/view/HeaderViewInfo.h"
#include "spreadsheet/view/TableViewController.h"
#include "spreadsheet/view/TableViewInfo.h"
#include "spreadsheet/view/widgets/InplaceEditWidget.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// Drives the control with synthetic input and checks the selection, the cells and the in-cell
// editor afterwards. A typical test clicks a cell to focus it, types to open the editor, then
// sends a key that commits or cancels and looks at both the cell and the editor's visibility. The
// sheet, the control and the event helpers come from the shared fixture. Cells are addressed as
// row, column, while selection areas list column before row.
TEST_F(TControlInput, ClickSelectsAndShiftClickExtends)
{
    Click(CellCenter(2, 1));
    EXPECT_EQ(Sheet->Selection()->FocusedRow(), 2);
    EXPECT_EQ(Sheet->Selection()->FocusedColumn(), 1);
    Click(CellCenter(4, 3), Qt::ShiftModifier);
    EXPECT_EQ(Sheet->Selection()->Area(), TRect(1, 2, 3, 4));
    EXPECT_EQ(Sheet->Selection()->FocusedRow(), 2);
}

TEST_F(TControlInput, DraggingOverCellsSelectsARange)
{
    Mouse(QEvent::MouseButtonPress, CellCenter(1, 1));
    // A Qt move event names no button as its cause; the button held during the drag is passed in
    // the separate set of pressed buttons.
    QMouseEvent move(QEvent::MouseMove, QPointF(CellCenter(3, 2)), QPointF(Control.mapToGlobal(CellCenter(3, 2))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Control, &move);
    Mouse(QEvent::MouseButtonRelease, CellCenter(3, 2));
    // The area runs left, top, right, bottom with both ends included: from row 1, column 1 to row
    // 3, column 2 gives 1, 1, 2, 3.
    EXPECT_EQ(Sheet->Selection()->Area(), TRect(1, 1, 2, 3));
}

TEST_F(TControlInput, ArrowKeysMoveTheFocus)
{
    Click(CellCenter(0, 0));
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(Sheet->Selection()->FocusedRow(), 2);
    EXPECT_EQ(Sheet->Selection()->FocusedColumn(), 1);
}

TEST_F(TControlInput, TypingThenEnterCommitsAndMovesDown)
{
    Click(CellCenter(1, 1));
    TypeText(QStringLiteral("42"));
    ASSERT_NE(Editor(), nullptr);
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("42"));
    Key(Qt::Key_Return);
    // The editor object is still there after the commit and is only hidden, so the tests ask for
    // its visibility and not for a null pointer.
    EXPECT_FALSE(Editor()->isVisible());
    ASSERT_NE(Sheet->GetCell(1, 1), nullptr);
    // The typed characters are stored as a number, not as the text "42".
    EXPECT_EQ(Sheet->GetCell(1, 1)->GetAsFloat(), 42);
    EXPECT_EQ(Sheet->Selection()->FocusedRow(), 2);
}

TEST_F(TControlInput, TabCommitsAndMovesRightWithoutTogglingItalic)
{
    Click(CellCenter(0, 0));
    TypeText(QStringLiteral("ab"));
    Key(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_EQ(Sheet->GetCell(0, 0)->GetAsString(), QStringLiteral("ab"));
    EXPECT_EQ(Sheet->Selection()->FocusedColumn(), 1);
}

TEST_F(TControlInput, EscapeCancelsTheEdit)
{
    // The cell holds 3 before the edit, so the final check tells an untouched value from one
    // replaced by the typed 9.
    Sheet->CreateCell(0, 0)->SetAsFloat(3);
    Click(CellCenter(0, 0));
    TypeText(QStringLiteral("9"));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_EQ(Sheet->GetCell(0, 0)->GetAsFloat(), 3);
}

TEST_F(TControlInput, AltEnterBreaksTheLine)
{
    Click(CellCenter(0, 0));
    TypeText(QStringLiteral("a"));
    Key(Qt::Key_Return, Qt::AltModifier);
    TypeText(QStringLiteral("b"));
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("a\nb"));
}

TEST_F(TControlInput, EnterClosesOpenParentheses)
{
    Click(CellCenter(0, 0));
    TypeText(QStringLiteral("=(1+2"));
    // The completion list can take keys for itself, as it does with Tab in the function list test,
    // so it is closed first to let Return reach the commit.
    Editor()->CloseAutoComplete();
    Key(Qt::Key_Return);
    EXPECT_FALSE(Editor()->isVisible());
    ASSERT_NE(Sheet->GetCell(0, 0), nullptr);
    // The edit value is the formula's source text, not its result, which is where the added
    // parenthesis shows.
    EXPECT_EQ(TgmSpreadSheetTableViewEditingController::GetCellEditValue(Sheet->GetCell(0, 0)), QStringLiteral("=(1+2)"));
}

TEST_F(TControlInput, FormulaListOffersFunctionsAndTabInsertsTheFirst)
{
    Click(CellCenter(0, 0));
    TypeText(QStringLiteral("=SU"));
    ASSERT_TRUE(Editor()->HasPopupWindow());
    QListWidget* list = Editor()->AutoCompleteList();
    ASSERT_GT(list->count(), 1);
    bool hasSum = false;
    for (int i = 0; i < list->count(); ++i) {
        EXPECT_TRUE(list->item(i)->text().startsWith(QStringLiteral("SU"), Qt::CaseInsensitive));
        hasSum |= list->item(i)->text() == QStringLiteral("SUM");
    }
    EXPECT_TRUE(hasSum);
    // The name is copied before Tab closes the list. Taking it from the list also frees the test
    // from assuming which function comes first.
    const QString first = list->item(0)->text();
    Key(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    EXPECT_TRUE(Editor()->isVisible()) << "Tab in the list inserts, it does not commit";
    EXPECT_FALSE(Editor()->HasPopupWindow());
    EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("=") + first + QLatin1Char('('));
    Key(Qt::Key_Escape);
}

TEST_F(TControlInput, DraggingAColumnEdgeResizesIt)
{
    TgmSpreadSheetTableViewInfo* layout = Layout();
    TgmSpreadSheetTableViewHeaderCellViewInfo* header = layout->ColumnHeader(2); // column B
    ASSERT_EQ(header->Index(), 1);
    const int before = Sheet->Columns()->GetItemSize(1);
    // The grip point lies one pixel inside the header's right edge, halfway down its height.
    const QPoint edge(header->Bounds().Right - 1, (header->Bounds().Top + header->Bounds().Bottom) / 2);
    Mouse(QEvent::MouseButtonPress, edge);
    QMouseEvent move(QEvent::MouseMove, QPointF(edge + QPoint(30, 0)), QPointF(Control.mapToGlobal(edge + QPoint(30, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Control, &move);
    // The guide lines exist only while the button is down, so they are counted between the move
    // and the release.
    EXPECT_EQ(Control.ViewInfo().GuideLines().size(), 2u) << "the fixed and the moving guide line";
    Mouse(QEvent::MouseButtonRelease, edge + QPoint(30, 0));
    // The width grows by exactly the mouse's travel, 30 pixels, wherever on the edge the drag
    // began.
    EXPECT_EQ(Sheet->Columns()->GetItemSize(1), before + 30);
    EXPECT_TRUE(Control.ViewInfo().GuideLines().empty());
}

TEST_F(TControlInput, DoubleClickStartsEditingAtTheCell)
{
    Sheet->CreateCell(1, 0)->SetAsString(QStringLiteral("text"));
    const QPoint p = CellCenter(1, 0);
    // Qt delivers a double click as press, release, then a double-click event in place of the
    // second press, so a plain click has to come first.
    Click(p);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(p), QPointF(Control.mapToGlobal(p)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Control, &dbl);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("text"));
    Key(Qt::Key_Escape);
}

TEST_F(TControlInput, CtrlBWhileTypingCommitsTheBoldPartAsRichText)
{
    Click(CellCenter(0, 0));
    TypeText(QStringLiteral("x"));
    // Ctrl+B arrives with control character 2 as its text, which must not end up in the edited
    // string. The first press turns bold on for what is typed next, the second turns it off.
    Key(Qt::Key_B, Qt::ControlModifier, QStringLiteral("\x02"));
    TypeText(QStringLiteral("yz"));
    Key(Qt::Key_B, Qt::ControlModifier, QStringLiteral("\x02"));
    TypeText(QStringLiteral("w"));
    TuiFontStyles bold;
    bold.Include(fsBold);
    const std::vector<TgmSpreadSheetInplaceEditRun> runs = Editor()->FontStyleRuns();
    // A run is start, length and styles: in "xyzw" the bold "yz" starts at 1 and is 2 characters
    // long.
    EXPECT_EQ(runs, (std::vector<TgmSpreadSheetInplaceEditRun>{{1, 2, bold}}));
    Key(Qt::Key_Return);
    TgmSpreadSheetCell* cell = Sheet->GetCell(0, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->DisplayText(), QStringLiteral("xyzw"));
    EXPECT_TRUE(gmSpreadSheetTextService(*cell).IsFormattedTextValue(*cell));
    // F2 shows the bold piece again.
    Click(CellCenter(0, 0));
    Key(Qt::Key_F2);
    ASSERT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Editor()->FontStyleRuns(), (std::vector<TgmSpreadSheetInplaceEditRun>{{1, 2, bold}}));
    Key(Qt::Key_Escape);
    // The next edit starts without the toggle.
    Click(CellCenter(3, 0));
    TypeText(QStringLiteral("plain"));
    EXPECT_TRUE(Editor()->FontStyleRuns().empty());
    Key(Qt::Key_Escape);
}

TEST_F(TControlInput, CtrlShiftEnterEntersAnArrayFormulaOverTheSelection)
{
    // The formula engine has to be installed before the formula is entered, since the test also
    // reads a calculated result.
    gmSpreadSheetInstallFormulaEngine(Control.SpreadSheet());
    Sheet->CreateCell(0, 0)->SetAsFloat(1);
    Sheet->CreateCell(1, 0)->SetAsFloat(2);
    Click(CellCenter(0, 2));
    // The selection made here, rows 0 and 1 of column 2, is the range the array formula fills.
    Click(CellCenter(1, 2), Qt::ShiftModifier);
    TypeText(QStringLiteral("=A1:A2*3"));
    Editor()->CloseAutoComplete();
    Key(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(Editor()->isVisible());
    ASSERT_NE(Sheet->GetCell(1, 2), nullptr);
    // The second cell of the range is checked, not the one typed into: it shows the whole formula
    // in braces, and its own result is the second source value, 2 * 3 = 6.
    EXPECT_EQ(TgmSpreadSheetTableViewEditingController::GetCellEditValue(Sheet->GetCell(1, 2)),
              QStringLiteral("{=A1:A2*3}"));
    EXPECT_EQ(Sheet->GetCell(1, 2)->DisplayText(), QStringLiteral("6"));
    EXPECT_EQ(Sheet->Selection()->FocusedRow(), 0) << "an array commit does not move";
}

} // namespace
