/*
 * Defines the error texts, format names and hyperlink hint of the text formats, with the English
 * text first and the Russian text second in each; TextFormatMessages.h declares them for the code
 * that shows them.
 */
#include "spreadsheet/formats/text/TextFormatMessages.h"

// The %s stands for the size limit. Both texts carry it once, and a new wording in either language
// has to keep it.
GM_RESOURCESTRING(sgmTextErrorFileTooLarge, "The text file is larger than %s bytes and cannot be read",
    "Текстовый файл больше %s байт и не может быть прочитан");
GM_RESOURCESTRING(sgmTextErrorBeyondSheet, "The text holds more rows or columns than fit on a sheet",
    "Текст содержит больше строк или столбцов, чем помещается на листе");
GM_RESOURCESTRING(sgmXMLSSFormatDescription, "XML Spreadsheet 2003", "Таблица XML 2003");
GM_RESOURCESTRING(sgmHTMLFormatDescription, "Web Page", "Веб-страница");
GM_RESOURCESTRING(sgmHTMLPasteNotSupported, "not supported", "не поддерживается");
GM_RESOURCESTRING(sgmHTMLErrorCannotSavePicture, "Cannot save the picture \"%s\" of the web page",
    "Не удаётся сохранить рисунок веб-страницы \"%s\"");
GM_RESOURCESTRING(sgmXMLFormatDescription, "XML Document", "Документ XML");
GM_RESOURCESTRING(sgmCSVFormatDescription, "Comma delimited", "CSV (разделители — запятые)");
GM_RESOURCESTRING(sgmTXTFormatDescription, "Text Document", "Текстовый документ");

// The clipboard formats, and the hint of a hyperlink.
GM_RESOURCESTRING(sgmClipboardFormatHTML, "HTML Format", "Формат HTML");
GM_RESOURCESTRING(sgmClipboardFormatText, "Text", "Текст");
GM_RESOURCESTRING(sgmDefaultHyperlinkShortScreenTip, "%s - Click once to follow.", "%s - щелкните, чтобы перейти.");
