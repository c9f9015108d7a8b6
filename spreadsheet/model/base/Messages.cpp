/*
 * Defines the workbook's messages and captions as resource strings, each pairing an English text
 * with a Russian one. Code reads the text for the current language through Text(), as the
 * error-code routines do with the error texts. Those with %s or %d are templates that the code
 * using them fills in, so the number, kind and order of the placeholders must be the same in both
 * languages and match the arguments passed. Entries without placeholders are shown as they stand.
 */
#include "spreadsheet/model/base/Messages.h"

// Registration order is the order of the tables: values and error texts,
// workbook and sheet messages, conditional formatting, dates, then the undo
// history's step names, the file dialogs' filter and the hyperlink error.

// The Boolean and error texts are also the texts of formulas and of values
// written to files, which must read back in any locale: like the function
// names, they keep their English form in the Russian table.
GM_RESOURCESTRING(sgmTrue,
    "True",
    "");
// The empty second text means there is no Russian form, so the English word stays in use.
GM_RESOURCESTRING(sgmFalse,
    "False",
    "");
// gmSpreadSheetTryTextToErrorCode recognizes an error by comparing typed text with these strings,
// ignoring case. Changing one therefore changes what is accepted as input, not just what is
// displayed, and each must stay distinct from the others.
GM_RESOURCESTRING(serNameError,
    "#NAME?",
    "");
// The "/" and "#" here and in "#DIV/0!" are part of the error's text and have no formatting role.
GM_RESOURCESTRING(serNAError,
    "#N/A",
    "");
GM_RESOURCESTRING(serNullError,
    "#NULL!",
    "");
GM_RESOURCESTRING(serDivZeroError,
    "#DIV/0!",
    "");
GM_RESOURCESTRING(serValueError,
    "#VALUE!",
    "");
GM_RESOURCESTRING(serNumError,
    "#NUM!",
    "");
GM_RESOURCESTRING(serRefError,
    "#REF!",
    "");
// The number makes the caption: 1 gives "Sheet1" in English and "Лист1" in Russian. Default
// captions thus depend on the language in use when they are made, and code should not rely on the
// English prefix.
GM_RESOURCESTRING(sgmDefaultSheetCaption,
    "Sheet%d",
    "Лист%d");
GM_RESOURCESTRING(sgmErrorCannotRenameSheet,
    "Cannot rename a sheet to the same name as existing sheet.",
    "Невозможно переименовать лист: лист с таким именем уже существует.");
GM_RESOURCESTRING(sgmErrorSheetNameEmpty,
    "A sheet name cannot be empty.",
    "Имя листа не может быть пустым.");
// The braces hold the word forms that go with the number. Russian has three count forms where
// English has two, but after "длиннее" the second and third are the same word, so "символов" is
// written twice to keep all three places filled.
GM_RESOURCESTRING(sgmErrorSheetNameTooLong,
    "A sheet name cannot be longer than %d {character|characters}.",
    "Имя листа не может быть длиннее %d {символа|символов|символов}.");
// The doubled backslash is a C++ escape; the user sees a single one between the brackets. The list
// is plain text in both languages, so a change to the forbidden characters has to be made in both.
GM_RESOURCESTRING(sgmErrorSheetNameInvalidCharacter,
    "A sheet name cannot contain any of these characters: * / : ? [ \\ ]",
    "Имя листа не может содержать символы * / : ? [ \\ ]");
GM_RESOURCESTRING(sgmErrorTooManyWorksheets,
    "Too many worksheets are open at once",
    "Одновременно открыто слишком много листов");
GM_RESOURCESTRING(sgmErrorCannotChangePartOfArray,
    "You cannot change part of an array.",
    "Нельзя изменить часть массива.");
// Speaks of a single cell being changed. The refusal of a whole command on a protected sheet has
// its own text, sgmErrorCannotExecuteActionOnProtectedSheet.
GM_RESOURCESTRING(sgmErrorCellProtected,
    "The cell that you are trying to change is protected and therefore read-only.",
    "Ячейка, которую вы пытаетесь изменить, защищена и доступна только для чтения.");
