// Page Setup and the custom header/footer editor driven through their
// widgets, offscreen.
#include "spreadsheet/printing/widgets/PrintingRepository.h"
#include "spreadsheet/dialogs/PageSetupDialog.h"
#include "spreadsheet/dialogs/PageSetupHeaderFooterDialog.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/dialogs/controllers/PageSetupAreaPicker.h"
#include "support/ControlInputFixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using TMargins = TgmSpreadSheetTableViewOptionsPrintPageMargins;

// Fixture that owns a book and shortcuts into it. Members initialise in declaration order, so
// sheet needs book before it and options needs sheet before it. The options reference lives only
// as long as that sheet, so a test that deletes the sheet must not touch options afterwards.
struct PageSetupDialogTest : ::testing::Test
{
    TgmSpreadSheet book;
    TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();
    TgmSpreadSheetTableViewOptionsPrint& options = *sheet->OptionsPrint();

    PageSetupDialogTest()
    {
        // With history on, OK leaves an undo step that can be counted. The Clear that follows
        // makes each test start from a count of zero.
        book.OptionsBehavior()->SetHistory(true);
        book.History()->Clear();
    }
    ~PageSetupDialogTest() override
    {
        // The form is reached through a static instance, so one left open by a test would still be
        // there for the next. Deleting it here, in the destructor body, happens while book is
        // still alive, and deleting null does nothing.
        delete TgmSpreadSheetPageSetupDialogForm::Instance();
        // The dialog asked the repository whether it can print this book.
        TgmPrintingRepository::Instance().Unregister(&book);
    }

    // Looks a widget up by object name. The check is not fatal: a wrong name is reported and null
    // still goes back to the caller. It is static so that the picking tests below can call it
    // without this fixture.
    template <typename T>
    static T* Child(QWidget* AForm, const char* AName)
    {
        T* result = AForm->findChild<T*>(QLatin1String(AName));
        EXPECT_NE(result, nullptr) << AName;
        return result;
    }
    // Clicks the real button, so the dialog's own validation and closing run. A form that closes
    // is only scheduled for deletion, which is why callers flush deferred deletes before they look
    // at it.
    static void PressOk(QWidget* AForm)
    {
        AForm->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }
};

TEST_F(PageSetupDialogTest, OrientationAndMarginThroughTheWidgetsAreOneUndoStep)
{
    // The text holds a semicolon, which also separates the sections in the header entries, and a
    // line break. It must come through OK unchanged although the test never edits the header. It
    // is set before Clear so that it does not count as an undo step.
    options.HeaderFooter().CommonHeader().SetCenterSection("a;b\nc");
    book.History()->Clear();
    ShowPageSetupDialog(sheet, TgmSpreadSheetPageSetupDialogForm::pgMargins);
    // QPointer turns null when the form is destroyed, which is how the tests see that it closed.
    QPointer<TgmSpreadSheetPageSetupDialogForm> form = TgmSpreadSheetPageSetupDialogForm::Instance();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Pages()->currentIndex(), TgmSpreadSheetPageSetupDialogForm::pgMargins);
    // A second call brings the same window forward on another page.
    ShowPageSetupDialog(sheet, TgmSpreadSheetPageSetupDialogForm::pgSheet);
    EXPECT_EQ(TgmSpreadSheetPageSetupDialogForm::Instance(), form.data());
    EXPECT_EQ(form->Pages()->currentIndex(), TgmSpreadSheetPageSetupDialogForm::pgSheet);

    Child<QRadioButton>(form, "rbLandscape")->click();
    auto* top = Child<QDoubleSpinBox>(form, "seMarginTop");
    // The box shows 0.5 inch converted to the display unit. Expected and entered values both go
    // through the controller's conversion, so the test holds whichever unit is in use.
    EXPECT_DOUBLE_EQ(top->value(), form->Controller()->ToDisplay(0.5));
    top->setValue(form->Controller()->Units().FromInches(1));
    PressOk(form);
    // Deferred deletes are not carried out until an event loop runs or they are sent explicitly.
    // Without this line the closed form would still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());

    EXPECT_EQ(options.Page().Orientation(), oppoLandscape);
    // Compared with a tolerance because one inch was converted to the display unit and back.
    EXPECT_NEAR(options.Page().Margins().Top(), 1.0, 1e-9);
    // Editing the top margin must leave the other margins at their values, here 0.25 for the
    // header.
    EXPECT_DOUBLE_EQ(options.Page().Margins().Header(), 0.25);
    EXPECT_EQ(options.HeaderFooter().CommonHeader().CenterSection(), "a;b\nc");
    // Two settings changed but one action was recorded, so a single Undo must take back both,
    // including the margins' assigned state.
    ASSERT_EQ(book.History()->UndoActionCount(), 1);
    book.History()->Undo();
    EXPECT_EQ(options.Page().Orientation(), oppoDefault);
    EXPECT_FALSE(options.Page().Margins().Assigned());
}

