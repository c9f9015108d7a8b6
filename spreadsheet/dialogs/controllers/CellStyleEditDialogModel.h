#pragma once
// What Format Cells edits, without widgets: the six pages' values over the
// styles a controller enumerates, loaded and saved in the dialog's order.
//
// Load takes the first style into every page and merges every further one
// (marking what differs as mixed); Save writes to every style only what is
// not mixed, inside the controller's saving bracket, so a hidden or
// untouched page writes back nothing the cells do not already share. The
// widgets of the dialog show and change these values; tests drive them
// directly.
//
// Loading a style handle met before at a position with the same edges costs
// one lookup: merging it again could change nothing.

#include "spreadsheet/dialogs/controllers/CellStyleEditDialogBorders.h"
#include "spreadsheet/dialogs/controllers/CellStyleEditDialogController.h"
#include "spreadsheet/dialogs/controllers/CellStyleEditDialogNumberFormat.h"
#include "spreadsheet/dialogs/controllers/CellStyleEditDialogPages.h"

#include <memory>

class TgmSpreadSheetCellStyleEditDialogModel
{
public:
    // Takes ownership of AController.
    explicit TgmSpreadSheetCellStyleEditDialogModel(
        std::unique_ptr<TgmSpreadSheetCellStyleEditDialogCustomController> AController);
    ~TgmSpreadSheetCellStyleEditDialogModel();
    TgmSpreadSheetCellStyleEditDialogModel(const TgmSpreadSheetCellStyleEditDialogModel&) = delete;
    TgmSpreadSheetCellStyleEditDialogModel& operator=(const TgmSpreadSheetCellStyleEditDialogModel&) = delete;

    TgmSpreadSheetCellStyleEditDialogCustomController* Controller() const { return FController.get(); }

    TgmSpreadSheetCellStyleEditDialogNumberPage Number;
    TgmSpreadSheetCellStyleEditDialogAlignmentPage Alignment;
    TgmSpreadSheetCellStyleEditDialogFontPage Font;
    TgmSpreadSheetCellStyleEditDialogBorderPage Border;
    TgmSpreadSheetCellStyleEditDialogFillPage Fill;
    TgmSpreadSheetCellStyleEditDialogProtectionPage Protection;

    // The styles edited, as far as Load met them (for measurements).
    qint64 MergedStyleCount() const { return FMergedStyleCount; }

    void Load();
    // Writes the changes; the controller's bracket ends also on failure.
    void Save();

private:
    void TakeStyle(const TgmSpreadSheetCellStyle& AStyle, int ARow, int AColumn, const TRect& AArea);
    void MergeStyle(const TgmSpreadSheetCellStyle& AStyle, int ARow, int AColumn, const TRect& AArea);
    void WriteStyle(TgmSpreadSheetCellStyle& AStyle, int ARow, int AColumn, const TRect& AArea) const;

    std::unique_ptr<TgmSpreadSheetCellStyleEditDialogCustomController> FController;
    qint64 FMergedStyleCount = 0;
};
