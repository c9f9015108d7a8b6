#pragma once
// Small conversions of BIFF8 values shared by the XLS reader's parts.

#include "spreadsheet/model/base/FormulaErrors.h"

#include <QtGlobal>
#include <algorithm>

// The last row and column a BIFF8 sheet can address.
constexpr int gmXLSMaxRow = 65535;
constexpr int gmXLSMaxColumn = 255;

// A BIFF error byte as the model's error code; any other byte is ecNone.
TgmSpreadSheetFormulaErrorCode gmXLSErrorCode(quint8 AValue);

inline int gmXLSClamp255(int AValue) { return std::clamp(AValue, 0, 255); }
inline int gmXLSClamp65535(int AValue) { return std::clamp(AValue, 0, 65535); }