GM_RESOURCESTRING(sgmErrorColorValueIsNotSpecified,
    "Color value is not specified",
    "Значение цвета не указано");
GM_RESOURCESTRING(sgmErrorClipboardDataIsCorrupted,
    "The data on the clipboard is damaged and cannot be pasted",
    "Данные в буфере обмена повреждены и не могут быть вставлены");
// The placeholder takes the cell's text, so for B2 the message begins: Comment container for the
// "B2" cell.
GM_RESOURCESTRING(sgmErrorCommentAlreadyExists,
    "Comment container for the \"%s\" cell already exists",
    "Примечание для ячейки \"%s\" уже существует");
GM_RESOURCESTRING(sgmErrorDefinedNameAlreadyExists,
    "Duplicate name \"%s\" is found",
    "Найдено повторяющееся имя \"%s\"");
// A name such as "AB12" has the form of an A1 reference, so a formula using it could mean either
// the name or the cell.
GM_RESOURCESTRING(sgmErrorDefinedNameReadsAsCell,
    "The name \"%s\" is not valid: it reads as a cell reference",
    "Имя \"%s\" недопустимо: оно читается как ссылка на ячейку");
// Speaks of the document as a whole; sgmErrorFileIsCorrupted is the one that names a particular
// file.
GM_RESOURCESTRING(sgmErrorDocumentIsCorrupted,
    "Document is corrupted",
    "Документ повреждён");
GM_RESOURCESTRING(sgmErrorExternalLinkAlreadyExists,
    "An external link named \"%s\" already exists",
    "Внешняя ссылка с именем \"%s\" уже существует");
GM_RESOURCESTRING(sgmErrorFieldNotFound,
    "The %s field was not found",
    "Поле %s не найдено");
// Says that the named file is absent, whereas sgmErrorFileIsCorrupted says that it is damaged.
GM_RESOURCESTRING(sgmErrorFileCannotBeFoundInPackage,
    "File \"%s\" cannot be found in the package",
    "Файл \"%s\" не найден в пакете");
GM_RESOURCESTRING(sgmErrorFileIsCorrupted,
    "File \"%s\" is corrupted",
    "Файл \"%s\" повреждён");
GM_RESOURCESTRING(sgmErrorInternal,
    "Internal error: \"%s\"",
    "Внутренняя ошибка: \"%s\"");
GM_RESOURCESTRING(sgmErrorInvalidAnchorCell,
    "The \"%s\" cell cannot be used as an anchor",
    "Ячейку \"%s\" нельзя использовать как привязку");
GM_RESOURCESTRING(sgmErrorInvalidAnchorDefinition,
    "Invalid anchor definition",
    "Неверное определение привязки");
// Differs from the next entry by a single letter in its name: this one speaks of one cell, the
// next of several.
GM_RESOURCESTRING(sgmErrorInvalidCellReference,
    "The \"%s\" cell reference is invalid",
    "Недопустимая ссылка на ячейку \"%s\"");
GM_RESOURCESTRING(sgmErrorInvalidCellsReference,
    "The \"%s\" cells reference is invalid",
    "Недопустимая ссылка на ячейки \"%s\"");
GM_RESOURCESTRING(sgmErrorInvalidColor,
    "The \"%s\" color value is not supported",
    "Значение цвета \"%s\" не поддерживается");
// Takes an integer, unlike sgmErrorInvalidColor, which takes the color value as text. The quotes
// around %d belong to the message and do not make the argument a string.
GM_RESOURCESTRING(sgmErrorInvalidColorIndex,
    "The \"%d\" color index is invalid",
    "Недопустимый индекс цвета \"%d\"");
// The index is passed as text here, although the style, color and shared string indexes are
// integers. Passing a number would not match the placeholder.
GM_RESOURCESTRING(sgmErrorInvalidColumnIndex,
    "The \"%s\" column index is invalid",
    "Недопустимый индекс столбца \"%s\"");
GM_RESOURCESTRING(sgmErrorInvalidDocumentType,
    "Unsupported document type",
    "Неподдерживаемый тип документа");
