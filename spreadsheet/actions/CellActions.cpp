/*
 * Implements the spreadsheet's clipboard, merge, row and column, sheet, sizing, clearing, sorting
 * and grouping commands as action objects. Constructors supply the caption and hint, IsEnabled
 * tells whether the command may run now, and DoExecute carries it out on the active table, its
 * selection or the workbook. DoExecute mostly uses these pointers without testing them again, so
 * it counts on IsEnabled having just said yes. Related commands share a base class that does the
 * work and is steered by flags from the derived constructors. Where several changes belong to one
 * command, a history scope is opened first and a view update lock second.
 */
#include "spreadsheet/actions/CellActions.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/actions/ActionMessages.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/history/HistorySheetActions.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/ClipboardHelper.h"
#include "spreadsheet/view/InplaceEdit.h"
#include "spreadsheet/view/ViewInfo.h"
#include "spreadsheet/view/ViewMessages.h"

namespace {

// A missing workbook counts as not allowed. The sheet actions rely on this: once their shared
// IsEnabled has passed, they use SpreadSheet() without a null test of their own.
bool StructureAllowed(const TgmCustomSpreadSheet* ABook)
{
    return ABook && ABook->OptionsProtection()->ActualAllowChangeStructure();
}

} // namespace

// ---------------------------------------------------------------------------
// Clipboard

TgmSpreadSheetCustomClipboardAction::TgmSpreadSheetCustomClipboardAction(QObject* AOwner)
    : TgmSpreadSheetAction(AOwner)
{
    // Set in the shared base, so copy, cut and paste all carry the flag without repeating it.
    FIsContainerSelectionSupported = true;
}

TgmSpreadSheetCopySelection::TgmSpreadSheetCopySelection(QObject* AOwner)
    : TgmSpreadSheetCustomClipboardAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionCopySelectionCaption, &sgmSpreadSheetActionCopySelectionHint);
}

bool TgmSpreadSheetCopySelection::IsEnabled()
{
    // While a cell is being edited the table's own answer doesn't matter, because the command then
    // goes to the editor's text. The table must exist in both cases, and the test for it has to
    // come before the call on it.
    return TgmSpreadSheetAction::IsEnabled() && FActiveTable &&
           (IsEditingCell() || FActiveTable->CanCopyToClipboard());
}

void TgmSpreadSheetCopySelection::DoExecute()
{
    // The in-place editor is asked for only during an edit. A null editor, whether because nothing
    // is being edited or because the view has none, leads to the branch that copies cells.
    IgmSpreadSheetInplaceEdit* editor = IsEditingCell() ? ViewInfo()->InplaceEdit() : nullptr;
    if (editor)
        editor->CopySelectedText();
    else
        TgmSpreadSheetTableViewClipboardCommands::CopyToClipboard(*ViewInfo(), *FActiveTable);
}

TgmSpreadSheetCutSelection::TgmSpreadSheetCutSelection(QObject* AOwner) : TgmSpreadSheetCustomClipboardAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionCutSelectionCaption, &sgmSpreadSheetActionCutSelectionHint);
}

bool TgmSpreadSheetCutSelection::IsEnabled()
{
    // Same shape as for copying, but with the table's separate answer for cutting, so a sheet may
    // offer one command and refuse the other.
    return TgmSpreadSheetAction::IsEnabled() && FActiveTable &&
           (IsEditingCell() || FActiveTable->CanCutToClipboard());
}

void TgmSpreadSheetCutSelection::DoExecute()
{
    // During an edit just the text selected in the editor is cut, and the cells themselves are
    // left alone. Otherwise the table's selection is cut.
    IgmSpreadSheetInplaceEdit* editor = IsEditingCell() ? ViewInfo()->InplaceEdit() : nullptr;
    if (editor)
        editor->CutSelectedText();
    else
        TgmSpreadSheetTableViewClipboardCommands::CutToClipboard(*ViewInfo(), *FActiveTable);
}