TEST_F(PageSetupDialogTest, InvalidPrintAreaKeepsTheDialogOpen)
{
    ShowPageSetupDialog(sheet, -1);
    QPointer<TgmSpreadSheetPageSetupDialogForm> form = TgmSpreadSheetPageSetupDialogForm::Instance();
    ASSERT_NE(form, nullptr);
    // The reference has no second corner, so OK must refuse it: the form stays visible on the page
    // that holds the box, and nothing reaches the history.
    Child<QLineEdit>(form, "tePrintArea")->setText("A1:");
    PressOk(form);
    // Flushing first gives the next check its meaning: a form wrongly scheduled for deletion would
    // otherwise still look alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Pages()->currentIndex(), TgmSpreadSheetPageSetupDialogForm::pgSheet);
    EXPECT_TRUE(book.History()->UndoActionCount() == 0);
    Child<QLineEdit>(form, "tePrintArea")->setText("b2:c3");
    PressOk(form);
    // Lower case input is accepted. TRect takes left, top, right, bottom from zero, so B2:C3
    // becomes columns 1 to 2 and rows 1 to 2.
    EXPECT_EQ(options.Source().Area().Rect(), TRect(1, 1, 2, 2));
}

TEST_F(PageSetupDialogTest, PickingAHeaderEntryAndTheDeletedSheet)
{
    // A second sheet leaves the book with one after the first is deleted below.
    book.AddSheet("Second");
    ShowPageSetupDialog(sheet, TgmSpreadSheetPageSetupDialogForm::pgHeaderFooter);
    QPointer<TgmSpreadSheetPageSetupDialogForm> form = TgmSpreadSheetPageSetupDialogForm::Instance();
    ASSERT_NE(form, nullptr);
    auto* header = Child<QComboBox>(form, "cbHeader");
    ASSERT_GT(header->count(), 1);
    header->setCurrentIndex(1);
    // QComboBox emits activated only when the user picks an entry, not on setCurrentIndex, so the
    // test emits it by hand to trigger the pick.
    Q_EMIT header->activated(1);
    EXPECT_EQ(form->Controller()->PageHeader().CenterSection(), "Page &P");
    EXPECT_TRUE(form->Controller()->PageHeader().Assigned());

    // Right to left, the entries read the other way and a pick still stores
    // the first part of the template on the left.
    form->setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(header->itemText(4), "Page &P;&D;Confidential");
    // The direction change rewrites the entry texts but must not lose the current pick.
    EXPECT_EQ(header->currentIndex(), 1);
    header->setCurrentIndex(4);
    Q_EMIT header->activated(4);
    // In the mirrored text the last part, Confidential, belongs to the left section. Storing by
    // displayed order would put "Page &P" there instead.
    EXPECT_EQ(form->Controller()->PageHeader().LeftSection(), "Confidential");

    // The sheet goes away: OK applies nothing and closes.
    book.DeleteSheet(sheet);
    // The pointer would dangle after the deletion. The options reference dies with the sheet too
    // and is not used from here on.
    sheet = nullptr;
    PressOk(form);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST(PageSetupHeaderFooterDialogTest, LoadInsertAndSave)
{
    // Options built without an owner are enough, since the form only copies texts in with Load and
    // out with Save.
    TgmSpreadSheetTableViewOptionsPrintHeaderFooter options(nullptr, nullptr);
    options.CommonHeader().SetLeftSection("left");
    TgmSpreadSheetPageSetupHeaderFooterDialogForm form(nullptr);
    form.Initialize(nullptr);
    form.Load(options);
    using TForm = TgmSpreadSheetPageSetupHeaderFooterDialogForm;
    EXPECT_EQ(form.Box(TForm::bxLeftHeader)->toPlainText(), "left");
    // Nothing focused: the code goes to the center header.
    form.findChild<QToolButton*>("btnInsertP")->click();
    EXPECT_EQ(form.Box(TForm::bxCenterHeader)->toPlainText(), "&P");
    // A section may span lines, and the break must survive Save.
    form.Box(TForm::bxRightFooter)->setPlainText("x\ny");
    form.Save(options);
    EXPECT_EQ(options.CommonHeader().CenterSection(), "&P");
    EXPECT_EQ(options.CommonFooter().RightSection(), "x\ny");
    EXPECT_TRUE(options.CommonFooter().Assigned());
}

// Picking on a shown control, as the user picks: the sheet's controller
// takes the forced gesture, real mouse presses and drags select.
class PageSetupPickingTest : public TControlInput
{
protected:
    // Runs before the fixture is destroyed, so the dialog goes while the control and its book
    // still exist.
    void TearDown() override
    {
        delete TgmSpreadSheetPageSetupDialogForm::Instance();
        TgmPrintingRepository::Instance().Unregister(&Control.SpreadSheet());
    }
    // Returns the last area of the selection, or a rectangle of -1 when there is none, which the
    // table below uses for texts that select nothing.
    TRect Selected() const
    {
        const TgmSpreadSheetTableViewSelection* selection = Sheet->Selection();
        return selection->Count() > 0 ? selection->Items(selection->Count() - 1) : TRect(-1, -1, -1, -1);
    }
};

TEST_F(PageSetupPickingTest, EnteringABoxForcesItsGestureAndSelectsItsArea)
{
    using TPicker = TgmSpreadSheetPageSetupAreaPicker;
    // One box entry: the target, reference style and text going in, then the gesture, selection
    // and text expected back.
    struct TCase
    {
        TPicker::TTarget Target;
        bool R1C1;
        const char* Text;
        TgmSpreadSheetTableViewSelectionMode Mode;
        TRect Selected; // (-1, ...) for no selection
        const char* Shown;
    };
    // The text given back comes from the selection, not from the input: absolute R2C2:R3C3 returns
    // as offsets, with B2 one row and one column from A1. Whole rows run to the last column index
    // and whole columns to the last row index. Unreadable or empty text still forces the gesture
    // but selects nothing.
    const TCase cases[] = {
        {TPicker::ptPrintArea, false, "B2:C3", smCells, TRect(1, 1, 2, 2), "B2:C3"},
        {TPicker::ptPrintArea, true, "R2C2:R3C3", smCells, TRect(1, 1, 2, 2), "R[1]C[1]:R[2]C[2]"},
        {TPicker::ptRowsToRepeat, false, "1:2", smRows, TRect(0, 0, gmSpreadSheetMaxColumnIndex, 1), "1:2"},
        {TPicker::ptColumnsToRepeat, false, "A:B", smColumns, TRect(0, 0, 1, gmSpreadSheetMaxRowIndex), "A:B"},
        {TPicker::ptPrintArea, false, "junk", smCells, TRect(-1, -1, -1, -1), ""},
        {TPicker::ptRowsToRepeat, false, "", smRows, TRect(-1, -1, -1, -1), ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        {
            // The inner block ends the picker's life before the last check of the pass, which
            // tests what its destructor restores.
            TPicker picker(Sheet, c.R1C1);
            picker.Enter(c.Target, QString::fromLatin1(c.Text));
            EXPECT_EQ(Controller()->ForcedSelectionMode(), c.Mode);
            EXPECT_EQ(Selected(), c.Selected);
            EXPECT_EQ(picker.SelectionText(), QString::fromLatin1(c.Shown));
        }
        // The picker's end gives the sheet its normal gestures back.
        EXPECT_EQ(Controller()->ForcedSelectionMode(), smNone);
    }

    // Compact while a target exists and either the view asks for it or the
    // user drags; leaving the box is ignored while compact.
    TPicker picker(Sheet, false);
    // Sets the drag mode directly instead of using the mouse. With no target yet, this alone must
    // not make the picker compact.
    picker.SetSheetSelectionMode(smRows);
    EXPECT_FALSE(picker.IsCompact());
    picker.Enter(TPicker::ptRowsToRepeat, "3:4");
    EXPECT_TRUE(picker.IsCompact());
    picker.Leave();
    EXPECT_EQ(picker.Target(), TPicker::ptRowsToRepeat);
    // Ending the drag drops compactness at once, but the target stays, because the earlier Leave
    // was ignored rather than postponed.
    picker.SetSheetSelectionMode(smNone);
    EXPECT_FALSE(picker.IsCompact());
    picker.SetViewMode(TPicker::psdvmCompact);
    EXPECT_TRUE(picker.IsCompact());
    picker.SetViewMode(TPicker::psdvmAuto);
    // In auto mode with no drag the picker is not compact, so this Leave counts: target, forced
    // gesture and the selected rows 3:4 all go.
    picker.Leave();
    EXPECT_EQ(picker.Target(), TPicker::ptNone);
    EXPECT_EQ(Controller()->ForcedSelectionMode(), smNone);
    EXPECT_EQ(Sheet->Selection()->Count(), 0);
}

TEST_F(PageSetupPickingTest, RowsAndPrintAreaPickedWithTheMouse)
{
    // CellCenter takes row, then column, so this selects D6. The last check expects that selection
    // back after the dialog closes.
    Click(CellCenter(5, 3));
    ShowPageSetupDialog(Sheet, TgmSpreadSheetPageSetupDialogForm::pgSheet);
    QPointer<TgmSpreadSheetPageSetupDialogForm> form = TgmSpreadSheetPageSetupDialogForm::Instance();
    ASSERT_NE(form, nullptr);
    auto* rows = PageSetupDialogTest::Child<QLineEdit>(form, "teRowsToRepeat");
    auto* area = PageSetupDialogTest::Child<QLineEdit>(form, "tePrintArea");
    auto* selector = PageSetupDialogTest::Child<QLineEdit>(form, "teAreaSelector");

    // Entering the rows box forces whole rows: a press on a cell selects its
    // row and collapses the dialog to the area selector, which follows the
    // drag; the release types the rows back into the box.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    // Sending the focus event straight to the box makes the test independent of window activation.
    QCoreApplication::sendEvent(rows, &in);
    Mouse(QEvent::MouseButtonPress, CellCenter(1, 2));
    EXPECT_TRUE(form->IsCompactView());
    EXPECT_TRUE(form->Pages()->isHidden());
    // The press was in row 1 and the drag ends in row 3, counted from zero, which reads "2:4". The
    // columns differ too but have no effect while whole rows are forced.
    Drag(CellCenter(3, 1));
    EXPECT_EQ(selector->text(), "2:4");
    Mouse(QEvent::MouseButtonRelease, CellCenter(3, 1));
    EXPECT_FALSE(form->IsCompactView());
    EXPECT_FALSE(form->Pages()->isHidden());
    EXPECT_EQ(rows->text(), "2:4");

    // Leaving the box lets the sheet go. The print area's collapse button
    // keeps the dialog compact over presses and releases until the
    // selector's button expands it.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(rows, &out);
    EXPECT_EQ(Controller()->ForcedSelectionMode(), smNone);
    // Unlike a drag, the button sets the compact view itself, so the mouse release must not expand
    // the dialog this time.
    PageSetupDialogTest::Child<QToolButton>(form, "btnPrintAreaPick")->click();
    EXPECT_TRUE(form->IsCompactView());
    Mouse(QEvent::MouseButtonPress, CellCenter(1, 1));
    Drag(CellCenter(3, 2));
    Mouse(QEvent::MouseButtonRelease, CellCenter(3, 2));
    EXPECT_TRUE(form->IsCompactView());
    // From row 1, column 1 to row 3, column 2 gives B2:C4.
    EXPECT_EQ(selector->text(), "B2:C4");
    PageSetupDialogTest::Child<QToolButton>(form, "btnAreaSelectorExpand")->click();
    EXPECT_FALSE(form->IsCompactView());
    EXPECT_EQ(area->text(), "B2:C4");

    PageSetupDialogTest::PressOk(form);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    const TgmSpreadSheetTableViewOptionsPrint& options = *Sheet->OptionsPrint();
    // Rows 2:4 are stored as a rectangle over all columns, with zero-based rows 1 to 3.
    EXPECT_EQ(options.Source().RowsToRepeat().Rect(), TRect(0, 1, gmSpreadSheetMaxColumnIndex, 3));
    EXPECT_EQ(options.Source().Area().Rect(), TRect(1, 1, 2, 3));
    // The sheet has its gestures and its selection back.
    EXPECT_EQ(Controller()->ForcedSelectionMode(), smNone);
    EXPECT_EQ(Selected(), TRect(3, 5, 3, 5));
}

} // namespace
