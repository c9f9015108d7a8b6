/*
 * Defines a set of menu, prompt and expression editor texts in English and Russian and offers them
 * as one read-only sequence. Each entry of the list macro becomes a global string object, the
 * address of that object goes into a constant table, and gmSpreadSheetUnreadStrs returns a view of
 * the table. A new text needs an entry here and an extern declaration of the same name in the
 * header. Where a text has %s or %d placeholders, both languages carry the same ones in the same
 * order, and edits must keep them matched.
 */
#include "spreadsheet/model/base/DialogMessages.h"

// One list of (key, English, Russian) entries, expanded twice: once into the
// resource strings themselves, which register in list order, and once into
// the table of their addresses, so the two cannot drift apart.

#define GM_SPREADSHEET_UNREAD_STRS(X) \
    X(sgmBuiltInPopupMenuPasteSpecialAll, \
      "Paste", \
      "Вставить") \
    X(sgmBuiltInPopupMenuEditHyperlink, \
      "Edit Hyperl&ink...", \
      "Изменить &гиперссылку...") \
    X(sgmClipboardFormatImage, \
      "Picture", \
      "Рисунок") \
    X(sgmSetSingleCellAsPrintAreaConfirmation, \
      "You have selected a single cell for print area.\r\n\r\nIf this is correct, click OK.\r\nIf you selected a single cell by mistake, click Cancel, select the cells you want to print, and then click Set Print Area again.", \
      "Для области печати выделена одна ячейка.\r\n\r\nЕсли это верно, нажмите кнопку ОК.\r\nЕсли одна ячейка выделена по ошибке, нажмите кнопку Отмена, выделите ячейки для печати и снова выберите команду \"Задать область печати\".") \
    X(sgmComment, \
      "Comment: ", \
      "Примечание: ") \
    X(sgmCell, \
      "Cell: ", \
      "Ячейка: ") \
    X(sgmFontStyleStrikeOut, \
      "Strikeout", \
      "Зачеркнутый") \
    X(sgmFontStyleUnderline, \
      "Underline", \
      "Подчеркнутый") \
    X(sgmConditionalFormattingRulesManagerDialogDisplayModeAll, \
      "All", \
      "Все") \
    X(sgmConditionalFormattingRulesManagerDialogColumnApplyToTheRecord, \
      "Apply to the record", \
      "Применить к записи") \
    X(sgmExpressionEditorButtonOK, \
      "OK", \
      "ОК") \
    X(sgmExpressionEditorButtonCancel, \
      "Cancel", \
      "Отмена") \
    X(sgmExpressionEditorCaption, \
      "Expression Editor", \
      "Редактор выражений") \
    X(sgmExpressionEditorFieldsCategoryCaption, \
      "Fields", \
      "Поля") \
    X(sgmExpressionEditorConstantsCategoryCaption, \
      "Constants", \
      "Константы") \
    X(sgmExpressionEditorOperatorsCategoryCaption, \
      "Operators", \
      "Операторы") \
    X(sgmExpressionEditorFunctionGroupsCategoryCaption, \
      "Functions", \
      "Функции") \
    X(sgmExpressionEditorFieldDescription, \
      "%s %s", \
      "%s %s") \
    X(sgmExpressionEditorFilterTextHint, \
      "Enter text to search...", \
      "Введите текст для поиска...") \
    X(sgmExpressionEditorNoSuggestions, \
      "No suggestions", \
      "Нет вариантов") \
    X(sgmExpressionEditorOperatorAddDescription, \
      "Adds two numbers.", \
      "Складывает два числа.") \
    X(sgmExpressionEditorOperatorSubDescription, \
      "Subtracts the second number from the first.", \
      "Вычитает второе число из первого.") \
    X(sgmExpressionEditorOperatorMulDescription, \
      "Multiplies two numbers.", \
      "Перемножает два числа.") \
    X(sgmExpressionEditorOperatorDivDescription, \
      "Divides the first number by the second.", \
      "Делит первое число на второе.") \
    X(sgmExpressionEditorOperatorPowerDescription, \
      "Raises a number to a power.", \
      "Возводит число в степень.") \
    X(sgmExpressionEditorOperatorConcatDescription, \
      "Joins two text values into one.", \
      "Объединяет два текстовых значения в одно.") \
    X(sgmExpressionEditorOperatorLTDescription, \
      "Returns TRUE if the first value is less than the second; otherwise FALSE.", \
      "Возвращает TRUE, если первое значение меньше второго; иначе FALSE.") \
    X(sgmExpressionEditorOperatorLEDescription, \
      "Returns TRUE if the first value is less than or equal to the second; otherwise FALSE.", \
      "Возвращает TRUE, если первое значение меньше второго или равно ему; иначе FALSE.") \
    X(sgmExpressionEditorOperatorEQDescription, \
      "Returns TRUE if two values are equal; otherwise FALSE.", \
      "Возвращает TRUE, если два значения равны; иначе FALSE.") \
    X(sgmExpressionEditorOperatorGEDescription, \
      "Returns TRUE if the first value is greater than or equal to the second; otherwise FALSE.", \
      "Возвращает TRUE, если первое значение больше второго или равно ему; иначе FALSE.") \
    X(sgmExpressionEditorOperatorGTDescription, \
      "Returns TRUE if the first value is greater than the second; otherwise FALSE.", \
      "Возвращает TRUE, если первое значение больше второго; иначе FALSE.") \
    X(sgmExpressionEditorOperatorNEDescription, \
      "Returns TRUE if two values are not equal; otherwise FALSE.", \
      "Возвращает TRUE, если два значения не равны; иначе FALSE.") \
    X(sgmExpressionEditorOperatorPercentDescription, \
      "Divides a number by 100.", \
      "Делит число на 100.") \
    X(sgmExpressionEditorMissingClosingFieldMark, \
      "The closing field mark is missing at position %d", \
      "Нет закрывающей скобки поля в позиции %d") \
    X(sgmExpressionEditorMissingClosingStringMark, \
      "The closing quotation mark is missing at position %d", \
      "Нет закрывающей кавычки в позиции %d") \
    X(sgmExpressionEditorSyntaxError, \
      "Syntax error at position %d", \
      "Синтаксическая ошибка в позиции %d") \
    X(sgmExpressionEditorUnknownField, \
      "Unknown field: \"%s\"", \
      "Неизвестное поле: \"%s\"") \
    X(sgmExpressionEditorUnknownFunction, \
      "Unknown function: \"%s\"", \
      "Неизвестная функция: \"%s\"") \
    X(sgmExpressionEditorInvalidExpressionExceptionText, \
      "The expression is invalid: %s", \
      "Недопустимое выражение: %s") \
    X(sgmExpressionEditorUnknownFieldOrFunctionConfirmation, \
      "The expression contains a reference to an unknown field or function. Save changes?", \
      "Выражение содержит ссылку на неизвестное поле или функцию. Сохранить изменения?") \
    X(sgmExpressionEditorCloseDialogConfirmation, \
      "The expression was modified. Save changes?", \
      "Выражение было изменено. Сохранить изменения?")

