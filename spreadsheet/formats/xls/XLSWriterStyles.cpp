// The style tables of the globals: palette, fonts, number formats, cell
// formats with their checksum and extensions, and the built-in styles.

#include "spreadsheet/formats/xls/XLSWriter.h"

#include "spreadsheet/formats/ColumnWidthHelper.h"
#include "spreadsheet/formats/xls/XLSRecords.h"
#include "spreadsheet/formats/xls/XLSStyleTypes.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/base/DefaultPalette.h"
#include "spreadsheet/model/styles/CellStyles.h"

#include <algorithm>
#include <cmath>

namespace {

// Added to a position in FPalette to get the index stored in the file: entry 0 becomes 8 and entry
// 55 becomes 63.
constexpr int gmXLSPaletteOffset = 8;
constexpr int gmXLSPaletteSize = 56;
constexpr int gmXLSAutomaticFontColor = 0x7FFF;
// Bit 2 marks a style XF and the upper twelve bits, all set, mean that it has no parent. Bits 0
// and 1 are clear, so that WriteXF can add the locked and hidden flags.
constexpr quint16 gmXLSStyleXFType = 0xFFF4;
constexpr quint16 gmXLSIndentAttributes = 0xFC00;
constexpr quint32 gmXLSXFExtPresent = 1u << 25;
// Two seven-bit indices packed as in WriteXF: 0x41 in the low bits and 0x40 shifted left by seven.
constexpr quint16 gmXLSNoFillColors = 0x2041;
constexpr int gmXLSXFSize = 20;
// Indent levels that the XF's four bits hold; more go to the extension.
constexpr int gmXLSMaxXFIndent = 15;
constexpr quint16 gmXLSStyleBuiltIn = 0x8000;

quint32 RGBOf(TColor AColor)
{
    // The mask leaves 24 bits with red lowest, the form in which FColors is keyed and colours are
    // compared.
    return quint32(uiColorToRGB(AColor)) & 0xFFFFFF;
}

} // namespace

// The workbook's own colours replace the defaults from the front. A shorter palette keeps the
// default tail, and entries past the 56th are dropped. The default palette must supply all 56
// entries, since the other methods index FPalette up to 55.
void TgmSpreadSheetXLSWriter::InitializePalette()
{
    const std::vector<TColor>& palette = SpreadSheet()->CellStyles()->Palette;
    FPalette.assign(gmSpreadSheetDefaultPalette.begin(), gmSpreadSheetDefaultPalette.end());
    for (size_t i = 0; i < palette.size() && i < size_t(gmXLSPaletteSize); ++i)
        FPalette[i] = palette[i];
    IndexPalette();
}

void TgmSpreadSheetXLSWriter::IndexPalette()
{
    // This also drops the nearest matches that NearestPaletteIndex has cached, so it must run
    // again whenever FPalette changes; otherwise old matches would point at replaced colours.
    FColors.clear();
    // From the last entry down, so that a colour present twice maps to its
    // first entry.
    for (int i = gmXLSPaletteSize - 1; i >= 0; --i)
        FColors.insert(RGBOf(FPalette[size_t(i)]), i);
}

// Returns a position in FPalette, without the file offset. An exact or already cached colour comes
// from FColors; otherwise the entry with the smallest sum of squared channel differences wins. For
// example, 0x101010 against black gives 3 * 16 * 16 = 768.
int TgmSpreadSheetXLSWriter::NearestPaletteIndex(quint32 ARGB)
{
    auto it = FColors.find(ARGB);
    if (it != FColors.end())
        return it.value();
    int best = 0;
    qint64 bestDistance = -1;
    for (int i = 0; i < gmXLSPaletteSize; ++i) {
        const quint32 entry = RGBOf(FPalette[size_t(i)]);
        qint64 distance = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const qint64 d = qint64((ARGB >> shift) & 0xFF) - qint64((entry >> shift) & 0xFF);
            distance += d * d;
        }
        // The strict comparison lets the lower entry win a tie; -1 means that nothing has been
        // measured yet.
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    FColors.insert(ARGB, best);
    return best;
}

