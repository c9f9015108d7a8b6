// The references of a formula being typed, coloured in the editor and framed
// on the sheet, dragged with the mouse: each drag rewrites exactly its own
// reference. The selection's fill handle and border drags, with undo, the
// question before replacing data and the refusal at the sheet's edge.
#include "support/ControlInputFixture.h"
#include "support/ScriptedDialogs.h"

#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/view/EditingController.h"
#include "spreadsheet/view/ReferenceHighlighter.h"
#include "spreadsheet/view/SelectionDragAndDrop.h"
#include "spreadsheet/view/SelectionViewInfo.h"

#include <QInputMethodEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <set>

namespace {

// Sends key, mouse and input-method events to a spreadsheet control, then checks the editor's
// text, the selection and the cell values. Formula tests open the editor first, take a frame's
// DisplayBounds from the highlighter and press on a point derived from them; selection tests do
// the same with the selection's frame. Cells are addressed as zero-based row, column, but TRect
// takes left, top, right, bottom, so the column comes first there: D5:E7 is TRect(3, 4, 4, 6).
// Drags are mostly given as the difference of two cell centres, which keeps them independent of
// the pixel sizes of rows and columns.
class TReferenceHighlighterTest : public TControlInput
{
protected:
    void SetUp() override
    {
        TControlInput::SetUp();
        gmSpreadSheetInstallFormulaEngine(Control.SpreadSheet());
        Control.SpreadSheet().OptionsBehavior()->SetHistory(true);
        Control.SpreadSheet().SetDialogs(&Dialogs);
    }
    // The dialogs go before the control: an editor still open must not reach them.
    void TearDown() override { Control.SpreadSheet().SetDialogs(nullptr); }

