/*
 * Defines the texts that the spreadsheet's commands, picture insertion and formula bar show to the
 * user, each as one GM_RESOURCESTRING entry with a name, an English text and a Russian text. Most
 * commands have a pair of entries: a name ending in Caption holds the short label and one ending
 * in Hint holds a sentence on what the command does, while some gallery items and group headings
 * have a caption alone. Nothing ties the two languages or the two halves of a pair together, so a
 * change of meaning has to be carried through all of them by hand.
 */
#include "spreadsheet/actions/ActionMessages.h"

// In the order of the ribbon: the File tab, then Home, Insert, Page Layout,
// Formulas, Data, Review and View.
GM_RESOURCESTRING(sgmSpreadSheetActionNewDocumentCaption, "&New", "Создать");
// The hints of the commands are whole sentences that end in a full stop in both languages, while
// captions are labels without one. No hint contains an ampersand, so the marker rules for captions
// do not come up in them.
GM_RESOURCESTRING(sgmSpreadSheetActionNewDocumentHint, "Create a new, empty workbook.", "Создать новую пустую книгу.");
// In Qt's menu and button texts a single & is not shown and makes the letter after it the
// mnemonic. The captions of this first group use N, O, S, P and V, each once, so that no two of
// them answer to the same key. The Russian captions carry no marker.
GM_RESOURCESTRING(sgmSpreadSheetActionOpenDocumentCaption, "&Open", "Открыть");
GM_RESOURCESTRING(sgmSpreadSheetActionOpenDocumentHint, "Open a workbook from a file.", "Открыть книгу из файла.");
GM_RESOURCESTRING(sgmSpreadSheetActionSaveDocumentAsCaption, "&Save As", "Сохранить как");
// The macro's arguments are parted by the commas outside the quotes, so an entry may be broken
// over lines between them, and commas inside a text do no harm.
GM_RESOURCESTRING(sgmSpreadSheetActionSaveDocumentAsHint,
                  "Save the workbook to a file under another name or in another format.",
                  "Сохранить книгу в файл под другим именем или в другом формате.");
GM_RESOURCESTRING(sgmSpreadSheetActionPrintCaption, "&Print", "Печать");
// This hint and the one for the preview both name the active sheet as what gets printed. If the
// scope of printing ever changes, both have to follow, in both languages.
GM_RESOURCESTRING(sgmSpreadSheetActionPrintHint, "Choose a printer and print the active sheet.",
                  "Выбрать принтер и напечатать активный лист.");
// The marker sits inside the word, on the v, because P already belongs to the Print caption above.
GM_RESOURCESTRING(sgmSpreadSheetActionPrintPreviewCaption, "Print Pre&view", "Предварительный просмотр");
GM_RESOURCESTRING(sgmSpreadSheetActionPrintPreviewHint,
                  "See how the active sheet will look on paper before you print it.",
                  "Посмотреть, как активный лист будет выглядеть на бумаге, перед печатью.");
GM_RESOURCESTRING(sgmSpreadSheetActionPageSetupCaption, "Page Setup", "Параметры страницы");
// The Russian text uses one word for headers and footers together, so its list is one item shorter
// than the English one without leaving anything out.
GM_RESOURCESTRING(sgmSpreadSheetActionPageSetupHint,
                  "Set the paper, orientation, margins, headers and footers of the printed pages.",
                  "Задать бумагу, ориентацию, поля и колонтитулы печатных страниц.");
GM_RESOURCESTRING(sgmSpreadSheetActionUndoCaption, "Undo", "Отменить");
GM_RESOURCESTRING(sgmSpreadSheetActionUndoHint, "Undo the last change.", "Отменить последнее изменение.");
GM_RESOURCESTRING(sgmSpreadSheetActionRedoCaption, "Redo", "Вернуть");
// The wording fixes the order: after changes 1 and 2 are undone, 2 first and then 1, the change
// undone last is 1, so that is the one this hint says comes back first.
GM_RESOURCESTRING(sgmSpreadSheetActionRedoHint, "Redo the change you undid last.",
                  "Вернуть последнее отмененное изменение.");
GM_RESOURCESTRING(sgmSpreadSheetActionPasteSelectionCaption, "Paste", "Вставить");
GM_RESOURCESTRING(sgmSpreadSheetActionPasteSelectionHint, "Paste what is on the clipboard into the selected cells.",
                  "Вставить содержимое буфера обмена в выделенные ячейки.");
GM_RESOURCESTRING(sgmSpreadSheetActionCutSelectionCaption, "Cut", "Вырезать");
// Cutting is described as a move that a later paste completes, whereas the copy hint below
// promises only a copy on the clipboard. The two should stay that clearly apart, as the difference
// is what happens to the source cells.
GM_RESOURCESTRING(sgmSpreadSheetActionCutSelectionHint,
                  "Move the selection to the clipboard, to paste it somewhere else.",
                  "Переместить выделенный фрагмент в буфер обмена, чтобы вставить его в другом месте.");
GM_RESOURCESTRING(sgmSpreadSheetActionCopySelectionCaption, "Copy", "Копировать");
GM_RESOURCESTRING(sgmSpreadSheetActionCopySelectionHint, "Copy the selection to the clipboard.",
                  "Скопировать выделенный фрагмент в буфер обмена.");
GM_RESOURCESTRING(sgmSpreadSheetActionChangeFontNameCaption, "Font Name", "Шрифт");
GM_RESOURCESTRING(sgmSpreadSheetActionChangeFontNameHint, "Choose the font of the selected text.",
                  "Выбрать шрифт выделенного текста.");
GM_RESOURCESTRING(sgmSpreadSheetActionChangeFontSizeCaption, "Font Size", "Размер шрифта");
// The caption says Font Size in full because the paper size gallery further down is labelled just
// Size.
GM_RESOURCESTRING(sgmSpreadSheetActionChangeFontSizeHint, "Choose the size of the selected text.",
                  "Выбрать размер выделенного текста.");
GM_RESOURCESTRING(sgmSpreadSheetActionIncreaseFontSizeCaption, "Increase Font Size", "Увеличить размер шрифта");
// Neither this hint nor its counterpart for shrinking gives the step in points, so the series of
// sizes can change without touching the texts.
GM_RESOURCESTRING(sgmSpreadSheetActionIncreaseFontSizeHint, "Make the text one size larger.",
                  "Увеличить размер текста на одну ступень.");
