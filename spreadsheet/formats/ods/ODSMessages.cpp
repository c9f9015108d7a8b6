/*
 * Holds the texts the ODS reader shows, each in English and Russian: an error, the warnings that
 * let a load go on, and the name of the format.
 */
#include "spreadsheet/formats/ods/ODSMessages.h"

GM_RESOURCESTRING(sgmODSErrorTooManyRepeatedCells,
    "The document repeats more cells than can be loaded",
    "Документ повторяет больше ячеек, чем можно загрузить");
GM_RESOURCESTRING(sgmODSWarningDuplicateStyle,
    "The style \"%s\" is defined more than once",
    "Стиль \"%s\" определен более одного раза");
GM_RESOURCESTRING(sgmODSWarningConditionalFormatSkipped,
    "The conditional format \"%s\" of the sheet \"%s\" is not supported and was skipped",
    "Условное форматирование \"%s\" листа \"%s\" не поддерживается и пропущено");
// The placeholders carry no numbers, so both languages must name the format, the sheet and the
// reason in this same order.
GM_RESOURCESTRING(sgmODSWarningConditionalFormatFailed,
    "The conditional format \"%s\" of the sheet \"%s\" could not be read: %s",
    "Условное форматирование \"%s\" листа \"%s\" не удалось прочитать: %s");
GM_RESOURCESTRING(sgmODSWarningIconSetTooFewValues,
    "An icon set of the sheet \"%s\" gives fewer values than it has icons; the others keep their defaults",
    "Набор значков листа \"%s\" задает меньше значений, чем у него значков; остальные оставлены по умолчанию");
// The only argument is the sheet; the style itself is not named.
GM_RESOURCESTRING(sgmODSWarningStyleMapTooManyAreas,
    "The conditions of a cell style cover too many separate areas of the sheet \"%s\" and were skipped",
    "Условия стиля ячеек охватывают слишком много отдельных областей листа \"%s\" и пропущены");
GM_RESOURCESTRING(sgmODSFormatDescription, "OpenDocument SpreadSheet", "Электронная таблица OpenDocument");