    TgmSpreadSheetTableViewReferenceHighlighter* Highlighter()
    {
        return Controller()->EditingController()->ReferenceHighlighter();
    }
    // Starts editing (row, column) with a formula text, the caret at its end.
    void EditFormula(int ARow, int AColumn, const QString& AText)
    {
        // The click focuses the cell, the equals key opens the editor, and the rest of the text is
        // typed into it, hence mid(1). The assertions leave only this helper when they fail; the
        // calling test runs on.
        Click(CellCenter(ARow, AColumn));
        Key(Qt::Key_Equal, Qt::NoModifier, QStringLiteral("="));
        TypeText(AText.mid(1));
        ASSERT_TRUE(Sheet->IsEditing());
        ASSERT_EQ(Editor()->Text(), AText);
    }
    TRect Frame(int AIndex) { return Highlighter()->References(AIndex)->DisplayBounds; }
    // A point on the left edge of a frame, halfway down.
    QPoint LeftEdge(int AIndex)
    {
        const TRect r = Frame(AIndex);
        return QPoint(r.Left + 1, (r.Top + r.Bottom) / 2);
    }
    QPoint BottomRightCorner(int AIndex)
    {
        // Two pixels inside the frame, so that the press takes the corner and resizes. A press on
        // the left edge at half height moves the whole reference instead.
        const TRect r = Frame(AIndex);
        return QPoint(r.Right - 2, r.Bottom - 2);
    }
    void DragFromTo(const QPoint& AFrom, const QPoint& ATo, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
    {
        // The modifiers go with all three events, since a drop can depend on them as much as the
        // press does.
        Mouse(QEvent::MouseButtonPress, AFrom, Qt::LeftButton, AModifiers);
        Drag(ATo, AModifiers);
        Mouse(QEvent::MouseButtonRelease, ATo, Qt::LeftButton, AModifiers);
    }
    QColor TextColorAt(int APosition)
    {
        QTextCursor cursor(Editor()->document());
        // charFormat describes the character before the cursor, so the cursor goes one past the
        // zero-based position asked for.
        cursor.setPosition(APosition + 1);
        return cursor.charFormat().foreground().color();
    }
    QString FormulaText(int ARow, int AColumn)
    {
        TgmSpreadSheetCell* cell = Sheet->Cells(ARow, AColumn);
        // An empty string stands for both a missing cell and one without a formula, so a
        // comparison with an expected formula fails instead of dereferencing null.
        return cell && cell->IsFormula() ? Sheet->FormulaController()->FormulaText(cell->GetAsFormula()) : QString();
    }
    double Number(int ARow, int AColumn)
    {
        TgmSpreadSheetCell* cell = Sheet->Cells(ARow, AColumn);
        // A missing cell reads as -1, which no test here stores, so it can't pass for an expected
        // value.
        return cell ? cell->GetAsFloat() : -1;
    }
    void Select(const TRect& AArea)
    {
        // Cleared first so that the area added is the only one; its top left cell is passed along
        // as row, then column. The layout call comes last because the edge and handle helpers read
        // the selection's frame.
        Sheet->Selection()->Clear();
        Sheet->Selection()->Add(AArea, {}, AArea.Top, AArea.Left);
        Layout();
    }
    QPoint FillHandle()
    {
        const TRect frame = Layout()->SelectionCell()->FrameBounds();
        return QPoint(frame.Right - 2, frame.Bottom - 2);
    }
    QPoint SelectionLeftEdge()
    {
        const TRect frame = Layout()->SelectionCell()->FrameBounds();
        return QPoint(frame.Left, (frame.Top + frame.Bottom) / 2);
    }

    // Answers confirmations with a preset value and counts them, so a test can tell a refused
    // question from one that was never asked. Until a test sets confirm, the answer is no.
    struct TConfirmingDialogs : TScriptedDialogs
    {
        bool confirm = false;
        int asked = 0;
        bool ShowConfirmation(const QString&) override
        {
            ++asked;
            return confirm;
        }
    } Dialogs;
};

TEST_F(TReferenceHighlighterTest, EqualAreasShareTheColourOfTheirLastOccurrence)
{
    Sheet->SpreadSheet()->AddSheet();
    EditFormula(9, 4, QStringLiteral("=A1+B2+A1+Sheet2!C3"));
    TgmSpreadSheetTableViewReferenceHighlighter* highlighter = Highlighter();
    // The text holds four references. A1 occurs twice and counts twice, giving indices 0, 1 and 2
    // for A1, B2 and A1.
    ASSERT_EQ(highlighter->ReferenceCount(), 3) << "another sheet's reference gets no frame";
    // Looking up A1 by area finds index 2, its last occurrence, not index 0. The first A1 in the
    // text, at position 1, must therefore have colour 2 as well.
    EXPECT_EQ(highlighter->ReferenceColor(TRect(0, 0, 0, 0)), highlighter->GetColor(2));
    EXPECT_EQ(highlighter->ReferenceColor(TRect(1, 1, 1, 1)), highlighter->GetColor(1));
    // The editor shows each reference in its frame's colour, the rest plain.
    EXPECT_EQ(uiQColorToColor(TextColorAt(1)), highlighter->GetColor(2));
    EXPECT_EQ(uiQColorToColor(TextColorAt(4)), highlighter->GetColor(1));
    EXPECT_EQ(TextColorAt(3), Editor()->palette().color(QPalette::Text)) << "the operator";
    EXPECT_EQ(TextColorAt(12), Editor()->palette().color(QPalette::Text)) << "Sheet2!C3";
    // The seven colours are seven hues.
    std::set<TColor> colors(highlighter->Colors().begin(), highlighter->Colors().end());
    // The set drops duplicates, so a size of seven means seven different values.
    EXPECT_EQ(colors.size(), 7u);
    Key(Qt::Key_Escape);
    EXPECT_EQ(highlighter->ReferenceCount(), 0) << "the frames go with the editor";
}

TEST_F(TReferenceHighlighterTest, DraggingAFrameByItsBorderMovesOnlyThatReference)
{
    EditFormula(9, 4, QStringLiteral("=A1+B2:C3+A6"));
    ASSERT_EQ(Highlighter()->ReferenceCount(), 3);
    const QPoint from = LeftEdge(1);
    // Two columns to the right and no rows: B2:C3 becomes D2:E3, while A1 and A6 stay as typed.
    DragFromTo(from, from + (CellCenter(1, 3) - CellCenter(1, 1)));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("=A1+D2:E3+A6"));
    ASSERT_TRUE(Sheet->IsEditing()) << "the drag leaves the editor open";
    // A longer reference moves the positions of those after it.
    DragFromTo(BottomRightCorner(1), CellCenter(11, 4));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("=A1+D2:E12+A6"));
    // E12 is one character longer than E3, so A6 now starts one place further on. Replacing it at
    // its old position would damage the text; two rows down must give exactly A8.
    DragFromTo(LeftEdge(2), LeftEdge(2) + (CellCenter(7, 0) - CellCenter(5, 0)));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("=A1+D2:E12+A8"));
    Key(Qt::Key_Return);
    EXPECT_EQ(FormulaText(9, 4), QStringLiteral("=A1+D2:E12+A8"));
}