TgmSpreadSheetPasteSelection::TgmSpreadSheetPasteSelection(QObject* AOwner)
    : TgmSpreadSheetCustomClipboardAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionPasteSelectionCaption, &sgmSpreadSheetActionPasteSelectionHint);
}

// Whether the clipboard holds something to paste is asked when pasting: the
// system clipboard changes without telling the program, and reading it at
// every idle moment would be slow.
bool TgmSpreadSheetPasteSelection::IsEnabled()
{
    // Pasting writes to the sheet, so outside an edit the table is asked whether editing is
    // allowed. An empty clipboard does not disable the command.
    return TgmSpreadSheetAction::IsEnabled() && FActiveTable &&
           (IsEditingCell() || FActiveTable->IsEditingAllowed());
}

void TgmSpreadSheetPasteSelection::DoExecute()
{
    // Chosen as in copy and cut: text goes into the open editor if there is one, else the
    // clipboard is pasted into the table.
    IgmSpreadSheetInplaceEdit* editor = IsEditingCell() ? ViewInfo()->InplaceEdit() : nullptr;
    if (editor)
        editor->PasteText();
    else
        TgmSpreadSheetTableViewClipboardCommands::PasteFromClipboard(*ViewInfo(), *FActiveTable);
}

// ---------------------------------------------------------------------------
// Merging

TgmSpreadSheetMergeCells::TgmSpreadSheetMergeCells(QObject* AOwner) : TgmSpreadSheetAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionMergeCellsCaption, &sgmSpreadSheetActionMergeCellsHint);
}

bool TgmSpreadSheetMergeCells::IsEnabled()
{
    // Also decides for the two derived merge commands, which replace only DoExecute. A rule added
    // here applies to all three.
    return TgmSpreadSheetAction::IsEnabled() && FActiveTable && FActiveTable->CanMergeSelected();
}

void TgmSpreadSheetMergeCells::DoExecute()
{
    // The table does the whole job, so no history scope or update lock is opened here, unlike in
    // the derived commands that make several changes of their own.
    FActiveTable->MergeSelected();
}

TgmSpreadSheetMergeCellsAcross::TgmSpreadSheetMergeCellsAcross(QObject* AOwner) : TgmSpreadSheetMergeCells(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionMergeCellsAcrossCaption, &sgmSpreadSheetActionMergeCellsAcrossHint);
}

void TgmSpreadSheetMergeCellsAcross::DoExecute()
{
    // Opened before the first change so that all the merged rows fall within one history scope.
    // Locals are destroyed in reverse order, so the update lock declared next is released before
    // this scope closes; keep the two in this order.
    TgmSpreadSheetHistoryActionScope action(History(), &TgmSpreadSheetHistoryMergeCellsAction::Create);
    TgmSpreadSheetViewUpdateLock lock(FActiveTable);
    for (int i = 0; i < FActiveSelection->Count(); ++i) {
        const TRect area = FActiveSelection->Items(i);
        // Bounds are inclusive, and each row becomes a merged area of its own. A selection of
        // columns 1 to 3 and rows 2 to 4 adds three areas, (1,2,3,2), (1,3,3,3) and (1,4,3,4),
        // instead of one block.
        for (int row = area.Top; row <= area.Bottom; ++row)
            FActiveTable->MergedCells()->Add(TRect(area.Left, row, area.Right, row));
    }
}

TgmSpreadSheetMergeCellsAndCenter::TgmSpreadSheetMergeCellsAndCenter(QObject* AOwner)
    : TgmSpreadSheetMergeCells(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionMergeCellsAndCenterCaption, &sgmSpreadSheetActionMergeCellsAndCenterHint);
}

void TgmSpreadSheetMergeCellsAndCenter::DoExecute()
{
    // This scope encloses both the merge and the alignment changes, so that they belong to one
    // command in the history.
    TgmSpreadSheetHistoryActionScope action(History(), &TgmSpreadSheetHistoryMergeCellsAction::Create);
    TgmSpreadSheetViewUpdateLock lock(FActiveTable);
    FActiveTable->MergeSelected();
    for (int i = 0; i < FActiveSelection->Count(); ++i) {
        const TRect area = FActiveSelection->Items(i);
        // Only the top left cell is centred, as it is the one a merged area shows. CreateCell
        // takes the row first and the column second, the reverse of TRect's order. Its result is
        // used at once, so this counts on getting a cell even where the sheet had none.
        FActiveTable->CreateCell(area.Top, area.Left)->Style()->SetAlignHorz(ssahCenter);
    }
}

