/*
 * Turns each change reported by the model into a command object and hands it to the history, which
 * takes ownership. The Begin methods open an action of the fitting class, and the Add methods put
 * commands into the history. Most commands are complete once constructed, but a group's change of
 * parent needs its place both before and after the move, so a small helper object holds that
 * command until the move is finished.
 */
#include "spreadsheet/model/history/HistoryRecorder.h"

#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/history/HistoryCellCommands.h"
#include "spreadsheet/model/history/HistoryCommands.h"
#include "spreadsheet/model/history/HistoryGroupCommands.h"
#include "spreadsheet/model/history/HistoryRuleCommands.h"

// --- cells ------------------------------------------------------------------------------------

void TgmSpreadSheetRecordingHistory::AddChangeCellCommand(TgmSpreadSheetCell& ACell)
{
    // None of the Add methods in this class asks CanAddCommand before building its command.
    AddCommand(std::make_unique<TgmSpreadSheetHistoryChangeCellCommand>(ACell));
}

void TgmSpreadSheetRecordingHistory::AddChangeCellStyleCommand(TgmSpreadSheetCell& ACell)
{
    // The command class is shared with AddChangeStyleCommand, which passes it a row or column item
    // instead of a cell.
    AddCommand(std::make_unique<TgmSpreadSheetHistoryChangeCellStyleCommand>(ACell));
}

void TgmSpreadSheetRecordingHistory::AddCreateCellCommand(TgmSpreadSheetTableView& AView, int ARow, int AColumn)
{
    // The cell is named by view and position, not by a cell object as in the other cell methods.
    AddCommand(std::make_unique<TgmSpreadSheetHistoryCreateCellCommand>(AView, ARow, AColumn));
}

void TgmSpreadSheetRecordingHistory::AddDeleteCellCommand(TgmSpreadSheetCell& ACell)
{
    // Called while the cell still exists, because the command is constructed from it.
    AddCommand(std::make_unique<TgmSpreadSheetHistoryDeleteCellCommand>(ACell));
}

// --- merged areas --------------------------------------------------------------------------

void TgmSpreadSheetRecordingHistory::BeginMergeCellsAction()
{
    // Closed by EndMergeCellsAction, which ends the action as not canceled.
    BeginAction<TgmSpreadSheetHistoryMergeCellsAction>();
}

void TgmSpreadSheetRecordingHistory::AddMergeCellsCommand(TgmSpreadSheetMergedCell* ACell, const TRect& AArea)
{
    // Without the list a removed area cannot be found again; the list names
    // itself through the other overload.
    if (ACell)
        AddMergeCellsCommand(*ACell->Owner(), ACell, AArea);
}

void TgmSpreadSheetRecordingHistory::AddMergeCellsCommand(TgmSpreadSheetMergedCellList& AList,
                                                          TgmSpreadSheetMergedCell* ACell, const TRect& AArea)
{
    // ACell may be null here, as AList already tells which list the area belongs to.
    AddCommand(std::make_unique<TgmSpreadSheetHistoryMergeCellsCommand>(AList, ACell, AArea));
}

// --- rows and columns ------------------------------------------------------------------------

void TgmSpreadSheetRecordingHistory::BeginChangeRowColumnItemAction()
{
    // Has no End method of its own: the shared EndAction closes it, and its argument tells whether
    // the action was canceled.
    BeginAction<TgmSpreadSheetHistoryChangeRowColumnItemAction>();
}

void TgmSpreadSheetRecordingHistory::AddChangeItemCommand(TgmSpreadSheetTableItem& AItem)
{
    AddCommand(std::make_unique<TgmSpreadSheetHistoryChangeItemCommand>(AItem));
}

void TgmSpreadSheetRecordingHistory::AddDeleteItemCommand(TgmSpreadSheetTableItem& AItem)
{
    // The item must still exist at this point, as the command is constructed from it.
    AddCommand(std::make_unique<TgmSpreadSheetHistoryDeleteItemCommand>(AItem));
}

void TgmSpreadSheetRecordingHistory::AddChangeStyleCommand(TgmSpreadSheetTableItem& AItem)
{
    AddCommand(std::make_unique<TgmSpreadSheetHistoryChangeCellStyleCommand>(AItem));
}

void TgmSpreadSheetRecordingHistory::AddChangeHiddenRunsCommand(TgmSpreadSheetTableItems& AItems, qint32 AStart,
                                                                qint32 AFinish)
{
    // Covers a span of items with one command, rather than one command for each item.
    AddCommand(std::make_unique<TgmSpreadSheetHistoryChangeHiddenRunsCommand>(AItems, AStart, AFinish));
}

// --- outline groups ------------------------------------------------------------------------

