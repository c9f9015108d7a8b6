// Cell hints.
#include "spreadsheet/view/CellHintController.h"

#include "spreadsheet/model/base/DialogMessages.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/CellViewInfo.h"
#include "spreadsheet/view/TableViewController.h"
#include "spreadsheet/view/ViewInfo.h"

TgmSpreadSheetCellHintController::TgmSpreadSheetCellHintController(TgmSpreadSheetTableViewController* AOwner)
    : FOwner(AOwner)
{
}

TgmSpreadSheetCellHintController::~TgmSpreadSheetCellHintController() = default;

TgmSpreadSheetViewTimer* TgmSpreadSheetCellHintController::DelayTimer()
{
    if (!FDelayTimer) {
        FDelayTimer = FOwner->Control()->CreateTimer();
        FDelayTimer->OnTimer = [this] { DelayTimerFired(); };
    }
    return FDelayTimer.get();
}

void TgmSpreadSheetCellHintController::DelayTimerFired()
{
    // The target may have gone meanwhile (deleted, or the sheet changed).
    if (FTargetRow < 0 || !FOwner->TableView()->Hyperlinks()->FindItem(FTargetRow, FTargetColumn)) {
        Hide();
        return;
    }
    FHintVisible = true;
    if (FOwner->Control()->OnShowCellHint)
        FOwner->Control()->OnShowCellHint(FHintText);
}

void TgmSpreadSheetCellHintController::Show(TgmSpreadSheetTableViewCellViewInfo* ACellViewInfo)
{
    if (FLockHintCount > 0)
        return;
    if (!ACellViewInfo) {
        Hide();
        return;
    }
    const int row = ACellViewInfo->Row();
    const int column = ACellViewInfo->Column();
    // The same target keeps its pending or shown hint.
    if (row == FTargetRow && column == FTargetColumn)
        return;
    Hide();
    TgmSpreadSheetHyperlink* hyperlink = FOwner->TableView()->Hyperlinks()->FindItem(row, column);
    if (!hyperlink)
        return;
    QString text = hyperlink->ScreenTip();
    if (text.isEmpty()) {
        QString value = hyperlink->Value();
        if (value.startsWith(QLatin1Char('=')))
            value.remove(0, 1);
        text = sgmDefaultHyperlinkScreenTip.Text().replace(QStringLiteral("%s"), value);
    }
    FTargetRow = row;
    FTargetColumn = column;
    FHintText = text;
    DelayTimer()->Start(FOwner->Control()->HintPause());
}

void TgmSpreadSheetCellHintController::Hide()
{
    if (FDelayTimer)
        FDelayTimer->Stop();
    FHintText.clear();
    FTargetRow = -1;
    FTargetColumn = -1;
    if (!FHintVisible)
        return;
    FHintVisible = false;
    if (FOwner->Control()->OnShowCellHint)
        FOwner->Control()->OnShowCellHint(QString());
}

void TgmSpreadSheetCellHintController::LockHint()
{
    Hide();
    ++FLockHintCount;
}

void TgmSpreadSheetCellHintController::UnlockHint()
{
    if (FLockHintCount > 0)
        --FLockHintCount;
}
