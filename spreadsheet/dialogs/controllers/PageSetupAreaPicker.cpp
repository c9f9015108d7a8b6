/*
 * Links the dialog's range boxes to the sheet's selection. Enter stores the target, forces the
 * matching selection mode and shows the box's area in the sheet; SelectionText reads the selection
 * back as a reference. Leave and the destructor release the forced mode. Each access to the sheet
 * first checks FSheet, so after Detach the calls only change or read the picker's own state.
 */
#include "spreadsheet/dialogs/controllers/PageSetupAreaPicker.h"

#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/view/TableViewController.h"

TgmSpreadSheetPageSetupAreaPicker::TgmSpreadSheetPageSetupAreaPicker(TgmSpreadSheetTableView* ASheet,
                                                                     bool AR1C1ReferenceStyle)
    : FSheet(ASheet), FR1C1ReferenceStyle(AR1C1ReferenceStyle)
{
}

TgmSpreadSheetPageSetupAreaPicker::~TgmSpreadSheetPageSetupAreaPicker()
{
    // Covers a picker destroyed while a box is still the target, which would otherwise leave the
    // sheet forced to that box's mode.
    SetForcedSelectionMode(smNone);
}

TgmSpreadSheetTableViewSelectionMode TgmSpreadSheetPageSetupAreaPicker::SelectionModeOf(TTarget ATarget)
{
    switch (ATarget) {
    case ptPrintArea:
        return smCells;
    case ptRowsToRepeat:
        return smRows;
    case ptColumnsToRepeat:
        return smColumns;
    default:
        return smNone;
    }
}

void TgmSpreadSheetPageSetupAreaPicker::SetForcedSelectionMode(TgmSpreadSheetTableViewSelectionMode AMode) const
{
    if (!FSheet)
        return;
    // A sheet whose controller is null or of another type is left without a forced mode.
    if (auto* controller = dynamic_cast<TgmSpreadSheetTableViewController*>(FSheet->Controller()))
        controller->SetForcedSelectionMode(AMode);
}

void TgmSpreadSheetPageSetupAreaPicker::Enter(TTarget ATarget, const QString& AText)
{
    FTarget = ATarget;
    SetForcedSelectionMode(SelectionModeOf(ATarget));
    if (!FSheet)
        return;
    TgmSpreadSheetTableViewSelection* selection = FSheet->Selection();
    TRect area;
    const QString text = AText.trimmed();
    // An empty text and one that does not parse end the same way, with nothing selected.
    if (!text.isEmpty() && gmSpreadSheetTryParseAreaReference(text, FR1C1ReferenceStyle, area))
        selection->Add(area);
    else
        selection->Clear();
}

void TgmSpreadSheetPageSetupAreaPicker::Leave()
{
    // Must come before FTarget is reset, because IsCompact answers false without a target.
    if (IsCompact() || FTarget == ptNone)
        return;
    FTarget = ptNone;
    SetForcedSelectionMode(smNone);
    if (FSheet)
        FSheet->Selection()->Clear();
}

bool TgmSpreadSheetPageSetupAreaPicker::IsCompact() const
{
    return FTarget != ptNone && (FViewMode == psdvmCompact || FSheetSelectionMode != smNone);
}

QString TgmSpreadSheetPageSetupAreaPicker::SelectionText() const
{
    if (!FSheet || FSheet->Selection()->Count() == 0)
        return QString();
    const TgmSpreadSheetTableViewSelection* selection = FSheet->Selection();
    // The area at the highest index is the one reported when several are selected.
    return gmSpreadSheetAreaReferenceToString(selection->Items(selection->Count() - 1), FR1C1ReferenceStyle);
}
