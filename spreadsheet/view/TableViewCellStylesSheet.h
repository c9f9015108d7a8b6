#pragma once
// The keyboard formatting commands on a real worksheet: what
// TgmSpreadSheetCellStylesHelper needs of a sheet, answered by the
// worksheet's update lock, the workbook's undo history (one format-cells
// action), the selection and the style enumeration.
//
// One enumeration helper serves all areas of one command, so that the
// styles of empty positions are judged across the whole selection.

#include "spreadsheet/model/styles/CellStylesHelper.h"
#include "spreadsheet/view/EnumCellStylesHelper.h"

class TgmSpreadSheetTableView;

class TgmSpreadSheetTableViewCellStylesSheet : public IgmSpreadSheetCellStylesHelperSheet
{
public:
    explicit TgmSpreadSheetTableViewCellStylesSheet(TgmSpreadSheetTableView& AView);
    virtual ~TgmSpreadSheetTableViewCellStylesSheet() = default;

    // The commands of TgmSpreadSheetCellStylesHelper over a worksheet's
    // selection, as one step of the workbook's undo history.
    static void SaveBorder(TgmSpreadSheetTableView& AView, bool AIsBorder);
    static void SaveFontStyle(TgmSpreadSheetTableView& AView, TuiFontStyle AFontStyle);
    static void SaveNumberFormat(TgmSpreadSheetTableView& AView, int AFormat);

    void BeginUpdate() override;
    void EndUpdate() override;
    // Through the workbook's history; nothing when there is none.
    void BeginFormatCellAction() override;
    void EndFormatCellAction() override;
    std::vector<TRect> GetSelectedAreas() const override { return SelectedAreas(FView); }
    // The selection's areas in order; with fewer than two, its one rectangle
    // (the focused cell when nothing else is selected).
    static std::vector<TRect> SelectedAreas(const TgmSpreadSheetTableView& AView);
    void PrepareToSave(const TRect& AArea) override { FEnumHelper.PrepareToSave(AArea); }
    // The cells' styles go through AMemo unless that is switched off.
    void EnumCellStyles(const TRect& AArea, const TgmSpreadSheetCellStyleEnumProcRef& AProc,
                        TgmSpreadSheetCellStyleEditMemo& AMemo) override
    {
        FEnumHelper.ProcessArea(AArea, AProc, FUseEditMemo ? &AMemo : nullptr);
    }
    // On by default; off, every style runs the command's procedure (to
    // compare both roads).
    void SetUseEditMemo(bool AValue) { FUseEditMemo = AValue; }
    // The font style shown at the focused position, also without a cell.
    TuiFontStyles GetFocusedCellFontStyle() const override;

private:
    TgmSpreadSheetTableView& FView;
    TgmSpreadSheetTableViewEnumCellStylesHelper FEnumHelper;
    bool FUseEditMemo = true;
};
