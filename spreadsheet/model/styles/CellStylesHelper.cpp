/*
 * Applies one formatting change to each style the selected areas show. The three public commands
 * differ only in the procedure they hand to Save, which wraps it in an update and a history action
 * and runs it over the areas. Anything a procedure needs from the sheet beyond the style and its
 * position is read before Save starts.
 */
#include "spreadsheet/model/styles/CellStylesHelper.h"

#include "platform/ScopeExit.h"

#include <array>

void TgmSpreadSheetCellStylesHelper::Save(IgmSpreadSheetCellStylesHelperSheet& ASheet,
                                          const TgmSpreadSheetCellStyleEnumProcRef& AProc,
                                          TgmSpreadSheetCellStyleEditMemo::TKeyOf AKeyOf)
{
    // The scope exits run in reverse order of declaration, also when an exception passes through:
    // the history action closes first, while the sheet is still inside its update.
    ASheet.BeginUpdate();
    TuiScopeExit endUpdate([&ASheet] { ASheet.EndUpdate(); });
    // The areas are taken once: the changes below must not move them.
    const std::vector<TRect> areas = ASheet.GetSelectedAreas();
    ASheet.BeginFormatCellAction();
    TuiScopeExit endAction([&ASheet] { ASheet.EndFormatCellAction(); });
    // Every area is prepared before the first one is changed, so the enumeration below never runs
    // ahead of a creation.
    for (const TRect& area : areas)
        ASheet.PrepareToSave(area);
    // Selections hold few distinct styles: each is worked out once.
    TgmSpreadSheetCellStyleEditMemo memo(std::move(AKeyOf));
    for (const TRect& area : areas)
        ASheet.EnumCellStyles(area, AProc, memo);
}

void TgmSpreadSheetCellStylesHelper::SaveBorder(IgmSpreadSheetCellStylesHelperSheet& ASheet, bool AIsBorder)
{
    // Which sides of the area the position lies on, in TuiBorder order.
    auto onEdge = [](int ARow, int AColumn, const TRect& AArea) {
        return std::array<bool, 4>{AColumn == AArea.Left, ARow == AArea.Top, AColumn == AArea.Right,
                                   ARow == AArea.Bottom};
    };
    // The result depends on the style and on these sides alone.
    const auto edgeKey = [onEdge](int ARow, int AColumn, const TRect& AArea) {
        // One bit per side: left 1, top 2, right 4, bottom 8. The top left cell of a larger area
        // gives 3, an inner cell 0, and an area of a single cell 15.
        const std::array<bool, 4> edges = onEdge(ARow, AColumn, AArea);
        return quint32(edges[0]) | quint32(edges[1]) << 1 | quint32(edges[2]) << 2 | quint32(edges[3]) << 3;
    };
    Save(ASheet, [AIsBorder, onEdge](TgmSpreadSheetCellStyle* AStyle, int ARow, int AColumn, const TRect& AArea) {
        AStyle->Update([&] {
            const std::array<bool, 4> edges = onEdge(ARow, AColumn, AArea);
            for (TuiBorder side : {bLeft, bTop, bRight, bBottom}) {
                TgmSpreadSheetCellBorder* border = AStyle->Borders(side);
                if (AIsBorder) {
                    // The side itself is the index, so the array must keep the order of the
                    // TuiBorder values. A side inside the area is reset, which clears earlier
                    // inner borders.
                    border->SetStyle(edges[side] ? sscbsThin : sscbsDefault);
                    border->SetColor(clDefault);
                } else {
                    border->SetStyle(sscbsDefault);
                }
            }
        });
    }, edgeKey);
}

void TgmSpreadSheetCellStylesHelper::SaveFontStyle(IgmSpreadSheetCellStylesHelperSheet& ASheet, TuiFontStyle AFontStyle)
{
    // Read once before any change, so that a mixed selection goes one way throughout, even after
    // the focused cell's own style has changed.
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
    // Refused before Save, so no history action is opened. The check also keeps AFormat - 1 within
    // the six table entries: 1 picks id 2 and 6 picks id 11.
    if (AFormat < 0 || AFormat > 6)
        return;
    Save(ASheet, [AFormat](TgmSpreadSheetCellStyle* AStyle, int, int, const TRect&) {
        if (AFormat == 0)
            AStyle->DataFormat()->SetFormatCode(QStringLiteral("GENERAL"));
        else
            AStyle->DataFormat()->SetFormatCodeID(BuiltInIds[AFormat - 1]);
    });
}