namespace {

// A group's move in progress: the command waits for the group's new place
// and is recorded then.
class TGroupParentChange : public IgmSpreadSheetGroupParentChange
{
public:
    // Must be constructed before the group moves: the command copies the group's path and range
    // here, and the old path cannot be read afterwards.
    TGroupParentChange(TgmSpreadSheetHistory* AHistory, TgmSpreadSheetTableItemGroup& AGroup)
        : FHistory(AHistory), FCommand(std::make_unique<TgmSpreadSheetHistoryChangeGroupParentCommand>(AGroup))
    {
        FCommand->Changing(AGroup);
    }

    // Called once the group is in its new place. If the object is destroyed without this call, the
    // command goes with it and nothing is recorded.
    void Finish(TgmSpreadSheetTableItemGroup& AGroup) override
    {
        // Recording moves the command out, so a second call finds null and adds nothing.
        if (!FCommand)
            return;
        // The new path has to be in the command before the history takes it over.
        FCommand->Changed(AGroup);
        FHistory->AddCommand(std::move(FCommand));
    }

private:
    // Not owned; the history must outlive the move.
    TgmSpreadSheetHistory* FHistory;
    std::unique_ptr<TgmSpreadSheetHistoryChangeGroupParentCommand> FCommand;
};

} // namespace

void TgmSpreadSheetRecordingHistory::BeginGroupAction(TgmSpreadSheetGroupActionKind AKind)
{
    // An unlisted kind is treated as a plain change of a group. EndGroupAction closes the action
    // whichever kind was opened.
    switch (AKind) {
    case gakAddGroup:
        BeginAction<TgmSpreadSheetHistoryAddGroupAction>();
        break;
    case gakDeleteGroup:
        BeginAction<TgmSpreadSheetHistoryDeleteGroupAction>();
        break;
    case gakExpandGroup:
        BeginAction<TgmSpreadSheetHistoryExpandGroupAction>();
        break;
    case gakChangeGroup:
    default:
        BeginAction<TgmSpreadSheetHistoryChangeGroupAction>();
        break;
    }
}

void TgmSpreadSheetRecordingHistory::AddChangeGroupRangeCommand(TgmSpreadSheetTableItemGroup& AGroup)
{
    // Call this before the range changes: the command copies the start and finish the group has
    // now, and those are what undo sets.
    AddCommand(std::make_unique<TgmSpreadSheetHistoryChangeGroupRangeCommand>(AGroup));
}

std::unique_ptr<IgmSpreadSheetGroupParentChange> TgmSpreadSheetRecordingHistory::BeginChangeGroupParent(
    TgmSpreadSheetTableItemGroup& AGroup)
{
    // The caller owns the result and has to keep it until the move is done, then call Finish on
    // it.
    return std::make_unique<TGroupParentChange>(this, AGroup);
}

// --- conditional formatting ----------------------------------------------------------------

void TgmSpreadSheetRecordingHistory::BeginChangeConditionalFormattingAction()
{
    // Like the row and column action, this one is closed through the shared EndAction.
    BeginAction<TgmSpreadSheetHistoryChangeConditionalFormattingAction>();
}

void TgmSpreadSheetRecordingHistory::AddCreateRuleCommand(TgmSpreadSheetConditionalFormatting& AFormatting, TRule& ARule)
{
    // The rule must already be in the list, since the command reads its index and its record at
    // once.
    AddCommand(std::make_unique<TgmSpreadSheetHistoryCreateConditionalFormattingRuleCommand>(AFormatting, ARule));
}

void TgmSpreadSheetRecordingHistory::AddChangeRuleCommand(TgmSpreadSheetConditionalFormatting& AFormatting, TRule& ARule)
{
    // Has to run before the change, because the record saved now is the one undo loads.
    AddCommand(std::make_unique<TgmSpreadSheetHistoryChangeConditionalFormattingRuleCommand>(AFormatting, ARule));
}

void TgmSpreadSheetRecordingHistory::AddChangeRuleIndexCommand(TgmSpreadSheetConditionalFormatting& AFormatting,
                                                               int AOldIndex, int ANewIndex)
{
    // Only the two positions are kept; a change of priority leaves the rule's content alone.
    AddCommand(
        std::make_unique<TgmSpreadSheetHistoryChangeConditionalFormattingRuleIndexCommand>(AFormatting, AOldIndex, ANewIndex));
}

void TgmSpreadSheetRecordingHistory::AddDeleteRuleCommand(TgmSpreadSheetConditionalFormatting& AFormatting, TRule& ARule)
{
    // Has to run while the rule is still listed, so that its index and record can be read.
    AddCommand(std::make_unique<TgmSpreadSheetHistoryDeleteConditionalFormattingRuleCommand>(AFormatting, ARule));
}