TgmSpreadSheetUnmergeCells::TgmSpreadSheetUnmergeCells(QObject* AOwner) : TgmSpreadSheetAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionUnmergeCellsCaption, &sgmSpreadSheetActionUnmergeCellsHint);
}

// Only where a merged area lies in the selection: the sheet's own answer
// says yes with nothing merged at all.
bool TgmSpreadSheetUnmergeCells::IsEnabled()
{
    if (!TgmSpreadSheetAction::IsEnabled() || !FActiveTable || !FActiveTable->CanSplitSelected())
        return false;
    // Looks in the same rectangle that DoExecute clears. Keep the two alike, or the command could
    // be offered with nothing to undo, or be greyed out over a merged area.
    return FActiveTable->MergedCells()->HasItemsInArea(FActiveSelection->Area());
}

void TgmSpreadSheetUnmergeCells::DoExecute()
{
    TgmSpreadSheetHistoryActionScope action(History(), &TgmSpreadSheetHistoryMergeCellsAction::Create);
    FActiveTable->MergedCells()->DeleteItemsInArea(FActiveSelection->Area(), true);
}

// ---------------------------------------------------------------------------
// Rows and columns

TgmSpreadSheetCustomRowsColumnsAction::TgmSpreadSheetCustomRowsColumnsAction(
    QObject* AOwner, TgmSpreadSheetCellsModification AModification, bool AInserting)
    : TgmSpreadSheetCustomEditAction(AOwner), FModification(AModification), FInserting(AInserting)
{
}

bool TgmSpreadSheetCustomRowsColumnsAction::IsEnabled()
{
    // The call names TgmSpreadSheetAction and passes over the direct base on purpose, since the
    // direct base adds the editing rule that deleting must not be held to.
    if (!FActiveTable || !TgmSpreadSheetAction::IsEnabled())
        return false;
    // Deleting is not an edit of the workbook's cells in the sense of the
    // editing rule: it has the sheet's own permission only.
    if (FInserting)
        return TgmSpreadSheetCustomEditAction::IsEnabled() && FActiveTable->CanInsert(FModification);
    return FActiveTable->CanDelete(FModification);
}

void TgmSpreadSheetCustomRowsColumnsAction::DoExecute()
{
    // The target is worked out from a single rectangle, so an empty selection or one with several
    // areas is refused. The exception is thrown before anything on the sheet has changed.
    if (FActiveSelection->Count() != 1)
        throw EgmSpreadSheetError(sgmErrorInvalidSelection.Text());
    const TRect area = FActiveSelection->Items(0);
    // Any modification other than cmShiftColumns is treated as working on rows.
    const bool columns = FModification == cmShiftColumns;
    // Inserting starts at the focused cell, deleting at the area's start.
    const int start = FInserting ? (columns ? FActiveSelection->FocusedColumn() : FActiveSelection->FocusedRow())
                                 : (columns ? area.Left : area.Top);
    // Both ends are inclusive, hence the added one. With columns 2 to 4 selected and the focus in
    // column 4, the count is 3: inserting targets columns 4 to 6, while deleting targets columns 2
    // to 4.
    const int count = columns ? area.Right - area.Left + 1 : area.Bottom - area.Top + 1;
    // The target runs across the full sheet in the other direction, so whole columns or rows are
    // shifted. The end is clamped because inserting starts at the focused cell and may reach past
    // the edge: three columns inserted at the last column index give a target of just that one
    // column.
    const TRect target = columns ? TRect(start, 0, std::min(start + count - 1, gmSpreadSheetMaxColumnIndex),
                                         gmSpreadSheetMaxRowIndex)
                                 : TRect(0, start, gmSpreadSheetMaxColumnIndex,
                                         std::min(start + count - 1, gmSpreadSheetMaxRowIndex));
    if (FInserting)
        FActiveTable->InsertCells(target, FModification);
    else
        FActiveTable->DeleteCells(target, FModification);
}

