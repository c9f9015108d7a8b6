/*
 * Runs the zoom, frozen pane and protection commands. The zoom and freeze commands share their
 * work in a base class: a subclass supplies a zoom step, or a cell through FrozenCell, and the
 * base's DoExecute applies it. Zoom in, zoom out and unfreeze are enabled by the same sheet state
 * they change. The protection commands are checkable and take their mark from the model, both on a
 * state update and after running.
 */
#include "spreadsheet/actions/ViewActions.h"

#include "spreadsheet/actions/ActionMessages.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"

// ---------------------------------------------------------------------------
// Zoom

TgmSpreadSheetCustomZoomAction::TgmSpreadSheetCustomZoomAction(QObject* AOwner, int AStep)
    : TgmSpreadSheetAction(AOwner), FStep(AStep)
{
    FIsSelectionNeeded = false;
}

// A step is offered until the current zoom reaches the limit in its direction; the size of the
// step plays no part. A step of 0 has no limit, so the reset stays available even at 100%.
bool TgmSpreadSheetCustomZoomAction::IsEnabled()
{
    if (!TgmSpreadSheetAction::IsEnabled() || !FActiveTable)
        return false;
    const int zoom = FActiveTable->Options()->ZoomFactor();
    if (FStep > 0)
        return zoom < TgmSpreadSheetTableViewOptions::MaxZoomFactor;
    if (FStep < 0)
        return zoom > TgmSpreadSheetTableViewOptions::MinZoomFactor;
    return true;
}

// Needs a non-null FActiveTable, which IsEnabled checks. At 90 a step of 10 asks for 100 and a
// step of -10 for 80.
void TgmSpreadSheetCustomZoomAction::DoExecute()
{
    constexpr int DefaultZoom = 100;
    TgmSpreadSheetTableViewOptions* options = FActiveTable->Options();
    options->SetZoomFactor(FStep == 0 ? DefaultZoom : options->ZoomFactor() + FStep);
}

TgmSpreadSheetZoomIn::TgmSpreadSheetZoomIn(QObject* AOwner) : TgmSpreadSheetCustomZoomAction(AOwner, 10)
{
    SetDefaultTexts(&sgmSpreadSheetActionZoomInCaption, &sgmSpreadSheetActionZoomInHint);
}

TgmSpreadSheetZoomOut::TgmSpreadSheetZoomOut(QObject* AOwner) : TgmSpreadSheetCustomZoomAction(AOwner, -10)
{
    SetDefaultTexts(&sgmSpreadSheetActionZoomOutCaption, &sgmSpreadSheetActionZoomOutHint);
}

TgmSpreadSheetZoomDefault::TgmSpreadSheetZoomDefault(QObject* AOwner) : TgmSpreadSheetCustomZoomAction(AOwner, 0)
{
    SetDefaultTexts(&sgmSpreadSheetActionZoomDefaultCaption, &sgmSpreadSheetActionZoomDefaultHint);
}

// ---------------------------------------------------------------------------
// Frozen panes

TgmSpreadSheetCustomFreezeAction::TgmSpreadSheetCustomFreezeAction(QObject* AOwner) : TgmSpreadSheetAction(AOwner)
{
    FIsSelectionNeeded = false;
}

void TgmSpreadSheetCustomFreezeAction::DoExecute()
{
    if (!FActiveTable)
        return;
    // In the point x is the column and y the row, while FreezePanes takes the row first.
    const QPoint cell = FrozenCell();
    // Opened before the panes change and closed on return, so the change falls inside this history
    // action.
    TgmSpreadSheetHistoryActionScope action(History(), &TgmSpreadSheetHistoryChangeRowColumnItemAction::Create);
    FActiveTable->FreezePanes(cell.y(), cell.x());
}

TgmSpreadSheetFreezePanes::TgmSpreadSheetFreezePanes(QObject* AOwner) : TgmSpreadSheetCustomFreezeAction(AOwner)
{
    // Replaces the base's false, because FrozenCell reads FActiveSelection.
    FIsSelectionNeeded = true;
    SetDefaultTexts(&sgmSpreadSheetActionFreezePanesCaption, &sgmSpreadSheetActionFreezePanesHint);
}

