// The rules manager on widgets (offscreen): the rows each display mode
// shows, the painted samples, reordering by keys and by dropping rows,
// typed areas and Stop If True, New and Edit through the rule editor's
// model, and what Apply and Cancel leave in the sheet.
#include "spreadsheet/dialogs/ConditionalFormattingRulesManagerDialog.h"
#include "spreadsheet/dialogs/controllers/ConditionalFormattingRuleEdit.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/history/History.h"
#include "support/QtPrinters.h"
#include "support/RuleSheet.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QStandardItemModel>
#include <QKeyEvent>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using TRulesManagerForm = TfrmSpreadSheetConditionalFormattingRulesManagerDialog;
using TCellIs = TgmSpreadSheetConditionalFormattingRuleCellIs;
using TTopBottom = TgmSpreadSheetConditionalFormattingRuleTopBottomValues;
using TDataBar = TgmSpreadSheetConditionalFormattingRuleDataBar;

// The low byte of a TColor is red, so 0x0000FF is the colour that the sample test reads back as
// QColor(255, 0, 0).
constexpr TColor Red = 0x0000FF;

// A red "cell is > 5" on A1:A5, a top 10 on C1:C5, a data bar on A1:E5 and
// a top 3 without areas; A1 is selected.
struct RulesManagerDialogTest : ::testing::Test
{
    // The order matters: the history is switched on and the rules are added, then the history is
    // cleared so that an undo count in a test covers only what the dialog did. The snapshot is
    // taken before the form opens, which makes it the state that Cancel and Undo must bring back.
    RulesManagerDialogTest()
    {
        Sheet.Book.OptionsBehavior()->SetHistory(true);
        // The rectangle is left, top, right, bottom, counted from zero with both ends included:
        // column 0 and rows 0 to 4 give A1:A5, and (2, 0, 2, 4) below gives C1:C5.
        auto* cellIs = Sheet.Rules()->Add<TCellIs>(TRect(0, 0, 0, 4));
        cellIs->SetComparisonOperator(cicoGreaterThan);
        cellIs->SetExpression(QStringLiteral("5"));
        cellIs->Style()->Brush()->SetBackgroundColor(Red);
        Sheet.Rules()->Add<TTopBottom>(TRect(2, 0, 2, 4));
        Sheet.Rules()->Add<TDataBar>(TRect(0, 0, 4, 4));
        // Without areas this rule touches no cell, so it can be listed only when the whole sheet
        // is displayed.
        Sheet.Rules()->Add<TTopBottom>()->SetValue(3);
        Sheet.Book.History()->Clear();
        Before = DescribeAll(Sheet.Sheet);
        Form = std::make_unique<TRulesManagerForm>(nullptr);
        Form->Initialize(Sheet.Rules());
        Form->show();
    }
    // The Applies-to column of the rows shown.
    QStringList Rows() const
    {
        // The text is read from the view's model and not from the rules, so the tests compare what
        // the user would see. A rule without areas gives an empty string.
        QStringList rows;
        for (int row = 0; row < Form->RulesModel()->rowCount(); ++row)
            rows << Form->RulesModel()->item(row, TRulesManagerForm::ColumnArea)->text();
        return rows;
    }
    // The row counts the rows shown, not the rules of the sheet. While A1's rules are displayed,
    // row 1 is the data bar, which is rule 2 of the sheet.
    QStandardItem* Item(int ARow, int AColumn) const { return Form->RulesModel()->item(ARow, AColumn); }
    // Move, edit, clone and delete act on the current row, so a test sets the focus before it
    // triggers one of them.
    void Focus(int ARow) { Form->Rules()->setCurrentIndex(Form->RulesModel()->index(ARow, 0)); }

    // The form is declared last and is therefore destroyed first, while the sheet whose rules it
    // works on still exists. It is held by pointer so that a test can close it early with reset()
    // and then look at the sheet.
    TRuleSheet Sheet;
    QStringList Before;
    std::unique_ptr<TRulesManagerForm> Form;
};

