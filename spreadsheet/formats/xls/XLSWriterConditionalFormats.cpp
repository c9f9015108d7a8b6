// The conditional formats of a worksheet as BIFF8 holds them: one CondFmt
// record with all ranges of a rule and one CF record for the rule, for the
// two kinds the format has ("formula is" and "cell value is"). The other
// kinds are left out with one warning per sheet.
//
// Colours the palette cannot hold exactly follow in a CFEx record after the
// CF: the same differential format with those colours as extension
// properties, which readers that know them take over the CF's.
//
// A CF record's formulas keep their relative parts as offsets from the
// top-left cell of the rule's ranges (ptgRefN, ptgAreaN), which is how
// other programs read them. Its differential format holds only what
// differs from the default cell style; every other part is flagged "not
// set", so the cell keeps its own.

#include "platform/Localizer.h"
#include "spreadsheet/formats/xls/XLSWriter.h"
#include "platform/PluralForms.h"

#include "spreadsheet/formats/xls/XLSMessages.h"
#include "spreadsheet/formats/xls/XLSRecords.h"
#include "spreadsheet/formats/xls/XLSStyleTypes.h"
#include "spreadsheet/formats/xls/XLSTypes.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/formulas/ConditionalFormattingFormulas.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/conditional/ConditionalFormatting.h"
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"
#include "spreadsheet/model/styles/CellStyles.h"

namespace {

// Where the formula sizes and the flag word of a CF body are.
constexpr int gmXLSCFSizesOffset = 2;
constexpr int gmXLSCFFlagsOffset = 6;
// A CF formula has no room for data after its tokens (array constants).
constexpr int gmXLSMaxCFFormulaSize = 0xFFFF;

constexpr int gmDXFFontNameField = 64;
constexpr int gmDXFMaxFontName = 31;
constexpr quint32 gmDXFNoHeight = 0xFFFFFFFF;
constexpr quint32 gmDXFNoColor = 0xFFFFFFFF;

// GetColorIndex rows of the conditional formats.
constexpr int gmXLSBlackRGB = 0x000000;
constexpr int gmXLSBorderAutomaticRGB = 0x000040;

// CondFmt ids have 15 bits.
constexpr int gmXLSMaxCondFmtID = 0x7FFF;
// CFEx: the future-record flag of a header with a range, the templates of
// a comparison and of a formula rule, and the size of the template
// parameters.
constexpr quint16 gmXLSFrtRangeReference = 0x0001;
constexpr quint8 gmXLSCFTemplateCellValue = 0;
constexpr quint8 gmXLSCFTemplateFormula = 1;
constexpr int gmXLSCFTemplateParametersSize = 16;

quint8 ComparisonCode(const TgmSpreadSheetConditionalFormattingRuleCellIs& ARule)
{
    static const quint8 operators[] = {
        // cicoBetween, cicoEqual, cicoGreaterThan, cicoGreaterThanOrEqual,
        // cicoLessThan, cicoLessThanOrEqual, cicoNotBetween, cicoNotEqual
        1, 3, 5, 7, 6, 8, 2, 4};
    return operators[std::min<size_t>(ARule.ComparisonOperator(), std::size(operators) - 1)];
}

} // namespace

