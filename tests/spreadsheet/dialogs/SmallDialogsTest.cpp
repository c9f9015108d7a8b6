// The small modal dialogs driven through their widgets, offscreen: their
// texts by mode, what their choices map to, where they are placed and
// what they do to the sheet.
#include "spreadsheet/dialogs/CellsModificationDialog.h"
#include "spreadsheet/dialogs/PasteSpecialDialog.h"
#include "spreadsheet/dialogs/ProtectionDialogs.h"
#include "spreadsheet/formats/text/TextClipboardFormat.h"
#include "spreadsheet/formats/text/TextFileFormats.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/view/ClipboardHelper.h"
#include "spreadsheet/view/ViewInfo.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

// Each pass builds a new form, so the check of the default choice is not affected by clicks from
// the pass before. Only the title and the two shift captions depend on the mode; the row and
// column captions stay the same.
TEST(CellsModificationDialogTest, CaptionsFollowTheModeAndTheChoiceMapsToAModification)
{
    for (const bool isDelete : {false, true}) {
        TgmSpreadSheetCellsModificationDialogForm form;
        form.ApplyLocalizations(isDelete);
        EXPECT_EQ(form.windowTitle(),
                  (isDelete ? sgmCellsModificationDialogDeleteCaption : sgmCellsModificationDialogInsertCaption).Text());
        EXPECT_EQ(form.CaptionLabel()->text(), form.windowTitle());
        EXPECT_EQ(form.ShiftHorizontally()->text(), (isDelete ? sgmShiftCellsLeft : sgmShiftCellsRight).Text());
        EXPECT_EQ(form.ShiftVertically()->text(), (isDelete ? sgmShiftCellsUp : sgmShiftCellsDown).Text());
        EXPECT_EQ(form.EntireRow()->text(), sgmShiftRow.Text());
        EXPECT_EQ(form.EntireColumn()->text(), sgmShiftColumn.Text());
        // The first choice is the default.
        EXPECT_EQ(form.GetCellsModification(), cmShiftCellsHorizontally);
        // The horizontal shift comes last because it is already the default: clicked first, it
        // would pass even if the button did nothing.
        const std::pair<QRadioButton*, TgmSpreadSheetCellsModification> choices[] = {
            {form.ShiftVertically(), cmShiftCellsVertically},
            {form.EntireRow(), cmShiftRows},
            {form.EntireColumn(), cmShiftColumns},
            {form.ShiftHorizontally(), cmShiftCellsHorizontally},
        };
        for (const auto& [button, modification] : choices) {
            button->click();
            EXPECT_EQ(form.GetCellsModification(), modification);
        }
    }
}

// Expected values are top-left corners, so half the dialog's size, 100 by 50, is taken off the
// centre point before the result is clamped to the work area.
TEST(CellsModificationDialogTest, TheDialogIsCentredNearTheCursorAndKeptInsideTheWorkArea)
{
    const QRect workArea(0, 0, 1920, 1040);
    const QSize size(200, 100);
    const QRect control(100, 100, 800, 600);
    // The cursor at 500,400 gives 400,350. The control's centre is 499,399 rather than 500,400,
    // because QRect's right and bottom edges are 899 and 699, hence 399,349. Near the corners the
    // result is clamped: 10 - 100 is below zero and becomes 0, and 1915 - 100 = 1815 is cut to
    // 1920 - 200 = 1720, just as 985 is cut to 1040 - 100 = 940.
    const struct
    {
        QPoint Cursor;
        std::optional<QRect> Control;
        QPoint Expected;
    } cases[] = {
        {{500, 400}, control, {400, 350}},         // inside the control: on the cursor
        {{1800, 1000}, control, {399, 349}},       // far outside: on the control's centre
        {{500, 400}, std::nullopt, {400, 350}},    // no control: on the cursor
        {{10, 10}, std::nullopt, {0, 0}},          // top-left corner
        {{1915, 1035}, std::nullopt, {1720, 940}}, // bottom-right corner
    };
    for (const auto& c : cases) {
        const QPoint position = gmCellsModificationDialogPosition(c.Cursor, c.Control, size, workArea);
        EXPECT_EQ(position.x(), c.Expected.x()) << c.Cursor.x() << "," << c.Cursor.y();
        EXPECT_EQ(position.y(), c.Expected.y()) << c.Cursor.x() << "," << c.Cursor.y();
    }
    // Larger than the work area: the top-left corner stays on screen.
    EXPECT_EQ(gmCellsModificationDialogPosition({50, 50}, std::nullopt, QSize(3000, 2000), workArea), QPoint(0, 0));
}

} // namespace

