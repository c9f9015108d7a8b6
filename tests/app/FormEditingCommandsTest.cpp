// The main form's editing commands on a real form: sorting, AutoSum, the
// clipboard commands and the fill keys change the sheet, each as one undo
// step, and their enabling follows the selection, the editor and the
// protection.
#include "AppTestSupport.h"

#include "app/FormGridmere.h"
#include "platform/widgets/RibbonGallery.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/view/EditingController.h"
#include "spreadsheet/view/TableViewController.h"
#include "spreadsheet/view/widgets/InplaceEditWidget.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidgetAction>
#include <memory>

namespace {

// Drives the form's command actions and key events against the active sheet and reads back cell
// values, formula texts and the actions' enabled or checked state. A test fills cells, selects an
// area, triggers an action or sends a key, and compares; the selection has to be set first,
// because the commands work on it. Form, Sheet and Dialogs come from the base fixture. Areas are
// given column first (left, top, right, bottom), while the cell helpers take the row first, so
// TRect(0, 3, 0, 3) and Number(3, 0) both mean A4.
class FormEditingCommandsTest : public TFormTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion leaves only the function it stands in; the wrapper makes SetUp stop
        // too, so no form is shown after a failed base set-up.
        ASSERT_NO_FATAL_FAILURE(TFormTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(Show());
    }
    // Fills the column downwards from row 0, creating the cells as it goes: SetNumbers(0, {2, 3,
    // 1}) writes A1:A3.
    void SetNumbers(int AColumn, std::initializer_list<double> AValues)
    {
        int row = 0;
        for (double value : AValues)
            Sheet->CreateCell(row++, AColumn)->SetAsFloat(value);
    }
    // A cell that does not exist reads as -1, a value none of these tests expects, so a missing
    // result fails the comparison instead of dereferencing null.
    double Number(int ARow, int AColumn) const
    {
        TgmSpreadSheetCell* cell = Sheet->Cells(ARow, AColumn);
        return cell ? cell->GetAsFloat() : -1;
    }
    // Gives an empty string for a missing cell or a plain value, so a command that wrote a number
    // instead of a formula fails the comparison of texts.
    QString FormulaText(int ARow, int AColumn) const
    {
        TgmSpreadSheetCell* cell = Sheet->Cells(ARow, AColumn);
        return cell && cell->IsFormula() ? Sheet->FormulaController()->FormulaText(cell->GetAsFormula()) : QString();
    }
    // Replaces the whole selection with one area and puts the focus on its top left cell.
    void Select(const TRect& AArea)
    {
        Sheet->Selection()->Clear();
        Sheet->Selection()->Add(AArea, {}, AArea.Top, AArea.Left);
    }
    void Trigger(TFormAction AKey) { Form->Action(AKey)->trigger(); }
};

TEST_F(FormEditingCommandsTest, SortingByTheLeftColumnIsOneUndoStep)
{
    SetNumbers(0, {2, 3, 1});
    SetNumbers(1, {20, 30, 10});
    // A1:B3 takes in both columns, so column B shows whether its values travel with the keys in
    // column A.
    Select(TRect(0, 0, 1, 2));
    Trigger(faSortDescending);
    EXPECT_EQ(Number(0, 0), 3);
    EXPECT_EQ(Number(1, 0), 2);
    EXPECT_EQ(Number(2, 0), 1);
    EXPECT_EQ(Number(0, 1), 30) << "the rows move whole";
    Trigger(faSortAscending);
    EXPECT_EQ(Number(0, 0), 1);
    EXPECT_EQ(Number(2, 1), 30);
    // Back to the descending order 3, 2, 1 and not to the 2, 3, 1 typed at first: only the second
    // sort is undone.
    Form->SpreadSheet().History()->Undo(1);
    EXPECT_EQ(Number(0, 0), 3) << "one undo step takes back one sort";
    EXPECT_EQ(Number(2, 1), 10);
    EXPECT_TRUE(Dialogs.asked.empty());
}

