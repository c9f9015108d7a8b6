#include "spreadsheet/formats/xls/XLSReader.h"

#include "spreadsheet/formats/ColumnWidthHelper.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/styles/CellStyles.h"

#include <cmath>

namespace {

constexpr int gmXLSBoldWeight = 600;
// BIFF8 font tables have no font 4: indexes above it are one off.
constexpr int gmXLSMissingFont = 4;
constexpr int gmXLSSystemForeground = 64;
constexpr int gmXLSSystemBackground = 65;

const TgmSpreadSheetCellBorderStyle gmXLSBorderStyles[16] = {
    sscbsDefault, sscbsThin, sscbsMedium, sscbsDashed, sscbsDotted, sscbsThick, sscbsDouble, sscbsHair,
    sscbsMediumDashed, sscbsDashDot, sscbsMediumDashDot, sscbsDashDotDot, sscbsMediumDashDotDot,
    sscbsSlantedDashDot, sscbsDefault, sscbsDefault};

// BIFF pattern codes 1 to 18 as fill styles.
const TgmSpreadSheetCellFillStyle gmXLSFillStyles[18] = {
    sscfsSolid, sscfsGray50, sscfsGray75, sscfsGray25, sscfsHorzStrip, sscfsVertStrip, sscfsRevDiagonalStrip,
    sscfsDiagonalStrip, sscfsDiagCrossHatch, sscfsThickCrossHatch, sscfsThinHorzStrip, sscfsThinVertStrip,
    sscfsThinRevDiagonalStrip, sscfsThinDiagonalStrip, sscfsThinThickCrossHatch, sscfsThinDiagCrossHatch,
    sscfsGray12, sscfsGray6};

} // namespace

void TgmSpreadSheetXLSReader::ReadPalette()
{
    const int count = FReader->ReadWord();
    std::vector<TColor> palette;
    palette.reserve(size_t(std::min(count, FReader->Remaining() / 4)));
    for (int i = 0; i < count; ++i) {
        const quint32 value = FReader->ReadDWord();
        palette.push_back(uiRGB(quint8(value), quint8(value >> 8), quint8(value >> 16)));
    }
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
    FNumberFormats.insert(id, formats.AddFormat(code, formats.PredefinedFormats().GetIDByFormatCode(code)));
}

void TgmSpreadSheetXLSReader::ReadXF()
{
    TgmXLSCellStyle style;
    style.Font = FReader->Words(0);
    style.Format = FReader->Words(2);
    style.Flags = FReader->Words(4);
    style.Alignments = FReader->Bytes(6);
    style.Indents = FReader->Bytes(8);
    style.BordersStyle = FReader->Words(10);
    style.LeftRightBorders = FReader->Words(12);
    style.TopBottomBordersAndFill = FReader->DWords(14);
    style.FillColors = FReader->Words(18);
    FStyles.push_back(style);
}

TgmSpreadSheetCellStyleHandle* TgmSpreadSheetXLSReader::CreateCellStyle(const TgmXLSCellStyle& AStyle)
{
    TgmSpreadSheetCellStyles& styles = *SpreadSheet()->CellStyles();
    int fontIndex = AStyle.Font >= gmXLSMissingFont ? AStyle.Font - 1 : AStyle.Font;
    if (fontIndex < 0 || size_t(fontIndex) >= FFonts.size())
        fontIndex = 0;
    TgmSpreadSheetFormatHandle* format = FNumberFormats.value(AStyle.Format);
    if (!format)
        format = styles.Formats()->PredefinedFormats().GetFormatHandleByID(AStyle.Format);
    if (!format)
        format = styles.Formats()->PredefinedFormats().GetFormatHandleByID(0);

    std::unique_ptr<TgmSpreadSheetBordersHandle> borders = styles.Borders()->CreateBorders();
    const int colors[4] = {AStyle.LeftRightBorders & 0x7F, int(AStyle.TopBottomBordersAndFill & 0x7F),
                           (AStyle.LeftRightBorders >> 7) & 0x7F, int((AStyle.TopBottomBordersAndFill >> 7) & 0x7F)};
    const int shifts[4] = {0, 8, 4, 12}; // left, top, right, bottom
    for (int side = 0; side < 4; ++side) {
        const TgmSpreadSheetCellBorderStyle line = gmXLSBorderStyles[(AStyle.BordersStyle >> shifts[side]) & 0x0F];
        if (line == sscbsDefault)
            continue;
        borders->BorderStyle[side] = line;
        borders->BorderColor[size_t(side)] = GetColor(colors[side]);
    }

    std::unique_ptr<TgmSpreadSheetBrushHandle> brush = styles.Brushes()->CreateBrush();
    const int pattern = int(AStyle.TopBottomBordersAndFill >> 26) & 0x3F;
    if (pattern >= 1 && pattern <= 18) {
        brush->Style = gmXLSFillStyles[pattern - 1];
        const int foreground = AStyle.FillColors & 0x7F;
        const int background = (AStyle.FillColors >> 7) & 0x7F;
        brush->BackgroundColor = background > gmXLSSystemForeground    ? clWindow
                                 : background == gmXLSSystemForeground ? clDefault
                                                                       : GetColor(background);
        brush->ForegroundColor = foreground == gmXLSSystemForeground   ? clBlack
                                 : foreground == gmXLSSystemBackground ? clDefault
                                                                       : GetColor(foreground);
        // The model paints a solid fill in its background colour.
        if (brush->Style == sscfsSolid && brush->ForegroundColor != clDefault)
            std::swap(brush->BackgroundColor, brush->ForegroundColor);
    }

    std::unique_ptr<TgmSpreadSheetCellStyleHandle> style =
        styles.CreateStyle(FFonts[size_t(fontIndex)].Handle, format, styles.Brushes()->AddBrush(std::move(brush)),
                           styles.Borders()->AddBorders(std::move(borders)));
    TgmSpreadSheetCellStates states;
    if (AStyle.Flags & 0x01)
        states.Include(csLocked);
    if (AStyle.Flags & 0x02)
        states.Include(csHidden);
    if (AStyle.Indents & 0x10)
        states.Include(csShrinkToFit);
    if (AStyle.Alignments & 0x08)
        states.Include(csWordWrap);
    style->SetStates(states);
    const int horizontal = AStyle.Alignments & 0x07;
    style->SetAlignHorz(horizontal >= 6 ? ssahCenter : TgmSpreadSheetDataAlignHorz(horizontal));
    style->SetAlignVert(TgmSpreadSheetDataAlignVert(std::min((AStyle.Alignments >> 4) & 0x07, 4)));
    const int indent = AStyle.Indents & 0x0F;
    style->SetAlignHorzIndent(indent ? ColumnWidthHelper().SpacesNumberToPixels(indent) : 0);
    return styles.AddStyle(std::move(style));
}

TgmSpreadSheetCellStyleHandle* TgmSpreadSheetXLSReader::CellStyle(int AIndex) const
{
    if (AIndex >= 0 && size_t(AIndex) < FStyles.size())
        return FStyles[size_t(AIndex)].Handle;
    return FStyles.empty() ? nullptr : FStyles.front().Handle;
}