TEST_F(TReferenceHighlighterTest, ResizingTakesACellOnlyPastItsMiddleAndFlipsTheCorner)
{
    EditFormula(9, 6, QStringLiteral("=SUM(B2:C3)"));
    // Row 5, column 5 counted from zero, which is the cell F6.
    const TRect f5 = Layout()->GetCellBounds(5, 5);
    // Up and left of F6's middle: the corner stays at E5.
    DragFromTo(BottomRightCorner(0), QPoint(f5.Left + 3, f5.Top + 3));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("=SUM(B2:E5)"));
    // Past B2 up and left: the top-left corner is dragged now.
    const TRect a1 = Layout()->GetCellBounds(0, 0);
    // B2 is the corner that stays. The dragged corner crosses it and ends in A1, and the result is
    // written in order as A1:B2, not B2:A1.
    DragFromTo(BottomRightCorner(0), QPoint(a1.Left + 3, a1.Top + 3));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("=SUM(A1:B2)"));
}

TEST_F(TReferenceHighlighterTest, APressAfterAnOpeningParenthesisAddsAReferenceAndGrowsIt)
{
    EditFormula(9, 6, QStringLiteral("=SUM("));
    // No reference exists yet, so the press at D5 inserts one and the move to E7 extends it. The
    // closing parenthesis is not added.
    DragFromTo(CellCenter(4, 3), CellCenter(6, 4));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("=SUM(D5:E7"));
    ASSERT_EQ(Highlighter()->ReferenceCount(), 1);
    EXPECT_EQ(Highlighter()->References(0)->Area, TRect(3, 4, 4, 6));
    // The caret follows the reference: the next click commits.
    EXPECT_EQ(Editor()->CaretPosition(), 10);
}

TEST_F(TReferenceHighlighterTest, ACancelledDragWritesTheOldReferenceBack)
{
    EditFormula(9, 4, QStringLiteral("=B2*2"));
    const QPoint from = LeftEdge(0);
    Mouse(QEvent::MouseButtonPress, from);
    Drag(from + (CellCenter(3, 3) - CellCenter(1, 1)));
    // The text already changes during the drag, before any button release, so cancelling has to
    // restore it and not merely drop a pending change.
    EXPECT_EQ(Editor()->Text(), QStringLiteral("=D4*2"));
    Controller()->CancelDragAndDrop();
    EXPECT_EQ(Editor()->Text(), QStringLiteral("=B2*2"));
}

