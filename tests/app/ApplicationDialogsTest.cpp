// The program's confirmation box: OK and Cancel in the language of the
// moment, answered here by clicking its buttons once it is up, and the
// sheet's unmerge prompt going through it; the Unhide Sheet and
// Insert/Delete Cells dialogs; the protection dialogs and the password
// prompt.
#include "AppTestSupport.h"
#include "platform/Localizer.h"

#include "app/ApplicationDialogs.h"
#include "app/Program.h"
#include "spreadsheet/dialogs/CellsModificationDialog.h"
#include "spreadsheet/dialogs/ConditionalFormattingRuleEditDialog.h"
#include "spreadsheet/dialogs/ContainerCustomizationDialog.h"
#include "spreadsheet/dialogs/ProtectionDialogs.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/SheetConditionalFormatting.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

namespace {

// What AnswerNextBox read from the box. The test owns it, because the box is gone by the time the
// texts are compared.
struct TBoxSeen
{
    QString Text;
    QStringList Buttons;
};

// Answers the next modal message box with its button AButton (or Escape
// with QMessageBox::NoButton) as soon as the box runs its event loop.
void AnswerNextBox(QMessageBox::StandardButton AButton, TBoxSeen& ASeen)
{
    // A zero timer fires only when an event loop runs, here the one of the modal box. The helper
    // must therefore be called just before the call that opens the box, and ASeen must live until
    // that call returns.
    QTimer::singleShot(0, [AButton, &ASeen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ASeen.Text = box->text();
        for (QAbstractButton* button : box->buttons())
            ASeen.Buttons += button->text();
        // Sorted so that the expected list does not depend on the order in which the box hands out
        // its buttons.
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
    // The old locale is read in the initializer, before the body replaces it. The destructor puts
    // it back even when a failed ASSERT leaves the test early.
    explicit TLocaleScope(int ALocale) : FSaved(TuiLocalizer::Instance().Locale())
    {
        TuiLocalizer::Instance().SetLocale(ALocale);
    }
    ~TLocaleScope() { TuiLocalizer::Instance().SetLocale(FSaved); }

private:
    int FSaved;
};

// Runs the box three times: OK must give true, while Cancel and closing it without a button must
// both give false.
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
        // This call blocks until the timer's lambda has closed the box, so seen is already filled
        // in when the next lines read it.
        EXPECT_EQ(dialogs.ShowConfirmation(QStringLiteral("Продолжить?")), c.Expected) << int(c.Click);
        EXPECT_EQ(seen.Text, QStringLiteral("Продолжить?"));
        EXPECT_EQ(seen.Buttons, QStringList({QStringLiteral("ОК"), QStringLiteral("Отмена")}));
    }
}

// Cancel must leave the merged area alone and OK must dissolve it. Each pass builds its own
// workbook, so the second does not start from what the first left behind.
TEST(ApplicationDialogsTest, InsertingThroughAMergedAreaAsksTheProgramBeforeUnmerging)
{
    for (const bool ok : {false, true}) {
        TgmSpreadSheet book;
        TgmApplicationDialogs dialogs;
        book.SetDialogs(&dialogs);
        auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.AddSheet());
        sheet->CreateCell(1, 1)->SetAsFloat(1);
        // TRect takes the left column, top row, right column and bottom row, counted from zero,
        // while CreateCell and GetCell take the row first.
        sheet->MergedCells()->Add(TRect(1, 1, 2, 2)); // B2:C3
        TBoxSeen seen;
        AnswerNextBox(ok ? QMessageBox::Ok : QMessageBox::Cancel, seen);
        // One cell in column B pushed down cuts B2:C3.
        sheet->InsertCells(TRect(1, 2, 1, 2), cmShiftCellsVertically, mccrShowConfirmation);
        // The text proves that the prompt came from the sheet and went through the dialogs object
        // given to the workbook.
        EXPECT_EQ(seen.Text, sgmUnmergeCellsConfirmation.Text());
        EXPECT_EQ(sheet->MergedCells()->Count(), ok ? 0 : 1) << ok;
        // The insertion starts at B3, one row below B2, so the value in B2 has to stay where it is
        // whichever button was clicked.
        ASSERT_NE(sheet->GetCell(1, 1), nullptr);
        EXPECT_EQ(sheet->GetCell(1, 1)->GetAsFloat(), 1);
    }
}

