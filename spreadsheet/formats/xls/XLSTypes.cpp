#include "spreadsheet/formats/xls/XLSTypes.h"

TgmSpreadSheetFormulaErrorCode gmXLSErrorCode(quint8 AValue)
{
    switch (AValue) {
    case 0x00: return ecNull;
    case 0x07: return ecDivByZero;
    case 0x0F: return ecValue;
    case 0x17: return ecRefErr;
    case 0x1D: return ecName;
    case 0x24: return ecNUM;
    case 0x2A: return ecNA;
    default: return ecNone;
    }
}