// This and the next three classes add only texts. The base does the work, told by the modification
// whether columns or rows are meant and by the last argument whether to insert or delete.
TgmSpreadSheetInsertColumns::TgmSpreadSheetInsertColumns(QObject* AOwner)
    : TgmSpreadSheetCustomRowsColumnsAction(AOwner, cmShiftColumns, true)
{
    SetDefaultTexts(&sgmSpreadSheetActionInsertColumnsCaption, &sgmSpreadSheetActionInsertColumnsHint);
}

TgmSpreadSheetInsertRows::TgmSpreadSheetInsertRows(QObject* AOwner)
    : TgmSpreadSheetCustomRowsColumnsAction(AOwner, cmShiftRows, true)
{
    SetDefaultTexts(&sgmSpreadSheetActionInsertRowsCaption, &sgmSpreadSheetActionInsertRowsHint);
}

TgmSpreadSheetDeleteColumns::TgmSpreadSheetDeleteColumns(QObject* AOwner)
    : TgmSpreadSheetCustomRowsColumnsAction(AOwner, cmShiftColumns, false)
{
    SetDefaultTexts(&sgmSpreadSheetActionDeleteColumnsCaption, &sgmSpreadSheetActionDeleteColumnsHint);
}

TgmSpreadSheetDeleteRows::TgmSpreadSheetDeleteRows(QObject* AOwner)
    : TgmSpreadSheetCustomRowsColumnsAction(AOwner, cmShiftRows, false)
{
    SetDefaultTexts(&sgmSpreadSheetActionDeleteRowsCaption, &sgmSpreadSheetActionDeleteRowsHint);
}

// ---------------------------------------------------------------------------
// Sheets

TgmSpreadSheetCustomSheetAction::TgmSpreadSheetCustomSheetAction(QObject* AOwner) : TgmSpreadSheetAction(AOwner)
{
    // Sheet commands act on the workbook and never read the cell selection, so they must not
    // depend on there being one.
    FIsSelectionNeeded = false;
}

bool TgmSpreadSheetCustomSheetAction::IsEnabled()
{
    return TgmSpreadSheetAction::IsEnabled() && StructureAllowed(SpreadSheet());
}

TgmSpreadSheetInsertSheet::TgmSpreadSheetInsertSheet(QObject* AOwner) : TgmSpreadSheetCustomSheetAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionInsertSheetCaption, &sgmSpreadSheetActionInsertSheetHint);
}

void TgmSpreadSheetInsertSheet::DoExecute()
{
    TgmCustomSpreadSheet* book = SpreadSheet();
    // Read before AddSheet, so that a change of active sheet during the adding cannot affect the
    // position.
    const int index = book->ActiveSheetIndex();
    TgmSpreadSheetCustomView* sheet = book->AddSheet();
    // The new sheet takes the place of the one that was active: with index 1 active, it moves to
    // index 1 and so stands before that sheet. With no active sheet the index is negative, and the
    // new sheet stays where AddSheet put it.
    if (sheet && index >= 0)
        sheet->SetIndex(index);
}

TgmSpreadSheetDeleteSheet::TgmSpreadSheetDeleteSheet(QObject* AOwner) : TgmSpreadSheetCustomSheetAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionDeleteSheetCaption, &sgmSpreadSheetActionDeleteSheetHint);
}

bool TgmSpreadSheetDeleteSheet::IsEnabled()
{
    // The last visible sheet cannot be deleted; hidden sheets do not count. The base check comes
    // first because it rules out a null workbook before the count is read.
    return TgmSpreadSheetCustomSheetAction::IsEnabled() && SpreadSheet()->VisibleSheetCount() > 1;
}