// The texts of the Unhide Sheet dialog, copied out while it is open. Sheets holds the rows of its
// list from top to bottom.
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
        // Collects every label in the dialog, so comparing with a list of one text also proves
        // that there is no second label.
        for (QLabel* label : dialog->findChildren<QLabel*>())
            ASeen.Labels += label->text();
        for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
            ASeen.Buttons += button->text();
        ASeen.Buttons.sort();
        auto* list = dialog->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i)
            ASeen.Sheets += list->item(i)->text();
        // The texts are read before this branch, so a cancelled dialog is checked as fully as a
        // confirmed one. ARow counts the rows of the list, which holds just the hidden sheets, and
        // is not an index into the workbook.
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
    // With S1 and S3 hidden the list has two rows: row 0 is S1 and row 1 is S3.
    sheets[1]->SetVisible(false);
    sheets[3]->SetVisible(false);
    TgmApplicationDialogs dialogs;
    // Both passes share one workbook, so the cancelled one comes first. After a confirmed pass S3
    // would be visible and the list would hold S1 alone, which would break the check of Sheets.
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

// The values of A1:D4 row by row, "." for an empty cell.
QString Grid(TgmSpreadSheetTableView& ASheet)
{
    // The window is one row and one column larger than the 3 by 3 block the test fills, so values
    // pushed down or right by one cell stay in view. A cell counts as empty when GetCell returns
    // nullptr.
    QStringList rows;
    for (int row = 0; row < 4; ++row) {
        QStringList cells;
        for (int column = 0; column < 4; ++column) {
            const TgmSpreadSheetCell* cell = ASheet.GetCell(row, column);
            cells += cell ? QString::number(cell->GetAsFloat()) : QStringLiteral(".");
        }
        rows += cells.join(u' ');
    }
    return rows.join(QStringLiteral(" / "));
}

// Picks the radio button AChoice (in the dialog's order: shift
// horizontally, shift vertically, entire row, entire column) of the next
// Insert/Delete Cells dialog and confirms, or cancels when AChoice < 0.
void AnswerNextCellsModificationDialog(int AChoice, QString& ATitle)
{
    // ATitle is captured by reference and written from the dialog's event loop, so the caller's
    // string must outlive the call that opens the dialog.
    QTimer::singleShot(0, [AChoice, &ATitle] {
        auto* form = dynamic_cast<TgmSpreadSheetCellsModificationDialogForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        ATitle = form->windowTitle();
        if (AChoice < 0) {
            form->reject();
            return;
        }
        // The order of this array gives AChoice its meaning, and the Choice column of the test's
        // table relies on it: 0 is horizontal, 1 vertical, 2 the entire row and 3 the entire
        // column.
        QRadioButton* buttons[] = {form->ShiftHorizontally(), form->ShiftVertically(), form->EntireRow(),
                                   form->EntireColumn()};
        buttons[AChoice]->click();
        form->Buttons()->button(QDialogButtonBox::Ok)->click();
    });
}

