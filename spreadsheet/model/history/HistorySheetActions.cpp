/*
 * Deletes a sheet as one step of the undo history, with a snapshot of the whole workbook as the
 * way back. Execute creates the action while the sheet still exists, deletes the sheet and stores
 * the action afterwards. Undo restores the snapshot, redo deletes by position, and both then point
 * the action at the sheet now active and drop the other actions.
 */
#include "spreadsheet/model/history/HistorySheetActions.h"

#include "spreadsheet/model/CustomView.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/TableView.h"

TgmSpreadSheetHistoryDeleteSheetAction::TgmSpreadSheetHistoryDeleteSheetAction(TgmSpreadSheetHistory* AHistory,
                                                                               int AIndex)
    : TgmSpreadSheetHistoryAction(AHistory), FSnapshot(AHistory->SpreadSheet()->WriteSnapshot()), FIndex(AIndex)
{
}

void TgmSpreadSheetHistoryDeleteSheetAction::Execute(TgmCustomSpreadSheet* ASpreadSheet,
                                                     TgmSpreadSheetCustomView* ASheet)
{
    const int index = ASheet ? ASheet->Index() : -1;
    // A null sheet gives -1 as well, so it ends here with nothing deleted.
    if (index < 0)
        return;
    TgmSpreadSheetHistory* history = ASpreadSheet->History();
    ASpreadSheet->CommitEditing();
    if (!history->CanAddCommand()) {
        ASpreadSheet->DeleteSheet(ASheet);
        return;
    }
    // Made before the delete, so that it holds the sheet and the selection
    // and Modified flag from before; stored after it, as the delete clears
    // the history.
    auto action = std::make_unique<TgmSpreadSheetHistoryDeleteSheetAction>(history, index);
    ASpreadSheet->DeleteSheet(ASheet);
    action->SetView(ASpreadSheet->ActiveSheet());
    history->StoreAction(std::move(action));
}

void TgmSpreadSheetHistoryDeleteSheetAction::DoUndo()
{
    TgmCustomSpreadSheet* book = History()->SpreadSheet();
    book->RestoreSnapshot(FSnapshot);
    // The snapshot brings back the sheet that was active before the delete.
    SetView(book->ActiveSheet());
    History()->DropActionsExcept(this);
}

void TgmSpreadSheetHistoryDeleteSheetAction::DoRedo()
{
    TgmCustomSpreadSheet* book = History()->SpreadSheet();
    // The sheet is looked up by position, since undo has rebuilt the sheets and an old pointer
    // would be stale. With FIndex 2 and two sheets present, nothing is deleted.
    if (TgmSpreadSheetCustomView* sheet = FIndex < book->SheetCount() ? book->Sheets(FIndex) : nullptr)
        book->DeleteSheet(sheet);
    SetView(book->ActiveSheet());
    History()->DropActionsExcept(this);
}

bool TgmSpreadSheetHistoryDeleteSheetAction::SheetHoldsAnything(TgmSpreadSheetCustomView* ASheet)
{
    auto* table = dynamic_cast<TgmSpreadSheetTableView*>(ASheet);
    if (!table)
        return true;
    // A negative last index means that there are no items, so a single column item at index 0
    // already gives true.
    return table->Rows()->LastIndex() >= 0 || table->Columns()->LastIndex() >= 0 || table->Rows()->LastCellRow() >= 0
           || table->MergedCells()->Count() > 0 || table->Hyperlinks()->Count() > 0 || table->GetContainerCount() > 0;
}
