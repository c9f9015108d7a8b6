/*
 * Carries the Format Cells dialog's reads and writes to the selected areas of one sheet. The
 * style, merge and preparation operations loop over FAreas, taken once in the constructor, so they
 * all cover the same cells. Styles are loaded and saved through the same EnumCellStyles; what
 * differs is FSaveMemo, null while loading and set only between BeginSaving and EndSaving. Those
 * two must be paired, as the first opens a history action and an update lock that the second
 * closes.
 */
#include "spreadsheet/dialogs/controllers/FormatCellsDialogController.h"

#include "platform/ScopeExit.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/styles/CellStyleEditMemo.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/view/EnumCellStylesHelper.h"
#include "spreadsheet/view/TableViewCellStylesSheet.h"

namespace {

// Which edges of its area a position lies on, one bit per side in TuiBorder
// order: all the dialog's writing depends on besides the style.
quint32 EdgeKey(int ARow, int AColumn, const TRect& AArea)
{
    // The top-left cell of a 3 by 3 area gives 1 | 2 = 3, its middle cell 0 and an area of a
    // single cell 1 | 2 | 4 | 8 = 15, so a style is met under at most 16 keys.
    return quint32(AColumn == AArea.Left) | quint32(ARow == AArea.Top) << 1 | quint32(AColumn == AArea.Right) << 2 |
           quint32(ARow == AArea.Bottom) << 3;
}

} // namespace

TgmSpreadSheetFormatCellsDialogController::TgmSpreadSheetFormatCellsDialogController(TgmSpreadSheetTableView* ASheet)
    : FAreas(TgmSpreadSheetTableViewCellStylesSheet::SelectedAreas(*ASheet)), FSheet(ASheet)
{
    if (IsSheetProtected()) {
        TgmSpreadSheetCellStyleEditDialogCapabilities capabilities = Capabilities();
        SetCapabilities(capabilities.Exclude(csecProtection));
    }
}

TgmSpreadSheetFormatCellsDialogController::~TgmSpreadSheetFormatCellsDialogController() = default;

bool TgmSpreadSheetFormatCellsDialogController::IsSheetProtected() const
{
    return FSheet->OptionsProtection()->Protected();
}

TgmSpreadSheetCellStyles* TgmSpreadSheetFormatCellsDialogController::CellStyles() const
{
    return FSheet->SpreadSheet()->CellStyles();
}

void TgmSpreadSheetFormatCellsDialogController::EnumCellStyles(const TgmSpreadSheetCellStyleEnumProcRef& AProcRef,
                                                               bool AEnumDefaultStyles)
{
    TgmSpreadSheetTableViewEnumCellStylesHelper helper(FSheet);
    helper.SetEnumDefaultStyles(AEnumDefaultStyles);
    for (const TRect& area : FAreas)
        helper.ProcessArea(area, AProcRef, FSaveMemo.get());
}

// Formats the focused cell's value with a code that need not be applied to the cell. A position
// without a cell is formatted as a blank null value, so the caller gets a result either way.
TgmSpreadSheetNumberFormatResult TgmSpreadSheetFormatCellsDialogController::FormatFocusedCellValue(
    const QString& AFormatCode)
{
    const TgmSpreadSheetNumberFormat format(AFormatCode, PredefinedFormats().GetIDByFormatCode(AFormatCode));
    const TgmSpreadSheetTableViewSelection* selection = FSheet->Selection();
    TgmSpreadSheetNumberFormatResult result;
    const TgmSpreadSheetCustomFormatSettings& settings = *FSheet->SpreadSheet()->FormatSettings();
    if (const TgmSpreadSheetCell* cell = FSheet->GetCell(selection->FocusedRow(), selection->FocusedColumn()))
        format.Format(cell->GetAsVariant(), cell->DataType(), result, settings);
    else
        format.Format(TuiVariant::Null(), cdtBlank, result, settings);
    return result;
}

bool TgmSpreadSheetFormatCellsDialogController::HasMultipleCellsAreaAtHorz() const
{
    // Right and Left are both inside the area: B2:B5 has Left equal to Right and does not count,
    // B2:C2 does. One such area is enough.
    for (const TRect& area : FAreas)
        if (area.Right > area.Left)
            return true;
    return false;
}

bool TgmSpreadSheetFormatCellsDialogController::HasMultipleCellsAreaAtVert() const
{
    for (const TRect& area : FAreas)
        if (area.Bottom > area.Top)
            return true;
    return false;
}

bool TgmSpreadSheetFormatCellsDialogController::CanMergeAreas() const
{
    return !IsSheetProtected();
}

TuiCheckBoxState TgmSpreadSheetFormatCellsDialogController::GetMergeAreasInfo() const
{
    bool anyMerged = false;
    bool anyUnmerged = false;
    for (const TRect& area : FAreas) {
        std::vector<TgmSpreadSheetMergedCell*> cells;
        FSheet->MergedCells()->Extract(area, cells);
        if (cells.empty()) {
            if (area.Right > area.Left || area.Bottom > area.Top)
                anyUnmerged = true;
            continue;
        }
        // One merged cell that differs from its area settles the answer, whatever the remaining
        // areas hold.
        for (const TgmSpreadSheetMergedCell* cell : cells)
            if (cell->Area() != area)
                return cbsGrayed;
        anyMerged = true;
    }
    // With A1:B2 merged as a whole and D1:D3 unmerged both flags are set, which gives grayed; with
    // the lone cell D1 in place of D1:D3 only anyMerged is set, which gives checked.
    if (anyMerged)
        return anyUnmerged ? cbsGrayed : cbsChecked;
    return cbsUnchecked;
}

void TgmSpreadSheetFormatCellsDialogController::MergeAreas()
{
    // All areas are cleared before the first one is merged, so no merged cell inside an area is
    // left when that area is added.
    UnmergeAreas();
    for (const TRect& area : FAreas)
        FSheet->MergedCells()->Add(area);
}

void TgmSpreadSheetFormatCellsDialogController::UnmergeAreas()
{
    for (const TRect& area : FAreas)
        FSheet->MergedCells()->DeleteItemsInArea(area, true);
}

void TgmSpreadSheetFormatCellsDialogController::BeginSaving()
{
    if (TgmSpreadSheetHistory* history = FSheet->SpreadSheet()->History())
        history->BeginAction<TgmSpreadSheetHistoryFormatCellAction>();
    FSheet->BeginUpdate();
    FSaveMemo = std::make_unique<TgmSpreadSheetCellStyleEditMemo>(EdgeKey);
}

void TgmSpreadSheetFormatCellsDialogController::EndSaving()
{
    FSaveMemo.reset();
    // The guards run in reverse order of declaration: Pack first, then EndUpdate, then EndAction.
    // Packing thus still falls under the lock and the history action, and both are closed even if
    // Pack throws.
    TuiScopeExit endAction([this] {
        if (TgmSpreadSheetHistory* history = FSheet->SpreadSheet()->History())
            history->EndAction();
    });
    TuiScopeExit endUpdate([this] { FSheet->EndUpdate(); });
    FSheet->Pack();
}

void TgmSpreadSheetFormatCellsDialogController::PrepareToSave()
{
    TgmSpreadSheetTableViewEnumCellStylesHelper helper(FSheet);
    for (const TRect& area : FAreas)
        helper.PrepareToSave(area);
}