TEST_F(RulesManagerDialogTest, DisplayModesAndColumns)
{
    EXPECT_EQ(Form->DisplayMode()->currentIndex(), TRulesManagerForm::DisplayModeSelectedArea);
    // C1:C5 does not reach the selected A1 and the top 3 has no areas, so two of the four rules
    // remain.
    EXPECT_EQ(Rows(), QStringList({"A1:A5", "A1:E5"})) << "the rules touching A1";
    EXPECT_EQ(Item(0, TRulesManagerForm::ColumnName)->text(), Sheet.Rules()->GetRule(0)->GetDetails());
    EXPECT_TRUE(Item(0, TRulesManagerForm::ColumnStopIfTrue)->isCheckable());
    EXPECT_FALSE(Item(1, TRulesManagerForm::ColumnStopIfTrue)->isCheckable()) << "no Stop If True for a data bar";
    EXPECT_FALSE(Form->ApplyButton()->isEnabled());

    Form->DisplayMode()->setCurrentIndex(TRulesManagerForm::DisplayModeSheet);
    EXPECT_EQ(Rows(), QStringList({"A1:A5", "C1:C5", "A1:E5", ""})) << "a rule without areas is listed too";
}

TEST_F(RulesManagerDialogTest, TheFormatColumnShowsTheRuleSample)
{
    // A fixed size and a round of event processing settle the layout before cell rectangles are
    // taken from the view.
    Form->resize(700, 420);
    QCoreApplication::processEvents();
    const QRect cell = Form->Rules()->visualRect(Form->RulesModel()->index(0, TRulesManagerForm::ColumnFormat));
    // An empty rectangle would make the pixel positions below meaningless, so the test stops here.
    ASSERT_FALSE(cell.isEmpty());
    EXPECT_GE(cell.height(), 30);
    const QImage image = Form->Rules()->viewport()->grab().toImage();
    // Four pixels in from the left, at half height, lies inside the painted sample; one pixel in,
    // read further down, still lies in the margin around it.
    const QColor sample = image.pixelColor(cell.left() + 4, cell.center().y());
    EXPECT_EQ(sample, QColor(255, 0, 0)) << "the red fill of the cell-value rule";
    const QColor edge = image.pixelColor(cell.left() + 1, cell.center().y());
    EXPECT_NE(edge, QColor(255, 0, 0)) << "the sample keeps off the cell's edge";
}

