#include "spreadsheet/formats/xls/XLSMessages.h"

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
GM_RESOURCESTRING(sgmXLSWarningUnreadableFormula, "The formula of cell %s cannot be read; its value is kept",
    "Формулу ячейки %s прочитать нельзя; оставлено её значение");
GM_RESOURCESTRING(sgmXLSWarningUnreadableHyperlink, "The hyperlink of cell %s cannot be read; it is left out",
    "Гиперссылку ячейки %s прочитать нельзя; она пропущена");
GM_RESOURCESTRING(sgmXLSErrorUnreadableTheme, "The theme of the workbook cannot be read: %s",
    "Тему книги прочитать нельзя: %s");