TEST_F(TReferenceHighlighterTest, AReferenceMovedPastTheLastColumnKeepsItsWidth)
{
    // Column 16377 is XEX, left of the reference under test. XFA and XFB are columns 16380 and
    // 16381, and the last one, XFD, is 16383.
    Sheet->Selection()->SetFocused(9, 16377, {});
    Layout()->SetFirstScrollableColumn(16376);
    Controller()->EditingController()->ShowEdit(QStringLiteral("=XFA1:XFB2"));
    // The text was handed to ShowEdit and not typed, so the highlighter is updated explicitly. The
    // layout follows before LeftEdge reads the frame's bounds.
    Controller()->EditingController()->UpdateReferenceHighlighter();
    ASSERT_EQ(Highlighter()->ReferenceCount(), 1);
    Layout();
    const QPoint from = LeftEdge(0);
    DragFromTo(from, QPoint(Control.width() - 30, from.y()));
    // The move stops when the right column reaches XFD, and the left one stops with it at XFC.
    // Clamping each end separately would squeeze the reference to one column.
    EXPECT_EQ(Editor()->Text(), QStringLiteral("=XFC1:XFD2"));
}

TEST_F(TReferenceHighlighterTest, TheFillHandleFillsTheDraggedCells)
{
    for (int row = 0; row < 3; ++row)
        Sheet->CreateCell(row, 0)->SetAsFloat(row + 1);
    // The source is A1:A3 with 1, 2, 3. Dragging to A6 continues the series with 4, 5, 6.
    Select(TRect(0, 0, 0, 2));
    DragFromTo(FillHandle(), CellCenter(5, 0));
    EXPECT_EQ(Sheet->Selection()->Area(), TRect(0, 0, 0, 5));
    for (int row = 3; row <= 5; ++row)
        EXPECT_EQ(Number(row, 0), row + 1) << row;
    Sheet->SpreadSheet()->History()->Undo(1);
    EXPECT_TRUE(Sheet->Cells(3, 0) == nullptr || Sheet->Cells(3, 0)->IsEmpty()) << "one undo step";
    // Undo brings back the selection too, not just the cells.
    EXPECT_EQ(Sheet->Selection()->Area(), TRect(0, 0, 0, 2));
}

// Held below the last row, the fill handle scrolls the sheet and reaches
// the rows that come into view.
TEST_F(TReferenceHighlighterTest, TheFillHandleFollowsRowsScrolledUnderTheMouse)
{
    Sheet->CreateCell(0, 0)->SetAsFloat(4);
    Select(TRect(0, 0, 0, 0));
    const int lastVisible = Layout()->LastVisibleRow();
    // Five pixels above the bottom of the scrollable area, in the source's own column, so the fill
    // stays vertical.
    const QPoint below(CellCenter(0, 0).x(), Layout()->ScrollableArea().Bottom - 5);
    Mouse(QEvent::MouseButtonPress, FillHandle());
    Drag(below);
    ASSERT_TRUE(Controller()->ScrollingTimerEnabled());
    // The timer ticks carry no mouse event, so the pointer's position is supplied here. Ticks are
    // called directly, which spares the test from waiting for real time.
    Control.ViewInfo().OnMousePos = [below] { return below; };
    for (int tick = 0; tick < 5; ++tick)
        Controller()->DoScrollingTimer();
    Control.ViewInfo().OnMousePos = nullptr;
    EXPECT_GT(Sheet->Selection()->Area().Bottom, lastVisible);
    // Read before the release, as the row the drag had reached; that row must then hold the single
    // source value, 4.
    const int bottom = Sheet->Selection()->Area().Bottom;
    Mouse(QEvent::MouseButtonRelease, below);
    EXPECT_EQ(Number(bottom, 0), 4);
}

