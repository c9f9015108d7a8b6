// The program's confirmation box: OK and Cancel in the language of the
// moment, answered here by clicking its buttons once it is up, and the
// sheet's unmerge prompt going through it; the Unhide Sheet dialog.
#include "AppTestSupport.h"

#include "app/ApplicationDialogs.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/base/DialogMessages.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/CellsModification.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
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

// Switches the localizer to ALocale for one test and back afterwards.
class TLocaleScope
{
public:
    explicit TLocaleScope(int ALocale) : FSaved(TuiLocalizer::Instance().Locale())
    {
        TuiLocalizer::Instance().SetLocale(ALocale);
    }
    ~TLocaleScope() { TuiLocalizer::Instance().SetLocale(FSaved); }

private:
    int FSaved;
};

TEST(ApplicationDialogsTest, TheConfirmationAnswersTrueOnlyForOk)
{
    TLocaleScope russian(TuiLocalizer::LocaleRussian);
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

struct TUnhideSeen
{
    QString Title;
    QStringList Labels;
    QStringList Buttons;
    QStringList Sheets;
};

// Reads the next modal dialog's texts and sheet list, then picks the list's
// row ARow and confirms, or cancels when ARow is negative.
void AnswerNextUnhideDialog(int ARow, TUnhideSeen& ASeen)
{
    QTimer::singleShot(0, [ARow, &ASeen] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ASeen.Title = dialog->windowTitle();
        for (QLabel* label : dialog->findChildren<QLabel*>())
            ASeen.Labels += label->text();
        for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
            ASeen.Buttons += button->text();
        ASeen.Buttons.sort();
        auto* list = dialog->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i)
            ASeen.Sheets += list->item(i)->text();
        if (ARow < 0) {
            dialog->reject();
            return;
        }
        list->setCurrentRow(ARow);
        dialog->accept();
    });
}

TEST(ApplicationDialogsTest, TheUnhideSheetDialogSpeaksRussianAndShowsTheChosenSheet)
{
    TLocaleScope russian(TuiLocalizer::LocaleRussian);
    TgmSpreadSheet book;
    std::vector<TgmSpreadSheetCustomView*> sheets;
    for (int i = 0; i < 4; ++i) {
        sheets.push_back(book.AddSheet());
        sheets.back()->SetCaption(QStringLiteral("S%1").arg(i));
    }
    sheets[1]->SetVisible(false);
    sheets[3]->SetVisible(false);
    TgmApplicationDialogs dialogs;
    for (const int row : {-1, 1}) {
        TUnhideSeen seen;
        AnswerNextUnhideDialog(row, seen);
        dialogs.ShowUnhideSheetDialog(&book);
        EXPECT_EQ(seen.Title, QString::fromUtf8("Вывод на экран скрытого листа"));
        EXPECT_EQ(seen.Labels, QStringList({QString::fromUtf8("&Вывести на экран скрытый лист:")}));
        EXPECT_EQ(seen.Buttons, QStringList({QStringLiteral("ОК"), QStringLiteral("Отмена")}));
        EXPECT_EQ(seen.Sheets, QStringList({QStringLiteral("S1"), QStringLiteral("S3")}));
    }
    // Cancel left both hidden; OK on the second row showed and activated S3.
    EXPECT_FALSE(sheets[1]->Visible());
    EXPECT_TRUE(sheets[3]->Visible());
    EXPECT_EQ(book.ActiveSheet(), sheets[3]);
}

} // namespace
