/*
 * Defines the texts of the main window, one GM_RESOURCESTRING entry per message: the constant's
 * name, the English text, then the Russian one. The entries stand in the order of the header,
 * which declares the same names as extern const, so a new message needs a line in both places
 * before other files can use it. The ribbon builder reads a caption with Text() and, for a
 * drop-down menu, also takes Key as the object name of the menu's action.
 */
#include "app/FormGridmereMessages.h"

// The hidden File tab's groups kept the names they were stored with, in
// both tables.
GM_RESOURCESTRING(sgmFormGridmereApplicationButton, "File", "Файл");
// The same two texts as the application button's, under a name of their own, so that the tab and
// the button can be reworded separately.
GM_RESOURCESTRING(sgmFormGridmereTabFile, "File", "Файл");
GM_RESOURCESTRING(sgmFormGridmereGroupCommon, "Common", "Common");
GM_RESOURCESTRING(sgmFormGridmereGroupPrint, "Print", "Print");
GM_RESOURCESTRING(sgmFormGridmereTabHome, "Home", "Главная");
GM_RESOURCESTRING(sgmFormGridmereGroupUndo, "Undo", "Отмена");
GM_RESOURCESTRING(sgmFormGridmereGroupClipboard, "Clipboard", "Буфер обмена");
GM_RESOURCESTRING(sgmFormGridmereGroupFont, "Font", "Шрифт");
GM_RESOURCESTRING(sgmFormGridmereGroupAlignment, "Alignment", "Выравнивание");
GM_RESOURCESTRING(sgmFormGridmereGroupCells, "Cells", "Ячейки");
GM_RESOURCESTRING(sgmFormGridmereGroupEditing, "Editing", "Редактирование");
GM_RESOURCESTRING(sgmFormGridmereGroupTables, "Tables", "Таблицы");
GM_RESOURCESTRING(sgmFormGridmereTabInsert, "Insert", "Вставка");
GM_RESOURCESTRING(sgmFormGridmereGroupPictures, "Pictures", "Рисунки");
GM_RESOURCESTRING(sgmFormGridmereGroupLinks, "Links", "Ссылки");
GM_RESOURCESTRING(sgmFormGridmereTabPageLayout, "Page Layout", "Разметка страницы");
GM_RESOURCESTRING(sgmFormGridmereGroupPageSetup, "Page Setup", "Параметры страницы");
GM_RESOURCESTRING(sgmFormGridmereTabFormulas, "Formulas", "Формулы");
GM_RESOURCESTRING(sgmFormGridmereGroupFunctionLibrary, "Function Library", "Библиотека функций");
GM_RESOURCESTRING(sgmFormGridmereTabData, "Data", "Данные");
GM_RESOURCESTRING(sgmFormGridmereGroupSort, "Sort", "Сортировка");
GM_RESOURCESTRING(sgmFormGridmereGroupOutline, "Outline", "Структура");
GM_RESOURCESTRING(sgmFormGridmereTabReview, "Review", "Рецензирование");
GM_RESOURCESTRING(sgmFormGridmereGroupComments, "Comments", "Комментарии");
// The constant says Protection while the English text is "Protect": code refers to the name alone,
// so the wording can change without touching the ribbon builder.
GM_RESOURCESTRING(sgmFormGridmereGroupProtection, "Protect", "Защита");
GM_RESOURCESTRING(sgmFormGridmereTabView, "View", "Вид");
GM_RESOURCESTRING(sgmFormGridmereGroupZoom, "Zoom", "Масштаб");
GM_RESOURCESTRING(sgmFormGridmereGroupWindow, "Window", "Окно");
GM_RESOURCESTRING(sgmFormGridmereGroupShow, "Show", "Отображение");

// The Borders menu shows as a picture only; its name is the button's tool
// tip, English in both tables as the form had it.
GM_RESOURCESTRING(sgmFormGridmereMenuBorders, "Borders", "Borders");
// This entry and the menu entries below it are captions for MenuOf in the ribbon builder, which
// also names the menu's action after the entry's key. That name is how a menu stays on the
// quick-access toolbar between sessions, so rewording a text is harmless there, but a changed key
// would no longer match what was stored.
GM_RESOURCESTRING(sgmFormGridmereMenuMergeCells, "Merge Cells", "Объединить ячейки");
// English has one word for this menu and for the Insert tab, but Russian needs a verb here
// ("Вставить") and a noun there ("Вставка"), so the two cannot share an entry.
GM_RESOURCESTRING(sgmFormGridmereMenuInsert, "Insert", "Вставить");
GM_RESOURCESTRING(sgmFormGridmereMenuDelete, "Delete", "Удалить");
GM_RESOURCESTRING(sgmFormGridmereMenuFormat, "Format", "Форматирование");
// Caption of a menu nested in Format; like Clear Rules below, it is shown without a picture, so
// the text is all that tells the item apart.
GM_RESOURCESTRING(sgmFormGridmereMenuHideUnhide, "Hide and Unhide", "Показать или Скрыть");
GM_RESOURCESTRING(sgmFormGridmereMenuClear, "Clear", "Очистить");
GM_RESOURCESTRING(sgmFormGridmereMenuConditionalFormatting, "Conditional Formatting", "Условное форматирование");
GM_RESOURCESTRING(sgmFormGridmereMenuClearRules, "Clear Rules", "Очистить правила");
GM_RESOURCESTRING(sgmFormGridmereMenuPrintArea, "Print Area", "Область печати");
GM_RESOURCESTRING(sgmFormGridmereMenuBreaks, "Breaks", "Разрывы");
GM_RESOURCESTRING(sgmFormGridmereMenuMoreFunctions, "More Functions", "Другие");
GM_RESOURCESTRING(sgmFormGridmereMenuGroup, "Group", "Группировать");
GM_RESOURCESTRING(sgmFormGridmereMenuUngroup, "Ungroup", "Разгруппировать");
GM_RESOURCESTRING(sgmFormGridmereMenuFreezePanes, "Freeze Panes", "Закрепить области");

