#pragma once
// The undo/redo history of a workbook.
//
// An action is one user operation as the user sees it ("Paste Cells"); it
// holds the commands of the primitive model changes it made, each of which
// knows the state before its change and can swap it back. The history keeps
// the undoable actions (oldest first) and the redoable ones.
//
// Recording protocol of every undoable model setter: compare old and new and
// return when equal; when CanAddCommand, build a command from the old state
// and hand it to AddCommand; then change the model. A user operation brackets
// its setters in BeginAction/EndAction (nestable: one undo step). Outside an
// action a command either joins the last undo action (when that action's
// first command declares it compatible: the next change of the same cell) or
// starts an action of its own.
//
// Each action also keeps the selection of its sheet from before the
// operation and the workbook's Modified flag: undo puts both back, and the
// action then holds the selection from after the operation, for the redo.
//
// Nothing is recorded while the history is locked, while an undo or redo
// runs, while the workbook reads or writes a document or is destroyed, or while
// recording is switched off (the workbook's behaviour option History).
// Leaving the outermost Lock clears the history.
//
// Ownership: the history owns the two lists of actions and the action that
// BeginAction opened until EndAction stores or frees it; an action owns its
// commands; a command is owned from AddCommand on, also when it is refused.


#include <QByteArray>
#include <QHash>
#include <QString>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class TgmCustomSpreadSheet;
class TgmSpreadSheetConditionalFormatting;
class TgmSpreadSheetCustomView;
class TgmSpreadSheetHistory;
class TgmSpreadSheetHistoryAction;
class TgmSpreadSheetHyperlinks;
class TgmSpreadSheetMergedCellList;
class TgmSpreadSheetTableItemGroups;
class TgmSpreadSheetTableItems;
class TgmSpreadSheetTableView;
class TgmSpreadSheetTableViewOptionsPrint;

// Leads commands from the objects of one set of sheets to the objects at the
// same places in another: a failed load rebuilds every sheet from its restore
// point, and the undo steps taken out before it must then reach the new
// sheets. Capture records where each object sat (sheet index and role) while
// the old sheets live; Resolve looks up the new ones. The old addresses are
// only compared, never followed.
class TgmSpreadSheetHistoryRebinder
{
public:
    void Capture(const TgmCustomSpreadSheet& ASpreadSheet);
    void Resolve(const TgmCustomSpreadSheet& ASpreadSheet);

    // Replace the pointer by its counterpart; false when it has none (the
    // pointer was not captured, or its sheet is gone). nullptr maps to itself.
    bool Map(TgmSpreadSheetCustomView*& APointer) const;
    bool Map(TgmSpreadSheetTableView*& APointer) const;
    bool Map(TgmSpreadSheetTableItems*& APointer) const;
    bool Map(TgmSpreadSheetTableItemGroups*& APointer) const;
    bool Map(TgmSpreadSheetMergedCellList*& APointer) const;
    bool Map(TgmSpreadSheetTableViewOptionsPrint*& APointer) const;
    bool Map(TgmSpreadSheetConditionalFormatting*& APointer) const;
    bool Map(TgmSpreadSheetHyperlinks*& APointer) const;

private:
    // One role per kind of object a command may keep; a sheet's rows and
    // columns are two roles of one type.
    enum TRole { rView, rTable, rRows, rColumns, rRowGroups, rColumnGroups, rMergedCells, rOptionsPrint,
                 rConditionalFormatting, rHyperlinks, rCount };
    struct TPlace
    {
        int Sheet;
        TRole Role;
    };
    // What the sheet at AIndex of ASpreadSheet holds in each role.
    static void Enumerate(const TgmCustomSpreadSheet& ASpreadSheet, int AIndex,
                          const std::function<void(TRole, const void*)>& AProc);
    const void* Find(const void* APointer, std::initializer_list<TRole> ARoles, bool& AFound) const;
    template <typename T>
    bool MapAs(T*& APointer, std::initializer_list<TRole> ARoles) const
    {
        bool found = true;
        const void* target = Find(APointer, ARoles, found);
        if (found)
            APointer = static_cast<T*>(const_cast<void*>(target));
        return found;
    }