GM_RESOURCESTRING(sgmSpreadSheetActionDecreaseFontSizeCaption, "Decrease Font Size", "Уменьшить размер шрифта");
GM_RESOURCESTRING(sgmSpreadSheetActionDecreaseFontSizeHint, "Make the text one size smaller.",
                  "Уменьшить размер текста на одну ступень.");
GM_RESOURCESTRING(sgmSpreadSheetActionToggleFontBoldCaption, "&Bold", "Полужирный");
// The names of these four commands say Toggle, but the hints describe only switching the effect
// on. A text that covers both directions would have to change in all four pairs to keep them
// uniform.
GM_RESOURCESTRING(sgmSpreadSheetActionToggleFontBoldHint, "Make the selected text bold.",
                  "Сделать выделенный текст полужирным.");
GM_RESOURCESTRING(sgmSpreadSheetActionToggleFontItalicCaption, "&Italic", "Курсив");
GM_RESOURCESTRING(sgmSpreadSheetActionToggleFontItalicHint, "Make the selected text italic.",
                  "Выделить текст курсивом.");
GM_RESOURCESTRING(sgmSpreadSheetActionToggleFontUnderlineCaption, "&Underline", "Подчеркнутый");
GM_RESOURCESTRING(sgmSpreadSheetActionToggleFontUnderlineHint, "Underline the selected text.",
                  "Подчеркнуть выделенный текст.");
GM_RESOURCESTRING(sgmSpreadSheetActionToggleFontStrikeoutCaption, "Strikeout", "Зачеркнутый");
GM_RESOURCESTRING(sgmSpreadSheetActionToggleFontStrikeoutHint, "Draw a line through the middle of the selected text.",
                  "Зачеркнуть выделенный текст.");
// The next four pairs cover one side each and differ only in the side they name. When one is
// reworded the others should follow, since users meet them as neighbours.
GM_RESOURCESTRING(sgmSpreadSheetActionBordersBottomCaption, "Bottom Border", "Нижняя граница");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersBottomHint, "Draw a border along the bottom of the selected cells.",
                  "Провести границу по нижнему краю выделенных ячеек.");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersTopCaption, "Top Border", "Верхняя граница");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersTopHint, "Draw a border along the top of the selected cells.",
                  "Провести границу по верхнему краю выделенных ячеек.");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersLeftCaption, "Left Border", "Левая граница");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersLeftHint, "Draw a border along the left side of the selected cells.",
                  "Провести границу по левому краю выделенных ячеек.");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersRightCaption, "Right Border", "Правая граница");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersRightHint, "Draw a border along the right side of the selected cells.",
                  "Провести границу по правому краю выделенных ячеек.");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersNoneCaption, "No Border", "Нет границы");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersNoneHint, "Remove every border of the selected cells.",
                  "Убрать все границы выделенных ячеек.");
// All and Outside differ in the inner lines: on a block of 2 by 2 cells the first, by its hint,
// borders each of the four cells, while the second draws only the frame around the block. The
// Russian hints keep the same contrast between each cell and the selection.
GM_RESOURCESTRING(sgmSpreadSheetActionBordersAllCaption, "All Borders", "Все границы");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersAllHint, "Draw the borders of every selected cell.",
                  "Провести границы вокруг каждой выделенной ячейки.");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersOutsideCaption, "Outside Borders", "Внешние границы");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersOutsideHint, "Draw a border around the selected cells.",
                  "Провести границу вокруг выделенных ячеек.");
// The Russian caption does not translate Box; it says thick outer border, which matches the
// wording of the plain outside border above it.
GM_RESOURCESTRING(sgmSpreadSheetActionBordersOutsideThickCaption, "Thick Box Border", "Толстая внешняя граница");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersOutsideThickHint, "Draw a thick border around the selected cells.",
                  "Провести толстую границу вокруг выделенных ячеек.");
// From here on the bottom edge comes in a double and a thick variant, first alone and then
// together with a top border. The kind of line is named in caption and hint alike, as it is all
// that tells the variants apart.
GM_RESOURCESTRING(sgmSpreadSheetActionBordersBottomDoubleCaption, "Bottom Double Border", "Двойная нижняя граница");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersBottomDoubleHint,
                  "Draw a double border along the bottom of the selected cells.",
                  "Провести двойную границу по нижнему краю выделенных ячеек.");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersBottomThickCaption, "Thick Bottom Border", "Толстая нижняя граница");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersBottomThickHint,
                  "Draw a thick border along the bottom of the selected cells.",
                  "Провести толстую границу по нижнему краю выделенных ячеек.");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersTopAndBottomCaption, "Top and Bottom Border", "Верхняя и нижняя границы");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersTopAndBottomHint,
                  "Draw borders along the top and the bottom of the selected cells.",
                  "Провести границы по верхнему и нижнему краям выделенных ячеек.");
// Despite the order of words in the name, thick applies to the bottom line only; the top border is
// an ordinary one. Both captions and both hints say so.
GM_RESOURCESTRING(sgmSpreadSheetActionBordersTopAndBottomThickCaption, "Top and Thick Bottom Border",
                  "Верхняя и толстая нижняя границы");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersTopAndBottomThickHint,
                  "Draw a border along the top and a thick one along the bottom of the selected cells.",
                  "Провести границу по верхнему краю и толстую границу по нижнему краю выделенных ячеек.");
// As with the thick variant, only the bottom line is double and the top one stays single.
GM_RESOURCESTRING(sgmSpreadSheetActionBordersTopAndBottomDoubleCaption, "Top and Double Bottom Border",
                  "Верхняя и двойная нижняя границы");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersTopAndBottomDoubleHint,
                  "Draw a border along the top and a double one along the bottom of the selected cells.",
                  "Провести границу по верхнему краю и двойную границу по нижнему краю выделенных ячеек.");
GM_RESOURCESTRING(sgmSpreadSheetActionBordersMoreCaption, "More..", "Другие границы...");
// The hint sends the user to the Format Cells dialog by name, so a new title for that dialog has
// to be repeated here.
GM_RESOURCESTRING(sgmSpreadSheetActionBordersMoreHint,
                  "Choose the style, color and place of the borders in the Format Cells dialog.",
                  "Выбрать тип, цвет и расположение границ в окне формата ячеек.");
// Fill and font colour are told apart by what they colour: this pair speaks of the background of
// the cells, the next one of the text.
GM_RESOURCESTRING(sgmSpreadSheetActionChangeFillColorCaption, "Fill Color", "Цвет заливки");
GM_RESOURCESTRING(sgmSpreadSheetActionChangeFillColorHint, "Color the background of the selected cells.",
                  "Закрасить фон выделенных ячеек.");
