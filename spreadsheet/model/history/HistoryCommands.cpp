/*
 * Keeps the earlier state of row and column items, hidden runs, default sizes and print options,
 * and exchanges it with the model on undo and redo. Each swap reads the current state before
 * writing the stored one, as the write would otherwise destroy what the opposite run needs.
 */
#include "spreadsheet/model/history/HistoryCommands.h"

#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/history/HistoryActions.h"

// --- rows and columns ------------------------------------------------------------------------

TgmSpreadSheetHistoryChangeItemCommand::TgmSpreadSheetHistoryChangeItemCommand(TgmSpreadSheetTableItem& AItem)
    : FItemIndex(AItem.Index()), FItems(AItem.Items())
{
    StoreItem(AItem);
}

void TgmSpreadSheetHistoryChangeItemCommand::StoreItem(const TgmSpreadSheetTableItem& AItem)
{
    FState = AItem.GetState();
}

// Item() makes a missing item, in which case the state kept for the next run is that of a new
// item.
void TgmSpreadSheetHistoryChangeItemCommand::Restore()
{
    TgmSpreadSheetTableItem* item = Item();
    // The copy keeps the stored handle referenced until the item holds it.
    const TgmSpreadSheetTableItem::TState stored = FState;
    StoreItem(*item);
    item->RestoreState(stored);
}

void TgmSpreadSheetHistoryDeleteItemCommand::Restore()
{
    // The item does not exist: there is no state of it to keep.
    Item()->RestoreState(FState);
}

// FState is left alone here: it still holds the state recorded before the first deletion, and
// every later undo applies it again.
void TgmSpreadSheetHistoryDeleteItemCommand::Redo()
{
    FItems->DeleteItem(Item());
}

TgmSpreadSheetHistoryChangeHiddenRunsCommand::TgmSpreadSheetHistoryChangeHiddenRunsCommand(
    TgmSpreadSheetTableItems& AItems, qint32 AStart, qint32 AFinish)
    : FItems(&AItems), FIndexes(AItems.IndexesWithoutItems(AStart, AFinish)),
      FRuns(AItems.GetHiddenRuns(AStart, AFinish))
{
}

// Reading and writing both use the recorded FIndexes, so items made there later do not shift the
// range that is exchanged.
void TgmSpreadSheetHistoryChangeHiddenRunsCommand::Swap()
{
    std::vector<TgmSpreadSheetTableItems::TRun> current = FItems->GetHiddenIndexes(FIndexes);
    FItems->RestoreHiddenIndexes(FIndexes, FRuns);
    FRuns = std::move(current);
}

TgmSpreadSheetHistoryChangeDefaultSizeCommand::TgmSpreadSheetHistoryChangeDefaultSizeCommand(
    TgmSpreadSheetTableItems& AItems)
    : FItems(&AItems), FSize(AItems.DefaultSize())
{
}

void TgmSpreadSheetHistoryChangeDefaultSizeCommand::Swap()
{
    const int current = FItems->DefaultSize();
    FItems->SetDefaultSize(FSize);
    FSize = current;
}

// --- print options ---------------------------------------------------------------------------

TgmSpreadSheetHistoryChangePrintingOptionsCommand::TgmSpreadSheetHistoryChangePrintingOptionsCommand(
    TgmSpreadSheetTableViewOptionsPrint& AOptions)
    : FOptions(&AOptions)
{
}

// Defined here because the header only forward-declares the options class, and unique_ptr needs
// the complete type to delete it.
TgmSpreadSheetHistoryChangePrintingOptionsCommand::~TgmSpreadSheetHistoryChangePrintingOptionsCommand() = default;

// Swap dereferences FSource, so this must run before the first undo, and before the options change
// if the copy is to hold the old values.
void TgmSpreadSheetHistoryChangePrintingOptionsCommand::Initialize()
{
    FSource = std::make_unique<TgmSpreadSheetTableViewOptionsPrint>(nullptr);
    FSource->Assign(*FOptions);
}

TgmSpreadSheetHistoryActionClass TgmSpreadSheetHistoryChangePrintingOptionsCommand::ActionClass() const
{
    return &TgmSpreadSheetHistoryChangePrintingOptionsAction::Create;
}

void TgmSpreadSheetHistoryChangePrintingOptionsCommand::Swap()
{
    auto current = std::make_unique<TgmSpreadSheetTableViewOptionsPrint>(nullptr);
    current->Assign(*FOptions);
    FOptions->Assign(*FSource);
    FSource = std::move(current);
}
