// The worksheet's permissions and editing operations: protection, locked
// cells, array formulas, clearing, merging, paste targets and the cell-data
// stream.

#include "platform/Currency.h"
#include "platform/Localizer.h"
#include "support/CellTestFixture.h"

#include "platform/Stream.h"
#include "spreadsheet/model/conditional/ConditionalFormattingRule.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/protection/ProtectionInfo.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/Options.h"

#include "support/ScriptedDialogs.h"

#include <QBuffer>

namespace {

using WorksheetEditing = TWorkbookTest;

// A formula controller that knows array formulas by their areas only.
class TArrayAreasController : public TgmSpreadSheetFormulaController
{
public:
    using TgmSpreadSheetFormulaController::TgmSpreadSheetFormulaController;
    // Rectangles are built as left, top, right, bottom, so the first and third numbers are
    // columns; TRect(1, 1, 2, 2) is B2:C3.
    std::vector<TRect> Areas;

    // Stops at the first area the callback turns down and hands that false on; true means the walk
    // ran to its end, which is also the answer when Areas is empty. The sheet argument is ignored,
    // so the areas hold for whichever sheet asks.
    bool ForEachArrayFormulaArea(const TgmSpreadSheetTableView*,
                                 const std::function<bool(const TRect&)>& AProc) const override
    {
        for (const TRect& area : Areas)
            if (!AProc(area))
                return false;
        return true;
    }
    // Gives 0 for a cell outside the areas, 1 for the top left cell that holds the array formula
    // and 2 for another cell of the area. For B2:C3 that is 1 for B2 and 2 for C3. The formula
    // pointer is not filled in.
    int IsPartOfArrayFormula(const TgmSpreadSheetCell* ACell, TgmSpreadSheetFormula**) const override
    {
        for (const TRect& area : Areas)
            if (gmSpreadSheetIsCellInArea(area, ACell))
                return ACell->RowIndex() == area.Top && ACell->ColumnIndex() == area.Left ? 1 : 2;
        return 0;
    }
};

// Adds nothing to its base but the constructors. DeleteAllCellsKeepsRowItems only needs a rule
// that can be added and counted.
class TPlainRule : public TgmSpreadSheetConditionalFormattingCustomRule
{
public:
    using TgmSpreadSheetConditionalFormattingCustomRule::TgmSpreadSheetConditionalFormattingCustomRule;
};

// The flag is changed first and the style object released after that, in the same order as where
// the tests do it by hand.
void Unlock(TgmSpreadSheetCell* ACell)
{
    ACell->Style()->SetLocked(false);
    ACell->ReleaseStyleObject();
}

// Positions without a cell take part in the answer through the default style, so an area can be
// mixed although just one cell exists in it.
TEST_F(WorksheetEditing, LockedStateOfAreas)
{
    const TRect area(0, 0, 1, 1);
    // Without cells the default style answers: locked.
    EXPECT_EQ(Sheet->GetLockedStateOfCellsInArea(area), gmSpreadSheetLocked);
    TgmSpreadSheetCell* a1 = Sheet->CreateCell(0, 0);
    Unlock(a1);
    // A1 is unlocked and the other three positions have no cell, so they count as locked.
    EXPECT_EQ(Sheet->GetLockedStateOfCellsInArea(area), gmSpreadSheetLockedMixed);
    // This area is A1 alone, so no empty position brings the default style in.
    EXPECT_EQ(Sheet->GetLockedStateOfCellsInArea(TRect(0, 0, 0, 0)), gmSpreadSheetUnlocked);
    // QPoint holds column then row, while CreateCell takes row then column, hence y before x.
    for (const QPoint& p : {QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
        Unlock(Sheet->CreateCell(p.y(), p.x()));
    EXPECT_EQ(Sheet->GetLockedStateOfCellsInArea(area), gmSpreadSheetUnlocked);

    // With an unlocked default style the counting turns round.
    Book.DefaultCellStyle()->SetLocked(false);
    EXPECT_EQ(Sheet->GetLockedStateOfCellsInArea(TRect(5, 5, 6, 6)), gmSpreadSheetUnlocked);
    // Now the empty positions count as unlocked, and one locked cell among four is enough for a
    // mixed answer.
    Sheet->CreateCell(5, 5)->Style()->SetLocked(true);
    EXPECT_EQ(Sheet->GetLockedStateOfCellsInArea(TRect(5, 5, 6, 6)), gmSpreadSheetLockedMixed);
    EXPECT_EQ(Sheet->GetLockedStateOfCellsInArea(TRect(5, 5, 5, 5)), gmSpreadSheetLocked);
}

// Clearing a partly locked area skips the locked cells without an error, while CheckCanModifyArea
// is stricter and throws as soon as the area holds a locked cell.
TEST_F(WorksheetEditing, ClearingAProtectedSheetKeepsLockedCells)
{
    TgmSpreadSheetCell* locked = Sheet->CreateCell(0, 0);
    locked->SetAsInteger(1);
    TgmSpreadSheetCell* unlocked = Sheet->CreateCell(0, 1);
    unlocked->SetAsInteger(2);
    unlocked->Style()->SetLocked(false);
    unlocked->Style()->Font()->SetSize(20);
    unlocked->ReleaseStyleObject();
    // Protection comes on after the cells are filled, so only the calls below run under it.
    Sheet->OptionsProtection()->SetProtected(true);

    // The area is A1:B1, one locked and one unlocked cell. With both flags on, the value and the
    // style of B1 go.
    Sheet->ClearCells(TRect(0, 0, 1, 0), true, true);
    EXPECT_EQ(locked->GetAsInteger(), 1);
    EXPECT_TRUE(unlocked->IsEmpty());
    // Its style was cleared but it stays editable.
    EXPECT_FALSE(unlocked->StyleHandle()->States().Contains(csLocked));
    // The size of 20 set above is gone and the cell is back at the default font.
    EXPECT_EQ(unlocked->StyleHandle()->Font(), Book.CellStyles()->Fonts()->DefaultFont());

    // An area of locked cells only cannot be cleared at all.
    EXPECT_FALSE(Sheet->CanClearCells(TRect(0, 0, 0, 5)));
    // B1 is the only unlocked cell among these twelve positions, and that one is enough.
    EXPECT_TRUE(Sheet->CanClearCells(TRect(0, 0, 1, 5)));
    // The same area that CanClearCells has just accepted.
    EXPECT_THROW(Sheet->CheckCanModifyArea(cmmClear, TRect(0, 0, 1, 5)), EgmSpreadSheetProtectionError);
    // B1 alone passes. An exception here would fail the test, so no expectation is wrapped around
    // the call.
    Sheet->CheckCanModifyArea(cmmClear, TRect(1, 0, 1, 0));
    EXPECT_FALSE(Sheet->CanModifyDataInArea(QString("A1:B1"), cmmClear));
}

// The sheet is not protected here; the workbook's editing option alone turns the permissions off,
// and the error raised is still the one for protected cells.
TEST_F(WorksheetEditing, EditingSwitchedOffRefusesEverything)
{
    Book.OptionsBehavior()->SetEditing(false);
    EXPECT_FALSE(Sheet->CanClearCells(TRect(0, 0, 0, 0)));
    EXPECT_FALSE(Sheet->CanSort());
    EXPECT_FALSE(Sheet->CanMergeSelected());
    EXPECT_FALSE(Sheet->CanEditContainers());
    EXPECT_FALSE(Sheet->CanDelete(cmShiftRows));
    // Written as try and catch because the message is compared too; ADD_FAILURE reports the case
    // where nothing is thrown.
    try {
        Sheet->CheckCanModifyArea(cmmReplace, TRect(0, 0, 0, 0));
        ADD_FAILURE();
    } catch (const EgmSpreadSheetProtectionError& e) {
        EXPECT_EQ(e.Message(), sgmErrorCellProtected.Text());
    }
}

// Permissions are asked in three states: a free sheet, a protected sheet with single allowances,
// and a workbook whose deleting option is off.
TEST_F(WorksheetEditing, DeleteAndInsertPermissions)
{
    TgmSpreadSheetSheetProtectionOptions* protection = Sheet->OptionsProtection();
    // The order matters: the index into this array also picks the entry in deleteExpected and
    // insertExpected.
    const TgmSpreadSheetCellsModification all[] = {cmShiftCellsHorizontally, cmShiftCellsVertically, cmShiftColumns,
                                                   cmShiftRows};
    for (TgmSpreadSheetCellsModification m : all) {
        EXPECT_TRUE(Sheet->CanDelete(m));
        EXPECT_TRUE(Sheet->CanInsert(m));
    }
    protection->SetProtected(true);
    // Protection without allowances refuses rows and columns alike; the two allowances are given
    // after this.
    EXPECT_FALSE(Sheet->CanDeleteRowsOrColumns());
    protection->SetAllowDeleteRows(true);
    protection->SetAllowInsertColumns(true);
    // Rows only: nothing that would shift columns' cells sideways.
    const bool deleteExpected[] = {false, false, false, true};
    // Only index 2, cmShiftColumns, passes, since inserting columns is allowed and inserting rows
    // is not.
    const bool insertExpected[] = {false, false, true, false};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Sheet->CanDelete(all[i]), deleteExpected[i]);
        EXPECT_EQ(Sheet->CanInsert(all[i]), insertExpected[i]);
    }
    EXPECT_FALSE(Sheet->CanSort());
    protection->SetAllowSort(true);
    EXPECT_TRUE(Sheet->CanSort());
    // The allowances for rows, columns and sorting do not reach merging, which stays refused under
    // protection.
    EXPECT_FALSE(Sheet->CanMergeSelected());

    // The workbook option wins over the sheet's allowance: cmShiftRows was accepted in the loop
    // above with AllowDeleteRows on.
    Book.OptionsBehavior()->SetDeleting(false);
    EXPECT_FALSE(Sheet->CanDelete(cmShiftRows));
}

// Protect only opens a dialog, while Unprotect asks for the password and checks it against the
// sheet's protection info.
TEST_F(WorksheetEditing, ProtectAndUnprotectWithAPassword)
{
    TScriptedDialogs dialogs;
    Book.SetDialogs(&dialogs);
    Sheet->Protect();
    EXPECT_EQ(dialogs.protectSheetShown, 1);

    TgmSpreadSheetSheetProtectionOptions* protection = Sheet->OptionsProtection();
    protection->SetProtected(true);
    protection->SetProtectionInfo(std::make_unique<TgmSpreadSheetStandardProtectionInfo>(QStringLiteral("pass")));
    // The sheet is protected already, so no second dialog appears and the count stays at 1.
    Sheet->Protect();
    EXPECT_EQ(dialogs.protectSheetShown, 1);

    dialogs.typed = "wrong";
    // A wrong password is an exception, not a quiet refusal, and the sheet stays protected.
    EXPECT_THROW(Sheet->Unprotect(), EgmSpreadSheetInvalidPasswordError);
    EXPECT_TRUE(Sheet->IsProtected());
    // The dialog is now turned down. The wrong text is still in typed, yet nothing is thrown, so
    // the password is looked at only after the dialog is accepted.
    dialogs.answer = false;
    Sheet->Unprotect();
    EXPECT_TRUE(Sheet->IsProtected());
    dialogs.answer = true;
    dialogs.typed = "pass";
    Sheet->Unprotect();
    EXPECT_FALSE(Sheet->IsProtected());
    // The dialogs object is a local of this test while the workbook belongs to the fixture, so the
    // workbook has to drop the pointer before the object dies.
    Book.SetDialogs(nullptr);
}

// Goes through editing, deleting and undoing a link on a free sheet first, then through the
// permissions on a protected one.
TEST_F(WorksheetEditing, HyperlinkOfTheFocusedCellIsEditedAndDeleted)
{
    TScriptedDialogs dialogs;
    Book.SetDialogs(&dialogs);
    // Hands the workbook's history to the sheet through the interface it records with; the cast
    // gives null if the history does not implement it.
    Sheet->SetCellsHistory(dynamic_cast<IgmSpreadSheetCellsHistory*>(Book.History()));
    Book.OptionsBehavior()->SetHistory(true);
    TgmSpreadSheetHyperlink* link = Sheet->Hyperlinks()->Add(1, 1);
    link->SetValue(QStringLiteral("https://example.org/"));
    Sheet->Selection()->SelectCell(0, 0);
    // The focus is on A1 and the link on B2, so there is nothing to delete. Editing is still
    // possible: the dialog opens and gets a null link.
    EXPECT_FALSE(Sheet->CanDeleteHyperlink());
    Sheet->EditHyperlink();
    EXPECT_EQ(dialogs.hyperlinkShown, 1);
    EXPECT_EQ(dialogs.hyperlinkAsked, nullptr);
    Sheet->Selection()->SelectCell(1, 1);
    Sheet->EditHyperlink();
    EXPECT_EQ(dialogs.hyperlinkAsked, link);
    ASSERT_TRUE(Sheet->CanDeleteHyperlink());
    // Drops the steps recorded while the link was set up, so that the count of 1 below belongs to
    // the deletion alone.
    Book.History()->Clear();
    Sheet->DeleteHyperlink();
    EXPECT_EQ(Sheet->FocusedHyperlink(), nullptr);
    ASSERT_EQ(Book.History()->UndoActionCount(), 1);
    Book.History()->Undo(1);
    // The link is looked up again through the focused cell and compared by its value, not by the
    // pointer from before the deletion.
    ASSERT_NE(Sheet->FocusedHyperlink(), nullptr);
    EXPECT_EQ(Sheet->FocusedHyperlink()->Value(), QStringLiteral("https://example.org/"));

    // On a protected sheet: the permission, then the focused cell.
    struct TCase
    {
        bool AllowLinks;
        bool AllowObjects;
        bool ObjectFocused;
        int Column; // 0 locked, 1 unlocked, 2 no cell
        bool Expected;
    };
    // Links must be allowed and the focused cell unlocked; with an object focused, objects must be
    // allowed as well. Column 2 has no cell, so the locked default style refuses it. In the fifth
    // case the cell is unlocked, but the focused shape may not be edited.
    const TCase cases[] = {
        {false, true, false, 1, false}, {true, true, false, 0, false}, {true, true, false, 1, true},
        {true, true, false, 2, false},  {true, false, true, 1, false}, {true, true, true, 1, true},
    };
    // The row is prepared before protection comes on: column 0 keeps the locked default, column 1
    // is unlocked and column 2 stays without a cell.
    Sheet->CreateCell(3, 0)->SetAsInteger(1);
    Sheet->CreateCell(3, 1)->Style()->SetLocked(false);
    // CreateCell gives back the cell that is already there, so this releases the style changed in
    // the line above.
    Sheet->CreateCell(3, 1)->ReleaseStyleObject();
    TgmSpreadSheetContainer* shape = Sheet->Containers()->Add(TgmSpreadSheetShapeContainer::Class());
    TgmSpreadSheetSheetProtectionOptions* protection = Sheet->OptionsProtection();
    protection->SetProtected(true);
    for (const TCase& c : cases) {
        protection->SetAllowEditHyperlinks(c.AllowLinks);
        protection->SetAllowEditContainers(c.AllowObjects);
        Sheet->Selection()->SelectCell(3, c.Column);
        // Set in each round, null included, so that the shape does not keep the focus from an
        // earlier case.
        Sheet->Containers()->SetFocused(c.ObjectFocused ? shape : nullptr);
        EXPECT_EQ(Sheet->CanEditHyperlinks(), c.Expected) << c.AllowLinks << c.AllowObjects << c.ObjectFocused << c.Column;
        // Comparing with the count from before the call shows that a refused edit opens no dialog;
        // it does not throw either.
        const int shown = dialogs.hyperlinkShown;
        Sheet->EditHyperlink();
        EXPECT_EQ(dialogs.hyperlinkShown, shown + (c.Expected ? 1 : 0));
    }
    Book.SetDialogs(nullptr);
}

TEST_F(WorksheetEditing, ProtectingClearsTheHistory)
{
    Book.OptionsBehavior()->SetHistory(true);
    Sheet->CreateCell(0, 0)->SetAsInteger(1);
    // No cell commands exist yet: record the step by hand.
    Book.History()->BeginAction(&TgmSpreadSheetHistoryAction::Create);
    Book.History()->AddCommand(std::make_unique<TgmSpreadSheetHistoryCustomCommand>());
    Book.History()->EndAction();
    // Makes sure there is a step to lose; without it the zero after protecting would prove
    // nothing.
    ASSERT_EQ(Book.History()->UndoActionCount(), 1);
    Sheet->OptionsProtection()->SetProtected(true);
    EXPECT_EQ(Book.History()->UndoActionCount(), 0);
}

// An edit may miss an array formula or hold it whole, but not cut through it.
TEST_F(WorksheetEditing, ArrayFormulasCannotBeCutThrough)
{
    auto controller = std::make_unique<TArrayAreasController>(&Book);
    // The areas are filled in before the move, since the local pointer is null afterwards.
    controller->Areas = {TRect(1, 1, 2, 2)}; // B2:C3
    Book.SetFormulaController(std::move(controller));

    struct TCase
    {
        TRect Area;
        TgmSpreadSheetCellsModificationMode Mode;
        bool Allowed;
    };
    // The last case covers C1:E2 and touches the array only in C2. Replacing is let through for a
    // single cell, not for a larger area that holds part of the array.
    const TCase cases[] = {
        {TRect(0, 0, 0, 0), cmmClear, true},   // apart
        {TRect(0, 0, 3, 3), cmmClear, true},   // holds it whole
        {TRect(1, 1, 2, 2), cmmDelete, true},  // exactly it
        {TRect(1, 1, 1, 1), cmmClear, false},  // one of its cells
        {TRect(1, 1, 1, 1), cmmReplace, true}, // typing into one cell passes here
        {TRect(2, 0, 4, 1), cmmReplace, false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Sheet->CanModifyDataInArrayFormulaArea(c.Area, c.Mode), c.Allowed);
        // The sheet is not protected, so the array check alone decides and both calls agree.
        EXPECT_EQ(Sheet->CanModifyDataInArea(c.Area, c.Mode), c.Allowed);
    }
    EXPECT_THROW(Sheet->ClearCells(TRect(1, 1, 1, 1), true, true), EgmSpreadSheetCannotChangePartOfArrayError);
    // The permission check passes a single cell, so the refusal comes from setting the text. C3 is
    // inside the array but not its top left cell.
    EXPECT_THROW(Sheet->CreateCell(2, 2)->SetText("5"), EgmSpreadSheetCannotChangePartOfArrayError);
    // The cell itself was created before the text was refused, and it stays empty.
    EXPECT_TRUE(Sheet->GetCell(2, 2)->IsEmpty());

    // New columns at B push the whole array aside, while new columns at C would split B from C.
    // The same goes for rows: row index 3 is below the array, row index 2 lies inside it. The
    // large numbers are the last row and column index, so the areas are whole columns and rows.
    EXPECT_TRUE(Sheet->CanInsertCells(TRect(1, 0, 1, 1048575), cmShiftColumns));
    EXPECT_FALSE(Sheet->CanInsertCells(TRect(2, 0, 2, 1048575), cmShiftColumns));
    EXPECT_TRUE(Sheet->CanInsertCells(TRect(0, 3, 16383, 3), cmShiftRows));
    EXPECT_FALSE(Sheet->CanInsertCells(TRect(0, 2, 16383, 2), cmShiftRows));
}

// Four currency values are written in column A; the rows 0, 1 and 3 are selected and row 2 is left
// out as the control.
TEST_F(WorksheetEditing, ClearCellValuesKeepsStyles)
{
    Book.OptionsBehavior()->SetHistory(true);
    for (int row = 0; row < 4; ++row) {
        TgmSpreadSheetCell* cell = Sheet->CreateCell(row, 0);
        cell->SetAsCurrency(TCurrency::FromInt(row));
    }
    Sheet->Selection()->Add(TRect(0, 0, 0, 1));
    // With ssCtrl the area joins the selection; without it the first area would be replaced.
    Sheet->Selection()->Add(TRect(0, 3, 0, 3), {ssCtrl});
    Sheet->ClearCellValues();
    EXPECT_TRUE(Sheet->GetCell(0, 0)->IsEmpty());
    EXPECT_TRUE(Sheet->GetCell(1, 0)->IsEmpty());
    EXPECT_EQ(Sheet->GetCell(2, 0)->GetAsCurrency(), TCurrency::FromInt(2));
    EXPECT_TRUE(Sheet->GetCell(3, 0)->IsEmpty());
    // The emptied cell still reports format 7, so clearing values does not touch the style.
    EXPECT_EQ(FormatID(Sheet->GetCell(0, 0)), 7);
}

// Clearing and merging are recorded as workbook steps, provided the sheet has its history object
// and the history option is on.
TEST_F(WorksheetEditing, EditsUndoThroughTheWorkbookHistory)
{
    Sheet->SetCellsHistory(dynamic_cast<IgmSpreadSheetCellsHistory*>(Book.History()));
    Book.OptionsBehavior()->SetHistory(true);
    TgmSpreadSheetHistory* history = Book.History();

    TgmSpreadSheetCell* date = Sheet->CreateCell(0, 0);
    // Day number 30 lies before March 1900, where the serial is one less than the day number.
    date->SetAsDateTime(30); // serial 29
    Sheet->CreateCell(1, 0)->SetAsString("b");
    history->Clear();

    Sheet->Selection()->Add(TRect(0, 0, 0, 1));
    Sheet->ClearCellValues();
    // Two cells were cleared by one call, and that makes one step to undo.
    ASSERT_EQ(history->UndoActionCount(), 1);
    history->Undo();
    EXPECT_EQ(Sheet->GetCell(0, 0)->GetAsDateTime(), 29);
    EXPECT_EQ(Sheet->GetCell(1, 0)->GetAsString(), "b");

    // The selection is still A1:A2 from above, so this merges those two cells.
    Sheet->MergeSelected();
    EXPECT_EQ(Sheet->MergedCells()->Count(), 1);
    history->Undo();
    EXPECT_EQ(Sheet->MergedCells()->Count(), 0);
    history->Redo();
    EXPECT_EQ(Sheet->MergedCells()->Count(), 1);
}

// The nine cells hold 0 to 8, and the kept area is the centre cell with the value 4.
TEST_F(WorksheetEditing, ClearingAroundAKeptArea)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            Sheet->CreateCell(row, column)->SetAsInteger(row * 3 + column);
    Sheet->ClearCellsOutsideArea(TRect(0, 0, 2, 2), TRect(1, 1, 1, 1), {ccoValues});
    // The condition is false only for row 1, column 1, so the eight cells around it must be empty
    // and the centre must not.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(gmSpreadSheetIsCellEmpty(Sheet->GetCell(row, column)), row != 1 || column != 1);

