#pragma once
// The BIFF8 style vocabulary that the XLS reader and writer share: the line
// styles and fill patterns of XF records, the colour extensions of XFExt
// records (TgmXFExtPropertyData) and the checksum of the XF table
// (TgmMsoCrc32Compute).

#include "spreadsheet/model/base/StyleEnums.h"

#include <QtGlobal>
#include <array>

class TgmSpreadSheetBordersHandle;
class TgmSpreadSheetBrushHandle;
class TgmSpreadSheetXLSReaderThemeHelper;

// Colour indexes of the system's window text and window colours, and the
// "automatic RGB" of GetColorIndex that no colour matches.
constexpr int gmXLSSystemForeground = 64;
constexpr int gmXLSSystemBackground = 65;
constexpr int gmXLSNeverAutomatic = -1;

// The differential format (DXFN) of conditional formats: the flag bits of
// its blocks and of the parts it leaves "not set", and the font block.
constexpr quint32 gmXLSDXFBorderLeftNotSet = 1u << 10;
constexpr quint32 gmXLSDXFBorderRightNotSet = 1u << 11;
constexpr quint32 gmXLSDXFBorderTopNotSet = 1u << 12;
constexpr quint32 gmXLSDXFBorderBottomNotSet = 1u << 13;
constexpr quint32 gmXLSDXFDiagonalsNotSet = 3u << 14;
constexpr quint32 gmXLSDXFPatternNotSet = 1u << 16;
constexpr quint32 gmXLSDXFForegroundNotSet = 1u << 17;
constexpr quint32 gmXLSDXFBackgroundNotSet = 1u << 18;
constexpr quint32 gmXLSDXFNumberBlock = 1u << 25;
constexpr quint32 gmXLSDXFFontBlock = 1u << 26;
constexpr quint32 gmXLSDXFAlignmentBlock = 1u << 27;
constexpr quint32 gmXLSDXFBorderBlock = 1u << 28;
constexpr quint32 gmXLSDXFPatternBlock = 1u << 29;
constexpr quint32 gmXLSDXFProtectionBlock = 1u << 30;
// The "not set" bits of the sides, left, top, right, bottom, and where
// their line styles stand in the border block's first word.
constexpr quint32 gmXLSDXFBorderNotSet[4] = {gmXLSDXFBorderLeftNotSet, gmXLSDXFBorderTopNotSet,
                                             gmXLSDXFBorderRightNotSet, gmXLSDXFBorderBottomNotSet};
constexpr int gmXLSDXFBorderShifts[4] = {0, 8, 4, 12};
// Font block style bits: italic, posture and weight together, strikeout.
constexpr quint32 gmXLSDXFFontItalic = 0x02;
constexpr quint32 gmXLSDXFFontPostureAndWeight = 0x03;
constexpr quint32 gmXLSDXFFontStrikeOut = 0x80;
constexpr int gmXLSDXFFontBlockSize = 118;
// The options byte of a CFEx: the rule is active, it stops at a match.
constexpr quint8 gmXLSCFExActive = 0x01;
constexpr quint8 gmXLSCFExStopIfTrue = 0x02;

// A BIFF line style (0 to 15) as the model's border style.
TgmSpreadSheetCellBorderStyle gmXLSBorderStyleFromCode(int ACode);
// The BIFF line style of a border style (0 for none and default).
int gmXLSBorderStyleToCode(TgmSpreadSheetCellBorderStyle AStyle);
// A BIFF fill pattern (1 to 18) as a fill style; false for any other code.
bool gmXLSFillStyleFromCode(int ACode, TgmSpreadSheetCellFillStyle& AStyle);
int gmXLSFillStyleToCode(TgmSpreadSheetCellFillStyle AStyle);

// The extension types of XFExt records.
enum TgmXFExtPropertyID : quint8 {
    xfextRGBForeColor = 0,
    xfextRGBBackColor = 1,
    xfextForeColor = 4,
    xfextBackColor = 5,
    xfextGradientTint = 6,
    xfextBorderColorTop = 7,
    xfextBorderColorBottom = 8,
    xfextBorderColorLeft = 9,
    xfextBorderColorRight = 10,
    xfextBorderColorDiag = 11,
    xfextTextColor = 13,
    xfextFontScheme = 14,
    xfextIndent = 15,
};
constexpr int gmXFExtPropertyCount = 16;

// The extension colour kinds.
enum : quint16 { gmXFExtColorIndexed = 1, gmXFExtColorRGB = 2, gmXFExtColorTheme = 3 };

// What one XFExt record assigns to its XF: a value per extension type, and
// for theme colours the theme index with its tint until CheckColors
// resolves them.
class TgmXFExtPropertyData
{
public:
    void SetValue(TgmXFExtPropertyID AID, qint32 AValue);
    void SetThemeColorValue(TgmXFExtPropertyID AID, int AThemeIndex, qint16 ATint);
    bool IsAssigned(TgmXFExtPropertyID AID) const { return FAssigned & (1u << AID); }
    qint32 Value(TgmXFExtPropertyID AID) const { return FDataValue[AID]; }
    // Theme colours become colours; one the theme cannot resolve is dropped.
    void CheckColors(const TgmSpreadSheetXLSReaderThemeHelper& ATheme);
    // Lays the assigned colours over a brush (before a solid fill's colours
    // are exchanged) and borders; the indent is the caller's (it needs the
    // column-width conversion).
    void CorrectStyle(TgmSpreadSheetBrushHandle& ABrush, TgmSpreadSheetBordersHandle& ABorders) const;

private:
    quint16 FAssigned = 0;
    quint16 FAssignedTheme = 0;
    std::array<qint32, gmXFExtPropertyCount> FDataValue{};
    std::array<qint16, gmXFExtPropertyCount> FTintShade{};
};

// MsoCrc32Compute: the checksum an XFCRC record states over the XF records.
// Not zlib's CRC-32.
class TgmMsoCrc32Compute
{
public:
    TgmMsoCrc32Compute();
    void Add(const char* AData, qsizetype ACount);
    quint32 Value() const { return FValue; }

private:
    std::array<quint32, 256> FCache{};
    quint32 FValue = 0;
};