TEST_F(RulesManagerDialogTest, MovesByKeysAndByDropKeepHiddenRulesInPlace)
{
    // Two rows are shown, so row 1 is the last one and can only go up.
    Focus(1);
    EXPECT_TRUE(Form->acMoveUp()->isEnabled());
    EXPECT_FALSE(Form->acMoveDown()->isEnabled()) << "the last row";
    EXPECT_EQ(Form->acMoveUp()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Up));
    // The working order goes from A1:A5, C1:C5, A1:E5, "" to A1:E5, A1:A5, C1:C5, "". The hidden
    // C1:C5 stays behind A1:A5.
    Form->acMoveUp()->trigger();
    EXPECT_EQ(Rows(), QStringList({"A1:E5", "A1:A5"}));
    EXPECT_EQ(Form->FocusedRuleInfo()->Rule()->Areas().ToString(), "A1:E5") << "the moved rule keeps the focus";
    EXPECT_TRUE(Form->ApplyButton()->isEnabled());

    // Dropped below the row of A1:A5 (the drop position is the lower edge).
    Focus(0);
    const QRect target = Form->Rules()->visualRect(Form->RulesModel()->index(1, 0));
    QMimeData data;
    // The format name is the one QStandardItemModel gives its own drags. The payload is empty and
    // names no row, so the row expected to move is the one focused above.
    data.setData(QStringLiteral("application/x-qstandarditemmodeldatalist"), QByteArray());
    const QPoint below(target.center().x(), target.bottom() - 1);
    // Qt hands moves and drops to the widget that accepted the drag's entry.
    QDragEnterEvent enter(below, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The action is set to Move on each of the three events, so that none of them asks for a copy.
    enter.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(Form->Rules()->viewport(), &enter);
    QDragMoveEvent move(below, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(Form->Rules()->viewport(), &move);
    // A refused move would make the drop below prove nothing, hence the assertion.
    ASSERT_TRUE(move.isAccepted());
    QDropEvent drop(below, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(Form->Rules()->viewport(), &drop);
    QCoreApplication::processEvents();
    EXPECT_EQ(Rows(), QStringList({"A1:A5", "A1:E5"}));

    Focus(0);
    Form->acMoveDown()->trigger();
    Form->DisplayMode()->setCurrentIndex(TRulesManagerForm::DisplayModeSheet);
    // Displaying the whole sheet reveals where the hidden rules ended up. The drop had put A1:E5
    // back below A1:A5, and the last move down swapped the two again, with C1:C5 and the rule
    // without areas still after them.
    EXPECT_EQ(Rows(), QStringList({"A1:E5", "A1:A5", "C1:C5", ""}));
    Form->ApplyButton()->click();
    EXPECT_EQ(Sheet.Rules()->GetRule(0)->Areas().ToString(), "A1:E5");
    // Two moves by action and one by drop make a single undo step, because only Apply records
    // them.
    EXPECT_EQ(Sheet.Book.History()->UndoActionCount(), 1);
}

TEST_F(RulesManagerDialogTest, TypedAreasAndStopIfTrueReachTheSheetOnApplyOnly)
{
    // Setting the item's text stands for typing into the cell. The dollar signs are accepted but
    // do not come back in the text shown later, "B1:B2;D4".
    Item(0, TRulesManagerForm::ColumnArea)->setText(QStringLiteral("$B$1:$B$2;D4"));
    QCoreApplication::processEvents();
    EXPECT_EQ(Rows(), QStringList({"A1:E5"})) << "the rule no longer touches A1";
    Form->DisplayMode()->setCurrentIndex(TRulesManagerForm::DisplayModeSheet);
    EXPECT_EQ(Rows().first(), "B1:B2;D4");
    Item(0, TRulesManagerForm::ColumnArea)->setText(QStringLiteral("not a reference"));
    QCoreApplication::processEvents();
    EXPECT_EQ(Rows().first(), "B1:B2;D4") << "a text without areas brings the old one back";
    Item(0, TRulesManagerForm::ColumnStopIfTrue)->setCheckState(Qt::Checked);
    // Only the first description is compared. New areas for an existing rule go to a copy that
    // joins the sheet's list at once, so the whole list would differ from the snapshot before
    // Apply.
    EXPECT_EQ(DescribeAll(Sheet.Sheet).mid(0, 1), Before.mid(0, 1)) << "the sheet waits for Apply";

    Form->ApplyButton()->click();
    EXPECT_FALSE(Form->ApplyButton()->isEnabled());
    EXPECT_EQ(Sheet.Rules()->GetRule(0)->Areas().ToString(), "B1:B2;D4");
    EXPECT_TRUE(Sheet.Rules()->GetRule(0)->StopIfTrue());

    // Later changes are dropped by Cancel; the applied step stays.
    Focus(0);
    Form->acDelete()->trigger();
    Form->reject();
    Form.reset();
    // Still four: the edited copy took the place of the original on Apply, and the deletion made
    // after it was never applied.
    EXPECT_EQ(Sheet.Rules()->RuleCount(), 4);
    ASSERT_EQ(Sheet.Book.History()->UndoActionCount(), 1);
    Sheet.Book.History()->Undo(1);
    EXPECT_EQ(DescribeAll(Sheet.Sheet), Before);
}

TEST_F(RulesManagerDialogTest, CloneAndDeleteAndTheDeleteKey)
{
    Form->DisplayMode()->setCurrentIndex(TRulesManagerForm::DisplayModeSheet);
    EXPECT_FALSE(Form->acCreate()->isEnabled()) << "no rule editor given";
    Focus(1);
    Form->acClone()->trigger();
    EXPECT_EQ(Rows(), QStringList({"A1:A5", "C1:C5", "A1:E5", "", "C1:C5"})) << "the clone is listed last";
    // The clone takes the focus, so a following action would work on it and not on its source.
    EXPECT_EQ(Form->Rules()->currentIndex().row(), 4);
    Focus(3);
    // The key goes to the list itself and not through the delete action, which checks that the
    // list handles Delete on its own.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(Form->Rules(), &press);
    EXPECT_EQ(Rows(), QStringList({"A1:A5", "C1:C5", "A1:E5", "C1:C5"}));
    // Destroying the form without Apply counts as Cancel, even though reject() is not called.
    Form.reset();
    EXPECT_EQ(DescribeAll(Sheet.Sheet), Before) << "cancelled: the clone is gone, nothing deleted";
    EXPECT_EQ(Sheet.Book.History()->UndoActionCount(), 0);
}

} // namespace

namespace {

// The rule editor's model stands in for its form: it saves a unique-values
// rule (a new one, or in place of the edited one) unless told to cancel;
// its transaction nests in the manager's.
struct TScriptedEditor
{
    // When false, the editor still loads the rule but saves nothing, as if the user had left it by
    // Cancel.
    bool Confirm = true;
    int Calls = 0;
    // A null ARule asks for a new rule, any other for an edit of that rule. The result tells the
    // manager whether something was saved.
    bool operator()(TgmSpreadSheetCustomConditionalFormatting* AFormatting, TgmSpreadSheetCustomConditionalFormattingRule*& ARule)
    {
        ++Calls;
        TgmSpreadSheetConditionalFormattingRuleEditDialogHelper editor(AFormatting);
        if (ARule)
            editor.LoadRule(*ARule);
        // The kind is chosen after loading, so it overrides the kind of the loaded rule: an edited
        // top 10 is saved as a unique-values rule.
        editor.SetSelectedRuleInfo(editor.RuleInfo(cfrtUniqueValues));
        if (Confirm)
            editor.SaveChanges(ARule);
        return Confirm;
    }
};

TEST_F(RulesManagerDialogTest, NewAndEditGoThroughTheRuleEditorAndWaitForApply)
{
    // The handler keeps its own share of the editor, so the test can change Confirm and read Calls
    // while the form holds the callback.
    auto editor = std::make_shared<TScriptedEditor>();
    Form->OnEditRule = [editor](auto* AFormatting, auto*& ARule) { return (*editor)(AFormatting, ARule); };
    Form->DisplayMode()->setCurrentIndex(TRulesManagerForm::DisplayModeSheet);
    ASSERT_TRUE(Form->acCreate()->isEnabled());

    // Cancelled in the editor: nothing changes.
    editor->Confirm = false;
    Focus(1);
    Form->acEdit()->trigger();
    EXPECT_EQ(Rows(), QStringList({"A1:A5", "C1:C5", "A1:E5", ""}));
    EXPECT_FALSE(Form->ApplyButton()->isEnabled());

    // Confirmed: the edited rule is replaced in its place by one of the new
    // class, and a new rule joins at the end; the sheet still waits.
    editor->Confirm = true;
    Form->acEdit()->trigger();
    Form->acCreate()->trigger();
    // One cancelled edit, one confirmed edit and one new rule; the cancelled call counts as well.
    EXPECT_EQ(editor->Calls, 3);
    // The replacement keeps the areas of the rule it replaces, C1:C5, while the new rule gets the
    // selected cell, A1.
    EXPECT_EQ(Rows(), QStringList({"A1:A5", "C1:C5", "A1:E5", "", "A1"}));
    EXPECT_TRUE(dynamic_cast<TgmSpreadSheetConditionalFormattingRuleUniqueValues*>(Form->RuleInfoOfRow(1)->Rule()));
    EXPECT_EQ(Sheet.Book.History()->UndoActionCount(), 0) << "the editor's steps belong to the manager's";

    Form->ApplyButton()->click();
    // The edit swaps one rule for another and only the new rule adds to the count: 4 + 1 = 5.
    ASSERT_EQ(Sheet.Rules()->RuleCount(), 5);
    EXPECT_TRUE(dynamic_cast<TgmSpreadSheetConditionalFormattingRuleUniqueValues*>(Sheet.Rules()->GetRule(1)));
    EXPECT_EQ(Sheet.Rules()->GetRule(1)->Areas().ToString(), "C1:C5");
    EXPECT_EQ(Sheet.Rules()->GetRule(4)->Areas().ToString(), "A1");
    Form.reset();
    ASSERT_EQ(Sheet.Book.History()->UndoActionCount(), 1);
    Sheet.Book.History()->Undo(1);
    EXPECT_EQ(DescribeAll(Sheet.Sheet), Before);
}

TEST_F(RulesManagerDialogTest, CancelDropsWhatTheEditorSaved)
{
    auto editor = std::make_shared<TScriptedEditor>();
    Form->OnEditRule = [editor](auto* AFormatting, auto*& ARule) { return (*editor)(AFormatting, ARule); };
    Focus(0);
    // Confirm is true by default, so both calls save a rule through the sheet's formatting.
    // Closing without Apply must take back the replacement as well as the addition.
    Form->acEdit()->trigger();
    Form->acCreate()->trigger();
    Form.reset();
    EXPECT_EQ(DescribeAll(Sheet.Sheet), Before);
    EXPECT_EQ(Sheet.Book.History()->UndoActionCount(), 0);
}

} // namespace