QPoint TgmSpreadSheetFreezePanes::FrozenCell() const
{
    const int row = FActiveSelection->FocusedRow();
    const int column = FActiveSelection->FocusedColumn();
    // C5 (row 4, column 2) gives column 1 and row 3 as the last frozen ones. B1 gives column 0 and
    // row -1, so just the first column freezes. A1 would give -1 twice, which means unfreeze, so
    // it takes the midpoint instead: columns 0 to 10 and rows 0 to 20 give column 5 and row 10.
    if (row > 0 || column > 0)
        return QPoint(column - 1, row - 1);
    return QPoint((FActiveTable->LeftColumn() + FActiveTable->RightColumn()) / 2,
                  (FActiveTable->TopRow() + FActiveTable->BottomRow()) / 2);
}

TgmSpreadSheetFreezeTopRow::TgmSpreadSheetFreezeTopRow(QObject* AOwner) : TgmSpreadSheetCustomFreezeAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionFreezeTopRowCaption, &sgmSpreadSheetActionFreezeTopRowHint);
}

QPoint TgmSpreadSheetFreezeTopRow::FrozenCell() const
{
    return QPoint(-1, FActiveTable->TopRow());
}

TgmSpreadSheetFreezeFirstColumn::TgmSpreadSheetFreezeFirstColumn(QObject* AOwner)
    : TgmSpreadSheetCustomFreezeAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionFreezeFirstColumnCaption, &sgmSpreadSheetActionFreezeFirstColumnHint);
}

QPoint TgmSpreadSheetFreezeFirstColumn::FrozenCell() const
{
    return QPoint(FActiveTable->LeftColumn(), -1);
}

TgmSpreadSheetUnfreezePanes::TgmSpreadSheetUnfreezePanes(QObject* AOwner) : TgmSpreadSheetCustomFreezeAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionUnfreezePanesCaption, &sgmSpreadSheetActionUnfreezePanesHint);
}

bool TgmSpreadSheetUnfreezePanes::IsEnabled()
{
    // One frozen direction is enough; -1 in both leaves nothing to unfreeze.
    return TgmSpreadSheetCustomFreezeAction::IsEnabled() && FActiveTable &&
           (FActiveTable->FrozenRow() != -1 || FActiveTable->FrozenColumn() != -1);
}

// ---------------------------------------------------------------------------
// Protection

TgmSpreadSheetProtectSheet::TgmSpreadSheetProtectSheet(QObject* AOwner) : TgmSpreadSheetAction(AOwner)
{
    FIsSelectionNeeded = false;
    setCheckable(true);
    SetDefaultTexts(&sgmSpreadSheetActionProtectSheetCaption, &sgmSpreadSheetActionProtectSheetHint);
}

void TgmSpreadSheetProtectSheet::DoUpdateState()
{
    TgmSpreadSheetAction::DoUpdateState();
    setChecked(FActiveTable && FActiveTable->IsProtected());
}

void TgmSpreadSheetProtectSheet::DoResetState()
{
    TgmSpreadSheetAction::DoResetState();
    setChecked(false);
}

void TgmSpreadSheetProtectSheet::DoExecute()
{
    if (!FActiveTable)
        return;
    // Qt flips a checkable action before triggering it, so isChecked() is already the state the
    // user asks for.
    if (isChecked())
        FActiveTable->Protect();
    else
        FActiveTable->Unprotect();
    // Either call may leave the protection as it was, so the mark is read back from the sheet;
    // otherwise it would show the request and not the result.
    setChecked(FActiveTable->IsProtected());
}

TgmSpreadSheetProtectWorkbook::TgmSpreadSheetProtectWorkbook(QObject* AOwner) : TgmSpreadSheetAction(AOwner)
{
    FIsSelectionNeeded = false;
    setCheckable(true);
    SetDefaultTexts(&sgmSpreadSheetActionProtectWorkbookCaption, &sgmSpreadSheetActionProtectWorkbookHint);
}

void TgmSpreadSheetProtectWorkbook::DoUpdateState()
{
    TgmSpreadSheetAction::DoUpdateState();
    setChecked(SpreadSheet() && SpreadSheet()->OptionsProtection()->Protected());
}

void TgmSpreadSheetProtectWorkbook::DoResetState()
{
    TgmSpreadSheetAction::DoResetState();
    setChecked(false);
}

void TgmSpreadSheetProtectWorkbook::DoExecute()
{
    TgmCustomSpreadSheet* book = SpreadSheet();
    if (isChecked())
        book->Protect();
    else
        book->Unprotect();
    setChecked(book->OptionsProtection()->Protected());
}