void TgmSpreadSheetXLSWriter::WriteConditionalFormats()
{
    TgmSpreadSheetConditionalFormatting& formatting = *FCurrentSheet->ConditionalFormatting();
    int leftOut = 0;
    // CondFmt ids count per sheet from 1: a CFEx names its CondFmt by it.
    int id = 0;
    for (int i = 0; i < formatting.RuleCount(); ++i) {
        auto* rule = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleExpression*>(formatting.GetRule(i));
        if (!rule) {
            ++leftOut;
            continue;
        }
        // Ranges past BIFF8's grid are left out, the others clamped to it.
        std::vector<TRect> areas;
        for (const TRect& area : rule->Areas())
            if (area.Top <= gmXLSMaxRow && area.Left <= gmXLSMaxColumn)
                areas.push_back(area);
        if (areas.empty())
            continue;
        id = std::min(id + 1, gmXLSMaxCondFmtID);
        Begin(gmXLSCondFmt);
        FWriter.WriteWord(1);
        FWriter.WriteWord(quint16(id << 1));
        FWriter.XLS_WriteRef(rule->Area());
        FWriter.WriteWord(quint16(areas.size()));
        for (const TRect& area : areas)
            FWriter.XLS_WriteRef(area);
        End(*FTarget);
        WriteCF(*rule);
        WriteCFEx(*rule, id, rule->Area());
    }
    if (leftOut > 0)
        DoError(uiFormatCount(sgmXLSWarningRulesLeftOut, leftOut, {QString::number(leftOut), FCurrentSheet->Caption()}),
                ssmtWarning);
}

void TgmSpreadSheetXLSWriter::WriteCF(TgmSpreadSheetConditionalFormattingRuleExpression& ARule)
{
    Begin(gmXLSCF);
    if (auto* cellIs = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleCellIs*>(&ARule)) {
        FWriter.WriteByte(gmXLSCFCellValue);
        FWriter.WriteByte(ComparisonCode(*cellIs));
    } else {
        FWriter.WriteByte(gmXLSCFFormula);
        FWriter.WriteByte(0);
    }
    FWriter.WriteZeros(4);
    FWriter.WriteDWord(0);
    FWriter.WriteWord(0);
    const quint32 flags = WriteDXF(ARule.Style() ? ARule.Style()->Handle() : nullptr);
    const TRect bounds = ARule.Area();
    const int size1 = WriteCFFormula(ARule.Expression(), bounds);
    const int size2 = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleCellIs*>(&ARule)
                          ? WriteCFFormula(ARule.Expression2(), bounds)
                          : 0;
    FWriter.SetWord(gmXLSCFSizesOffset, quint16(size1));
    FWriter.SetWord(gmXLSCFSizesOffset + 2, quint16(size2));
    FWriter.SetDWord(gmXLSCFFlagsOffset, flags);
    End(*FTarget);
}

void TgmSpreadSheetXLSWriter::PreparePalette()
{
    auto rgbOf = [](TColor AColor) { return quint32(uiColorToRGB(AColor)) & 0xFFFFFF; };
    std::vector<bool> used(FPalette.size(), false);
    auto keep = [&](TColor AColor) {
        if (AColor != clNone && AColor != clDefault)
            used[size_t(NearestPaletteIndex(rgbOf(AColor)))] = true;
    };
    for (const TgmSpreadSheetCellStyleHandle* style : FAllStyles) {
        if (const TgmSpreadSheetBrushHandle* brush = style->Brush()) {
            keep(brush->BackgroundColor);
            keep(brush->ForegroundColor);
        }
        if (style->Font())
            keep(style->Font()->Color);
        if (const TgmSpreadSheetBordersHandle* borders = style->Borders())
            for (const TColor color : borders->BorderColor)
                keep(color);
    }
    for (const TgmSpreadSheetFontHandle* font : FAllFonts)
        keep(font->Color);
    // The colours of the rules as they are written, in their order.
    std::vector<quint32> wanted;
    for (const TgmSpreadSheetTableView* sheet : FSheets) {
        const TgmSpreadSheetConditionalFormatting& formatting = *sheet->ConditionalFormatting();
        for (int i = 0; i < formatting.RuleCount(); ++i) {
            auto* rule = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleExpression*>(formatting.GetRule(i));
            if (!rule || !rule->Style() || !rule->Style()->Handle())
                continue;
            for (const auto& [extension, color] : RuleColors(*rule->Style()->Handle())) {
                const quint32 rgb = rgbOf(color);
                const int index = NearestPaletteIndex(rgb);
                if (rgbOf(FPalette[size_t(index)]) == rgb)
                    used[size_t(index)] = true;
                else if (std::find(wanted.begin(), wanted.end(), rgb) == wanted.end())
                    wanted.push_back(rgb);
            }
        }
    }
    int slot = int(FPalette.size()) - 1;
    for (const quint32 rgb : wanted) {
        while (slot >= 0 && used[size_t(slot)])
            --slot;
        if (slot < 0)
            break;
        FPalette[size_t(slot)] = TColor(rgb);
        used[size_t(slot)] = true;
    }
    IndexPalette();
}

