/*
 * Collects the style records of a BIFF8 workbook and turns them into cell styles of the model.
 * Fonts and XFs are stored in stream order, because their position is the index other records use,
 * and the data of an XFExt is hung on the XF it names. CreateCellStyle then resolves one stored XF
 * against the fonts, number formats, palette and theme, so those must be in place before it runs.
 * CellStyle only looks up the handle held by a stored XF.
 */
#include "spreadsheet/formats/xls/XLSReader.h"

#include "spreadsheet/formats/ColumnWidthHelper.h"
#include "spreadsheet/formats/xls/XLSTypes.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/styles/CellStyles.h"

#include <cmath>

namespace {

// BIFF8 font tables have no font 4: indexes above it are one off.
constexpr int gmXLSMissingFont = 4;

// XFExt: the XF index and the extension count after the future-record
// header; each extension is a type, its size from its own start, and data.
constexpr int gmXFExtIndexOffset = 14;
constexpr int gmXFExtCountOffset = 18;
constexpr int gmXFExtHeaderSize = 4;

// Picks the types whose data has the colour layout that ReadXFExtProperties decodes. A type
// missing here is stepped over by its size, unless it has a branch of its own there.
bool IsColorExtension(int AType)
{
    switch (AType) {
    case xfextRGBForeColor:
    case xfextRGBBackColor:
    case xfextForeColor:
    case xfextBackColor:
    case xfextBorderColorTop:
    case xfextBorderColorBottom:
    case xfextBorderColorLeft:
    case xfextBorderColorRight:
    case xfextTextColor:
        return true;
    default:
        return false;
    }
}

} // namespace

void TgmSpreadSheetXLSReader::ReadPalette()
{
    const int count = FReader->ReadWord();
    std::vector<TColor> palette;
    // The count comes from the stream, so the bytes present bound the allocation; a count that is
    // too high then fails in ReadDWord.
    palette.reserve(size_t(std::min(count, FReader->Remaining() / 4)));
    for (int i = 0; i < count; ++i) {
        const quint32 value = FReader->ReadDWord();
        // Red is the lowest byte: 0x000080FF gives red 255, green 128 and blue 0.
        palette.push_back(uiRGB(quint8(value), quint8(value >> 8), quint8(value >> 16)));
    }
    // Assigned only once the whole record is read: a short record throws above and leaves both
    // palettes as they were.
    FPalette = palette;
    SpreadSheet()->CellStyles()->Palette = palette;
}

void TgmSpreadSheetXLSReader::ReadFont()
{
    TgmXLSFont font;
    // Halves round to even: 10.5 points is 10.
    font.Size = qint32(std::nearbyint(FReader->Words(0) / 20.0));
    const quint16 options = FReader->Words(2);
    font.Italic = options & 0x02;
    font.StrikeOut = options & 0x08;
    font.ColorIndex = FReader->Words(4);
    font.Bold = FReader->Words(6) >= gmXLSBoldWeight;
    font.Script = FReader->Words(8);
    font.Underline = FReader->Bytes(10) != 0;
    font.Charset = FReader->Bytes(12) ? FReader->Bytes(12) : 1;
    // The reads above use fixed offsets and do not move the cursor, which has to stand on the
    // name's length byte here.
    FReader->SetPosition(14);
    font.Name = FReader->ReadShortString();
    FFonts.push_back(font);
}

void TgmSpreadSheetXLSReader::ReadFormat()
{
    const int id = FReader->Words(0);
    FReader->SetPosition(2);
    const QString code = FReader->ReadUnicodeString();
    TgmSpreadSheetFormats& formats = *SpreadSheet()->CellStyles()->Formats();
    FNumberFormats.insert(id, Keep(formats.AddFormat(code, formats.PredefinedFormats().GetIDByFormatCode(code))));
}

void TgmSpreadSheetXLSReader::ReadXF()
{
    TgmXLSCellStyle style;
    style.Font = FReader->Words(0);
    style.Format = FReader->Words(2);
    style.Flags = FReader->Words(4);
    style.Alignments = FReader->Bytes(6);
    style.Rotation = FReader->Bytes(7);
    style.Indents = FReader->Bytes(8);
    style.BordersStyle = FReader->Words(10);
    style.LeftRightBorders = FReader->Words(12);
    style.TopBottomBordersAndFill = FReader->DWords(14);
    style.FillColors = FReader->Words(18);
    FStyles.push_back(std::move(style));
}

