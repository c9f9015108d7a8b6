// The print-setting commands: each one undo step, none when nothing
// changed; a single cell becomes the print area only when confirmed. The
// print, preview and page-setup commands and when they are enabled, and the
// new, open and save-as commands with and without a window's handler.
#include "ActionFixture.h"

#include "spreadsheet/actions/DocumentActions.h"
#include "spreadsheet/actions/ReportDialogs.h"
#include "spreadsheet/formats/xls/XLSFormat.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Containers.h"
#include "spreadsheet/model/base/DialogMessages.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Takes the place of the message and report windows: it records what it was asked to show and
// gives back what the test has set up, so no test waits for a user. The vectors and the list keep
// their entries in the order of the calls.
class TConfirmingDialogs : public TScriptedDialogs, public IgmSpreadSheetReportDialogs
{
public:
    // Only the latest text is kept, while the count goes on growing, so a test can tell "not asked
    // again" from "asked the same again". The result is whatever answer holds at that moment, so
    // set it before the command is triggered.
    bool ShowConfirmation(const QString& AText) override
    {
        ++asked;
        text = AText;
        return answer;
    }
    void ShowPageSetupDialog(TgmSpreadSheetTableView* AView, int APage) override
    {
        // View and page are stored as a pair, so that one comparison checks both, together with
        // the order of the calls.
        pageSetupShown.push_back({AView, APage});
    }
    void ShowPrintDialog(TgmCustomSpreadSheet* ABook) override { printed.push_back(ABook); }
    void ShowPrintPreviewDialog(TgmCustomSpreadSheet* ABook) override { previewed.push_back(ABook); }
    // The file "chosen" in the open and save dialogs; empty: cancelled.
    bool ShowOpenFileDialog(QWidget*, const QString& AFilter, const QString&, QString& AFileName) override
    {
        // Recorded before the result is known, so a cancelled dialog leaves an entry too: the
        // length of the list is the number of file dialogs shown, not of files chosen.
        filters << AFilter;
        AFileName = chosenFile;
        return !chosenFile.isEmpty();
    }
    bool ShowSaveFileDialog(QWidget*, const QString& AFilter, const QString&, QString& AFileName,
                            int& AFilterIndex) override
    {
        filters << AFilter;
        AFileName = chosenFile;
        // Set whether a file is chosen or not, so the caller finds a definite index in both cases.
        AFilterIndex = 0;
        return !chosenFile.isEmpty();
    }
    int asked = 0;
    QString text;
    std::vector<std::pair<TgmSpreadSheetTableView*, int>> pageSetupShown;
    std::vector<TgmCustomSpreadSheet*> printed;
    std::vector<TgmCustomSpreadSheet*> previewed;
    // Stays in force until a test changes it, so a save followed by an open gets the same path for
    // both. A test that never sets it has its file dialogs cancelled.
    QString chosenFile;
    QStringList filters;
};

class PrintingActionsTest : public TActionDialogsFixture<TConfirmingDialogs>
{
protected:
    // Returns a reference into the sheet's own options, not a copy, so a check after an undo reads
    // the current state.
    TgmSpreadSheetTableViewOptionsPrintRect& PrintArea() { return Sheet->OptionsPrint()->Source().Area(); }
    TgmSpreadSheetTableViewOptionsPrintPagination& Pagination() { return Sheet->OptionsPrint()->Pagination(); }
};