// Goes through every choice of the dialog, and through Cancel, once for inserting and once for
// deleting, each on a fresh workbook with B2 selected.
TEST(ApplicationDialogsTest, InsertAndDeleteCellsShiftAsChosenInTheDialog)
{
    TLocaleScope english(TuiLocalizer::LocaleDefault);
    // Each value tells where it started: the tens digit is the row and the units digit the column,
    // so 23 began in row 2, column C. After a shift the string shows which cell went where.
    const QString before = QStringLiteral("11 12 13 . / 21 22 23 . / 31 32 33 . / . . . .");
    // For example, inserting with choice 0 moves 22 and 23 one column right and turns row 2 into
    // "21 . 22 23". Deleting with choice 1 removes 22 and pulls 32 up into B2, leaving a gap in
    // row 3. Choice -1 cancels, so the grid must equal the one before.
    const struct
    {
        bool Delete;
        int Choice;
        const char* Title;
        const char* Expected;
    } cases[] = {
        {false, -1, "Insert", "11 12 13 . / 21 22 23 . / 31 32 33 . / . . . ."},
        {false, 0, "Insert", "11 12 13 . / 21 . 22 23 / 31 32 33 . / . . . ."},
        {false, 1, "Insert", "11 12 13 . / 21 . 23 . / 31 22 33 . / . 32 . ."},
        {false, 2, "Insert", "11 12 13 . / . . . . / 21 22 23 . / 31 32 33 ."},
        {false, 3, "Insert", "11 . 12 13 / 21 . 22 23 / 31 . 32 33 / . . . ."},
        {true, -1, "Delete", "11 12 13 . / 21 22 23 . / 31 32 33 . / . . . ."},
        {true, 0, "Delete", "11 12 13 . / 21 23 . . / 31 32 33 . / . . . ."},
        {true, 1, "Delete", "11 12 13 . / 21 32 23 . / 31 . 33 . / . . . ."},
        {true, 2, "Delete", "11 12 13 . / 31 32 33 . / . . . . / . . . ."},
        {true, 3, "Delete", "11 13 . . / 21 23 . . / 31 33 . . / . . . ."},
    };
    for (const auto& c : cases) {
        TgmSpreadSheet book;
        TgmApplicationDialogs dialogs;
        book.SetDialogs(&dialogs);
        auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.AddSheet());
        book.SetActiveSheet(sheet);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                sheet->CreateCell(row, column)->SetAsFloat((row + 1) * 10 + column + 1);
        ASSERT_EQ(Grid(*sheet), before);
        sheet->Selection()->SelectCell(1, 1); // B2
        QString title;
        AnswerNextCellsModificationDialog(c.Choice, title);
        // Called without arguments, both methods work on the selection and ask the dialog how to
        // shift, unlike the call with an explicit area and mode in the merging test.
        if (c.Delete)
            sheet->DeleteCells();
        else
            sheet->InsertCells();
        EXPECT_EQ(title, QLatin1String(c.Title));
        EXPECT_EQ(Grid(*sheet), QLatin1String(c.Expected)) << c.Delete << " " << c.Choice;
    }
}

// Types APassword into the next password prompt and confirms it (cancels it
// when APassword is null).
void AnswerNextPasswordPrompt(const QString& APassword, QString* ATitle = nullptr)
{
    // APassword is captured by value because callers pass temporaries that are gone when the timer
    // fires. ATitle is only a pointer, so its string must still exist then.
    QTimer::singleShot(0, [APassword, ATitle] {
        auto* prompt = dynamic_cast<TgmPasswordDialogForm*>(QApplication::activeModalWidget());
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->PasswordEdit()->echoMode(), QLineEdit::Password);
        if (ATitle)
            *ATitle = prompt->windowTitle();
        // Only a null string cancels. An empty string that is not null would be typed in and
        // confirmed.
        if (APassword.isNull()) {
            prompt->reject();
            return;
        }
        prompt->PasswordEdit()->setText(APassword);
        prompt->Buttons()->button(QDialogButtonBox::Ok)->click();
    });
}