void TgmSpreadSheetXLSReader::ReadXFExt()
{
    const int index = FReader->Words(gmXFExtIndexOffset);
    // An extension takes effect only when its XF was read before it; an index beyond the list is
    // ignored.
    if (size_t(index) >= FStyles.size())
        return;
    TgmXLSCellStyle& style = FStyles[size_t(index)];
    if (!style.ExtendedData)
        style.ExtendedData = std::make_unique<TgmXFExtPropertyData>();
    ReadXFExtProperties(gmXFExtCountOffset, *style.ExtendedData);
}

void TgmSpreadSheetXLSReader::ReadXFExtProperties(int AStart, TgmXFExtPropertyData& AData)
{
    const int count = FReader->Words(AStart);
    int start = AStart + 2;
    for (int i = 0; i < count && start + gmXFExtHeaderSize <= FRecordReader->Size(); ++i) {
        const int type = FReader->Words(start);
        const int size = FReader->Words(start + 2);
        // A size shorter than its own header would never move on.
        if (size < gmXFExtHeaderSize)
            break;
        const int body = start + gmXFExtHeaderSize;
        if (type < gmXFExtPropertyCount && IsColorExtension(type)) {
            const auto id = TgmXFExtPropertyID(type);
            // Colour data is a kind word, a signed tint word and a four-byte value. A kind not
            // handled below leaves the property unassigned.
            const quint16 kind = FReader->Words(body);
            const qint16 tint = qint16(FReader->Words(body + 2));
            const quint32 value = FReader->DWords(body + 4);
            // Indexed and RGB colours are final here. A theme colour keeps its index and tint
            // until CreateCellStyle hands the theme to CheckColors.
            if (kind == gmXFExtColorIndexed)
                AData.SetValue(id, qint32(GetColor(int(value))));
            else if (kind == gmXFExtColorRGB)
                AData.SetValue(id, qint32(uiRGB(quint8(value), quint8(value >> 8), quint8(value >> 16))));
            else if (kind == gmXFExtColorTheme)
                AData.SetThemeColorValue(id, int(value), tint);
        } else if (type == xfextIndent) {
            AData.SetValue(xfextIndent, FReader->Words(body));
        }
        // Steps by the stated size and not by the bytes read, so unknown extensions are passed
        // over: from 20, a size of 20 leads to 40.
        start += size;
    }
}

