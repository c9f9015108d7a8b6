#include "spreadsheet/model/history/History.h"

#include "platform/Exception.h"
#include "platform/ScopeExit.h"
#include "platform/Stream.h"
#include "spreadsheet/model/CustomView.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/TableView.h"

#include <QBuffer>
#include <algorithm>
#include <exception>

namespace {

TgmSpreadSheetTableViewSelection* SelectionOf(TgmSpreadSheetCustomView* AView)
{
    auto* provider = dynamic_cast<IgmSpreadSheetSelectionProvider*>(AView);
    return provider ? provider->GetSelection() : nullptr;
}

// Runs AStep and keeps the first failure in AFailure instead of raising: the
// "finally" steps of undo and redo must all run even when one of them fails.
template <typename F>
void RunKeepingFailure(std::exception_ptr& AFailure, F&& AStep)
{
    try {
        AStep();
    } catch (...) {
        if (!AFailure)
            AFailure = std::current_exception();
    }
}

} // namespace

QByteArray gmSpreadSheetHistoryWriteSnapshot(const std::function<void(TuiWriter&)>& AWrite)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    TuiWriter writer(&buffer, gmSpreadSheetHistoryStreamVersion);
    AWrite(writer);
    return data;
}

void gmSpreadSheetHistoryReadSnapshot(const QByteArray& AData, const std::function<void(TuiReader&)>& ARead)
{
    QByteArray data = AData;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TuiReader reader(&buffer, gmSpreadSheetHistoryStreamVersion);
    ARead(reader);
}

// --- command ------------------------------------------------------------------------------

TgmSpreadSheetCustomView* TgmSpreadSheetHistoryCustomCommand::View() const
{
    return FOwner ? FOwner->View() : nullptr;
}

TgmSpreadSheetHistoryActionClass TgmSpreadSheetHistoryCustomCommand::ActionClass() const
{
    return &TgmSpreadSheetHistoryAction::Create;
}

// --- action -------------------------------------------------------------------------------

TgmSpreadSheetHistoryAction::TgmSpreadSheetHistoryAction(TgmSpreadSheetHistory* AHistory)
    : FHistory(AHistory),
      FModified(AHistory->SpreadSheet()->Modified()),
      FView(AHistory->SpreadSheet()->ActiveSheet()),
      FSerial(AHistory->FNextActionSerial++)
{
    FData = StoreSelection();
}

TgmSpreadSheetHistoryAction::~TgmSpreadSheetHistoryAction() = default;

TgmSpreadSheetHistoryCustomCommand* TgmSpreadSheetHistoryAction::Commands(int AIndex) const
{
    uiCheckIndex(AIndex, Count());
    return FCommands[size_t(AIndex)].get();
}

void TgmSpreadSheetHistoryAction::AddCommand(std::unique_ptr<TgmSpreadSheetHistoryCustomCommand> ACommand)
{
    // Initialised before it is appended: a command whose snapshot fails is
    // not left half-made in the action.
    ACommand->FOwner = this;
    ACommand->Initialize();
    FCommands.push_back(std::move(ACommand));
}

void TgmSpreadSheetHistoryAction::DoUndo()
{
    FHistory->SpreadSheet()->SetActiveSheet(FView);
    for (size_t i = FCommands.size(); i-- > 0;)
        FCommands[i]->Undo();
}

void TgmSpreadSheetHistoryAction::DoRedo()
{
    FHistory->SpreadSheet()->SetActiveSheet(FView);
    for (const auto& command : FCommands)
        command->Redo();
}

QByteArray TgmSpreadSheetHistoryAction::StoreSelection() const
{
    TgmSpreadSheetTableViewSelection* selection = SelectionOf(FView);
    if (!selection)
        return QByteArray();
    return gmSpreadSheetHistoryWriteSnapshot([selection](TuiWriter& AWriter) { selection->SaveToStream(AWriter); });
}

void TgmSpreadSheetHistoryAction::RestoreSelection(const QByteArray& AData) const
{
    TgmSpreadSheetTableViewSelection* selection = SelectionOf(FView);
    if (!selection || AData.isEmpty())
        return;
    gmSpreadSheetHistoryReadSnapshot(AData, [selection](TuiReader& AReader) { selection->LoadFromStream(AReader); });
    if (selection->FocusedRow() >= 0 && selection->FocusedColumn() >= 0)
        selection->View()->MakeVisible(selection->FocusedRow(), selection->FocusedColumn());
}

