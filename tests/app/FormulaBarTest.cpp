// The formula bar on the main form: typing in it edits the focused cell in
// step with the cell editor, the name box goes to, names and renames, the
// bar snaps to whole lines, Insert Function types the call, and the page
// galleries change the sheet's print options.
#include "AppTestSupport.h"

#include "app/FormGridmere.h"
#include "platform/widgets/RibbonGallery.h"
#include "spreadsheet/actions/widgets/FormulaBar.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Containers.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/print/PrintOptions.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/EditingController.h"
#include "spreadsheet/view/TableViewController.h"
#include "spreadsheet/view/widgets/InplaceEditWidget.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QWidgetAction>
#include <memory>

namespace {

// Counts the notifications of the editing listeners.
class TEditListener : public IgmSpreadSheetEditControllerListener
{
public:
    void Edited(TgmSpreadSheetCustomView*) override { ++EditedCount; }
    void Editing(TgmSpreadSheetCustomView*) override { ++EditingCount; }
    void EditingValueChanged(TgmSpreadSheetCustomView*) override { ++ValueChangedCount; }
    int EditedCount = 0;
    int EditingCount = 0;
    int ValueChangedCount = 0;
};

class FormulaBarTest : public TAppTest
{
protected:
    void SetUp() override
    {
        TAppTest::SetUp();
        Form = std::make_unique<TFormGridmere>(QStringList(), Services);
        Form->show();
        Form->activateWindow();
        QApplication::processEvents();
        Bar = Form->FormulaBar();
        ASSERT_NE(Bar, nullptr);
        Sheet = Form->SpreadSheet().ActiveSheetAsTable();
        ASSERT_NE(Sheet, nullptr);
        Form->SpreadSheet().AddListener(&Listener);
    }
    void TearDown() override
    {
        Form->SpreadSheet().RemoveListener(&Listener);
        Form.reset();
        TAppTest::TearDown();
    }
    void Select(const TRect& AArea)
    {
        Sheet->Selection()->Clear();
        Sheet->Selection()->Add(AArea, {}, AArea.Top, AArea.Left);
    }
    TgmSpreadSheetTableViewEditingController* Editing() const
    {
        return static_cast<TgmSpreadSheetTableViewController*>(Sheet->Controller())->EditingController();
    }
    IgmSpreadSheetInplaceEdit* CellEditor() const { return Form->SpreadSheetControl()->ViewInfo().InplaceEdit(); }
    void Key(QWidget* ATarget, int AKey, Qt::KeyboardModifiers AModifiers = {}, const QString& AText = QString())
    {
        QKeyEvent press(QEvent::KeyPress, AKey, AModifiers, AText);
        QApplication::sendEvent(ATarget, &press);
    }
    void Type(QWidget* ATarget, const QString& AText)
    {
        for (QChar c : AText)
            Key(ATarget, c.unicode(), {}, QString(c));
    }
    // Focuses the bar's editor as a click does; the bar starts editing once
    // the focus change is complete.
    void FocusBarEditor()
    {
        Bar->FormulaEdit()->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(Bar->FormulaEdit()->hasFocus());
    }
    // Types AText into the name box and presses Enter.
    void CommitNameBox(const QString& AText)
    {
        Bar->NameBox()->lineEdit()->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        Bar->NameBox()->setEditText(AText);
        Key(Bar->NameBox()->lineEdit(), Qt::Key_Return);
        QApplication::processEvents();
    }
    QString SelectionText() const
    {
        const TRect a = Sheet->Selection()->Area();
        return QStringLiteral("%1,%2,%3,%4").arg(a.Left).arg(a.Top).arg(a.Right).arg(a.Bottom);
    }