    // Apart from the kept area, the whole area is cleared.
    Sheet->CreateCell(1, 1)->SetAsInteger(4);
    Sheet->ClearCellsOutsideArea(TRect(0, 0, 2, 2), TRect(5, 5, 6, 6), {ccoValues});
    EXPECT_TRUE(gmSpreadSheetIsCellEmpty(Sheet->GetCell(1, 1)));
}

// Cells, merged areas and formatting rules go; the row item with its own size stays.
TEST_F(WorksheetEditing, DeleteAllCellsKeepsRowItems)
{
    Sheet->Rows()->CreateItem(3)->SetSize(50);
    Sheet->CreateCell(3, 4)->SetAsString("x");
    Sheet->MergedCells()->Add(TRect(0, 0, 1, 1));
    Sheet->ConditionalFormatting()->Add<TPlainRule>(TRect(0, 0, 3, 3));
    Sheet->DeleteAllCells();
    // The cell is gone altogether, not merely emptied.
    EXPECT_EQ(Sheet->GetCell(3, 4), nullptr);
    EXPECT_EQ(Sheet->Rows()->GetItem(3)->Size(), 50);
    EXPECT_EQ(Sheet->MergedCells()->Count(), 0);
    EXPECT_EQ(Sheet->ConditionalFormatting()->RuleCount(), 0);
    // The kept item of row 3 still holds the bottom edge at 3, while the right edge falls from
    // column 4 to 0 because no cell is left.
    EXPECT_EQ(Sheet->Dimensions(), TRect(0, 0, 0, 3));
}

