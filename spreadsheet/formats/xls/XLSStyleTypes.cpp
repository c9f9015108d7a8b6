/*
 * Translates BIFF8 line and pattern codes to the model's styles and back, collects the extension
 * values of an XF, and computes a running checksum over bytes. Reading indexes the same tables
 * that writing searches, so the two directions agree. Extension values enter through SetValue or
 * SetThemeColorValue; CheckColors must then run before CorrectStyle, which would otherwise lay a
 * raw theme index over the brush or borders as if it were a colour.
 */
#include "spreadsheet/formats/xls/XLSStyleTypes.h"

#include "spreadsheet/formats/xls/XLSThemeHelper.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"

namespace {

// BIFF line styles 0 to 15; 14 and 15 have no meaning in BIFF8.
const TgmSpreadSheetCellBorderStyle gmXLSBorderStyles[16] = {
    sscbsDefault, sscbsThin, sscbsMedium, sscbsDashed, sscbsDotted, sscbsThick, sscbsDouble, sscbsHair,
    sscbsMediumDashed, sscbsDashDot, sscbsMediumDashDot, sscbsDashDotDot, sscbsMediumDashDotDot,
    sscbsSlantedDashDot, sscbsDefault, sscbsDefault};

// BIFF pattern codes 1 to 18.
const TgmSpreadSheetCellFillStyle gmXLSFillStyles[18] = {
    sscfsSolid, sscfsGray50, sscfsGray75, sscfsGray25, sscfsHorzStrip, sscfsVertStrip, sscfsRevDiagonalStrip,
    sscfsDiagonalStrip, sscfsDiagCrossHatch, sscfsThickCrossHatch, sscfsThinHorzStrip, sscfsThinVertStrip,
    sscfsThinRevDiagonalStrip, sscfsThinDiagonalStrip, sscfsThinThickCrossHatch, sscfsThinDiagCrossHatch,
    sscfsGray12, sscfsGray6};

constexpr quint32 gmMsoCrcPolynomial = 0xAF;

} // namespace

// Only the low four bits count, which keeps the index inside the table: 0x11 reads as 1,
// sscbsThin.
TgmSpreadSheetCellBorderStyle gmXLSBorderStyleFromCode(int ACode)
{
    return gmXLSBorderStyles[ACode & 0x0F];
}

int gmXLSBorderStyleToCode(TgmSpreadSheetCellBorderStyle AStyle)
{
    if (AStyle == sscbsDefault || AStyle == sscbsNone)
        return 0;
    // The search ends at 13 because 14 and 15 only repeat sscbsDefault; sscbsHair, for example, is
    // found at 7.
    for (int code = 1; code < 14; ++code)
        if (gmXLSBorderStyles[code] == AStyle)
            return code;
    return 0;
}

// AStyle keeps the caller's value when the result is false, as it is for code 0.
bool gmXLSFillStyleFromCode(int ACode, TgmSpreadSheetCellFillStyle& AStyle)
{
    if (ACode < 1 || ACode > 18)
        return false;
    AStyle = gmXLSFillStyles[ACode - 1];
    return true;
}

int gmXLSFillStyleToCode(TgmSpreadSheetCellFillStyle AStyle)
{
    for (int code = 1; code <= 18; ++code)
        if (gmXLSFillStyles[code - 1] == AStyle)
            return code;
    // A style without a pattern code of its own is written as solid.
    return 1;
}

// ---------------------------------------------------------------------------

void TgmXFExtPropertyData::SetValue(TgmXFExtPropertyID AID, qint32 AValue)
{
    FDataValue[AID] = AValue;
    FAssigned |= quint16(1u << AID);
}

// The value slot holds the theme index for now, yet IsAssigned is already true.
void TgmXFExtPropertyData::SetThemeColorValue(TgmXFExtPropertyID AID, int AThemeIndex, qint16 ATint)
{
    SetValue(AID, AThemeIndex);
    FAssignedTheme |= quint16(1u << AID);
    FTintShade[AID] = ATint;
}

void TgmXFExtPropertyData::CheckColors(const TgmSpreadSheetXLSReaderThemeHelper& ATheme)
{
    for (int id = 0; id < gmXFExtPropertyCount; ++id) {
        const quint16 bit = quint16(1u << id);
        if (!(FAssignedTheme & bit))
            continue;
        TColor color = clDefault;
        if (ATheme.GetColor(FDataValue[size_t(id)], FTintShade[size_t(id)], color)) {
            FDataValue[size_t(id)] = qint32(color);
        } else {
            // CorrectStyle then leaves the existing colour alone. The index stays in the value
            // slot, so Value means something only while IsAssigned is true.
            FAssigned &= quint16(~bit);
        }
        // Cleared in both cases, or a second call would take the resolved colour for a theme
        // index.
        FAssignedTheme &= quint16(~bit);
    }
}

void TgmXFExtPropertyData::CorrectStyle(TgmSpreadSheetBrushHandle& ABrush, TgmSpreadSheetBordersHandle& ABorders) const
{
    if (IsAssigned(xfextForeColor))
        ABrush.ForegroundColor = TColor(Value(xfextForeColor));
    if (IsAssigned(xfextBackColor))
        ABrush.BackgroundColor = TColor(Value(xfextBackColor));
    // Sides in the model's order: left, top, right, bottom.
    const TgmXFExtPropertyID sides[4] = {xfextBorderColorLeft, xfextBorderColorTop, xfextBorderColorRight,
                                         xfextBorderColorBottom};
    for (size_t side = 0; side < 4; ++side)
        if (IsAssigned(sides[side]))
            ABorders.BorderColor[side] = TColor(Value(sides[side]));
}

// ---------------------------------------------------------------------------

TgmMsoCrc32Compute::TgmMsoCrc32Compute()
{
    // Each entry is what eight shifts make of one byte at the top of the register. For index 1,
    // seven shifts bring its bit to the top and the eighth leaves 0xAF; index 2 gives 0x15E.
    for (quint32 index = 0; index < 256; ++index) {
        quint32 value = index << 24;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x80000000u) ? (value << 1) ^ gmMsoCrcPolynomial : value << 1;
        FCache[index] = value & 0xFFFF;
    }
}

// Continues from FValue, so data may be added in pieces as long as their order is kept. From zero,
// the byte 0x01 gives 0xAF and a following 0x00 gives 0xAF00.
void TgmMsoCrc32Compute::Add(const char* AData, qsizetype ACount)
{
    for (qsizetype i = 0; i < ACount; ++i) {
        // The byte joins the cache index, not the value.
        const quint32 index = ((FValue >> 24) ^ quint8(AData[i])) & 0xFF;
        FValue = (FValue << 8) ^ FCache[index];
    }
}
