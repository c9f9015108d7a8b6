#pragma once
// The three-state switch of options that may defer to a wider setting: a
// sheet option at bDefault follows the workbook's option, a print option at
// bDefault takes the printing default. The ordinal values are stored in files
// (0 bFalse, 1 bTrue, 2 bDefault).

#include <QtGlobal>

enum TgmDefaultBoolean : quint8 { bFalse, bTrue, bDefault };

// The stored value resolved against the value that bDefault stands for.
constexpr bool gmActualBoolean(TgmDefaultBoolean AValue, bool ADefault)
{
    return AValue == bDefault ? ADefault : AValue == bTrue;
}

constexpr TgmDefaultBoolean gmToDefaultBoolean(bool AValue) { return AValue ? bTrue : bFalse; }