GM_RESOURCESTRING(sgmErrorInvalidFormatCodeID,
    "The \"%d\" format code ID is invalid",
    "Недопустимый идентификатор кода формата \"%d\"");
GM_RESOURCESTRING(sgmErrorInvalidFormula,
    "The \"%s\" formula is invalid",
    "Недопустимая формула \"%s\"");
// Takes two arguments, first the reference text and then its position as an integer. The Russian
// text keeps that order, because plain %s and %d are matched by sequence and cannot be swapped in
// a translation.
GM_RESOURCESTRING(sgmErrorInvalidReference,
    "The \"%s\" reference at position %d is invalid",
    "Недопустимая ссылка \"%s\" в позиции %d");
GM_RESOURCESTRING(sgmErrorInvalidRelationshipId,
    "The \"%s\" relationship ID is invalid",
    "Недопустимый идентификатор связи \"%s\"");
// One text covers both cases, several selected areas and none at all.
GM_RESOURCESTRING(sgmErrorInvalidSelection,
    "This command cannot be used on multiple selections or an empty selection",
    "Эту команду нельзя применить к нескольким выделенным областям или к пустому выделению");
GM_RESOURCESTRING(sgmErrorInvalidPasteArea,
    "Cannot paste into selected area because its size is not the same as the copied area's size",
    "Невозможно вставить данные: размер выделенной области не совпадает с размером копируемой области");
GM_RESOURCESTRING(sgmErrorInvalidSharedStringIndex,
    "The \"%d\" shared string index is invalid",
    "Недопустимый индекс общей строки \"%d\"");
// The sheet ID is passed as text, so one that is not a number can be quoted unchanged.
GM_RESOURCESTRING(sgmErrorInvalidSheetId,
    "Sheet with ID=\"%s\" cannot be found",
    "Лист с ID=\"%s\" не найден");
GM_RESOURCESTRING(sgmErrorInvalidStyleIndex,
    "The \"%d\" style index is invalid",
    "Недопустимый индекс стиля \"%d\"");
// The limit of 8 is written into both texts and not passed in, so a different limit would need
// both edited.
GM_RESOURCESTRING(sgmErrorMaxOutlineLevel,
    "The number of outline levels for both rows and columns cannot be more than 8.",
    "Число уровней структуры для строк и для столбцов не может быть больше 8.");
GM_RESOURCESTRING(sgmErrorPictureCannotBeFound,
    "Picture \"%s\" cannot be found",
    "Рисунок \"%s\" не найден");
GM_RESOURCESTRING(sgmErrorCannotExecuteActionOnProtectedSheet,
    "You cannot use this command on a protected sheet. To use this command you must first unprotect the sheet.",
    "Эту команду нельзя использовать на защищённом листе. Чтобы использовать её, сначала снимите защиту листа.");
GM_RESOURCESTRING(sgmErrorUnsupportedDocumentFormat,
    "Unsupported document format",
    "Неподдерживаемый формат документа");
GM_RESOURCESTRING(sgmErrorUnsupportedSheetType,
    "Unsupported sheet type",
    "Неподдерживаемый тип листа");
GM_RESOURCESTRING(sgmErrorCellAlreadyExists,
    "Cell with \"%d\" index already exists",
    "Ячейка с индексом \"%d\" уже существует");
// Names the two ways out, another location or deleting data at the end of the sheet, so the user
// can act on it without further explanation.
GM_RESOURCESTRING(sgmErrorPossibleDataLoss,
    "To prevent possible loss of data, shifting non-blank cells off the worksheet has been canceled. Select another location in which to insert new cells, or delete data from the end of your worksheet.",
    "Чтобы предотвратить возможную потерю данных, сдвиг непустых ячеек за пределы листа отменён. Выберите другое место для вставки новых ячеек или удалите данные в конце листа.");
// A statement with no question in it. Where the user is to choose, sgmUnmergeCellsConfirmation
// adds the question to the same sentence.
GM_RESOURCESTRING(sgmErrorCannotMoveBecauseOfMergedCells,
    "This operation will cause some merged cells to unmerge.",
    "Эта операция приведёт к отмене объединения некоторых ячеек.");
