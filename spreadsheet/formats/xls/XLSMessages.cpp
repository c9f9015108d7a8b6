/*
 * Defines the texts of the XLS format that a user sees, each with an English and a Russian
 * wording. The reader takes a text without parameters through Text() and fills the %s places of
 * others through uiFormat. Both wordings of a message keep the same number of %s with the same
 * meaning in the same order, so one argument list serves both. Groups in braces list the word
 * forms that go with a count: two in English, three in Russian.
 */
#include "spreadsheet/formats/xls/XLSMessages.h"

// The reader's constructor passes this text to its check that the compound file has a stream named
// Workbook.
GM_RESOURCESTRING(sgmXLSErrorUnsupportedStreamFormat, "Unsupported Stream Format",
    "Неподдерживаемый формат потока");
GM_RESOURCESTRING(sgmXLSErrorUnsupportedStreamVersion, "Unsupported Stream Version",
    "Неподдерживаемая версия потока");
GM_RESOURCESTRING(sgmXLSErrorUnsupportedEncryption, "Unsupported Encryption Algorithm",
    "Неподдерживаемый алгоритм шифрования");
GM_RESOURCESTRING(sgmXLSErrorDamagedRecord, "The record %s of the workbook is damaged",
    "Запись %s книги повреждена");
GM_RESOURCESTRING(sgmXLSErrorNoFonts, "The workbook holds no fonts",
    "В книге нет ни одного шрифта");
GM_RESOURCESTRING(sgmXLSErrorStringIndex, "The shared string %s does not exist",
    "Общая строка %s не существует");
// The reader fills in a cell name made from zero-based indices, so row index 4 shows as row 5.
GM_RESOURCESTRING(sgmXLSWarningUnreadableFormula, "The formula of cell %s cannot be read; its value is kept",
    "Формулу ячейки %s прочитать нельзя; оставлено её значение");
GM_RESOURCESTRING(sgmXLSWarningUnreadableHyperlink, "The hyperlink of cell %s cannot be read; it is left out",
    "Гиперссылку ячейки %s прочитать нельзя; она пропущена");
GM_RESOURCESTRING(sgmXLSErrorUnreadableTheme, "The theme of the workbook cannot be read: %s",
    "Тему книги прочитать нельзя: %s");
GM_RESOURCESTRING(sgmXLSErrorRecordTooLarge, "The record %s is too large for the XLS format",
    "Запись %s слишком велика для формата XLS");
// The count comes first, the sheets second. The forms are ordered by number: 1 cell, 5 cells in
// English; 1 ячейка, 2 ячейки, 5 ячеек in Russian. The last cell within the limits is in row
// 65,536, column IV.
GM_RESOURCESTRING(sgmXLSWarningBeyondLimits,
    "%s {cell|cells} beyond 65,536 rows or 256 columns {was|were} left out (sheets: %s)",
    "%s {ячейка|ячейки|ячеек} за пределами 65 536 строк или 256 столбцов не {сохранена|сохранены|сохранены} (листы: %s)");
GM_RESOURCESTRING(sgmXLSWarningTooManyStyles,
    "The workbook has more cell formats than the XLS format holds; %s of them {was|were} saved as the default format",
    "В книге больше форматов ячеек, чем вмещает формат XLS; %s из них {сохранён|сохранены|сохранены} как формат по "
    "умолчанию");
// The Russian wording puts the protected thing in brackets, so its name can stay in the
// nominative, as "книга" below does, and needs no inflected form.
GM_RESOURCESTRING(sgmXLSWarningProtectionPassword,
    "The protection password of %s cannot be carried over to the XLS format; the protection is saved without it",
    "Пароль защиты (%s) нельзя перенести в формат XLS; защита сохранена без него");
GM_RESOURCESTRING(sgmXLSWorkbookProtection, "the workbook", "книга");
GM_RESOURCESTRING(sgmXLSWarningUnreadableRuleFormula,
    "A formula of a conditional format on sheet %s cannot be read; the rule is kept without it",
    "Формулу условного форматирования на листе %s прочитать нельзя; правило сохранено без неё");
GM_RESOURCESTRING(sgmXLSWarningRulesLeftOut,
    "%s conditional formatting {rule|rules} of sheet %s {has|have} no form in the XLS format and {was|were} left out",
    "%s {правило|правила|правил} условного форматирования листа %s нельзя сохранить в формате XLS; "
    "{оно пропущено|они пропущены|они пропущены}");
GM_RESOURCESTRING(sgmXLSWarningObjectsLeftOut,
    "%s {object was|objects were} left out: the XLS format numbers no more objects",
    "%s {объект не сохранён|объекта не сохранены|объектов не сохранены}: формат XLS не нумерует больше объектов");
// Where the Russian forms for few and many coincide, the form is written twice, which keeps three
// entries in each group.
GM_RESOURCESTRING(sgmXLSWarningObjectsOutsideSheet,
    "%s {object|objects} of sheet %s {lies|lie} outside the sheet and {was|were} left out",
    "%s {объект|объекта|объектов} листа %s {лежит|лежат|лежат} за пределами листа и {пропущен|пропущены|пропущены}");
GM_RESOURCESTRING(sgmXLSWarningDamagedDrawing,
    "The drawing data of sheet %s are damaged; the objects that could not be read were left out",
    "Данные рисунков листа %s повреждены; объекты, которые не удалось прочитать, пропущены");
GM_RESOURCESTRING(sgmXLSWarningCommentsBeyondLimits,
    "%s {comment|comments} on cells beyond 65,536 rows or 256 columns {was|were} left out",
    "%s {примечание|примечания|примечаний} к ячейкам за пределами 65 536 строк или 256 столбцов не "
    "{сохранено|сохранены|сохранены}");
GM_RESOURCESTRING(sgmXLSFormatDescription, "Excel 97-2003 Workbook", "Книга Excel 97-2003");
GM_RESOURCESTRING(sgmXLTFormatDescription, "Excel 97-2003 Template", "Шаблон Excel 97-2003");
