/*
 * Copies alignment, font, fill and protection values between cell styles and the fields the dialog
 * edits. Take overwrites the fields, Merge can only turn a value into mixed and never back, and
 * Write skips whatever is mixed, so Take has to see the first style before Merge sees the others.
 * Font and fill values are read from the style's handle objects but written through the style's
 * own Font and Brush objects. Nearly all fields mark mixed with an empty optional; the background
 * colour uses clNone instead.
 */
#include "spreadsheet/dialogs/controllers/CellStyleEditDialogPages.h"

#include "spreadsheet/model/styles/CellStyle.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"

// Alignment

bool TgmSpreadSheetCellStyleEditDialogAlignmentPage::IndentEnabled() const
{
    // An empty optional equals none of these, so a mixed alignment disables the indent.
    return AlignHorz == ssahLeft || AlignHorz == ssahRight || AlignHorz == ssahDistributed;
}

bool TgmSpreadSheetCellStyleEditDialogAlignmentPage::ShrinkToFitEnabled() const
{
    // Mixed values count in favour here: a mixed alignment is treated as general, and an empty
    // WrapText is not equal to true, so only wrapping shared by all styles disables shrinking.
    const TgmSpreadSheetDataAlignHorz horz = AlignHorz.value_or(ssahGeneral);
    return WrapText != true && horz != ssahFill && horz != ssahJustify && horz != ssahDistributed;
}

void TgmSpreadSheetCellStyleEditDialogAlignmentPage::Take(const TgmSpreadSheetCellStyle& AStyle)
{
    Indent = AStyle.AlignHorzIndent();
    AlignHorz = AStyle.AlignHorz();
    AlignVert = AStyle.AlignVert();
    ShrinkToFit = AStyle.ShrinkToFit();
    WrapText = AStyle.WordWrap();
}

void TgmSpreadSheetCellStyleEditDialogAlignmentPage::Merge(const TgmSpreadSheetCellStyle& AStyle)
{
    gmSpreadSheetMergeEditValue(Indent, AStyle.AlignHorzIndent());
    gmSpreadSheetMergeEditValue(AlignHorz, AStyle.AlignHorz());
    gmSpreadSheetMergeEditValue(AlignVert, AStyle.AlignVert());
    gmSpreadSheetMergeEditValue(ShrinkToFit, AStyle.ShrinkToFit());
    gmSpreadSheetMergeEditValue(WrapText, AStyle.WordWrap());
}

void TgmSpreadSheetCellStyleEditDialogAlignmentPage::Write(TgmSpreadSheetCellStyle& AStyle) const
{
    // Values are written even where the matching control would be disabled; IndentEnabled and
    // ShrinkToFitEnabled are not consulted.
    if (Indent)
        AStyle.SetAlignHorzIndent(*Indent);
    if (AlignHorz)
        AStyle.SetAlignHorz(*AlignHorz);
    if (AlignVert)
        AStyle.SetAlignVert(*AlignVert);
    if (ShrinkToFit)
        AStyle.SetShrinkToFit(*ShrinkToFit);
    if (WrapText)
        AStyle.SetWordWrap(*WrapText);
}

// Font

TuiFontStyles TgmSpreadSheetCellStyleEditDialogFontPage::GetFontStyle(int AIndex)
{
    switch (AIndex) {
    case 1:
        return {fsItalic};
    case 2:
        return {fsBold};
    case 3:
        return {fsBold, fsItalic};
    // Row 0 and any row outside the list, such as -1, have neither bold nor italic.
    default:
        return {};
    }
}

// Bold counts 2 and italic 1, so bold italic is row 3, the inverse of GetFontStyle. Underline and
// strikeout do not affect the row.
int TgmSpreadSheetCellStyleEditDialogFontPage::GetFontStyleIndex(TuiFontStyles AStyle)
{
    return (AStyle.Contains(fsBold) ? 2 : 0) + (AStyle.Contains(fsItalic) ? 1 : 0);
}

void TgmSpreadSheetCellStyleEditDialogFontPage::Take(const TgmSpreadSheetFontHandle& AFont)
{
    Color = AFont.Color;
    Name = AFont.Name;
    // Held as text because the user types it; Merge has to format sizes the same way, or equal
    // sizes would look different.
    Size = QString::number(AFont.Size);
    Underline = AFont.Style.Contains(fsUnderline);
    Strikethrough = AFont.Style.Contains(fsStrikeOut);
    StyleIndex = GetFontStyleIndex(AFont.Style);
}