void TgmSpreadSheetHistoryAction::Undo()
{
    Swap(true);
}

void TgmSpreadSheetHistoryAction::Redo()
{
    Swap(false);
}

void TgmSpreadSheetHistoryAction::Swap(bool AUndo)
{
    TgmSpreadSheetHistory* history = FHistory;
    history->FCurrentAction = nullptr;
    const auto& list = AUndo ? history->FUndoActions : history->FRedoActions;
    if (list.empty() || list.back().get() != this)
        return;

    TgmCustomSpreadSheet* workbook = history->SpreadSheet();
    std::exception_ptr failure;
    workbook->BeginUpdate();
    history->SetInProcess(true);
    RunKeepingFailure(failure, [&] {
        const QByteArray after = StoreSelection();
        std::exception_ptr commandFailure;
        RunKeepingFailure(commandFailure, [&] {
            if (AUndo)
                DoUndo();
            else
                DoRedo();
            // The action changes lists only once all its commands ran: a
            // failed step stays where it was.
            history->MoveLastAction(AUndo);
        });
        // The selection from before the step comes back also when a command
        // failed; this action then keeps the selection from after it.
        RunKeepingFailure(commandFailure, [&] { RestoreSelection(FData); });
        FData = after;
        if (commandFailure)
            std::rethrow_exception(commandFailure);
    });
    history->SetInProcess(false);
    if (AUndo)
        workbook->SetModified(FModified);
    RunKeepingFailure(failure, [&] { workbook->EndUpdate(); });
    // The selection came back while the sheet was locked, where its change
    // is not told: the listeners (the status bar's address) hear it now.
    if (SelectionOf(FView))
        RunKeepingFailure(failure, [&] { FView->SelectionChanged(); });
    if (!AUndo)
        history->ApplySavePointAfterRedo();
    // Undone and redone actions only move between the lists; the limit can
    // bite after a redo when it was lowered below the redo actions. The
    // action just redone stays, so that it can be undone.
    if (!AUndo)
        history->CheckMaxActionCount(this);
    // A clear that waited for a step run on its own (not from the history's
    // Undo or Redo) happens now; it may free this action, so only locals are
    // used from here on.
    if (!history->InProcess())
        history->ApplyPendingClear();
    if (failure)
        std::rethrow_exception(failure);
}

// --- history ----------------------------------------------------------------------------

TgmSpreadSheetHistory::TgmSpreadSheetHistory(TgmCustomSpreadSheet* ASpreadSheet) : FSpreadSheet(ASpreadSheet)
{
}

TgmSpreadSheetHistory::~TgmSpreadSheetHistory()
{
    // The workbook is going: the lists are freed without telling it.
    FCurrentAction = nullptr;
    FOpenAction.reset();
    FRedoActions.clear();
    FUndoActions.clear();
}

bool TgmSpreadSheetHistory::IsLocked() const
{
    // Writing packs the sheets (drops items that hold nothing): no step of
    // the user's, and recording it would cut off the redo steps.
    return FLockCount > 0 || FSpreadSheet->IsDestroying() || FSpreadSheet->State().Contains(sssReading)
           || FSpreadSheet->State().Contains(sssWriting) || !FEnabled;
}

bool TgmSpreadSheetHistory::CanAddCommand() const
{
    // The values an array formula puts into its cells are results of a
    // calculation, not the user's changes: undo brings back the formula
    // and recalculation fills the cells again.
    const TgmSpreadSheetFormulaController* formulas = FSpreadSheet->FormulaController();
    return !IsLocked() && FInProcessRefCount == 0 && FUnrecordedCount == 0 &&
           !(formulas && formulas->ArrayFormulaFilling());
}

void TgmSpreadSheetHistory::Changed()
{
    FSpreadSheet->DoHistoryChanged();
}

bool TgmSpreadSheetHistory::ClearRedoActions()
{
    if (FRedoActions.empty())
        return false;
    FRedoActions.clear();
    return true;
}

