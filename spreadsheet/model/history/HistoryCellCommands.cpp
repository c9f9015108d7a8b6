/*
 * Puts single cells, cell and item styles, and merged areas back to an earlier state and forward
 * again. A command stores the position and the state from before the change; undo and redo look
 * the subject up in the sheet again and mostly trade the stored state for the current one. Each
 * run thereby prepares the opposite one, so undo and redo have to alternate. Creating a cell is
 * the exception: it stores only what existed beforehand, and undo removes the rest. Cell and style
 * commands name the same action class and test each other for compatibility, which lets them share
 * a step.
 */
#include "spreadsheet/model/history/HistoryCellCommands.h"

#include "platform/Stream.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/HistoryActions.h"

#include <utility>

// --- one cell position -----------------------------------------------------------------------

TgmSpreadSheetHistoryCellCommand::TgmSpreadSheetHistoryCellCommand(TgmSpreadSheetTableView& ASheet, int ARow,
                                                                   int AColumn)
    : FColumn(AColumn), FRow(ARow), FSheet(&ASheet)
{
}

// Only the position is taken from the cell, but View() is dereferenced, so the cell must already
// belong to a sheet.
TgmSpreadSheetHistoryCellCommand::TgmSpreadSheetHistoryCellCommand(TgmSpreadSheetCell& ACell)
    : TgmSpreadSheetHistoryCellCommand(*ACell.View(), ACell.RowIndex(), ACell.ColumnIndex())
{
}

TgmSpreadSheetHistoryActionClass TgmSpreadSheetHistoryCellCommand::ActionClass() const
{
    return &TgmSpreadSheetHistoryEditCellAction::Create;
}

bool TgmSpreadSheetHistoryCellCommand::CompatibleWith(const TgmSpreadSheetHistoryCustomCommand& ACommand) const
{
    if (const auto* cell = dynamic_cast<const TgmSpreadSheetHistoryCellCommand*>(&ACommand))
        return cell->FSheet == FSheet && cell->FRow == FRow && cell->FColumn == FColumn;
    // The style change of a row or column has a null Sheet(), so it fails the first test even when
    // its index equals FColumn.
    if (const auto* style = dynamic_cast<const TgmSpreadSheetHistoryChangeCellStyleCommand*>(&ACommand))
        return style->Sheet() == FSheet && style->X() == FColumn && style->Y() == FRow;
    return false;
}

TgmSpreadSheetCell* TgmSpreadSheetHistoryCellCommand::GetCell() const
{
    return FSheet->CreateCell(FRow, FColumn);
}

// --- creating a cell --------------------------------------------------------------------------

void TgmSpreadSheetHistoryCreateCellCommand::Initialize()
{
    // This has to run while the cell is still missing, since afterwards all three lookups would
    // succeed. When the cell already exists the row and column flags stay false, which does no
    // harm: Redo and Undo both return before reading them.
    FHasCell = FSheet->GetCell(FRow, FColumn) != nullptr;
    if (!FHasCell) {
        FHasColumn = FSheet->Columns()->GetItem(FColumn) != nullptr;
        FHasRow = FSheet->Rows()->GetItem(FRow) != nullptr;
    }
}

void TgmSpreadSheetHistoryCreateCellCommand::Redo()
{
    // GetCell is called for its side effect of making the cell. Its value and style are left to
    // the other commands of the step.
    if (!FHasCell)
        GetCell();
}

void TgmSpreadSheetHistoryCreateCellCommand::Undo()
{
    if (FHasCell)
        return;
    // The cell goes before its row and column items, and each item is looked up afresh, so nothing
    // already gone is deleted twice.
    if (TgmSpreadSheetCell* cell = FSheet->GetCell(FRow, FColumn))
        cell->Owner()->DeleteItem(cell);
    TgmSpreadSheetTableRow* row = FSheet->Rows()->GetItem(FRow);
    // An item made for the cell inside a hidden run (a hidden row, a
    // collapsed group) took the run's hidden state over: the index goes
    // back into the run with the item, or undo would show it.
    auto freeItem = [](TgmSpreadSheetTableItems& AItems, TgmSpreadSheetTableItem* AItem) {
        // Index and visibility are read first because the item is gone after DeleteItem. For a
        // hidden row 7, the item is deleted and the run {7, 7} is then put back over indexes 7 to
        // 7.
        const qint32 index = AItem->Index();
        const bool hidden = !AItem->Visible();
        AItems.DeleteItem(AItem);
        if (hidden)
            AItems.RestoreHiddenRuns(index, index, {{index, index}});
    };
    if (!FHasRow && row)
        freeItem(*FSheet->Rows(), row);
    if (!FHasColumn)
        if (TgmSpreadSheetTableItem* column = FSheet->Columns()->GetItem(FColumn))
            freeItem(*FSheet->Columns(), column);
}

// --- the value of a cell -----------------------------------------------------------------------

TgmSpreadSheetHistoryChangeCellCommand::TgmSpreadSheetHistoryChangeCellCommand(TgmSpreadSheetCell& ACell)
    : TgmSpreadSheetHistoryCellCommand(ACell), FData(StoreCell(ACell))
{
}

