/*
 * Applies a style change to each selected area of a sheet. The public operations differ only in
 * the callback they give to Save, which brackets the work in an update and a format action.
 */
#include "spreadsheet/model/CellStylesHelper.h"

#include "platform/ScopeExit.h"

void TgmSpreadSheetCellStylesHelper::Save(IgmSpreadSheetCellStylesHelperSheet& ASheet,
                                          const TgmSpreadSheetCellStyleEnumProcRef& AProc)
{
    ASheet.BeginUpdate();
    // The guards run in reverse order, also on an exception: the action ends before the update
    // does.
    TuiScopeExit endUpdate([&ASheet] { ASheet.EndUpdate(); });
    // The areas are taken once: the changes below must not move them.
    const std::vector<TRect> areas = ASheet.GetSelectedAreas();
    ASheet.BeginFormatCellAction();
    TuiScopeExit endAction([&ASheet] { ASheet.EndFormatCellAction(); });
    // All areas are prepared before the first style changes.
    for (const TRect& area : areas)
        ASheet.PrepareToSave(area);
    for (const TRect& area : areas)
        ASheet.EnumCellStyles(area, AProc);
}

void TgmSpreadSheetCellStylesHelper::SaveBorder(IgmSpreadSheetCellStylesHelperSheet& ASheet, bool AIsBorder)
{
    Save(ASheet, [AIsBorder](TgmSpreadSheetCellStyle* AStyle, int ARow, int AColumn, const TRect& AArea) {
        AStyle->Update([&] {
            // Indexed by TuiBorder below, so the order must match its ordinals. A single-cell area
            // is on all four edges; an inner cell is on none and has its borders reset.
            const bool onEdge[4] = {AColumn == AArea.Left, ARow == AArea.Top, AColumn == AArea.Right,
                                    ARow == AArea.Bottom};
            for (TuiBorder side : {bLeft, bTop, bRight, bBottom}) {
                TgmSpreadSheetCellBorder* border = AStyle->Borders(side);
                if (AIsBorder) {
                    border->SetStyle(onEdge[side] ? sscbsThin : sscbsDefault);
                    border->SetColor(clDefault);
                } else {
                    border->SetStyle(sscbsDefault);
                }
            }
        });
    });
}

void TgmSpreadSheetCellStylesHelper::SaveFontStyle(IgmSpreadSheetCellStylesHelperSheet& ASheet, TuiFontStyle AFontStyle)
{
    // Read once, before any change: the focused cell decides for the whole selection, and its own
    // style may change during the pass.
    const bool remove = ASheet.GetFocusedCellFontStyle().Contains(AFontStyle);
    Save(ASheet, [remove, AFontStyle](TgmSpreadSheetCellStyle* AStyle, int, int, const TRect&) {
        TuiFontStyles style = AStyle->Font()->Style();
        if (remove)
            style.Exclude(AFontStyle);
        else
            style.Include(AFontStyle);
        AStyle->Font()->SetStyle(style);
    });
}

void TgmSpreadSheetCellStylesHelper::SaveNumberFormat(IgmSpreadSheetCellStylesHelperSheet& ASheet, int AFormat)
{
    static constexpr qint32 BuiltInIds[] = {2, 18, 14, 5, 9, 11};
    if (AFormat < 0 || AFormat > 6)
        return;
    // Format 0 is set by its code; 1 to 6 index the table, so 1 gives ID 2 and 6 gives ID 11.
    Save(ASheet, [AFormat](TgmSpreadSheetCellStyle* AStyle, int, int, const TRect&) {
        if (AFormat == 0)
            AStyle->DataFormat()->SetFormatCode(QStringLiteral("GENERAL"));
        else
            AStyle->DataFormat()->SetFormatCodeID(BuiltInIds[AFormat - 1]);
    });
}