std::vector<std::pair<int, TColor>> TgmSpreadSheetXLSWriter::RuleColors(const TgmSpreadSheetCellStyleHandle& AStyle)
{
    // Only the parts WriteDXF writes: those that differ from the default.
    std::vector<std::pair<int, TColor>> colors;
    const TgmSpreadSheetCellStyleHandle* base = SpreadSheet()->CellStyles()->DefaultStyle();
    if (!base)
        return colors;
    auto add = [&](int AExtension, TColor AColor, bool ASet) {
        if (ASet && AColor != clNone && AColor != clDefault)
            colors.emplace_back(AExtension, AColor);
    };
    if (AStyle.Brush() != base->Brush()) {
        add(xfextForeColor, AStyle.Brush()->ForegroundColor, AStyle.Brush()->ForegroundColor != base->Brush()->ForegroundColor);
        add(xfextBackColor, AStyle.Brush()->BackgroundColor, AStyle.Brush()->BackgroundColor != base->Brush()->BackgroundColor);
    }
    if (AStyle.Font() != base->Font())
        add(xfextTextColor, AStyle.Font()->Color, AStyle.Font()->Color != base->Font()->Color);
    if (AStyle.Borders() != base->Borders()) {
        const TgmXFExtPropertyID sides[4] = {xfextBorderColorLeft, xfextBorderColorTop, xfextBorderColorRight,
                                             xfextBorderColorBottom};
        for (size_t side = 0; side < 4; ++side)
            add(sides[side], AStyle.Borders()->BorderColor[side],
                AStyle.Borders()->BorderStyle[side] != base->Borders()->BorderStyle[side] ||
                    AStyle.Borders()->BorderColor[side] != base->Borders()->BorderColor[side]);
    }
    return colors;
}

void TgmSpreadSheetXLSWriter::WriteCFEx(TgmSpreadSheetConditionalFormattingRuleExpression& ARule, int AID,
                                        const TRect& ABounds)
{
    const TgmSpreadSheetCellStyleHandle* style = ARule.Style() ? ARule.Style()->Handle() : nullptr;
    if (!style)
        return;
    // The colours a reader of extensions takes instead of the palette's:
    // those the palette still lacks.
    std::vector<std::pair<int, TColor>> colors = RuleColors(*style);
    colors.erase(std::remove_if(colors.begin(), colors.end(),
                                [this](const std::pair<int, TColor>& AColor) { return !NeedsColorExtension(AColor.second); }),
                 colors.end());
    if (colors.empty())
        return;
    auto* cellIs = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleCellIs*>(&ARule);
    Begin(gmXLSCFEx);
    FWriter.WriteWord(gmXLSCFEx);
    FWriter.WriteWord(gmXLSFrtRangeReference);
    FWriter.XLS_WriteRef(ABounds);
    FWriter.WriteDWord(0);
    FWriter.WriteWord(quint16(AID));
    // The first CF of the CondFmt, its comparison, template and priority.
    FWriter.WriteWord(0);
    FWriter.WriteByte(cellIs ? ComparisonCode(*cellIs) : 0);
    FWriter.WriteByte(cellIs ? gmXLSCFTemplateCellValue : gmXLSCFTemplateFormula);
    FWriter.WriteWord(quint16(std::min(ARule.Index() + 1, 0xFFFF)));
    FWriter.WriteByte(gmXLSCFExActive | (ARule.StopIfTrue() ? gmXLSCFExStopIfTrue : 0));
    FWriter.WriteByte(1);
    const int sizeOffset = FWriter.Position();
    FWriter.WriteDWord(0);
    const int flagsOffset = FWriter.Position();
    FWriter.WriteDWord(0);
    FWriter.WriteWord(0);
    FWriter.SetDWord(flagsOffset, WriteDXF(style));
    // The extension, as an XFExt holds it without its record header.
    FWriter.WriteWord(0);
    FWriter.WriteWord(0xFFFF);
    FWriter.WriteWord(0);
    FWriter.WriteWord(quint16(colors.size()));
    for (const auto& [extension, color] : colors)
        WriteColorExtension(extension, color);
    FWriter.SetDWord(sizeOffset, quint32(FWriter.Position() - sizeOffset - 4));
    // No template parameters.
    FWriter.WriteByte(gmXLSCFTemplateParametersSize);
    FWriter.WriteZeros(gmXLSCFTemplateParametersSize);
    End(*FTarget);
}

