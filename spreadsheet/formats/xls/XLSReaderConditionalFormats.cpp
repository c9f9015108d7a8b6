// Conditional formats of a worksheet: a CondFmt record (the ranges) and
// the CF records after it (one rule each, a cell-value comparison or a
// formula, with a differential format), completed by CFEx records.
//
// Each CF becomes one rule over all ranges of its CondFmt; the formulas
// are read against the top-left cell of those ranges, in either stored
// form (ptgRef with plain coordinates, or ptgRefN with offsets), and
// parsed once every sheet and name exists. What a differential format
// leaves "not set" stays the default style's, so the rule changes only
// what the file says.
//
// Left out on purpose: the number-format and alignment blocks of a
// differential format (passed over), CF12 records (scales, data bars and
// icons of later programs).

#include "platform/Localizer.h"
#include "spreadsheet/formats/xls/XLSReader.h"

#include "spreadsheet/formats/xls/XLSMessages.h"
#include "spreadsheet/formats/xls/XLSRecords.h"
#include "spreadsheet/formats/xls/XLSTypes.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/conditional/ConditionalFormatting.h"
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"
#include "spreadsheet/model/styles/CellStyles.h"

#include <cmath>

namespace {

// CF: where the differential format starts.
constexpr int gmXLSCFHeaderSize = 6;
// CFEx: the future-record type, the CF12 flag and the fields after it.
constexpr int gmXLSCFExIsCF12Offset = 12;
constexpr int gmXLSCFExIDOffset = 16;
constexpr int gmXLSCFExIndexOffset = 18;
constexpr int gmXLSCFExOptionsOffset = 24;
constexpr int gmXLSCFExHasDXFOffset = 25;
constexpr int gmXLSCFExDXFSizeOffset = 26;

constexpr quint16 gmDXFUserNumberFormat = 0x0001;

// The font block (118 bytes) and its fields.
constexpr int gmDXFFontHeight = 64;
constexpr int gmDXFFontStyle = 68;
constexpr int gmDXFFontWeight = 72;
constexpr int gmDXFFontUnderline = 76;
constexpr int gmDXFFontColor = 80;
constexpr int gmDXFFontStyleNotSet = 88;
constexpr int gmDXFFontUnderlineNotSet = 96;
constexpr int gmDXFFontWeightNotSet = 100;
constexpr int gmDXFAlignmentBlockSize = 8;
constexpr int gmDXFBorderBlockSize = 8;
constexpr int gmDXFPatternBlockSize = 4;
constexpr int gmDXFProtectionBlockSize = 2;
// The reserved words before an extension's property count.
constexpr int gmDXFExtensionHeaderSize = 6;

} // namespace

// ---------------------------------------------------------------------------
// Records

void TgmSpreadSheetXLSReader::ReadCondFmt()
{
    TgmSpreadSheetTableView* sheet = SettingsSheet();
    if (!sheet)
        return;
    TConditionalFormat format;
    format.ID = FReader->Words(2) >> 1;
    if (FReader->Words(0) != 0) {
        FReader->SetPosition(12);
        const int count = FReader->ReadWord();
        for (int i = 0; i < count; ++i) {
            TRect area;
            if (FReader->ReadRef8(area))
                format.Areas.Add(area);
        }
    }
    FConditionalFormats.push_back(std::move(format));
}

