#pragma once
// The row index of a sheet's merged areas: which merged area holds a cell,
// and which areas meet a rectangle, without walking every area.
//
// A segment tree over the 2^20 rows of a sheet: the tree's node at depth d
// and position p covers rows p * 2^(20-d) .. (p+1) * 2^(20-d) - 1, and an
// area is entered in the few nodes (at most two per depth) whose row ranges
// make up its rows exactly. An area over whole columns thus costs one entry,
// not a million, and a point question visits one node per depth. Areas of
// one node share all the node's rows, so (merged areas never overlapping)
// they are apart in columns: each node keeps its entries sorted by left
// column and a point question is a binary search there. Only nodes that hold
// entries exist; each depth keeps its own ordered map of them, so a range
// question walks the nodes of a depth that meet its rows in order.
//
// Overlapping areas (a damaged state) may be missed by FindCell but never
// make the index fail.

#include "platform/Geometry.h"

#include <QtGlobal>
#include <algorithm>
#include <map>
#include <vector>

class TgmSpreadSheetMergedCell;

class TgmSpreadSheetMergedCellIndex
{
public:
    void Add(TgmSpreadSheetMergedCell* ACell, const TRect& AArea);
    // AArea must be the area the cell was added with.
    void Remove(TgmSpreadSheetMergedCell* ACell, const TRect& AArea);
    void Clear();
    bool IsEmpty() const { return FCount == 0; }

    // The area holding the cell, or nullptr.
    TgmSpreadSheetMergedCell* Find(int ARow, int AColumn) const;
    // Calls AProc once for every area that shares a cell with AArea, until it
    // answers false; false when it was stopped. The order is the index's.
    template <typename TProc>
    bool ForEachIntersecting(const TRect& AArea, TProc&& AProc) const;

private:
    static constexpr int TreeDepth = 20; // 2^20 rows
    static constexpr qint64 RowCount = qint64(1) << TreeDepth;

    struct TEntry
    {
        TRect Area;
        TgmSpreadSheetMergedCell* Cell;
    };
    using TNode = std::vector<TEntry>; // sorted by Area.Left
    using TLevel = std::map<qint64, TNode>;

    // Calls AProc (depth, position) for each node that makes up rows ATop..ABottom.
    template <typename TProc>
    static void Decompose(int ATop, int ABottom, TProc&& AProc);

    TLevel FLevels[TreeDepth + 1];
    int FCount = 0;
};

template <typename TProc>
bool TgmSpreadSheetMergedCellIndex::ForEachIntersecting(const TRect& AArea, TProc&& AProc) const
{
    const qint64 top = std::max<qint64>(AArea.Top, 0);
    const qint64 bottom = std::min<qint64>(AArea.Bottom, RowCount - 1);
    if (FCount == 0 || top > bottom || AArea.Left > AArea.Right)
        return true;
    for (int depth = 0; depth <= TreeDepth; ++depth) {
        const TLevel& level = FLevels[depth];
        if (level.empty())
            continue;
        const int shift = TreeDepth - depth;
        for (auto it = level.lower_bound(top >> shift); it != level.end() && it->first <= (bottom >> shift); ++it) {
            const qint64 nodeStart = it->first << shift;
            const qint64 nodeFinish = nodeStart + (qint64(1) << shift) - 1;
            for (const TEntry& entry : it->second) {
                if (entry.Area.Left > AArea.Right)
                    break;
                if (entry.Area.Right < AArea.Left)
                    continue;
                // An area lies in several nodes: only the one holding the
                // first row it shares with AArea reports it.
                const qint64 firstRow = std::max<qint64>(entry.Area.Top, top);
                if (firstRow < nodeStart || firstRow > nodeFinish)
                    continue;
                if (!AProc(entry.Cell))
                    return false;
            }
        }
    }
    return true;
}
