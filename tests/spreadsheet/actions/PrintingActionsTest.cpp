// The print-setting commands: each one undo step, none when nothing
// changed; a single cell becomes the print area only when confirmed.
#include "ActionFixture.h"

#include "spreadsheet/actions/DocumentActions.h"
#include "spreadsheet/model/base/DialogMessages.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "support/ScriptedDialogs.h"

namespace {

class TConfirmingDialogs : public TScriptedDialogs
{
public:
    bool ShowConfirmation(const QString& AText) override
    {
        ++asked;
        text = AText;
        return answer;
    }
    int asked = 0;
    QString text;
};

class PrintingActionsTest : public TActionDialogsFixture<TConfirmingDialogs>
{
protected:
    TgmSpreadSheetTableViewOptionsPrintRect& PrintArea() { return Sheet->OptionsPrint()->Source().Area(); }
    TgmSpreadSheetTableViewOptionsPrintPagination& Pagination() { return Sheet->OptionsPrint()->Pagination(); }
};

TEST_F(PrintingActionsTest, ASingleCellPrintAreaIsConfirmedFirst)
{
    auto* set = Make<TgmSpreadSheetSetPrintArea>();
    Select(TRect(1, 1, 1, 1));
    Dialogs.answer = false;
    set->trigger();
    EXPECT_EQ(Dialogs.asked, 1);
    EXPECT_EQ(Dialogs.text, sgmSetSingleCellAsPrintAreaConfirmation.Text());
    EXPECT_FALSE(PrintArea().Assigned());
    EXPECT_EQ(Steps(), 0) << "cancelled: no undo step";
    Dialogs.answer = true;
    set->trigger();
    EXPECT_TRUE(PrintArea().Assigned());
    EXPECT_EQ(PrintArea().Rect(), TRect(1, 1, 1, 1));

    // A larger area goes without a question; undo gives the cell back.
    Select(TRect(0, 0, 3, 9));
    set->trigger();
    EXPECT_EQ(Dialogs.asked, 2);
    EXPECT_EQ(PrintArea().Rect(), TRect(0, 0, 3, 9));
    Book.History()->Undo(1);
    EXPECT_EQ(PrintArea().Rect(), TRect(1, 1, 1, 1));

    auto* clear = Make<TgmSpreadSheetClearPrintArea>();
    EXPECT_TRUE(Enabled(clear));
    clear->trigger();
    EXPECT_FALSE(PrintArea().Assigned());
    EXPECT_FALSE(Enabled(clear));
}

TEST_F(PrintingActionsTest, PageBreaksAddAndRemoveOnlyWhatIsThere)
{
    auto* insert = Make<TgmSpreadSheetInsertPageBreak>();
    auto* remove = Make<TgmSpreadSheetRemovePageBreak>();
    auto* reset = Make<TgmSpreadSheetResetAllPageBreaks>();
    EXPECT_FALSE(Enabled(reset));
    Select(TRect(2, 5, 2, 5)); // C6
    insert->trigger();
    EXPECT_TRUE(Pagination().ColumnPageBreaks().Contains(2));
    EXPECT_TRUE(Pagination().RowPageBreaks().Contains(5));
    const int steps = Steps();
    insert->trigger();
    EXPECT_EQ(Steps(), steps) << "nothing added, no undo step";
    EXPECT_EQ(Pagination().ColumnPageBreaks().Count(), 1);

    // C10: its column has a break, its row none.
    Select(TRect(2, 9, 2, 9));
    remove->trigger();
    EXPECT_FALSE(Pagination().ColumnPageBreaks().Contains(2));
    EXPECT_TRUE(Pagination().RowPageBreaks().Contains(5));
    EXPECT_TRUE(Enabled(reset));
    reset->trigger();
    EXPECT_EQ(Pagination().RowPageBreaks().Count(), 0);
    Book.History()->Undo(1);
    EXPECT_TRUE(Pagination().RowPageBreaks().Contains(5));
}

TEST_F(PrintingActionsTest, NotWhileACellIsEdited)
{
    auto* set = Make<TgmSpreadSheetSetPrintArea>();
    auto* insert = Make<TgmSpreadSheetInsertPageBreak>();
    Select(TRect(0, 0, 2, 2));
    EXPECT_TRUE(Enabled(set));
    Controller()->EditingController()->ShowEdit(QStringLiteral("x"));
    ASSERT_TRUE(Sheet->IsEditing());
    EXPECT_FALSE(Enabled(set));
    EXPECT_FALSE(Enabled(insert));
    Controller()->EditingController()->HideEdit(false);
}

} // namespace
