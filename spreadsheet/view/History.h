#pragma once
// The undo/redo history of a workbook: what the model needs of it. Model
// setters ask CanAddCommand before they record the old state; loading,
// clearing the workbook and undo itself lock the history so that nothing is
// recorded. Actions, commands, undo and redo extend this class.

#include <functional>

class TgmCustomSpreadSheet;

class TgmSpreadSheetHistory
{
public:
    explicit TgmSpreadSheetHistory(TgmCustomSpreadSheet* spreadSheet) : FSpreadSheet(spreadSheet) {}
    virtual ~TgmSpreadSheetHistory() = default;
    TgmSpreadSheetHistory(const TgmSpreadSheetHistory&) = delete;
    TgmSpreadSheetHistory& operator=(const TgmSpreadSheetHistory&) = delete;

    TgmCustomSpreadSheet* SpreadSheet() const { return FSpreadSheet; }

    void Lock() { ++FLockCount; }
    void Unlock() { --FLockCount; }
    bool IsLocked() const { return FLockCount > 0; }
    // True when a model change may be recorded now.
    virtual bool CanAddCommand() const { return !IsLocked(); }
    // Drops every recorded action.
    virtual void Clear() {}
    // The most undo actions kept; 0 or less: no limit.
    int MaxActionCount() const { return FMaxActionCount; }
    virtual void SetMaxActionCount(int value) { FMaxActionCount = value; }

private:
    TgmCustomSpreadSheet* FSpreadSheet;
    int FLockCount = 0;
    int FMaxActionCount = 0;
};

// Locks the history for the lifetime of the guard.
class TgmSpreadSheetHistoryLock
{
public:
    explicit TgmSpreadSheetHistoryLock(TgmSpreadSheetHistory* history) : FHistory(history) { FHistory->Lock(); }
    ~TgmSpreadSheetHistoryLock() { FHistory->Unlock(); }
    TgmSpreadSheetHistoryLock(const TgmSpreadSheetHistoryLock&) = delete;
    TgmSpreadSheetHistoryLock& operator=(const TgmSpreadSheetHistoryLock&) = delete;

private:
    TgmSpreadSheetHistory* FHistory;
};