void TgmSpreadSheetHistory::AddCommand(std::unique_ptr<TgmSpreadSheetHistoryCustomCommand> ACommand)
{
    if (!ACommand || !CanAddCommand())
        return;
    if (FCurrentAction && !FCurrentAction->AcceptCommand(*ACommand))
        return;
    if (!FCurrentAction || FActionLockCount == 0) {
        FCurrentAction = nullptr;
        if (!FUndoActions.empty()) {
            TgmSpreadSheetHistoryAction* last = FUndoActions.back().get();
            if (last->Count() > 0 && last->Commands(0)->CompatibleWith(*ACommand))
                FCurrentAction = last;
        }
        const bool redoCleared = ClearRedoActions();
        if (!FCurrentAction) {
            // The action is stored with its first command in it: a command
            // whose snapshot fails leaves no empty step behind.
            std::unique_ptr<TgmSpreadSheetHistoryAction> action = ACommand->ActionClass()(this);
            action->AddCommand(std::move(ACommand));
            FCurrentAction = action.get();
            FUndoActions.push_back(std::move(action));
            CheckMaxActionCount();
            Changed();
            return;
        }
        // Joining an action fires nothing unless the redo steps just went.
        FCurrentAction->AddCommand(std::move(ACommand));
        if (redoCleared)
            Changed();
        return;
    }
    FCurrentAction->AddCommand(std::move(ACommand));
}

void TgmSpreadSheetHistory::BeginAction(TgmSpreadSheetHistoryActionClass AActionClass)
{
    ++FActionLockCount;
    if (FInProcessRefCount > 0 || FUnrecordedCount > 0)
        return;
    const bool locked = IsLocked();
    if (locked) {
        FCurrentAction = nullptr;
    } else if (FActionLockCount == 1) {
        FOpenAction = AActionClass(this);
        FCurrentAction = FOpenAction.get();
    }
    if (!locked)
        ClearRedoActions();
}

void TgmSpreadSheetHistory::EndAction(bool ACanceled)
{
    if (FActionLockCount > 0)
        --FActionLockCount;
    if (FActionLockCount > 0)
        return;
    std::unique_ptr<TgmSpreadSheetHistoryAction> open = std::move(FOpenAction);
    TgmSpreadSheetHistoryAction* current = FCurrentAction;
    FCurrentAction = nullptr;
    // Only the action that BeginAction opened is stored here. When a clear,
    // a lock or an undo took the current place from it meanwhile, the
    // commands since then made actions of their own, which are stored
    // already: storing such an action again would keep it twice.
    if (!open || current != open.get())
        return;
    if (ACanceled || open->Count() == 0)
        return;
    FUndoActions.push_back(std::move(open));
    CheckMaxActionCount();
    Changed();
}

void TgmSpreadSheetHistory::EndActionUndoing()
{
    if (FActionLockCount > 0)
        --FActionLockCount;
    if (FActionLockCount > 0)
        return;
    std::unique_ptr<TgmSpreadSheetHistoryAction> open = std::move(FOpenAction);
    TgmSpreadSheetHistoryAction* current = FCurrentAction;
    FCurrentAction = nullptr;
    if (!open || current != open.get() || open->Count() == 0)
        return;
    // Undone as the last step, then dropped: BeginAction cleared the redo
    // steps, so it is the only one there.
    TgmSpreadSheetHistoryAction* action = open.get();
    FUndoActions.push_back(std::move(open));
    TuiScopeExit drop([this, action] {
        for (auto* list : {&FRedoActions, &FUndoActions})
            if (!list->empty() && list->back().get() == action)
                list->pop_back();
        Changed();
    });
    action->Undo();
}

void TgmSpreadSheetHistory::StoreAction(std::unique_ptr<TgmSpreadSheetHistoryAction> AAction)
{
    if (!AAction || !CanAddCommand())
        return;
    FCurrentAction = nullptr;
    ClearRedoActions();
    FUndoActions.push_back(std::move(AAction));
    CheckMaxActionCount();
    Changed();
}

void TgmSpreadSheetHistory::DropActionsExcept(const TgmSpreadSheetHistoryAction* AKeep)
{
    const auto others = [AKeep](const std::unique_ptr<TgmSpreadSheetHistoryAction>& AAction) {
        return AAction.get() != AKeep;
    };
    FClearPending = false;
    FCurrentAction = nullptr;
    FOpenAction.reset();
    std::erase_if(FUndoActions, others);
    std::erase_if(FRedoActions, others);
    Changed();
}

bool TgmSpreadSheetHistory::EnterCurrentAction()
{
    if (!FCurrentAction)
        return false;
    ++FActionLockCount;
    return true;
}

void TgmSpreadSheetHistory::LeaveCurrentAction(bool AEntered)
{
    // Only the depth goes back: an action opened by BeginAction is still
    // open (the depth was above 0 before), and a stored one stays stored.
    if (AEntered && FActionLockCount > 0)
        --FActionLockCount;
}