TEST_F(FormEditingCommandsTest, AutoSumWritesTheFunctionUnderTheNumbers)
{
    const struct
    {
        int Item;
        const char* Text;
        double Value;
    } cases[] = {
        {0, "=SUM(A1:A3)", 9},
        {1, "=AVERAGE(A1:A3)", 3},
        {2, "=COUNT(A1:A3)", 3},
        {3, "=MAX(A1:A3)", 4},
        {4, "=MIN(A1:A3)", 2},
    };
    // With 2, 3 and 4 both the average and the count are 3, so the value alone cannot tell those
    // two items apart; the formula text does.
    SetNumbers(0, {2, 3, 4});
    QAction* gallery = Form->Action(faAutoSumGallery);
    auto* items = qobject_cast<TuiRibbonGallery*>(gallery->menu());
    ASSERT_NE(items, nullptr);
    // The items are read only after the menu has been populated, and their order has to match the
    // Item indexes of the table above.
    items->PopulateMenu();
    ASSERT_EQ(items->ItemActions().size(), 5u);
    EXPECT_EQ(items->ItemActions()[0]->text(), QStringLiteral("Сумма"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // Empties A4, the cell under the numbers, so that a formula left by the previous case
        // cannot pass for this one's result.
        Sheet->ClearCells(TRect(0, 3, 0, 3));
        Select(TRect(0, 0, 0, 2));
        // Counted after the clearing and selecting, so that the difference below is the command's
        // own step.
        const int steps = Form->SpreadSheet().History()->UndoActionCount();
        items->PopulateMenu();
        items->ItemActions()[size_t(c.Item)]->trigger();
        EXPECT_EQ(FormulaText(3, 0), QLatin1String(c.Text));
        EXPECT_DOUBLE_EQ(Number(3, 0), c.Value);
        // One undo step takes it back.
        EXPECT_EQ(Form->SpreadSheet().History()->UndoActionCount(), steps + 1);
    }
    // The button itself sums.
    Sheet->ClearCells(TRect(0, 3, 0, 3));
    Select(TRect(0, 0, 0, 2));
    // The action that carries the drop-down also works when triggered itself, and then does what
    // item 0 does.
    gallery->trigger();
    EXPECT_EQ(FormulaText(3, 0), QStringLiteral("=SUM(A1:A3)"));
}

TEST_F(FormEditingCommandsTest, CopyAndPasteThroughTheCommands)
{
    SetNumbers(0, {5, 6});
    Select(TRect(0, 0, 0, 1));
    Trigger(faCopySelection);
    // One target cell is enough: the two copied cells spread from C5 down to C6.
    Select(TRect(2, 4, 2, 4));
    Trigger(faPasteSelection);
    EXPECT_EQ(Number(4, 2), 5);
    EXPECT_EQ(Number(5, 2), 6);
    Select(TRect(0, 0, 0, 1));
    Trigger(faCutSelection);
    Select(TRect(3, 0, 3, 0));
    Trigger(faPasteSelection);
    EXPECT_EQ(Number(0, 3), 5);
    EXPECT_EQ(Sheet->Cells(0, 0) == nullptr || Sheet->Cells(0, 0)->IsEmpty(), true) << "a cut source is cleared";
}

// Takes the commands through one state after another, undoing the editor and the protection before
// the next, so that each refusal has a single cause.
TEST_F(FormEditingCommandsTest, EnablingFollowsSelectionEditorAndProtection)
{
    Select(TRect(0, 0, 1, 1));
    for (TFormAction key : {faSortAscending, faSortDescending, faAutoSumGallery, faCopySelection, faCutSelection,
                            faPasteSelection})
        EXPECT_TRUE(Form->Action(key)->isEnabled()) << Form->Action(key)->objectName().toStdString();

    // The editing controller is reached through the table view's own controller class, hence the
    // checked cast.
    auto* controller = dynamic_cast<TgmSpreadSheetTableViewController*>(Sheet->Controller());
    ASSERT_NE(controller, nullptr);
    controller->EditingController()->ShowEdit(QStringLiteral("abc"));
    ASSERT_TRUE(Sheet->IsEditing());
    EXPECT_FALSE(Form->Action(faSortAscending)->isEnabled()) << "no sorting while a cell is edited";
    EXPECT_TRUE(Form->Action(faCopySelection)->isEnabled()) << "the editor copies its text";
    controller->EditingController()->HideEdit(false);
    EXPECT_TRUE(Form->Action(faSortAscending)->isEnabled());

    // Locked cells of a protected sheet are not sorted.
    Sheet->OptionsProtection()->SetProtected(true);
    // The test locks nothing itself: cells count as locked unless told otherwise, and that takes
    // effect once the sheet is protected.
    Select(TRect(0, 0, 0, 1));
    EXPECT_FALSE(Form->Action(faSortAscending)->isEnabled());
    EXPECT_FALSE(Form->Action(faCutSelection)->isEnabled());
    Sheet->OptionsProtection()->SetProtected(false);

    // Cutting takes one area.
    Select(TRect(0, 0, 0, 0));
    // Ctrl adds C3 beside A1 instead of replacing it, which Select() would do. With two areas
    // cutting is refused while copying stays available.
    Sheet->Selection()->Add(TRect(2, 2, 2, 2), {ssCtrl});
    EXPECT_FALSE(Form->Action(faCutSelection)->isEnabled());
    EXPECT_TRUE(Form->Action(faCopySelection)->isEnabled());
}

TEST_F(FormEditingCommandsTest, CtrlDFillsDownFromTheControl)
{
    TgmSpreadSheetControl* control = Form->SpreadSheetControl();
    control->setFocus();
    SetNumbers(1, {7});
    // B1:B4 with the 7 in its top row, the row that filling down copies from.
    Select(TRect(1, 0, 1, 3));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier);
    // sendEvent delivers the key before it returns, so the cells can be read straight away.
    QApplication::sendEvent(control, &press);
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(Number(row, 1), 7) << row;
    // B1:D1, with the 7 at its left; filling right has to carry it as far as D1.
    Select(TRect(1, 0, 3, 0));
    QKeyEvent right(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier);
    QApplication::sendEvent(control, &right);
    EXPECT_EQ(Number(0, 3), 7);
}

