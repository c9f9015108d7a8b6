#pragma once
// The kinds of undo steps. They differ only in their caption, the text shown
// for the step ("Undo Paste Cells"), except the insert-cells step.

#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/history/History.h"

struct TuiResourceString;

// An action kind: the base action with the caption ACaption.
template <const TuiResourceString& ACaption>
class TgmSpreadSheetHistoryCaptionedAction : public TgmSpreadSheetHistoryAction
{
public:
    using TgmSpreadSheetHistoryAction::TgmSpreadSheetHistoryAction;

    static std::unique_ptr<TgmSpreadSheetHistoryAction> Create(TgmSpreadSheetHistory* AHistory)
    {
        return std::make_unique<TgmSpreadSheetHistoryCaptionedAction>(AHistory);
    }

    QString Description() const override { return ACaption.Text(); }
};

using TgmSpreadSheetHistoryEditCellAction = TgmSpreadSheetHistoryCaptionedAction<sgmActionCellEditing>;
using TgmSpreadSheetHistoryEditCommentAction = TgmSpreadSheetHistoryCaptionedAction<sgmActionEditComment>;
using TgmSpreadSheetHistoryExpandGroupAction = TgmSpreadSheetHistoryCaptionedAction<sgmActionExpandCollapseGroup>;
using TgmSpreadSheetHistoryMergeCellsAction = TgmSpreadSheetHistoryCaptionedAction<sgmActionCellsMerge>;
using TgmSpreadSheetHistoryClearCellsAction = TgmSpreadSheetHistoryCaptionedAction<sgmActionClearCells>;
using TgmSpreadSheetHistoryDeleteCellsAction = TgmSpreadSheetHistoryCaptionedAction<sgmActionDeleteCells>;
using TgmSpreadSheetHistoryDeleteCommentsAction = TgmSpreadSheetHistoryCaptionedAction<sgmActionDeleteComment>;
using TgmSpreadSheetHistoryFillCellsAction = TgmSpreadSheetHistoryCaptionedAction<sgmActionFillCells>;
using TgmSpreadSheetHistoryMoveCellsAction = TgmSpreadSheetHistoryCaptionedAction<sgmActionMoveCells>;
using TgmSpreadSheetHistoryFormatCellAction = TgmSpreadSheetHistoryCaptionedAction<sgmActionFormatCells>;
using TgmSpreadSheetHistoryReplaceAction = TgmSpreadSheetHistoryCaptionedAction<sgmActionReplace>;
using TgmSpreadSheetHistorySortingAction = TgmSpreadSheetHistoryCaptionedAction<sgmActionSortCells>;
using TgmSpreadSheetHistoryCutToClipboardAction = TgmSpreadSheetHistoryCaptionedAction<sgmActionCutCells>;
using TgmSpreadSheetHistoryPasteFromClipboardAction = TgmSpreadSheetHistoryCaptionedAction<sgmActionPasteCells>;
using TgmSpreadSheetHistoryAddGroupAction = TgmSpreadSheetHistoryCaptionedAction<sgmActionAddGroup>;
using TgmSpreadSheetHistoryChangeGroupAction = TgmSpreadSheetHistoryCaptionedAction<sgmActionChangeGroup>;
using TgmSpreadSheetHistoryDeleteGroupAction = TgmSpreadSheetHistoryCaptionedAction<sgmActionDeleteGroup>;
using TgmSpreadSheetHistoryDragAndDropAction = TgmSpreadSheetHistoryCaptionedAction<sgmActionDragAndDrop>;
using TgmSpreadSheetHistoryChangeRowColumnItemAction = TgmSpreadSheetHistoryCaptionedAction<sgmActionChangeRowColumn>;
using TgmSpreadSheetHistoryChangeContainerAction = TgmSpreadSheetHistoryCaptionedAction<sgmActionChangeContainer>;
using TgmSpreadSheetHistoryChangeConditionalFormattingAction =
    TgmSpreadSheetHistoryCaptionedAction<sgmActionChangeConditionalFormatting>;
using TgmSpreadSheetHistoryChangePrintingOptionsAction =
    TgmSpreadSheetHistoryCaptionedAction<sgmActionChangePrintingOptions>;
using TgmSpreadSheetHistoryCreateDefinedNameAction = TgmSpreadSheetHistoryCaptionedAction<sgmActionCreateDefinedName>;
using TgmSpreadSheetHistoryAutoFillAction = TgmSpreadSheetHistoryCaptionedAction<sgmActionAutoFill>;
using TgmSpreadSheetHistoryChangeHyperlinkAction = TgmSpreadSheetHistoryCaptionedAction<sgmActionChangeHyperlink>;

// Inserting cells keeps no style changes: the shifted cells bring their
// styles along, and putting old styles back on undo would put them on the
// wrong cells. Refused commands are dropped. The styles that merged areas
// give their cells in their new places are the exception: they are recorded
// after the shift, where the cells stand, and nothing works them out again
// on redo.
class TgmSpreadSheetHistoryInsertCellsAction : public TgmSpreadSheetHistoryCaptionedAction<sgmActionInsertCells>
{
public:
    using TgmSpreadSheetHistoryCaptionedAction::TgmSpreadSheetHistoryCaptionedAction;

    static std::unique_ptr<TgmSpreadSheetHistoryAction> Create(TgmSpreadSheetHistory* AHistory)
    {
        return std::make_unique<TgmSpreadSheetHistoryInsertCellsAction>(AHistory);
    }

    // Refuses style changes (and so cell deletions, which restore a style)
    // unless they are kept for now.
    bool AcceptCommand(const TgmSpreadSheetHistoryCustomCommand& ACommand) const override;
    void SetKeepStyleChanges(bool AValue) { FKeepStyleChanges = AValue; }

private:
    bool FKeepStyleChanges = false;
};