// Follows one merged area through merging, growing and splitting, and ends with a protected sheet.
TEST_F(WorksheetEditing, MergeAndSplitTheSelection)
{
    Sheet->Selection()->Add(TRect(1, 1, 3, 3));
    Sheet->MergeSelected();
    EXPECT_EQ(Sheet->MergedCells()->Count(), 1);
    // The merged area counts towards the dimensions before a cell is created in it by this test.
    EXPECT_EQ(Sheet->Dimensions(), TRect(0, 0, 3, 3));
    TgmSpreadSheetCell* inner = Sheet->CreateCell(2, 2);
    TgmSpreadSheetCell* anchor = Sheet->CreateCell(1, 1);
    EXPECT_TRUE(inner->IsMerged());
    // A cell inside B2:D4 leads to the top left cell; outside a merged area the answer is null.
    EXPECT_EQ(Sheet->GetMergedActiveCell(2, 2), anchor);
    EXPECT_EQ(Sheet->GetMergedActiveCell(5, 5), nullptr);
    Sheet->CreateCell(0, 1)->SetAsInteger(9);
    // Counted from the merged area, not from the cell: above C3 comes B1 with its 9, not C2, which
    // belongs to the same area.
    EXPECT_EQ(Sheet->GetCellAbove(2, 2)->GetAsInteger(), 9);

    // Merging again replaces what lies in the selection (which grows to
    // hold the merged areas it touches).
    Sheet->Selection()->Add(TRect(2, 2, 4, 4));
    // The selection C3:E5 touches B2:D4 and grows to B2:E5, which becomes the one merged area.
    Sheet->MergeSelected();
    ASSERT_EQ(Sheet->MergedCells()->Count(), 1);
    EXPECT_EQ(Sheet->MergedCells()->First()->Area(), TRect(1, 1, 4, 4));

    // One corner cell is enough, since the selection takes in the merged area it touches.
    Sheet->Selection()->Add(TRect(4, 4, 4, 4));
    Sheet->SplitSelected();
    EXPECT_EQ(Sheet->MergedCells()->Count(), 0);
    EXPECT_FALSE(inner->IsMerged());

    Sheet->OptionsProtection()->SetProtected(true);
    Sheet->Selection()->Add(TRect(1, 1, 3, 3));
    // Under protection the call does nothing and throws nothing, so only the count shows the
    // refusal.
    Sheet->MergeSelected();
    EXPECT_EQ(Sheet->MergedCells()->Count(), 0);
}