    QHash<const void*, std::vector<TPlace>> FOld;
    std::vector<std::array<const void*, rCount>> FNew;
};

// The version of the records inside undo snapshots.
constexpr quint32 gmSpreadSheetHistoryStreamVersion = 13;

class TuiReader;
class TuiWriter;

// An undo snapshot: a record written by AWrite into memory with the typed
// stream writer, and read back by ARead.
QByteArray gmSpreadSheetHistoryWriteSnapshot(const std::function<void(TuiWriter&)>& AWrite);
void gmSpreadSheetHistoryReadSnapshot(const QByteArray& AData, const std::function<void(TuiReader&)>& ARead);

// An action class: makes an action of one kind for a history (the actions'
// Create functions).
using TgmSpreadSheetHistoryActionClass = std::unique_ptr<TgmSpreadSheetHistoryAction> (*)(TgmSpreadSheetHistory*);

// One primitive change of the model that can swap its stored state back.
// A command finds its subject again by position (sheet, row, column; index in
// a list), never by keeping an object that another command may free.
class TgmSpreadSheetHistoryCustomCommand
{
public:
    TgmSpreadSheetHistoryCustomCommand() = default;
    virtual ~TgmSpreadSheetHistoryCustomCommand() = default;
    TgmSpreadSheetHistoryCustomCommand(const TgmSpreadSheetHistoryCustomCommand&) = delete;
    TgmSpreadSheetHistoryCustomCommand& operator=(const TgmSpreadSheetHistoryCustomCommand&) = delete;

    TgmSpreadSheetHistoryAction* Owner() const { return FOwner; }
    // The sheet of the owning action.
    TgmSpreadSheetCustomView* View() const;

    // Called when the command joins an action, before the model changes.
    virtual void Initialize() {}
    // The action to make when the command is recorded outside an open action.
    virtual TgmSpreadSheetHistoryActionClass ActionClass() const;
    // Whether ACommand belongs to the same user change as this command.
    virtual bool CompatibleWith(const TgmSpreadSheetHistoryCustomCommand& /*ACommand*/) const { return false; }
    virtual void Redo() {}
    virtual void Undo() {}
    // Leads the command's pointers to the rebuilt sheets; false when it
    // cannot follow them (the step is then dropped with all others). A
    // command that keeps no pointer into a sheet answers true.
    virtual bool Rebind(const TgmSpreadSheetHistoryRebinder& /*ARebinder*/) { return false; }

private:
    friend class TgmSpreadSheetHistoryAction;
    TgmSpreadSheetHistoryAction* FOwner = nullptr;
};

// One user operation: its commands, the sheet it ran on, the selection and
// the Modified flag from before it.
class TgmSpreadSheetHistoryAction
{
public:
    // Captures the workbook's active sheet, its selection and Modified.
    explicit TgmSpreadSheetHistoryAction(TgmSpreadSheetHistory* AHistory);
    virtual ~TgmSpreadSheetHistoryAction();
    TgmSpreadSheetHistoryAction(const TgmSpreadSheetHistoryAction&) = delete;
    TgmSpreadSheetHistoryAction& operator=(const TgmSpreadSheetHistoryAction&) = delete;

    static std::unique_ptr<TgmSpreadSheetHistoryAction> Create(TgmSpreadSheetHistory* AHistory)
    {
        return std::make_unique<TgmSpreadSheetHistoryAction>(AHistory);
    }

    // Whether a command may join this action (refused ones are dropped).
    virtual bool AcceptCommand(const TgmSpreadSheetHistoryCustomCommand& /*ACommand*/) const { return true; }
    // The caption shown for the step ("Paste Cells"); empty for the base.
    virtual QString Description() const { return QString(); }

    // Undoes (redoes) the action when it is the next one to undo (redo), and
    // moves it to the other list.
    void Undo();
    void Redo();
    // Appends the command, makes this action its owner and initialises it.
    void AddCommand(std::unique_ptr<TgmSpreadSheetHistoryCustomCommand> ACommand);

