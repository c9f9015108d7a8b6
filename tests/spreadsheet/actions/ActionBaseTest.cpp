// The action bases: when a command is enabled, how it finds the workbook,
// FormatCells as one undo step, short cuts only with the focus, and an
// exception of a command handed to the handler while the program goes on.
#include "ActionFixture.h"
#include "platform/Exception.h"

#include "spreadsheet/actions/CellActions.h"
#include "spreadsheet/actions/DocumentActions.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/view/EditingController.h"

#include <QCoreApplication>
#include <QShortcutEvent>

namespace {

// Makes the styles of the selection bold, as the font commands do.
class TBoldAction : public TgmSpreadSheetCustomFormatCellsAction
{
public:
    using TgmSpreadSheetCustomFormatCellsAction::TgmSpreadSheetCustomFormatCellsAction;
    void DoExecute() override
    {
        // The style set is read, extended and written back whole, so flags such as italic that a
        // cell already has survive. Setting only fsBold would drop them.
        FormatCells([](TgmSpreadSheetCellStyle* AStyle, int, int, const TRect&) {
            TuiFontStyles styles = AStyle->Font()->Style();
            styles.Include(fsBold);
            AStyle->Font()->SetStyle(styles);
        });
    }
};

// Changes one cell, then fails.
class TFailingAction : public TgmSpreadSheetCustomEditCellsAction
{
public:
    using TgmSpreadSheetCustomEditCellsAction::TgmSpreadSheetCustomEditCellsAction;
    void DoExecute() override
    {
        // On A1:A2 the callback gives row 0 its word wrap and throws at row 1 before touching the
        // style, so the exception leaves FormatCells halfway through its work.
        FormatCells([](TgmSpreadSheetCellStyle* AStyle, int ARow, int, const TRect&) {
            if (ARow > 0)
                throw EgmException(QStringLiteral("refused"));
            AStyle->SetWordWrap(true);
        });
    }
};

class ActionBaseTest : public TActionFixture
{
protected:
    bool Bold(TgmSpreadSheetCellStyle* AStyle) const { return AStyle->Font()->Style().Contains(fsBold); }
};

// A failed check prints the state as a number counted from stPlain = 0, so "5" in a message means
// stMixed.
enum TState : quint8 { stPlain, stNoSelection, stEditingOff, stInplace, stLocked, stMixed, stUnlocked, stNoFormat };

TEST_F(ActionBaseTest, EnablingFollowsTheRulesOfEachLevel)
{
    // One representative of each level: copy (base), insert rows (edit),
    // clear all (cells), bold (format), insert sheet (needs no selection).
    SetText(0, 0, QStringLiteral("a"));
    SetText(1, 0, QStringLiteral("b"));
    // The five actions are made once and go through all eight states, so each expectation rests on
    // Update working the answer out anew, not on the state at creation.
    TgmBasicAction* copy = Make<TgmSpreadSheetCopySelection>();
    TgmBasicAction* insertRows = Make<TgmSpreadSheetInsertRows>();
    TgmBasicAction* clear = Make<TgmSpreadSheetClearAll>();
    TgmBasicAction* bold = Make<TBoldAction>();
    TgmBasicAction* insertSheet = Make<TgmSpreadSheetInsertSheet>();

    struct TCase
    {
        TState State;
        bool Copy, InsertRows, Clear, Bold, InsertSheet;
    };
    // Read by column, the table shows what each level adds: copy needs only a selection, inserting
    // rows fails on any protected sheet, and clearing accepts one whose selected cells are all
    // unlocked.
    const TCase cases[] = {
        {stPlain, true, true, true, true, true},
        {stNoSelection, false, false, false, false, true},
        {stEditingOff, true, false, false, false, true},
        {stInplace, true, false, false, false, true},
        // Default cells are locked: a protected sheet refuses cell commands.
        {stLocked, true, false, false, false, true},
        // One locked cell among unlocked ones is enough.
        {stMixed, true, false, false, false, true},
        {stUnlocked, true, false, true, true, true},
        {stNoFormat, true, false, true, false, true},
    };
    for (const TCase& c : cases) {
        // Selected again for every case, because stNoSelection leaves nothing selected. The area
        // is A1:A2, the two cells whose locks the cases below change.
        Select(TRect(0, 0, 0, 1));
        switch (c.State) {
        case stPlain:
            break;
        case stNoSelection:
            Sheet->Selection()->Clear();
            break;
        case stEditingOff:
            Book.OptionsBehavior()->SetEditing(false);
            break;
        case stInplace:
            StartInplaceEditing();
            break;
        case stLocked:
            Sheet->OptionsProtection()->SetProtected(true);
            break;
        case stMixed:
            // Only A1 is unlocked; A2 keeps the default lock. Clear and bold must therefore look
            // at every selected cell, not just at the focused one.
            Sheet->CreateCell(0, 0)->Style()->SetLocked(false);
            Sheet->OptionsProtection()->SetProtected(true);
            break;
        case stUnlocked:
        case stNoFormat:
            Sheet->CreateCell(0, 0)->Style()->SetLocked(false);
            Sheet->CreateCell(1, 0)->Style()->SetLocked(false);
            // The two states differ in this permission alone: true for stUnlocked, false for
            // stNoFormat. Bold follows it, while clearing stays enabled in both.
            Sheet->OptionsProtection()->SetAllowFormatCells(c.State == stUnlocked);
            Sheet->OptionsProtection()->SetProtected(true);
            break;
        }
        EXPECT_EQ(Enabled(copy), c.Copy) << int(c.State);
        EXPECT_EQ(Enabled(insertRows), c.InsertRows) << int(c.State);
        EXPECT_EQ(Enabled(clear), c.Clear) << int(c.State);
        EXPECT_EQ(Enabled(bold), c.Bold) << int(c.State);
        EXPECT_EQ(Enabled(insertSheet), c.InsertSheet) << int(c.State);

        // This closes the editor, turns editing on and lifts the protection, but leaves the format
        // permission and the cell locks as they are. The lines after it put those back, or a case
        // could inherit unlocked cells from the one before.
        ResetEditingState();
        Sheet->OptionsProtection()->SetAllowFormatCells(false);
        for (int row : {0, 1})
            Sheet->CreateCell(row, 0)->Style()->SetLocked(true);
    }
}

TEST_F(ActionBaseTest, TheLockedStateIsAskedAgainAfterAChange)
{
    SetText(0, 0, QStringLiteral("a"));
    TgmBasicAction* clear = Make<TgmSpreadSheetClearAll>();
    Select(TRect(0, 0, 0, 0));
    Sheet->OptionsProtection()->SetProtected(true);
    // Asking here first matters: an answer remembered for this selection would be formed now and
    // show up as wrong after the style changes below.
    EXPECT_FALSE(Enabled(clear));
    // The same selection; only the cell's style changes.
    Sheet->Cells(0, 0)->Style()->SetLocked(false);
    EXPECT_TRUE(Enabled(clear));
    Sheet->Cells(0, 0)->Style()->SetLocked(true);
    EXPECT_FALSE(Enabled(clear));
}

TEST_F(ActionBaseTest, FormatCellsIsOneUndoStepOverCellRowAndColumnStyles)
{
    SetText(0, 0, QStringLiteral("a"));
    // D11 is a cell with a style of its own, so making only the column's style bold would not
    // reach it.
    SetText(10, 3, QStringLiteral("in column D"));
    TBoldAction* bold = Make<TBoldAction>();
    Select(TRect(0, 0, 1, 1));
    // TRect takes left, top, right, bottom: this is the whole of row 6, and the next one the whole
    // of column D. With ssCtrl they join A1:B2 instead of replacing it.
    Sheet->Selection()->Add(TRect(0, 5, gmSpreadSheetMaxColumnIndex, 5), {ssCtrl});
    Sheet->Selection()->Add(TRect(3, 0, 3, gmSpreadSheetMaxRowIndex), {ssCtrl});
    // Counted after the texts are set, so the difference measures the bold command alone, however
    // many steps came before.
    const int steps = Book.History()->UndoActionCount();
    bold->trigger();
    EXPECT_EQ(Book.History()->UndoActionCount(), steps + 1);
    EXPECT_TRUE(Bold(Sheet->Cells(0, 0)->Style()));
    EXPECT_TRUE(Bold(Sheet->Cells(1, 1)->Style())) << "an empty cell of the area is made";
    EXPECT_TRUE(Bold(Sheet->Cells(10, 3)->Style())) << "a cell of the whole column";
    // CreateItem gives an item even where the row has none, so a command that skipped the row
    // style fails the check instead of reading through a null pointer.
    EXPECT_TRUE(Bold(Sheet->Rows()->CreateItem(5)->Style()));
    EXPECT_TRUE(Bold(Sheet->Columns()->CreateItem(3)->Style()));

    Book.History()->Undo(1);
    EXPECT_FALSE(Bold(Sheet->Cells(0, 0)->Style()));
    EXPECT_FALSE(Bold(Sheet->Cells(10, 3)->Style()));
    // Undo may remove the cell it made or leave it there without bold; both count as undone. The
    // row and column items below are judged the same way.
    EXPECT_TRUE(Sheet->Cells(1, 1) == nullptr || !Bold(Sheet->Cells(1, 1)->Style()));
    TgmSpreadSheetTableItem* row = Sheet->Rows()->GetItem(5);
    EXPECT_TRUE(row == nullptr || !Bold(row->Style()));
    TgmSpreadSheetTableItem* column = Sheet->Columns()->GetItem(3);
    EXPECT_TRUE(column == nullptr || !Bold(column->Style()));
}

TEST_F(ActionBaseTest, AFailingCommandIsHandedOnAndKeepsItsUndoStep)
{
    SetText(0, 0, QStringLiteral("a"));
    SetText(1, 0, QStringLiteral("b"));
    // A style of its own, or the outcome for A1 would be replayed for it.
    Sheet->Cells(1, 0)->Style()->SetAlignVert(ssavTop);
    TFailingAction* failing = Make<TFailingAction>();
    Select(TRect(0, 0, 0, 1));
    const int steps = Book.History()->UndoActionCount();
    // The exception does not come out of trigger(): it reaches HandleException of the targets,
    // which adds its message to Errors.
    failing->trigger();
    ASSERT_EQ(Targets.Errors, QStringList{QStringLiteral("refused")});
    EXPECT_FALSE(failing->IsLocked());
    EXPECT_EQ(Book.History()->UndoActionCount(), steps + 1) << "what was changed stays undoable";
    // A1 was formatted before row 1 threw, and its change is kept, not rolled back.
    EXPECT_TRUE(Sheet->Cells(0, 0)->Style()->WordWrap());
    EXPECT_FALSE(Sheet->IsLocked()) << "the sheet's update ended";
    // The program goes on: the next command runs.
    TBoldAction* bold = Make<TBoldAction>();
    // The selection is still A1:A2, so this also reaches A2, the cell at which the failing command
    // stopped.
    bold->trigger();
    EXPECT_TRUE(Bold(Sheet->Cells(1, 0)->Style()));
    EXPECT_EQ(Targets.Errors.size(), 1);
}

TEST_F(ActionBaseTest, AShortCutRunsOnlyOnTheFocusedControl)
{
    SetText(0, 0, QStringLiteral("a"));
    TBoldAction* bold = Make<TBoldAction>();
    Select(TRect(0, 0, 0, 0));
    Targets.Focused = false;
    QShortcutEvent unfocused(QKeySequence(Qt::CTRL | Qt::Key_B), 0);
    // sendEvent delivers at once, so the result can be checked on the next line without an event
    // loop. The event goes straight to the action; the focus answer comes from Targets.Focused.
    QCoreApplication::sendEvent(bold, &unfocused);
    EXPECT_FALSE(Bold(Sheet->Cells(0, 0)->Style()));
    // A click works wherever the focus is.
    bold->trigger();
    EXPECT_TRUE(Bold(Sheet->Cells(0, 0)->Style()));

    // Takes the click's bold away, so that the last check can only pass through the focused short
    // cut.
    Book.History()->Undo(1);
    Targets.Focused = true;
    QShortcutEvent focused(QKeySequence(Qt::CTRL | Qt::Key_B), 0);
    QCoreApplication::sendEvent(bold, &focused);
    EXPECT_TRUE(Bold(Sheet->Cells(0, 0)->Style()));
}

TEST_F(ActionBaseTest, WithoutAWorkbookControlNothingHandlesTheAction)
{
    // Replaces the fixture's list, leaving a plain QObject that does not implement the workbook
    // target interface.
    Targets.Targets = {&Other};
    TgmBasicAction* copy = Make<TgmSpreadSheetCopySelection>();
    EXPECT_FALSE(Enabled(copy));
    // Execute is called directly for its result, which tells whether any target handled the
    // action.
    EXPECT_FALSE(copy->Execute());
}

TEST_F(ActionBaseTest, UndoAndRedoFollowTheHistory)
{
    TgmBasicAction* undo = Make<TgmSpreadSheetUndo>();
    TgmBasicAction* redo = Make<TgmSpreadSheetRedo>();
    EXPECT_FALSE(Enabled(undo));
    SetText(0, 0, QStringLiteral("a"));
    TBoldAction* bold = Make<TBoldAction>();
    Select(TRect(0, 0, 0, 0));
    bold->trigger();
    EXPECT_TRUE(Enabled(undo));
    EXPECT_FALSE(Enabled(redo));
    // Only the latest step, the bold one, is taken back. The cell with its text stays, which is
    // why its style can still be read below.
    undo->trigger();
    EXPECT_FALSE(Bold(Sheet->Cells(0, 0)->Style()));
    EXPECT_TRUE(Enabled(redo));
    redo->trigger();
    EXPECT_TRUE(Bold(Sheet->Cells(0, 0)->Style()));
}

} // namespace
