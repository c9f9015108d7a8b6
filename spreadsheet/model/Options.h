#pragma once
// The workbook's view and behaviour options.
//
// TgmSpreadSheetOptionsView holds the workbook-wide display switches (grid
// lines, headers, R1C1 references, the date system, the frozen-pane
// separator, colours); several are the defaults of each sheet's three-state
// options. Every change that really changes a value is reported once through
// Changed, which refreshes the workbook's format settings and lays out,
// repaints and marks the document modified.
//
// TgmSpreadSheetOptionsBehavior holds the switches that allow or forbid
// editing operations and set calculation and undo behaviour. Most are plain
// values read when the operation they govern runs; History,
// HistoryMaxActionCount, IterativeCalculationMaxCount and Protected act at
// once.
//
// Both belong to a workbook (nullptr for a free-standing copy that only holds
// values). Left out: streaming of the properties with the form (the native
// format and the program's start-up set them in code).

#include "platform/Graphics.h"
#include "platform/Persistent.h"
#include "spreadsheet/model/base/PersistentObject.h"
#include "spreadsheet/model/base/FormatSettings.h"

enum TgmSpreadSheetEnterKeyNavigation : quint8 { eknDefault, eknSkipLockedCells };

class TgmSpreadSheetOptionsView : public TgmSpreadSheetPersistentObject, public TuiPersistent
{
public:
    static constexpr int MaxFrozenPaneSeparatorWidth = 10;

    explicit TgmSpreadSheetOptionsView(TgmCustomSpreadSheet* spreadSheet) : TgmSpreadSheetPersistentObject(spreadSheet) {}

    // Copies all sixteen values as they stand, then reports one change.
    // Options of another class are ignored.
    void Assign(const TuiPersistent& source) override;
    // The control was rescaled by M / D (a change of screen resolution).
    virtual void ChangeScale(int M, int D);

    bool Antialiasing() const { return FAntialiasing; }
    bool CellAutoHeight() const { return FCellAutoHeight; }
    TColor CommentMarkColor() const { return FCommentMarkColor; }
    TgmSpreadSheetDateTimeSystem DateTimeSystem() const { return FDateTimeSystem; }
    // The date system in use: dtsDefault reads as dts1900.
    TgmSpreadSheetDateTimeSystem ActualDateTimeSystem() const;
    TColor FrozenPaneSeparatorColor() const { return FFrozenPaneSeparatorColor; }
    int FrozenPaneSeparatorWidth() const { return FFrozenPaneSeparatorWidth; }
    TColor GridLineColor() const { return FGridLineColor; }
    bool GridLines() const { return FGridLines; }
    bool Headers() const { return FHeaders; }
    bool HorizontalScrollBar() const { return FHorizontalScrollBar; }
    TColor PrintAreaColor() const { return FPrintAreaColor; }
    bool PrintAreas() const { return FPrintAreas; }
    bool R1C1Reference() const { return FR1C1Reference; }
    bool ShowFormulas() const { return FShowFormulas; }
    bool VerticalScrollBar() const { return FVerticalScrollBar; }
    bool ZeroValues() const { return FZeroValues; }

    void SetAntialiasing(bool value) { SetValue(FAntialiasing, value); }
    void SetCellAutoHeight(bool value) { SetValue(FCellAutoHeight, value); }
    void SetCommentMarkColor(TColor value) { SetValue(FCommentMarkColor, value); }
    void SetDateTimeSystem(TgmSpreadSheetDateTimeSystem value) { SetValue(FDateTimeSystem, value); }
    void SetFrozenPaneSeparatorColor(TColor value) { SetValue(FFrozenPaneSeparatorColor, value); }
    // Clamped into 0..10; 0 shows no separator.
    void SetFrozenPaneSeparatorWidth(int value);
    void SetGridLineColor(TColor value) { SetValue(FGridLineColor, value); }
    void SetGridLines(bool value) { SetValue(FGridLines, value); }
    void SetHeaders(bool value) { SetValue(FHeaders, value); }
    void SetHorizontalScrollBar(bool value) { SetValue(FHorizontalScrollBar, value); }
    void SetPrintAreaColor(TColor value) { SetValue(FPrintAreaColor, value); }
    void SetPrintAreas(bool value) { SetValue(FPrintAreas, value); }
    void SetR1C1Reference(bool value) { SetValue(FR1C1Reference, value); }
    void SetShowFormulas(bool value) { SetValue(FShowFormulas, value); }
    void SetVerticalScrollBar(bool value) { SetValue(FVerticalScrollBar, value); }
    void SetZeroValues(bool value) { SetValue(FZeroValues, value); }

protected:
    // Called by every setter that changed a value and by Assign: the
    // workbook's format settings take the reference style and date system
    // again, and every sheet is laid out, repainted and its display texts
    // rebuilt; the document counts as modified.
    virtual void Changed();

private:
    template <typename T>
    void SetValue(T& field, T value)
    {
        if (field == value)
            return;
        field = value;
        Changed();
    }