// A paste is checked against the size of the copied block, here 2 x 2, for each selected area.
TEST_F(WorksheetEditing, PasteTargetsAreChecked)
{
    const TRect copied(0, 0, 1, 1); // 2 x 2
    struct TCase
    {
        std::vector<TRect> Selection;
        bool Valid;
    };
    // With several areas each has to fit the block. A side of one cell is widened to the block: 1
    // x 4 holds two blocks one below the other, and 4 x 1 two side by side. In the last case the
    // block would need column 16384, but 16383 is the last one.
    const TCase cases[] = {
        {{TRect(0, 0, 3, 3), TRect(5, 0, 5, 0)}, true},  // a tiled area and one cell
        {{TRect(0, 0, 2, 2)}, true},                     // one area of any size
        {{TRect(0, 0, 2, 2), TRect(5, 0, 5, 0)}, false}, // 3 x 3 does not tile by 2
        {{TRect(0, 0, 0, 3), TRect(5, 0, 8, 0)}, true},  // a column of 2 x 2, a row of 2 x 2
        {{TRect(16383, 0, 16383, 0)}, false},            // runs off the sheet
    };
    for (const TCase& c : cases) {
        // The selection is emptied first because the areas are then added with ssCtrl and would
        // pile up over the rounds.
        Sheet->Selection()->Clear();
        for (const TRect& area : c.Selection)
            Sheet->Selection()->Add(area, {ssCtrl});
        SCOPED_TRACE(int(c.Selection.size()));
        if (c.Valid) {
            EXPECT_NO_THROW(Sheet->CheckPasteArea(copied, ccmCopy));
        } else {
            try {
                Sheet->CheckPasteArea(copied, ccmCopy);
                ADD_FAILURE();
            } catch (const EgmSpreadSheetError& e) {
                // Comparing the text makes sure that the paste area was the reason, not some other
                // spreadsheet error.
                EXPECT_EQ(e.Message(), sgmErrorInvalidPasteArea.Text());
            }
        }
    }
    // A cut goes to one area only.
    Sheet->Selection()->Clear();
    Sheet->Selection()->Add(TRect(0, 0, 0, 0));
    Sheet->Selection()->Add(TRect(3, 3, 3, 3), {ssCtrl});
    EXPECT_THROW(Sheet->CheckPasteArea(copied, ccmCut), EgmSpreadSheetError);
    EXPECT_THROW(Sheet->CheckSingleSelection(), EgmSpreadSheetError);
    EXPECT_FALSE(Sheet->CanCutToClipboard());
    // Without ssCtrl this replaces the two areas, so cutting is possible again.
    Sheet->Selection()->Add(TRect(3, 3, 3, 3));
    EXPECT_TRUE(Sheet->CanCutToClipboard());
    Sheet->OptionsProtection()->SetProtected(true);
    // Cutting would change locked cells, while copying only reads them and stays allowed.
    EXPECT_FALSE(Sheet->CanCutToClipboard());
    EXPECT_TRUE(Sheet->CanCopyToClipboard());
}