// Worded as a yes or no question, so whatever shows it must offer an answer.
GM_RESOURCESTRING(sgmReplaceCellsDataConfirmation,
    "There's already data here. Do you want to replace it?",
    "Здесь уже есть данные. Заменить их?");
GM_RESOURCESTRING(sgmUnmergeCellsConfirmation,
    "This operation will cause some merged cells to unmerge. Do you wish to continue?",
    "Эта операция приведёт к отмене объединения некоторых ячеек. Продолжить?");
// The doubled "\r\n" leaves a blank line between the paragraphs. The last paragraph tells the user
// to click OK to continue, so the dialog that shows it needs a button of that name.
GM_RESOURCESTRING(sgmErrorCircularMessage,
    "Warning\r\nOne or more formulas contain a circular reference and may not calculate correctly. Circular references are any references within a formula that depend upon the results of that same formula. For example, a cell that refers to its own value or a cell that refers to another cell which depends on the original cell's value both contain circular references.\r\n\r\nClick OK to create a circular reference and continue.",
    "Предупреждение\r\nОдна или несколько формул содержат циклическую ссылку и могут вычисляться неправильно. Циклическая ссылка — это ссылка в формуле, зависящая от результата этой же формулы. Например, ячейка, ссылающаяся на своё значение, или ячейка, ссылающаяся на другую ячейку, которая зависит от значения исходной ячейки, содержат циклические ссылки.\r\n\r\nНажмите кнопку ОК, чтобы создать циклическую ссылку и продолжить.");
// The trailing space is part of the text and separates the prefix from what is appended to it. The
// English opens a sentence while the Russian is a label, so the rest must be worded separately for
// each language.
GM_RESOURCESTRING(sgmErrorCircularPathPrefix,
    "The ",
    "Путь: ");
// Sample letters for a preview. The Russian text mixes Cyrillic with the Latin "Zz", so both
// alphabets can be judged.
GM_RESOURCESTRING(sgmPreviewText,
    "AaBbCcYyZz",
    "АаБбВвЯяZz");
// Two arguments, the lower bound first: 1 and 10 give: Cell Value between "1" and "10".
GM_RESOURCESTRING(sgmConditionalFormattingCellIsRuleDetailsBetween,
    "Cell Value between \"%s\" and \"%s\"",
    "Значение ячейки между \"%s\" и \"%s\"");
GM_RESOURCESTRING(sgmConditionalFormattingCellIsRuleDetailsEqual,
    "Cell Value equal to \"%s\"",
    "Значение ячейки равно \"%s\"");
GM_RESOURCESTRING(sgmConditionalFormattingCellIsRuleDetailsGreaterThan,
    "Cell Value greater than \"%s\"",
    "Значение ячейки больше \"%s\"");
GM_RESOURCESTRING(sgmConditionalFormattingCellIsRuleDetailsGreaterThanOrEqual,
    "Cell Value greater than or equal to \"%s\"",
    "Значение ячейки больше или равно \"%s\"");
GM_RESOURCESTRING(sgmConditionalFormattingCellIsRuleDetailsLessThan,
    "Cell Value less than \"%s\"",
    "Значение ячейки меньше \"%s\"");
GM_RESOURCESTRING(sgmConditionalFormattingCellIsRuleDetailsLessThanOrEqual,
    "Cell Value less than or equal to \"%s\"",
    "Значение ячейки меньше или равно \"%s\"");
// The Russian wording turns to "от ... до" (from ... to), yet the bounds still come in the same
// order as for the between rule.
GM_RESOURCESTRING(sgmConditionalFormattingCellIsRuleDetailsNotBetween,
    "Cell Value not between \"%s\" and \"%s\"",
    "Значение ячейки вне диапазона от \"%s\" до \"%s\"");
GM_RESOURCESTRING(sgmConditionalFormattingCellIsRuleDetailsNotEqual,
    "Cell Value not equal to \"%s\"",
    "Значение ячейки не равно \"%s\"");