void TgmSpreadSheetHistory::SetInProcess(bool AValue)
{
    if (AValue)
        ++FInProcessRefCount;
    else if (FInProcessRefCount > 0)
        --FInProcessRefCount;
}

void TgmSpreadSheetHistory::MoveLastAction(bool AFromUndo)
{
    auto& from = AFromUndo ? FUndoActions : FRedoActions;
    auto& to = AFromUndo ? FRedoActions : FUndoActions;
    to.push_back(std::move(from.back()));
    from.pop_back();
}

void TgmSpreadSheetHistory::Undo(int AUndoCount)
{
    Step(true, AUndoCount);
}

void TgmSpreadSheetHistory::Redo(int ARedoCount)
{
    Step(false, ARedoCount);
}

void TgmSpreadSheetHistory::Step(bool AUndo, int ACount)
{
    if (ACount <= 0 || (AUndo ? UndoActionCount() : RedoActionCount()) == 0)
        return;
    if (TgmSpreadSheetCustomView* sheet = FSpreadSheet->ActiveSheet())
        if (TgmSpreadSheetCustomViewController* controller = sheet->Controller())
            if (AUndo ? controller->Undo(ACount) : controller->Redo(ACount))
                return;

    auto& actions = AUndo ? FUndoActions : FRedoActions;
    ++FLockCount;
    FCurrentAction = nullptr;
    // Undo puts back the Modified flag that the undone actions had before
    // them; redo leaves it to the change processing.
    bool modified = FSpreadSheet->Modified();
    SetInProcess(true);
    FSpreadSheet->BeginUpdate(lsimNever);
    std::exception_ptr failure;
    bool done = false;
    RunKeepingFailure(failure, [&] {
        if (!actions.empty())
            FSpreadSheet->AddChanges({sscData, sscLayout});
        for (int n = ACount; n > 0 && !actions.empty(); --n) {
            if (AUndo)
                actions.back()->Undo();
            else
                actions.back()->Redo();
        }
        modified = FSpreadSheet->Modified();
        done = true;
    });
    --FLockCount;
    RunKeepingFailure(failure, [&] { FSpreadSheet->EndUpdate(); });
    // The steps put their selections back under the lock, where a change
    // of the selection is not told.
    if (TgmSpreadSheetCustomView* sheet = FSpreadSheet->ActiveSheet(); sheet && done && SelectionOf(sheet))
        RunKeepingFailure(failure, [&] { sheet->SelectionChanged(); });
    if (AUndo)
        FSpreadSheet->SetModified(modified);
    else
        ApplySavePointAfterRedo();
    FInProcessRefCount = 0;
    // Rows that follow their cells' height wait while the steps run: the
    // cells they follow are all back now.
    if (done)
        RunKeepingFailure(failure, [&] {
            for (int i = 0; i < FSpreadSheet->SheetCount(); ++i)
                FSpreadSheet->Sheets(i)->CheckBestFit();
        });
    ApplyPendingClear();
    if (done)
        Changed();
    if (failure)
        std::rethrow_exception(failure);
}

void TgmSpreadSheetHistory::ApplySavePointAfterRedo()
{
    if (FSavedActionSerial != 0 && !FUndoActions.empty() && FUndoActions.back()->FSerial == FSavedActionSerial)
        FSpreadSheet->SetModified(false);
}

void TgmSpreadSheetHistory::SavePointReached()
{
    FSavedActionSerial = FUndoActions.empty() ? 0 : FUndoActions.back()->FSerial;
    // The flag an action keeps is the one from before it ran; what counts
    // on undo is whether that earlier state is the saved one. Only the state
    // before the next redo action is.
    for (const auto& action : FUndoActions)
        action->FModified = true;
    for (const auto& action : FRedoActions)
        action->FModified = action != FRedoActions.back();
}

void TgmSpreadSheetHistory::Clear()
{
    // An undo or redo step must not free the action it is running: the
    // clear waits until the step has ended.
    if (FInProcessRefCount > 0) {
        FCurrentAction = nullptr;
        FClearPending = true;
        return;
    }
    ClearActions();
}

TgmSpreadSheetHistoryStash TgmSpreadSheetHistory::ExtractActions()
{
    TgmSpreadSheetHistoryStash stash;
    stash.Rebinder.Capture(*FSpreadSheet);
    stash.UndoActions = std::move(FUndoActions);
    stash.RedoActions = std::move(FRedoActions);
    FUndoActions.clear();
    FRedoActions.clear();
    FCurrentAction = nullptr;
    Changed();
    return stash;
}

