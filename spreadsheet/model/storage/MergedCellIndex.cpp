/*
 * Files merged areas under row-range nodes and looks up the one covering a cell. Add and Remove
 * both get their nodes from Decompose, so the same rows lead to the same nodes, and Remove relies
 * on receiving the rectangle used for Add. Find goes the other way, testing the one node per depth
 * that contains its row. FCount counts areas rather than node entries.
 */
#include "spreadsheet/model/storage/MergedCellIndex.h"

template <typename TProc>
void TgmSpreadSheetMergedCellIndex::Decompose(int ATop, int ABottom, TProc&& AProc)
{
    // The bottom-up walk of a segment tree: the half-open range [l, r) of
    // positions at each depth; an odd edge is a whole node of its own.
    qint64 l = std::clamp<qint64>(ATop, 0, RowCount - 1);
    qint64 r = std::clamp<qint64>(ABottom, 0, RowCount - 1) + 1;
    // Rows 3..5 start as [3, 6): node 3 at depth 20, then [2, 3) gives node 2 at depth 19,
    // covering rows 4..5.
    for (int depth = TreeDepth; l < r; --depth) {
        if (l & 1)
            AProc(depth, l++);
        if (r & 1)
            AProc(depth, --r);
        l >>= 1;
        r >>= 1;
    }
}

void TgmSpreadSheetMergedCellIndex::Add(TgmSpreadSheetMergedCell* ACell, const TRect& AArea)
{
    if (AArea.Top > AArea.Bottom)
        return;
    Decompose(AArea.Top, AArea.Bottom, [&](int depth, qint64 position) {
        TNode& node = FLevels[depth][position];
        auto it = std::upper_bound(node.begin(), node.end(), AArea.Left,
            [](int left, const TEntry& e) { return left < e.Area.Left; });
        node.insert(it, TEntry{AArea, ACell});
    });
    ++FCount;
}

void TgmSpreadSheetMergedCellIndex::Remove(TgmSpreadSheetMergedCell* ACell, const TRect& AArea)
{
    if (AArea.Top > AArea.Bottom)
        return;
    bool found = false;
    Decompose(AArea.Top, AArea.Bottom, [&](int depth, qint64 position) {
        TLevel& level = FLevels[depth];
        auto nodeIt = level.find(position);
        // Leaves only the lambda; the walk goes on to the area's other nodes.
        if (nodeIt == level.end())
            return;
        TNode& node = nodeIt->second;
        auto it = std::lower_bound(node.begin(), node.end(), AArea.Left,
            [](const TEntry& e, int left) { return e.Area.Left < left; });
        // Several entries may share a left column, so the cell pointer decides.
        while (it != node.end() && it->Cell != ACell)
            ++it;
        if (it == node.end())
            return;
        node.erase(it);
        found = true;
        // Dropping empty nodes lets Find skip a depth whose map is empty.
        if (node.empty())
            level.erase(nodeIt);
    });
    if (found)
        --FCount;
}

void TgmSpreadSheetMergedCellIndex::Clear()
{
    for (TLevel& level : FLevels)
        level.clear();
    FCount = 0;
}

TgmSpreadSheetMergedCell* TgmSpreadSheetMergedCellIndex::Find(int ARow, int AColumn) const
{
    if (FCount == 0 || ARow < 0 || ARow >= RowCount)
        return nullptr;
    for (int depth = 0; depth <= TreeDepth; ++depth) {
        const TLevel& level = FLevels[depth];
        if (level.empty())
            continue;
        // Row 5 at depth 19 gives position 2.
        auto nodeIt = level.find(qint64(ARow) >> (TreeDepth - depth));
        if (nodeIt == level.end())
            continue;
        const TNode& node = nodeIt->second;
        // The last entry starting at or before the column is the only one
        // that can hold it.
        auto it = std::upper_bound(node.begin(), node.end(), AColumn,
            [](int column, const TEntry& e) { return column < e.Area.Left; });
        // A miss here doesn't end the search, as a deeper node may hold the area.
        if (it != node.begin() && std::prev(it)->Area.Right >= AColumn)
            return std::prev(it)->Cell;
    }
    return nullptr;
}