// Follows one password through its whole life: a mistyped confirmation, a matching one, the stored
// record, and then a wrong, a cancelled and a correct attempt to unprotect.
TEST(ApplicationDialogsTest, APasswordSetInProtectSheetIsKeptAsItsHashAndOpensTheProtectionAgain)
{
    TLocaleScope english(TuiLocalizer::LocaleDefault);
    TgmSpreadSheet book;
    TgmApplicationDialogs dialogs;
    book.SetDialogs(&dialogs);
    TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();
    const QString password = QStringLiteral("Secret 1");

    // A confirmation typed differently keeps the dialog open with its input;
    // the second one matches and protects the sheet.
    int confirmations = 0;
    QString confirmTitle;
    // Runs in the event loop of the Protect Sheet dialog. Clicking OK there opens the confirmation
    // prompt in a nested loop, where the timer armed just before the click answers it. The click
    // returns only after that prompt has closed, so the lines below see the outcome.
    QTimer::singleShot(0, [&] {
        auto* form = dynamic_cast<TgmSpreadSheetProtectSheetDialogForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->PasswordEdit()->echoMode(), QLineEdit::Password);
        form->PasswordEdit()->setText(password);
        QPushButton* ok = form->Buttons()->button(QDialogButtonBox::Ok);
        // Differs from the password only in the case of its first letter, so it also shows that
        // the comparison is case-sensitive.
        AnswerNextPasswordPrompt(QStringLiteral("secret 1"), &confirmTitle);
        ok->click();
        ++confirmations;
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->PasswordEdit()->text(), password);
        AnswerNextPasswordPrompt(password);
        ok->click();
        ++confirmations;
    });
    sheet->Protect();
    // Two proves that the lambda ran to its end. A failed ASSERT inside it leaves only the lambda
    // and would let the test continue with a lower count.
    EXPECT_EQ(confirmations, 2);
    EXPECT_EQ(confirmTitle, QStringLiteral("Confirm Password"));
    ASSERT_TRUE(sheet->OptionsProtection()->Protected());
    // The cast checks the kind of the record as well: any other kind of protection info gives
    // nullptr and stops the test here.
    const auto* record =
        dynamic_cast<const TgmSpreadSheetStandardProtectionInfo*>(sheet->OptionsProtection()->ProtectionInfo());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->KeyWord(), TgmSpreadSheetStandardProtectionInfo::CalculateKeyWord(password));

    // A wrong password fails and keeps the protection; a cancelled prompt
    // changes nothing; the right one lifts it.
    AnswerNextPasswordPrompt(QStringLiteral("Secret 2"));
    EXPECT_THROW(sheet->Unprotect(), EgmSpreadSheetInvalidPasswordError);
    EXPECT_TRUE(sheet->OptionsProtection()->Protected());
    AnswerNextPasswordPrompt(QString());
    sheet->Unprotect();
    EXPECT_TRUE(sheet->OptionsProtection()->Protected());
    AnswerNextPasswordPrompt(password);
    sheet->Unprotect();
    EXPECT_FALSE(sheet->OptionsProtection()->Protected());
    // Lifting the protection must also drop the record, so that no old hash stays with an
    // unprotected sheet.
    EXPECT_EQ(sheet->OptionsProtection()->ProtectionInfo(), nullptr);
}

// The same nested sequence for the workbook: the outer lambda fills in the dialog and arms the
// answer to the confirmation prompt just before it clicks OK.
TEST(ApplicationDialogsTest, ProtectStructureWithAPasswordProtectsTheWorkbook)
{
    TgmSpreadSheet book;
    TgmApplicationDialogs dialogs;
    book.SetDialogs(&dialogs);
    const QString password = QStringLiteral("book");
    QTimer::singleShot(0, [&] {
        auto* form = dynamic_cast<TgmSpreadSheetProtectWorkbookDialogForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        // The test never ticks this box itself. It has to be ticked when the dialog opens, and the
        // check of AllowChangeStructure below depends on it.
        EXPECT_TRUE(form->ProtectCheck()->isChecked());
        form->PasswordEdit()->setText(password);
        AnswerNextPasswordPrompt(password);
        form->Buttons()->button(QDialogButtonBox::Ok)->click();
    });
    book.Protect();
    EXPECT_TRUE(book.OptionsProtection()->Protected());
    EXPECT_FALSE(book.OptionsProtection()->AllowChangeStructure());
    ASSERT_NE(book.OptionsProtection()->ProtectionInfo(), nullptr);
    // Unprotect asks for the password because a record was stored, so an answer has to be waiting
    // before the call.
    AnswerNextPasswordPrompt(password);
    book.Unprotect();
    EXPECT_FALSE(book.OptionsProtection()->Protected());
}