GM_RESOURCESTRING(sgmConditionalFormattingDuplicateValuesRuleDetails,
    "Duplicate Values",
    "Повторяющиеся значения");
// The formula is inserted without quotes, unlike the compared values above, since a formula may
// contain quotes of its own.
GM_RESOURCESTRING(sgmConditionalFormattingExpressionRuleDetails,
    "Formula: %s",
    "Формула: %s");
GM_RESOURCESTRING(sgmConditionalFormattingUniqueValuesRuleDetails,
    "Unique Values",
    "Уникальные значения");
// From here the operators stand alone, without placeholders. They cannot be cut out of the rule
// descriptions above, where the wording differs: "equal" here but "equal to" there.
GM_RESOURCESTRING(sgmConditionalFormattingCellIsRuleComparisonOperatorBetween,
    "between",
    "между");
GM_RESOURCESTRING(sgmConditionalFormattingCellIsRuleComparisonOperatorEqual,
    "equal",
    "равно");
GM_RESOURCESTRING(sgmConditionalFormattingCellIsRuleComparisonOperatorGreaterThan,
    "greater than",
    "больше");
GM_RESOURCESTRING(sgmConditionalFormattingCellIsRuleComparisonOperatorGreaterThanOrEqual,
    "greater than or equal",
    "больше или равно");
GM_RESOURCESTRING(sgmConditionalFormattingCellIsRuleComparisonOperatorLessThan,
    "less than",
    "меньше");
GM_RESOURCESTRING(sgmConditionalFormattingCellIsRuleComparisonOperatorLessThanOrEqual,
    "less than or equal",
    "меньше или равно");
GM_RESOURCESTRING(sgmConditionalFormattingCellIsRuleComparisonOperatorNotBetween,
    "not between",
    "вне");
GM_RESOURCESTRING(sgmConditionalFormattingCellIsRuleComparisonOperatorNotEqual,
    "not equal",
    "не равно");
GM_RESOURCESTRING(sgmConditionalFormattingAboveAverage,
    "Above average for the selected range",
    "Выше среднего для выделенного диапазона");
// The argument is a whole number of standard deviations: 2 gives "2 std dev above average for the
// selected range". "std dev" and "станд. откл." are abbreviated, so no plural forms are needed.
GM_RESOURCESTRING(sgmConditionalFormattingAboveAverageOnStandardDeviation,
    "%d std dev above average for the selected range",
    "На %d станд. откл. выше среднего для выделенного диапазона");
GM_RESOURCESTRING(sgmConditionalFormattingAboveOrEqualAverage,
    "Above or equal average for the selected range",
    "Выше или равно среднему для выделенного диапазона");
GM_RESOURCESTRING(sgmConditionalFormattingBelowAverage,
    "Below average for the selected range",
    "Ниже среднего для выделенного диапазона");
GM_RESOURCESTRING(sgmConditionalFormattingBelowAverageOnStandardDeviation,
    "%d std dev below average for the selected range",
    "На %d станд. откл. ниже среднего для выделенного диапазона");
GM_RESOURCESTRING(sgmConditionalFormattingBelowOrEqualAverage,
    "Below or equal average for the selected range",
    "Ниже или равно среднему для выделенного диапазона");
// Takes text and not a number, so the argument can carry a sign along with the count: "10%" gives
// "Bottom 10%".
GM_RESOURCESTRING(sgmConditionalFormattingBottomValues,
    "Bottom %s",
    "Последние %s");
GM_RESOURCESTRING(sgmConditionalFormattingTopValues,
    "Top %s",
    "Первые %s");
GM_RESOURCESTRING(sgmConditionalFormattingColorScale,
    "Color Scale",
    "Цветовая шкала");
GM_RESOURCESTRING(sgmConditionalFormattingIconSet,
    "Icon Set",
    "Набор значков");
GM_RESOURCESTRING(sgmConditionalFormattingDataBar,
    "Data Bar",
    "Гистограмма");
// The icon-set presets' display names.
GM_RESOURCESTRING(sgmConditionalFormattingIconSet3Arrows,
    "3 Arrows",
    "3 стрелки");