GM_RESOURCESTRING(sgmSpreadSheetActionChangeFontColorCaption, "Font Color", "Цвет шрифта");
GM_RESOURCESTRING(sgmSpreadSheetActionChangeFontColorHint, "Change the color of the selected text.",
                  "Изменить цвет выделенного текста.");
GM_RESOURCESTRING(sgmSpreadSheetActionAlignVerticalTopCaption, "Top Align", "По верхнему краю");
GM_RESOURCESTRING(sgmSpreadSheetActionAlignVerticalTopHint, "Align the text with the top of the cell.",
                  "Выровнять текст по верхнему краю ячейки.");
// Middle is used for the vertical direction and Center for the horizontal one, and the Russian
// captions make the same distinction with two different phrases. Using one word for both would
// leave two commands with nearly the same label.
GM_RESOURCESTRING(sgmSpreadSheetActionAlignVerticalCenterCaption, "Middle Align", "По середине");
// Names the top and the bottom of the cell to make clear which direction is meant; the horizontal
// counterpart names the sides instead.
GM_RESOURCESTRING(sgmSpreadSheetActionAlignVerticalCenterHint,
                  "Center the text between the top and the bottom of the cell.",
                  "Выровнять текст по середине ячейки, между верхним и нижним краями.");
GM_RESOURCESTRING(sgmSpreadSheetActionAlignVerticalBottomCaption, "Bottom Align", "По нижнему краю");
GM_RESOURCESTRING(sgmSpreadSheetActionAlignVerticalBottomHint, "Align the text with the bottom of the cell.",
                  "Выровнять текст по нижнему краю ячейки.");
GM_RESOURCESTRING(sgmSpreadSheetActionAlignHorizontalLeftCaption, "Align Text Left", "По левому краю");
GM_RESOURCESTRING(sgmSpreadSheetActionAlignHorizontalLeftHint, "Align the text with the left side of the cell.",
                  "Выровнять текст по левому краю ячейки.");
GM_RESOURCESTRING(sgmSpreadSheetActionAlignHorizontalCenterCaption, "Align Text Center", "По центру");
GM_RESOURCESTRING(sgmSpreadSheetActionAlignHorizontalCenterHint, "Center the text between the sides of the cell.",
                  "Выровнять текст по центру ячейки.");
GM_RESOURCESTRING(sgmSpreadSheetActionAlignHorizontalRightCaption, "Align Text Right", "По правому краю");
GM_RESOURCESTRING(sgmSpreadSheetActionAlignHorizontalRightHint, "Align the text with the right side of the cell.",
                  "Выровнять текст по правому краю ячейки.");
// Both indent hints measure from the cell's border without saying which one, so they also hold for
// text that is aligned to the right.
GM_RESOURCESTRING(sgmSpreadSheetActionTextIndentDecreaseCaption, "Decrease Indent", "Уменьшить отступ");
GM_RESOURCESTRING(sgmSpreadSheetActionTextIndentDecreaseHint, "Move the text closer to the cell's border.",
                  "Уменьшить отступ текста от края ячейки.");
GM_RESOURCESTRING(sgmSpreadSheetActionTextIndentIncreaseCaption, "Increase Indent", "Увеличить отступ");
GM_RESOURCESTRING(sgmSpreadSheetActionTextIndentIncreaseHint, "Move the text further from the cell's border.",
                  "Увеличить отступ текста от края ячейки.");
GM_RESOURCESTRING(sgmSpreadSheetActionTextWrapCaption, "Wrap Text", "Перенос текста");
// Says that the lines stay inside the cell, which sets wrapping apart from merging, where the cell
// itself grows.
GM_RESOURCESTRING(sgmSpreadSheetActionTextWrapHint, "Show long text on several lines inside its cell.",
                  "Показывать длинный текст внутри ячейки в несколько строк.");
GM_RESOURCESTRING(sgmSpreadSheetActionMergeCellsAndCenterCaption, "Merge and Center",
                  "Объединить и поместить в центре");
// Differs from plain merging only by the centring, so the first half of this hint should stay in
// step with that of Merge Cells.
GM_RESOURCESTRING(sgmSpreadSheetActionMergeCellsAndCenterHint,
                  "Join the selected cells into one larger cell and center its contents.",
                  "Объединить выделенные ячейки в одну и выровнять содержимое по центру.");
// Across works row by row: with 2 rows and 3 columns selected, the hint promises two merged cells
// of three columns each, while Merge Cells would make a single one from all six.
GM_RESOURCESTRING(sgmSpreadSheetActionMergeCellsAcrossCaption, "Merge Across", "Объединить по строкам");
GM_RESOURCESTRING(sgmSpreadSheetActionMergeCellsAcrossHint, "Join the selected cells of each row into one larger cell.",
                  "Объединить выделенные ячейки каждой строки в одну.");
GM_RESOURCESTRING(sgmSpreadSheetActionMergeCellsCaption, "Merge Cells", "Объединить ячейки");
GM_RESOURCESTRING(sgmSpreadSheetActionMergeCellsHint, "Join the selected cells into one larger cell.",
                  "Объединить выделенные ячейки в одну.");
GM_RESOURCESTRING(sgmSpreadSheetActionUnmergeCellsCaption, "Unmerge Cells", "Отменить объединение ячеек");
// Promises only that the cells are separate again and says nothing about where the contents end
// up.
GM_RESOURCESTRING(sgmSpreadSheetActionUnmergeCellsHint, "Split merged cells back into single cells.",
                  "Разделить объединенные ячейки на отдельные.");
// The word Sheet in the captions for inserting and deleting rows and columns means rows or columns
// of the sheet. Only Insert Sheet and Delete Sheet act on a sheet as a whole.
GM_RESOURCESTRING(sgmSpreadSheetActionInsertRowsCaption, "Insert Sheet Rows", "Вставить строки на лист");
// The insertion hints fix the side on which new items appear: rows above the selection, columns to
// its left, and a sheet in front of the active one. The existing items therefore move down, right
// or back.
GM_RESOURCESTRING(sgmSpreadSheetActionInsertRowsHint, "Insert new rows above the selected ones.",
                  "Вставить новые строки над выделенными.");
GM_RESOURCESTRING(sgmSpreadSheetActionInsertColumnsCaption, "Insert Sheet Columns", "Вставить столбцы на лист");
GM_RESOURCESTRING(sgmSpreadSheetActionInsertColumnsHint, "Insert new columns to the left of the selected ones.",
                  "Вставить новые столбцы слева от выделенных.");
