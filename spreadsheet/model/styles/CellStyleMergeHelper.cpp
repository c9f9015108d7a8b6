/*
 * Replays the change from one cell style to another on any number of further styles. The
 * constructor takes a reference to both handles, and ProcessCellStyle then compares those two with
 * each other, not with the style it is given, so a difference overwrites the target's value
 * whatever that was. Fonts, brushes and borders are compared field by field and the two sets bit
 * by bit, while the number format is exchanged whole. Nothing in the helper changes between calls,
 * so one instance serves a whole run of cells.
 */
#include "spreadsheet/model/styles/CellStyleMergeHelper.h"

TgmSpreadSheetCellStyleMergeHelper::TgmSpreadSheetCellStyleMergeHelper(TgmSpreadSheetCellStyleHandle* APrevStyle,
                                                                       TgmSpreadSheetCellStyleHandle* ANewStyle)
{
    gmSpreadSheetReplaceHandle(FPrevStyle, APrevStyle);
    gmSpreadSheetReplaceHandle(FNewStyle, ANewStyle);
    // Fonts, borders and formats are compared by pointer, which is enough because interning gives
    // equal parts of one workbook the same object. A change of alignment, rotation or brush alone
    // leaves the flag false.
    FIsUpdateBestFitNeeded = APrevStyle->DataFormat() != ANewStyle->DataFormat() ||
                             APrevStyle->Font() != ANewStyle->Font() || APrevStyle->Borders() != ANewStyle->Borders() ||
                             APrevStyle->States() != ANewStyle->States();
}

TgmSpreadSheetCellStyleMergeHelper::~TgmSpreadSheetCellStyleMergeHelper()
{
    // Replacing a handle with nullptr gives its reference back.
    gmSpreadSheetReplaceHandle(FNewStyle, static_cast<TgmSpreadSheetCellStyleHandle*>(nullptr));
    gmSpreadSheetReplaceHandle(FPrevStyle, static_cast<TgmSpreadSheetCellStyleHandle*>(nullptr));
}

void TgmSpreadSheetCellStyleMergeHelper::ProcessCellStyle(TgmSpreadSheetCellStyle& ACellStyle) const
{
    const TgmSpreadSheetCellStyleHandle& prev = *FPrevStyle;
    const TgmSpreadSheetCellStyleHandle& next = *FNewStyle;
    // The setters run inside one Update, so that the owner is not told of a half-merged style
    // after each of them.
    ACellStyle.Update([&] {
        if (prev.AlignHorz() != next.AlignHorz())
            ACellStyle.SetAlignHorz(next.AlignHorz());
        if (prev.AlignHorzIndent() != next.AlignHorzIndent())
            ACellStyle.SetAlignHorzIndent(next.AlignHorzIndent());
        if (prev.AlignVert() != next.AlignVert())
            ACellStyle.SetAlignVert(next.AlignVert());
        if (prev.Rotation() != next.Rotation())
            ACellStyle.SetRotation(next.Rotation());

        // A brush is not copied as a whole: if only BackgroundColor changed, a cell with its own
        // fill style and foreground keeps both.
        const TgmSpreadSheetBrushHandle& prevBrush = *prev.Brush();
        const TgmSpreadSheetBrushHandle& nextBrush = *next.Brush();
        TgmSpreadSheetCellBrush& brush = *ACellStyle.Brush();
        if (prevBrush.BackgroundColor != nextBrush.BackgroundColor)
            brush.SetBackgroundColor(nextBrush.BackgroundColor);
        if (prevBrush.ForegroundColor != nextBrush.ForegroundColor)
            brush.SetForegroundColor(nextBrush.ForegroundColor);
        if (prevBrush.Style != nextBrush.Style)
            brush.SetStyle(nextBrush.Style);

        const TgmSpreadSheetFontHandle& prevFont = *prev.Font();
        const TgmSpreadSheetFontHandle& nextFont = *next.Font();
        TgmSpreadSheetCellFont& font = *ACellStyle.Font();
        if (prevFont.Charset != nextFont.Charset)
            font.SetCharset(nextFont.Charset);
        if (prevFont.Color != nextFont.Color)
            font.SetColor(nextFont.Color);
        if (prevFont.Size != nextFont.Size)
            font.SetSize(nextFont.Size);
        if (prevFont.Name != nextFont.Name)
            font.SetName(nextFont.Name);
        if (prevFont.Pitch != nextFont.Pitch)
            font.SetPitch(nextFont.Pitch);
        // The set starts from the cell's own style and only the flipped bits are touched. With a
        // change from bold to italic, a cell that is bold and underlined ends up italic and
        // underlined.
        if (prevFont.Style != nextFont.Style) {
            TuiFontStyles style = font.Style();
            for (TuiFontStyle bit : {fsBold, fsItalic, fsUnderline, fsStrikeOut}) {
                if (prevFont.Style.Contains(bit) == nextFont.Style.Contains(bit))
                    continue;
                if (nextFont.Style.Contains(bit))
                    style.Include(bit);
                else
                    style.Exclude(bit);
            }
            font.SetStyle(style);
        }

        const TgmSpreadSheetBordersHandle& prevBorders = *prev.Borders();
        const TgmSpreadSheetBordersHandle& nextBorders = *next.Borders();
        // Colour and line style are tested separately on each side, so a new left colour leaves
        // the cell's own left line style and its other three sides alone.
        for (TuiBorder side : {bLeft, bTop, bRight, bBottom}) {
            TgmSpreadSheetCellBorder& border = *ACellStyle.Borders(side);
            if (prevBorders.BorderColor[side] != nextBorders.BorderColor[side])
                border.SetColor(nextBorders.BorderColor[side]);
            if (prevBorders.BorderStyle[side] != nextBorders.BorderStyle[side])
                border.SetStyle(nextBorders.BorderStyle[side]);
        }

        if (prev.States() != next.States()) {
            // Same bitwise merge as for the font style. If csWordWrap is added while csLocked is
            // set before and after, a cell without csLocked gains csWordWrap and stays without
            // csLocked.
            TgmSpreadSheetCellStates states = ACellStyle.States();
            for (TgmSpreadSheetCellState state : {csLocked, csHidden, csShrinkToFit, csWordWrap}) {
                if (prev.States().Contains(state) == next.States().Contains(state))
                    continue;
                if (next.States().Contains(state))
                    states.Include(state);
                else
                    states.Exclude(state);
            }
            ACellStyle.SetStates(states);
        }

        // A format code has no parts to merge, so the cell takes over the new handle itself.
        if (prev.DataFormat() != next.DataFormat())
            ACellStyle.DataFormat()->SetHandle(next.DataFormat());
    });
}