    int Count() const { return int(FCommands.size()); }
    // Raises EuiArgumentOutOfRange outside 0..Count-1.
    TgmSpreadSheetHistoryCustomCommand* Commands(int AIndex) const;
    TgmSpreadSheetHistory* History() const { return FHistory; }
    TgmSpreadSheetCustomView* View() const { return FView; }
    bool Modified() const { return FModified; }
    // The stored selection record (empty when the sheet has no selection).
    const QByteArray& Data() const { return FData; }

protected:
    // Activate the action's sheet and run the commands (undo: last first).
    virtual void DoUndo();
    virtual void DoRedo();
    // The sheet whose selection the action keeps: a step that rebuilds or
    // removes sheets leads it to the sheet the user works on afterwards.
    void SetView(TgmSpreadSheetCustomView* AView) { FView = AView; }

private:
    // Runs the swap of undo or redo: stores the current selection, runs the
    // commands and moves the action, then puts the stored selection back and
    // keeps the new one.
    void Swap(bool AUndo);
    QByteArray StoreSelection() const;
    void RestoreSelection(const QByteArray& AData) const;

    friend class TgmSpreadSheetHistory;

    std::vector<std::unique_ptr<TgmSpreadSheetHistoryCustomCommand>> FCommands;
    QByteArray FData;
    TgmSpreadSheetHistory* FHistory;
    bool FModified;
    TgmSpreadSheetCustomView* FView;
    // Tells actions apart for the save point (addresses can be reused).
    quint64 FSerial;
};

// Undo and redo actions taken out of a history, with what leads their
// commands to the sheets that may be rebuilt meanwhile.
struct TgmSpreadSheetHistoryStash
{
    std::vector<std::unique_ptr<TgmSpreadSheetHistoryAction>> UndoActions;
    std::vector<std::unique_ptr<TgmSpreadSheetHistoryAction>> RedoActions;
    TgmSpreadSheetHistoryRebinder Rebinder;
};

class TgmSpreadSheetHistory
{
public:
    explicit TgmSpreadSheetHistory(TgmCustomSpreadSheet* ASpreadSheet);
    virtual ~TgmSpreadSheetHistory();
    TgmSpreadSheetHistory(const TgmSpreadSheetHistory&) = delete;
    TgmSpreadSheetHistory& operator=(const TgmSpreadSheetHistory&) = delete;

    TgmCustomSpreadSheet* SpreadSheet() const { return FSpreadSheet; }

    // Recording
    // False while IsLocked or while an undo or redo runs. Asked before a
    // command is built, so that nothing is captured in vain.
    virtual bool CanAddCommand() const;
    // Records a command; the history owns it in every case (a command that is
    // not kept is freed at once).
    void AddCommand(std::unique_ptr<TgmSpreadSheetHistoryCustomCommand> ACommand);
    // Opens (nestable) and closes one user operation. A nested BeginAction
    // keeps the outer action; EndAction with ACanceled drops the commands
    // (the changes stay made, they are just not undoable).
    void BeginAction(TgmSpreadSheetHistoryActionClass AActionClass);
    template <typename TAction>
    void BeginAction()
    {
        BeginAction(&TAction::Create);
    }
    void EndAction(bool ACanceled = false);
    // Closes the operation as EndAction does, but undoes what it did instead
    // of storing it: an operation that failed halfway leaves the workbook as
    // it was and no step behind.
    void EndActionUndoing();
    // Stores a finished action that was made outside BeginAction/EndAction:
    // a step whose change clears the history (deleting a sheet) is built
    // before the change and stored after it. Freed unstored while commands
    // cannot be added.
    void StoreAction(std::unique_ptr<TgmSpreadSheetHistoryAction> AAction);
    // Drops every stored action but AKeep at once, and the clear that waits
    // for the running step: a step that rebuilt or removed sheets leaves the
    // other steps nothing to find, and must itself stay to be undone or
    // redone again.
    void DropActionsExcept(const TgmSpreadSheetHistoryAction* AKeep);
    // The action that commands join now (the open action, or the last action
    // that a command made or joined outside an action); nullptr when none.
    TgmSpreadSheetHistoryAction* CurrentAction() const { return FCurrentAction; }
    int ActionLockCount() const { return FActionLockCount; }
    // While there is a current action: one more level of action depth, so
    // that the commands recorded until LeaveCurrentAction join that action
    // as inside an open one (none is matched against the last undo step or
    // makes a step of its own). Answers whether the depth was raised.
    bool EnterCurrentAction();
    // Takes back what EnterCurrentAction raised (AEntered: its answer); the
    // current action stays current, nothing is stored or fired.
    void LeaveCurrentAction(bool AEntered);