// The gray variant repeats the name of the colored set and adds the color in parentheses, which
// keeps the two apart in a list.
GM_RESOURCESTRING(sgmConditionalFormattingIconSet3ArrowsGray,
    "3 Arrows (Gray)",
    "3 стрелки (серые)");
GM_RESOURCESTRING(sgmConditionalFormattingIconSet3Flags,
    "3 Flags",
    "3 флажка");
GM_RESOURCESTRING(sgmConditionalFormattingIconSet3Signs,
    "3 Signs",
    "3 знака");
// The circled set is the one without a number in its identifier;
// sgmConditionalFormattingIconSet3Symbols2 is the uncircled one. Exchanging the two would label
// each set with the other's name.
GM_RESOURCESTRING(sgmConditionalFormattingIconSet3Symbols,
    "3 Symbols (Circled)",
    "3 символа в кругах");
GM_RESOURCESTRING(sgmConditionalFormattingIconSet3Symbols2,
    "3 Symbols",
    "3 символа");
GM_RESOURCESTRING(sgmConditionalFormattingIconSet3TrafficLights1,
    "3 Traffic Lights",
    "3 сигнала светофора");
// "Rimmed" is all that tells this set from the previous one, so it must survive any rewording.
GM_RESOURCESTRING(sgmConditionalFormattingIconSet3TrafficLights2,
    "3 Traffic Lights (Rimmed)",
    "3 сигнала светофора в рамке");
GM_RESOURCESTRING(sgmConditionalFormattingIconSet3Triangles,
    "3 Triangles",
    "3 треугольника");
GM_RESOURCESTRING(sgmConditionalFormattingIconSet4Arrows,
    "4 Arrows",
    "4 стрелки");
GM_RESOURCESTRING(sgmConditionalFormattingIconSet4ArrowsGray,
    "4 Arrows (Gray)",
    "4 стрелки (серые)");
GM_RESOURCESTRING(sgmConditionalFormattingIconSet4Rating,
    "4 Ratings",
    "4 оценки");
// Named by its colors and not by its count, though the identifier puts it among the four-icon
// sets.
GM_RESOURCESTRING(sgmConditionalFormattingIconSet4RedToBlack,
    "Red to Black",
    "От красного к черному");
GM_RESOURCESTRING(sgmConditionalFormattingIconSet4TrafficLights,
    "4 Traffic Lights",
    "4 сигнала светофора");
GM_RESOURCESTRING(sgmConditionalFormattingIconSet5Arrows,
    "5 Arrows",
    "5 стрелок");
GM_RESOURCESTRING(sgmConditionalFormattingIconSet5ArrowsGray,
    "5 Arrows (Gray)",
    "5 стрелок (серые)");
GM_RESOURCESTRING(sgmConditionalFormattingIconSet5Boxes,
    "5 Boxes",
    "5 квадратов");
GM_RESOURCESTRING(sgmConditionalFormattingIconSet5Quarters,
    "5 Quarters",
    "5 четвертей");
GM_RESOURCESTRING(sgmConditionalFormattingIconSet5Rating,
    "5 Ratings",
    "5 оценок");
GM_RESOURCESTRING(sgmQuarter,
    "Quarter",
    "Квартал");
// In Russian the two abbreviations differ only in the case of the first letter, "Кв." and "кв.",
// so a comparison that ignores case cannot tell them apart.
GM_RESOURCESTRING(sgmQuarterAbbreviation1,
    "Qtr",
    "Кв.");
GM_RESOURCESTRING(sgmQuarterAbbreviation2,
    "Q",
    "кв.");
GM_RESOURCESTRING(sgmErrorInvalidPassword,
    "The password you supplied is not correct.",
    "Указан неверный пароль.");

// The undo history's step names, the file dialogs' filter of every readable
// format and the failure of following a hyperlink.
GM_RESOURCESTRING(sgmFileDialogAllSupported,
    "All Supported",
    "Все поддерживаемые");
GM_RESOURCESTRING(sgmActionAutoFill,
    "Auto Fill",
    "Автозаполнение");
