/*
 * Finds the next row of a column that may hold a cell while skipping empty stretches, using cell
 * counts per block of rows and per group of blocks. A column is counted by a full scan when
 * NextRow first asks about it; from then on Change must be told of each cell added or removed,
 * until Reset drops the counts.
 */
#include "spreadsheet/model/storage/ColumnCellCounts.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr qint32 RowCount = qint32(1) << 20;
constexpr qint32 BlockRows = qint32(1) << TgmSpreadSheetColumnCellCounts::BlockBits;
constexpr qint32 BlockCount = RowCount / BlockRows;
constexpr qint32 GroupBlocks = qint32(1) << TgmSpreadSheetColumnCellCounts::GroupBits;
constexpr qint32 GroupCount = BlockCount / GroupBlocks;

} // namespace

// A block holds at most 64 cells of a column, a group at most 4,096.
struct TgmSpreadSheetColumnCellCounts::TCounts
{
    quint8 Blocks[BlockCount] = {};
    quint16 Groups[GroupCount] = {};

    // Row 5000, with blocks of 64 rows and groups of 64 blocks, falls in block 78 and group 1.
    void Change(qint32 ARow, int ADelta)
    {
        const qint32 block = ARow >> BlockBits;
        Blocks[block] = quint8(Blocks[block] + ADelta);
        Groups[block >> GroupBits] = quint16(Groups[block >> GroupBits] + ADelta);
    }
    // The first block at or after ABlock with a cell, or BlockCount.
    qint32 NextBlock(qint32 ABlock) const
    {
        qint32 group = ABlock >> GroupBits;
        // The group's cells may all lie before ABlock, so this search can end empty and go on to
        // later groups.
        if (Groups[group]) {
            const qint32 end = (group + 1) << GroupBits;
            for (qint32 block = ABlock; block < end; ++block)
                if (Blocks[block])
                    return block;
        }
        for (++group; group < GroupCount; ++group)
            if (Groups[group])
                for (qint32 block = group << GroupBits;; ++block)
                    if (Blocks[block])
                        return block;
        return BlockCount;
    }
};

TgmSpreadSheetColumnCellCounts::TgmSpreadSheetColumnCellCounts() = default;
TgmSpreadSheetColumnCellCounts::~TgmSpreadSheetColumnCellCounts() = default;

void TgmSpreadSheetColumnCellCounts::Reset()
{
    FColumns.clear();
}

void TgmSpreadSheetColumnCellCounts::Change(qint32 ARow, qint32 AColumn, int ADelta)
{
    if (FColumns.empty() || ARow < 0 || ARow >= RowCount)
        return;
    // A column not counted yet is left out: its first scan will find the cells it has by then.
    if (auto it = FColumns.find(AColumn); it != FColumns.end())
        it->second->Change(ARow, ADelta);
}

TgmSpreadSheetColumnCellCounts::TCounts& TgmSpreadSheetColumnCellCounts::CountsOf(qint32 AColumn,
                                                                                const TColumnScan& AColumnScan)
{
    std::unique_ptr<TCounts>& counts = FColumns[AColumn];
    if (!counts) {
        // Filled aside, so that a scan that throws leaves the entry null and the next call scans
        // again.
        auto made = std::make_unique<TCounts>();
        AColumnScan([&made](qint32 ARow) {
            if (ARow >= 0 && ARow < RowCount)
                made->Change(ARow, 1);
        });
        counts = std::move(made);
    }
    return *counts;
}

qint32 TgmSpreadSheetColumnCellCounts::NextRow(qint32 ARow, qint32 AColumn, qint32 AMaxRow,
                                               const TColumnScan& AColumnScan, const TRowScan& ARowScan)
{
    AMaxRow = std::min(AMaxRow, RowCount - 1);
    if (ARow < 0)
        ARow = 0;
    if (ARow > AMaxRow)
        return -1;
    const TCounts& counts = CountsOf(AColumn, AColumnScan);
    qint32 block = counts.NextBlock(ARow >> BlockBits);
    while (block < BlockCount) {
        // From row 70 to 200 the scans cover 70-127, 128-191 and 192-200, less any empty block.
        const qint32 first = std::max(ARow, block << BlockBits);
        if (first > AMaxRow)
            return -1;
        const qint32 last = std::min(AMaxRow, ((block + 1) << BlockBits) - 1);
        if (const qint32 found = ARowScan(first, last); found >= 0)
            return found;
        // NextBlock would read past the last group if given BlockCount.
        if (block + 1 >= BlockCount)
            break;
        block = counts.NextBlock(block + 1);
    }
    return -1;
}
