#include "spreadsheet/model/history/HistoryActions.h"

#include "spreadsheet/model/history/HistoryCellCommands.h"

bool TgmSpreadSheetHistoryInsertCellsAction::AcceptCommand(const TgmSpreadSheetHistoryCustomCommand& ACommand) const
{
    return !dynamic_cast<const TgmSpreadSheetHistoryChangeCellStyleCommand*>(&ACommand);
}
