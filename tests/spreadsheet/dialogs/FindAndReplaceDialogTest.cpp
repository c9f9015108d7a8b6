// The Find and Replace window driven through its controls, offscreen: one
// window for every show, the found-cells list following the workbook, the
// messages it gives, and its end with the control that showed it.
#include "spreadsheet/dialogs/FindAndReplaceDialog.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"
#include "platform/Localizer.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"

namespace {

struct TMessageDialogs : TScriptedDialogs
{
    QStringList Messages;
    // Answers at once with OK and keeps the kind as a number before the text, so a test can check
    // both the severity and the wording without a window waiting for a click.
    TgmMessageDialogResult ShowMessage(QWidget*, const QString& text, const QString&, TgmMessageDialogKind kind,
                                       TgmMessageDialogButtons) override
    {
        Messages << QString("%1:%2").arg(int(kind)).arg(text);
        return mdrOk;
    }
};

struct FindAndReplaceDialogTest : ::testing::Test
{
    TMessageDialogs Dialogs;
    TgmSpreadSheet Book;
    // Members are initialised in declaration order, so Book must stay above this line. Dialogs
    // stands above Book for a like reason: it is destroyed after the workbook that points to it.
    TgmSpreadSheetTableView* Sheet = Book.ActiveSheetAsTable();

    FindAndReplaceDialogTest()
    {
        Book.SetDialogs(&Dialogs);
        gmSpreadSheetInstallFormulaEngine(Book);
        Book.OptionsBehavior()->SetHistory(true);
        Sheet->CreateCell(0, 0)->SetText("apple");
        Sheet->CreateCell(3, 1)->SetText("Apple pie");
        Sheet->CreateCell(5, 2)->SetText("pear");
        // The cells above were made with history on. Clearing it lets a test count just the undo
        // steps of its own replacements.
        Book.History()->Clear();
    }
    ~FindAndReplaceDialogTest() override
    {
        // The window is shared and outlives a single test. This body runs before the members are
        // destroyed, so the window is told while Book still exists and is not left holding a
        // pointer to it.
        TgmSpreadSheetFindAndReplaceDialogForm::SpreadSheetDestroyed(&Book);
    }
    static TgmSpreadSheetFindAndReplaceDialogForm* Form() { return TgmSpreadSheetFindAndReplaceDialogForm::Instance(); }
    // Gives one column of the results from top to bottom; the tests read cell addresses from
    // column 2 and values from column 3. The window must already exist, because Form() is used
    // here without a null check.
    static QStringList Column(int AColumn)
    {
        QStringList result;
        for (int i = 0; i < Form()->ResultList()->topLevelItemCount(); ++i)
            result << Form()->ResultList()->topLevelItem(i)->text(AColumn);
        return result;
    }
};

TEST_F(FindAndReplaceDialogTest, OneWindowFindAllAndTheListFollowsChanges)
{
    ShowFindAndReplaceDialog(&Book, 0);
    TgmSpreadSheetFindAndReplaceDialogForm* form = Form();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->ResultList()->isVisible());
    EXPECT_FALSE(form->ReplaceTextBox()->isVisible());
    // The same instance must come back with the other page active, so the pointer taken after the
    // first show stays valid.
    ShowFindAndReplaceDialog(&Book, 1);
    EXPECT_EQ(Form(), form);
    EXPECT_EQ(form->ActivePage(), 1);
    EXPECT_TRUE(form->ReplaceTextBox()->isVisible());
    form->SetActivePage(0);

    form->FindTextBox()->setEditText("apple");
    form->FindAll();
    EXPECT_TRUE(form->ResultList()->isVisible());
    // Case is ignored here, so "Apple pie" at row 3, column 1, counted from zero, is found as
    // $B$4.
    EXPECT_EQ(Column(2), QStringList({"$A$1", "$B$4"}));
    EXPECT_EQ(form->StatusLine()->text(), uiFormat(sgmFindAndReplaceDialogStatusBarCellsFound, {"2"}));
    EXPECT_EQ(Sheet->Selection()->FocusedRow(), 0); // the first row is clicked
    // The searched text has joined the box's drop-down list; setting the edit text alone adds no
    // item.
    EXPECT_EQ(form->FindTextBox()->count(), 1);

    // A changed cell updates its row; a deleted sheet's rows go.
    Sheet->Rows()->GetCell(3, 1)->SetText("Apple tart");
    EXPECT_EQ(Column(3), QStringList({"apple", "Apple tart"}));
    auto* second = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
    second->CreateCell(0, 0)->SetText("apple");
    // Index 1 widens the search from the sheet to the workbook, which adds the new sheet's A1 to
    // the two earlier matches.
    form->WithinBox()->setCurrentIndex(1);
    form->FindAll();
    EXPECT_EQ(form->ResultList()->topLevelItemCount(), 3);
    Book.DeleteSheet(second);
    EXPECT_EQ(form->ResultList()->topLevelItemCount(), 2);

