#include "spreadsheet/formulas/FormulaMessages.h"

GM_RESOURCESTRING(sgmErrorViewDataNotSupported,
    "The IgmSpreadSheetViewData was not supported",
    "Интерфейс IgmSpreadSheetViewData не поддерживается");
