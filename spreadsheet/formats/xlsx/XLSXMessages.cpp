/*
 * Defines the English and Russian descriptions of the two formats.
 */
#include "spreadsheet/formats/xlsx/XLSXMessages.h"

GM_RESOURCESTRING(sgmXLSXFormatDescription, "Excel Workbook", "Книга Excel");
GM_RESOURCESTRING(sgmXLTXFormatDescription, "Excel Template", "Шаблон Excel");
