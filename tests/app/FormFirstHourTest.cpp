// What a new user meets in the main window in the first hour, on the sample
// workbook: the indent commands move the text, the font-size box takes a
// typed size, the page-layout commands show their lines on the sheet, and
// opening and saving leave the document's state as the user expects it.
#include "AppTestSupport.h"

#include "app/AboutPage.h"
#include "app/FormGridmere.h"
#include "platform/widgets/ActionList.h"
#include "platform/widgets/Ribbon.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/io/FormatRegistry.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/styles/CellStyle.h"
#include "spreadsheet/view/CellViewInfo.h"
#include "spreadsheet/view/OverlayViewInfo.h"
#include "spreadsheet/view/TableViewInfo.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <memory>

namespace {

// Plays a user's steps on the opened sample workbook and checks them in the model (styles,
// selection, options), in the laid-out view and in the form's texts. A test focuses a cell,
// presses commands or sends keys, and reads the result; file tests first load the scripted Dialogs
// with answers and paths, then count what was asked and shown. View elements are looked up again
// after each change, through a layout validated first. Sheet is the active sheet, fetched again
// after a test opens or saves a document.
class FormFirstHourTest : public TFormTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TFormTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(Show());
        ASSERT_NO_FATAL_FAILURE(OpenSample());
        // Comes last, so that the sheet holds the keyboard focus once the workbook is open.
        Form->SpreadSheetControl()->setFocus();
    }
    // Takes the row first but builds the area column first: Focus(4, 2) selects C5 as TRect(2, 4,
    // 2, 4).
    void Focus(int ARow, int AColumn)
    {
        Sheet->Selection()->Clear();
        Sheet->Selection()->Add(TRect(AColumn, ARow, AColumn, ARow), {}, ARow, AColumn);
    }
    // Validates before handing the layout out, so that bounds and overlay items reflect the latest
    // change and not the state before it.
    TgmSpreadSheetTableViewInfo* Layout() const
    {
        auto* layout = static_cast<TgmSpreadSheetTableViewInfo*>(Sheet->ViewInfo());
        layout->Validate();
        return layout;
    }
    // Stays null if the layout has no item for the cell. The callers use the result directly, so
    // they must ask for a cell that is laid out.
    TgmSpreadSheetTableViewCellViewInfo* Element(int ARow, int AColumn) const
    {
        TgmSpreadSheetTableViewCellViewInfo* element = nullptr;
        Layout()->Cells().FindItemForCell(ARow, AColumn, element);
        return element;
    }
    // Sends press and release straight to the widget. A line edit inserts the event's text, not
    // its key code, so a digit needs AText; Enter works without it.
    static void Key(QWidget* AWidget, int AKey, const QString& AText = QString())
    {
        QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier, AText);
        QApplication::sendEvent(AWidget, &press);
        QKeyEvent release(QEvent::KeyRelease, AKey, Qt::NoModifier, AText);
        QApplication::sendEvent(AWidget, &release);
    }
};

TEST_F(FormFirstHourTest, IndentCommandsMoveTheTextOfEveryAlignment)
{
    // A2 "Аренда" is text aligned by its kind; E2 a right-aligned number
    // kind; the commands move the text away from the side it keeps to.
    struct TCase
    {
        int Row, Column;
        TgmSpreadSheetDataAlignHorz Align;
    } cases[] = {{1, 0, ssahGeneral}, {2, 0, ssahLeft}, {3, 0, ssahRight}, {4, 0, ssahDistributed}};
    // Every alignment has its own row, so the indents of one case do not add to the next.
    for (const TCase& c : cases) {
        Sheet->Cells(c.Row, c.Column)->Style()->SetAlignHorz(c.Align);
        Focus(c.Row, c.Column);
        // Measured after the alignment is set, and kept as a copy, so the difference below comes
        // from the indent alone.
        const TRect before = Element(c.Row, c.Column)->TextBounds();
        for (int i = 0; i < 3; ++i)
            Press(faTextIndentIncrease);
        const TRect after = Element(c.Row, c.Column)->TextBounds();
        // Three presses give 6, so one press is worth 2, and the single decrease further down
        // leaves 4.
        EXPECT_EQ(Sheet->Cells(c.Row, c.Column)->Style()->AlignHorzIndent(), 6) << c.Row;
        // Right-aligned text keeps to the right, so its right edge moves inwards by 6; in the
        // other cases the left edge moves.
        if (c.Align == ssahRight)
            EXPECT_EQ(after.Right, before.Right - 6) << c.Row;
        else
            EXPECT_EQ(after.Left, before.Left + 6) << c.Row;
        Press(faTextIndentDecrease);
        EXPECT_EQ(Sheet->Cells(c.Row, c.Column)->Style()->AlignHorzIndent(), 4) << c.Row;
    }
}