    std::unique_ptr<TFormGridmere> Form;
    TgmSpreadSheetFormulaBar* Bar = nullptr;
    TgmSpreadSheetTableView* Sheet = nullptr;
    TEditListener Listener;
};

TEST_F(FormulaBarTest, TypingInEitherEditorShowsInTheOtherWithoutEcho)
{
    Select(TRect(1, 1, 1, 1));
    FocusBarEditor();
    ASSERT_TRUE(Editing()->IsEditing());
    // The edit stays open while the bar has the focus.
    EXPECT_TRUE(Bar->FormulaEdit()->hasFocus());
    EXPECT_TRUE(Bar->Button(0)->isEnabled());
    Type(Bar->FormulaEdit(), QStringLiteral("=1+2"));
    EXPECT_EQ(Bar->FormulaEdit()->Text(), QStringLiteral("=1+2"));
    EXPECT_EQ(CellEditor()->Text(), QStringLiteral("=1+2"));
    // The bar's copy into the cell editor is not told back to it.
    EXPECT_EQ(Listener.ValueChangedCount, 0);

    // Typing in the cell editor shows in the bar, once per key.
    auto* cellEditor = dynamic_cast<TgmSpreadSheetInplaceEditWidget*>(CellEditor());
    ASSERT_NE(cellEditor, nullptr);
    cellEditor->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(Editing()->IsEditing());
    cellEditor->SetCaretPosition(4);
    Type(cellEditor, QStringLiteral("*3"));
    EXPECT_EQ(Listener.ValueChangedCount, 2);
    EXPECT_EQ(Bar->FormulaEdit()->Text(), QStringLiteral("=1+2*3"));

    // Enter in the bar commits and moves down.
    Bar->FormulaEdit()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    Key(Bar->FormulaEdit(), Qt::Key_Return);
    EXPECT_FALSE(Editing()->IsEditing());
    TgmSpreadSheetCell* cell = Sheet->GetCell(1, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_DOUBLE_EQ(cell->GetAsFloat(), 7);
    EXPECT_EQ(Sheet->Selection()->FocusedRow(), 2);
    EXPECT_EQ(Listener.EditedCount, 1);
    // Back on B2 the bar shows the formula.
    Select(TRect(1, 1, 1, 1));
    EXPECT_EQ(Bar->FormulaEdit()->Text(), QStringLiteral("=1+2*3"));
}

TEST_F(FormulaBarTest, EscapeAndTheCancelButtonLeaveTheCell)
{
    Sheet->CreateCell(0, 0)->SetAsString(QStringLiteral("keep"));
    Select(TRect(0, 0, 0, 0));
    EXPECT_EQ(Bar->FormulaEdit()->Text(), QStringLiteral("keep"));
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape);
        FocusBarEditor();
        ASSERT_TRUE(Editing()->IsEditing());
        Type(Bar->FormulaEdit(), QStringLiteral("x"));
        if (escape)
            Key(Bar->FormulaEdit(), Qt::Key_Escape);
        else
            Bar->Button(0)->click();
        EXPECT_FALSE(Editing()->IsEditing());
        EXPECT_EQ(Sheet->GetCell(0, 0)->GetAsString(), QStringLiteral("keep"));
        EXPECT_EQ(Bar->FormulaEdit()->Text(), QStringLiteral("keep"));
    }
}

TEST_F(FormulaBarTest, NameBoxCommitsInItsOrder)
{
    TgmCustomSpreadSheet& book = Form->SpreadSheet();
    auto* picture = Sheet->Containers()->Add(TgmSpreadSheetPictureContainer::Class());
    picture->SetName(QStringLiteral("Photo"));
    // A name that refers to no cells is not offered in the box, and taken.
    book.DefinedNames()->Add(QStringLiteral("Rate"), QStringLiteral("=0.05"));
    const struct
    {
        const char* Typed;
        TRect Selected;
        const char* Area;
    } gotos[] = {
        {"B5", TRect(3, 3, 3, 3), "1,4,1,4"},
        {"c2:d4", TRect(0, 0, 0, 0), "2,1,3,3"},
        {"R3C2", TRect(0, 0, 0, 0), "1,2,1,2"},
        {"B:B", TRect(0, 0, 0, 0), "1,0,1,1048575"},
    };
    for (const auto& c : gotos) {
        SCOPED_TRACE(c.Typed);
        Select(c.Selected);
        CommitNameBox(QLatin1String(c.Typed));
        EXPECT_EQ(SelectionText(), QLatin1String(c.Area));
        EXPECT_TRUE(Form->SpreadSheetControl()->hasFocus());
    }

    // A new word names the selection for the whole workbook, absolutely,
    // as one undo step.
    Select(TRect(1, 1, 2, 2));
    const int steps = book.History()->UndoActionCount();
    CommitNameBox(QStringLiteral("Total"));
    TgmSpreadSheetDefinedName* total = book.DefinedNames()->GetItemByName(QStringLiteral("Total"), nullptr);
    ASSERT_NE(total, nullptr);
    // The sheet's Russian name is quoted.
    EXPECT_EQ(total->Reference(), QStringLiteral("='") + Sheet->Caption() + QStringLiteral("'!$B$2:$C$3"));
    EXPECT_EQ(Bar->NameBox()->currentText(), QStringLiteral("Total"));
    EXPECT_EQ(book.History()->UndoActionCount(), steps + 1);
    // The name is offered, and picking it selects its cells.
    EXPECT_GE(Bar->NameBox()->findText(QStringLiteral("Total")), 0);
    Select(TRect(5, 5, 5, 5));
    CommitNameBox(QStringLiteral("total"));
    EXPECT_EQ(SelectionText(), QStringLiteral("1,1,2,2"));
    book.History()->Undo();
    EXPECT_EQ(book.DefinedNames()->GetItemByName(QStringLiteral("Total"), nullptr), nullptr);

    // A duplicate is refused with the message, and nothing changes.
    Select(TRect(0, 0, 0, 0));
    const int names = book.DefinedNames()->Count();
    CommitNameBox(QStringLiteral("Rate"));
    EXPECT_EQ(book.DefinedNames()->Count(), names);
    ASSERT_FALSE(Dialogs.asked.empty());
    EXPECT_TRUE(Dialogs.asked.back().Text.contains(QStringLiteral("Rate")));
    EXPECT_EQ(Bar->NameBox()->currentText(), QStringLiteral("A1"));

    // An object's name focuses it; typed while it has the focus, a new word
    // renames it.
    CommitNameBox(QStringLiteral("Photo"));
    auto* controller = static_cast<TgmSpreadSheetTableViewController*>(Sheet->Controller());
    EXPECT_EQ(controller->FocusedContainer(), picture);
    EXPECT_EQ(Bar->NameBox()->currentText(), QStringLiteral("Photo"));
    CommitNameBox(QStringLiteral("Logo"));
    EXPECT_EQ(picture->Name(), QStringLiteral("Logo"));
    EXPECT_EQ(book.DefinedNames()->GetItemByName(QStringLiteral("Logo"), nullptr), nullptr);
}