void TgmSpreadSheetXLSReader::ReadCF()
{
    TgmSpreadSheetTableView* sheet = SettingsSheet();
    if (!sheet)
        return;
    Check(!FConditionalFormats.empty(), uiFormat(sgmXLSErrorDamagedRecord, {QStringLiteral("CF")}));
    TConditionalFormat& format = FConditionalFormats.back();
    const quint8 type = FReader->Bytes(0);
    const quint8 comparison = FReader->Bytes(1);
    static const TgmSpreadSheetConditionalFormattingRuleCellIsComparisonOperator operators[] = {
        cicoBetween,     cicoNotBetween, cicoEqual,
        cicoNotEqual,    cicoGreaterThan, cicoLessThan,
        cicoGreaterThanOrEqual, cicoLessThanOrEqual};
    const bool cellValue = type == gmXLSCFCellValue && comparison >= 1 && comparison <= 8;
    if (format.Areas.IsEmpty() || (!cellValue && type != gmXLSCFFormula)) {
        // Still a place in the CondFmt's list, which CFEx records count.
        format.Rules.push_back(nullptr);
        return;
    }
    const int sizes[2] = {FReader->Words(2), FReader->Words(4)};
    FReader->SetPosition(gmXLSCFHeaderSize);
    TgmSpreadSheetCellStyleHandle* style = ReadDifferentialFormat();

    TgmSpreadSheetConditionalFormatting& formatting = *sheet->ConditionalFormatting();
    TgmSpreadSheetConditionalFormattingRuleExpression* rule = nullptr;
    if (cellValue) {
        auto* cellIs = formatting.Add<TgmSpreadSheetConditionalFormattingRuleCellIs>();
        cellIs->SetComparisonOperator(operators[comparison - 1]);
        rule = cellIs;
    } else {
        rule = formatting.Add<TgmSpreadSheetConditionalFormattingRuleExpression>();
    }
    rule->SetAreas(format.Areas);
    if (rule->Style())
        rule->Style()->SetHandle(style);
    format.Rules.push_back(rule);

    // Relative parts count from the top-left cell of all the ranges.
    const TRect bounds = format.Areas.BoundingRect();
    for (int slot = 0; slot < 2; ++slot) {
        if (sizes[slot] <= 0)
            continue;
        const int start = FReader->Position();
        QString text;
        TgmXLSFormulaReader reader(*this, *FReader, TgmXLSFormulaReader::TMode::Shared, bounds.Top, bounds.Left);
        if (reader.Read(sizes[slot], text))
            FConditionalFormulas.push_back({rule, slot, text});
        else
            DoError(uiFormat(sgmXLSWarningUnreadableRuleFormula, {sheet->Caption()}), ssmtWarning);
        FReader->SetPosition(std::min(start + sizes[slot], FRecordReader->Size()));
    }
}

void TgmSpreadSheetXLSReader::ReadCFEx()
{
    if (!SettingsSheet() || FReader->Words(0) != gmXLSCFEx || FReader->DWords(gmXLSCFExIsCF12Offset) != 0)
        return;
    const int id = FReader->Words(gmXLSCFExIDOffset);
    const auto format = std::find_if(FConditionalFormats.begin(), FConditionalFormats.end(),
                                     [id](const TConditionalFormat& AFormat) { return AFormat.ID == id; });
    if (format == FConditionalFormats.end())
        return;
    // The CFEx names its CF by its place after the CondFmt.
    const int index = FReader->Words(gmXLSCFExIndexOffset);
    if (index < 0 || size_t(index) >= format->Rules.size() || !format->Rules[size_t(index)])
        return;
    TgmSpreadSheetConditionalFormattingRuleExpression*& rule = format->Rules[size_t(index)];
    const quint8 options = FReader->Bytes(gmXLSCFExOptionsOffset);
    if (!(options & gmXLSCFExActive)) {
        SettingsSheet()->ConditionalFormatting()->Remove(rule);
        const auto dropped = rule;
        FConditionalFormulas.erase(std::remove_if(FConditionalFormulas.begin(), FConditionalFormulas.end(),
                                                  [dropped](const TConditionalFormula& AFormula) {
                                                      return AFormula.Rule == dropped;
                                                  }),
                                   FConditionalFormulas.end());
        rule = nullptr;
        return;
    }
    rule->SetStopIfTrue(options & gmXLSCFExStopIfTrue);
    if (FReader->Bytes(gmXLSCFExHasDXFOffset) != 1 || FReader->DWords(gmXLSCFExDXFSizeOffset) == 0)
        return;
    const int end = gmXLSCFExDXFSizeOffset + 4 + int(std::min<quint32>(FReader->DWords(gmXLSCFExDXFSizeOffset), 0xFFFF));
    FReader->SetPosition(gmXLSCFExDXFSizeOffset + 4);
    if (rule->Style())
        rule->Style()->SetHandle(ReadDifferentialFormat(std::min(end, FRecordReader->Size())));
}