TEST_F(FormFirstHourTest, ASizeTypedIntoTheFontSizeBoxIsAppliedOnEnter)
{
    Focus(1, 0);
    // Brings the commands up to date with the newly focused cell before the box is examined.
    Form->ActionList()->UpdateActions();
    auto* sizeBox = Form->Ribbon()->findChild<QComboBox*>(QStringLiteral("FontSizeBox"));
    ASSERT_NE(sizeBox, nullptr);
    ASSERT_TRUE(sizeBox->isEnabled());
    // A combo box has a line edit only when it is editable, so this also checks that a size can be
    // typed at all.
    QLineEdit* edit = sizeBox->lineEdit();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // Selects the size shown, so that the first digit replaces it instead of being added to it.
    edit->selectAll();
    Key(edit, Qt::Key_1, QStringLiteral("1"));
    Key(edit, Qt::Key_5, QStringLiteral("5"));
    // The idle update of the commands comes between typing and Enter.
    Form->ActionList()->UpdateActions();
    Key(edit, Qt::Key_Return);
    // 15 arrives only if the update did not put the cell's old size back over the typed digits.
    EXPECT_EQ(Sheet->Cells(1, 0)->Style()->Font()->Size(), 15);
    // A size from the list too, and a size past what a font may have is
    // refused.
    edit->selectAll();
    Key(edit, Qt::Key_1, QStringLiteral("1"));
    Key(edit, Qt::Key_2, QStringLiteral("2"));
    Key(edit, Qt::Key_Return);
    EXPECT_EQ(Sheet->Cells(1, 0)->Style()->Font()->Size(), 12);
    edit->selectAll();
    for (const char* digit : {"9", "9", "9"})
        Key(edit, Qt::Key_9, QString::fromLatin1(digit));
    Key(edit, Qt::Key_Return);
    // 999 is refused whole: the cell keeps the 12 set before and is not cut down to some largest
    // size.
    EXPECT_EQ(Sheet->Cells(1, 0)->Style()->Font()->Size(), 12);
}

TEST_F(FormFirstHourTest, PageLayoutCommandsShowTheirLinesOnTheSheet)
{
    // The sheet starts without them, as a new workbook does.
    TgmSpreadSheetOptionsView* options = Form->SpreadSheet().OptionsView();
    EXPECT_FALSE(options->PrintAreas());
    // Counts the overlay items of one kind, page breaks or print areas, told apart by their class.
    // It asks for the layout on each call, so every count follows the command just pressed.
    const auto count = [this](bool APageBreaks) {
        int found = 0;
        TgmSpreadSheetCellViewInfoList& overlay = Layout()->CellsOverlay();
        for (int i = 0; i < overlay.Count(); ++i)
            if (APageBreaks ? dynamic_cast<TgmSpreadSheetTableViewPageBreakViewInfo*>(overlay.Items(i)) != nullptr
                            : dynamic_cast<TgmSpreadSheetTableViewPrintAreaViewInfo*>(overlay.Items(i)) != nullptr)
                ++found;
        return found;
    };
    EXPECT_EQ(count(false), 0);
    Sheet->Selection()->Clear();
    // A1:E11, large enough to hold the break at C5.
    Sheet->Selection()->Add(TRect(0, 0, 4, 10), {}, 0, 0);
    Press(faSetPrintArea);
    // Setting the area also switches on the option that shows it, which was off at the start.
    EXPECT_TRUE(options->PrintAreas());
    EXPECT_EQ(count(false), 1);
    // A break at C5 inside the print area: one line above row 5, one left
    // of column C.
    Focus(4, 2);
    Press(faInsertPageBreak);
    EXPECT_EQ(count(true), 2);
    Press(faUndo);
    // Both lines go with one undo, so inserting the break is a single step, and the print area set
    // before it stays.
    EXPECT_EQ(count(true), 0);
    EXPECT_EQ(count(false), 1);
}