    // Undo and redo up to that many actions, newest first.
    void Undo(int AUndoCount = 1);
    void Redo(int ARedoCount = 1);
    bool InProcess() const { return FInProcessRefCount > 0; }
    // Between these, changes are not recorded and open no step: they follow
    // by rule from others (a row fitted to its cells) and follow again when
    // those are undone or redone. Recorded, they would make a step of their
    // own and cut off the redo steps.
    void BeginUnrecorded() { ++FUnrecordedCount; }
    void EndUnrecorded()
    {
        if (FUnrecordedCount > 0)
            --FUnrecordedCount;
    }

    // The workbook's state is its saved (or pristine) state now, Modified
    // having gone false: undoing a stored action leaves that state, so it
    // must bring Modified back, and redoing the next redo action reaches it
    // again. Called by the workbook.
    void SavePointReached();

    // Drops every action.
    void Clear();
    // Takes every stored action out, leaving the history empty (a load keeps
    // them to put back when it fails).
    TgmSpreadSheetHistoryStash ExtractActions();
    // Puts actions taken out by ExtractActions back in place of the stored
    // ones, each led to the sheet now at its recorded position. When one
    // command cannot follow, none is put back: a partial history would undo
    // some steps of a change and not others.
    void RestoreActions(TgmSpreadSheetHistoryStash AStash);
    // Nestable suspension of recording; the outermost Unlock clears.
    void Lock() { ++FLockCount; }
    void Unlock();
    // Recording is off: locked, the workbook reads a document or is being
    // destroyed, or recording is switched off.
    bool IsLocked() const;

    // Recording is on: the workbook's behaviour option History sets it (off
    // in a new workbook). A change of value clears the history.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue);

    // Limit on the stored actions, undo plus redo; 0: no limit. A lower limit
    // drops the oldest undo actions; redo actions are never dropped.
    int MaxActionCount() const { return FMaxActionCount; }
    void SetMaxActionCount(int AValue);

    // The counts that commands are enabled by: the list's count, which the
    // active sheet's controller may replace (an open in-place editor).
    int UndoActionCount() const;
    int RedoActionCount() const;
    // By position, oldest first; nullptr outside the list.
    TgmSpreadSheetHistoryAction* UndoActions(int AIndex) const;
    TgmSpreadSheetHistoryAction* RedoActions(int AIndex) const;

protected:
    // Tells the workbook that the lists changed (OnHistoryChanged).
    virtual void Changed();

private:
    friend class TgmSpreadSheetHistoryAction;

    int ActionCount() const { return int(FUndoActions.size() + FRedoActions.size()); }
    // Undo (redo) up to ACount actions.
    void Step(bool AUndo, int ACount);
    // Drops the oldest undo actions beyond the limit, never AKeep; True when
    // something was dropped.
    bool CheckMaxActionCount(const TgmSpreadSheetHistoryAction* AKeep = nullptr);
    // Empties the redo list; True when it held something.
    bool ClearRedoActions();
    void SetInProcess(bool AValue);
    // Moves the last action of one list to the end of the other.
    void MoveLastAction(bool AFromUndo);
    // Clears now, or when the running undo or redo has ended.
    void ClearActions();
    void ApplyPendingClear();
    // After a redo: when the last action done is the one that led to the
    // saved state, the workbook is that state again.
    void ApplySavePointAfterRedo();