void TgmSpreadSheetCellStyleEditDialogFontPage::Merge(const TgmSpreadSheetFontHandle& AFont)
{
    gmSpreadSheetMergeEditValue(Underline, AFont.Style.Contains(fsUnderline));
    gmSpreadSheetMergeEditValue(Color, AFont.Color);
    gmSpreadSheetMergeEditValue(Name, AFont.Name);
    gmSpreadSheetMergeEditValue(Size, QString::number(AFont.Size));
    gmSpreadSheetMergeEditValue(StyleIndex, GetFontStyleIndex(AFont.Style));
    gmSpreadSheetMergeEditValue(Strikethrough, AFont.Style.Contains(fsStrikeOut));
}

void TgmSpreadSheetCellStyleEditDialogFontPage::Write(TgmSpreadSheetCellStyle& AStyle) const
{
    TgmSpreadSheetCellFont& font = *AStyle.Font();
    // Starts from the cell's own style so that mixed parts survive. A bold, underlined cell with
    // row 1 chosen and Underline mixed loses bold, gains italic and stays underlined.
    TuiFontStyles style = font.Style();
    if (Underline) {
        if (*Underline)
            style.Include(fsUnderline);
        else
            style.Exclude(fsUnderline);
    }
    if (Strikethrough) {
        if (*Strikethrough)
            style.Include(fsStrikeOut);
        else
            style.Exclude(fsStrikeOut);
    }
    if (StyleIndex) {
        // Both are cleared first, since a row states bold and italic together; row -1 therefore
        // removes both.
        style.Exclude(fsBold).Exclude(fsItalic);
        const TuiFontStyles chosen = GetFontStyle(*StyleIndex);
        for (TuiFontStyle item : {fsBold, fsItalic})
            if (chosen.Contains(item))
                style.Include(item);
    }
    font.SetStyle(style);
    if (Color)
        font.SetColor(*Color);
    if (Name) {
        font.SetName(*Name);
        // The charset goes with the name, so it is written whenever the name is not mixed, even if
        // the name itself stays the same.
        font.SetCharset(1);
    }
    if (Size) {
        bool ok = false;
        // Text that is not a whole number, such as "10.5" or an empty string, fails to convert,
        // and the cell keeps its size.
        const int size = Size->toInt(&ok);
        // A size of no points cannot be drawn; the size edit takes digits
        // only, so "0" is the one such text it lets through.
        if (ok && size > 0)
            font.SetSize(size);
    }
}

// Fill

void TgmSpreadSheetCellStyleEditDialogFillPage::Take(const TgmSpreadSheetCellStyle& AStyle)
{
    const TgmSpreadSheetBrushHandle& brush = *AStyle.Handle()->Brush();
    BackgroundColor = brush.BackgroundColor;
    PatternColor = brush.ForegroundColor;
    PatternStyle = brush.Style;
}

void TgmSpreadSheetCellStyleEditDialogFillPage::Merge(const TgmSpreadSheetCellStyle& AStyle)
{
    const TgmSpreadSheetBrushHandle& brush = *AStyle.Handle()->Brush();
    gmSpreadSheetMergeEditValue(PatternColor, brush.ForegroundColor);
    // Once clNone, the colour stays clNone: a later style either differs and sets it again or has
    // clNone itself. A first style with clNone reads as mixed from the start.
    if (BackgroundColor != brush.BackgroundColor)
        BackgroundColor = clNone;
    gmSpreadSheetMergeEditValue(PatternStyle, brush.Style);
}

void TgmSpreadSheetCellStyleEditDialogFillPage::Write(TgmSpreadSheetCellStyle& AStyle) const
{
    // These fields start with real values rather than empty ones, so calling this without a Take
    // before it would write the defaults into the style.
    TgmSpreadSheetCellBrush& brush = *AStyle.Brush();
    if (BackgroundColor != clNone)
        brush.SetBackgroundColor(BackgroundColor);
    if (PatternColor)
        brush.SetForegroundColor(*PatternColor);
    if (PatternStyle)
        brush.SetStyle(*PatternStyle);
}

// Protection

void TgmSpreadSheetCellStyleEditDialogProtectionPage::Take(const TgmSpreadSheetCellStyle& AStyle)
{
    Hidden = AStyle.Hidden();
    Locked = AStyle.Locked();
}

void TgmSpreadSheetCellStyleEditDialogProtectionPage::Merge(const TgmSpreadSheetCellStyle& AStyle)
{
    gmSpreadSheetMergeEditValue(Hidden, AStyle.Hidden());
    gmSpreadSheetMergeEditValue(Locked, AStyle.Locked());
}

void TgmSpreadSheetCellStyleEditDialogProtectionPage::Write(TgmSpreadSheetCellStyle& AStyle) const
{
    // Each flag is decided alone: with Locked shared and Hidden mixed, only Locked is written.
    if (Hidden)
        AStyle.SetHidden(*Hidden);
    if (Locked)
        AStyle.SetLocked(*Locked);
}