void TgmSpreadSheetHistory::RestoreActions(TgmSpreadSheetHistoryStash AStash)
{
    AStash.Rebinder.Resolve(*FSpreadSheet);
    const auto rebind = [&AStash](const std::vector<std::unique_ptr<TgmSpreadSheetHistoryAction>>& AActions) {
        return std::all_of(AActions.begin(), AActions.end(), [&AStash](const auto& AAction) {
            return AStash.Rebinder.Map(AAction->FView)
                   && std::all_of(AAction->FCommands.begin(), AAction->FCommands.end(),
                                  [&AStash](const auto& ACommand) { return ACommand->Rebind(AStash.Rebinder); });
        });
    };
    ClearActions();
    // Actions that cannot all follow are freed here with the stash, which
    // never touches the old sheets.
    if (!rebind(AStash.UndoActions) || !rebind(AStash.RedoActions))
        return;
    FUndoActions = std::move(AStash.UndoActions);
    FRedoActions = std::move(AStash.RedoActions);
    Changed();
}

void TgmSpreadSheetHistoryRebinder::Enumerate(const TgmCustomSpreadSheet& ASpreadSheet, int AIndex,
                                              const std::function<void(TRole, const void*)>& AProc)
{
    TgmSpreadSheetCustomView* view = ASpreadSheet.Sheets(AIndex);
    AProc(rView, view);
    auto* table = dynamic_cast<TgmSpreadSheetTableView*>(view);
    if (!table)
        return;
    AProc(rTable, table);
    AProc(rRows, static_cast<const TgmSpreadSheetTableItems*>(table->Rows()));
    AProc(rColumns, static_cast<const TgmSpreadSheetTableItems*>(table->Columns()));
    AProc(rRowGroups, table->Rows()->Groups());
    AProc(rColumnGroups, table->Columns()->Groups());
    AProc(rMergedCells, table->MergedCells());
    AProc(rOptionsPrint, table->OptionsPrint());
    AProc(rConditionalFormatting, table->ConditionalFormatting());
    AProc(rHyperlinks, table->Hyperlinks());
}

void TgmSpreadSheetHistoryRebinder::Capture(const TgmCustomSpreadSheet& ASpreadSheet)
{
    FOld.clear();
    for (int i = 0; i < ASpreadSheet.SheetCount(); ++i)
        Enumerate(ASpreadSheet, i, [this, i](TRole ARole, const void* APointer) {
            if (APointer)
                FOld[APointer].push_back({i, ARole});
        });
}

void TgmSpreadSheetHistoryRebinder::Resolve(const TgmCustomSpreadSheet& ASpreadSheet)
{
    FNew.assign(size_t(ASpreadSheet.SheetCount()), {});
    for (int i = 0; i < ASpreadSheet.SheetCount(); ++i)
        Enumerate(ASpreadSheet, i, [this, i](TRole ARole, const void* APointer) { FNew[size_t(i)][ARole] = APointer; });
}

const void* TgmSpreadSheetHistoryRebinder::Find(const void* APointer, std::initializer_list<TRole> ARoles,
                                                bool& AFound) const
{
    AFound = true;
    if (!APointer)
        return nullptr;
    const auto places = FOld.constFind(APointer);
    if (places != FOld.cend())
        for (const TPlace& place : *places)
            if (std::find(ARoles.begin(), ARoles.end(), place.Role) != ARoles.end()
                && size_t(place.Sheet) < FNew.size() && FNew[size_t(place.Sheet)][place.Role])
                return FNew[size_t(place.Sheet)][place.Role];
    AFound = false;
    return nullptr;
}

bool TgmSpreadSheetHistoryRebinder::Map(TgmSpreadSheetCustomView*& APointer) const
{
    return MapAs(APointer, {rView});
}

bool TgmSpreadSheetHistoryRebinder::Map(TgmSpreadSheetTableView*& APointer) const
{
    return MapAs(APointer, {rTable});
}

bool TgmSpreadSheetHistoryRebinder::Map(TgmSpreadSheetTableItems*& APointer) const
{
    return MapAs(APointer, {rRows, rColumns});
}

bool TgmSpreadSheetHistoryRebinder::Map(TgmSpreadSheetTableItemGroups*& APointer) const
{
    return MapAs(APointer, {rRowGroups, rColumnGroups});
}

bool TgmSpreadSheetHistoryRebinder::Map(TgmSpreadSheetMergedCellList*& APointer) const
{
    return MapAs(APointer, {rMergedCells});
}

