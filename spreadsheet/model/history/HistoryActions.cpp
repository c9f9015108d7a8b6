/*
 * Decides by a command's runtime type whether an insert-cells step takes it.
 */
#include "spreadsheet/model/history/HistoryActions.h"

#include "spreadsheet/model/history/HistoryCellCommands.h"

bool TgmSpreadSheetHistoryInsertCellsAction::AcceptCommand(const TgmSpreadSheetHistoryCustomCommand& ACommand) const
{
    // The cast also matches classes derived from the style command.
    return FKeepStyleChanges || !dynamic_cast<const TgmSpreadSheetHistoryChangeCellStyleCommand*>(&ACommand);
}