GM_RESOURCESTRING(sgmSpreadSheetActionInsertSheetCaption, "Insert Sheet", "Вставить лист");
GM_RESOURCESTRING(sgmSpreadSheetActionInsertSheetHint, "Add a new sheet in front of the active one.",
                  "Добавить новый лист перед активным.");
GM_RESOURCESTRING(sgmSpreadSheetActionDeleteRowsCaption, "Delete Sheet Rows", "Удалить строки с листа");
// No side is named for deleting, since here the selection itself goes; the sheet command refers to
// the active sheet instead of a selection.
GM_RESOURCESTRING(sgmSpreadSheetActionDeleteRowsHint, "Delete the selected rows.", "Удалить выделенные строки.");
GM_RESOURCESTRING(sgmSpreadSheetActionDeleteColumnsCaption, "Delete Sheet Columns", "Удалить столбцы с листа");
GM_RESOURCESTRING(sgmSpreadSheetActionDeleteColumnsHint, "Delete the selected columns.", "Удалить выделенные столбцы.");
GM_RESOURCESTRING(sgmSpreadSheetActionDeleteSheetCaption, "Delete Sheet", "Удалить лист");
GM_RESOURCESTRING(sgmSpreadSheetActionDeleteSheetHint, "Delete the active sheet.", "Удалить активный лист.");
GM_RESOURCESTRING(sgmSpreadSheetActionAutoFitRowHeightCaption, "AutoFit Row Height", "Автоподбор высоты строки");
// Rows are fitted in height and columns in width, so the two pairs cannot share a wording although
// they do the same job.
GM_RESOURCESTRING(sgmSpreadSheetActionAutoFitRowHeightHint, "Fit the height of the selected rows to their contents.",
                  "Подобрать высоту выделенных строк по содержимому.");
GM_RESOURCESTRING(sgmSpreadSheetActionAutoFitColumnWidthCaption, "AutoFit Column Width", "Автоподбор ширины столбца");
GM_RESOURCESTRING(sgmSpreadSheetActionAutoFitColumnWidthHint,
                  "Fit the width of the selected columns to their contents.",
                  "Подобрать ширину выделенных столбцов по содержимому.");
GM_RESOURCESTRING(sgmSpreadSheetActionHideRowsCaption, "Hide Rows", "Скрыть строки");
GM_RESOURCESTRING(sgmSpreadSheetActionHideRowsHint, "Hide the selected rows.", "Скрыть выделенные строки.");
GM_RESOURCESTRING(sgmSpreadSheetActionHideColumnsCaption, "Hide Columns", "Скрыть столбцы");
GM_RESOURCESTRING(sgmSpreadSheetActionHideColumnsHint, "Hide the selected columns.", "Скрыть выделенные столбцы.");
GM_RESOURCESTRING(sgmSpreadSheetActionHideSheetCaption, "Hide Sheet", "Скрыть лист");
GM_RESOURCESTRING(sgmSpreadSheetActionHideSheetHint, "Hide the active sheet.", "Скрыть активный лист.");
GM_RESOURCESTRING(sgmSpreadSheetActionUnhideRowsCaption, "Unhide Rows", "Отобразить строки");
// Hidden rows cannot be clicked, so the text speaks of the hidden rows of the selection: to bring
// back row 3, the selection has to span it, for instance rows 2 to 4. The hint for columns works
// the same way.
GM_RESOURCESTRING(sgmSpreadSheetActionUnhideRowsHint, "Show the hidden rows of the selection again.",
                  "Снова показать скрытые строки выделенного фрагмента.");
GM_RESOURCESTRING(sgmSpreadSheetActionUnhideColumnsCaption, "Unhide Columns", "Отобразить столбцы");
GM_RESOURCESTRING(sgmSpreadSheetActionUnhideColumnsHint, "Show the hidden columns of the selection again.",
                  "Снова показать скрытые столбцы выделенного фрагмента.");
GM_RESOURCESTRING(sgmSpreadSheetActionUnhideSheetCaption, "Unhide Sheet", "Отобразить лист");
// Unlike rows and columns, a hidden sheet is picked from a choice, because the selection on the
// active sheet says nothing about other sheets.
GM_RESOURCESTRING(sgmSpreadSheetActionUnhideSheetHint, "Choose a hidden sheet and show it again.",
                  "Выбрать скрытый лист и снова показать его.");
GM_RESOURCESTRING(sgmSpreadSheetActionClearAllCaption, "Clear All", "Очистить все");
// The three clear commands divide the work between them: this one takes contents and formatting,
// Clear Formats only the formatting and Clear Contents only the contents. The two partial ones
// also state what they keep, which is the part a user would worry about.
GM_RESOURCESTRING(sgmSpreadSheetActionClearAllHint, "Clear the contents and the formatting of the selected cells.",
                  "Очистить содержимое и форматирование выделенных ячеек.");
GM_RESOURCESTRING(sgmSpreadSheetActionClearFormatsCaption, "Clear Formats", "Очистить форматы");
GM_RESOURCESTRING(sgmSpreadSheetActionClearFormatsHint,
                  "Remove the formatting of the selected cells and keep their contents.",
                  "Убрать форматирование выделенных ячеек, сохранив их содержимое.");
GM_RESOURCESTRING(sgmSpreadSheetActionClearContentsCaption, "Clear Contents", "Очистить содержимое");
// Spells contents out as values and formulas, so it is clear that a formula goes as well and not
// just its result.
GM_RESOURCESTRING(sgmSpreadSheetActionClearContentsHint,
                  "Clear the values and formulas of the selected cells and keep their formatting.",
                  "Очистить значения и формулы выделенных ячеек, сохранив их форматирование.");
// A doubled && shows as one ampersand in Qt's menu and button texts. With a single one the sign
// would vanish and the character after it, here a space, would be taken as the mnemonic. The
// Russian text uses a word and needs no doubling.
GM_RESOURCESTRING(sgmSpreadSheetActionFindAndReplaceCaption, "Find && Replace", "Найти и заменить");
GM_RESOURCESTRING(sgmSpreadSheetActionFindAndReplaceHint, "Find text in the sheet and replace it with other text.",
                  "Найти текст на листе и заменить его другим.");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryCaption, "Top/Bottom Rules",
                  "Правила отбора первых и последних значений");