namespace {

// The English texts of the permission list, in the order it shows them.
const char* const PermissionTexts[] = {
    "Select locked cells", "Select unlocked cells", "Format cells",  "Resize columns",
    "Resize rows",         "Edit containers",       "Edit hyperlinks", "Insert columns",
    "Insert rows",         "Delete columns",        "Delete rows",   "Sort"};

// Reads the check states in row order, so a whole list can be compared with OnlyTicked in one
// check.
QList<bool> Ticked(const QListWidget* AList)
{
    QList<bool> result;
    for (int i = 0; i < AList->count(); ++i)
        result += AList->item(i)->checkState() == Qt::Checked;
    return result;
}

// Builds the expected states from row numbers; an empty list means nothing ticked. The length is
// the permission count, so a list widget with more or fewer rows fails the comparison as well.
QList<bool> OnlyTicked(std::initializer_list<int> ARows)
{
    QList<bool> result(TgmSpreadSheetSheetProtectionOptions::PermissionCount, false);
    for (int row : ARows)
        result[row] = true;
    return result;
}

TEST(ProtectionDialogsTest, TheSheetPermissionsShowInTheirOrderAndFollowTheOptionsCoupling)
{
    TgmSpreadSheet book;
    TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();
    TgmSpreadSheetProtectSheetDialogForm form(nullptr);
    form.Initialize(sheet);
    QListWidget* list = form.PermissionList();
    // This must be fatal, because the loop below indexes PermissionTexts by list row and would
    // read past its end if the list were longer.
    ASSERT_EQ(list->count(), int(std::size(PermissionTexts)));
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->item(i)->text(), QLatin1String(PermissionTexts[i])) << i;

    // Options that allow only the selection of cells tick exactly those two.
    TgmSpreadSheetSheetProtectionOptions options;
    // With container editing off, what remains allowed in new options is the selection of locked
    // and unlocked cells, rows 0 and 1.
    options.SetAllowEditContainers(false);
    form.Load(options);
    EXPECT_EQ(Ticked(list), OnlyTicked({0, 1}));
    // Forbidding unlocked cells forbids locked ones too; allowing locked
    // cells allows unlocked ones first.
    list->item(1)->setCheckState(Qt::Unchecked);
    // Only row 1 was unticked, yet row 0 is cleared with it. Ticking row 0 next brings row 1 back,
    // so after either change the list never allows locked cells without unlocked ones.
    EXPECT_EQ(Ticked(list), OnlyTicked({}));
    list->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(Ticked(list), OnlyTicked({0, 1}));
    // Row 11 is Sort, the last permission. It is read back after Save as a choice made by hand
    // rather than loaded.
    list->item(11)->setCheckState(Qt::Checked);

    // OK only while Protect is ticked.
    QPushButton* ok = form.Buttons()->button(QDialogButtonBox::Ok);
    EXPECT_TRUE(ok->isEnabled());
    form.ProtectCheck()->setChecked(false);
    EXPECT_FALSE(ok->isEnabled());
    form.ProtectCheck()->setChecked(true);
    EXPECT_TRUE(ok->isEnabled());

    // OK without a password protects with the chosen permissions only.
    form.accept();
    // Saving into new options instead of the loaded ones shows that the values come from the form.
    TgmSpreadSheetSheetProtectionOptions saved;
    form.Save(saved);
    EXPECT_TRUE(saved.Protected());
    // No password was typed, so the sheet is protected without any stored protection info.
    EXPECT_EQ(saved.ProtectionInfo(), nullptr);
    EXPECT_TRUE(saved.AllowSelectLockedCells());
    EXPECT_TRUE(saved.AllowSort());
    EXPECT_FALSE(saved.AllowEditContainers());
    EXPECT_FALSE(saved.AllowFormatCells());
}

