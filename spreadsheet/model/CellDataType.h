#pragma once
// The value kind of a cell. The ordinals are stored in the native format's
// cell records, so their order is fixed.

#include <QtGlobal>

enum TgmSpreadSheetCellDataType : quint8 {
    cdtBlank,
    cdtBoolean,
    cdtError,
    cdtCurrency,
    cdtFloat,
    cdtDateTime,
    cdtInteger,
    cdtString,
    cdtFormula
};