    bool FAntialiasing = true;
    bool FCellAutoHeight = true;
    TColor FCommentMarkColor = clDefault;
    TgmSpreadSheetDateTimeSystem FDateTimeSystem = dts1900;
    TColor FFrozenPaneSeparatorColor = clDefault;
    int FFrozenPaneSeparatorWidth = 1;
    TColor FGridLineColor = clDefault;
    bool FGridLines = true;
    bool FHeaders = true;
    bool FHorizontalScrollBar = true;
    TColor FPrintAreaColor = clDefault;
    bool FPrintAreas = false;
    bool FR1C1Reference = false;
    bool FShowFormulas = false;
    bool FVerticalScrollBar = true;
    bool FZeroValues = true;
};

class TgmSpreadSheetOptionsBehavior : public TgmSpreadSheetPersistentObject, public TuiPersistent
{
public:
    explicit TgmSpreadSheetOptionsBehavior(TgmCustomSpreadSheet* spreadSheet) : TgmSpreadSheetPersistentObject(spreadSheet) {}

    // Copies every option except Protected (the workbook's own protection
    // stays); History, HistoryMaxActionCount and IterativeCalculationMaxCount
    // go through their setters. Options of another class are ignored.
    void Assign(const TuiPersistent& source) override;

    // The plain switches: read when the operation they govern runs, no
    // notification.
    bool AutomaticCalculation() const { return FAutomaticCalculation; }
    void SetAutomaticCalculation(bool value) { FAutomaticCalculation = value; }
    bool Deleting() const { return FDeleting; }
    void SetDeleting(bool value) { FDeleting = value; }
    bool DragFilling() const { return FDragFilling; }
    void SetDragFilling(bool value) { FDragFilling = value; }
    bool DragMoving() const { return FDragMoving; }
    void SetDragMoving(bool value) { FDragMoving = value; }
    bool Editing() const { return FEditing; }
    void SetEditing(bool value) { FEditing = value; }
    TgmSpreadSheetEnterKeyNavigation EnterKeyNavigation() const { return FEnterKeyNavigation; }
    void SetEnterKeyNavigation(TgmSpreadSheetEnterKeyNavigation value) { FEnterKeyNavigation = value; }
    bool Formatting() const { return FFormatting; }
    void SetFormatting(bool value) { FFormatting = value; }
    bool FormulaAutoComplete() const { return FFormulaAutoComplete; }
    void SetFormulaAutoComplete(bool value) { FFormulaAutoComplete = value; }
    bool FormulaAutoCompleteShowHint() const { return FFormulaAutoCompleteShowHint; }
    void SetFormulaAutoCompleteShowHint(bool value) { FFormulaAutoCompleteShowHint = value; }
    bool Inserting() const { return FInserting; }
    void SetInserting(bool value) { FInserting = value; }
    bool IterativeCalculation() const { return FIterativeCalculation; }
    void SetIterativeCalculation(bool value) { FIterativeCalculation = value; }

    bool History() const { return FHistory; }
    // A change clears the workbook's history.
    void SetHistory(bool value);
    // The history's own limit (0: none).
    int HistoryMaxActionCount() const;
    void SetHistoryMaxActionCount(int value);
    int IterativeCalculationMaxCount() const { return FIterativeCalculationMaxCount; }
    // Negative values are stored as 0.
    void SetIterativeCalculationMaxCount(int value);
    // The workbook structure protection; protecting through this property
    // always locks the structure.
    bool Protected() const;
    void SetProtected(bool value);

private:
    bool FAutomaticCalculation = true;
    bool FDeleting = true;
    bool FDragFilling = true;
    bool FDragMoving = true;
    bool FEditing = true;
    TgmSpreadSheetEnterKeyNavigation FEnterKeyNavigation = eknDefault;
    bool FFormatting = true;
    bool FFormulaAutoComplete = true;
    bool FFormulaAutoCompleteShowHint = true;
    bool FInserting = true;
    bool FIterativeCalculation = false;
    bool FHistory = false;
    int FIterativeCalculationMaxCount = 0;
};

// The program's main window keeps an undo history, resolves circular
// references by iteration and draws silver grid lines; every other option
// keeps its default.
void gmSpreadSheetApplyMainFormOptions(TgmSpreadSheetOptionsView& view, TgmSpreadSheetOptionsBehavior& behavior);
