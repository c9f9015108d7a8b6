#pragma once
// Small conversions of BIFF8 values shared by the XLS reader and writer.

#include <QtGlobal>
#include <algorithm>

enum TgmSpreadSheetFormulaErrorCode : quint8;

// The last row and column a BIFF8 sheet can address.
constexpr int gmXLSMaxRow = 65535;
constexpr int gmXLSMaxColumn = 255;
// A font weight from which text is read as bold (400 is normal, 700 bold).
constexpr int gmXLSBoldWeight = 600;

// A BIFF error byte as the model's error code; any other byte is ecNone.
TgmSpreadSheetFormulaErrorCode gmXLSErrorCode(quint8 AValue);
// The BIFF error byte of an error code (0, #NULL!'s, for ecNone).
quint8 gmXLSErrorByte(TgmSpreadSheetFormulaErrorCode ACode);

inline int gmXLSClamp255(int AValue) { return std::clamp(AValue, 0, 255); }
inline int gmXLSClamp65535(int AValue) { return std::clamp(AValue, 0, 65535); }