// The hint is wider than the caption: it also mentions values above and below the average, because
// the items of this gallery include those two rules beside the top and bottom ones.
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryHint,
                  "Highlight the largest or smallest values, or those above or below the average.",
                  "Выделить наибольшие или наименьшие значения либо значения выше или ниже среднего.");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingDataBarsGalleryCaption, "Data Bars", "Гистограммы");
// Each gallery hint from here to the icon sets says what shows the value: the length of a bar, the
// shade of a cell, or an icon for a range. That is the only difference a user has to choose by.
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingDataBarsGalleryHint,
                  "Show a colored bar in each cell whose length follows the cell's value.",
                  "Показать в каждой ячейке цветную полосу, длина которой зависит от значения.");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingColorScalesGalleryCaption, "Color Scales", "Цветовые шкалы");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingColorScalesGalleryHint,
                  "Shade the cells with colors that follow their values.",
                  "Закрасить ячейки цветами, которые зависят от их значений.");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingIconSetsGalleryCaption, "Icon Sets", "Наборы значков");
// Speaks of ranges and not of single values, since many different values can share one icon.
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingIconSetsGalleryHint,
                  "Show an icon in each cell that tells which range its value falls in.",
                  "Показать в каждой ячейке значок, который обозначает диапазон ее значения.");
// By common convention three dots at the end of a caption say that the command asks for more
// before it acts. The Russian captions keep them.
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingNewRuleCaption, "New Rule...", "Создать правило...");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingNewRuleHint,
                  "Create a conditional formatting rule for the selected cells.",
                  "Создать правило условного форматирования для выделенных ячеек.");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingMoreRulesCaption, "More Rules...", "Другие правила...");
// The words of this kind have meaning only next to the rules of one gallery, so the text suits an
// entry inside such a gallery and not one that stands by itself.
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingMoreRulesHint,
                  "Set up a rule of this kind with all of its options.",
                  "Настроить правило этого вида со всеми его параметрами.");
// The six rules of this gallery have captions but no hints; code that shows a hint for them has to
// take it from elsewhere or do without. The 10 is plain text and not a placeholder, so it does not
// follow a number set at run time.
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryTop10ItemsCaption, "Top 10 Items",
                  "Первые 10 элементов");
// The percent sign is a literal one. The text must be shown as it is and not used as a printf
// format, where a lone % at the end starts a conversion that is never finished. The same goes for
// Bottom 10%.
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryTop10PercentsCaption, "Top 10%",
                  "Первые 10%");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryBottom10ItemsCaption,
                  "Bottom 10 Items", "Последние 10 элементов");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryBottom10PercentsCaption,
                  "Bottom 10%", "Последние 10%");
// The two average rules carry no number, as the limit comes from the cells themselves: with 2, 4
// and 9 the average is 5, so 9 lies above it and 2 and 4 lie below.
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryAboveAverageCaption, "Above Average",
                  "Выше среднего");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryBelowAverageCaption, "Below Average",
                  "Ниже среднего");
// This and the next entry are headings that split the data bars by the way they are filled, so
// they name a property and not a command.
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingDataBarsGalleryGradientFillGroupCaption, "Gradient Fill",
                  "Градиентная заливка");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingDataBarsGallerySolidFillGroupCaption, "Solid Fill",
                  "Сплошная заливка");
// Four headings divide the icon sets: directional, indicators, shapes and ratings. A set that fits
// none of them would need a new heading in both languages.
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingIconSetsGalleryDirectionalGroupCaption, "Directional",
                  "Направления");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingIconSetsGalleryIndicatorsGroupCaption, "Indicators",
                  "Индикаторы");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingIconSetsGalleryShapesGroupCaption, "Shapes", "Фигуры");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingIconSetsGalleryRatingsGroupCaption, "Ratings", "Оценки");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingClearRulesFromSelectedCellsCaption,
                  "Clear Rules From Selected Cells", "Удалить правила из выделенных ячеек");
// The two commands that clear rules differ only in reach, the selected cells or the active sheet,
// so that part has to stay in both caption and hint.
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingClearRulesFromSelectedCellsHint,
                  "Remove the conditional formatting rules of the selected cells.",
                  "Удалить правила условного форматирования из выделенных ячеек.");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingClearRulesFromEntireSheetCaption,
                  "Clear Rules From Entire Sheet", "Удалить правила со всего листа");
GM_RESOURCESTRING(sgmSpreadSheetActionConditionalFormattingClearRulesFromEntireSheetHint,
                  "Remove every conditional formatting rule of the active sheet.",
                  "Удалить все правила условного форматирования с активного листа.");
GM_RESOURCESTRING(sgmSpreadSheetActionShowConditionalFormattingRulesManagerCaption, "Manage Rules...",
                  "Управление правилами...");
// Lists all four things the manager offers, viewing, creating, changing and deleting, while New
// Rule above covers creation alone.
GM_RESOURCESTRING(sgmSpreadSheetActionShowConditionalFormattingRulesManagerHint,
                  "View, create, change and delete the conditional formatting rules of the sheet.",
                  "Просмотреть, создать, изменить или удалить правила условного форматирования листа.");
GM_RESOURCESTRING(sgmSpreadSheetActionInsertPictureCaption, "Picture", "Рисунок");
GM_RESOURCESTRING(sgmSpreadSheetActionInsertPictureHint, "Insert a picture from a file.", "Вставить рисунок из файла.");
// The caption names the thing and not the act, like Picture before it; the verb comes only in the
// hint.
GM_RESOURCESTRING(sgmSpreadSheetActionShowHyperlinkEditorCaption, "Hyperlink", "Гиперссылка");
// Names four kinds of target: a web page, a file, an e-mail address and a place in the workbook.
// The Russian text lists the same four in the same order, so an added or dropped kind changes
// both.
GM_RESOURCESTRING(sgmSpreadSheetActionShowHyperlinkEditorHint,
                  "Link the cell to a web page, a file, an e-mail address or a place in the workbook.",
                  "Связать ячейку с веб-страницей, файлом, адресом электронной почты или местом в книге.");
// Margins, Orientation and Size are short captions that leave out the page or paper. The hints
// supply it, which makes them the place where the meaning is complete.
GM_RESOURCESTRING(sgmSpreadSheetActionPageMarginsGalleryCaption, "Margins", "Поля");
GM_RESOURCESTRING(sgmSpreadSheetActionPageMarginsGalleryHint, "Choose the margins of the printed pages.",
                  "Выбрать поля печатных страниц.");
