// The main window: start-up, the document life cycle with scripted answers,
// the status bar and the state files.
#include "AppTestSupport.h"

#include "app/FileProgress.h"
#include "app/FormGridmere.h"
#include "app/RecentDocuments.h"
#include "app/RibbonGlyphs.h"
#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "platform/IniFile.h"
#include "platform/widgets/BackstageGallery.h"
#include "platform/widgets/BackstageView.h"
#include "platform/widgets/ColorGallery.h"
#include "platform/widgets/Ribbon.h"
#include "platform/widgets/RibbonStatusBar.h"
#include "spreadsheet/actions/ActionMessages.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/formats/text/XMLFormat.h"
#include "spreadsheet/formats/text/XMLSSFormat.h"
#include "spreadsheet/model/io/BinaryFormat.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/PageControl.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/PageControlController.h"
#include "spreadsheet/view/widgets/PageControlPopupMenu.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"

#include <QAction>
#include <QApplication>
#include <QStatusTipEvent>
#include <QSvgRenderer>
#include <QToolButton>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSet>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <unistd.h>

namespace {

// Joins the name to the data folder and strips "." and ".." parts. Tests compare the result as a
// plain string with the path the form reports, so one file must not come out in two spellings.
QString Fixture(const char* AName)
{
    return QDir::cleanPath(QDir(QStringLiteral(GM_TEST_DATA_DIR)).absoluteFilePath(QLatin1String(AName)));
}

// Read when a test runs: the test programs move into the build folder only
// once main starts, after static initialisation.
QString XlsxFixture()
{
    return Fixture("xlsx/reader/openpyxl_styles.xlsx");
}

// A format standing for those that keep the active sheet only.
class TOneSheetFormat : public TgmSpreadSheetBinaryFormat
{
public:
    // Nothing but this answer and the extension is overridden, so reading and writing stay those
    // of the binary format. The content of a file saved this way could not tell the two formats
    // apart; the extension has to.
    bool CanCheckByContent() const override { return false; }
    // The extension includes its dot. The test that registers this format saves to "sheet.csv",
    // and that ending is what leads the form to it.
    QString GetExt() const override { return QStringLiteral(".csv"); }
};

// The form gets its dialogs through Services. A test scripts them beforehand in Dialogs (answers,
// saveFile, openFile, passwords) and afterwards reads the record of what happened (asked,
// saveShown, openShown). Dialogs lives as long as the test, so tests that start several forms
// clear the record between them.
class FormGridmereTest : public TAppTest
{
protected:
    // The form is shown because it is not prepared before that and ignores gallery clicks until
    // then. A file named in the arguments has been opened, or its failure reported, by the time
    // this returns. The caller owns the form, and some tests end it early to look at what it
    // leaves on disk.
    std::unique_ptr<TFormGridmere> Start(const QStringList& AArguments = {})
    {
        auto form = std::make_unique<TFormGridmere>(AArguments, Services);
        form->show();
        return form;
    }
    // Marks the document changed as an edit does: through the history.
    static void Edit(TFormGridmere& AForm) { AForm.SpreadSheet().DoHistoryChanged(); }
    // A file that cannot be opened gives an empty array, the same as an empty file. Comparing with
    // known content therefore fails for a missing file too, without a separate check.
    static QByteArray Bytes(const QString& AFileName)
    {
        QFile file(AFileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(FormGridmereTest, StartsWithANewDocumentOfOneEmptySheet)
{
    auto form = Start();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Новый документ - Gridmere"));
    EXPECT_TRUE(form->CurrentFilePath().isEmpty());
    ASSERT_EQ(form->SpreadSheet().SheetCount(), 1);
    TgmSpreadSheetTableView* sheet = form->SpreadSheet().ActiveSheetAsTable();
    ASSERT_NE(sheet, nullptr);
    // Row indexes start at 0, so -1 means that there is no row at all.
    EXPECT_EQ(sheet->Rows()->LastIndex(), -1) << "the sheet is empty";
    EXPECT_EQ(form->Ribbon()->VisibleTabCaptions(),
              QStringList({QStringLiteral("Главная"), QStringLiteral("Вставка"), QStringLiteral("Разметка страницы"),
                           QStringLiteral("Формулы"), QStringLiteral("Данные"), QStringLiteral("Рецензирование"),
                           QStringLiteral("Вид")}));
    EXPECT_EQ(form->Ribbon()->ActiveTab()->Caption(), QStringLiteral("Главная"));
    EXPECT_EQ(form->StatusText()->text(), QStringLiteral("A1"));
    EXPECT_FALSE(form->Modified());
    EXPECT_TRUE(form->ModifiedIndicator()->IsOff());
    EXPECT_TRUE(form->Prepared());
    EXPECT_TRUE(Dialogs.asked.empty());
    // The configuration lives in the XDG data folder, never in the current one.
    EXPECT_EQ(form->ConfigFolder(), ConfigFolder());
    EXPECT_TRUE(QDir(ConfigFolder()).exists());
    EXPECT_FALSE(QDir(QDir::currentPath() + QStringLiteral("/Quorvane")).exists());
}

TEST_F(FormGridmereTest, SheetTabsSitBelowTheSheetInRussian)
{
    auto form = Start();
    TgmSpreadSheetControl* control = form->SpreadSheetControl();
    TgmSpreadSheetPageControlViewSide* tabs = control->ViewInfo().PageControl();
    const QRect bar = form->SpreadSheet().PageControl()->Bounds();
    ASSERT_FALSE(bar.isEmpty());
    // QRect::bottom() is top + height - 1, so the sums are used to name the first pixel past the
    // bar. Downwards that is the control's lower edge; to the right it is where the horizontal
    // scroll bar starts.
    EXPECT_EQ(bar.top() + bar.height(), control->height());
    EXPECT_EQ(control->HorizontalScrollBar()->x(), bar.x() + bar.width());

    // The new-sheet button adds "Лист2" and shows it.
    TgmSpreadSheetPageControlButtonCellViewInfo* add = nullptr;
    // FindButton hands the button back through its second argument. The assertion ends the test
    // before a null button could reach the click below.
    ASSERT_TRUE(tabs->ViewInfo()->FindButton(sspcbNew, add));
    tabs->Controller()->ProcessButtonClick(sspcbNew, add);
    ASSERT_EQ(form->SpreadSheet().SheetCount(), 2);
    EXPECT_EQ(form->SpreadSheet().ActiveSheet()->Caption(), QStringLiteral("Лист2"));

    // The menu is built here without being popped up. PopulateMenu must come first, since it
    // creates the items that the checks look up by tag and dereference. The "&" in the captions
    // marks the access key.
    TgmSpreadSheetBuiltInPageControlTabPopupMenu menu(&control->ViewInfo());
    menu.PopulateMenu();
    using M = TgmSpreadSheetBuiltInPageControlTabPopupMenu;
    EXPECT_EQ(menu.Item(M::tagInsert)->text(), QStringLiteral("&Вставить"));
    EXPECT_EQ(menu.Item(M::tagRename)->text(), QStringLiteral("&Переименовать..."));
    EXPECT_EQ(menu.Item(M::tagUnhide)->text(), QStringLiteral("&Отобразить..."));
}

TEST_F(FormGridmereTest, RibbonItemsOfLaterCommandsAreDisabled)
{
    auto form = Start();
    // Nothing to undo; a sheet without comments has none to walk to.
    for (TFormAction key : {faUndo, faNextComment}) {
        // A missing action would be dereferenced on the next line, so this has to be an assertion
        // and not a mere expectation.
        ASSERT_NE(form->Action(key), nullptr) << int(key);
        EXPECT_FALSE(form->Action(key)->isEnabled()) << form->Action(key)->objectName().toStdString();
    }
    for (TFormAction key :
         {faNewDocument, faOpenDocument, faSaveDocument, faSaveDocumentAs, faShowHeaders, faShowGrids, faExit,
          faCopySelection, faCutSelection, faPasteSelection, faSortAscending, faSortDescending, faAutoSumGallery,
          faGroupRows, faInsertSheet, faShowPrintForm, faShowPrintPreviewForm})
        EXPECT_TRUE(form->Action(key)->isEnabled()) << form->Action(key)->objectName().toStdString();
    EXPECT_EQ(form->Action(faSaveDocument)->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_S));
    // The group's menu caption is spelt right.
    bool ungroup = false;
    // The action is looked for by its text among all the form's descendants, and one match is
    // enough. The comparison is exact, so an "&" or dots in the caption would not match.
    for (QAction* action : form->findChildren<QAction*>())
        ungroup = ungroup || action->text() == QStringLiteral("Разгруппировать");
    EXPECT_TRUE(ungroup);
    // The assertion on the size guards the access to item 2 that follows.
    ASSERT_EQ(form->Ribbon()->QuickAccessItems().size(), 6u);
    EXPECT_EQ(form->Ribbon()->QuickAccessItems()[2], form->Action(faSaveDocument));
    // Headers and grid lines follow their check buttons.
    form->Action(faShowGrids)->trigger();
    // One trigger is expected to switch the option off, so both check buttons must start out
    // checked in a new document.
    EXPECT_FALSE(form->SpreadSheet().OptionsView()->GridLines());
    form->Action(faShowHeaders)->trigger();
    EXPECT_FALSE(form->SpreadSheet().OptionsView()->Headers());
}

TEST_F(FormGridmereTest, ActionsKeepTheirNames)
{
    auto form = Start();
    // The names are compared letter by letter, including "ActionShovHeaders" and the "gm" at the
    // start of the save action's name. Renaming an action in the form means changing it here as
    // well.
    const std::pair<TFormAction, const char*> names[] = {
        {faNewDocument, "TgmSpreadSheetNewDocument"}, {faUndo, "TgmSpreadSheetUndo"},
        {faShowPrintPreviewForm, "TgmSpreadSheetShowPrintPreviewForm"}, {faZoomDefault, "TgmSpreadSheetZoomDefault"},
        {faFreezeFirstColumn, "TgmSpreadSheetFreezeFirstColumn"}, {faSaveDocument, "gmSpreadSheetSaveDocument"},
        {faShowHeaders, "ActionShovHeaders"}, {faShowGrids, "ActionShowGrids"}, {faExit, "ActionExit"},
    };
    for (const auto& [key, name] : names)
        EXPECT_EQ(form->Action(key)->objectName(), QLatin1String(name));
    // A set drops duplicates, so its size falls below FormActionCount as soon as two actions share
    // a name. The loop also needs the enumeration to run from 0 without gaps, with an action
    // behind each value.
    QSet<QString> all;
    for (int key = 0; key < FormActionCount; ++key)
        all.insert(form->Action(TFormAction(key))->objectName());
    EXPECT_EQ(all.size(), FormActionCount) << "each action has a name of its own";
}

TEST_F(FormGridmereTest, TheFormsTextsHaveTheirRussianTexts)
{
    int count = 0;
    // The table holds the texts of the whole program. The two key prefixes pick those of the form
    // and of the spreadsheet actions, and the rest are skipped.
    for (const TuiResourceString* text : TuiLocalizer::Instance().Registered()) {
        const QString key = QLatin1String(text->Key);
        if (!key.startsWith(QLatin1String("sgmFormGridmere")) && !key.startsWith(QLatin1String("sgmSpreadSheetAction")))
            continue;
        ++count;
        // A null pointer and an empty string both count as a missing translation.
        EXPECT_TRUE(text->Russian && *text->Russian) << text->Key;
    }
    // Without this the loop could pass having checked nothing, for instance after a change of the
    // key prefixes.
    EXPECT_GT(count, FormActionCount);
    // The form reads its texts from the tables in the locale it switches on.
    auto form = Start();
    // The first comparison ties the action to the table entry, the second ties that entry to the
    // Russian word. With the first alone, both sides could be in another language and still agree.
    EXPECT_EQ(form->Action(faUndo)->text(), sgmSpreadSheetActionUndoCaption.Text());
    EXPECT_EQ(form->Action(faUndo)->text(), QStringLiteral("Отменить"));
}

TEST_F(FormGridmereTest, OpensTheFileOfTheCommandLine)
{
    auto form = Start({XlsxFixture()});
    EXPECT_TRUE(Dialogs.asked.empty()) << Dialogs.AskedTexts().join(u'|').toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("openpyxl_styles.xlsx - Gridmere"));
    EXPECT_EQ(form->CurrentFilePath(), XlsxFixture());
    EXPECT_FALSE(form->Modified());
    // An opened file enters two lists: the documents, where Hint is the full path and Caption the
    // bare name, and the folders, where Hint is the folder that holds the file.
    TuiBackstageGalleryGroup* recent = form->RecentDocumentsController()->RecentDocumentsGroup();
    ASSERT_EQ(recent->Count(), 1);
    EXPECT_EQ(recent->Items(0)->Hint, XlsxFixture());
    EXPECT_EQ(recent->Items(0)->Caption, QStringLiteral("openpyxl_styles.xlsx"));
    EXPECT_EQ(form->RecentDocumentsController()->RecentPathsGroup()->Items(0)->Hint, QFileInfo(XlsxFixture()).path());
    // The workbook is the file's, not a new one.
    TgmSpreadSheetTableView* sheet = form->SpreadSheet().ActiveSheetAsTable();
    ASSERT_NE(sheet, nullptr);
    // LastIndex is -1 on an empty sheet. Taking the larger of the two indexes accepts a file whose
    // rows are known through row records as well as one whose rows are known through cells.
    EXPECT_GE(std::max(sheet->Rows()->LastIndex(), sheet->Rows()->LastCellRow()), 0);
}

TEST_F(FormGridmereTest, ABadFileArgumentIsReportedAndANewDocumentShown)
{
    const QString bad = TempFile(QStringLiteral("bad.xlsx"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no workbook");
    file.close();
    // A package cut short is damaged, not of another format.
    const QString truncated = TempFile(QStringLiteral("truncated.xlsx"));
    QFile whole(XlsxFixture());
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile cut(truncated);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // An xlsx file is a ZIP package with its directory at the end, so the first half still begins
    // like a package but has lost that directory. size() is the length of the file and not what is
    // left to read, so it does not matter which of the two calls runs first.
    cut.write(whole.readAll().first(int(whole.size() / 2)));
    cut.close();
    // Three ways to fail: content of no known format, no file at all, and a damaged package. Each
    // round starts a new form and must end in one error message and an empty new document.
    for (const QString& argument : {bad, TempFile(QStringLiteral("missing.xlsx")), truncated}) {
        SCOPED_TRACE(argument.toStdString());
        Dialogs.asked.clear();
        auto form = Start({argument});
        ASSERT_EQ(Dialogs.asked.size(), 1u);
        const QString text = Dialogs.asked[0].Text;
        EXPECT_TRUE(text.contains(QFileInfo(argument).fileName())) << text.toStdString();
        // The message has the file on its first line and the cause on the second. value(1) gives
        // an empty string when there is no second line, so a missing cause fails the check instead
        // of reading past the list.
        EXPECT_GT(text.split(u'\n').value(1).size(), 0) << "the cause follows the file";
        if (argument == truncated) {
            EXPECT_FALSE(text.contains(sgmErrorUnsupportedDocumentFormat.Text())) << text.toStdString();
        }
        EXPECT_EQ(Dialogs.asked[0].Caption, QStringLiteral("Gridmere"));
        EXPECT_EQ(Dialogs.asked[0].Kind, mdkError);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Новый документ - Gridmere"));
        // The rounds share one configuration folder, so an entry stored by the form of an earlier
        // round would show up here too.
        EXPECT_EQ(form->RecentDocumentsController()->RecentDocumentsGroup()->Count(), 0);
        EXPECT_EQ(form->SpreadSheet().SheetCount(), 1);
    }
}

TEST_F(FormGridmereTest, ClosingAModifiedDocumentAsksToSave)
{
    const QString saved = TempFile(QStringLiteral("book.bin"));
    // HasFile decides what Yes leads to: a document with a path is saved straight to it, one
    // without goes through the Save As dialog. SaveAsChooses tells whether that dialog returns a
    // file or is cancelled. Closes is the expected result of close().
    struct TCase
    {
        const char* Name;
        bool HasFile;
        TgmMessageDialogResult Answer;
        bool SaveAsChooses;
        bool Closes;
    };
    // Take the fourth case: there is no path, so Yes opens Save As, which is cancelled. Nothing is
    // written, the window stays open and the document is still modified. In the fifth case the
    // dialog returns book.bin, so the file appears and the window closes.
    const TCase cases[] = {
        {"cancel", true, mdrCancel, false, false},
        {"no", true, mdrNo, false, true},
        {"yes, saved to its file", true, mdrYes, false, true},
        {"yes, new document, save as cancelled", false, mdrYes, false, false},
        {"yes, new document, saved as", false, mdrYes, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The third case leaves the file behind. The fourth expects it not to exist, and in the
        // fifth an existing file would bring up the question about overwriting it.
        QFile::remove(saved);
        auto form = Start();
        // This gives the document a path without writing anything; the file is still absent from
        // the disk until a save.
        if (c.HasFile)
            form->SetCurrentFilePath(saved);
        Edit(*form);
        ASSERT_TRUE(form->Modified());
        EXPECT_FALSE(form->ModifiedIndicator()->IsOff());
        Dialogs.asked.clear();
        Dialogs.answers = {c.Answer};
        // An empty name stands for a Save As dialog that was cancelled.
        Dialogs.saveFile = c.SaveAsChooses ? saved : QString();
        EXPECT_EQ(form->close(), c.Closes);
        ASSERT_GE(Dialogs.asked.size(), 1u);
        EXPECT_EQ(Dialogs.asked[0].Text, QStringLiteral("Вы хотите сохранить изменения в файле?"));
        EXPECT_EQ(Dialogs.asked[0].Caption, QStringLiteral("Завершение Gridmere"));
        EXPECT_EQ(Dialogs.asked[0].Buttons, mdbYesNoCancel);
        // The file must exist exactly when the answer was Yes and the save went through. Cancel,
        // No and a cancelled Save As must all leave the disk untouched.
        EXPECT_EQ(QFileInfo::exists(saved), c.Answer == mdrYes && c.Closes);
        // After No the window closes but the changes were not saved, so the flag stays on. It goes
        // off in the two cases that write the file.
        EXPECT_EQ(form->Modified(), !c.Closes || c.Answer == mdrNo);
        // A document that is not modified closes without a question.
        form->SetModified(false);
        Dialogs.asked.clear();
        // QWidget::close() delivers its event to a hidden window as well, so the same check serves
        // the cases where the first close went through and those where it was refused.
        EXPECT_TRUE(form->close());
        EXPECT_TRUE(Dialogs.asked.empty());
    }
}

TEST_F(FormGridmereTest, NewAfterAnEditAnsweredNoStartsAnEmptyDocument)
{
    auto form = Start({XlsxFixture()});
    Edit(*form);
    Dialogs.answers = {mdrNo};
    // The action runs synchronously: the question, the scripted answer and the new document are
    // all done when trigger() returns. The wording of the question differs from the one asked on
    // closing.
    form->Action(faNewDocument)->trigger();
    ASSERT_EQ(Dialogs.asked.size(), 1u);
    EXPECT_EQ(Dialogs.asked[0].Text, QStringLiteral("Документ изменен. Хотите сохранить документ?"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Новый документ - Gridmere"));
    EXPECT_EQ(form->SpreadSheet().SheetCount(), 1);
    EXPECT_FALSE(form->Modified());
    EXPECT_TRUE(form->ModifiedIndicator()->IsOff());
    // A new document has no file: Save asks for one.
    form->Action(faSaveDocument)->trigger();
    // saveFile is empty here, so the dialog is counted and then cancelled, and the document goes
    // on without a path for the next part.
    EXPECT_EQ(Dialogs.saveShown, 1);

    // Cancel leaves everything as it was.
    form->SetCurrentFilePath(XlsxFixture());
    Edit(*form);
    Dialogs.answers = {mdrCancel};
    // Cancel must stop the command before anything is dropped, so both the path and the modified
    // flag are looked at afterwards.
    form->gmSpreadSheetNewDocumentExecute();
    EXPECT_EQ(form->CurrentFilePath(), XlsxFixture());
    EXPECT_TRUE(form->Modified());
}

TEST_F(FormGridmereTest, OpenAfterAnEditSavesFirstWhenAskedTo)
{
    auto form = Start();
    Edit(*form);
    // Yes, and the Save As dialog is cancelled: no open dialog follows.
    Dialogs.answers = {mdrYes};
    // The steps form a chain: question, Save As, open dialog. A break in it ends the command,
    // because going on would lose the changes the user has just asked to keep.
    form->gmSpreadSheetOpenDocumentExecute();
    EXPECT_EQ(Dialogs.saveShown, 1);
    EXPECT_EQ(Dialogs.openShown, 0);
    EXPECT_TRUE(form->Modified());
    // Yes, saved: the open dialog comes and its file opens.
    const QString saved = TempFile(QStringLiteral("first.bin"));
    Dialogs.answers = {mdrYes};
    Dialogs.saveFile = saved;
    // The two dialogs get different files: first.bin takes the old document, the workbook replaces
    // it. Afterwards the path must be the workbook's, and the modified flag must be off.
    Dialogs.openFile = XlsxFixture();
    form->gmSpreadSheetOpenDocumentExecute();
    EXPECT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(Dialogs.openShown, 1);
    EXPECT_EQ(form->CurrentFilePath(), XlsxFixture());
    EXPECT_FALSE(form->Modified());
    // A saved document is not in the recent list; an opened one is.
    TuiBackstageGalleryGroup* recent = form->RecentDocumentsController()->RecentDocumentsGroup();
    ASSERT_EQ(recent->Count(), 1);
    EXPECT_EQ(recent->Items(0)->Hint, XlsxFixture());
}

TEST_F(FormGridmereTest, SaveAsOverAnExistingFileAsks)
{
    const QString target = TempFile(QStringLiteral("existing.bin"));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    auto form = Start();
    Edit(*form);
    Dialogs.saveFile = target;
    Dialogs.answers = {mdrNo};
    // The name comes from the dialog, the file exists, and the answer to the overwrite question is
    // No. That counts as not saved at all: the old bytes, the modified flag and the empty path all
    // have to stay.
    form->gmSpreadSheetSaveDocumentAsExecute();
    ASSERT_EQ(Dialogs.asked.size(), 1u);
    EXPECT_TRUE(Dialogs.asked[0].Text.contains(QStringLiteral("existing.bin")));
    EXPECT_EQ(Dialogs.asked[0].Buttons, mdbYesNo);
    EXPECT_EQ(Bytes(target), QByteArray("keep me"));
    EXPECT_TRUE(form->Modified());
    EXPECT_TRUE(form->CurrentFilePath().isEmpty());

    Dialogs.answers = {mdrYes};
    form->gmSpreadSheetSaveDocumentAsExecute();
    // This shows that the file was rewritten, not that its content is right; opening it again at
    // the end of the test covers that.
    EXPECT_NE(Bytes(target), QByteArray("keep me"));
    EXPECT_EQ(form->CurrentFilePath(), target);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("existing.bin - Gridmere"));
    EXPECT_FALSE(form->Modified());
    // The saved file opens again.
    EXPECT_TRUE(form->OpenDocumentFile(target));
}

TEST_F(FormGridmereTest, SaveAsPicksTheFormatOfTheChosenFilterWhenTwoShareAnExtension)
{
    // Gives the position of a format in the list of the save dialog, which is the number a chosen
    // filter is reported by. The repository ends its list with a null format, which ends the loop;
    // a format that is not offered gives -1.
    auto filterOf = [](TgmSpreadSheetCustomFormatClass AFormat) {
        for (int i = 0; TgmSpreadSheetCustomFormatClass format = gmSpreadSheetFormatsRepository()->SaveDialogFormat(i); ++i)
            if (format == AFormat)
                return i;
        return -1;
    };
    struct TCase
    {
        const char* Name;
        TgmSpreadSheetCustomFormatClass Format;
        const char* Starts;
        bool Modified;
    };
    // The files all begin with the same XML declaration, so the part after the line break tells
    // them apart: a Workbook element for one format, a stylesheet instruction for the other. A
    // shorter expected start would pass for both.
    const TCase cases[] = {
        {"xmlss.xml", TgmSpreadSheetXMLSSFormat::Class(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Workbook", false},
        {"document.xml", TgmSpreadSheetXMLFormat::Class(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<?xml-stylesheet", false},
        // Without a chosen filter the name decides: XML Spreadsheet.
        {"plain.xml", nullptr, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Workbook", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto form = Start();
        Edit(*form);
        Dialogs.saveFile = TempFile(QString::fromLatin1(c.Name));
        // -1 means that the dialog reported no chosen filter.
        Dialogs.saveFilter = c.Format ? filterOf(c.Format) : -1;
        if (c.Format) {
            ASSERT_GE(Dialogs.saveFilter, 0);
        }
        form->gmSpreadSheetSaveDocumentAsExecute();
        EXPECT_TRUE(Bytes(Dialogs.saveFile).startsWith(c.Starts)) << Bytes(Dialogs.saveFile).left(120).constData();
        EXPECT_EQ(form->Modified(), c.Modified);
        // Save keeps the chosen format for the file.
        Edit(*form);
        // By its name alone "document.xml" would be saved as XML Spreadsheet, as the "plain.xml"
        // case shows. Plain Save must therefore remember the format picked in the dialog and not
        // work it out from the extension again.
        form->gmSpreadSheetSaveDocumentExecute();
        EXPECT_TRUE(Bytes(Dialogs.saveFile).startsWith(c.Starts));
    }
    Dialogs.saveFilter = -1;
}

TEST_F(FormGridmereTest, AFailingSaveIsReportedAndTheDocumentStaysModified)
{
    const QString existing = TempFile(QStringLiteral("old.bin"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old content");
    file.close();
    struct TCase
    {
        const char* Name;
        QString Target;
    };
    // The first target fails because no format answers to its extension, the second because there
    // is no folder to write into. Both must be reported in the same way and leave the document
    // without a path.
    const TCase cases[] = {
        {"unknown extension", TempFile(QStringLiteral("book.unknown"))},
        {"folder missing", TempFile(QStringLiteral("no/such/folder/book.bin"))},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto form = Start();
        Edit(*form);
        Dialogs.asked.clear();
        Dialogs.saveFile = c.Target;
        form->gmSpreadSheetSaveDocumentAsExecute();
        ASSERT_EQ(Dialogs.asked.size(), 1u);
        EXPECT_EQ(Dialogs.asked[0].Kind, mdkError);
        EXPECT_TRUE(Dialogs.asked[0].Text.startsWith(QStringLiteral("Не удалось сохранить документ")));
        EXPECT_TRUE(form->Modified());
        EXPECT_FALSE(form->ModifiedIndicator()->IsOff());
        EXPECT_TRUE(form->CurrentFilePath().isEmpty());
    }
    {
        // No extension gets the default one, ".xls", which is written.
        auto form = Start();
        Edit(*form);
        Dialogs.asked.clear();
        Dialogs.saveFile = TempFile(QStringLiteral("book"));
        form->gmSpreadSheetSaveDocumentAsExecute();
        EXPECT_TRUE(Dialogs.asked.empty());
        // The name given was "book"; the file on disk must carry the added extension, and no
        // question or error may come up on the way.
        EXPECT_TRUE(QFileInfo::exists(TempFile(QStringLiteral("book.xls"))));
        EXPECT_FALSE(form->Modified());
    }
    // Saving over a file through a failing format leaves the file as it was.
    auto form = Start();
    form->SetCurrentFilePath(existing);
    Edit(*form);
    // Taking the write right from the folder stops files from being created or replaced in it,
    // while old.bin itself could still be written to. The save is expected to fail under these
    // rights and leave the old bytes in place.
    QFile::setPermissions(FHome.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    Dialogs.asked.clear();
    form->gmSpreadSheetSaveDocumentExecute();
    // The right is given back before any check runs, so that the folder can be written to and
    // emptied again whatever the checks find.
    QFile::setPermissions(FHome.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (geteuid() != 0) { // permissions do not stop root
        EXPECT_EQ(Dialogs.asked.size(), 1u);
        EXPECT_TRUE(form->Modified());
        EXPECT_EQ(Bytes(existing), QByteArray("old content"));
    }
}

// A save in a format that keeps the active sheet only is a save all the
// same: the user chose the format, and the next command must not ask again.
TEST_F(FormGridmereTest, SavingToAOneSheetFormatLeavesTheDocumentUnmodified)
{
    TOneSheetFormat csv;
    csv.Register();
    auto form = Start();
    Edit(*form);
    Dialogs.saveFile = TempFile(QStringLiteral("sheet.csv"));
    form->gmSpreadSheetSaveDocumentAsExecute();
    // The repository of formats is shared by the whole program. The format is taken out as soon as
    // the save is done, while the object still exists, so that later tests do not come across it.
    csv.Unregister();
    EXPECT_TRUE(QFileInfo::exists(Dialogs.saveFile));
    EXPECT_TRUE(Dialogs.asked.empty());
    EXPECT_EQ(form->CurrentFilePath(), Dialogs.saveFile);
    EXPECT_FALSE(form->Modified());
}

TEST_F(FormGridmereTest, EveryHistoryChangeMarksTheDocumentModified)
{
    auto form = Start({XlsxFixture()});
    EXPECT_FALSE(form->Modified());
    Edit(*form);
    // A second change while the flag is already on must leave it on; a flag that toggled would be
    // off again after this line.
    Edit(*form);
    EXPECT_TRUE(form->Modified());
    form->SetModified(false);
    EXPECT_TRUE(form->ModifiedIndicator()->IsOff());
}

TEST_F(FormGridmereTest, StatusBarShowsTheFocusedCellInA1Style)
{
    auto form = Start();
    TgmSpreadSheetTableView* sheet = form->SpreadSheet().ActiveSheetAsTable();
    struct TCase
    {
        int Row, Column;
        const char* Address;
    };
    // Rows and columns count from 0, the address from 1: row 11 and column 2 give C12. The middle
    // case is the last cell of a sheet of 1048576 rows and 16384 columns. A1 comes last because
    // the bar shows it from the start, so in first place it would prove nothing.
    for (const TCase& c : {TCase{11, 2, "C12"}, TCase{1048575, 16383, "XFD1048576"}, TCase{0, 0, "A1"}}) {
        sheet->Selection()->SelectCell(c.Row, c.Column);
        EXPECT_EQ(form->StatusText()->text(), QLatin1String(c.Address));
    }
    form->SpreadSheet().OptionsView()->SetR1C1Reference(true);
    sheet->Selection()->SelectCell(3, 3);
    // Row 3 and column 3 are shown as D4 although the sheet itself now uses R1C1 references; the
    // status bar does not follow that option.
    EXPECT_EQ(form->StatusText()->text(), QStringLiteral("D4"));
}

// A load or a save that runs past half a second shows the workbook's
// progress in the status bar as it moves; the bar is gone once the operation
// ends, however it ends, and a quick one never shows it. The clock is the
// test's: every look at it is 200 ms later.
TEST_F(FormGridmereTest, ALongLoadOrSaveShowsItsProgressInTheStatusBar)
{
    auto form = Start();
    // Several sheets: the native format reports a step for each.
    for (int i = 2; i <= 8; ++i)
        form->SpreadSheet().AddSheet(QStringLiteral("Sheet%1").arg(i), &TgmSpreadSheetTableView::Create);
    QProgressBar* bar = form->FileProgress().Bar();
    ASSERT_TRUE(bar->isHidden());
    qint64 now = 0;
    int step = 200;
    // The clock holds references, so a case can reset now and change step without installing it
    // again. With step 200 it reads 200, 400, 600, 800, and at 800 more than half a second has
    // gone by since the first reading. With step 0 time stands still.
    form->FileProgress().SetClock([&now, &step] { return now += step; });
    // What the bar looked like at one progress report: whether it was hidden, the value it showed,
    // the percentage reported and its left edge. The checks run over these records after the
    // operation, when the bar itself is hidden again.
    struct TSeen
    {
        bool Hidden;
        int Shown;
        int Percent;
        int Left;
    };
    std::vector<TSeen> seen;
    // The number of the report, counted from 1, at which the handler ends the operation. The count
    // is at least 1 when it is compared, so -1 never matches.
    int throwAt = -1;
    // The workbook's own handler goes on being called, after the bar moved.
    form->SpreadSheet().OnProgress = [&](TgmCustomSpreadSheet*, int APercent) {
        seen.push_back({bar->isHidden(), bar->value(), APercent, bar->x()});
        // The record is added before the comparison, so the report that throws is itself in the
        // list. EuiAbort ends a load without a message, which is why each case can expect that
        // nothing was asked.
        if (int(seen.size()) == throwAt)
            throw EuiAbort(QString());
    };
    const QString file = TempFile(QStringLiteral("book.bin"));
    Dialogs.saveFile = file;
    // Run does the operation and returns true when it ended as the case expects, so the load that
    // is made to fail negates its result. Shows tells whether the bar should have appeared at some
    // point.
    struct TCase
    {
        const char* Name;
        int Step;
        int ThrowAt;
        std::function<bool()> Run;
        bool Shows;
    };
    // The save must come first, because it writes the file that the other cases load. In the last
    // case the handler throws at the sixth report, late enough for the bar to be up at 200 ms a
    // look, so hiding it after a failure is tested too.
    const TCase cases[] = {
        {"save", 200, -1, [&] {
             form->gmSpreadSheetSaveDocumentAsExecute();
             return QFileInfo::exists(file);
         }, true},
        {"load", 200, -1, [&] { return form->OpenDocumentFile(file); }, true},
        {"quick load", 0, -1, [&] { return form->OpenDocumentFile(file); }, false},
        {"load that fails once shown", 200, 6, [&] { return !form->OpenDocumentFile(file); }, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        seen.clear();
        now = 0;
        step = c.Step;
        throwAt = c.ThrowAt;
        EXPECT_TRUE(c.Run());
        // front() needs at least one record, and the bar needs several looks at the clock before
        // half a second has passed.
        ASSERT_GE(seen.size(), 4u);
        EXPECT_TRUE(seen.front().Hidden) << "not before half a second";
        // When the bar never appeared this is end(): the comparison with Shows gives false and the
        // loop below has nothing to visit.
        const auto shown = std::find_if(seen.begin(), seen.end(), [](const TSeen& s) { return !s.Hidden; });
        EXPECT_EQ(shown != seen.end(), c.Shows);
        for (auto at = shown; at != seen.end(); ++at) {
            EXPECT_FALSE(at->Hidden) << "shown, it stays until the end";
            EXPECT_EQ(at->Shown, at->Percent);
            // A bar that had been made visible but not laid out yet would still have its old
            // position. Asking for the left edge at each report shows that the layout does not
            // wait for the event loop.
            EXPECT_GT(at->Left, form->StatusText()->geometry().right()) << "laid out at once, after the texts";
        }
        EXPECT_TRUE(bar->isHidden());
        EXPECT_TRUE(Dialogs.asked.empty()) << Dialogs.AskedTexts().join(u'|').toStdString();
    }
    // The workbook's handler is its own again.
    seen.clear();
    throwAt = -1;
    // One direct call must add one record. That shows the test's handler is back in place after
    // the operations, the failed one included, and is called once.
    form->SpreadSheet().OnProgress(&form->SpreadSheet(), 50);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(FormGridmereTest, RecentDocumentsAreKeptInTheConfigurationFolder)
{
    {
        auto form = Start({XlsxFixture()});
    }
    // The block above has ended the form, so the file is read after the form has finished with it.
    // The entries are numbered from "0", and each value is a full path.
    const TuiIniFile ini(ConfigFolder() + QStringLiteral("/XRecentDocuments.ini"));
    ASSERT_TRUE(ini.Loaded());
    EXPECT_EQ(ini.ReadString(QStringLiteral("RecentDocuments"), QStringLiteral("0")), XlsxFixture());
    EXPECT_TRUE(QFileInfo::exists(ConfigFolder() + QStringLiteral("/XConfig.ini")));
    // The next start shows them again, and a click on one opens it.
    auto form = Start();
    TuiBackstageGalleryGroup* recent = form->RecentDocumentsController()->RecentDocumentsGroup();
    ASSERT_EQ(recent->Count(), 1);
    form->BackstageView()->Popup();
    form->bvgcRecentDocumentsItemClick(recent->Items(0));
    EXPECT_EQ(form->CurrentFilePath(), XlsxFixture());
    EXPECT_FALSE(form->BackstageView()->IsShown());
}

TEST_F(FormGridmereTest, BackstageMenuButtonsHoldTheirCaptions)
{
    auto form = Start();
    form->BackstageView()->Popup();
    // Lets the pending layout run; before that the button widths are not the final ones.
    QApplication::processEvents();
    int captions = 0;
    for (QToolButton* button : form->BackstageView()->findChildren<QToolButton*>()) {
        // Counted are buttons that show nothing but text. isVisibleTo() asks whether a button
        // would be seen with the view open, so those on pages not in front drop out.
        if (!button->isVisibleTo(form->BackstageView()) || button->text().isEmpty() ||
            button->toolButtonStyle() != Qt::ToolButtonTextOnly)
            continue;
        ++captions;
        // The caption after the 16-pixel indent, within the button.
        EXPECT_LE(16 + button->fontMetrics().horizontalAdvance(button->text().remove(u'&')), button->width())
            << button->text().toStdString();
    }
    // Makes sure that the filter above left something to measure.
    EXPECT_GE(captions, 8);
}

TEST_F(FormGridmereTest, BackstageViewOffersRecentDocumentsOnOpenAndFoldersOnSaveAs)
{
    auto form = Start();
    TuiBackstageView* view = form->BackstageView();
    view->Popup();
    view->SetActiveTab(form->OpenTab());
    // The panes are found by object name and dereferenced without a check, so renaming them in the
    // form must be followed here.
    auto* documents = form->findChild<QWidget*>(QStringLiteral("gbRecentDocumentsPane"));
    auto* paths = form->findChild<QWidget*>(QStringLiteral("gbRecentPathsPane"));
    auto* locations = form->findChild<QListWidget*>(QStringLiteral("bvgcLocations"));
    EXPECT_FALSE(documents->isHidden());
    EXPECT_TRUE(paths->isHidden());
    view->SetActiveTab(form->SaveAsTab());
    EXPECT_TRUE(locations->item(0)->isHidden());
    EXPECT_TRUE(documents->isHidden());
    EXPECT_FALSE(paths->isHidden());
    // A folder on the Save As tab saves into it.
    const QString folder = FHome.path();
    // Adding a document also lists its folder. The file x.bin need not exist; it is there to bring
    // its folder into the list of paths.
    form->RecentDocumentsController()->Add(folder + QStringLiteral("/x.bin"));
    Dialogs.saveFile.clear();
    form->bvgcCurrentFolderItemClick(form->RecentDocumentsController()->RecentPathsGroup()->Items(0));
    EXPECT_EQ(Dialogs.saveShown, 1);
    // On the Save As tab the view closes although the dialog was cancelled. On the Open tab below
    // it stays open when no file was picked.
    EXPECT_FALSE(view->IsShown());
    // On the Open tab a folder opens the open dialog there.
    view->Popup();
    view->SetActiveTab(form->OpenTab());
    form->bvgcCurrentFolderItemClick(form->RecentDocumentsController()->RecentPathsGroup()->Items(0));
    EXPECT_EQ(Dialogs.openShown, 1);
    EXPECT_EQ(Dialogs.openFolder, folder);
    EXPECT_TRUE(view->IsShown()) << "nothing was opened";
}

TEST_F(FormGridmereTest, GalleryClicksDoNothingBeforeTheFormIsShown)
{
    TFormGridmere form({}, Services);
    form.RecentDocumentsController()->Add(XlsxFixture());
    // The list is filled by hand first, so there is a real item to click; the path stays empty
    // because the form is not prepared until it is shown.
    form.bvgcRecentDocumentsItemClick(form.RecentDocumentsController()->RecentDocumentsGroup()->Items(0));
    EXPECT_TRUE(form.CurrentFilePath().isEmpty());
    EXPECT_FALSE(form.Prepared());
}

TEST_F(FormGridmereTest, ColourGalleriesShowTheirColourUnderThePicture)
{
    QImage picture(32, 32, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the last check on the glyph needs a spot known to
    // be transparent.
    picture.fill(Qt::transparent);
    for (int x = 0; x < 32; ++x)
        picture.setPixelColor(x, 30, Qt::black); // a line the strip must not hide
    const QImage glyph = gmDrawColorGlyph(picture, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(glyph.size(), QSize(32, 32));
    // 32 pixels at a ratio of 2 make a picture that is 16 units wide on screen.
    EXPECT_EQ(glyph.devicePixelRatio(), 2.0);
    // Three heights of one column: row 26 lies in the colour strip, row 30 has the black line of
    // the picture drawn over the strip, and row 10 is above the strip and stays transparent.
    EXPECT_EQ(glyph.pixelColor(5, 26), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(glyph.pixelColor(5, 30), QColor(Qt::black));
    EXPECT_EQ(glyph.pixelColor(5, 10).alpha(), 0);

    auto form = Start();
    EXPECT_EQ(form->FontColorGallery()->Color(), QColor(Qt::black));
    EXPECT_EQ(form->FillColorGallery()->Color(), QColor(Qt::white));
    EXPECT_FALSE(form->FillColorGallery()->icon().isNull());
}

} // namespace

namespace {

TEST_F(FormGridmereTest, RibbonGlyphsAreVectorsDrawnAtEverySize)
{
    for (int i = 0; i < rgGlyphCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(QSvgRenderer(gmRibbonGlyphSvg(TRibbonGlyph(i))).isValid());
        const QIcon icon = gmRibbonGlyph(TRibbonGlyph(i));
        for (const qreal scale : {1.0, 3.0}) {
            // Drawn for the screen's scale, not blown up from a small picture.
            const QImage image = icon.pixmap(QSize(16, 16), scale).toImage();
            // A 16 by 16 icon at scale 3 must come back as 48 by 48 real pixels.
            EXPECT_EQ(image.size(), QSize(16, 16) * scale);
            // Counts the pixels that are more than half opaque, each comparison adding 0 or 1.
            // More than a twentieth must be inked: of 256 pixels at least 13, of 2304 at least
            // 116. An empty picture would pass the size check but not this one.
            int inked = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    inked += image.pixelColor(x, y).alpha() > 128;
            EXPECT_GT(inked, image.width() * image.height() / 20) << scale;
        }
    }
    // Every button of the ribbon shows a picture, the large ones above all.
    auto form = Start();
    for (int t = 0; t < form->Ribbon()->TabCount(); ++t)
        for (TuiRibbonGroup* group : form->Ribbon()->Tab(t)->Groups())
            for (QWidget* item : group->Items()) {
                // Groups also hold items that are not buttons; the cast gives null for them and
                // they are passed over.
                if (auto* button = qobject_cast<QToolButton*>(item)) {
                    EXPECT_FALSE(button->icon().isNull()) << button->text().toStdString();
                }
            }
}

// The rectangles of what a ribbon tab shows, in the ribbon's coordinates:
// each button, box and group caption, and the button of a collapsed group.
// A button's rectangle must hold its caption.
std::vector<std::pair<QString, QRect>> RibbonItemRects(TuiRibbon& ARibbon, TuiRibbonTab& ATab)
{
    std::vector<std::pair<QString, QRect>> rects;
    // The widgets have different parents, so their own positions cannot be compared. Each is
    // mapped to the ribbon's coordinates, and hidden ones are left out.
    auto add = [&](const QString& AName, QWidget* AWidget) {
        if (AWidget->isVisibleTo(&ARibbon))
            rects.emplace_back(AName, QRect(AWidget->mapTo(&ARibbon, QPoint(0, 0)), AWidget->size()));
    };
    // The "&" is removed from a copy of the text because it marks the access key and takes no
    // room. Under the icon the text has the whole width; beside it the icon takes its share, so a
    // 16-pixel icon with a 60-pixel text needs 76 pixels. Other styles are not measured.
    auto captionFits = [](QToolButton* AButton) {
        const int text = AButton->fontMetrics().horizontalAdvance(AButton->text().remove(u'&'));
        switch (AButton->toolButtonStyle()) {
        case Qt::ToolButtonTextUnderIcon:
            return text <= AButton->width();
        case Qt::ToolButtonTextBesideIcon:
            return AButton->iconSize().width() + text <= AButton->width();
        default:
            return true;
        }
    };
    for (TuiRibbonGroup* group : ATab.Groups()) {
        if (!group->isVisibleTo(&ARibbon))
            continue;
        // The items of a collapsed group sit in its drop-down and take no room on the ribbon, so
        // its button stands for the whole group.
        if (group->Collapsed()) {
            add(group->Caption(), group->CollapsedButton());
            EXPECT_TRUE(captionFits(group->CollapsedButton())) << group->Caption().toStdString();
            continue;
        }
        // With an empty name and direct children alone, this finds the first label placed in the
        // group itself, which serves as its caption. A second label put there before it would be
        // measured instead.
        add(group->Caption(), group->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly));
        for (QWidget* item : group->Items()) {
            // The name serves the failure messages and has no part in the checks.
            add(item->toolTip().isEmpty() ? item->objectName() : item->toolTip(), item);
            if (auto* button = qobject_cast<QToolButton*>(item)) {
                EXPECT_TRUE(captionFits(button)) << button->text().toStdString() << " in " << button->width();
            }
        }
    }
    return rects;
}

TEST_F(FormGridmereTest, RibbonLabelsNeverOverlapAsTheWindowNarrows)
{
    auto form = Start();
    for (const int width : {1600, 1224, 1024, 800}) {
        form->resize(width, 820);
        QApplication::processEvents();
        // A minimum size of the window would hold the resize back, and the checks below would then
        // run for another width than the one they report.
        ASSERT_EQ(form->width(), width);
        for (int t = 0; t < form->Ribbon()->TabCount(); ++t) {
            TuiRibbonTab* tab = form->Ribbon()->Tab(t);
            if (!tab->IsTabVisible())
                continue;
            form->Ribbon()->SetActiveTab(tab);
            QApplication::processEvents();
            SCOPED_TRACE(tab->Caption().toStdString() + " at " + std::to_string(width));
            const auto rects = RibbonItemRects(*form->Ribbon(), *tab);
            EXPECT_FALSE(rects.empty());
            const QRect page(tab->mapTo(form->Ribbon(), QPoint(0, 0)), tab->size());
            // Each rectangle must lie within the tab page, and each pair is compared once, since j
            // starts after i. Rectangles that merely touch do not intersect: pixels 0 to 9 and 10
            // to 19 have none in common.
            for (size_t i = 0; i < rects.size(); ++i) {
                EXPECT_TRUE(page.contains(rects[i].second)) << rects[i].first.toStdString() << " is cut off";
                for (size_t j = i + 1; j < rects.size(); ++j)
                    EXPECT_FALSE(rects[i].second.intersects(rects[j].second))
                        << rects[i].first.toStdString() << " overlaps " << rects[j].first.toStdString();
            }
        }
    }
    // Wide enough, every group of the home tab is open; narrower, some
    // collapse into buttons that drop their items down.
    TuiRibbonTab* home = form->Ribbon()->Tab(1);
    // Events are processed twice because the resize and the change of tab each lead to a new
    // layout, and whether a group is collapsed is known after that. The result is the number of
    // collapsed groups; the last call of this test is made for the resize alone.
    auto collapsedAt = [&form, home](int AWidth) {
        form->resize(AWidth, 820);
        QApplication::processEvents();
        form->Ribbon()->SetActiveTab(home);
        QApplication::processEvents();
        int count = 0;
        for (TuiRibbonGroup* group : home->Groups())
            count += group->Collapsed();
        return count;
    };
    EXPECT_EQ(collapsedAt(1900), 0);
    const int at1224 = collapsedAt(1224);
    EXPECT_GT(at1224, 0);
    // The window stays 800 wide after this call, and the steps below rely on it to find the last
    // group collapsed.
    EXPECT_GT(collapsedAt(800), at1224);
    TuiRibbonGroup* last = home->Groups().back();
    ASSERT_TRUE(last->Collapsed());
    last->CollapsedButton()->click();
    auto* popup = last->findChild<QFrame*>(QStringLiteral("RibbonGroupPopup"));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    // The items of the group have moved into the drop-down and are really on screen there, not
    // merely marked as visible.
    EXPECT_TRUE(last->Items().front()->isVisible());
    // A command run from the drop-down (here, one of its buttons' menus)
    // closes it.
    auto* button = qobject_cast<QToolButton*>(last->Items().front());
    ASSERT_NE(button, nullptr);
    // The signal is sent by hand in place of picking an entry from the button's menu.
    Q_EMIT button->triggered(button->defaultAction());
    EXPECT_FALSE(popup->isVisible());
    // Wide again, it opens in place.
    collapsedAt(1900);
    EXPECT_FALSE(last->Collapsed());
    EXPECT_TRUE(last->Items().front()->isVisibleTo(form.get()));
}

TEST_F(FormGridmereTest, StatusBarShowsTheKeyboardLocksAndHints)
{
    auto form = Start();
    // The source takes the place of the real keyboard, so the result does not depend on the locks
    // of the machine that runs the test. A label is enabled while its lock is on, and the labels
    // must follow a new source at once.
    form->StatusBar()->SetKeyboardLockSource([](TuiKeyboardLock ALock) { return ALock == klNumLock; });
    EXPECT_FALSE(form->StatusBar()->KeyboardStateLabel(klCapsLock)->isEnabled());
    EXPECT_TRUE(form->StatusBar()->KeyboardStateLabel(klNumLock)->isEnabled());
    EXPECT_FALSE(form->StatusBar()->KeyboardStateLabel(klScrollLock)->isEnabled());
    EXPECT_EQ(form->StatusBar()->PanelCount(), 5);
    // The first panel shows the hint of what the mouse is over, then the address again.
    QStatusTipEvent tip(QStringLiteral("Сохранить документ"));
    QApplication::sendEvent(form.get(), &tip);
    EXPECT_EQ(form->StatusText()->text(), QStringLiteral("Сохранить документ"));
    // The braces matter: with round brackets the line would declare a function. The empty text
    // stands for the mouse leaving what it was over, and the address comes back.
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(form.get(), &none);
    EXPECT_EQ(form->StatusText()->text(), QStringLiteral("A1"));
}

} // namespace

namespace {

TEST_F(FormGridmereTest, AConfigurationFolderThatCannotBeMadeDoesNotStopTheProgram)
{
    // The data folder's place is taken by a file.
    QFile blocker(DataHome());
    // Opening for writing creates the file. With a plain file in this place no folder can be made
    // beneath it.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    {
        auto form = Start({XlsxFixture()});
        EXPECT_TRUE(form->ConfigFolder().isEmpty());
        EXPECT_EQ(form->CurrentFilePath(), XlsxFixture());
        // The recent list goes on working in memory though there is nowhere to store it.
        EXPECT_EQ(form->RecentDocumentsController()->RecentDocumentsGroup()->Count(), 1);
    }
    // Checked after the block, so the end of the form, where it might still try to store its
    // state, is covered as well.
    EXPECT_TRUE(QFileInfo(DataHome()).isFile());
}

} // namespace

namespace {

// sendEvent delivers the event to the widget before it returns and does not take it over, so the
// event can live on the stack.
void SendKey(QWidget* AWidget, QEvent::Type AType, int AKey, Qt::KeyboardModifiers AModifiers, const QString& AText = {})
{
    QKeyEvent event(AType, AKey, AModifiers, AText);
    QApplication::sendEvent(AWidget, &event);
}

// A press and release as the keyboard sends them to the focused widget.
void TypeKey(int AKey, Qt::KeyboardModifiers AModifiers = {}, const QString& AText = {})
{
    // The focused widget is asked for again on release, because the press may have moved the
    // focus, for example into a cell editor. Some widget must have the focus, which the test
    // asserts before it types.
    SendKey(QApplication::focusWidget(), QEvent::KeyPress, AKey, AModifiers, AText);
    SendKey(QApplication::focusWidget(), QEvent::KeyRelease, AKey, AModifiers, AText);
}

// The two button arguments differ in meaning: the first is the button that changed, the second
// those held down after the event. So the left button is in both for the press, and none is held
// at the release.
void Click(QWidget* AWidget, const QPoint& APoint)
{
    const QPointF global = AWidget->mapToGlobal(QPointF(APoint));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(APoint), global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(AWidget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(APoint), global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(AWidget, &release);
}

} // namespace

// Ctrl released after Ctrl+O used to show the hint of a cell element the
// undo had already freed.
TEST_F(FormGridmereTest, UndoOfALongTextThenOpenKeepsTheSheetWhole)
{
    auto form = Start();
    TgmSpreadSheetControl* control = form->SpreadSheetControl();
    form->activateWindow();
    control->setFocus();
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    TgmSpreadSheetTableView* sheet = form->SpreadSheet().ActiveSheetAsTable();
    Click(control, QPoint(150, 70));
    // The click position depends on the size of the headers, rows and columns. These assertions
    // make sure it hit B3, row 2 and column 1 from 0, before the test types into it.
    ASSERT_EQ(sheet->Selection()->FocusedRow(), 2);
    ASSERT_EQ(sheet->Selection()->FocusedColumn(), 1);
    const QString text = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789abcdefghij");
    // Qt numbers the keys for digits and for letters consecutively, so "3" becomes Key_0 + 3 and
    // "c" becomes Key_A + 2. The text holds small letters and digits, which is what this mapping
    // covers.
    for (QChar c : text)
        TypeKey(c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.unicode() - 'a'), {}, QString(c));
    TypeKey(Qt::Key_Return);
    // repaint() paints at once and does not wait for the event loop, so the long text has been
    // drawn before the undo takes it away.
    control->repaint();
    ASSERT_NE(sheet->Cells(2, 1), nullptr);
    EXPECT_EQ(sheet->Cells(2, 1)->GetAsString(), text);
    TypeKey(Qt::Key_Z, Qt::ControlModifier);
    // The undo may remove the cell or leave it without content; both count as undone.
    EXPECT_TRUE(sheet->Cells(2, 1) == nullptr || sheet->Cells(2, 1)->GetAsString().isEmpty());
    // The open dialog lets the sheet repaint before Ctrl comes up.
    SendKey(QApplication::focusWidget(), QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    // The answer is there for the question about unsaved changes, so that the command goes on to
    // the open dialog.
    Dialogs.answers.push_back(mdrNo);
    form->gmSpreadSheetOpenDocumentExecute();
    control->repaint();
    // The modifiers of a key event are those left after it, hence none when Ctrl comes up.
    SendKey(QApplication::focusWidget(), QEvent::KeyRelease, Qt::Key_Control, {});
    EXPECT_EQ(Dialogs.openShown, 1);
}

// A save that would lose what the opened file held asks once; No keeps the
// file unwritten, Yes saves, and later saves ask nothing.
TEST_F(FormGridmereTest, SavingAFileWithUnkeptContentAsksOnce)
{
    auto form = Start({Fixture("xlsx/reader/openpyxl_unkept.xlsx")});
    ASSERT_TRUE(Dialogs.asked.empty());
    // A copy taken before any save, because the text of the expected question is built from it
    // later.
    const TgmSpreadSheetUnkeptContent unkept = form->SpreadSheet().UnkeptContent();
    ASSERT_FALSE(unkept.IsEmpty());
    Dialogs.saveFile = TempFile(QStringLiteral("copy.xlsx"));
    Dialogs.answers = {mdrNo};
    form->gmSpreadSheetSaveDocumentAsExecute();
    ASSERT_EQ(Dialogs.asked.size(), 1u);
    EXPECT_EQ(Dialogs.asked[0].Text, gmUnkeptContentQuestion(QStringLiteral("openpyxl_unkept.xlsx"), unkept));
    EXPECT_EQ(Dialogs.asked[0].Buttons, mdbYesNo);
    EXPECT_EQ(Dialogs.saveFolder, QFileInfo(Fixture("xlsx/reader/openpyxl_unkept.xlsx")).absolutePath())
        << "Save As starts in the document's folder";
    // No must leave no trace: no copy on disk, and the document still belongs to the file it was
    // opened from.
    EXPECT_FALSE(QFileInfo::exists(Dialogs.saveFile));
    EXPECT_EQ(form->CurrentFilePath(), Fixture("xlsx/reader/openpyxl_unkept.xlsx"));
    Dialogs.answers = {mdrYes};
    form->gmSpreadSheetSaveDocumentAsExecute();
    // The record is not cleared in this test, so 2 is the first question plus this one. The copy
    // did not exist before, so no question about overwriting is among them.
    EXPECT_EQ(Dialogs.asked.size(), 2u);
    EXPECT_TRUE(QFileInfo::exists(Dialogs.saveFile));
    form->gmSpreadSheetSaveDocumentExecute();
    EXPECT_EQ(Dialogs.asked.size(), 2u) << "asked once";
}

// A wrong password is told and asked again; Cancel ends the open quietly.
TEST_F(FormGridmereTest, AWrongPasswordAsksAgainUntilCancelled)
{
    const QString encrypted = Fixture("ole/agile-encrypted.xlsx");
    auto form = Start();
    // The passwords are handed out in order: the first is refused and told to the user, the second
    // opens the file. The one message counted below is that refusal; asking for a password is not
    // recorded there.
    Dialogs.passwords = {QStringLiteral("wrong"), QStringLiteral("secret")};
    EXPECT_TRUE(form->OpenDocumentFile(encrypted));
    ASSERT_EQ(Dialogs.asked.size(), 1u);
    EXPECT_TRUE(Dialogs.asked[0].Text.contains(QStringLiteral("agile-encrypted.xlsx")));
    EXPECT_EQ(form->CurrentFilePath(), encrypted);
    auto other = Start();
    Dialogs.asked.clear();
    // After the one password the list is used up, and the next time the form asks it gets a
    // cancel.
    Dialogs.passwords = {QStringLiteral("wrong")};
    EXPECT_FALSE(other->OpenDocumentFile(encrypted));
    EXPECT_EQ(Dialogs.asked.size(), 1u) << "the wrong password is told, the cancel is not";
    EXPECT_TRUE(other->CurrentFilePath().isEmpty());
}
