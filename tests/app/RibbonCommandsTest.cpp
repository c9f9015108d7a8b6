// The ribbon's commands on a real form with a workbook loaded from a file
// made by openpyxl: buttons pressed as the user presses them change the
// sheet, undo takes them back, and a command the sheet refuses is shown in
// a message box while the program goes on.
#include "AppTestSupport.h"
#include "platform/Localizer.h"

#include "app/FormGridmere.h"
#include "platform/widgets/ActionList.h"
#include "platform/widgets/Ribbon.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"

#include <QAction>
#include <QComboBox>
#include <memory>

namespace {

class RibbonCommandsTest : public TFormTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TFormTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(Show());
        ASSERT_NO_FATAL_FAILURE(OpenSample());
        Form->SpreadSheetControl()->setFocus();
    }
    QString Text(int ARow, int AColumn) const
    {
        TgmSpreadSheetCell* cell = Sheet->Cells(ARow, AColumn);
        return cell ? cell->GetAsString() : QString();
    }
    void Select(const TRect& AArea, int AFocusedRow, int AFocusedColumn)
    {
        Sheet->Selection()->Clear();
        Sheet->Selection()->Add(AArea, {}, AFocusedRow, AFocusedColumn);
    }
};

TEST_F(RibbonCommandsTest, InsertRowsCountsFromTheFocusedCellAndUndoTakesThemBack)
{
    ASSERT_EQ(Text(1, 0), QStringLiteral("Аренда"));
    ASSERT_EQ(Text(2, 0), QStringLiteral("Зарплата"));
    // B2:B3 with B3 focused: two rows go in above row 3.
    Select(TRect(1, 1, 1, 2), 2, 1);
    Press(faInsertRows);
    EXPECT_EQ(Text(1, 0), QStringLiteral("Аренда"));
    EXPECT_EQ(Text(2, 0), QString());
    EXPECT_EQ(Text(4, 0), QStringLiteral("Зарплата"));
    Press(faUndo);
    EXPECT_EQ(Text(2, 0), QStringLiteral("Зарплата"));
    // Deleting counts from the area's first row.
    Select(TRect(1, 1, 1, 2), 2, 1);
    Press(faDeleteRows);
    EXPECT_EQ(Text(1, 0), QStringLiteral("Связь"));
}

TEST_F(RibbonCommandsTest, ARefusedCommandIsShownAndTheProgramGoesOn)
{
    Select(TRect(0, 1, 0, 1), 1, 0);
    Sheet->Selection()->Add(TRect(0, 3, 0, 3), {ssCtrl});
    Press(faDeleteRows);
    ASSERT_EQ(Dialogs.asked.size(), 1u);
    EXPECT_TRUE(Dialogs.asked[0].Text.contains(sgmErrorInvalidSelection.Text()));
    EXPECT_EQ(Text(1, 0), QStringLiteral("Аренда")) << "nothing was deleted";
    // The next command runs.
    Select(TRect(0, 1, 0, 1), 1, 0);
    Press(faClearContents);
    EXPECT_EQ(Text(1, 0), QString());
}

TEST_F(RibbonCommandsTest, DeletingASheetThatHoldsSomethingAsksAndIsUndoable)
{
    TgmSpreadSheet& book = Form->SpreadSheet();
    TgmSpreadSheetCustomView* empty = book.AddSheet(QStringLiteral("Пустой"));
    const int count = book.SheetCount();
    book.SetActiveSheetIndex(0);
    Dialogs.answers = {mdrNo};
    Press(faDeleteSheet);
    EXPECT_EQ(book.SheetCount(), count) << "answered No";
    ASSERT_EQ(Dialogs.asked.size(), 1u);
    EXPECT_EQ(Dialogs.asked[0].Kind, mdkQuestion);

    Dialogs.answers = {mdrYes};
    Press(faDeleteSheet);
    ASSERT_EQ(book.SheetCount(), count - 1);
    Press(faUndo);
    ASSERT_EQ(book.SheetCount(), count);
    Sheet = book.ActiveSheetAsTable();
    EXPECT_EQ(Text(1, 0), QStringLiteral("Аренда"));

    // An empty sheet goes without a question.
    empty = book.GetSheetByName(QStringLiteral("Пустой"));
    ASSERT_NE(empty, nullptr);
    book.SetActiveSheet(empty);
    const size_t asked = Dialogs.asked.size();
    Press(faDeleteSheet);
    EXPECT_EQ(book.SheetCount(), count - 1);
    EXPECT_EQ(Dialogs.asked.size(), asked);
}

TEST_F(RibbonCommandsTest, FormattingFromTheRibbonFollowsTheFocusedCell)
{
    // A2 ("Аренда") is plain; A1 is the bold header.
    Select(TRect(0, 1, 0, 1), 1, 0);
    Press(faToggleFontBold);
    EXPECT_TRUE(Sheet->Cells(1, 0)->Style()->Font()->Style().Contains(fsBold));
    Form->ActionList()->UpdateActions();
    EXPECT_TRUE(Form->Action(faToggleFontBold)->isChecked());
    Press(faToggleFontBold);
    EXPECT_FALSE(Sheet->Cells(1, 0)->Style()->Font()->Style().Contains(fsBold));

    // The size box shows the focused cell's size and applies a new one.
    auto* sizeBox = Form->Ribbon()->findChild<QComboBox*>(QStringLiteral("FontSizeBox"));
    ASSERT_NE(sizeBox, nullptr);
    Form->ActionList()->UpdateActions();
    EXPECT_TRUE(sizeBox->isEnabled());
    EXPECT_EQ(sizeBox->currentText(), QString::number(Sheet->Cells(1, 0)->Style()->Font()->Size()));
    sizeBox->setCurrentText(QStringLiteral("20"));
    Q_EMIT sizeBox->textActivated(QStringLiteral("20"));
    EXPECT_EQ(Sheet->Cells(1, 0)->Style()->Font()->Size(), 20);

    // A border from the borders menu, and Freeze Panes below the header.
    Press(faBordersBottom);
    EXPECT_EQ(Sheet->Cells(1, 0)->Style()->Borders(bBottom)->Style(), sscbsThin);
    Press(faFreezePanes);
    EXPECT_EQ(Sheet->FrozenRow(), 0);
    EXPECT_EQ(Sheet->FrozenColumn(), -1);

    // On a protected sheet the cell commands go grey; the view ones stay.
    Sheet->OptionsProtection()->SetProtected(true);
    Form->ActionList()->UpdateActions();
    for (TFormAction key : {faToggleFontBold, faBordersBottom, faClearContents, faInsertRows})
        EXPECT_FALSE(Form->Action(key)->isEnabled()) << Form->Action(key)->objectName().toStdString();
    EXPECT_FALSE(sizeBox->isEnabled());
    EXPECT_TRUE(Form->Action(faZoomIn)->isEnabled());
    EXPECT_TRUE(Form->Action(faProtectSheet)->isChecked());
}

} // namespace