// A payload that writes the area and the values of its cells.
class TValuesStreamFormat : public IgmSpreadSheetCellDataStreamFormat
{
public:
    // Writes the area, then row by row a flag for each position, followed by the cell's own data
    // only if there is a cell. PasteCellData must read in the same order.
    void SaveCellData(TgmSpreadSheetTableView& AView, const TRect& AArea, QIODevice& AStream) override
    {
        TuiWriter writer(&AStream);
        writer.WriteRect(AArea);
        for (int row = AArea.Top; row <= AArea.Bottom; ++row)
            for (int column = AArea.Left; column <= AArea.Right; ++column) {
                TgmSpreadSheetCell* cell = AView.GetCell(row, column);
                writer.WriteBoolean(cell != nullptr);
                if (cell)
                    cell->SaveToStream(writer);
            }
    }
    // Only the size of the stored area counts; its cells move to the destination, x being the
    // column and y the row. A position without a cell is skipped and creates none.
    void PasteCellData(TgmSpreadSheetTableView& AView, const QPoint& ADestination, quint32 ASignature,
                       QIODevice& AStream) override
    {
        Signature = ASignature;
        // Noted during the call, because the sheet takes the state back once the paste is over.
        ReadingFromClipboard = AView.IsReadingFromClipboard();
        TuiReader reader(&AStream, gmSpreadSheetHistoryStreamVersion);
        const TRect area = reader.ReadRect();
        for (int row = 0; row <= area.Bottom - area.Top; ++row)
            for (int column = 0; column <= area.Right - area.Left; ++column)
                if (reader.ReadBoolean())
                    AView.CreateCell(ADestination.y() + row, ADestination.x() + column)->LoadFromStream(reader, nullptr);
    }
    // Zero stands for not called yet; the test sets it back to zero before the foreign data.
    quint32 Signature = 0;
    bool ReadingFromClipboard = false;
};

