/*
 * Each command copies the old state in its constructor and later exchanges it with the model's, so
 * one stored value serves undo and redo in turn. Commands remember the list and an index instead
 * of an item pointer, because an item can be destroyed and made again between two steps. The
 * bridge at the end builds the commands and passes their ownership to the history. It must be
 * called before the model changes, since the constructors read the state at that moment.
 */
#include "spreadsheet/view/HistoryCommands.h"

#include "spreadsheet/view/HistoryActions.h"

// --- style of a cell, row or column -----------------------------------------------------

TgmSpreadSheetHistoryChangeCellStyleCommand::TgmSpreadSheetHistoryChangeCellStyleCommand(TgmSpreadSheetTableItem& AItem)
    : FHandle(AItem.StyleHandle()), FItems(AItem.Items()), FX(AItem.Index()), FY(-1)
{
}

TgmSpreadSheetHistoryActionClass TgmSpreadSheetHistoryChangeCellStyleCommand::ActionClass() const
{
    // The function's address is returned, not an action: nothing is created here.
    return &TgmSpreadSheetHistoryEditCellAction::Create;
}

bool TgmSpreadSheetHistoryChangeCellStyleCommand::CompatibleWith(const TgmSpreadSheetHistoryCustomCommand& ACommand) const
{
    const auto* other = dynamic_cast<const TgmSpreadSheetHistoryChangeCellStyleCommand*>(&ACommand);
    // The list is compared as well as the position, because an item's Y is -1 for both directions:
    // row 3 and column 3 both have X 3 and Y -1 and differ only in FItems.
    return other && other->FItems == FItems && other->FX == FX && other->FY == FY;
}

void TgmSpreadSheetHistoryChangeCellStyleCommand::Swap()
{
    TgmSpreadSheetTableItem* item = FItems->CreateItem(FX);
    // The current handle has to be read before it is replaced. With A recorded and B in the item,
    // undo puts A back and keeps B, and redo then puts B back and keeps A.
    TgmSpreadSheetCellStyleHandle* current = item->StyleHandle();
    item->SetStyleHandle(FHandle);
    FHandle = current;
}

// --- rows and columns ------------------------------------------------------------------------

TgmSpreadSheetHistoryChangeItemCommand::TgmSpreadSheetHistoryChangeItemCommand(TgmSpreadSheetTableItem& AItem)
    : FItemIndex(AItem.Index()), FItems(AItem.Items()), FState(AItem.GetState())
{
}

void TgmSpreadSheetHistoryChangeItemCommand::Restore()
{
    TgmSpreadSheetTableItem* item = Item();
    // A copy is needed because FState is overwritten with the item's present state before the old
    // one is applied.
    const TgmSpreadSheetTableItem::TState stored = FState;
    FState = item->GetState();
    item->RestoreState(stored);
}

// FState is left untouched, so each undo after a redo rebuilds the item from the same recorded
// state. The inherited Undo reaches this override through the virtual call.
void TgmSpreadSheetHistoryDeleteItemCommand::Restore()
{
    // The item does not exist: there is no state of it to keep.
    Item()->RestoreState(FState);
}

void TgmSpreadSheetHistoryDeleteItemCommand::Redo()
{
    // The item is looked up by index again, since the one that undo made is a different object
    // from the one recorded.
    FItems->DeleteItem(Item());
}

TgmSpreadSheetHistoryChangeDefaultSizeCommand::TgmSpreadSheetHistoryChangeDefaultSizeCommand(
    TgmSpreadSheetTableItems& AItems)
    : FItems(&AItems), FSize(AItems.DefaultSize())
{
}

void TgmSpreadSheetHistoryChangeDefaultSizeCommand::Swap()
{
    // With 20 recorded and 30 in the list, the first swap sets 20 and keeps 30, and the next one
    // reverses that.
    const int current = FItems->DefaultSize();
    FItems->SetDefaultSize(FSize);
    FSize = current;
}

TgmSpreadSheetHistoryChangeHiddenRunsCommand::TgmSpreadSheetHistoryChangeHiddenRunsCommand(
    TgmSpreadSheetTableItems& AItems, qint32 AStart, qint32 AFinish)
    : FItems(&AItems), FStart(AStart), FFinish(AFinish), FRuns(AItems.GetHiddenRuns(AStart, AFinish))
{
}

void TgmSpreadSheetHistoryChangeHiddenRunsCommand::Swap()
{
    // The present runs are taken before the restore replaces them. Both calls use the range fixed
    // at construction, so repeated swaps cover the same indexes.
    std::vector<TgmSpreadSheetTableItems::TRun> current = FItems->GetHiddenRuns(FStart, FFinish);
    FItems->RestoreHiddenRuns(FStart, FFinish, FRuns);
    FRuns = std::move(current);
}

// --- recording bridge of the row and column lists ------------------------------------------

void TgmSpreadSheetTableItemsHistory::BeginChangeRowColumnItemAction()
{
    // Callers pair this with EndAction. The methods below do not ask CanAddCommand themselves;
    // that test is left to the caller.
    FHistory->BeginAction<TgmSpreadSheetHistoryChangeRowColumnItemAction>();
}

void TgmSpreadSheetTableItemsHistory::AddChangeItemCommand(TgmSpreadSheetTableItem& AItem)
{
    FHistory->AddCommand(std::make_unique<TgmSpreadSheetHistoryChangeItemCommand>(AItem));
}

void TgmSpreadSheetTableItemsHistory::AddDeleteItemCommand(TgmSpreadSheetTableItem& AItem)
{
    FHistory->AddCommand(std::make_unique<TgmSpreadSheetHistoryDeleteItemCommand>(AItem));
}

void TgmSpreadSheetTableItemsHistory::AddChangeStyleCommand(TgmSpreadSheetTableItem& AItem)
{
    FHistory->AddCommand(std::make_unique<TgmSpreadSheetHistoryChangeCellStyleCommand>(AItem));
}

void TgmSpreadSheetTableItemsHistory::AddChangeHiddenRunsCommand(TgmSpreadSheetTableItems& AItems, qint32 AStart,
                                                                qint32 AFinish)
{
    // The runs are copied while the command is built, so a call made after the change would record
    // the new runs as the old ones.
    FHistory->AddCommand(std::make_unique<TgmSpreadSheetHistoryChangeHiddenRunsCommand>(AItems, AStart, AFinish));
}
