// Page Setup and the custom header/footer editor driven through their
// widgets, offscreen.
#include "spreadsheet/actions/widgets/PrintingRepository.h"
#include "spreadsheet/dialogs/PageSetupDialog.h"
#include "spreadsheet/dialogs/PageSetupHeaderFooterDialog.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/history/History.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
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

struct PageSetupDialogTest : ::testing::Test
{
    TgmSpreadSheet book;
    TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();
    TgmSpreadSheetTableViewOptionsPrint& options = *sheet->OptionsPrint();

    PageSetupDialogTest()
    {
        book.OptionsBehavior()->SetHistory(true);
        book.History()->Clear();
    }
    ~PageSetupDialogTest() override
    {
        delete TgmSpreadSheetPageSetupDialogForm::Instance();
        // The dialog asked the repository whether it can print this book.
        TgmPrintingRepository::Instance().Unregister(&book);
    }

    template <typename T>
    static T* Child(QWidget* AForm, const char* AName)
    {
        T* result = AForm->findChild<T*>(QLatin1String(AName));
        EXPECT_NE(result, nullptr) << AName;
        return result;
    }
    static void PressOk(QWidget* AForm)
    {
        AForm->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }
};

TEST_F(PageSetupDialogTest, OrientationAndMarginThroughTheWidgetsAreOneUndoStep)
{
    options.HeaderFooter().CommonHeader().SetCenterSection("a;b\nc");
    book.History()->Clear();
    ShowPageSetupDialog(sheet, TgmSpreadSheetPageSetupDialogForm::pgMargins);
    QPointer<TgmSpreadSheetPageSetupDialogForm> form = TgmSpreadSheetPageSetupDialogForm::Instance();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Pages()->currentIndex(), TgmSpreadSheetPageSetupDialogForm::pgMargins);
    // A second call brings the same window forward on another page.
    ShowPageSetupDialog(sheet, TgmSpreadSheetPageSetupDialogForm::pgSheet);
    EXPECT_EQ(TgmSpreadSheetPageSetupDialogForm::Instance(), form.data());
    EXPECT_EQ(form->Pages()->currentIndex(), TgmSpreadSheetPageSetupDialogForm::pgSheet);

    Child<QRadioButton>(form, "rbLandscape")->click();
    auto* top = Child<QDoubleSpinBox>(form, "seMarginTop");
    EXPECT_DOUBLE_EQ(top->value(), form->Controller()->ToDisplay(0.5));
    top->setValue(form->Controller()->Units().FromInches(1));
    PressOk(form);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());

    EXPECT_EQ(options.Page().Orientation(), oppoLandscape);
    EXPECT_NEAR(options.Page().Margins().Top(), 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(options.Page().Margins().Header(), 0.25);
    EXPECT_EQ(options.HeaderFooter().CommonHeader().CenterSection(), "a;b\nc");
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
    Child<QLineEdit>(form, "tePrintArea")->setText("A1:");
    PressOk(form);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Pages()->currentIndex(), TgmSpreadSheetPageSetupDialogForm::pgSheet);
    EXPECT_TRUE(book.History()->UndoActionCount() == 0);
    Child<QLineEdit>(form, "tePrintArea")->setText("b2:c3");
    PressOk(form);
    EXPECT_EQ(options.Source().Area().Rect(), TRect(1, 1, 2, 2));
}

TEST_F(PageSetupDialogTest, PickingAHeaderEntryAndTheDeletedSheet)
{
    book.AddSheet("Second");
    ShowPageSetupDialog(sheet, TgmSpreadSheetPageSetupDialogForm::pgHeaderFooter);
    QPointer<TgmSpreadSheetPageSetupDialogForm> form = TgmSpreadSheetPageSetupDialogForm::Instance();
    ASSERT_NE(form, nullptr);
    auto* header = Child<QComboBox>(form, "cbHeader");
    ASSERT_GT(header->count(), 1);
    header->setCurrentIndex(1);
    Q_EMIT header->activated(1);
    EXPECT_EQ(form->Controller()->PageHeader().CenterSection(), "Page &P");
    EXPECT_TRUE(form->Controller()->PageHeader().Assigned());

    // Right to left, the entries read the other way and a pick still stores
    // the first part of the template on the left.
    form->setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(header->itemText(4), "Page &P;&D;Confidential");
    EXPECT_EQ(header->currentIndex(), 1);
    header->setCurrentIndex(4);
    Q_EMIT header->activated(4);
    EXPECT_EQ(form->Controller()->PageHeader().LeftSection(), "Confidential");

    // The sheet goes away: OK applies nothing and closes.
    book.DeleteSheet(sheet);
    sheet = nullptr;
    PressOk(form);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST(PageSetupHeaderFooterDialogTest, LoadInsertAndSave)
{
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
    form.Box(TForm::bxRightFooter)->setPlainText("x\ny");
    form.Save(options);
    EXPECT_EQ(options.CommonHeader().CenterSection(), "&P");
    EXPECT_EQ(options.CommonFooter().RightSection(), "x\ny");
    EXPECT_TRUE(options.CommonFooter().Assigned());
}

} // namespace
