/*
 * Defines the message for inaccessible sheet cells in English and Russian.
 */
#include "spreadsheet/formulas/FormulaMessages.h"

GM_RESOURCESTRING(sgmErrorViewDataNotSupported,
    "The sheet does not give access to its cells",
    "Лист не даёт доступа к своим ячейкам");