// Turns a model colour into a file index. clDefault, and a colour equal to AAutomaticRGB, give
// ADefaultIndex; a negative AAutomaticRGB turns that match off. clNone gives ANoneIndex, or
// ADefaultIndex if that is negative. Any other colour gives 8 to 63, so a match on entry 3 returns
// 11.
int TgmSpreadSheetXLSWriter::GetColorIndex(TColor AColor, int AAutomaticRGB, int ADefaultIndex, int ANoneIndex)
{
    if (AColor == clDefault)
        return ADefaultIndex;
    if (AColor == clNone)
        return ANoneIndex < 0 ? ADefaultIndex : ANoneIndex;
    const quint32 rgb = RGBOf(AColor);
    if (AAutomaticRGB >= 0 && rgb == quint32(AAutomaticRGB))
        return ADefaultIndex;
    return (NearestPaletteIndex(rgb) + gmXLSPaletteOffset) & 0x7F;
}

// Writes only the body and, unlike WriteFont, opens and closes no record. FPalette must hold
// exactly 56 colours, because the count is a constant while the loop follows the vector.
void TgmSpreadSheetXLSWriter::WritePalette()
{
    FWriter.WriteWord(gmXLSPaletteSize);
    for (TColor color : FPalette) {
        const quint32 rgb = RGBOf(color);
        FWriter.WriteByte(quint8(rgb));
        FWriter.WriteByte(quint8(rgb >> 8));
        FWriter.WriteByte(quint8(rgb >> 16));
        FWriter.WriteByte(0);
    }
}

void TgmSpreadSheetXLSWriter::WriteFontTable()
{
    // Fonts are referred to by their position in this table, so the order is fixed: the repeated
    // default font first, then the list from entry 1.
    for (int i = 0; i < gmXLSDefaultFontRecords; ++i)
        WriteFont(*FDefaultFont);
    for (size_t i = 1; i < FAllFonts.size(); ++i)
        WriteFont(*FAllFonts[i]);
}

void TgmSpreadSheetXLSWriter::WriteFont(const TgmSpreadSheetFontHandle& AFont)
{
    Begin(gmXLSFont);
    // BIFF8 stores the height in twentieths of a point: 11 becomes 220, and the clamp keeps the
    // result between 20 and 8180.
    FWriter.WriteWord(quint16(std::clamp(AFont.Size, 1, 409) * 20));
    quint16 options = 0;
    if (AFont.Style.Contains(fsItalic))
        options |= 0x0002;
    if (AFont.Style.Contains(fsStrikeOut))
        options |= 0x0008;
    FWriter.WriteWord(options);
    // Black is written as the automatic colour, just like clDefault and clNone.
    FWriter.WriteWord(quint16(GetColorIndex(AFont.Color, 0, gmXLSAutomaticFontColor, gmXLSAutomaticFontColor)));
    FWriter.WriteWord(AFont.Style.Contains(fsBold) ? 700 : 400);
    FWriter.WriteWord(quint16(AFont.Script));
    FWriter.WriteByte(AFont.Style.Contains(fsUnderline) ? 1 : 0);
    FWriter.WriteByte(0);
    FWriter.WriteByte(AFont.Charset == 1 ? 0 : AFont.Charset);
    FWriter.WriteByte(0);
    // BIFF8 counts the characters of a font name in one byte, but those of a format code in two.
    FWriter.XLS_WriteSimpleString(AFont.Name, 1);
    End(*FTarget);
}

void TgmSpreadSheetXLSWriter::WriteDataFormatTable()
{
    for (size_t i = 0; i < FCustomFormats.size(); ++i) {
        Begin(gmXLSFormat);
        // WriteXF reads its number from the same map, so FFormats must be complete before either
        // method runs.
        FWriter.WriteWord(quint16(FFormats.value(FCustomFormats[i])));
        FWriter.XLS_WriteSimpleString(FCustomFormats[i]->FormatCode(), 2);
        End(*FTarget);
    }
}