int TgmSpreadSheetXLSWriter::WriteCFFormula(const QString& AText, const TRect& AArea)
{
    if (AText.isEmpty())
        return 0;
    QByteArray tokens;
    QByteArray extra;
    int errorPosition = 0;
    std::unique_ptr<TgmSpreadSheetFormula> formula = gmSpreadSheetParseConditionalFormattingFormula(
        FCurrentSheet, AText, AArea.Top, AArea.Left, cffsWorkbook, errorPosition);
    bool written = false;
    if (formula && formula->Tokens()) {
        TgmXLSFormulaWriter writer(*this, true, false);
        written = writer.WriteWithOffsets(formula->Tokens(), AArea.Top, AArea.Left, tokens, extra);
    }
    if (!written || !extra.isEmpty() || tokens.size() > gmXLSMaxCFFormulaSize)
        tokens = TgmXLSFormulaWriter::TextExpression(AText);
    FWriter.WriteBytes(tokens);
    return int(tokens.size());
}

// ---------------------------------------------------------------------------
// Differential formats

quint32 TgmSpreadSheetXLSWriter::WriteDXF(const TgmSpreadSheetCellStyleHandle* AStyle)
{
    const TgmSpreadSheetCellStyleHandle* base = SpreadSheet()->CellStyles()->DefaultStyle();
    quint32 flags = 0;
    if (!AStyle || !base)
        return flags;
    if (AStyle->Font() != base->Font()) {
        flags |= gmXLSDXFFontBlock;
        WriteDXFFont(*AStyle->Font(), *base->Font());
    }
    if (AStyle->Borders() != base->Borders()) {
        flags |= gmXLSDXFBorderBlock;
        flags |= WriteDXFBorder(*AStyle->Borders(), *base->Borders());
    }
    if (AStyle->Brush() != base->Brush()) {
        flags |= gmXLSDXFPatternBlock;
        flags |= WriteDXFPattern(*AStyle->Brush(), *base->Brush());
    }
    return flags;
}

