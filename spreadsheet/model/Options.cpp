/*
 * Holds the display and behaviour options of a workbook and passes their effects on to it. Display
 * options live in fields here, and their change notification refreshes the format settings and
 * reports data, layout and modification changes. On the behaviour side the undo limit and the
 * protection state live in the workbook's own objects and are only forwarded, while the history
 * switch is kept here and mirrored there. Without a workbook the fields can still change, and the
 * forwarding is skipped.
 */
#include "spreadsheet/model/Options.h"

#include "platform/MathUtils.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/history/History.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TgmSpreadSheetOptionsView

TgmSpreadSheetDateTimeSystem TgmSpreadSheetOptionsView::ActualDateTimeSystem() const
{
    // Only the answer is resolved; the stored option stays dtsDefault.
    return FDateTimeSystem == dtsDefault ? dts1900 : FDateTimeSystem;
}

void TgmSpreadSheetOptionsView::SetFrozenPaneSeparatorWidth(int value)
{
    SetValue(FFrozenPaneSeparatorWidth, std::clamp(value, 0, MaxFrozenPaneSeparatorWidth));
}

void TgmSpreadSheetOptionsView::Changed()
{
    if (TgmCustomSpreadSheet* workbook = SpreadSheet()) {
        // Refreshed first, so that whatever the reported changes set off works with the new format
        // settings.
        workbook->FormatSettings()->UpdateSettings();
        workbook->AddChanges({sscData, sscLayout, sscModified});
    }
}

void TgmSpreadSheetOptionsView::ChangeScale(int M, int D)
{
    // Goes through the setter, so the result is clamped: a width of 2 scaled by 144 over 96 gives
    // 3 before the limit applies.
    SetFrozenPaneSeparatorWidth(MulDiv(FFrozenPaneSeparatorWidth, M, D));
}

void TgmSpreadSheetOptionsView::Assign(const TuiPersistent& source)
{
    const auto* s = dynamic_cast<const TgmSpreadSheetOptionsView*>(&source);
    if (!s || s == this)
        return;
    // The fields are written directly, so that Changed runs once for the whole set; it runs even
    // when no value differs.
    FAntialiasing = s->FAntialiasing;
    FCellAutoHeight = s->FCellAutoHeight;
    FCommentMarkColor = s->FCommentMarkColor;
    FDateTimeSystem = s->FDateTimeSystem;
    FFrozenPaneSeparatorColor = s->FFrozenPaneSeparatorColor;
    FFrozenPaneSeparatorWidth = s->FFrozenPaneSeparatorWidth;
    FGridLineColor = s->FGridLineColor;
    FGridLines = s->FGridLines;
    FHeaders = s->FHeaders;
    FHorizontalScrollBar = s->FHorizontalScrollBar;
    FPrintAreaColor = s->FPrintAreaColor;
    FPrintAreas = s->FPrintAreas;
    FR1C1Reference = s->FR1C1Reference;
    FShowFormulas = s->FShowFormulas;
    FVerticalScrollBar = s->FVerticalScrollBar;
    FZeroValues = s->FZeroValues;
    Changed();
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetOptionsBehavior

void TgmSpreadSheetOptionsBehavior::SetHistory(bool value)
{
    // Without this test, setting the same value again would clear the recorded steps.
    if (FHistory == value)
        return;
    FHistory = value;
    // The option switches the history's recording; switching clears it.
    if (SpreadSheet()) {
        SpreadSheet()->History()->SetEnabled(value);
        SpreadSheet()->History()->Clear();
    }
}

int TgmSpreadSheetOptionsBehavior::HistoryMaxActionCount() const
{
    return SpreadSheet() ? SpreadSheet()->History()->MaxActionCount() : 0;
}

void TgmSpreadSheetOptionsBehavior::SetHistoryMaxActionCount(int value)
{
    if (SpreadSheet())
        SpreadSheet()->History()->SetMaxActionCount(value);
}

void TgmSpreadSheetOptionsBehavior::SetIterativeCalculationMaxCount(int value)
{
    FIterativeCalculationMaxCount = std::max(value, 0);
}

bool TgmSpreadSheetOptionsBehavior::Protected() const
{
    return SpreadSheet() && SpreadSheet()->OptionsProtection()->Protected();
}

void TgmSpreadSheetOptionsBehavior::SetProtected(bool value)
{
    if (!SpreadSheet())
        return;
    TgmSpreadSheetWorkbookProtectionOptions* protection = SpreadSheet()->OptionsProtection();
    // Both settings move together: protecting forbids structure changes, and unprotecting allows
    // them again, whatever was set before.
    protection->SetAllowChangeStructure(!value);
    protection->SetProtected(value);
}

void TgmSpreadSheetOptionsBehavior::Assign(const TuiPersistent& source)
{
    const auto* s = dynamic_cast<const TgmSpreadSheetOptionsBehavior*>(&source);
    if (!s || s == this)
        return;
    FAutomaticCalculation = s->FAutomaticCalculation;
    FDeleting = s->FDeleting;
    FDragFilling = s->FDragFilling;
    FDragMoving = s->FDragMoving;
    FEditing = s->FEditing;
    FEnterKeyNavigation = s->FEnterKeyNavigation;
    FFormatting = s->FFormatting;
    FFormulaAutoComplete = s->FFormulaAutoComplete;
    FFormulaAutoCompleteShowHint = s->FFormulaAutoCompleteShowHint;
    FInserting = s->FInserting;
    FIterativeCalculation = s->FIterativeCalculation;
    // These go through the setters because the history of the target's workbook has to follow; a
    // switch that differs also clears its recorded steps. The protection state is not copied.
    SetHistory(s->FHistory);
    SetHistoryMaxActionCount(s->HistoryMaxActionCount());
    SetIterativeCalculationMaxCount(s->FIterativeCalculationMaxCount);
}

void gmSpreadSheetApplyMainFormOptions(TgmSpreadSheetOptionsView& view, TgmSpreadSheetOptionsBehavior& behavior)
{
    // Recorded steps are lost only if the history was switched off before.
    behavior.SetHistory(true);
    behavior.SetIterativeCalculation(true);
    view.SetGridLineColor(clSilver);
}