void TgmSpreadSheetXLSWriter::WriteStyles()
{
    TgmSpreadSheetCellStyleHandle* defaultStyle = SpreadSheet()->CellStyles()->DefaultStyle();
    TgmMsoCrc32Compute crc;
    int count = 0;
    // Must run between Begin and End, while FRecordWriter still holds the XF's body. Records past
    // the limit are counted but not added to the checksum, which agrees with the capped count
    // written below.
    auto feed = [&]() {
        if (count < gmXLSMaxXFCount)
            crc.Add(FRecordWriter.Data().constData(), FRecordWriter.Size());
        ++count;
    };
    // 15 style XFs, the default cell XF, five style XFs; 18 to 20 are the
    // percent, currency and comma styles.
    for (int i = 0; i < 21; ++i) {
        Begin(gmXLSXF);
        WriteXF(defaultStyle, i != 15, i == 0);
        if (i >= 18) {
            static const quint16 formats[3] = {9, 44, 43};
            // Overwrites the first two words of the finished body, font and number format. This
            // has to precede feed, so that the checksum covers the final bytes. XF 18 gets format
            // 9, XF 19 gets 44 and XF 20 gets 43.
            FWriter.SetWord(0, gmXLSDefaultFontRecords + 1);
            FWriter.SetWord(2, formats[i - 18]);
        }
        feed();
        End(*FTarget);
    }
    // The style at position i becomes XF 21 + i; the WriteXFExt loop below relies on the same
    // numbering.
    for (TgmSpreadSheetCellStyleHandle* style : FAllStyles) {
        Begin(gmXLSXF);
        WriteXF(style, false, false);
        feed();
        End(*FTarget);
        Progress();
    }
    // The checksum lets a reader notice that the XFs were changed after the extensions were
    // written. The record starts with its own number again, as BIFF8's future records do.
    Begin(gmXLSXFCRC);
    FWriter.WriteWord(gmXLSXFCRC);
    FWriter.WriteZeros(10);
    FWriter.WriteWord(0);
    FWriter.WriteWord(quint16(std::min(count, gmXLSMaxXFCount)));
    FWriter.WriteDWord(crc.Value());
    End(*FTarget);
    FExtXFCount = 0;
    for (size_t i = 0; i < FAllStyles.size() && FExtXFCount <= gmXLSMaxXFCount; ++i)
        WriteXFExt(21 + int(i), FAllStyles[i]);
}

