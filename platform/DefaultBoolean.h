#pragma once
// The UI pack's three-state switch: a value that is false, true, or left to
// a default decided by whoever reads it.

#include <QtGlobal>

enum TgmDefaultBoolean : quint8 { bFalse, bTrue, bDefault };
