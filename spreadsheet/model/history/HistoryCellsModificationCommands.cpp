/*
 * Replays the shifts of inserted, deleted and moved cells through short-lived editing helpers.
 */
#include "spreadsheet/model/history/HistoryCellsModificationCommands.h"

#include "spreadsheet/model/editing/CellsModification.h"
#include "spreadsheet/model/history/HistoryActions.h"

#include <utility>

void TgmSpreadSheetHistoryDeleteCommand::Run(bool ADelete, bool AStyleInserted)
{
    TgmSpreadSheetTableViewCellsModificationHelper helper(FView, ADelete);
    helper.Replay(FArea, FModification, FIsHorizontal, AStyleInserted);
}

TgmSpreadSheetHistoryActionClass TgmSpreadSheetHistoryMoveCellCommand::ActionClass() const
{
    return &TgmSpreadSheetHistoryMoveCellsAction::Create;
}

// Moves the block at the target back to the source's corner. The areas then trade places, so the
// same code moves it forward on the next run.
void TgmSpreadSheetHistoryMoveCellCommand::Swap()
{
    {
        TgmSpreadSheetTableViewMoveCellsModificationHelper helper(FView);
        helper.Process(FTargetArea, FSourceArea.TopLeft());
    }
    std::swap(FSourceArea, FTargetArea);
}