void TgmSpreadSheetDeleteSheet::DoExecute()
{
    TgmCustomSpreadSheet* book = SpreadSheet();
    TgmSpreadSheetCustomView* sheet = book->ActiveSheet();
    if (!sheet)
        return;
    // An empty sheet is deleted without a question. One that holds something needs an explicit
    // mdrYes, and any other result leaves the workbook unchanged.
    if (TgmSpreadSheetHistoryDeleteSheetAction::SheetHoldsAnything(sheet)) {
        // Without dialogs the question counts as answered No.
        IgmSpreadSheetDialogs* dialogs = book->Dialogs();
        if (!dialogs || dialogs->ShowMessage(nullptr, uiFormat(sgmDeleteSheetConfirmation, {sheet->Caption()}),
                                             QString(), mdkQuestion, mdbYesNo) != mdrYes)
            return;
    }
    // The deletion goes through the history action, not straight to the workbook. It is the last
    // step, and the sheet pointer is not used after it.
    TgmSpreadSheetHistoryDeleteSheetAction::Execute(book, sheet);
}

TgmSpreadSheetHideSheet::TgmSpreadSheetHideSheet(QObject* AOwner) : TgmSpreadSheetCustomSheetAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionHideSheetCaption, &sgmSpreadSheetActionHideSheetHint);
}

bool TgmSpreadSheetHideSheet::IsEnabled()
{
    // Besides keeping one sheet in view, this is what lets the searches in DoExecute find another
    // visible sheet to activate.
    return TgmSpreadSheetCustomSheetAction::IsEnabled() && SpreadSheet()->VisibleSheetCount() > 1;
}

void TgmSpreadSheetHideSheet::DoExecute()
{
    TgmCustomSpreadSheet* book = SpreadSheet();
    int index = book->ActiveSheetIndex();
    TgmSpreadSheetCustomView* sheet = book->Sheets(index);
    if (!sheet)
        return;
    // Must come before the searches below: were the sheet still visible, both loops would stop at
    // once and it would stay the active one.
    sheet->SetVisible(false);
    // Tries the sheets to the right first. With sheet 1 just hidden, sheet 2 hidden earlier and
    // sheet 3 visible, the index goes from 1 to 3. If none is visible there, it stops at the last
    // sheet.
    while (!book->Sheets(index)->Visible() && index + 1 < book->SheetCount())
        ++index;
    // Runs only if nothing visible was found to the right, and then walks back from the last
    // sheet, past the one just hidden, to the nearest visible one on the left.
    while (!book->Sheets(index)->Visible() && index > 0)
        --index;
    book->SetActiveSheetIndex(index);
}

TgmSpreadSheetUnhideSheet::TgmSpreadSheetUnhideSheet(QObject* AOwner) : TgmSpreadSheetCustomSheetAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionUnhideSheetCaption, &sgmSpreadSheetActionUnhideSheetHint);
}

bool TgmSpreadSheetUnhideSheet::IsEnabled()
{
    // May be null here. It is not used until the base check in the next statement has passed, so
    // that check has to stay first.
    TgmCustomSpreadSheet* book = SpreadSheet();
    // Without dialogs there is no way to choose a sheet, so the command is off. It is off as well
    // when the two counts are equal, which means that no sheet is hidden.
    return TgmSpreadSheetCustomSheetAction::IsEnabled() && book->Dialogs() &&
           book->SheetCount() != book->VisibleSheetCount();
}

void TgmSpreadSheetUnhideSheet::DoExecute()
{
    // Nothing is shown directly from here: the dialog receives the workbook and takes over the
    // choice of sheet.
    if (IgmSpreadSheetDialogs* dialogs = SpreadSheet()->Dialogs())
        dialogs->ShowUnhideSheetDialog(SpreadSheet());
}

// ---------------------------------------------------------------------------
// Fitting, hiding and showing

TgmSpreadSheetAutoFitColumnWidth::TgmSpreadSheetAutoFitColumnWidth(QObject* AOwner)
    : TgmSpreadSheetCustomEditAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionAutoFitColumnWidthCaption, &sgmSpreadSheetActionAutoFitColumnWidthHint);
}

