/*
 * Defines the captions and prompts of the spreadsheet view as constants, each holding a key, an
 * English text and a Russian one. There is no logic here: code that builds a menu, dialog or hint
 * refers to a constant by the name declared in the header. That header must come first, because
 * its extern declarations give these const objects external linkage; without them a const at
 * namespace scope is private to its source file.
 */
#include "spreadsheet/view/ViewMessages.h"

// In menu captions the ampersand marks the access key and is not shown: "Bring to Fro&nt" reads
// "Bring to Front" and answers to N. Each language places its own mark, so a translation chooses a
// letter from its own text.
GM_RESOURCESTRING(sgmBuiltInPopupMenuBringToFront,
    "Bring to Fro&nt",
    "На &передний план");
GM_RESOURCESTRING(sgmBuiltInPopupMenuClearContents,
    "Clear Co&ntents",
    "Очистить сод&ержимое");
GM_RESOURCESTRING(sgmBuiltInPopupMenuCopy,
    "&Copy",
    "&Копировать");
GM_RESOURCESTRING(sgmBuiltInPopupMenuCustomizeObject,
    "F&ormat Object...",
    "Фор&мат объекта...");
GM_RESOURCESTRING(sgmBuiltInPopupMenuCut,
    "Cu&t",
    "&Вырезать");
GM_RESOURCESTRING(sgmBuiltInPopupMenuDelete,
    "&Delete",
    "&Удалить");
// The trailing dots tell the user that the command asks for more before it acts; the plain caption
// above has none. Both use the same access key.
GM_RESOURCESTRING(sgmBuiltInPopupMenuDeleteDialog,
    "&Delete...",
    "&Удалить...");
GM_RESOURCESTRING(sgmBuiltInPopupMenuFormatCells,
    "&Format Cells...",
    "&Формат ячеек...");
GM_RESOURCESTRING(sgmBuiltInPopupMenuHide,
    "&Hide",
    "&Скрыть");
GM_RESOURCESTRING(sgmBuiltInPopupMenuInsert,
    "&Insert",
    "&Вставить");
GM_RESOURCESTRING(sgmBuiltInPopupMenuInsertDialog,
    "&Insert...",
    "&Вставить...");
GM_RESOURCESTRING(sgmBuiltInPopupMenuMergeCells,
    "&Merge Cells",
    "Объединить &ячейки");
GM_RESOURCESTRING(sgmBuiltInPopupMenuPaste,
    "&Paste",
    "Вст&авить");
GM_RESOURCESTRING(sgmBuiltInPopupMenuPasteSpecial,
    "Paste &Special",
    "Специальная вст&авка");
GM_RESOURCESTRING(sgmBuiltInPopupMenuPasteSpecialFormulas,
    "Formulas",
    "Формулы");
// The key speaks of formulas and column widths, while the caption names only the widths; search by
// key, not by text.
GM_RESOURCESTRING(sgmBuiltInPopupMenuPasteSpecialFormulasAndColumnWidths,
    "Keep Source Column Widths",
    "Сохранить ширину столбцов оригинала");
GM_RESOURCESTRING(sgmBuiltInPopupMenuPasteSpecialFormulasAndFormatting,
    "Formulas and Number Formatting",
    "Формулы и форматы чисел");
GM_RESOURCESTRING(sgmBuiltInPopupMenuPasteSpecialFormulasAndStyles,
    "Keep Source Formatting",
    "Сохранить исходное форматирование");
GM_RESOURCESTRING(sgmBuiltInPopupMenuPasteSpecialShowDialog,
    "Paste &Special...",
    "Специальная вст&авка...");
GM_RESOURCESTRING(sgmBuiltInPopupMenuPasteSpecialValues,
    "Values",
    "Значения");
GM_RESOURCESTRING(sgmBuiltInPopupMenuPasteSpecialValuesAndFormatting,
    "Values and Number Formatting",
    "Значения и форматы чисел");
GM_RESOURCESTRING(sgmBuiltInPopupMenuPasteSpecialValuesAndStyles,
    "Values and Source Formatting",
    "Значения и исходное форматирование");
GM_RESOURCESTRING(sgmBuiltInPopupMenuRename,
    "&Rename...",
    "&Переименовать...");
GM_RESOURCESTRING(sgmBuiltInPopupMenuSendToBack,
    "Send to Bac&k",
    "На &задний план");
GM_RESOURCESTRING(sgmBuiltInPopupMenuSplitCells,
    "Unmer&ge Cells",
    "Отменить о&бъединение ячеек");
GM_RESOURCESTRING(sgmBuiltInPopupMenuUnhide,
    "&Unhide",
    "&Показать");
// English repeats the verb of the plain entry, but Russian uses a different one, so the two
// Russian captions have different access keys.
GM_RESOURCESTRING(sgmBuiltInPopupMenuUnhideDialog,
    "&Unhide...",
    "&Отобразить...");
GM_RESOURCESTRING(sgmBuiltInPopupMenuCreateHyperlink,
    "Hyperl&ink...",
    "&Гиперссылка...");
GM_RESOURCESTRING(sgmBuiltInPopupMenuOpenHyperlink,
    "&Open Hyperlink",
    "&Открыть гиперссылку");
GM_RESOURCESTRING(sgmBuiltInPopupMenuRemoveHyperlink,
    "&Remove Hyperlink",
    "Удалить г&иперссылку");
GM_RESOURCESTRING(sgmBuiltInPopupMenuInsertComment,
    "Insert Co&mment",
    "Вставить п&римечание");
GM_RESOURCESTRING(sgmBuiltInPopupMenuDeleteComment,
    "Delete Co&mment",
    "Удалить п&римечание");
GM_RESOURCESTRING(sgmBuiltInPopupMenuEditComment,
    "Edit Co&mment",
    "Изменить п&римечание");
GM_RESOURCESTRING(sgmBuiltInPopupMenuHideComment,
    "&Hide Comment",
    "С&крыть примечание");
// One caption serves both directions, so it needs no change with the comment's state.
GM_RESOURCESTRING(sgmBuiltInPopupMenuShowComment,
    "Sh&ow/Hide Comments",
    "Пока&зать или скрыть примечания");
GM_RESOURCESTRING(sgmBuiltInPopupMenuProtectSheet,
    "&Protect Sheet...",
    "&Защитить лист...");
// The access key matches that of Protect Sheet in both languages: P in English, З in Russian.
GM_RESOURCESTRING(sgmBuiltInPopupMenuUnprotectSheet,
    "Un&protect Sheet...",
    "Снять &защиту листа...");
GM_RESOURCESTRING(sgmRenameDialogCaption,
    "Rename Sheet",
    "Переименование листа");
GM_RESOURCESTRING(sgmRenameDialogSheetName,
    "Sheet Name:",
    "Имя листа:");
// A translation must keep the single %s, which stands for the text put before the dash, and the
// \r\n that splits the hint into two lines.
GM_RESOURCESTRING(sgmDefaultHyperlinkScreenTip,
    "%s - Click once to follow.\r\nClick and hold to select this cell.",
    "%s - щелкните, чтобы перейти.\r\nЩелкните и удерживайте, чтобы выделить ячейку.");
// The %s takes the sheet name inside the quotes: for Budget the question begins: The sheet
// "Budget" holds data.
GM_RESOURCESTRING(sgmDeleteSheetConfirmation,
    "The sheet \"%s\" holds data. Delete it?",
    "Лист \"%s\" содержит данные. Удалить его?");