TEST_F(TReferenceHighlighterTest, FillDirectionFollowsTheLargerDistance)
{
    using D = TgmSpreadSheetTableViewAutoFillDragAndDropObject;
    const TRect source(1, 1, 2, 3); // B2:C4
    // The side that grew furthest wins. Against columns 1 to 2 and rows 1 to 3, the target (1, 1,
    // 3, 6) adds one column and three rows, so it fills down; (1, 1, 4, 5) adds two of each, so it
    // fills right. A target smaller than the source, or one grown on all four sides, has no
    // direction.
    const struct
    {
        TRect Target;
        TgmSpreadSheetFillDirection Direction;
    } cases[] = {
        {TRect(1, 1, 2, 6), fdDown},  {TRect(1, 1, 4, 3), fdRight}, {TRect(1, 0, 2, 3), fdUp},
        {TRect(0, 1, 2, 3), fdLeft},  {TRect(1, 1, 4, 5), fdRight} /* a tie goes sideways */,
        {TRect(1, 1, 3, 6), fdDown},  {TRect(1, 1, 2, 2), fdNone},  {TRect(0, 0, 5, 5), fdNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(D::CalculateDirection(source, c.Target), c.Direction)
            << c.Target.Left << "," << c.Target.Top << "," << c.Target.Right << "," << c.Target.Bottom;
}

TEST_F(TReferenceHighlighterTest, TheBorderMovesTheCellsAndCtrlCopiesThem)
{
    Sheet->CreateCell(1, 1)->SetAsFloat(5);
    Select(TRect(1, 1, 1, 1));
    DragFromTo(SelectionLeftEdge(), SelectionLeftEdge() + (CellCenter(3, 3) - CellCenter(1, 1)));
    EXPECT_EQ(Number(3, 3), 5);
    EXPECT_TRUE(Sheet->Cells(1, 1) == nullptr || Sheet->Cells(1, 1)->IsEmpty());
    EXPECT_EQ(Sheet->Selection()->Area(), TRect(3, 3, 3, 3));
    Sheet->SpreadSheet()->History()->Undo(1);
    EXPECT_EQ(Number(1, 1), 5) << "the move is one undo step";

    Select(TRect(1, 1, 1, 1));
    // Ctrl is given both as the keyboard state and as the modifier on the mouse events, so the two
    // sources agree throughout the drag.
    Control.ViewInfo().OnKeyboardState = [] { return TgmShiftState{ssCtrl}; };
    DragFromTo(SelectionLeftEdge(), SelectionLeftEdge() + (CellCenter(1, 4) - CellCenter(1, 1)),
               Qt::ControlModifier);
    Control.ViewInfo().OnKeyboardState = nullptr;
    EXPECT_EQ(Number(1, 4), 5);
    EXPECT_EQ(Number(1, 1), 5) << "a copy keeps its source";
}

TEST_F(TReferenceHighlighterTest, AWholeRowMovesDownOnly)
{
    Sheet->CreateCell(1, 2)->SetAsFloat(8);
    // Ten pixels from the left lies in the row header, so the click selects row 1 across all
    // columns.
    Click(QPoint(10, CellCenter(1, 0).y()));
    ASSERT_EQ(Sheet->Selection()->Area(), TRect(0, 1, gmSpreadSheetMaxColumnIndex, 1));
    const QPoint from(CellCenter(1, 3).x(), Layout()->SelectionCell()->FrameBounds().Top);
    // The mouse travels two rows down and two columns right. Only the rows count: the 8 goes from
    // C2 to C4, and the selection still begins at column 0.
    DragFromTo(from, from + (CellCenter(3, 5) - CellCenter(1, 3)));
    EXPECT_EQ(Sheet->Selection()->Area(), TRect(0, 3, gmSpreadSheetMaxColumnIndex, 3));
    EXPECT_EQ(Number(3, 2), 8) << "the row's cells stay in their columns";
}

TEST_F(TReferenceHighlighterTest, MovingOntoDataAsksAndCancelChangesNothing)
{
    Sheet->CreateCell(1, 1)->SetAsFloat(5);
    Sheet->CreateCell(3, 3)->SetAsFloat(7);
    Select(TRect(1, 1, 1, 1));
    Dialogs.confirm = false;
    DragFromTo(SelectionLeftEdge(), SelectionLeftEdge() + (CellCenter(3, 3) - CellCenter(1, 1)));
    // Exactly one question for the whole drop. After the refusal both cells keep their values, so
    // the same drag can be repeated with the answer yes.
    EXPECT_EQ(Dialogs.asked, 1);
    EXPECT_EQ(Number(1, 1), 5);
    EXPECT_EQ(Number(3, 3), 7);
    EXPECT_EQ(Sheet->Selection()->Area(), TRect(1, 1, 1, 1)) << "the source is selected again";
    Dialogs.confirm = true;
    DragFromTo(SelectionLeftEdge(), SelectionLeftEdge() + (CellCenter(3, 3) - CellCenter(1, 1)));
    EXPECT_EQ(Number(3, 3), 5);
}

// A block whose far edge would pass the last column is refused, not pushed
// back onto the edge.
TEST_F(TReferenceHighlighterTest, ABlockDraggedPastTheLastColumnIsRefused)
{
    // Seven columns remain from here to the last one. The block takes the third to the fifth of
    // them, leaving two free columns on its right, fewer than the drag asks for.
    const int first = gmSpreadSheetMaxColumnIndex - 6;
    Layout()->SetFirstScrollableColumn(first);
    Sheet->CreateCell(0, first + 2)->SetAsFloat(1);
    Sheet->CreateCell(0, first + 4)->SetAsFloat(2);
    Select(TRect(first + 2, 0, first + 4, 0));
    const QPoint from = SelectionLeftEdge();
    const QPoint past(Control.width() - 30, from.y());
    DragFromTo(from, past);
    EXPECT_EQ(Sheet->Selection()->Area(), TRect(first + 2, 0, first + 4, 0));
    // The two values have an empty cell between them, so a partial or shifted move would show up
    // in one of these checks.
    EXPECT_EQ(Number(0, first + 2), 1);
    EXPECT_EQ(Number(0, first + 4), 2);
    EXPECT_TRUE(Sheet->Cells(0, gmSpreadSheetMaxColumnIndex) == nullptr) << "nothing stacked onto the edge";
}

TEST_F(TReferenceHighlighterTest, InputMethodCompositionEditsTheFocusedCell)
{
    Click(CellCenter(2, 2));
    // Sent to the control, because no editor is open yet. The commit further down goes to the
    // editor that the composition opened.
    QInputMethodEvent preedit(QStringLiteral("ни"), {});
    QApplication::sendEvent(&Control, &preedit);
    ASSERT_TRUE(Sheet->IsEditing()) << "composition starts editing";
    EXPECT_TRUE(Editor()->IsComposing());
    EXPECT_TRUE(Editor()->Text().isEmpty()) << "the composed text is not the editor's yet";
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("нихао"));
    QApplication::sendEvent(Editor(), &commit);
    EXPECT_FALSE(Editor()->IsComposing());
    EXPECT_EQ(Editor()->Text(), QStringLiteral("нихао"));
    Key(Qt::Key_Return);
    ASSERT_NE(Sheet->Cells(2, 2), nullptr);
    EXPECT_EQ(Sheet->Cells(2, 2)->GetAsString(), QStringLiteral("нихао"));
}

TEST_F(TReferenceHighlighterTest, FramesAreNotReadWhileAnInputMethodComposes)
{
    EditFormula(9, 4, QStringLiteral("=A1"));
    ASSERT_EQ(Highlighter()->ReferenceCount(), 1);
    QInputMethodEvent preedit(QStringLiteral("+B"), {});
    QApplication::sendEvent(Editor(), &preedit);
    // Asks for an update in the middle of the composition. The count must stay at one, since the
    // composed text is not part of the formula yet.
    Controller()->EditingController()->UpdateReferenceHighlighter();
    EXPECT_EQ(Highlighter()->ReferenceCount(), 1);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("+B2"));
    QApplication::sendEvent(Editor(), &commit);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("=A1+B2"));
    // No explicit update is needed here: committing the text alone makes B2 the second reference.
    EXPECT_EQ(Highlighter()->ReferenceCount(), 2);
}

} // namespace