// The box starts unticked only for a book that is already protected yet allows structure changes.
// An unprotected book starts ticked, because opening the dialog means the user is about to protect
// it.
TEST(ProtectionDialogsTest, ProtectStructureStartsOnAndSavesAProtectedStructure)
{
    TgmSpreadSheet book;
    const struct
    {
        bool Protected;
        bool AllowChange;
        bool Structure;
    } cases[] = {{false, true, true}, {true, false, true}, {true, true, false}};
    for (const auto& c : cases) {
        TgmSpreadSheetWorkbookProtectionOptions options;
        options.SetProtected(c.Protected);
        options.SetAllowChangeStructure(c.AllowChange);
        TgmSpreadSheetProtectWorkbookDialogForm form(nullptr);
        form.Initialize(&book);
        form.Load(options);
        EXPECT_EQ(form.ProtectCheck()->isChecked(), c.Structure);
        // OK follows the box from the moment of loading, not only after a click.
        EXPECT_EQ(form.Buttons()->button(QDialogButtonBox::Ok)->isEnabled(), c.Structure);
    }
    TgmSpreadSheetProtectWorkbookDialogForm form(nullptr);
    form.Initialize(&book);
    // The book's own options are still unprotected, so this is the first case of the table carried
    // through to Save.
    form.Load(*book.OptionsProtection());
    form.accept();
    TgmSpreadSheetWorkbookProtectionOptions saved;
    form.Save(saved);
    EXPECT_TRUE(saved.Protected());
    // The tick is stored inverted: a protected structure means that changing it is not allowed.
    EXPECT_FALSE(saved.AllowChangeStructure());
    EXPECT_EQ(saved.ProtectionInfo(), nullptr);
}

} // namespace

namespace {

// Checks the mapping without a dialog. Formulas count only together with values, the number format
// flag replaces styles instead of adding to them, and skip blanks gives an option but nothing to
// paste, so CanPaste stays false when it is alone.
TEST(PasteSpecialDialogTest, TheCheckBoxesMapToPasteOptions)
{
    using C = TgmSpreadSheetPasteSpecialChoice;
    const struct
    {
        const char* Name;
        C Choice;
        TgmSpreadSheetClipboardPasteOptions Expected;
        bool CanPaste;
    } cases[] = {
        {"defaults", C{}, {cpoValues, cpoFormulas, cpoComments, cpoStyles}, true},
        {"formulas without values", C{false, true, false, false, false, false, false}, {}, false},
        {"number formats only", C{false, false, false, true, true, false, false}, {cpoNumberFormatting}, true},
        {"skip blanks alone", C{false, false, false, false, false, false, true}, {cpoSkipBlanks}, false},
        {"widths and skip blanks", C{false, false, false, false, false, true, true}, {cpoColumnWidths, cpoSkipBlanks},
         true},
        {"values only", C{true, false, false, false, false, false, false}, {cpoValues}, true},
    };
    for (const auto& c : cases) {
        // Options are compared by mask, so the order in which a case lists them does not matter.
        EXPECT_EQ(c.Choice.Options().Mask(), c.Expected.Mask()) << c.Name;
        EXPECT_EQ(c.Choice.CanPaste(), c.CanPaste) << c.Name;
    }
}

// Fixture for pasting into a real sheet through an in-memory clipboard, so the tests neither read
// nor change the system clipboard. The formula engine is installed because one test copies a
// formula and needs its result, and history is on so that the paste can be counted as an undo
// step.
struct PasteSpecialDialogFormTest : ::testing::Test
{
    TgmSpreadSheet book;
    TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();
    TgmSpreadSheetViewInfo control{&book};
    TgmSpreadSheetMemoryClipboard clipboard;