bool TgmSpreadSheetAutoFitColumnWidth::IsEnabled()
{
    // Two conditions apply: the general editing rule from the base class and the sheet's own
    // permission to resize columns.
    return TgmSpreadSheetCustomEditAction::IsEnabled() && FActiveTable &&
           FActiveTable->OptionsProtection()->ActualAllowResizeColumns();
}

void TgmSpreadSheetAutoFitColumnWidth::DoExecute()
{
    // Puts all the width changes of the selected range into one history scope instead of one for
    // each column.
    TgmSpreadSheetHistoryActionScope action(History(), &TgmSpreadSheetHistoryChangeRowColumnItemAction::Create);
    TgmSpreadSheetViewUpdateLock lock(FActiveTable);
    const TRect area = FActiveSelection->Area();
    // Columns never touched have no item, and nothing to fit.
    FActiveTable->Columns()->ForEach(
        [](TgmDynamicListItem* AItem) { static_cast<TgmSpreadSheetTableItem*>(AItem)->ApplyBestFit(); }, area.Left,
        area.Right);
}

TgmSpreadSheetAutoFitRowHeight::TgmSpreadSheetAutoFitRowHeight(QObject* AOwner)
    : TgmSpreadSheetCustomEditAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionAutoFitRowHeightCaption, &sgmSpreadSheetActionAutoFitRowHeightHint);
}

bool TgmSpreadSheetAutoFitRowHeight::IsEnabled()
{
    return TgmSpreadSheetCustomEditAction::IsEnabled() && FActiveTable &&
           FActiveTable->OptionsProtection()->ActualAllowResizeRows();
}

void TgmSpreadSheetAutoFitRowHeight::DoExecute()
{
    TgmSpreadSheetHistoryActionScope action(History(), &TgmSpreadSheetHistoryChangeRowColumnItemAction::Create);
    TgmSpreadSheetViewUpdateLock lock(FActiveTable);
    const TRect area = FActiveSelection->Area();
    // As with columns, just the rows that have an item are visited. The cast is unchecked and
    // relies on the row list holding table items only.
    FActiveTable->Rows()->ForEach(
        [](TgmDynamicListItem* AItem) { static_cast<TgmSpreadSheetTableItem*>(AItem)->ApplyBestFit(); }, area.Top,
        area.Bottom);
}

TgmSpreadSheetCustomChangeTableItemsVisibilityAction::TgmSpreadSheetCustomChangeTableItemsVisibilityAction(
    QObject* AOwner, bool AColumns, bool AShow)
    : TgmSpreadSheetAction(AOwner), FColumns(AColumns), FShow(AShow)
{
}

bool TgmSpreadSheetCustomChangeTableItemsVisibilityAction::IsEnabled()
{
    if (!TgmSpreadSheetAction::IsEnabled() || !FActiveTable)
        return false;
    // Hiding and showing are governed by the permission to resize, for columns or rows as the case
    // may be. The editing rule that auto fit obeys is not asked here.
    const TgmSpreadSheetSheetProtectionOptions* protection = FActiveTable->OptionsProtection();
    return FColumns ? protection->ActualAllowResizeColumns() : protection->ActualAllowResizeRows();
}

// AShow stands between the two bounds, while SetItemsVisible takes it last. Since int and bool
// convert to each other silently, arguments in the wrong order would still compile.
void TgmSpreadSheetCustomChangeTableItemsVisibilityAction::ChangeCellsVisibility(TgmSpreadSheetTableItems* AItems,
                                                                                  int AFirst, bool AShow, int ALast)
{
    // SetItemsVisible shows only items that exist and makes the hidden
    // ones, as both directions need.
    AItems->SetItemsVisible(AFirst, ALast, AShow);
}