// Writes the 20-byte body into a record that the caller has opened, so that WriteStyles can patch
// and checksum it before End. AFirst only forces font 0; AStyleXF sets the style type and number
// format 0.
void TgmSpreadSheetXLSWriter::WriteXF(TgmSpreadSheetCellStyleHandle* AStyle, bool AStyleXF, bool AFirst)
{
    FWriter.WriteWord(quint16(AFirst ? 0 : FontIndex(AStyle->Font())));
    FWriter.WriteWord(quint16(AStyleXF ? 0 : FFormats.value(AStyle->DataFormat(), 0)));
    const TgmSpreadSheetCellStates states = AStyle->States();
    quint16 type = AStyleXF ? gmXLSStyleXFType : 0;
    if (states.Contains(csLocked))
        type |= 0x0001;
    if (states.Contains(csHidden))
        type |= 0x0002;
    FWriter.WriteWord(type);
    // Apart from the distributed case, the enum values go to the file unchanged, so their order
    // must follow the BIFF8 codes.
    const int horizontal = AStyle->AlignHorz() == ssahDistributed ? 7 : int(AStyle->AlignHorz());
    quint8 alignment = quint8(horizontal & 0x07);
    if (states.Contains(csWordWrap))
        alignment |= 0x08;
    alignment |= quint8((int(AStyle->AlignVert()) & 0x07) << 4);
    FWriter.WriteByte(alignment);
    // The model keeps the rotation in the file's own coding.
    const int rotation = AStyle->Rotation();
    // 255 stands for stacked text; a value outside the coding, such as 200, is written as no
    // rotation.
    FWriter.WriteByte(quint8((rotation >= 0 && rotation <= 180) || rotation == 255 ? rotation : 0));
    const int levels = AStyle->AlignHorzIndent() > 0 ? FColumnWidthHelper->PixelsToSpacesNumber(AStyle->AlignHorzIndent()) : 0;
    quint16 indent = quint16(std::min(levels, gmXLSMaxXFIndent)) | gmXLSIndentAttributes;
    if (states.Contains(csShrinkToFit))
        indent |= 0x0010;
    FWriter.WriteWord(indent);
    const TgmSpreadSheetBordersHandle* borders = AStyle->Borders();
    quint16 lines = 0;
    int colors[4] = {0, 0, 0, 0};
    // The file's order from the low bits is left, right, top, bottom, hence the crossed shifts.
    // Codes 1, 2, 3, 4 for left, top, right, bottom give 0x4231.
    const int shifts[4] = {0, 8, 4, 12}; // left, top, right, bottom
    for (int side = 0; side < 4; ++side) {
        const TgmSpreadSheetCellBorderStyle line = borders ? borders->BorderStyle[side] : sscbsDefault;
        lines |= quint16(gmXLSBorderStyleToCode(line) << shifts[side]);
        colors[side] = borders ? GetColorIndex(borders->BorderColor[size_t(side)], 0x000040, 64, 64) : 64;
    }
    FWriter.WriteWord(lines);
    // Seven bits for each index, left below right; 8 and 10 give 0x0508. Top and bottom are packed
    // the same way below.
    FWriter.WriteWord(quint16(colors[0] | (colors[2] << 7)));
    const TgmSpreadSheetBrushHandle* brush = AStyle->Brush();
    // A brush with both colours at default counts as no fill, whatever its style. WriteXFExt uses
    // the same test.
    const bool filled = brush && !(brush->BackgroundColor == clDefault && brush->ForegroundColor == clDefault);
    quint32 topBottom = quint32(colors[1]) | (quint32(colors[3]) << 7);
    quint16 fillColors = gmXLSNoFillColors;
    if (filled) {
        topBottom |= gmXLSXFExtPresent | (quint32(gmXLSFillStyleToCode(brush->Style)) << 26);
        // The model paints a solid fill in its background colour, BIFF8 in
        // the pattern colour.
        const bool solid = brush->Style == sscfsSolid;
        const TColor first = solid ? brush->BackgroundColor : brush->ForegroundColor;
        const TColor second = solid ? brush->ForegroundColor : brush->BackgroundColor;
        fillColors = quint16(GetColorIndex(first, gmXLSNeverAutomatic, gmXLSSystemBackground, gmXLSSystemBackground) |
                             (GetColorIndex(second, gmXLSNeverAutomatic, gmXLSSystemForeground, gmXLSSystemForeground)
                              << 7));
    }
    FWriter.WriteDWord(topBottom);
    FWriter.WriteWord(fillColors);
    Q_ASSERT(FRecordWriter.Size() == gmXLSXFSize);
}

