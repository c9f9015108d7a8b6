#include "spreadsheet/model/history/HistoryActions.h"

#include "spreadsheet/model/history/HistoryCellCommands.h"

GM_RESOURCESTRING(sgmActionCellEditing, "Cell Editing", "Правка ячейки");
GM_RESOURCESTRING(sgmActionEditComment, "Edit Comment", "Изменение примечания");
GM_RESOURCESTRING(sgmActionExpandCollapseGroup, "Show/Hide Details", "Показ/скрытие деталей");
GM_RESOURCESTRING(sgmActionCellsMerge, "Cells Merge", "Объединение ячеек");
GM_RESOURCESTRING(sgmActionClearCells, "Clear Cell(s)", "Очистка ячеек");
GM_RESOURCESTRING(sgmActionDeleteCells, "Delete Cells", "Удаление ячеек");
GM_RESOURCESTRING(sgmActionDeleteComment, "Delete Comment", "Удаление примечания");
GM_RESOURCESTRING(sgmActionFillCells, "Fill Cells", "Заполнение ячеек");
GM_RESOURCESTRING(sgmActionMoveCells, "Move Cells", "Перемещение ячеек");
GM_RESOURCESTRING(sgmActionInsertCells, "Insert Cells", "Вставка ячеек");
GM_RESOURCESTRING(sgmActionFormatCells, "Format Cells", "Форматирование ячеек");
GM_RESOURCESTRING(sgmActionReplace, "Replace", "Замена");
GM_RESOURCESTRING(sgmActionSortCells, "Sort Cells", "Сортировка ячеек");
GM_RESOURCESTRING(sgmActionCutCells, "Cut Cells", "Вырезание ячеек");
GM_RESOURCESTRING(sgmActionPasteCells, "Paste Cells", "Вставка из буфера обмена");
GM_RESOURCESTRING(sgmActionAddGroup, "Group", "Группировка");
GM_RESOURCESTRING(sgmActionChangeGroup, "Change Group", "Изменение группы");
GM_RESOURCESTRING(sgmActionDeleteGroup, "Ungroup", "Разгруппировка");
GM_RESOURCESTRING(sgmActionDragAndDrop, "Drag and Drop", "Перетаскивание");
GM_RESOURCESTRING(sgmActionChangeRowColumn, "Change Row/Column", "Изменение строки или столбца");
GM_RESOURCESTRING(sgmActionChangeContainer, "Change Container", "Изменение объекта");
GM_RESOURCESTRING(sgmActionChangeConditionalFormatting, "Change Conditional Formatting",
                  "Изменение условного форматирования");
GM_RESOURCESTRING(sgmActionChangePrintingOptions, "Change Printing Options", "Изменение параметров печати");
GM_RESOURCESTRING(sgmActionCreateDefinedName, "Create Defined Name", "Создание имени");
GM_RESOURCESTRING(sgmActionAutoFill, "Auto Fill", "Автозаполнение");
GM_RESOURCESTRING(sgmActionChangeHyperlink, "Change Hyperlink", "Изменение гиперссылки");

bool TgmSpreadSheetHistoryInsertCellsAction::AcceptCommand(const TgmSpreadSheetHistoryCustomCommand& ACommand) const
{
    return !dynamic_cast<const TgmSpreadSheetHistoryChangeCellStyleCommand*>(&ACommand);
}