TEST_F(PrintingActionsTest, ASingleCellPrintAreaIsConfirmedFirst)
{
    auto* set = Make<TgmSpreadSheetSetPrintArea>();
    // The rectangle is left, top, right, bottom with both ends included, columns first: 1, 1, 1, 1
    // is the one cell B2.
    Select(TRect(1, 1, 1, 1));
    Dialogs.answer = false;
    set->trigger();
    EXPECT_EQ(Dialogs.asked, 1);
    EXPECT_EQ(Dialogs.text, sgmSetSingleCellAsPrintAreaConfirmation.Text());
    EXPECT_FALSE(PrintArea().Assigned());
    // Saying no must leave neither the area nor a history entry behind, or the user would have to
    // undo something that never happened.
    EXPECT_EQ(Steps(), 0) << "cancelled: no undo step";
    Dialogs.answer = true;
    set->trigger();
    EXPECT_TRUE(PrintArea().Assigned());
    EXPECT_EQ(PrintArea().Rect(), TRect(1, 1, 1, 1));

    // A larger area goes without a question; undo gives the cell back.
    Select(TRect(0, 0, 3, 9));
    set->trigger();
    // One question for the refused try and one for the accepted try on the single cell make 2;
    // A1:D10 added none.
    EXPECT_EQ(Dialogs.asked, 2);
    EXPECT_EQ(PrintArea().Rect(), TRect(0, 0, 3, 9));
    // Takes back the latest step alone. The area returns to the single cell and does not become
    // unassigned, which shows that the step holds the former value.
    Book.History()->Undo(1);
    EXPECT_EQ(PrintArea().Rect(), TRect(1, 1, 1, 1));

    auto* clear = Make<TgmSpreadSheetClearPrintArea>();
    // Clearing is offered while an area is assigned and disabled again once it is gone, so the
    // command cannot produce an empty undo step.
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
    // Nothing to reset yet. Checked before the first insert, because one break is enough to enable
    // the command.
    EXPECT_FALSE(Enabled(reset));
    Select(TRect(2, 5, 2, 5)); // C6
    // One insert adds two breaks: one at the column of the selected cell (2) and one at its row
    // (5).
    insert->trigger();
    EXPECT_TRUE(Pagination().ColumnPageBreaks().Contains(2));
    EXPECT_TRUE(Pagination().RowPageBreaks().Contains(5));
    // The count is compared with itself and not with a fixed number, so the check rests only on
    // what the second insert adds.
    const int steps = Steps();
    insert->trigger();
    EXPECT_EQ(Steps(), steps) << "nothing added, no undo step";
    // Inserting the same break twice keeps one entry; a duplicate would need two removals to go
    // away.
    EXPECT_EQ(Pagination().ColumnPageBreaks().Count(), 1);

    // C10: its column has a break, its row none.
    Select(TRect(2, 9, 2, 9));
    // Takes out the break at column 2. Row 9 has no break, and the one at row 5 must not be taken
    // in its place.
    remove->trigger();
    EXPECT_FALSE(Pagination().ColumnPageBreaks().Contains(2));
    EXPECT_TRUE(Pagination().RowPageBreaks().Contains(5));
    // A single remaining row break keeps the command enabled, although the column breaks are empty
    // by now.
    EXPECT_TRUE(Enabled(reset));
    reset->trigger();
    EXPECT_EQ(Pagination().RowPageBreaks().Count(), 0);
    // Brings back what the reset took away, the break at row 5. The column break had gone in an
    // earlier step, so it is not checked here.
    Book.History()->Undo(1);
    EXPECT_TRUE(Pagination().RowPageBreaks().Contains(5));
}

TEST_F(PrintingActionsTest, NotWhileACellIsEdited)
{
    auto* set = Make<TgmSpreadSheetSetPrintArea>();
    auto* insert = Make<TgmSpreadSheetInsertPageBreak>();
    Select(TRect(0, 0, 2, 2));
    // Shows that the selection itself allows the command, so that the refusals below can come only
    // from the open editor.
    EXPECT_TRUE(Enabled(set));
    Controller()->EditingController()->ShowEdit(QStringLiteral("x"));
    // Without an open editor the two checks below would say nothing about editing, so the test
    // stops here if it did not open.
    ASSERT_TRUE(Sheet->IsEditing());
    EXPECT_FALSE(Enabled(set));
    EXPECT_FALSE(Enabled(insert));
    // Closes the editor again, so the test does not end in the middle of an edit.
    Controller()->EditingController()->HideEdit(false);
}