GM_RESOURCESTRING(sgmSpreadSheetActionPageOrientationGalleryCaption, "Orientation", "Ориентация");
// The English hint describes the two positions, upright or on their side, whereas the Russian one
// uses the fixed printing terms for portrait and landscape.
GM_RESOURCESTRING(sgmSpreadSheetActionPageOrientationGalleryHint, "Print the pages upright or on their side.",
                  "Выбрать книжную или альбомную ориентацию страниц.");
GM_RESOURCESTRING(sgmSpreadSheetActionPaperSizeGalleryCaption, "Size", "Размер");
GM_RESOURCESTRING(sgmSpreadSheetActionPaperSizeGalleryHint, "Choose the size of the paper to print on.",
                  "Выбрать размер бумаги для печати.");
// The Russian captions of this pair are bare verbs, set and remove, and leave the print area to
// the context; the English ones name it in full. S and C are the mnemonics here.
GM_RESOURCESTRING(sgmSpreadSheetActionSetPrintAreaCaption, "&Set Print Area", "Задать");
GM_RESOURCESTRING(sgmSpreadSheetActionSetPrintAreaHint, "Print only the selected cells of the sheet.",
                  "Печатать только выделенные ячейки листа.");
GM_RESOURCESTRING(sgmSpreadSheetActionClearPrintAreaCaption, "&Clear Print Area", "Убрать");
// Explains clearing by its result: without a print area the whole sheet is printed again. No cells
// are cleared, which the word Clear could suggest after the commands above.
GM_RESOURCESTRING(sgmSpreadSheetActionClearPrintAreaHint, "Print the whole sheet again instead of its print area.",
                  "Снова печатать весь лист, а не только область печати.");
GM_RESOURCESTRING(sgmSpreadSheetActionInsertPageBreakCaption, "&Insert Page Break", "Вставить разрыв страницы");
// One break command acts in both directions: with C5 selected, the hint promises a new page that
// starts at row 5 and at column C.
GM_RESOURCESTRING(sgmSpreadSheetActionInsertPageBreakHint,
                  "Start a new printed page at the row and the column of the selected cell.",
                  "Начать новую печатную страницу со строки и столбца выделенной ячейки.");
// Insert, Remove and Reset All mark I, R and A, so the three can share a menu without a clash; the
// last one marks its second word because R is already used.
GM_RESOURCESTRING(sgmSpreadSheetActionRemovePageBreakCaption, "&Remove Page Break", "Удалить разрыв страницы");
GM_RESOURCESTRING(sgmSpreadSheetActionRemovePageBreakHint, "Remove the page breaks at the selected cell.",
                  "Убрать разрывы страниц у выделенной ячейки.");
GM_RESOURCESTRING(sgmSpreadSheetActionResetAllPageBreaksCaption, "Reset &All Page Breaks", "Сброс разрывов страниц");
// Covers the whole sheet, while the hint for removal above is limited to the breaks at the
// selected cell.
GM_RESOURCESTRING(sgmSpreadSheetActionResetAllPageBreaksHint, "Remove every page break of the sheet.",
                  "Убрать все разрывы страниц на листе.");
// P is also the mnemonic of Print in the first group. Mnemonics have to differ only among entries
// that are shown together.
GM_RESOURCESTRING(sgmSpreadSheetActionPrintTitlesCaption, "&Print Titles", "Печатать заголовки");
GM_RESOURCESTRING(sgmSpreadSheetActionPrintTitlesHint, "Specify rows and columns to repeat on each printed page.",
                  "Выбрать строки и столбцы, которые повторяются на каждой печатной странице.");
GM_RESOURCESTRING(sgmSpreadSheetActionAutoSumGalleryCaption, "AutoSum", "Автосумма");
// Neighbouring string literals are joined by the compiler without anything in between, so the
// space before the closing quote is what keeps count and maximum apart. A comma between the two
// pieces would turn them into two macro arguments.
GM_RESOURCESTRING(sgmSpreadSheetActionAutoSumGalleryHint,
                  "Add up the numbers above or to the left of the selected cell, or take their average, count, "
                  "maximum or minimum.",
                  "Сложить числа над выделенной ячейкой или слева от нее либо найти их среднее, количество, максимум "
                  "или минимум.");
// The five captions from here on match the five calculations listed in the gallery's hint, sum,
// average, count, maximum and minimum. A sixth would need a caption and a longer hint.
GM_RESOURCESTRING(sgmSpreadSheetActionAutoSumGallerySumCaption, "Sum", "Сумма");
GM_RESOURCESTRING(sgmSpreadSheetActionAutoSumGalleryAverageCaption, "Average", "Среднее");
// Says Count Numbers and not just Count because cells with text are not meant to be counted. The
// Russian caption is shorter and only says number.
GM_RESOURCESTRING(sgmSpreadSheetActionAutoSumGalleryCountNumbersCaption, "Count Numbers", "Число");
GM_RESOURCESTRING(sgmSpreadSheetActionAutoSumGalleryMaxCaption, "Max", "Максимум");
GM_RESOURCESTRING(sgmSpreadSheetActionAutoSumGalleryMinCaption, "Min", "Минимум");
// Nine function galleries follow, each with a category as its caption and a hint on what its
// functions do. None of the hints names a function, so functions can be added to a category
// without a change here.
GM_RESOURCESTRING(sgmSpreadSheetActionFinancialFunctionsGalleryCaption, "Financial", "Финансовые");
GM_RESOURCESTRING(sgmSpreadSheetActionFinancialFunctionsGalleryHint, "Insert a financial function.",
                  "Вставить финансовую функцию.");
GM_RESOURCESTRING(sgmSpreadSheetActionLogicalFunctionsGalleryCaption, "Logical", "Логические");
GM_RESOURCESTRING(sgmSpreadSheetActionLogicalFunctionsGalleryHint, "Insert a logical function.",
                  "Вставить логическую функцию.");
GM_RESOURCESTRING(sgmSpreadSheetActionTextFunctionsGalleryCaption, "Text", "Текстовые");
GM_RESOURCESTRING(sgmSpreadSheetActionTextFunctionsGalleryHint, "Insert a function that works on text.",
                  "Вставить функцию для работы с текстом.");
// The ampersand is doubled in this caption and in the ones for lookup and math, so that each shows
// a single sign. The Russian captions have none.
GM_RESOURCESTRING(sgmSpreadSheetActionDateTimeFunctionsGalleryCaption, "Date && Time", "Дата и время");
GM_RESOURCESTRING(sgmSpreadSheetActionDateTimeFunctionsGalleryHint, "Insert a date and time function.",
                  "Вставить функцию даты и времени.");