// The semicolon belongs to the macro because the list puts no separator between its entries. The
// header's extern declarations must be seen before these definitions: a const object at namespace
// scope is otherwise local to its source file, and other units could not link to it.
#define GM_DEFINE_UNREAD_MESSAGE(name, defaultText, russianText) GM_RESOURCESTRING(name, defaultText, russianText);
// Uses only the name and drops both texts, so the sgmCell entry becomes "&sgmCell,". The comma
// left after the last entry is allowed in a braced initializer.
#define GM_UNREAD_MESSAGE_ADDRESS(name, defaultText, russianText) &name,

// Expanded at global scope, as the header declares these names there; inside the unnamed namespace
// below they would be different objects and the extern names would stay undefined. Objects of one
// source file that need run-time construction are constructed in the order of their definitions,
// so moving an entry in the list changes the registration order as well as the table.
GM_SPREADSHEET_UNREAD_STRS(GM_DEFINE_UNREAD_MESSAGE)

namespace {

// The array takes its length from the list, so no count has to be updated when an entry is added
// or removed. It holds addresses and no copies, and both the pointers and the strings behind them
// are const. The addresses are fixed before any run-time construction, so code running during
// static initialization could see an entry whose string is not yet constructed.
const TuiResourceString* const gmSpreadSheetUnreadStrsTable[] = {GM_SPREADSHEET_UNREAD_STRS(GM_UNREAD_MESSAGE_ADDRESS)};

} // namespace

// A unity batch goes on past this file: the list macros end with it.
#undef GM_UNREAD_MESSAGE_ADDRESS
#undef GM_DEFINE_UNREAD_MESSAGE
#undef GM_SPREADSHEET_UNREAD_STRS

// Position in the span equals position in the list, counted from 0:
// sgmBuiltInPopupMenuPasteSpecialAll is 0, sgmComment 4 and sgmCell 5. No entry is null, as each
// is the address of a defined object.
std::span<const TuiResourceString* const> gmSpreadSheetUnreadStrs()
{
    // The array converts to a span that takes its length from the array type, so nothing is
    // copied. The table has static storage, so a caller may keep the span.
    return gmSpreadSheetUnreadStrsTable;
}