TEST_F(FormEditingCommandsTest, UndoAndRedoOnTheRibbonFollowTheHistory)
{
    EXPECT_FALSE(Form->Action(faUndo)->isEnabled()) << "a new document has nothing to undo";
    EXPECT_FALSE(Form->Action(faRedo)->isEnabled());

    // Typed into A1 through the control; once the editor opens, it gets
    // the keys.
    TgmSpreadSheetControl* control = Form->SpreadSheetControl();
    control->setFocus();
    Select(TRect(0, 0, 0, 0));
    // Chooses the receiver anew for each key: the "4" goes to the control, as no editor is visible
    // yet, and the "2" to the editor that the first key opened.
    auto key = [control](int AKey, const QString& AText) {
        auto* editor = control->findChild<TgmSpreadSheetInplaceEditWidget*>();
        QWidget* target = editor && editor->isVisible() ? static_cast<QWidget*>(editor) : control;
        QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier, AText);
        QApplication::sendEvent(target, &press);
    };
    key(Qt::Key_4, QStringLiteral("4"));
    key(Qt::Key_2, QStringLiteral("2"));
    EXPECT_FALSE(Form->Action(faUndo)->isEnabled()) << "not while the cell is edited in place";
    key(Qt::Key_Return, QString());
    // Asserted, since the undo and redo below have nothing to work on unless the typed 42 was
    // stored.
    ASSERT_EQ(Number(0, 0), 42);
    EXPECT_TRUE(Form->Action(faUndo)->isEnabled());
    EXPECT_FALSE(Form->Action(faRedo)->isEnabled());

    Trigger(faUndo);
    // Undo may remove the cell or leave it blank; either counts as the state before typing.
    EXPECT_TRUE(Sheet->Cells(0, 0) == nullptr || Sheet->Cells(0, 0)->IsEmpty());
    EXPECT_FALSE(Form->Action(faUndo)->isEnabled());
    EXPECT_TRUE(Form->Action(faRedo)->isEnabled());
    Trigger(faRedo);
    EXPECT_EQ(Number(0, 0), 42);
    EXPECT_TRUE(Form->Action(faUndo)->isEnabled());
    EXPECT_FALSE(Form->Action(faRedo)->isEnabled());

    // Without editing nothing changes the workbook.
    Form->SpreadSheet().OptionsBehavior()->SetEditing(false);
    Select(TRect(0, 0, 0, 0));
    // The redo above left a step in the history, so it is the editing option that disables the
    // command here, not an empty history.
    EXPECT_FALSE(Form->Action(faUndo)->isEnabled());
    Form->SpreadSheet().OptionsBehavior()->SetEditing(true);
}

