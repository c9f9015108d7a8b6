// The conditional formats of a worksheet as BIFF8 holds them: one CondFmt
// record with all ranges of a rule and one CF record for the rule, for the
// two kinds the format has ("formula is" and "cell value is"). The other
// kinds are left out with one warning per sheet.
//
// A CF record's formulas keep their relative parts as offsets from the
// top-left cell of the rule's ranges (ptgRefN, ptgAreaN), which is how
// other programs read them. Its differential format holds only what
// differs from the default cell style; every other part is flagged "not
// set", so the cell keeps its own.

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

} // namespace

void TgmSpreadSheetXLSWriter::WriteConditionalFormats()
{
    TgmSpreadSheetConditionalFormatting& formatting = *FCurrentSheet->ConditionalFormatting();
    int leftOut = 0;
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
        Begin(gmXLSCondFmt);
        FWriter.WriteWord(1);
        FWriter.WriteWord(0);
        FWriter.XLS_WriteRef(rule->Area());
        FWriter.WriteWord(quint16(areas.size()));
        for (const TRect& area : areas)
            FWriter.XLS_WriteRef(area);
        End(*FTarget);
        WriteCF(*rule);
    }
    if (leftOut > 0)
        DoError(uiFormatCount(sgmXLSWarningRulesLeftOut, leftOut, {QString::number(leftOut), FCurrentSheet->Caption()}),
                ssmtWarning);
}

void TgmSpreadSheetXLSWriter::WriteCF(TgmSpreadSheetConditionalFormattingRuleExpression& ARule)
{
    Begin(gmXLSCF);
    static const quint8 operators[] = {
        // cicoBetween, cicoEqual, cicoGreaterThan, cicoGreaterThanOrEqual,
        // cicoLessThan, cicoLessThanOrEqual, cicoNotBetween, cicoNotEqual
        1, 3, 5, 7, 6, 8, 2, 4};
    if (auto* cellIs = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleCellIs*>(&ARule)) {
        FWriter.WriteByte(gmXLSCFCellValue);
        FWriter.WriteByte(operators[std::min<size_t>(cellIs->ComparisonOperator(), std::size(operators) - 1)]);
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
