/*
 * Converts between BIFF error bytes and the model's error codes through one table indexed by code,
 * so both directions stay in step.
 */
#include "spreadsheet/formats/xls/XLSTypes.h"

#include "spreadsheet/model/base/FormulaErrors.h"

namespace {

// The BIFF error byte of each error code, ecNone first.
constexpr quint8 gmXLSErrorBytes[gmSpreadSheetFormulaErrorCodeCount] = {0x00, 0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A};

} // namespace

TgmSpreadSheetFormulaErrorCode gmXLSErrorCode(quint8 AValue)
{
    // Starting past ecNone makes byte 0x00 read as ecNull, although the table gives both that
    // byte.
    for (int code = ecNull; code < gmSpreadSheetFormulaErrorCodeCount; ++code)
        if (gmXLSErrorBytes[code] == AValue)
            return TgmSpreadSheetFormulaErrorCode(code);
    return ecNone;
}

quint8 gmXLSErrorByte(TgmSpreadSheetFormulaErrorCode ACode)
{
    return ACode < gmSpreadSheetFormulaErrorCodeCount ? gmXLSErrorBytes[ACode] : 0;
}