TEST_F(FormEditingCommandsTest, HeaderAndGridItemsShowWhatTheActiveSheetShows)
{
    const struct
    {
        // Each case pairs an action with the getter of what the sheet really shows and the setter
        // of the sheet's own setting, so one loop body serves both options.
        TFormAction Key;
        bool (TgmSpreadSheetTableViewOptions::*Actual)() const;
        void (TgmSpreadSheetTableViewOptions::*SetOwn)(TgmDefaultBoolean);
    } cases[] = {
        {faShowGrids, &TgmSpreadSheetTableViewOptions::ActualGridLines, &TgmSpreadSheetTableViewOptions::SetGridLines},
        {faShowHeaders, &TgmSpreadSheetTableViewOptions::ActualHeaders, &TgmSpreadSheetTableViewOptions::SetHeaders},
    };
    TgmSpreadSheet& book = Form->SpreadSheet();
    for (const auto& c : cases) {
        SCOPED_TRACE(Form->Action(c.Key)->objectName().toStdString());
        QAction* item = Form->Action(c.Key);
        ASSERT_TRUE(item->isChecked());
        Trigger(c.Key);
        EXPECT_FALSE(item->isChecked());
        EXPECT_FALSE((Sheet->Options()->*c.Actual)());
        Trigger(c.Key);
        // The second press brings the first sheet back to showing the element, which the last
        // check of the round relies on.
        EXPECT_TRUE((Sheet->Options()->*c.Actual)());

        // A sheet that has a setting of its own, as a file may give it: the
        // item shows it when the sheet becomes active, and pressing the item
        // makes the sheet show what the item says.
        auto* other = dynamic_cast<TgmSpreadSheetTableView*>(book.AddSheet());
        ASSERT_NE(other, nullptr);
        (other->Options()->*c.SetOwn)(bFalse);
        // Sheet still points to the first sheet; from here the action has to follow the other one.
        book.SetActiveSheet(other);
        EXPECT_FALSE(item->isChecked());
        Trigger(c.Key);
        EXPECT_TRUE(item->isChecked());
        // Pressing the item overrides the bFalse the sheet was given, so its own setting does not
        // keep the element hidden.
        EXPECT_TRUE((other->Options()->*c.Actual)());
        (other->Options()->*c.SetOwn)(bFalse);
        EXPECT_FALSE(item->isChecked()) << "a change of the sheet's own setting shows";
        book.SetActiveSheet(Sheet);
        // The other sheet's hidden element does not stick to the item: it is read again from the
        // sheet that became active.
        EXPECT_TRUE(item->isChecked());
    }
}

} // namespace
