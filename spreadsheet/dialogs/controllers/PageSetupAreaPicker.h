#pragma once
// Picking the print area and the rows and columns to repeat by selecting
// cells in the sheet while the Page Setup dialog is open.
//
// Entering one of the three range boxes makes it the target: the sheet's
// mouse selection is forced to the box's kind (cells, whole rows, whole
// columns) and the sheet selects what the box names (or nothing). Leaving
// the box lets go. While the user drags a selection (auto view) or after
// the box's collapse button (compact view), the dialog shrinks to one
// read-only box that follows the selection; expanding again types that
// reference back into the target box.
//
// The picker holds no widgets, so that tests drive it with a sheet alone;
// the form shows what it answers.

#include "spreadsheet/model/base/Listeners.h"

#include <QString>

class TgmSpreadSheetTableView;

class TgmSpreadSheetPageSetupAreaPicker
{
public:
    enum TTarget : qint8 { ptNone = -1, ptPrintArea, ptRowsToRepeat, ptColumnsToRepeat };
    enum TViewMode : quint8 { psdvmAuto, psdvmCompact };

    TgmSpreadSheetPageSetupAreaPicker(TgmSpreadSheetTableView* ASheet, bool AR1C1ReferenceStyle);
    // Lets the sheet's mouse selection go back to normal.
    ~TgmSpreadSheetPageSetupAreaPicker();
    TgmSpreadSheetPageSetupAreaPicker(const TgmSpreadSheetPageSetupAreaPicker&) = delete;
    TgmSpreadSheetPageSetupAreaPicker& operator=(const TgmSpreadSheetPageSetupAreaPicker&) = delete;

    // The selection mode that picking for a box uses.
    static TgmSpreadSheetTableViewSelectionMode SelectionModeOf(TTarget ATarget);

    TTarget Target() const { return FTarget; }
    // A box with the text AText is entered.
    void Enter(TTarget ATarget, const QString& AText);
    // The target box is left (ignored while compact, when the focus moves
    // to the area selector).
    void Leave();
    // The sheet is gone: nothing of it is touched again.
    void Detach() { FSheet = nullptr; }

    TViewMode ViewMode() const { return FViewMode; }
    void SetViewMode(TViewMode AValue) { FViewMode = AValue; }
    // The sheet reports the selection gesture under way (smNone when none).
    void SetSheetSelectionMode(TgmSpreadSheetTableViewSelectionMode AValue) { FSheetSelectionMode = AValue; }
    // A target exists and either the view is compact or, in the auto view,
    // the user is dragging a selection.
    bool IsCompact() const;

    // The reference of the selection's active area as the boxes write it;
    // empty without a selection.
    QString SelectionText() const;

private:
    void SetForcedSelectionMode(TgmSpreadSheetTableViewSelectionMode AMode) const;

    TgmSpreadSheetTableView* FSheet;
    bool FR1C1ReferenceStyle;
    TTarget FTarget = ptNone;
    TViewMode FViewMode = psdvmAuto;
    TgmSpreadSheetTableViewSelectionMode FSheetSelectionMode = smNone;
};