TEST_F(PrintingActionsTest, PrintPreviewAndPageSetupFollowTheActionRules)
{
    SetText(0, 0, QStringLiteral("a"));
    TgmBasicAction* print = Make<TgmSpreadSheetShowPrintForm>();
    TgmBasicAction* preview = Make<TgmSpreadSheetShowPrintPreviewForm>();
    TgmBasicAction* pageSetup = Make<TgmSpreadSheetShowPageSetupForm>();
    TgmBasicAction* titles = Make<TgmSpreadSheetPrintTitles>();
    TgmBasicAction* area = Make<TgmSpreadSheetSetPrintArea>();
    TgmBasicAction* newDocument = Make<TgmSpreadSheetNewDocument>();
    // Needed for the case with a focused object. It gets real bounds, 60 wide and 30 high, before
    // any case uses it.
    TgmSpreadSheetContainer* shape = Sheet->Containers()->Add(TgmSpreadSheetShapeContainer::Class());
    shape->Calculator()->UpdateAnchors(TRect(10, 10, 70, 40));

    // The situations that can decide whether a command is enabled. The loop sets up one at a time,
    // each starting from a selection of A1:B2.
    enum TState : quint8 { stIdle, stInplace, stProtected, stEditingOff, stObjectFocused, stNoSelection };
    struct TCase
    {
        TState State;
        // Expected results by group: Report stands for print and preview, PageSetup for page setup
        // and print titles. PrintArea and New each stand for a single command.
        bool Report, PageSetup, PrintArea, New;
    };
    // Printing reads the sheet and so works on a protected one; only the
    // text being typed in a cell would be missing from it.
    const TCase cases[] = {
        {stIdle, true, true, true, true},
        {stInplace, false, false, false, true},
        {stProtected, true, true, true, true},
        {stEditingOff, true, true, true, true},
        {stObjectFocused, true, true, true, true},
        {stNoSelection, true, false, false, true},
    };
    for (const TCase& c : cases) {
        // The trace shows the number of the state, counted from 0: 2 is the protected sheet and 5
        // the missing selection.
        SCOPED_TRACE(int(c.State));
        // Done again for each case, since an earlier one may have cleared or changed the
        // selection.
        Select(TRect(0, 0, 1, 1));
        switch (c.State) {
        case stIdle:
            break;
        case stInplace:
            StartInplaceEditing();
            break;
        case stProtected:
            Sheet->OptionsProtection()->SetProtected(true);
            break;
        case stEditingOff:
            Book.OptionsBehavior()->SetEditing(false);
            break;
        case stObjectFocused:
            Controller()->SetFocusedContainer(shape);
            break;
        case stNoSelection:
            // Page setup, titles and print area then have nothing to work on and are disabled,
            // while print and preview need no selection.
            Sheet->Selection()->Clear();
            break;
        }
        EXPECT_EQ(Enabled(print), c.Report);
        EXPECT_EQ(Enabled(preview), c.Report);
        EXPECT_EQ(Enabled(pageSetup), c.PageSetup);
        EXPECT_EQ(Enabled(titles), c.PageSetup);
        EXPECT_EQ(Enabled(area), c.PrintArea);
        EXPECT_EQ(Enabled(newDocument), c.New);
        // The cases share one sheet, workbook and controller, so each state is taken back before
        // the next. A shape left focused, for example, would carry over into the case without a
        // selection.
        Controller()->SetFocusedContainer(nullptr);
        ResetEditingState();
    }

    // Each opens its window for this workbook and sheet.
    Select(TRect(0, 0, 0, 0));
    // Checked before the first trigger, so that an empty record below means a command that opened
    // no window and not one that was disabled.
    for (TgmBasicAction* action : {print, preview, pageSetup, titles})
        ASSERT_TRUE(Enabled(action));
    print->trigger();
    preview->trigger();
    pageSetup->trigger();
    titles->trigger();
    // Compares the whole list, so a window opened twice or for another workbook fails as well as
    // one not opened.
    EXPECT_EQ(Dialogs.printed, std::vector<TgmCustomSpreadSheet*>{&Book});
    EXPECT_EQ(Dialogs.previewed, std::vector<TgmCustomSpreadSheet*>{&Book});
    // In the order of the triggers: page setup first with -1, print titles second with 3.
    const std::vector<std::pair<TgmSpreadSheetTableView*, int>> pages{{Sheet, -1}, {Sheet, 3}};
    EXPECT_EQ(Dialogs.pageSetupShown, pages) << "Page Setup on the page shown last, Print Titles on the sheet page";
    // A short cut that comes before the idle update is checked afresh.
    StartInplaceEditing();
    print->trigger();
    // Still the one entry from the first trigger. The command was enabled when last checked, so it
    // has to look at the editing state again when it runs.
    EXPECT_EQ(Dialogs.printed.size(), 1u);
    ResetEditingState();
}

