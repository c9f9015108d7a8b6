#pragma once
// The controller of Format Cells over the selected areas of one worksheet.
//
// The areas are a snapshot of the selection taken at creation (the dialog is
// modal, so the selection cannot change while it is open). Loading walks the
// styles every area shows, those of empty positions included; saving first
// makes the rows, columns and cells a change must reach, then walks only the
// styles that can change. All writes and merge changes of one OK make one
// history action of the format-cells kind inside one update of the sheet,
// so they are one undo step and one repaint.
//
// While saving, the cells' styles go through a TgmSpreadSheetCellStyleEditMemo
// keyed by the edges of its area a cell lies on: the dialog's writing depends
// on the style and on those edges alone (the Border page maps sides by them),
// so a selection of a million cells with a few styles edits each style a few
// times, not a million.

#include "spreadsheet/dialogs/controllers/CellStyleEditDialogController.h"

#include <memory>
#include <vector>

class TgmSpreadSheetCellStyleEditMemo;
class TgmSpreadSheetTableView;

class TgmSpreadSheetFormatCellsDialogController : public TgmSpreadSheetCellStyleEditDialogCustomController
{
public:
    // Takes the selection's areas; without the Protection page on a
    // protected sheet.
    explicit TgmSpreadSheetFormatCellsDialogController(TgmSpreadSheetTableView* ASheet);
    ~TgmSpreadSheetFormatCellsDialogController() override;

    const std::vector<TRect>& Areas() const { return FAreas; }
    TgmSpreadSheetTableView* Sheet() const { return FSheet; }

    TgmSpreadSheetCellStyles* CellStyles() const override;
    void EnumCellStyles(const TgmSpreadSheetCellStyleEnumProcRef& AProcRef, bool AEnumDefaultStyles) override;
    TgmSpreadSheetNumberFormatResult FormatFocusedCellValue(const QString& AFormatCode) override;
    bool HasMultipleCellsAreaAtHorz() const override;
    bool HasMultipleCellsAreaAtVert() const override;
    // Not on a protected sheet.
    bool CanMergeAreas() const override;
    // Checked when every area is exactly one merged cell, unchecked when no
    // area meets a merged cell, grayed otherwise (merged cells that differ
    // from an area, or areas that differ from each other): OK then leaves
    // the merged cells as they are. A single cell outside merged cells
    // counts for neither, as it cannot be merged.
    TuiCheckBoxState GetMergeAreasInfo() const override;
    // Unmerges, then merges every area of more than one cell.
    void MergeAreas() override;
    // Removes the merged cells wholly inside the areas; those that stick out
    // of them stay.
    void UnmergeAreas() override;
    // One history action and the sheet's update lock.
    void BeginSaving() override;
    // Packs the sheet, releases the lock, closes the action.
    void EndSaving() override;
    void PrepareToSave() override;

private:
    bool IsSheetProtected() const;

    std::vector<TRect> FAreas;
    TgmSpreadSheetTableView* FSheet;
    // Between BeginSaving and EndSaving.
    std::unique_ptr<TgmSpreadSheetCellStyleEditMemo> FSaveMemo;
};