bool TgmSpreadSheetHistoryRebinder::Map(TgmSpreadSheetTableViewOptionsPrint*& APointer) const
{
    return MapAs(APointer, {rOptionsPrint});
}

bool TgmSpreadSheetHistoryRebinder::Map(TgmSpreadSheetConditionalFormatting*& APointer) const
{
    return MapAs(APointer, {rConditionalFormatting});
}

bool TgmSpreadSheetHistoryRebinder::Map(TgmSpreadSheetHyperlinks*& APointer) const
{
    return MapAs(APointer, {rHyperlinks});
}

void TgmSpreadSheetHistory::ClearActions()
{
    FClearPending = false;
    FCurrentAction = nullptr;
    // An open action is dropped too; until its EndAction, commands are
    // recorded as if no action were open.
    FOpenAction.reset();
    const bool hadActions = ActionCount() > 0;
    FUndoActions.clear();
    FRedoActions.clear();
    if (hadActions)
        Changed();
}

void TgmSpreadSheetHistory::ApplyPendingClear()
{
    if (FClearPending)
        ClearActions();
}

void TgmSpreadSheetHistory::SetEnabled(bool AValue)
{
    if (FEnabled == AValue)
        return;
    FEnabled = AValue;
    Clear();
}

void TgmSpreadSheetHistory::Unlock()
{
    if (FLockCount > 0 && --FLockCount == 0)
        Clear();
}

bool TgmSpreadSheetHistory::CheckMaxActionCount(const TgmSpreadSheetHistoryAction* AKeep)
{
    if (FMaxActionCount <= 0)
        return false;
    bool removed = false;
    while (!FUndoActions.empty() && ActionCount() > FMaxActionCount && FUndoActions.front().get() != AKeep) {
        if (FCurrentAction == FUndoActions.front().get())
            FCurrentAction = nullptr;
        FUndoActions.erase(FUndoActions.begin());
        removed = true;
    }
    return removed;
}

void TgmSpreadSheetHistory::SetMaxActionCount(int AValue)
{
    AValue = std::max(AValue, 0);
    if (AValue == FMaxActionCount)
        return;
    FMaxActionCount = AValue;
    if (CheckMaxActionCount())
        Changed();
}

int TgmSpreadSheetHistory::UndoActionCount() const
{
    int result = int(FUndoActions.size());
    if (!FSpreadSheet->IsDestroying())
        if (TgmSpreadSheetCustomView* sheet = FSpreadSheet->ActiveSheet(); sheet && sheet->Controller())
            sheet->Controller()->UpdateUndoActionCount(result);
    return result;
}

int TgmSpreadSheetHistory::RedoActionCount() const
{
    int result = int(FRedoActions.size());
    if (!FSpreadSheet->IsDestroying())
        if (TgmSpreadSheetCustomView* sheet = FSpreadSheet->ActiveSheet(); sheet && sheet->Controller())
            sheet->Controller()->UpdateRedoActionCount(result);
    return result;
}

TgmSpreadSheetHistoryAction* TgmSpreadSheetHistory::UndoActions(int AIndex) const
{
    return AIndex >= 0 && AIndex < int(FUndoActions.size()) ? FUndoActions[size_t(AIndex)].get() : nullptr;
}

TgmSpreadSheetHistoryAction* TgmSpreadSheetHistory::RedoActions(int AIndex) const
{
    return AIndex >= 0 && AIndex < int(FRedoActions.size()) ? FRedoActions[size_t(AIndex)].get() : nullptr;
}

// --- action scope -----------------------------------------------------------------------

TgmSpreadSheetHistoryActionScope::TgmSpreadSheetHistoryActionScope(TgmSpreadSheetHistory* AHistory,
                                                                   TgmSpreadSheetHistoryActionClass AActionClass)
    : FHistory(AHistory), FUncaught(std::uncaught_exceptions())
{
    FHistory->BeginAction(AActionClass);
}

TgmSpreadSheetHistoryActionScope::~TgmSpreadSheetHistoryActionScope() noexcept(false)
{
    // While an exception unwinds, a second one from EndAction would end the
    // program: it is dropped then.
    if (std::uncaught_exceptions() > FUncaught) {
        try {
            if (FUndoOnFailure)
                FHistory->EndActionUndoing();
            else
                FHistory->EndAction(FCanceled);
        } catch (...) {
        }
        return;
    }
    FHistory->EndAction(FCanceled);
}