void TgmSpreadSheetCustomChangeTableItemsVisibilityAction::DoExecute()
{
    TgmSpreadSheetHistoryActionScope action(History(), &TgmSpreadSheetHistoryChangeRowColumnItemAction::Create);
    TgmSpreadSheetViewUpdateLock lock(FActiveTable);
    // The range runs from the first to the last selected index, hidden items included. To show
    // hidden column 3 again, select columns 2 to 4, so that the range covers it.
    const TRect area = FActiveSelection->Area();
    if (FColumns)
        ChangeCellsVisibility(FActiveTable->Columns(), area.Left, FShow, area.Right);
    else
        ChangeCellsVisibility(FActiveTable->Rows(), area.Top, FShow, area.Bottom);
}

// In this class and the next three, the first flag picks columns over rows and the second picks
// showing over hiding.
TgmSpreadSheetHideColumns::TgmSpreadSheetHideColumns(QObject* AOwner)
    : TgmSpreadSheetCustomChangeTableItemsVisibilityAction(AOwner, true, false)
{
    SetDefaultTexts(&sgmSpreadSheetActionHideColumnsCaption, &sgmSpreadSheetActionHideColumnsHint);
}

TgmSpreadSheetHideRows::TgmSpreadSheetHideRows(QObject* AOwner)
    : TgmSpreadSheetCustomChangeTableItemsVisibilityAction(AOwner, false, false)
{
    SetDefaultTexts(&sgmSpreadSheetActionHideRowsCaption, &sgmSpreadSheetActionHideRowsHint);
}

TgmSpreadSheetUnhideColumns::TgmSpreadSheetUnhideColumns(QObject* AOwner)
    : TgmSpreadSheetCustomChangeTableItemsVisibilityAction(AOwner, true, true)
{
    SetDefaultTexts(&sgmSpreadSheetActionUnhideColumnsCaption, &sgmSpreadSheetActionUnhideColumnsHint);
}

TgmSpreadSheetUnhideRows::TgmSpreadSheetUnhideRows(QObject* AOwner)
    : TgmSpreadSheetCustomChangeTableItemsVisibilityAction(AOwner, false, true)
{
    SetDefaultTexts(&sgmSpreadSheetActionUnhideRowsCaption, &sgmSpreadSheetActionUnhideRowsHint);
}

// ---------------------------------------------------------------------------
// Clearing and sorting

TgmSpreadSheetClearAll::TgmSpreadSheetClearAll(QObject* AOwner) : TgmSpreadSheetCustomEditCellsAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionClearAllCaption, &sgmSpreadSheetActionClearAllHint);
}

void TgmSpreadSheetClearAll::DoExecute()
{
    // One scope covers the loop, so clearing several selected areas belongs to a single command in
    // the history.
    TgmSpreadSheetHistoryActionScope action(History(), &TgmSpreadSheetHistoryClearCellsAction::Create);
    TgmSpreadSheetViewUpdateLock lock(FActiveTable);
    for (int i = 0; i < FActiveSelection->Count(); ++i)
        FActiveTable->ClearCells(FActiveSelection->Items(i), true, true);
}

TgmSpreadSheetClearContents::TgmSpreadSheetClearContents(QObject* AOwner)
    : TgmSpreadSheetCustomEditCellsAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionClearContentsCaption, &sgmSpreadSheetActionClearContentsHint);
}

bool TgmSpreadSheetClearContents::IsEnabled()
{
    // The table is used without a null test here, so the inherited check has to come first and
    // must fail when there is no table.
    return TgmSpreadSheetCustomEditCellsAction::IsEnabled() && FActiveTable->CanClearCells();
}

void TgmSpreadSheetClearContents::DoExecute()
{
    // No area is passed: the table itself works out which cells to clear, unlike in the clear all
    // command, which walks the selected areas.
    FActiveTable->ClearCellValues();
}

TgmSpreadSheetCustomSortAction::TgmSpreadSheetCustomSortAction(QObject* AOwner, bool ADescending)
    : TgmSpreadSheetCustomEditCellsAction(AOwner), FDescending(ADescending)
{
}

bool TgmSpreadSheetCustomSortAction::IsEnabled()
{
    // Leans on the inherited check for a non-null table, as the clear contents command does.
    return TgmSpreadSheetCustomEditCellsAction::IsEnabled() && FActiveTable->CanSort();
}

