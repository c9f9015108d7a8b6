#pragma once
// Undo commands of outline groups. A group is found again by its path: the
// child positions from the tree's root down to it (the tree keeps siblings
// sorted by start, so a path names the same group again once the changes
// after it are undone).
//
// - The range command keeps a group's start and finish from before a change.
// - The parent command serves a group entering the tree (made), moving in it
//   and leaving it (freed): it keeps the path before the move and, once the
//   move is done, the path after it; undo and redo move, free or remake the
//   group between the two.

#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/history/History.h"

#include <vector>

class TgmSpreadSheetHistoryCustomGroupCommand : public TgmSpreadSheetHistoryCustomCommand
{
public:
    bool Rebind(const TgmSpreadSheetHistoryRebinder& ARebinder) override { return ARebinder.Map(FGroups); }
    explicit TgmSpreadSheetHistoryCustomGroupCommand(TgmSpreadSheetTableItemGroup& AGroup);

    TgmSpreadSheetTableItemGroups* Groups() const { return FGroups; }
    const std::vector<int>& Indexes() const { return FIndexes; }

    void Redo() override { Toggle(); }
    void Undo() override { Toggle(); }

protected:
    virtual void Toggle() = 0;
    // The group at APath; raises EuiArgumentOutOfRange when there is none.
    TgmSpreadSheetTableItemGroup* FindGroup(const std::vector<int>& APath) const;

    TgmSpreadSheetTableItemGroups* FGroups;
    std::vector<int> FIndexes;
};

// A change of a group's start or finish.
class TgmSpreadSheetHistoryChangeGroupRangeCommand : public TgmSpreadSheetHistoryCustomGroupCommand
{
public:
    explicit TgmSpreadSheetHistoryChangeGroupRangeCommand(TgmSpreadSheetTableItemGroup& AGroup);

    qint32 StartIndex() const { return FStartIndex; }
    qint32 FinishIndex() const { return FFinishIndex; }
    TgmSpreadSheetTableItemGroup* Group() const { return FindGroup(FIndexes); }

protected:
    void Toggle() override;

    qint32 FStartIndex;
    qint32 FFinishIndex;
};

// A group entering, moving in or leaving the tree. Made before the move;
// Changed, after it, takes the group's new place.
class TgmSpreadSheetHistoryChangeGroupParentCommand : public TgmSpreadSheetHistoryChangeGroupRangeCommand
{
public:
    using TgmSpreadSheetHistoryChangeGroupRangeCommand::TgmSpreadSheetHistoryChangeGroupRangeCommand;

    // Before and after the move.
    void Changing(TgmSpreadSheetTableItemGroup& /*AGroup*/) {}
    void Changed(TgmSpreadSheetTableItemGroup& AGroup);

    // The path before the move (empty: the group was not in the tree).
    const std::vector<int>& PrevIndexes() const { return FPrevIndexes; }

protected:
    void Toggle() override;

private:
    // The group that the last element of APath would sit under.
    TgmSpreadSheetTableItemGroup* FindParent(const std::vector<int>& APath) const;

    std::vector<int> FPrevIndexes;
};