// The order of the steps matters: the XF's own values come first, then the corrections from its
// extension, then the swap of the fill colours, and only then do brush and borders go to the
// model.
TgmSpreadSheetCellStyleHandle* TgmSpreadSheetXLSReader::CreateCellStyle(TgmXLSCellStyle& AStyle)
{
    TgmSpreadSheetCellStyles& styles = *SpreadSheet()->CellStyles();
    // Font 3 is entry 3, but font 5 is entry 4. An index outside the list falls back to the first
    // font.
    int fontIndex = AStyle.Font >= gmXLSMissingFont ? AStyle.Font - 1 : AStyle.Font;
    if (fontIndex < 0 || size_t(fontIndex) >= FFonts.size())
        fontIndex = 0;
    // The workbook's own formats win over predefined ones with the same id; an id found in neither
    // gets predefined format 0.
    TgmSpreadSheetFormatHandle* format = FNumberFormats.value(AStyle.Format);
    if (!format)
        format = styles.Formats()->PredefinedFormats().GetFormatHandleByID(AStyle.Format);
    if (!format)
        format = styles.Formats()->PredefinedFormats().GetFormatHandleByID(0);

    std::unique_ptr<TgmSpreadSheetBordersHandle> borders = styles.Borders()->CreateBorders();
    const int colors[4] = {AStyle.LeftRightBorders & 0x7F, int(AStyle.TopBottomBordersAndFill & 0x7F),
                           (AStyle.LeftRightBorders >> 7) & 0x7F, int((AStyle.TopBottomBordersAndFill >> 7) & 0x7F)};
    // Each side has four bits of BordersStyle, with right stored before top: 0x1020 means code 2
    // on the right and code 1 at the bottom.
    const int shifts[4] = {0, 8, 4, 12}; // left, top, right, bottom
    for (int side = 0; side < 4; ++side) {
        const TgmSpreadSheetCellBorderStyle line = gmXLSBorderStyleFromCode(AStyle.BordersStyle >> shifts[side]);
        if (line == sscbsDefault)
            continue;
        borders->BorderStyle[side] = line;
        borders->BorderColor[size_t(side)] = GetColor(colors[side]);
    }

    std::unique_ptr<TgmSpreadSheetBrushHandle> brush = styles.Brushes()->CreateBrush();
    const int pattern = int(AStyle.TopBottomBordersAndFill >> 26) & 0x3F;
    TgmSpreadSheetCellFillStyle fill = sscfsSolid;
    if (gmXLSFillStyleFromCode(pattern, fill)) {
        brush->Style = fill;
        const int foreground = AStyle.FillColors & 0x7F;
        const int background = (AStyle.FillColors >> 7) & 0x7F;
        // The system indexes bypass GetColor and depend on the role: gmXLSSystemForeground is
        // clDefault as a background but black as a foreground.
        brush->BackgroundColor = background > gmXLSSystemForeground    ? clWindow
                                 : background == gmXLSSystemForeground ? clDefault
                                                                       : GetColor(background);
        brush->ForegroundColor = foreground == gmXLSSystemForeground   ? clBlack
                                 : foreground == gmXLSSystemBackground ? clDefault
                                                                       : GetColor(foreground);
    }
    TgmSpreadSheetFontHandle* font = FFonts[size_t(fontIndex)].Handle;
    if (AStyle.ExtendedData) {
        TgmXFExtPropertyData& data = *AStyle.ExtendedData;
        data.CheckColors(*FTheme);
        data.CorrectStyle(*brush, *borders);
        if (data.IsAssigned(xfextTextColor) && font && font->Color != TColor(data.Value(xfextTextColor))) {
            // Other XFs can use the same font, so the colour goes on a clone and not on the shared
            // handle.
            std::unique_ptr<TgmSpreadSheetFontHandle> colored = font->Clone();
            colored->Color = TColor(data.Value(xfextTextColor));
            font = styles.Fonts()->AddFont(std::move(colored));
        }
    }
    // The model paints a solid fill in its background colour.
    if (pattern && brush->Style == sscfsSolid && brush->ForegroundColor != clDefault)
        std::swap(brush->BackgroundColor, brush->ForegroundColor);

    // Brush and borders are given up here, so every change to them has to come before this point.
    std::unique_ptr<TgmSpreadSheetCellStyleHandle> style =
        styles.CreateStyle(font, format, styles.Brushes()->AddBrush(std::move(brush)),
                           styles.Borders()->AddBorders(std::move(borders)));
    TgmSpreadSheetCellStates states;
    if (AStyle.Flags & 0x01)
        states.Include(csLocked);
    if (AStyle.Flags & 0x02)
        states.Include(csHidden);
    if (AStyle.Indents & 0x10)
        states.Include(csShrinkToFit);
    // Alignments packs three fields: bits 0-2 horizontal, bit 3 wrap, bits 4-6 vertical. 0x2A is
    // horizontal 2, wrapped, vertical 2.
    if (AStyle.Alignments & 0x08)
        states.Include(csWordWrap);
    style->SetStates(states);
    // 6 (centre across the selection) has no value of its own in the model.
    const int horizontal = AStyle.Alignments & 0x07;
    // Codes 0 to 5 are cast directly, so the model's enum has to keep the order of the BIFF codes.
    style->SetAlignHorz(horizontal == 7 ? ssahDistributed
                                        : (horizontal == 6 ? ssahCenter : TgmSpreadSheetDataAlignHorz(horizontal)));
    // Degrees up (0..90), degrees down plus 90 (91..180) or 255 for letters
    // stacked downwards; other bytes mean no rotation.
    if (AStyle.Rotation <= 180 || AStyle.Rotation == 255)
        style->SetRotation(AStyle.Rotation);
    style->SetAlignVert(TgmSpreadSheetDataAlignVert(std::min((AStyle.Alignments >> 4) & 0x07, 4)));
    // Levels past the XF's four bits stand in the extension.
    int indent = AStyle.Indents & 0x0F;
    // The extension's indent replaces the four-bit one, which ends at 15; the two are not added.
    if (AStyle.ExtendedData && AStyle.ExtendedData->IsAssigned(xfextIndent))
        indent = AStyle.ExtendedData->Value(xfextIndent);
    style->SetAlignHorzIndent(indent ? ColumnWidthHelper().SpacesNumberToPixels(indent) : 0);
    return styles.AddStyle(std::move(style));
}

// CreateCellStyle returns its handle without storing it in the XF, so the handle read here has to
// be set by its caller.
TgmSpreadSheetCellStyleHandle* TgmSpreadSheetXLSReader::CellStyle(int AIndex) const
{
    // An index the file does not define takes the default cell format.
    return AIndex >= 0 && size_t(AIndex) < FStyles.size() ? FStyles[size_t(AIndex)].Handle : nullptr;
}