TEST_F(PrintingActionsTest, DocumentCommandsRunTheWindowsHandlerInsteadOfTheirOwn)
{
    SetText(0, 0, QStringLiteral("kept"));
    const int sheets = Book.SheetCount();
    TgmBasicAction* newDocument = Make<TgmSpreadSheetNewDocument>();
    TgmBasicAction* open = Make<TgmSpreadSheetOpenDocument>();
    TgmBasicAction* saveAs = Make<TgmSpreadSheetSaveDocumentAs>();
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("book.xlsx"));
    // A path is offered although no dialog should ask for it: if the built-in save ran all the
    // same, it would leave a file and a filter entry, and the checks at the end would fail.
    Dialogs.chosenFile = saved;

    QStringList ran;
    const std::pair<TgmBasicAction*, QString> commands[] = {
        {newDocument, QStringLiteral("new")}, {open, QStringLiteral("open")}, {saveAs, QStringLiteral("save as")}};
    for (const auto& [action, name] : commands) {
        // The name is copied under its own name because a structured binding cannot be captured
        // directly before C++20. The list is captured by reference, so the handlers may run only
        // while this test body is active.
        action->OnExecute = [&ran, name = name] { ran << name; };
        action->trigger();
    }
    // Checks the order too: each trigger ran its own handler exactly once.
    EXPECT_EQ(ran, QStringList({QStringLiteral("new"), QStringLiteral("open"), QStringLiteral("save as")}));
    EXPECT_EQ(Book.SheetCount(), sheets) << "the built-in commands did not run";
    EXPECT_TRUE(Dialogs.filters.isEmpty());
    EXPECT_FALSE(QFile::exists(saved));
}

TEST_F(PrintingActionsTest, DocumentCommandsOfTheirOwnClearOpenAndSave)
{
    // Comes before the first save or open, since both need a file format to work with.
    gmSpreadSheetRegisterXLSFormats();
    SetText(0, 0, QStringLiteral("kept"));
    const int sheets = Book.SheetCount();
    // With at least two sheets, New (down to 1) and Open (back to the old number) both show as a
    // change of the count. With one sheet the checks would pass even if neither did anything.
    ASSERT_GE(sheets, 2);
    TgmBasicAction* newDocument = Make<TgmSpreadSheetNewDocument>();
    TgmBasicAction* open = Make<TgmSpreadSheetOpenDocument>();
    TgmBasicAction* saveAs = Make<TgmSpreadSheetSaveDocumentAs>();
    QTemporaryDir folder;

    // Save As without an extension writes XLS; a cancelled dialog writes
    // nothing.
    saveAs->trigger();
    // No path has been set yet, so the first Save As is the cancelled one.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    Dialogs.chosenFile = folder.filePath(QStringLiteral("book"));
    saveAs->trigger();
    // The path handed to the command ends in "book"; the file has to appear as "book.xls", so the
    // extension is added by the command and not by the dialog.
    const QString saved = folder.filePath(QStringLiteral("book.xls"));
    ASSERT_TRUE(QFile::exists(saved));

    newDocument->trigger();
    ASSERT_EQ(Book.SheetCount(), 1);
    auto* fresh = Book.ActiveSheetAsTable();
    ASSERT_NE(fresh, nullptr);
    // A cell that was never made is a null pointer, so this also shows that "kept" went away with
    // the old sheets.
    EXPECT_EQ(fresh->GetCell(0, 0), nullptr) << "one empty sheet";

    Dialogs.chosenFile = saved;
    open->trigger();
    // The cancelled save, the real save and the open make 3. New shows no file dialog and adds
    // nothing.
    EXPECT_EQ(Dialogs.filters.size(), 3);
    ASSERT_EQ(Book.SheetCount(), sheets);
    // The sheet that was active when saved is active again.
    TgmSpreadSheetCell* loaded = Book.ActiveSheetAsTable()->GetCell(0, 0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->DisplayText(), QStringLiteral("kept"));

    // A file that cannot be read reaches the caller and leaves the workbook.
    const QString broken = folder.filePath(QStringLiteral("broken.xlsx"));
    {
        // The inner block matters: the file is closed when it ends, so the text is on disk before
        // the command opens it.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a workbook");
    }
    Dialogs.chosenFile = broken;
    open->trigger();
    // The failure arrives as exactly one collected error. The checks after it show that the
    // workbook was not emptied before the file turned out to be unreadable.
    EXPECT_EQ(Targets.Errors.size(), 1);
    EXPECT_EQ(Book.SheetCount(), sheets);
    TgmSpreadSheetCell* kept = Book.ActiveSheetAsTable()->GetCell(0, 0);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->DisplayText(), QStringLiteral("kept"));
}

} // namespace