// ---------------------------------------------------------------------------
// Differential formats

TgmSpreadSheetCellStyleHandle* TgmSpreadSheetXLSReader::ReadDifferentialFormat(int AEnd)
{
    TgmSpreadSheetCellStyles& styles = *SpreadSheet()->CellStyles();
    const TgmSpreadSheetCellStyleHandle& base = *styles.DefaultStyle();
    // Each part starts as the default style's; those the format leaves
    // alone stay the default.
    std::unique_ptr<TgmSpreadSheetFontHandle> font = base.Font()->Clone();
    std::unique_ptr<TgmSpreadSheetBordersHandle> borders = base.Borders()->Clone();
    std::unique_ptr<TgmSpreadSheetBrushHandle> brush = base.Brush()->Clone();
    bool fontSet = false, bordersSet = false, brushSet = false;
    const quint32 flags = FReader->ReadDWord();
    const quint16 options = FReader->ReadWord();
    if (flags & gmXLSDXFNumberBlock) {
        // A user format holds its own size; a built-in one is two bytes.
        if (options & gmDXFUserNumberFormat)
            FReader->Skip(std::max<int>(FReader->Words(FReader->Position()), 2));
        else
            FReader->Skip(2);
    }
    if (flags & gmXLSDXFFontBlock) {
        ReadDifferentialFont(*font);
        fontSet = true;
    }
    if (flags & gmXLSDXFAlignmentBlock)
        FReader->Skip(gmDXFAlignmentBlockSize);
    if (flags & gmXLSDXFBorderBlock) {
        const int start = FReader->Position();
        const quint16 lines = FReader->Words(start);
        const quint16 leftRight = FReader->Words(start + 2);
        const quint32 topBottom = FReader->DWords(start + 4);
        const int colors[4] = {leftRight & 0x7F, int(topBottom & 0x7F), (leftRight >> 7) & 0x7F,
                               int((topBottom >> 7) & 0x7F)};
        for (int side = 0; side < 4; ++side) {
            if (flags & gmXLSDXFBorderNotSet[side])
                continue;
            borders->BorderStyle[side] = gmXLSBorderStyleFromCode((lines >> gmXLSDXFBorderShifts[side]) & 0x0F);
            borders->BorderColor[size_t(side)] = GetColor(colors[side]);
        }
        bordersSet = true;
        FReader->Skip(gmDXFBorderBlockSize);
    }
    if (flags & gmXLSDXFPatternBlock) {
        const int start = FReader->Position();
        TgmSpreadSheetCellFillStyle fill = sscfsSolid;
        if ((flags & gmXLSDXFPatternNotSet) || !gmXLSFillStyleFromCode((FReader->Words(start) >> 10) & 0x3F, fill))
            fill = sscfsSolid;
        brush->Style = fill;
        // Unlike a cell format's, a solid differential fill paints its
        // background colour: the model's own reading.
        const quint16 colors = FReader->Words(start + 2);
        if (!(flags & gmXLSDXFForegroundNotSet))
            brush->ForegroundColor = GetColor(colors & 0x7F);
        if (!(flags & gmXLSDXFBackgroundNotSet))
            brush->BackgroundColor = GetColor((colors >> 7) & 0x7F);
        brushSet = true;
        FReader->Skip(gmDXFPatternBlockSize);
    }
    if (flags & gmXLSDXFProtectionBlock)
        FReader->Skip(gmDXFProtectionBlockSize);
    // Colours the palette cannot hold follow as extension properties
    // (after three reserved words).
    if (AEnd - FReader->Position() > gmDXFExtensionHeaderSize + 2) {
        TgmXFExtPropertyData data;
        ReadXFExtProperties(FReader->Position() + gmDXFExtensionHeaderSize, data);
        data.CheckColors(*FTheme);
        data.CorrectStyle(*brush, *borders);
        brushSet = brushSet || data.IsAssigned(xfextForeColor) || data.IsAssigned(xfextBackColor);
        bordersSet = bordersSet || data.IsAssigned(xfextBorderColorLeft) || data.IsAssigned(xfextBorderColorTop) ||
                     data.IsAssigned(xfextBorderColorRight) || data.IsAssigned(xfextBorderColorBottom);
        if (data.IsAssigned(xfextTextColor)) {
            font->Color = TColor(data.Value(xfextTextColor));
            fontSet = true;
        }
    }
    std::unique_ptr<TgmSpreadSheetCellStyleHandle> style =
        styles.CreateStyle(fontSet ? styles.Fonts()->AddFont(std::move(font)) : nullptr, nullptr,
                           brushSet ? styles.Brushes()->AddBrush(std::move(brush)) : nullptr,
                           bordersSet ? styles.Borders()->AddBorders(std::move(borders)) : nullptr);
    return styles.AddStyle(std::move(style));
}