TEST_F(FormFirstHourTest, SavingBeforeOpenLeavesTheDocumentUnmodifiedWhateverTheFormat)
{
    // The two formats reach the form differently: the CSV file is opened from disk, the workbook
    // is made by Save As.
    for (const char* name : {"list.csv", "book.xlsx"}) {
        const QString path = TempFile(QString::fromLatin1(name));
        {
            // The inner scope closes the file, so its text is on disk before the form opens it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("a,1\r\nb,2");
        }
        if (path.endsWith(QStringLiteral(".xlsx"))) {
            // The text just written is no workbook; the file goes away so that Save As creates it.
            ASSERT_TRUE(QFile::remove(path));
        }
        if (path.endsWith(QStringLiteral(".csv"))) {
            ASSERT_TRUE(Form->OpenDocumentFile(path));
        } else {
            Dialogs.saveFile = path;
            Form->gmSpreadSheetSaveDocumentAsExecute();
            ASSERT_EQ(Form->CurrentFilePath(), path);
        }
        // The form may show another sheet after the open, so the pointer is fetched again before
        // it is used.
        Sheet = Form->SpreadSheet().ActiveSheetAsTable();
        Focus(0, 0);
        Press(faToggleFontBold);
        ASSERT_TRUE(Form->Modified()) << name;
        // Clears what the previous format left behind and scripts a single Yes, for the question
        // whether to save the changes.
        Dialogs.asked.clear();
        Dialogs.answers = {mdrYes};
        Dialogs.openShown = 0;
        Dialogs.openFile.clear();
        Form->Action(faOpenDocument)->trigger();
        // Exactly one question: saving as CSV adds none of its own before the open dialog.
        EXPECT_EQ(Dialogs.asked.size(), 1u) << name;
        EXPECT_EQ(Dialogs.openShown, 1) << name << ": the open dialog follows the save";
        EXPECT_FALSE(Form->Modified()) << name;
        // The next Ctrl+O goes straight to the dialog.
        Form->Action(faOpenDocument)->trigger();
        // The counters are not reset in between: the questions stay at 1 while the open dialog
        // goes from 1 to 2.
        EXPECT_EQ(Dialogs.asked.size(), 1u) << name;
        EXPECT_EQ(Dialogs.openShown, 2) << name;
    }
}

