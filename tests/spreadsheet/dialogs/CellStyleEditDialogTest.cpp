// The Format Cells dialog driven through its widgets, offscreen.
#include "spreadsheet/dialogs/CellStyleEditDialog.h"
#include "spreadsheet/dialogs/controllers/FormatCellsDialogController.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

// GoogleTest builds a new fixture for each test, so each starts with its own book. Only A1 (a
// number) and B2 (text) are created here, while the selection covers all of A1:B2, so the dialog
// also has to style A2 and B1.
struct FormatCellsDialogTest : ::testing::Test
{
    TgmSpreadSheet book;
    TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();

    FormatCellsDialogTest()
    {
        book.OptionsBehavior()->SetHistory(true);
        sheet->CreateCell(0, 0)->SetAsFloat(1234.5);
        sheet->CreateCell(1, 1)->SetAsString("b");
        // Clearing after the cells are made keeps the setup out of the undo counts, which the
        // tests compare with exact numbers.
        book.History()->Clear();
        sheet->Selection()->Add(TRect(0, 0, 1, 1)); // A1:B2
    }
    // Row comes first, so Shown(1, 0) is A2. The handle is returned as a pointer, which lets a
    // test compare identity and not just contents.
    const TgmSpreadSheetCellStyleHandle* Shown(int ARow, int AColumn)
    {
        return sheet->GetCellStyleHandle(ARow, AColumn, sheet->GetCell(ARow, AColumn));
    }
    // A wrong object name is reported through EXPECT_NE because ASSERT_NE cannot be used in a
    // function that returns a value; null is then still returned.
    template <typename T>
    static T* Child(QWidget* AForm, const char* AName)
    {
        T* result = AForm->findChild<T*>(QLatin1String(AName));
        EXPECT_NE(result, nullptr) << AName;
        return result;
    }
    // Sends a press without a release. sendEvent is synchronous, so the widget has handled the
    // press by the time this returns. APoint is in the widget's own coordinates.
    static void Click(QWidget* AWidget, const QPoint& APoint)
    {
        QMouseEvent press(QEvent::MouseButtonPress, APoint, AWidget->mapToGlobal(APoint), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(AWidget, &press);
    }
};

TEST_F(FormatCellsDialogTest, NumberFormatAndBorderChangedThroughTheWidgetsAreOneUndoStep)
{
    const TgmSpreadSheetCellStyleHandle* before = Shown(0, 0);
    {
        TgmSpreadSheetCellStyleEditDialogForm form(nullptr, 0);
        form.Initialize(std::make_unique<TgmSpreadSheetFormatCellsDialogController>(sheet));
        form.Load();
        // Comparing the row with the enum value relies on the list holding its categories in enum
        // order; setCurrentRow(nfcNumber) below does too.
        EXPECT_EQ(Child<QListWidget>(&form, "lbCategory")->currentRow(), int(nfcGeneral));

        Child<QListWidget>(&form, "lbCategory")->setCurrentRow(nfcNumber);
        Child<QSpinBox>(&form, "seDecimalPlaces")->setValue(1);
        Child<QCheckBox>(&form, "cbUseThousandSeparator")->click();
        // One decimal place gives the ".0" and the separator gives "#,##0". The model already
        // holds the joined code before OK is clicked.
        EXPECT_EQ(form.Model()->Number.NumberFormat(), "#,##0.0");
        EXPECT_FALSE(Child<QLabel>(&form, "lbSample")->text().isEmpty());

        form.Pages()->setCurrentIndex(TgmSpreadSheetCellStyleEditDialogForm::pgBorder);
        Child<QToolButton>(&form, "btnBordersOutline")->click();
        EXPECT_TRUE(Child<QToolButton>(&form, "btnBorderTop")->isChecked());
        EXPECT_FALSE(Child<QToolButton>(&form, "btnBorderVert")->isChecked());
        // A click on the preview's middle line sets the inside vertical line.
        auto* preview = Child<QWidget>(&form, "pbBordersPreview");
        // x = 96 hits the vertical middle line, while y = 40 stays clear of the horizontal one,
        // sampled below at y = 64.
        Click(preview, QPoint(96, 40));
        EXPECT_TRUE(Child<QToolButton>(&form, "btnBorderVert")->isChecked());

        // The preview as drawn: the top line is there, the inside
        // horizontal one is not.
        const QImage image = preview->grab().toImage();
        EXPECT_LT(qGray(image.pixel(50, 9)), 100);
        EXPECT_GT(qGray(image.pixel(50, 64)), 200);

        Child<QPushButton>(&form, "btnOK")->click();
        // OK only sets the result; Save is a separate call. The ASSERT leaves the test before Save
        // if the dialog was not accepted.
        ASSERT_EQ(form.result(), QDialog::Accepted);
        form.Save();
    }
    EXPECT_EQ(Shown(0, 0)->DataFormat()->FormatCode(), "#,##0.0");
    EXPECT_EQ(Shown(1, 1)->DataFormat()->FormatCode(), "#,##0.0");
    // In A1:B2 the left edge of A1 is on the outline and its right edge is the inside vertical.
    // Its bottom edge is the inside horizontal, which was never set, so the outline's bottom shows
    // on A2 instead.
    const TgmSpreadSheetBordersHandle& a1 = *Shown(0, 0)->Borders();
    EXPECT_EQ(a1.BorderStyle[bLeft], sscbsThin);
    EXPECT_EQ(a1.BorderStyle[bRight], sscbsThin) << "the inside vertical line";
    EXPECT_EQ(a1.BorderStyle[bBottom], sscbsDefault);
    EXPECT_EQ(Shown(1, 0)->Borders()->BorderStyle[bBottom], sscbsThin);

    ASSERT_EQ(book.History()->UndoActionCount(), 1);
    book.History()->Undo();
    // Undo must bring back the very same handle, not merely an equal style.
    EXPECT_EQ(Shown(0, 0), before);
    EXPECT_EQ(Shown(1, 1)->DataFormat()->FormatCode(), "GENERAL");
}

TEST_F(FormatCellsDialogTest, OpenerSavesOnOkOnlyAndRemembersThePage)
{
    // The call to run is an argument, so its timer is queued before the opener starts. The timer
    // fires inside the dialog's modal loop, where activeModalWidget finds the dialog. APage is
    // handed straight back to serve as the opener's page argument.
    auto run = [](int APage, std::function<void(QDialog&)> AAct) {
        QTimer::singleShot(0, [AAct] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            AAct(*dialog);
        });
        return APage;
    };
    ShowFormatCellsDialog(sheet, run(4, [](QDialog& ADialog) {
        ADialog.findChild<QCheckBox*>(QStringLiteral("cbWrapText"))->click();
        ADialog.reject();
    }));
    EXPECT_FALSE(Shown(0, 0)->States().Contains(csWordWrap)) << "Cancel writes nothing";
    EXPECT_EQ(book.History()->UndoActionCount(), 0);

    // Passing -1 asks for the remembered page. The earlier dialog was cancelled on page 4, so the
    // page is kept even when the edits are dropped.
    ShowFormatCellsDialog(sheet, run(-1, [](QDialog& ADialog) {
        EXPECT_EQ(ADialog.findChild<QTabWidget*>()->currentIndex(), 4) << "the page last closed";
        ADialog.findChild<QCheckBox*>(QStringLiteral("cbWrapText"))->click();
        ADialog.accept();
    }));
    EXPECT_TRUE(Shown(0, 0)->States().Contains(csWordWrap));
    EXPECT_TRUE(Shown(1, 1)->States().Contains(csWordWrap));
    // The count is 1 for both dialogs together, since the cancelled one added nothing.
    EXPECT_EQ(book.History()->UndoActionCount(), 1);
}

} // namespace