QByteArray TgmSpreadSheetHistoryChangeCellCommand::StoreCell(const TgmSpreadSheetCell& ACell)
{
    return gmSpreadSheetHistoryWriteSnapshot([&ACell](TuiWriter& AWriter) { ACell.SaveToStream(AWriter); });
}

// Undo and redo share this exchange: the current record is taken before loading overwrites the
// cell, then becomes the data for the next run. If the cell is missing, GetCell makes it first, so
// the record kept is that of a fresh cell.
void TgmSpreadSheetHistoryChangeCellCommand::SwapCell()
{
    TgmSpreadSheetCell* cell = GetCell();
    const QByteArray current = StoreCell(*cell);
    gmSpreadSheetHistoryReadSnapshot(FData, [cell](TuiReader& AReader) { cell->LoadFromStream(AReader, nullptr); });
    FData = current;
}

// --- styles ---------------------------------------------------------------------------------------

TgmSpreadSheetHistoryChangeCellStyleCommand::TgmSpreadSheetHistoryChangeCellStyleCommand(TgmSpreadSheetCell& ACell)
    : FHandle(ACell.StyleHandle()), FSheet(ACell.View()), FX(ACell.ColumnIndex()), FY(ACell.RowIndex())
{
}

TgmSpreadSheetHistoryChangeCellStyleCommand::TgmSpreadSheetHistoryChangeCellStyleCommand(TgmSpreadSheetTableItem& AItem)
    : FHandle(AItem.StyleHandle()), FItems(AItem.Items()), FX(AItem.Index()), FY(-1)
{
}

TgmSpreadSheetHistoryActionClass TgmSpreadSheetHistoryChangeCellStyleCommand::ActionClass() const
{
    return &TgmSpreadSheetHistoryEditCellAction::Create;
}

bool TgmSpreadSheetHistoryChangeCellStyleCommand::CompatibleWith(const TgmSpreadSheetHistoryCustomCommand& ACommand) const
{
    // The cell command holds the rule for mixed pairs, so both directions give the same answer. It
    // handles a style command by comparing positions and does not call back here.
    if (const auto* cell = dynamic_cast<const TgmSpreadSheetHistoryCellCommand*>(&ACommand))
        return cell->CompatibleWith(*this);
    const auto* other = dynamic_cast<const TgmSpreadSheetHistoryChangeCellStyleCommand*>(&ACommand);
    // One comparison serves both kinds, as the unused owner is null on both sides. The cell in row
    // 0, column 3 and the column item 3 differ in both owners and in FY (0 against -1).
    return other && other->FSheet == FSheet && other->FItems == FItems && other->FX == FX && other->FY == FY;
}

void TgmSpreadSheetHistoryChangeCellStyleCommand::Swap()
{
    // The stored handle stays referenced until the subject holds it.
    const TgmSpreadSheetStyleHandleRef stored = FHandle;
    // A negative FY marks a row or column item, where only FItems is set; otherwise only FSheet
    // is.
    if (FY < 0) {
        TgmSpreadSheetTableItem* item = FItems->CreateItem(FX);
        FHandle.Reset(item->StyleHandle());
        item->SetStyleHandle(stored.Get());
    } else {
        TgmSpreadSheetCell* cell = FSheet->CreateCell(FY, FX);
        FHandle.Reset(cell->StyleHandle());
        cell->SetStyleHandle(stored.Get());
    }
}

// The swap comes first to get the style back into FHandle. Undo had left there the style of the
// newly made cell; deleting without the swap would make the next undo apply that one instead of
// the original.
void TgmSpreadSheetHistoryDeleteCellCommand::Redo()
{
    Swap();
    if (TgmSpreadSheetCell* cell = FSheet->GetCell(FY, FX))
        cell->Owner()->DeleteItem(cell);
}

// --- merged areas ---------------------------------------------------------------------------------

TgmSpreadSheetHistoryMergeCellsCommand::TgmSpreadSheetHistoryMergeCellsCommand(TgmSpreadSheetMergedCellList& AList,
                                                                               TgmSpreadSheetMergedCell* ACell,
                                                                               const TRect& AArea)
    : FArea(ACell ? AArea : TRect()), FMergedCells(&AList), FPrevArea(ACell ? ACell->Area() : AArea)
{
}

TgmSpreadSheetHistoryActionClass TgmSpreadSheetHistoryMergeCellsCommand::ActionClass() const
{
    return &TgmSpreadSheetHistoryMergeCellsAction::Create;
}

// FArea is what the list holds now and FPrevArea what it should hold next. For a newly merged area
// (1, 1, 3, 2), FArea is that rectangle and FPrevArea is empty: undo finds and deletes it, the
// final swap reverses the two, and redo adds it again. A removal starts with the roles reversed.
void TgmSpreadSheetHistoryMergeCellsCommand::Toggle()
{
    // Merged areas never overlap: the area names its merged cell (a cell
    // object kept from an earlier step may have been freed since).
    const TRect none;
    TgmSpreadSheetMergedCell* cell = FArea == none ? nullptr : FMergedCells->FindArea(FArea);
    if (FPrevArea == none) {
        if (cell)
            FMergedCells->Delete(cell);
    } else if (cell) {
        // With both areas set, the merged cell was resized, so the existing one takes its former
        // area.
        cell->SetArea(FPrevArea);
    } else {
        FMergedCells->Add(FPrevArea);
    }
    std::swap(FArea, FPrevArea);
}
