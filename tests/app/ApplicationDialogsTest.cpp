// The program's confirmation box: OK and Cancel in Russian, answered here by
// clicking its buttons once it is up, and the sheet's unmerge prompt going
// through it.
#include "AppTestSupport.h"

#include "app/ApplicationDialogs.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/CellsModification.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

struct TBoxSeen
{
    QString Text;
    QStringList Buttons;
};

// Answers the next modal message box with its button AButton (or Escape
// with QMessageBox::NoButton) as soon as the box runs its event loop.
void AnswerNextBox(QMessageBox::StandardButton AButton, TBoxSeen& ASeen)
{
    QTimer::singleShot(0, [AButton, &ASeen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ASeen.Text = box->text();
        for (QAbstractButton* button : box->buttons())
            ASeen.Buttons += button->text();
        ASeen.Buttons.sort();
        if (AButton == QMessageBox::NoButton)
            box->reject();
        else
            box->button(AButton)->click();
    });
}

TEST(ApplicationDialogsTest, TheConfirmationAnswersTrueOnlyForOk)
{
    const struct
    {
        QMessageBox::StandardButton Click;
        bool Expected;
    } cases[] = {{QMessageBox::Ok, true}, {QMessageBox::Cancel, false}, {QMessageBox::NoButton, false}};
    for (const auto& c : cases) {
        TgmApplicationDialogs dialogs;
        TBoxSeen seen;
        AnswerNextBox(c.Click, seen);
        EXPECT_EQ(dialogs.ShowConfirmation(QStringLiteral("Продолжить?")), c.Expected) << int(c.Click);
        EXPECT_EQ(seen.Text, QStringLiteral("Продолжить?"));
        EXPECT_EQ(seen.Buttons, QStringList({QStringLiteral("ОК"), QStringLiteral("Отмена")}));
    }
}

TEST(ApplicationDialogsTest, InsertingThroughAMergedAreaAsksTheProgramBeforeUnmerging)
{
    TgmSpreadSheetTableView::SetCellsModifier(&TgmSpreadSheetCellsModifier::Instance());
    for (const bool ok : {false, true}) {
        TgmSpreadSheet book;
        TgmApplicationDialogs dialogs;
        book.SetDialogs(&dialogs);
        auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.AddSheet());
        sheet->CreateCell(1, 1)->SetAsFloat(1);
        sheet->MergedCells()->Add(TRect(1, 1, 2, 2)); // B2:C3
        TBoxSeen seen;
        AnswerNextBox(ok ? QMessageBox::Ok : QMessageBox::Cancel, seen);
        // One cell in column B pushed down cuts B2:C3.
        sheet->InsertCells(TRect(1, 2, 1, 2), cmShiftCellsVertically, mccrShowConfirmation);
        EXPECT_EQ(seen.Text, sgmUnmergeCellsConfirmation.Text());
        EXPECT_EQ(sheet->MergedCells()->Count(), ok ? 0 : 1) << ok;
        ASSERT_NE(sheet->GetCell(1, 1), nullptr);
        EXPECT_EQ(sheet->GetCell(1, 1)->GetAsFloat(), 1);
    }
}

} // namespace