void TgmSpreadSheetXLSWriter::WriteDXFFont(const TgmSpreadSheetFontHandle& AFont,
                                           const TgmSpreadSheetFontHandle& ADefault)
{
    QByteArray name(gmDXFFontNameField, '\0');
    if (AFont.Name != ADefault.Name) {
        const QString text = AFont.Name.left(gmDXFMaxFontName);
        name[0] = char(text.size());
        name[1] = 1;
        for (int i = 0; i < text.size(); ++i) {
            name[2 + 2 * i] = char(text.at(i).unicode() & 0xFF);
            name[3 + 2 * i] = char(text.at(i).unicode() >> 8);
        }
    }
    FWriter.WriteBytes(name);
    FWriter.WriteDWord(AFont.Size == ADefault.Size ? gmDXFNoHeight : quint32(AFont.Size * 20));
    const bool bold = AFont.Style.Contains(fsBold);
    const bool italic = AFont.Style.Contains(fsItalic);
    const bool strikeOut = AFont.Style.Contains(fsStrikeOut);
    const bool underline = AFont.Style.Contains(fsUnderline);
    FWriter.WriteDWord((italic ? gmXLSDXFFontItalic : 0) | (strikeOut ? gmXLSDXFFontStrikeOut : 0));
    FWriter.WriteWord(bold ? 700 : 400);
    FWriter.WriteWord(0);
    FWriter.WriteByte(underline ? 1 : 0);
    FWriter.WriteZeros(3);
    FWriter.WriteDWord(AFont.Color == ADefault.Color
                           ? gmDXFNoColor
                           : quint32(GetColorIndex(AFont.Color, gmXLSBlackRGB, 0, 0)));
    FWriter.WriteDWord(0);
    // Only what the rule sets is set: a plain weight, a plain style or no
    // underline leave the cell's own. The style bits cover posture and
    // weight together, as other programs read them.
    quint32 styleNotSet = 0xFF;
    if (italic || bold)
        styleNotSet &= ~gmXLSDXFFontPostureAndWeight;
    if (strikeOut)
        styleNotSet &= ~gmXLSDXFFontStrikeOut;
    FWriter.WriteDWord(styleNotSet);
    FWriter.WriteDWord(1);
    FWriter.WriteDWord(underline ? 0 : 1);
    FWriter.WriteDWord(bold ? 0 : 1);
    FWriter.WriteZeros(12);
    FWriter.WriteWord(1);
}

quint32 TgmSpreadSheetXLSWriter::WriteDXFBorder(const TgmSpreadSheetBordersHandle& ABorders,
                                                const TgmSpreadSheetBordersHandle& ADefault)
{
    quint32 flags = gmXLSDXFDiagonalsNotSet;
    const int colorShifts[4] = {0, 0, 7, 7};
    quint16 lines = 0;
    quint32 colors[2] = {0, 0}; // left/right, top/bottom
    for (int side = 0; side < 4; ++side) {
        const TColor color = ABorders.BorderColor[size_t(side)];
        if (ABorders.BorderStyle[side] == ADefault.BorderStyle[side] && color == ADefault.BorderColor[size_t(side)]) {
            flags |= gmXLSDXFBorderNotSet[side];
            continue;
        }
        lines |= quint16(gmXLSBorderStyleToCode(ABorders.BorderStyle[side]) << gmXLSDXFBorderShifts[side]);
        const int index = GetColorIndex(color, gmXLSBorderAutomaticRGB, gmXLSSystemForeground, gmXLSSystemForeground);
        colors[side % 2] |= quint32(index & 0x7F) << colorShifts[side];
    }
    FWriter.WriteWord(lines);
    FWriter.WriteWord(quint16(colors[0]));
    FWriter.WriteDWord(colors[1]);
    return flags;
}

quint32 TgmSpreadSheetXLSWriter::WriteDXFPattern(const TgmSpreadSheetBrushHandle& ABrush,
                                                 const TgmSpreadSheetBrushHandle& ADefault)
{
    quint32 flags = 0;
    quint16 pattern = 0;
    if (ABrush.Style != ADefault.Style)
        pattern = quint16(gmXLSFillStyleToCode(ABrush.Style) << 10);
    else
        flags |= gmXLSDXFPatternNotSet;
    quint16 colors = 0;
    if (ABrush.BackgroundColor != ADefault.BackgroundColor)
        colors |= quint16((GetColorIndex(ABrush.BackgroundColor, gmXLSBlackRGB, gmXLSSystemBackground,
                                         gmXLSSystemBackground) & 0x7F) << 7);
    else
        flags |= gmXLSDXFBackgroundNotSet;
    if (ABrush.ForegroundColor != ADefault.ForegroundColor)
        colors |= quint16(GetColorIndex(ABrush.ForegroundColor, gmXLSNeverAutomatic, gmXLSSystemForeground,
                                        gmXLSSystemForeground) & 0x7F);
    else
        flags |= gmXLSDXFForegroundNotSet;
    FWriter.WriteWord(pattern);
    FWriter.WriteWord(colors);
    return flags;
}
