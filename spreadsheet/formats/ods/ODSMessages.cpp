#include "spreadsheet/formats/ods/ODSMessages.h"

GM_RESOURCESTRING(sgmODSErrorTooManyRepeatedCells,
    "The document repeats more cells than can be loaded",
    "Документ повторяет больше ячеек, чем можно загрузить");
GM_RESOURCESTRING(sgmODSWarningDuplicateStyle,
    "The style \"%s\" is defined more than once",
    "Стиль \"%s\" определен более одного раза");