// Edits the comment of B2 twice. The first dialog is cancelled and must leave neither a comment
// nor an undo step; the second is confirmed and must leave one of each.
TEST(ApplicationDialogsTest, EditingACommentOpensCustomizeObjectOnItsTextAndCancelDropsTheNewComment)
{
    TLocaleScope english(TuiLocalizer::LocaleDefault);
    TgmSpreadSheet book;
    TgmApplicationDialogs dialogs;
    book.SetDialogs(&dialogs);
    // The history is switched on because the test counts undo steps and undoes one.
    book.History()->SetEnabled(true);
    TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();
    sheet->Selection()->SelectCell(1, 1);
    using TForm = TgmSpreadSheetContainerCustomizationDialogForm;

    bool onText = false;
    QTimer::singleShot(0, [&] {
        auto* form = dynamic_cast<TForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        // Compared while the dialog is open and kept in a flag, since the form may not be used
        // after EditComment returns.
        onText = form->lcgTabs->currentWidget() == form->lcgText;
        form->btnCancel->click();
    });
    sheet->EditComment();
    EXPECT_TRUE(onText);
    EXPECT_EQ(sheet->Containers()->CommentCount(), 0);
    EXPECT_EQ(book.History()->UndoActionCount(), 0);

    QTimer::singleShot(0, [&] {
        auto* form = dynamic_cast<TForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        // Appends instead of replacing, because a new comment already has text in the box. The
        // check below expects that text to end in a colon and a line break before "Ready".
        form->meText->setPlainText(form->meText->toPlainText() + QStringLiteral("Ready"));
        form->btnOK->click();
    });
    sheet->EditComment();
    TgmSpreadSheetCommentContainer* comment = sheet->Containers()->FindCommentContainer(1, 1);
    ASSERT_NE(comment, nullptr);
    // The edit box separates lines with a bare line feed, while the stored text must have a
    // carriage return and a line feed.
    EXPECT_TRUE(comment->TextBox()->TextAsString().endsWith(QStringLiteral(":\r\nReady")));
    // Creating the comment and typing its text make a single step, so one Undo removes the comment
    // altogether.
    EXPECT_EQ(book.History()->UndoActionCount(), 1);
    book.History()->Undo();
    EXPECT_EQ(sheet->Containers()->CommentCount(), 0);
}

// Opens the editor once for each of four rule types and once without a type, cancelling every
// time, and then confirms it once.
TEST(ApplicationDialogsTest, MoreRulesOpensTheRuleEditorOnTheGalleryType)
{
    TLocaleScope english(TuiLocalizer::LocaleDefault);
    TgmSpreadSheet book;
    TgmApplicationDialogs dialogs;
    book.SetDialogs(&dialogs);
    book.History()->SetEnabled(true);
    TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();
    // Columns 0 to 1 and rows 0 to 3, which is the area A1:B4 expected of the confirmed rule at
    // the end.
    sheet->Selection()->Add(TRect(0, 0, 1, 3));
    using TForm = TfrmSpreadSheetConditionalFormattingRuleEditDialog;
    // The last entry asks for no type. The editor may then start on a type of its own choice, as
    // long as the list and the helper agree on it.
    const std::optional<TgmSpreadSheetConditionalFormattingRuleType> types[] = {
        cfrtTopBottomValues, cfrtDataBar, cfrtTwoColorScale, cfrtIconSet, std::nullopt};
    for (const auto& type : types) {
        // Declared inside the loop so that it is empty on each pass. If the lambda finds no form,
        // has_value fails instead of passing on the result of the pass before.
        std::optional<TgmSpreadSheetConditionalFormattingRuleType> shown;
        bool shownInList = false;
        QTimer::singleShot(0, [&] {
            auto* form = dynamic_cast<TForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            shown = form->Helper()->SelectedRuleInfo()->RuleType();
            // Compares the highlighted row with the helper's selected rule, because the list could
            // show one type while the editor works on another.
            shownInList = form->RuleTypes()->currentItem()->text() == form->Helper()->SelectedRuleInfo()->Name();
            form->reject();
        });
        dialogs.ShowConditionalFormattingRuleEditDialog(&book, type);
        ASSERT_TRUE(shown.has_value());
        EXPECT_TRUE(shownInList);
        if (type) {
            EXPECT_EQ(*shown, *type);
        }
        EXPECT_EQ(sheet->ConditionalFormatting()->RuleCount(), 0) << "cancelled";
    }
    // Confirmed, the rule of the chosen type stands on the selection.
    QTimer::singleShot(0, [&] {
        if (auto* form = dynamic_cast<TForm*>(QApplication::activeModalWidget()))
            form->accept();
    });
    dialogs.ShowConditionalFormattingRuleEditDialog(&book, cfrtIconSet);
    ASSERT_EQ(sheet->ConditionalFormatting()->RuleCount(), 1);
    EXPECT_EQ(sheet->ConditionalFormatting()->GetRule(0)->RuleClassName(),
              "TgmSpreadSheetConditionalFormattingRuleIconSet");
    EXPECT_EQ(sheet->ConditionalFormatting()->GetRule(0)->Areas().ToString(), "A1:B4");
    // Exactly one step also shows that the five cancelled dialogs before it left nothing in the
    // history.
    EXPECT_EQ(book.History()->UndoActionCount(), 1);
}

} // namespace