    TgmCustomSpreadSheet* FSpreadSheet;
    TgmSpreadSheetHistoryAction* FCurrentAction = nullptr;
    // The action opened by BeginAction until EndAction stores or frees it.
    std::unique_ptr<TgmSpreadSheetHistoryAction> FOpenAction;
    int FInProcessRefCount = 0;
    int FUnrecordedCount = 0;
    int FLockCount = 0;
    int FMaxActionCount = 0;
    std::vector<std::unique_ptr<TgmSpreadSheetHistoryAction>> FRedoActions;
    std::vector<std::unique_ptr<TgmSpreadSheetHistoryAction>> FUndoActions;
    int FActionLockCount = 0;
    bool FClearPending = false;
    bool FEnabled = false;
    quint64 FNextActionSerial = 1;
    // The serial of the last action done when the workbook was saved; 0
    // when none was (redo cannot lead back to that state).
    quint64 FSavedActionSerial = 0;
};

// Locks the history for the lifetime of the guard.
class TgmSpreadSheetHistoryLock
{
public:
    explicit TgmSpreadSheetHistoryLock(TgmSpreadSheetHistory* AHistory)
        : FHistory(AHistory), FUncaught(std::uncaught_exceptions())
    {
        FHistory->Lock();
    }
    // A failure of Unlock while an exception unwinds is dropped.
    ~TgmSpreadSheetHistoryLock() noexcept(false)
    {
        if (std::uncaught_exceptions() > FUncaught) {
            try {
                FHistory->Unlock();
            } catch (...) {
            }
            return;
        }
        FHistory->Unlock();
    }
    TgmSpreadSheetHistoryLock(const TgmSpreadSheetHistoryLock&) = delete;
    TgmSpreadSheetHistoryLock& operator=(const TgmSpreadSheetHistoryLock&) = delete;

private:
    TgmSpreadSheetHistory* FHistory;
    int FUncaught;
};

// Lets the commands recorded in the scope join the current action, when
// there is one (EnterCurrentAction / LeaveCurrentAction).
class TgmSpreadSheetHistoryJoinScope
{
public:
    explicit TgmSpreadSheetHistoryJoinScope(TgmSpreadSheetHistory* AHistory)
        : FHistory(AHistory), FEntered(AHistory->EnterCurrentAction())
    {
    }
    ~TgmSpreadSheetHistoryJoinScope() { FHistory->LeaveCurrentAction(FEntered); }
    TgmSpreadSheetHistoryJoinScope(const TgmSpreadSheetHistoryJoinScope&) = delete;
    TgmSpreadSheetHistoryJoinScope& operator=(const TgmSpreadSheetHistoryJoinScope&) = delete;

private:
    TgmSpreadSheetHistory* FHistory;
    bool FEntered;
};

// Brackets one user operation: BeginAction now, EndAction when the scope
// ends. An operation abandoned on purpose calls Cancel first; one asked to
// (UndoOnFailure) is undone when an exception leaves the scope.
class TgmSpreadSheetHistoryActionScope
{
public:
    TgmSpreadSheetHistoryActionScope(TgmSpreadSheetHistory* AHistory, TgmSpreadSheetHistoryActionClass AActionClass);
    ~TgmSpreadSheetHistoryActionScope() noexcept(false);
    TgmSpreadSheetHistoryActionScope(const TgmSpreadSheetHistoryActionScope&) = delete;
    TgmSpreadSheetHistoryActionScope& operator=(const TgmSpreadSheetHistoryActionScope&) = delete;

    void Cancel() { FCanceled = true; }
    void UndoOnFailure() { FUndoOnFailure = true; }
    // The failure is one the operation stands through (a warning the user
    // answers): what it did is kept as one step.
    void KeepOnFailure() { FUndoOnFailure = false; }

private:
    TgmSpreadSheetHistory* FHistory;
    bool FCanceled = false;
    bool FUndoOnFailure = false;
    int FUncaught;
};