    PasteSpecialDialogFormTest()
    {
        gmSpreadSheetRegisterClipboardFormats();
        gmSpreadSheetInstallFormulaEngine(book);
        book.OptionsBehavior()->SetHistory(true);
        control.SetClipboard(&clipboard);
    }
    // Replaces the selection instead of adding to it. TRect takes columns before rows, whereas
    // CreateCell and GetCell take the row first: A3 is TRect(0, 2, 0, 2) here but GetCell(2, 0).
    void Select(const TRect& AArea)
    {
        sheet->Selection()->Clear();
        sheet->Selection()->Add(AArea);
    }
};

TEST_F(PasteSpecialDialogFormTest, OwnDataOffersTheOptionsAndValuesAlonePasteNoFormula)
{
    sheet->CreateCell(0, 0)->SetAsFloat(1.5);
    // B1 evaluates to 3, twice the 1.5 in A1.
    sheet->CreateCell(0, 1)->SetText(QStringLiteral("=A1*2"), true);
    Select(TRect(0, 0, 1, 0)); // A1:B1
    TgmSpreadSheetTableViewClipboardCommands::CopyToClipboard(control, *sheet);
    Select(TRect(0, 2, 0, 2)); // A3

    TgmSpreadSheetPasteSpecialDialogForm form;
    form.Initialize(control);
    // The clipboard holds cells copied from this program, so the form offers paste options instead
    // of a list of formats.
    ASSERT_TRUE(form.OptionsShown());
    EXPECT_EQ(form.Options().Mask(), (TgmSpreadSheetClipboardPasteOptions{cpoValues, cpoFormulas, cpoComments, cpoStyles}).Mask());
    QPushButton* ok = form.Buttons()->button(QDialogButtonBox::Ok);
    // Without values the formulas go too, even while ticked.
    form.Values()->setChecked(false);
    EXPECT_FALSE(form.Formulas()->isEnabled());
    // The box is disabled but keeps its tick, so the user's choice returns with Values. Options
    // must therefore leave formulas out by itself rather than trust the tick.
    EXPECT_TRUE(form.Formulas()->isChecked());
    EXPECT_FALSE(form.Options().Contains(cpoFormulas));
    // Skip Blanks alone pastes nothing.
    form.Comments()->setChecked(false);
    form.Styles()->setChecked(false);
    form.SkipBlanks()->setChecked(true);
    EXPECT_FALSE(ok->isEnabled());
    // The choice between kinds of styles has no meaning while Styles is unticked.
    EXPECT_FALSE(form.StylesAll()->isEnabled());
    form.Values()->setChecked(true);
    // Ticking Values has enabled this box again with its old tick, so it must be cleared to paste
    // results only.
    form.Formulas()->setChecked(false);
    EXPECT_TRUE(ok->isEnabled());

    // Taken after the cells were filled and copied, so the difference at the end comes from the
    // paste alone.
    const int undoBefore = book.History()->UndoActionCount();
    form.accept();
    form.Apply();
    ASSERT_NE(sheet->GetCell(2, 1), nullptr);
    // This is the check that tells the two outcomes apart: a pasted formula would become =A3*2 and
    // also show 3, so the value by itself proves nothing.
    EXPECT_FALSE(sheet->GetCell(2, 1)->IsFormula());
    EXPECT_EQ(sheet->GetCell(2, 1)->GetAsFloat(), 3);
    // The target was the single cell A3, but the copied range is two cells wide and fills A3:B3.
    EXPECT_EQ(sheet->GetCell(2, 0)->GetAsFloat(), 1.5);
    EXPECT_EQ(book.History()->UndoActionCount(), undoBefore + 1);
}

TEST_F(PasteSpecialDialogFormTest, PlainTextOffersItsFormatAndPastesWhole)
{
    // Only plain text is on the clipboard. The tab separates columns, so 7 goes to the selected B2
    // and 8 to C2 beside it.
    clipboard.SetForeignData(QStringLiteral("text/plain"), QByteArray("7\t8"));
    Select(TRect(1, 1, 1, 1)); // B2
    TgmSpreadSheetPasteSpecialDialogForm form;
    form.Initialize(control);
    ASSERT_FALSE(form.OptionsShown());
    ASSERT_EQ(form.Formats()->count(), 1);
    EXPECT_EQ(form.Formats()->item(0)->text(), TgmSpreadSheetTextClipboardFormat::Instance().GetDescription());
    // With the option boxes hidden, the form falls back to the default paste options.
    EXPECT_EQ(form.Options().Mask(), gmSpreadSheetPasteOptionsDefault.Mask());
    EXPECT_TRUE(form.Buttons()->button(QDialogButtonBox::Ok)->isEnabled());
    // Apply is called without accept here, so the paste does not depend on the dialog being closed
    // first.
    form.Apply();
    // C2 lies outside the selected cell and exists only if the whole text was pasted. The check is
    // fatal because the cell is dereferenced below.
    ASSERT_NE(sheet->GetCell(1, 2), nullptr);
    EXPECT_EQ(sheet->GetCell(1, 1)->GetAsFloat(), 7);
    EXPECT_EQ(sheet->GetCell(1, 2)->GetAsFloat(), 8);
}

} // namespace