// The Russian caption is not a translation: it reads references and arrays. The hints agree again,
// both speaking of looking up values and working with references.
GM_RESOURCESTRING(sgmSpreadSheetActionLookupAndReferenceFunctionsGalleryCaption, "Lookup && Reference",
                  "Ссылки и массивы");
GM_RESOURCESTRING(sgmSpreadSheetActionLookupAndReferenceFunctionsGalleryHint,
                  "Insert a function that looks up values or works with references.",
                  "Вставить функцию поиска значений или работы со ссылками.");
// The Russian caption leaves trigonometry out, and the hint below makes up for it by naming both
// subjects.
GM_RESOURCESTRING(sgmSpreadSheetActionMathAndTrigFunctionsGalleryCaption, "Math && Trig", "Математические");
GM_RESOURCESTRING(sgmSpreadSheetActionMathAndTrigFunctionsGalleryHint, "Insert a math or trigonometry function.",
                  "Вставить математическую или тригонометрическую функцию.");
GM_RESOURCESTRING(sgmSpreadSheetActionStatisticalFunctionsGalleryCaption, "Statistical", "Статистические");
GM_RESOURCESTRING(sgmSpreadSheetActionStatisticalFunctionsGalleryHint, "Insert a statistical function.",
                  "Вставить статистическую функцию.");
GM_RESOURCESTRING(sgmSpreadSheetActionInformationFunctionsGalleryCaption, "Information", "Информационные");
// These functions report on a value or a cell instead of computing with it, which is what the
// wording has to bring across.
GM_RESOURCESTRING(sgmSpreadSheetActionInformationFunctionsGalleryHint,
                  "Insert a function that tells about a value or a cell.",
                  "Вставить функцию, которая сообщает сведения о значении или ячейке.");
GM_RESOURCESTRING(sgmSpreadSheetActionCompatibilityFunctionsGalleryCaption, "Compatibility", "Совместимость");
GM_RESOURCESTRING(sgmSpreadSheetActionCompatibilityFunctionsGalleryHint,
                  "Insert a function kept for workbooks made with earlier versions.",
                  "Вставить функцию, сохраненную для книг из прежних версий.");
GM_RESOURCESTRING(sgmSpreadSheetActionSortAscendingCaption, "Sort A to Z", "Сортировка по возрастанию");
// The key is the first column of the selection: with 3, 1 and 2 in it the order becomes 1, 2, 3.
// The caption speaks of letters, the hint of values, so that numbers are covered too; the Russian
// caption simply says ascending.
GM_RESOURCESTRING(sgmSpreadSheetActionSortAscendingHint,
                  "Sort the selection by its first column, from the smallest value to the largest.",
                  "Упорядочить выделенный фрагмент по первому столбцу от меньшего значения к большему.");
GM_RESOURCESTRING(sgmSpreadSheetActionSortDescendingCaption, "Sort Z to A", "Сортировка по убыванию");
GM_RESOURCESTRING(sgmSpreadSheetActionSortDescendingHint,
                  "Sort the selection by its first column, from the largest value to the smallest.",
                  "Упорядочить выделенный фрагмент по первому столбцу от большего значения к меньшему.");
GM_RESOURCESTRING(sgmSpreadSheetActionGroupColumnsCaption, "Group Columns", "Группировать столбцы");
// Gives the purpose of a group, to collapse and expand its members together, since the bare
// command does not explain itself. Columns and rows have the same sentence apart from the noun.
GM_RESOURCESTRING(sgmSpreadSheetActionGroupColumnsHint,
                  "Group the selected columns, so that they can be collapsed and expanded together.",
                  "Сгруппировать выделенные столбцы, чтобы сворачивать и разворачивать их вместе.");
GM_RESOURCESTRING(sgmSpreadSheetActionGroupRowsCaption, "Group Rows", "Группировать строки");
GM_RESOURCESTRING(sgmSpreadSheetActionGroupRowsHint,
                  "Group the selected rows, so that they can be collapsed and expanded together.",
                  "Сгруппировать выделенные строки, чтобы сворачивать и разворачивать их вместе.");
GM_RESOURCESTRING(sgmSpreadSheetActionUngroupColumnsCaption, "Ungroup Columns", "Разгруппировать столбцы");
// Only the group is removed; the wording must not suggest that the columns themselves are deleted.
GM_RESOURCESTRING(sgmSpreadSheetActionUngroupColumnsHint, "Remove the group of the selected columns.",
                  "Убрать группу выделенных столбцов.");
GM_RESOURCESTRING(sgmSpreadSheetActionUngroupRowsCaption, "Ungroup Rows", "Разгруппировать строки");
GM_RESOURCESTRING(sgmSpreadSheetActionUngroupRowsHint, "Remove the group of the selected rows.",
                  "Убрать группу выделенных строк.");
// Adding and editing are separate commands with separate texts, one for a cell without a comment
// and one for a cell that has it.
GM_RESOURCESTRING(sgmSpreadSheetActionNewCommentCaption, "New Comment", "Создать примечание");
GM_RESOURCESTRING(sgmSpreadSheetActionNewCommentHint, "Add a comment to the selected cell.",
                  "Добавить примечание к выделенной ячейке.");
GM_RESOURCESTRING(sgmSpreadSheetActionEditCommentCaption, "Edit Comment", "Изменить примечание");
GM_RESOURCESTRING(sgmSpreadSheetActionEditCommentHint, "Change the comment of the selected cell.",
                  "Изменить примечание выделенной ячейки.");
// The English caption is plural, as the hint covers all the selected cells; the Russian caption
// uses the singular and its hint the plural.
GM_RESOURCESTRING(sgmSpreadSheetActionDeleteCommentsCaption, "Delete Comments", "Удалить примечание");
GM_RESOURCESTRING(sgmSpreadSheetActionDeleteCommentsHint, "Delete the comments of the selected cells.",
                  "Удалить примечания выделенных ячеек.");
// The Russian captions for previous and next leave out the noun and keep only the adjective, in
// the gender of the word for comment. They would have to be inflected anew if that word changed.
GM_RESOURCESTRING(sgmSpreadSheetActionPreviousCommentCaption, "Previous Comment", "Предыдущее");
GM_RESOURCESTRING(sgmSpreadSheetActionPreviousCommentHint, "Go to the previous comment of the sheet.",
                  "Перейти к предыдущему примечанию на листе.");