// Adds what the XF cannot hold: exact colours missing from the palette and indents above 15. The
// record is opened first and cancelled if no property turns out to be needed.
void TgmSpreadSheetXLSWriter::WriteXFExt(int AIndex, TgmSpreadSheetCellStyleHandle* AStyle)
{
    Begin(gmXLSXFExt);
    FWriter.WriteWord(gmXLSXFExt);
    FWriter.WriteZeros(10);
    FWriter.WriteWord(0);
    FWriter.WriteWord(quint16(std::min(AIndex, gmXLSMaxXFCount)));
    FWriter.WriteWord(0);
    // The number of properties is known only at the end, so its place is kept and filled in by
    // SetWord.
    const int countOffset = FWriter.Position();
    FWriter.WriteWord(0);
    int count = 0;
    auto color = [&](TgmXFExtPropertyID AID, TColor AColor) {
        if (WriteColorExtension(AID, AColor))
            ++count;
    };
    const TgmSpreadSheetBrushHandle* brush = AStyle->Brush();
    if (brush && !(brush->BackgroundColor == clDefault && brush->ForegroundColor == clDefault)) {
        if (brush->Style == sscfsSolid) {
            // WriteXF puts a solid brush's background colour in the pattern slot, so the exact
            // colour must extend that same slot.
            color(xfextForeColor, brush->BackgroundColor);
        } else {
            color(xfextForeColor, brush->ForegroundColor);
            color(xfextBackColor, brush->BackgroundColor);
        }
    }
    if (AStyle->Font())
        color(xfextTextColor, AStyle->Font()->Color);
    if (const TgmSpreadSheetBordersHandle* borders = AStyle->Borders()) {
        // Top, left, right, bottom; the model's sides are left, top, right,
        // bottom.
        color(xfextBorderColorTop, borders->BorderColor[1]);
        color(xfextBorderColorLeft, borders->BorderColor[0]);
        color(xfextBorderColorRight, borders->BorderColor[2]);
        color(xfextBorderColorBottom, borders->BorderColor[3]);
    }
    const int levels = AStyle->AlignHorzIndent() > 0 ? FColumnWidthHelper->PixelsToSpacesNumber(AStyle->AlignHorzIndent()) : 0;
    if (levels > gmXLSMaxXFIndent) {
        FWriter.WriteWord(xfextIndent);
        // A property's size includes its own four bytes of type and size, here plus one word of
        // data.
        FWriter.WriteWord(6);
        FWriter.WriteWord(quint16(levels));
        ++count;
    }
    if (count == 0) {
        FRecordWriter.Cancel();
        return;
    }
    FWriter.SetWord(countOffset, quint16(count));
    End(*FTarget);
    ++FExtXFCount;
}

// True if the nearest palette entry differs from the colour, so that the index in the XF is only
// an approximation. Needs the palette to be indexed already.
bool TgmSpreadSheetXLSWriter::NeedsColorExtension(TColor AColor)
{
    if (AColor == clNone || AColor == clDefault)
        return false;
    const quint32 rgb = RGBOf(AColor);
    return RGBOf(FPalette[size_t(NearestPaletteIndex(rgb))]) != rgb;
}

bool TgmSpreadSheetXLSWriter::WriteColorExtension(int AID, TColor AColor)
{
    if (!NeedsColorExtension(AColor))
        return false;
    const quint32 rgb = RGBOf(AColor);
    FWriter.WriteWord(quint16(AID));
    // Four bytes of type and size plus 16 of colour data: two words, four colour bytes and eight
    // zeros.
    FWriter.WriteWord(20);
    FWriter.WriteWord(gmXFExtColorRGB);
    FWriter.WriteWord(0);
    FWriter.WriteByte(quint8(rgb));
    FWriter.WriteByte(quint8(rgb >> 8));
    FWriter.WriteByte(quint8(rgb >> 16));
    FWriter.WriteByte(0xFF);
    FWriter.WriteZeros(8);
    return true;
}

void TgmSpreadSheetXLSWriter::WriteStyleRecords()
{
    // Built-in style, XF: Comma, Comma [0], Currency, Currency [0], Normal,
    // Percent.
    static const struct
    {
        // The XF numbers depend on the order in WriteStyles: 18 percent, 19 currency, 20 comma. A
        // change there must be repeated here.
        quint8 Style;
        quint16 XF;
    } styles[] = {{3, 20}, {6, 20}, {4, 19}, {7, 19}, {0, 0}, {5, 18}};
    for (const auto& style : styles) {
        Begin(gmXLSStyle);
        // The top bit marks a built-in style and the low bits hold the XF, so Percent is written
        // as 0x8012.
        FWriter.WriteWord(style.XF | gmXLSStyleBuiltIn);
        FWriter.WriteByte(style.Style);
        FWriter.WriteByte(0xFF);
        End(*FTarget);
    }
}