TEST_F(FormulaBarTest, NameBoxShowsTheSelectionGestureAndTheFocusedCell)
{
    auto* controller = static_cast<TgmSpreadSheetTableViewController*>(Sheet->Controller());
    Select(TRect(1, 1, 3, 3));
    controller->SetSelectionMode(smCells);
    EXPECT_EQ(Bar->NameBox()->currentText(), QStringLiteral("3R x 3C"));
    controller->SetSelectionMode(smNone);
    EXPECT_EQ(Bar->NameBox()->currentText(), QStringLiteral("B2"));
}

// Undo puts the selection back on the edited cell; the name box follows.
TEST_F(FormulaBarTest, NameBoxFollowsTheSelectionUndoRestores)
{
    Form->SpreadSheet().OptionsBehavior()->SetHistory(true);
    Select(TRect(2, 0, 2, 0));
    FocusBarEditor();
    Type(Bar->FormulaEdit(), QStringLiteral("=1+1"));
    Key(Bar->FormulaEdit(), Qt::Key_Return);
    ASSERT_EQ(Sheet->Selection()->FocusedRow(), 1);
    EXPECT_EQ(Bar->NameBox()->currentText(), QStringLiteral("C2"));
    Form->SpreadSheet().History()->Undo(1);
    QApplication::processEvents();
    ASSERT_EQ(Sheet->Selection()->FocusedRow(), 0);
    EXPECT_EQ(Bar->NameBox()->currentText(), QStringLiteral("C1"));
}

TEST_F(FormulaBarTest, HeightSnapsToWholeLinesHalvesToEven)
{
    const struct
    {
        int Height;
        int Snapped;
    } cases[] = {{50, 40}, {70, 80}, {48, 40}, {6, 20}, {20, 20}, {0, 20}, {31, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Height);
        EXPECT_EQ(gmSpreadSheetFormulaBarSnapHeight(c.Height, 20), c.Snapped);
    }
    // Expanding gives two lines at least, and the last height given back.
    const int line = Bar->LineHeight();
    ASSERT_GT(line, 0);
    EXPECT_FALSE(Bar->Expanded());
    Bar->SetExpanded(true);
    EXPECT_EQ(Bar->height(), 2 * line);
    Bar->OnHeightRequested(4 * line + 3);
    EXPECT_EQ(Bar->height(), 4 * line);
    Bar->SetExpanded(false);
    EXPECT_EQ(Bar->height(), line);
    Bar->SetExpanded(true);
    EXPECT_EQ(Bar->height(), 4 * line);
}