namespace {

// The open and save dialogs in Russian, with Qt's own Russian texts: the
// detail list's date column shows its caption and a whole date and time,
// and every column is in view without scrolling.
TEST(ApplicationDialogsTest, TheFileDialogsShowTheirDateColumnWhole)
{
    // Three settings make the dialogs Russian: the localizer for the program's own texts, the
    // default QLocale for the date format and the translator for Qt's texts.
    TLocaleScope russian(TuiLocalizer::LocaleRussian);
    // A default-constructed QLocale takes the default of the moment, so it has to be made before
    // setDefault changes that.
    const QLocale savedLocale;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTranslator* translator = gmInstallQtTranslations(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr) << "Debian's qt6-translations-l10n is missing";
    QTemporaryDir folder;
    // An empty file is enough to give the detail list a row with a name and a date.
    QFile file(folder.filePath(QStringLiteral("книга.xlsx")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TgmApplicationDialogs dialogs;
    QWidget owner;
    owner.show();
    const QFont savedFont = QApplication::font();
    // Two font sizes, because a column width that suits 9 points can cut the date off at 12.
    for (const int points : {9, 12}) {
      QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), points));
      for (const bool save : {false, true}) {
        QString caption;
        int dateWidth = 0, needed = 0, columns = 0, viewport = 0;
        // The sizes have to be measured while the dialog is open. They are copied into locals of
        // this pass, which start empty or zero, so a missing tree view shows up as an empty
        // caption below.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            if (tree) {
                QHeaderView* header = tree->header();
                // The modification date is the last column of Qt's file list, so its index is one
                // less than the number of sections.
                const int date = header->count() - 1;
                caption = tree->model()->headerData(date, Qt::Horizontal).toString();
                dateWidth = header->sectionSize(date);
                // A date and time with two digits in the day, month and hour, so that the sample
                // is as long as the short format gets.
                const QString sample = QLocale().toString(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)),
                                                          QLocale::ShortFormat);
                // The column must hold the wider of the two, the date in the font of the tree or
                // the caption in the font of the header.
                const int text = std::max(tree->fontMetrics().horizontalAdvance(sample),
                                          header->fontMetrics().horizontalAdvance(caption));
                // The text and at least a few pixels on each side.
                needed = text + 6;
                // The length of the header is the width of its visible sections together. If it
                // exceeds the viewport, the list has to be scrolled sideways to see the last
                // column.
                columns = header->length();
                viewport = tree->viewport()->width();
            }
            dialog->reject();
        });
        QString name;
        int filterIndex = 0;
        if (save)
            dialogs.ShowSaveFileDialog(&owner, QStringLiteral("Книги (*.xlsx)|*.xlsx"), folder.path(), name,
                                       filterIndex);
        else
            dialogs.ShowOpenFileDialog(&owner, QStringLiteral("Книги (*.xlsx)|*.xlsx"), folder.path(), name);
        EXPECT_EQ(caption, QStringLiteral("Дата изменения")) << save;
        EXPECT_GE(dateWidth, needed) << points << " pt, save " << save;
        EXPECT_LE(columns, viewport) << points << " pt, save " << save;
      }
    }
    // Font, translator and default locale belong to the whole process, so they are put back for
    // the tests that follow. The translator is taken out of the application before it is deleted.
    QApplication::setFont(savedFont);
    QCoreApplication::removeTranslator(translator);
    delete translator;
    QLocale::setDefault(savedLocale);
}

} // namespace