GM_RESOURCESTRING(sgmSpreadSheetActionNextCommentCaption, "Next Comment", "Следующее");
GM_RESOURCESTRING(sgmSpreadSheetActionNextCommentHint, "Go to the next comment of the sheet.",
                  "Перейти к следующему примечанию на листе.");
// One caption serves both directions, so it does not change with the state. The Russian caption
// reads show all comments, and the hint adds the hiding.
GM_RESOURCESTRING(sgmSpreadSheetActionShowHideCommentsCaption, "Show / Hide Comments", "Показать все примечания");
GM_RESOURCESTRING(sgmSpreadSheetActionShowHideCommentsHint, "Show or hide every comment of the sheet.",
                  "Показать или скрыть все примечания на листе.");
GM_RESOURCESTRING(sgmSpreadSheetActionProtectSheetCaption, "Protect Sheet", "Защитить лист");
// Protecting a sheet is about editing in it, while protecting the workbook, described next, is
// about its structure. The Russian hint does not mention other people.
GM_RESOURCESTRING(sgmSpreadSheetActionProtectSheetHint,
                  "Prevent unwanted changes from others by limiting their ability to edit.",
                  "Запретить нежелательные изменения, ограничив возможности правки.");
GM_RESOURCESTRING(sgmSpreadSheetActionProtectWorkbookCaption, "Protect Workbook", "Защитить книгу");
// The English text is split after adding, with the space kept inside the first literal; without it
// the words would run together as addingsheets.
GM_RESOURCESTRING(sgmSpreadSheetActionProtectWorkbookHint,
                  "Keep others from making structural changes to your workbook, such as moving, deleting or adding "
                  "sheets.",
                  "Запретить изменения структуры книги: перемещение, удаление и добавление листов.");
GM_RESOURCESTRING(sgmSpreadSheetActionZoomOutCaption, "Zoom Out", "Уменьшить");
// Both zoom hints speak of showing the sheet smaller or larger, which makes clear that only the
// view changes and not the cells.
GM_RESOURCESTRING(sgmSpreadSheetActionZoomOutHint, "Show the sheet smaller.", "Уменьшить масштаб листа.");
GM_RESOURCESTRING(sgmSpreadSheetActionZoomInCaption, "Zoom In", "Увеличить");
GM_RESOURCESTRING(sgmSpreadSheetActionZoomInHint, "Show the sheet larger.", "Увеличить масштаб листа.");
// The same in both languages, and plain text like the other captions: the percent sign is not part
// of a format.
GM_RESOURCESTRING(sgmSpreadSheetActionZoomDefaultCaption, "100%", "100%");
GM_RESOURCESTRING(sgmSpreadSheetActionZoomDefaultHint, "Show the sheet at its actual size, 100%.",
                  "Показать лист в обычном масштабе, 100%.");
GM_RESOURCESTRING(sgmSpreadSheetActionFreezePanesCaption, "Freeze Panes", "Закрепить области");
// The selected cell marks the corner of the part that scrolls: with C3 selected, rows 1 and 2 and
// columns A and B stay in view. Each language is written as two literals with the joining space at
// the end of the first.
GM_RESOURCESTRING(sgmSpreadSheetActionFreezePanesHint,
                  "Keep the rows above and the columns to the left of the selected cell in view while the rest "
                  "scrolls.",
                  "Закрепить строки выше и столбцы левее выделенной ячейки, чтобы они оставались видны при "
                  "прокрутке.");
GM_RESOURCESTRING(sgmSpreadSheetActionUnfreezePanesCaption, "Unfreeze Panes", "Снять закрепление областей");
// Speaks of every row and column, so it also covers what the two commands below have frozen.
GM_RESOURCESTRING(sgmSpreadSheetActionUnfreezePanesHint, "Let every row and column scroll again.",
                  "Снять закрепление, чтобы все строки и столбцы снова прокручивались.");
GM_RESOURCESTRING(sgmSpreadSheetActionFreezeTopRowCaption, "Freeze Top Row", "Закрепить верхнюю строку");
// The top row and first column commands name a fixed place, so unlike Freeze Panes their texts do
// not mention the selected cell.
GM_RESOURCESTRING(sgmSpreadSheetActionFreezeTopRowHint, "Keep the top row in view while the rest of the sheet scrolls.",
                  "Закрепить верхнюю строку, чтобы она оставалась видна при прокрутке листа.");
GM_RESOURCESTRING(sgmSpreadSheetActionFreezeFirstColumnCaption, "Freeze First Column", "Закрепить первый столбец");
GM_RESOURCESTRING(sgmSpreadSheetActionFreezeFirstColumnHint,
                  "Keep the first column in view while the rest of the sheet scrolls.",
                  "Закрепить первый столбец, чтобы он оставался виден при прокрутке листа.");

// Inserting a picture from a file.
GM_RESOURCESTRING(sgmSpreadSheetPictureFilesFilter, "All Pictures", "Все рисунки");
// Shown when the file cannot be taken as a picture. The filter text above is only a label without
// file patterns; a Qt file dialog expects those in brackets after it, so they have to be added
// where the filter is put together.
GM_RESOURCESTRING(sgmSpreadSheetPictureUnreadable, "The file is not a picture that can be read.",
                  "Файл не является рисунком, который можно прочитать.");
// Kept apart from the unreadable case, because here the file may be a perfectly good picture. The
// limit is not given, so it can change without a new text.
GM_RESOURCESTRING(sgmSpreadSheetPictureTooLarge, "The picture is too large to insert.",
                  "Рисунок слишком велик для вставки.");

// The formula bar.
GM_RESOURCESTRING(sgmFormulaBarCancelHint, "Cancel", "Отмена");
// The hints of the formula bar are bare labels without a full stop, unlike the sentences used for
// the commands.
GM_RESOURCESTRING(sgmFormulaBarEnterHint, "Enter", "Ввод");
GM_RESOURCESTRING(sgmFormulaBarFormulaBarHint, "Formula Bar", "Строка формул");
GM_RESOURCESTRING(sgmFormulaBarInsertFunctionHint, "Insert Function", "Вставить функцию");
GM_RESOURCESTRING(sgmFormulaBarNameBoxHint, "Name Box", "Поле имени");
// A printf-style format that takes two integers; 3 and 2 give 3R x 2C. Both languages use the same
// letters and the same order, so one call serves either text. A translation that swapped the two
// numbers would show them the wrong way round without any error.
GM_RESOURCESTRING(sgmFormulaBarSelectionInfo, "%dR x %dC", "%dR x %dC");