// Paired with sgmActionDeleteGroup, whose text is "Ungroup": the identifiers speak of adding and
// deleting, the texts of grouping and ungrouping.
GM_RESOURCESTRING(sgmActionAddGroup,
    "Group",
    "Группировка");
GM_RESOURCESTRING(sgmActionCellEditing,
    "Cell Editing",
    "Правка ячейки");
GM_RESOURCESTRING(sgmActionCellsMerge,
    "Cells Merge",
    "Объединение ячеек");
GM_RESOURCESTRING(sgmActionChangeConditionalFormatting,
    "Change Conditional Formatting",
    "Изменение условного форматирования");
GM_RESOURCESTRING(sgmActionChangePrintingOptions,
    "Change Printing Options",
    "Изменение параметров печати");
GM_RESOURCESTRING(sgmActionCreateDefinedName,
    "Create Defined Name",
    "Создание имени");
// The Russian text says "object" where the English says "container", so the two are not
// word-for-word translations.
GM_RESOURCESTRING(sgmActionChangeContainer,
    "Change Container",
    "Изменение объекта");
GM_RESOURCESTRING(sgmActionChangeGroup,
    "Change Group",
    "Изменение группы");
GM_RESOURCESTRING(sgmActionChangeHyperlink,
    "Change Hyperlink",
    "Изменение гиперссылки");
// A single step name serves rows and columns alike, so it does not tell which of them was changed.
GM_RESOURCESTRING(sgmActionChangeRowColumn,
    "Change Row/Column",
    "Изменение строки или столбца");
// "(s)" covers one cell or many without a count, so no argument and no plural forms are needed.
GM_RESOURCESTRING(sgmActionClearCells,
    "Clear Cell(s)",
    "Очистка ячеек");
GM_RESOURCESTRING(sgmActionCutCells,
    "Cut Cells",
    "Вырезание ячеек");
GM_RESOURCESTRING(sgmActionDeleteCells,
    "Delete Cells",
    "Удаление ячеек");
GM_RESOURCESTRING(sgmActionDeleteComment,
    "Delete Comment",
    "Удаление примечания");
GM_RESOURCESTRING(sgmActionDeleteGroup,
    "Ungroup",
    "Разгруппировка");
GM_RESOURCESTRING(sgmActionDeleteSheet,
    "Delete Sheet",
    "Удаление листа");
GM_RESOURCESTRING(sgmActionDragAndDrop,
    "Drag and Drop",
    "Перетаскивание");
GM_RESOURCESTRING(sgmActionMoveCells,
    "Move Cells",
    "Перемещение ячеек");
GM_RESOURCESTRING(sgmActionEditComment,
    "Edit Comment",
    "Изменение примечания");
// The same name is used for showing and for hiding, so it does not tell the direction of the step.
GM_RESOURCESTRING(sgmActionExpandCollapseGroup,
    "Show/Hide Details",
    "Показ/скрытие деталей");
GM_RESOURCESTRING(sgmActionFillCells,
    "Fill Cells",
    "Заполнение ячеек");
GM_RESOURCESTRING(sgmActionFormatCells,
    "Format Cells",
    "Форматирование ячеек");
GM_RESOURCESTRING(sgmActionInsertCells,
    "Insert Cells",
    "Вставка ячеек");
// Russian uses "Вставка" for inserting as well as for pasting. This text therefore mentions the
// clipboard, which keeps it distinct from sgmActionInsertCells.
GM_RESOURCESTRING(sgmActionPasteCells,
    "Paste Cells",
    "Вставка из буфера обмена");
GM_RESOURCESTRING(sgmActionReplace,
    "Replace",
    "Замена");
GM_RESOURCESTRING(sgmActionSortCells,
    "Sort Cells",
    "Сортировка ячеек");
// The argument names what could not be opened and lands inside the quotes, so spaces in it stay
// visible as part of the name.
GM_RESOURCESTRING(sgmHyperlinkExecuteError,
    "\"%s\" cannot be opened.",
    "Невозможно открыть \"%s\".");