    // Nothing found: the warning, and the list is empty.
    form->FindTextBox()->setEditText("plum");
    form->FindAll();
    EXPECT_EQ(form->ResultList()->topLevelItemCount(), 0);
    // A count of exactly one also shows that the successful searches before this gave no message.
    ASSERT_EQ(Dialogs.Messages.size(), 1);
    EXPECT_EQ(Dialogs.Messages[0], QString("%1:%2").arg(int(mdkWarning)).arg(sgmFindAndReplaceDialogFindMatchNotFound.Text()));

    // Closing hides the window and stops following the workbook.
    form->FindTextBox()->setEditText("apple");
    // The failed search left the list empty. Filling it again gives the check after closing
    // something to detect.
    form->FindAll();
    form->reject(); // Esc
    EXPECT_EQ(Form(), form);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->ResultList()->topLevelItemCount(), 0);
    Sheet->Rows()->GetCell(0, 0)->SetText("apple crumble"); // no longer followed
}

TEST_F(FindAndReplaceDialogTest, ReplaceAllFromTheReplacePageComparesFormulaTexts)
{
    // With true the text is entered as a formula, which the displayed sum below depends on.
    Sheet->CreateCell(7, 0)->SetText("=1+1", true);
    Book.History()->Clear();
    ShowFindAndReplaceDialog(&Book, 0);
    TgmSpreadSheetFindAndReplaceDialogForm* form = Form();
    form->LookInBox()->setCurrentIndex(1); // values, on the Find page only
    form->SetActivePage(1);
    form->FindTextBox()->setEditText("1");
    form->ReplaceTextBox()->setEditText("3");
    form->ReplaceAll();
    // The count is of occurrences, not cells: "=1+1" holds two and becomes "=3+3", shown as 6. Had
    // the Find page's choice of values still applied, the cell would have been compared as "2" and
    // nothing replaced.
    EXPECT_EQ(form->ReplacementCount(), 2);
    EXPECT_EQ(Sheet->Rows()->GetCell(7, 0)->DisplayText(), "6");
    EXPECT_EQ(Dialogs.Messages.value(0), QString("%1:%2").arg(int(mdkInformation)).arg(
                                             uiFormat(sgmFindAndReplaceDialogReplacementResult, {"2"})));
    // Both replacements fall under one undo step.
    EXPECT_EQ(Book.History()->UndoActionCount(), 1);

    // A protected sheet refuses with the model's message.
    Sheet->OptionsProtection()->SetProtected(true);
    form->FindTextBox()->setEditText("apple");
    form->ReplaceAll();
    // The count must drop from the previous run's 2 to 0, as "apple" does occur on this sheet and
    // protection alone stops the replacement.
    EXPECT_EQ(form->ReplacementCount(), 0);
    EXPECT_EQ(Sheet->Rows()->GetCell(0, 0)->GetAsString(), "apple");
    EXPECT_TRUE(Dialogs.Messages.value(1).startsWith(QString::number(mdkError)));
}

TEST(FindAndReplaceDialogControlTest, TheWindowEndsWithTheLastControl)
{
    // Held by pointer so that the test decides when each control ends.
    auto first = std::make_unique<TgmSpreadSheetControl>();
    auto second = std::make_unique<TgmSpreadSheetControl>();
    ShowFindAndReplaceDialog(&first->SpreadSheet(), 0);
    ShowFindAndReplaceDialog(&second->SpreadSheet(), 1);
    TgmSpreadSheetFindAndReplaceDialogForm* form = TgmSpreadSheetFindAndReplaceDialogForm::Instance();
    ASSERT_NE(form, nullptr);
    // The second show moved the one window over to the second control's workbook.
    EXPECT_EQ(form->SpreadSheet(), &second->SpreadSheet());
    // The window no longer works on this control's workbook, so its end must leave the window
    // open.
    first.reset();
    EXPECT_EQ(TgmSpreadSheetFindAndReplaceDialogForm::Instance(), form);
    EXPECT_TRUE(form->isVisible());
    // This control's workbook is the one the window works on, so the window has to go with it and
    // the instance becomes null.
    second.reset();
    EXPECT_EQ(TgmSpreadSheetFindAndReplaceDialogForm::Instance(), nullptr);
}

} // namespace