void TgmSpreadSheetCustomSortAction::DoExecute()
{
    const TRect area = FActiveSelection->Area();
    // Sorts by one key, the leftmost column of the area, wherever the focus is. The key is a
    // column index of the sheet, not an offset into the area: for columns 2 to 5 it is 2. The
    // order and column lists must stay equally long, as their entries belong together.
    FActiveTable->SortByColumnValues(area, {FDescending ? soDescending : soAscending}, {area.Left});
}

TgmSpreadSheetSortAscending::TgmSpreadSheetSortAscending(QObject* AOwner)
    : TgmSpreadSheetCustomSortAction(AOwner, false)
{
    SetDefaultTexts(&sgmSpreadSheetActionSortAscendingCaption, &sgmSpreadSheetActionSortAscendingHint);
}

TgmSpreadSheetSortDescending::TgmSpreadSheetSortDescending(QObject* AOwner)
    : TgmSpreadSheetCustomSortAction(AOwner, true)
{
    SetDefaultTexts(&sgmSpreadSheetActionSortDescendingCaption, &sgmSpreadSheetActionSortDescendingHint);
}

// ---------------------------------------------------------------------------
// Grouping

TgmSpreadSheetCustomGroupAction::TgmSpreadSheetCustomGroupAction(QObject* AOwner, bool AColumns, bool AUngroup)
    : TgmSpreadSheetAction(AOwner), FColumns(AColumns), FUngroup(AUngroup)
{
}

bool TgmSpreadSheetCustomGroupAction::IsEnabled()
{
    // Any protection on the sheet turns grouping off; no single permission is consulted, unlike
    // for hiding and resizing.
    return TgmSpreadSheetAction::IsEnabled() && FActiveTable && !FActiveTable->IsProtected();
}

void TgmSpreadSheetCustomGroupAction::DoExecute()
{
    const TRect area = FActiveSelection->Area();
    TgmSpreadSheetTableItemGroups* groups = FColumns ? FActiveTable->Columns()->Groups() : FActiveTable->Rows()->Groups();
    // Both ends are inclusive and are taken from the area as a whole, so one run of the command
    // adds or deletes a single range: selecting rows 3 to 6 passes 3 and 6.
    const int first = FColumns ? area.Left : area.Top;
    const int last = FColumns ? area.Right : area.Bottom;
    if (FUngroup)
        groups->Delete(first, last);
    else
        groups->Add(first, last);
}

// In this class and the next three, the first flag picks columns over rows and the second picks
// ungrouping over grouping.
TgmSpreadSheetGroupColumns::TgmSpreadSheetGroupColumns(QObject* AOwner)
    : TgmSpreadSheetCustomGroupAction(AOwner, true, false)
{
    SetDefaultTexts(&sgmSpreadSheetActionGroupColumnsCaption, &sgmSpreadSheetActionGroupColumnsHint);
}

TgmSpreadSheetGroupRows::TgmSpreadSheetGroupRows(QObject* AOwner)
    : TgmSpreadSheetCustomGroupAction(AOwner, false, false)
{
    SetDefaultTexts(&sgmSpreadSheetActionGroupRowsCaption, &sgmSpreadSheetActionGroupRowsHint);
}

TgmSpreadSheetUngroupColumns::TgmSpreadSheetUngroupColumns(QObject* AOwner)
    : TgmSpreadSheetCustomGroupAction(AOwner, true, true)
{
    SetDefaultTexts(&sgmSpreadSheetActionUngroupColumnsCaption, &sgmSpreadSheetActionUngroupColumnsHint);
}

TgmSpreadSheetUngroupRows::TgmSpreadSheetUngroupRows(QObject* AOwner)
    : TgmSpreadSheetCustomGroupAction(AOwner, false, true)
{
    SetDefaultTexts(&sgmSpreadSheetActionUngroupRowsCaption, &sgmSpreadSheetActionUngroupRowsHint);
}