TEST_F(FormulaBarTest, CtrlShiftEnterCommitsAnArrayFormula)
{
    Select(TRect(1, 0, 1, 1));
    FocusBarEditor();
    Type(Bar->FormulaEdit(), QStringLiteral("=1+1"));
    Key(Bar->FormulaEdit(), Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(Editing()->IsEditing());
    for (int row : {0, 1}) {
        TgmSpreadSheetCell* cell = Sheet->GetCell(row, 1);
        ASSERT_NE(cell, nullptr);
        EXPECT_NE(cell->IsPartOfArrayFormula(), 0) << row;
        EXPECT_DOUBLE_EQ(cell->GetAsFloat(), 2);
    }
}

TEST_F(FormulaBarTest, LayoutAndSeparatorDrag)
{
    // Without the name box the editor starts at the left edge, with no
    // separator and no gap.
    TgmSpreadSheetFormulaBarViewInfo layout;
    layout.Calculate(QRect(0, 0, 500, 20), 20, 110, 2, 3, 1, {true, false});
    EXPECT_EQ(layout.NameBoxRect().width(), 0);
    EXPECT_TRUE(layout.SeparatorRect().isEmpty());
    EXPECT_EQ(layout.ButtonBoxRect().left(), 0);
    EXPECT_EQ(layout.FormulaEditRect().left(), 62 + TgmSpreadSheetFormulaBarViewInfo::IndentBetweenElements);
    layout.Calculate(QRect(0, 0, 500, 20), 20, 0, 2, 3, 1, {false, false});
    EXPECT_EQ(layout.FormulaEditRect().left(), 0);
    EXPECT_EQ(layout.FormulaEditRect().width(), 500);

    // The separator follows the mouse, between 0 and the room the buttons
    // leave.
    auto drag = [this](int AFrom, int ATo) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(AFrom, 5), QPointF(AFrom, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Bar, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(ATo, 5), QPointF(ATo, 5), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(Bar, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(ATo, 5), QPointF(ATo, 5), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Bar, &release);
    };
    const int x = Bar->ViewInfo().SeparatorRect().center().x();
    drag(x, x + 40);
    EXPECT_EQ(Bar->SeparatorPosition(), 150);
    const int max = Bar->ViewInfo().CalculateMaxSeparatorPosition(Bar->width());
    drag(Bar->ViewInfo().SeparatorRect().center().x(), Bar->width() + 500);
    EXPECT_EQ(Bar->SeparatorPosition(), max);
    drag(Bar->ViewInfo().SeparatorRect().center().x(), -500);
    EXPECT_EQ(Bar->SeparatorPosition(), 0);
    // A double click puts it back.
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(Bar->ViewInfo().SeparatorRect().center().x(), 5),
                      QPointF(0, 0), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Bar, &twice);
    EXPECT_EQ(Bar->SeparatorPosition(), TgmSpreadSheetFormulaBar::DefaultSeparatorPosition);
}

TEST_F(FormulaBarTest, InsertFunctionTypesTheCallAtTheCaret)
{
    Select(TRect(2, 2, 2, 2));
    Dialogs.insertFunction = QStringLiteral("SUM");
    // Shift+F3 on the sheet reaches the bar.
    Form->SpreadSheetControl()->setFocus();
    Key(Form->SpreadSheetControl(), Qt::Key_F3, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(Dialogs.insertFunctionShown, 1);
    ASSERT_TRUE(Editing()->IsEditing());
    EXPECT_EQ(Bar->FormulaEdit()->Text(), QStringLiteral("=SUM()"));
    EXPECT_EQ(CellEditor()->Text(), QStringLiteral("=SUM()"));
    EXPECT_EQ(Bar->FormulaEdit()->CaretPosition(), 5);
    // Plain text in the bar: Shift+F3 does nothing.
    Bar->CancelEditing();
    FocusBarEditor();
    Type(Bar->FormulaEdit(), QStringLiteral("abc"));
    Key(Bar->FormulaEdit(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Dialogs.insertFunctionShown, 1);
    EXPECT_EQ(Bar->FormulaEdit()->Text(), QStringLiteral("abc"));
}

TEST_F(FormulaBarTest, PaperSizeGalleryChangesThePrintOptions)
{
    auto* gallery = qobject_cast<TuiRibbonGallery*>(Form->Action(faPaperSizeGallery)->menu());
    ASSERT_NE(gallery, nullptr);
    gallery->PopulateMenu();
    ASSERT_EQ(gallery->ItemActions().size(), 10u);
    // Nothing set: Letter is current.
    EXPECT_TRUE(gallery->ItemActions()[0]->isChecked());
    QWidgetAction* a4 = nullptr;
    for (QWidgetAction* item : gallery->ItemActions())
        if (item->text() == QStringLiteral("A4"))
            a4 = item;
    ASSERT_NE(a4, nullptr);
    a4->trigger();
    EXPECT_EQ(Sheet->OptionsPrint()->Page().Paper().SizeID(), 9);
    gallery->PopulateMenu();
    EXPECT_FALSE(gallery->ItemActions()[0]->isChecked());
    // More Paper Sizes... opens Page Setup at the paper.
    const QList<QAction*> actions = gallery->actions();
    ASSERT_FALSE(actions.isEmpty());
    actions.back()->trigger();
    EXPECT_EQ(Dialogs.pageSetupPages, std::vector<int>{0});
}

} // namespace