// The form's own actions have two entries each: a short Caption and a longer Hint that says what
// the action does.
GM_RESOURCESTRING(sgmFormGridmereSaveDocumentCaption, "Save", "Сохранить");
GM_RESOURCESTRING(sgmFormGridmereSaveDocumentHint, "Save the document", "Сохранить документ");
GM_RESOURCESTRING(sgmFormGridmereShowHeadersCaption, "Headings", "Заголовки");
GM_RESOURCESTRING(sgmFormGridmereShowHeadersHint, "Show or hide the row numbers and the column letters.",
                  "Показать или скрыть номера строк и буквы столбцов.");
GM_RESOURCESTRING(sgmFormGridmereShowGridsCaption, "Gridlines", "Показать сетку");
GM_RESOURCESTRING(sgmFormGridmereShowGridsHint, "Show or hide the lines between the cells.",
                  "Показать или скрыть линии сетки между ячейками.");
GM_RESOURCESTRING(sgmFormGridmereExitCaption, "Exit", "Выход");
GM_RESOURCESTRING(sgmFormGridmereExitHint, "Close the program.", "Закрыть программу.");

GM_RESOURCESTRING(sgmFormGridmereBackstageOpen, "Open...", "Открыть...");
GM_RESOURCESTRING(sgmFormGridmereBackstageSaveAs, "Save As...", "Сохранить...");
GM_RESOURCESTRING(sgmFormGridmereBackstageAbout, "About", "О программе");
GM_RESOURCESTRING(sgmFormGridmereLocationRecent, "Recent", "Последние открытые");
GM_RESOURCESTRING(sgmFormGridmereLocationComputer, "Computer", "Компьютер");
GM_RESOURCESTRING(sgmFormGridmereRecentDocuments, "Documents", "Документы");
GM_RESOURCESTRING(sgmFormGridmereRecentFolders, "Recent Folders", "Последние папки");
GM_RESOURCESTRING(sgmFormGridmereBrowseFolder, "Browse...", "Выбрать...");

// "%s" takes a file's name; the save report's second "%s" the reason.
GM_RESOURCESTRING(sgmFormGridmereNewDocumentTitle, "New Document - Gridmere", "Новый документ - Gridmere");
GM_RESOURCESTRING(sgmFormGridmereOpenFailed, "The file is not a Gridmere document",
                  "Файл не является документом Gridmere");
// Neither this question nor the closing one below has a "%s", so no file name can be filled in; a
// placeholder would have to be added to both languages together with its argument.
GM_RESOURCESTRING(sgmFormGridmereQuerySave, "The document has changed. Do you want to save it?",
                  "Документ изменен. Хотите сохранить документ?");
GM_RESOURCESTRING(sgmFormGridmereQueryClose, "Do you want to save the changes to the file?",
                  "Вы хотите сохранить изменения в файле?");
GM_RESOURCESTRING(sgmFormGridmereQueryCloseCaption, "Closing Gridmere", "Завершение Gridmere");
// The placeholders are filled by position, so both languages must keep the name first and the
// reason second. With "Book1" and "Disk full" the English text reads: Cannot save the document
// "Book1"., then Disk full on a line of its own.
GM_RESOURCESTRING(sgmFormGridmereSaveFailed, "Cannot save the document \"%s\".\n%s",
                  "Не удалось сохранить документ «%s».\n%s");
GM_RESOURCESTRING(sgmFormGridmereQueryReplace, "The file \"%s\" already exists.\nDo you want to replace it?",
                  "Файл «%s» уже существует.\nЗаменить его?");
GM_RESOURCESTRING(sgmFormGridmereQueryReplaceCaption, "Save As", "Сохранить как");
// Two placeholders again, but here the second one takes the warnings, which start on a new line
// below the sentence.
GM_RESOURCESTRING(sgmFormGridmereFilerWarnings, "The document \"%s\" was processed with warnings:\n%s",
                  "Документ «%s» обработан с предупреждениями:\n%s");
