// Cell hints.
#include "spreadsheet/view/CellHintController.h"

#include "platform/Localizer.h"
#include "spreadsheet/formats/text/TextFormatMessages.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Containers.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/CellViewInfo.h"
#include "spreadsheet/view/TableViewController.h"
#include "spreadsheet/view/ViewInfo.h"
#include "spreadsheet/view/ViewMessages.h"

#include <utility>

namespace {

// A screen tip is used as it stands. Without one, the link's value goes in place of the "%s" in
// the pattern, less one leading "=", so "=Sheet2!A1" is shown as "Sheet2!A1".
QString LinkHintText(const TgmSpreadSheetHyperlink& ALink, const TuiResourceString& APattern)
{
    QString text = ALink.ScreenTip();
    if (!text.isEmpty())
        return text;
    QString value = ALink.Value();
    if (value.startsWith(QLatin1Char('=')))
        value.remove(0, 1);
    return APattern.Text().replace(QStringLiteral("%s"), value);
}

} // namespace

TgmSpreadSheetCellHintController::TgmSpreadSheetCellHintController(TgmSpreadSheetTableViewController* AOwner)
    : FOwner(AOwner)
{
}

TgmSpreadSheetCellHintController::~TgmSpreadSheetCellHintController() = default;

TgmSpreadSheetViewTimer* TgmSpreadSheetCellHintController::DelayTimer()
{
    // The timer is created on first use. Its callback captures this, which holds because the
    // controller owns the timer.
    if (!FDelayTimer) {
        FDelayTimer = FOwner->Control()->CreateTimer();
        FDelayTimer->OnTimer = [this] { DelayTimerFired(); };
    }
    return FDelayTimer.get();
}

QString TgmSpreadSheetCellHintController::HyperlinkHintText(bool AForContainer) const
{
    TgmSpreadSheetTableView* sheet = FOwner->TableView();
    if (AForContainer) {
        TgmSpreadSheetContainers* containers = sheet->Containers();
        // FTargetContainer may point to an object deleted since it was stored, so the list is
        // searched for the pointer before anything is read through it. The order of the two tests
        // matters.
        if (containers->IndexOf(FTargetContainer) < 0 || !FTargetContainer->Hyperlink())
            return QString();
        return LinkHintText(*FTargetContainer->Hyperlink(), sgmDefaultHyperlinkShortScreenTip);
    }
    TgmSpreadSheetHyperlink* hyperlink = sheet->Hyperlinks()->FindItem(FTargetRow, FTargetColumn);
    return hyperlink ? LinkHintText(*hyperlink, sgmDefaultHyperlinkScreenTip) : QString();
}

void TgmSpreadSheetCellHintController::DelayTimerFired()
{
    TgmSpreadSheetTableView* sheet = FOwner->TableView();
    // The target may have gone meanwhile (deleted, or the sheet changed).
    if (FTargetKind == htComment) {
        // The comment is looked up again by row and column, as no pointer to it was kept. One made
        // visible during the pause needs no hint.
        TgmSpreadSheetCommentContainer* comment = sheet->Containers()->FindCommentContainer(FTargetRow, FTargetColumn);
        if (!comment || comment->Visible()) {
            Hide();
            return;
        }
        FHintVisible = true;
        if (!FOwner->Control()->DoCommentShow(comment))
            sheet->Containers()->SetHinted(comment);
        return;
    }
    // The text is built afresh, so a link edited during the pause shows its present value and a
    // removed one ends the target.
    const QString text = HyperlinkHintText(FTargetKind == htContainerHyperlink);
    if (text.isEmpty()) {
        Hide();
        return;
    }
    FHintText = text;
    FHintVisible = true;
    if (FOwner->Control()->OnShowCellHint)
        FOwner->Control()->OnShowCellHint(FHintText);
}

void TgmSpreadSheetCellHintController::StartTarget(TTargetKind AKind, const QString& AText)
{
    // Callers must store the row and column or the container first, and after their call of Hide,
    // which resets them.
    FTargetKind = AKind;
    FHintText = AText;
    DelayTimer()->Start(FOwner->Control()->HintPause());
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
    if ((FTargetKind == htCellHyperlink || FTargetKind == htComment) && row == FTargetRow && column == FTargetColumn)
        return;
    // Hide sets the target fields back to -1, so it has to run before the new row and column are
    // stored.
    Hide();
    TgmSpreadSheetTableView* sheet = FOwner->TableView();
    FTargetRow = row;
    FTargetColumn = column;
    // A hidden comment wins over a hyperlink in the same cell.
    if (TgmSpreadSheetCommentContainer* comment = sheet->Containers()->FindCommentContainer(row, column);
        comment && !comment->Visible()) {
        StartTarget(htComment, QString());
        return;
    }
    const QString text = HyperlinkHintText(false);
    if (text.isEmpty()) {
        // HyperlinkHintText reads the target fields, so they had to be set before it was known
        // that there is nothing to show. They are cleared again and the kind stays htNone.
        FTargetRow = -1;
        FTargetColumn = -1;
        return;
    }
    StartTarget(htCellHyperlink, text);
}

void TgmSpreadSheetCellHintController::ShowForContainer(TgmSpreadSheetContainer* AContainer)
{
    if (FLockHintCount > 0)
        return;
    if (FTargetKind == htContainerHyperlink && FTargetContainer == AContainer)
        return;
    Hide();
    // Stored before the text is asked for, because HyperlinkHintText(true) takes the container
    // from this field.
    FTargetContainer = AContainer;
    const QString text = HyperlinkHintText(true);
    if (text.isEmpty()) {
        FTargetContainer = nullptr;
        return;
    }
    StartTarget(htContainerHyperlink, text);
}

void TgmSpreadSheetCellHintController::Hide()
{
    if (FDelayTimer)
        FDelayTimer->Stop();
    // The target is reset before the control is called, with its kind and place kept in locals for
    // the clean-up below. A hint still pending ends at the FHintVisible test, as nothing has to be
    // taken down.
    const TTargetKind kind = std::exchange(FTargetKind, htNone);
    const int row = std::exchange(FTargetRow, -1);
    const int column = std::exchange(FTargetColumn, -1);
    FHintText.clear();
    FTargetContainer = nullptr;
    if (!std::exchange(FHintVisible, false))
        return;
    TgmSpreadSheetTableView* sheet = FOwner->TableView();
    if (kind == htComment) {
        TgmSpreadSheetContainers* containers = sheet->Containers();
        // The hinted state is cleared even if the comment has since been deleted; DoCommentHide
        // needs one that still exists.
        containers->SetHinted(nullptr);
        if (TgmSpreadSheetCommentContainer* comment = containers->FindCommentContainer(row, column))
            FOwner->Control()->DoCommentHide(comment);
        return;
    }
    // An empty text tells the view side to take the hint down.
    if (FOwner->Control()->OnShowCellHint)
        FOwner->Control()->OnShowCellHint(QString());
}

void TgmSpreadSheetCellHintController::LockHint()
{
    Hide();
    // Locks nest: after two calls of LockHint, hints return with the second UnlockHint.
    ++FLockHintCount;
}

void TgmSpreadSheetCellHintController::UnlockHint()
{
    // A surplus unlock is ignored, so the count cannot go below zero and cancel a later lock.
    if (FLockHintCount > 0)
        --FLockHintCount;
}