TEST_F(FormFirstHourTest, AFailedOpenLeavesTheDocumentAndTheStatusBarAsTheyWere)
{
    Focus(1, 4);
    Form->ActionList()->UpdateActions();
    ASSERT_EQ(Form->StatusText()->text(), QStringLiteral("E2"));
    ASSERT_FALSE(Form->Modified());
    const QString damaged = TempFile(QStringLiteral("damaged.xlsx"));
    {
        QFile source(QDir(QStringLiteral(GM_TEST_DATA_DIR)).absoluteFilePath(QStringLiteral("app/sample.xlsx")));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Keeps the first 600 bytes only. A ZIP package has its directory at the end, so the cut
        // file still starts like a workbook but cannot be read as one.
        file.write(source.readAll().left(600));
    }
    const QString encrypted = QDir(QStringLiteral(GM_TEST_DATA_DIR)).absoluteFilePath(QStringLiteral("ole/agile-encrypted.xlsx"));
    for (const QString& path : {damaged, encrypted}) {
        // Gives the password prompt a wrong answer, so the encrypted file fails on its password,
        // whereas the damaged one fails on its content.
        Dialogs.passwords = {QStringLiteral("wrong")};
        EXPECT_FALSE(Form->OpenDocumentFile(path));
        EXPECT_FALSE(Form->Modified()) << path.toStdString();
        Sheet = Form->SpreadSheet().ActiveSheetAsTable();
        // Row 1, column 4 is E2, the cell focused before the attempts: the failed open has not
        // replaced the sheet or moved its selection.
        EXPECT_EQ(Sheet->Selection()->FocusedRow(), 1);
        EXPECT_EQ(Sheet->Selection()->FocusedColumn(), 4);
        EXPECT_EQ(Form->StatusText()->text(), QStringLiteral("E2")) << path.toStdString();
    }
    // An undo that moves the selection back is shown at once.
    Focus(5, 2);
    // The cell is changed while C6 is focused; that is the selection the undo has to bring back
    // after the focus moved on to G9.
    Sheet->CreateCell(5, 2)->SetText(QStringLiteral("1"));
    Focus(8, 6);
    EXPECT_EQ(Form->StatusText()->text(), QStringLiteral("G9"));
    Press(faUndo);
    EXPECT_EQ(Sheet->Selection()->FocusedRow(), 5);
    EXPECT_EQ(Form->StatusText()->text(), QStringLiteral("C6"));
}

// The form shows the Russian table: every format in the file dialogs is
// described in it, none in English.
TEST_F(FormFirstHourTest, TheFileDialogsDescribeEveryFormatInTheUsersLanguage)
{
    const QString save = gmSpreadSheetFormatsRepository()->GetSaveDialogFilter();
    const QString open = gmSpreadSheetFormatsRepository()->GetOpenDialogFilter();
    for (const char* entry : {"Книга Excel (*.xlsx)", "Шаблон Excel (*.xltx)", "Книга Excel 97-2003 (*.xls)",
                              "CSV (разделители — запятые) (*.csv)", "Текстовый документ (*.txt)"})
        EXPECT_TRUE(save.contains(QString::fromUtf8(entry))) << entry;
    EXPECT_TRUE(open.contains(QStringLiteral("Электронная таблица OpenDocument (*.ods)")));
    // One telling word of each English description is enough to show an entry that was left
    // untranslated.
    for (const char* english : {"Workbook", "Template", "Comma", "Text Document", "SpreadSheet"}) {
        EXPECT_FALSE(save.contains(QString::fromLatin1(english))) << english;
        EXPECT_FALSE(open.contains(QString::fromLatin1(english))) << english;
    }
}

// The About page names every format the program opens and saves.
TEST_F(FormFirstHourTest, TheAboutPageNamesEveryFormatItReadsAndWrites)
{
    const QString page = PrepareAboutPage();
    const TgmSpreadSheetFormatsRepository& formats = *gmSpreadSheetFormatsRepository();
    int named = 0;
    for (int i = 0; i < formats.Count(); ++i) {
        TgmSpreadSheetCustomFormatClass format = formats.Items(i);
        // A format without a description is not expected on the page and is not counted either.
        if (format->GetDescription().isEmpty())
            continue;
        // The page is HTML, so the description is compared in its escaped form. The parenthesis is
        // left open after the extension, so more text may follow it.
        EXPECT_TRUE(page.contains(format->GetDescription().toHtmlEscaped() + QStringLiteral(" (") + format->GetExt()))
            << format->GetExt().toStdString();
        ++named;
    }
    // Keeps the loop from passing without having checked anything, as it would with an empty
    // repository.
    EXPECT_GE(named, 8);
    // A fixed list beside the loop: a format that dropped out of the repository would go unnoticed
    // above but is missed here.
    for (const char* ext : {".xlsx", ".xls", ".ods", ".csv", ".txt", ".bin"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(ext))) << ext;
}

} // namespace