// The sheet puts the signature in front and checks it on reading; the format object handles only
// what comes after it.
TEST_F(WorksheetEditing, CellDataStreamRoundTrip)
{
    TValuesStreamFormat format;
    Book.Services().SetCellDataStreamFormat(&format);
    // Only A1 and B2 get a cell, so the block also carries two empty positions.
    Sheet->CreateCell(0, 0)->SetAsString("text");
    Sheet->CreateCell(1, 1)->SetAsDateTime(10);

    QByteArray data;
    QBuffer out(&data);
    out.open(QIODevice::WriteOnly);
    Sheet->CopyCellDataToStream(QString("A1:B2"), out);
    EXPECT_EQ(data.left(4), QByteArray("FCSS"));

    QBuffer in(&data);
    // A second buffer over the same bytes, so reading begins at the signature.
    in.open(QIODevice::ReadOnly);
    // The destination is column 4, row 10: A1 lands in row 10, column 4 and B2 in row 11, column
    // 5.
    Sheet->PasteCellDataFromStream(QPoint(4, 10), in);
    EXPECT_EQ(format.Signature, gmSpreadSheetCellDataStreamSignature);
    EXPECT_TRUE(format.ReadingFromClipboard);
    EXPECT_FALSE(Sheet->IsReadingFromClipboard());
    EXPECT_EQ(Sheet->GetCell(10, 4)->GetAsString(), "text");
    // Day number 10 was stored as serial 9, and the trip through the stream does not shift it
    // again.
    EXPECT_EQ(Sheet->GetCell(11, 5)->GetAsDateTime(), 9);
    EXPECT_EQ(Sheet->GetCell(10, 5), nullptr);

    // Anything else is not cell data.
    QByteArray other("XXXXmore");
    QBuffer foreign(&other);
    foreign.open(QIODevice::ReadOnly);
    format.Signature = 0;
    // The signature does not match, so the call returns without an error and the format object is
    // not asked.
    Sheet->PasteCellDataFromStream(QPoint(0, 0), foreign);
    EXPECT_EQ(format.Signature, 0u);
    // The format object is a local, so the services must let it go; copying without a registered
    // format is then an error.
    Book.Services().SetCellDataStreamFormat(nullptr);
    EXPECT_THROW(Sheet->CopyCellDataToStream(TRect(0, 0, 0, 0), out), EgmSpreadSheetError);
}

} // namespace