void TgmSpreadSheetXLSReader::ReadDifferentialFont(TgmSpreadSheetFontHandle& AFont)
{
    const int start = FReader->Position();
    FReader->Skip(gmXLSDXFFontBlockSize);
    if (const int length = FReader->Bytes(start); length > 0) {
        const int saved = FReader->Position();
        FReader->SetPosition(start + 2);
        AFont.Name = FReader->ReadString(FReader->Bytes(start + 1), std::min(length, 31));
        FReader->SetPosition(saved);
    }
    const qint32 height = qint32(FReader->DWords(start + gmDXFFontHeight));
    if (height > 0)
        AFont.Size = qint32(std::nearbyint(height / 20.0));
    const quint32 styleBits = FReader->DWords(start + gmDXFFontStyle);
    const quint32 styleNotSet = FReader->DWords(start + gmDXFFontStyleNotSet);
    TuiFontStyles fontStyle = AFont.Style;
    auto apply = [&](bool ASet, bool AOn, TuiFontStyle AStyle) {
        if (!ASet)
            return;
        if (AOn)
            fontStyle.Include(AStyle);
        else
            fontStyle.Exclude(AStyle);
    };
    apply(!(styleNotSet & gmXLSDXFFontItalic), styleBits & gmXLSDXFFontItalic, fsItalic);
    apply(!(styleNotSet & gmXLSDXFFontStrikeOut), styleBits & gmXLSDXFFontStrikeOut, fsStrikeOut);
    // Some programs say a set weight by the style bits alone.
    apply(FReader->DWords(start + gmDXFFontWeightNotSet) == 0 || !(styleNotSet & gmXLSDXFFontItalic),
          FReader->Words(start + gmDXFFontWeight) >= gmXLSBoldWeight, fsBold);
    apply(FReader->DWords(start + gmDXFFontUnderlineNotSet) == 0, FReader->Bytes(start + gmDXFFontUnderline) != 0,
          fsUnderline);
    AFont.Style = fontStyle;
    const qint32 color = qint32(FReader->DWords(start + gmDXFFontColor));
    if (color >= 0 && color != 0x7FFF)
        AFont.Color = GetColor(color);
}

void TgmSpreadSheetXLSReader::ApplyConditionalFormulas()
{
    for (const TConditionalFormula& formula : FConditionalFormulas) {
        // Files hold whole formulas: read as such, never as typed text.
        const QString text = TgmSpreadSheetConditionalFormattingExpression::Normalize(formula.Text);
        try {
            formula.Slot == 0 ? formula.Rule->SetExpression(text) : formula.Rule->SetExpression2(text);
        } catch (const EgmSpreadSheetError& E) {
            DoError(E.Message(), ssmtWarning);
        }
    }
    FConditionalFormulas.clear();
}
