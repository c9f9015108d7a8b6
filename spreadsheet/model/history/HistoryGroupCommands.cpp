/*
 * Undoes and redoes changes to outline groups by exchanging stored state with the tree's. Undo and
 * redo both run Toggle, which applies the stored range or path and keeps the one it replaced, so
 * each run reverses the one before. This holds only while the commands are run in strict history
 * order, because paths are looked up in the tree as it stands.
 */
#include "spreadsheet/model/history/HistoryGroupCommands.h"

#include "platform/Exception.h"

#include <utility>

TgmSpreadSheetHistoryCustomGroupCommand::TgmSpreadSheetHistoryCustomGroupCommand(TgmSpreadSheetTableItemGroup& AGroup)
    : FGroups(AGroup.Groups()), FIndexes(AGroup.Path())
{
}

TgmSpreadSheetTableItemGroup* TgmSpreadSheetHistoryCustomGroupCommand::FindGroup(const std::vector<int>& APath) const
{
    // The root is refused like a missing group: it is no group that could be changed or moved.
    TgmSpreadSheetTableItemGroup* group = FGroups->FindByPath(APath);
    if (!group || group->IsRoot())
        throw EuiArgumentOutOfRange(QStringLiteral("Outline group not found"));
    return group;
}

// --- range ---------------------------------------------------------------------------------

TgmSpreadSheetHistoryChangeGroupRangeCommand::TgmSpreadSheetHistoryChangeGroupRangeCommand(
    TgmSpreadSheetTableItemGroup& AGroup)
    : TgmSpreadSheetHistoryCustomGroupCommand(AGroup), FStartIndex(AGroup.StartIndex()), FFinishIndex(AGroup.FinishIndex())
{
}

void TgmSpreadSheetHistoryChangeGroupRangeCommand::Toggle()
{
    TgmSpreadSheetTableItemGroup* group = FindGroup(FIndexes);
    // Both ends are taken first: setting the start may move the finish.
    const qint32 start = group->StartIndex();
    const qint32 finish = group->FinishIndex();
    group->BeginUpdate();
    // EndUpdate has to match BeginUpdate even when a setter raises. The stored range is then left
    // as it was, since the exchange below is not reached.
    try {
        group->SetStartIndex(FStartIndex);
        group->SetFinishIndex(FFinishIndex);
    } catch (...) {
        group->EndUpdate();
        throw;
    }
    group->EndUpdate();
    // With 2 to 5 stored and the group at 3 to 8, the group now has 2 to 5 and the command holds 3
    // to 8 for the next run.
    FStartIndex = start;
    FFinishIndex = finish;
}

// --- parent ---------------------------------------------------------------------------------

void TgmSpreadSheetHistoryChangeGroupParentCommand::Changed(TgmSpreadSheetTableItemGroup& AGroup)
{
    // A group that left the tree has no parent (and no path).
    FPrevIndexes = AGroup.Parent() ? AGroup.Path() : std::vector<int>();
    // FIndexes held the path from before the move. For a move from {0} to {1, 2} it now holds {1,
    // 2} and FPrevIndexes {0}, which is what Toggle expects.
    std::swap(FIndexes, FPrevIndexes);
}

TgmSpreadSheetTableItemGroup* TgmSpreadSheetHistoryChangeGroupParentCommand::FindParent(const std::vector<int>& APath) const
{
    // APath must not be empty. {1, 2} gives {1}, and {3} gives an empty path, which stands for the
    // root.
    std::vector<int> parentPath(APath.begin(), APath.end() - 1);
    if (parentPath.empty())
        return FGroups->Root();
    return FindGroup(parentPath);
}

void TgmSpreadSheetHistoryChangeGroupParentCommand::Toggle()
{
    // FIndexes is where the group is now and FPrevIndexes where it has to go; an empty one means
    // outside the tree.
    if (!FIndexes.empty() && !FPrevIndexes.empty()) {
        FindGroup(FIndexes)->SetParent(FindParent(FPrevIndexes));
    } else if (!FIndexes.empty()) {
        // The group exists now and did not before.
        FindGroup(FIndexes)->Free();
    } else if (!FPrevIndexes.empty()) {
        // The freed group is remade from the range taken when the command was constructed.
        FindParent(FPrevIndexes)->AddChild(FStartIndex, FFinishIndex);
    }
    // Done last, so a lookup that raises leaves both paths unchanged.
    std::swap(FIndexes, FPrevIndexes);
}
