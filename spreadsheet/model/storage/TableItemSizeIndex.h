#pragma once
// The size index of a rows or columns list: the pixel geometry of a million
// rows answered without walking them.
//
// Only the indexes whose size does not follow the list's default size are
// kept (hidden ones with size 0, custom ones with their own size), in a B+
// tree (BPlusTree.h) whose subtrees know their count and the sum of their
// sizes.
// The start of index i is then
//     i * default + (sum of kept sizes below i) - (kept count below i) * default
// so a change of the default size (zoom, the options) costs nothing, and
// setting a size, removing one and asking a position are each O(log n),
// whatever the order of the changes.
//
// Everything is summed in 64 bits: a million rows of a large custom height do
// not fit 32.

#include "spreadsheet/model/storage/BPlusTree.h"

#include <QtGlobal>
#include <vector>

class TgmSpreadSheetTableItemSizeIndex
{
public:
    // Records that AIndex has the size ASize (hidden: 0) instead of the default.
    void SetSize(int AIndex, int ASize);
    // AIndex follows the default size again.
    void Remove(int AIndex);
    void Clear();
    // The entry of AOldIndex (if any) moves to AOldIndex + ADelta. The list
    // calls it item by item in the order that keeps its own chain sorted,
    // which keeps this one sorted too.
    void ShiftIndex(int AOldIndex, int ADelta);

    bool IsEmpty() const { return FEntries.IsEmpty(); }
    int Count() const { return FEntries.Count(); }
    // True when AIndex has an entry; its size goes to ASize.
    bool TryGetSize(int AIndex, int& ASize) const;

    // The sum of the sizes of all indexes below AIndex (negative indexes
    // count the default size, none of them has an entry).
    qint64 Offset(qint64 AIndex, int ADefaultSize) const;
    // The sum of the sizes of AStart..AFinish inclusive; 0 when AFinish < AStart.
    qint64 Distance(qint64 AStart, qint64 AFinish, int ADefaultSize) const;
    // The first index K in AStart..ALimit with Distance(AStart, K) >= ADistance,
    // or ALimit + 1 when even Distance(AStart, ALimit) falls short.
    qint64 FindForward(qint64 AStart, qint64 ALimit, qint64 ADistance, int ADefaultSize) const;
    // The last index K in ALimit..AStart with Distance(K, AStart) >= ADistance,
    // or ALimit - 1 when even Distance(ALimit, AStart) falls short.
    qint64 FindBackward(qint64 AStart, qint64 ALimit, qint64 ADistance, int ADefaultSize) const;

    // The two searches over any offset function (the sum of the sizes below
    // an index), which must not decrease: the list runs them over its items
    // and hidden runs together.
    template <typename TOffset>
    static qint64 SearchForward(TOffset&& AOffset, qint64 AStart, qint64 ALimit, qint64 ADistance);
    template <typename TOffset>
    static qint64 SearchBackward(TOffset&& AOffset, qint64 AStart, qint64 ALimit, qint64 ADistance);

private:
    struct TSizeWeight
    {
        qint64 operator()(qint32, qint32 ASize) const { return ASize; }
    };

    // Index -> size.
    TgmBPlusTree<qint32, TgmCountAndWeight<TSizeWeight>> FEntries;
};

// Sizes are never negative, so the distance from AStart grows with K and a
// binary search finds the first K that covers ADistance.
template <typename TOffset>
qint64 TgmSpreadSheetTableItemSizeIndex::SearchForward(TOffset&& AOffset, qint64 AStart, qint64 ALimit,
                                                       qint64 ADistance)
{
    const qint64 base = AOffset(AStart);
    qint64 low = AStart, high = ALimit + 1;
    while (low < high) {
        const qint64 mid = low + (high - low) / 2;
        if (AOffset(mid + 1) - base >= ADistance)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

template <typename TOffset>
qint64 TgmSpreadSheetTableItemSizeIndex::SearchBackward(TOffset&& AOffset, qint64 AStart, qint64 ALimit,
                                                        qint64 ADistance)
{
    const qint64 end = AOffset(AStart + 1);
    qint64 low = ALimit - 1, high = AStart;
    // Invariant: the answer lies in low..high, low meaning "not reached".
    while (low < high) {
        const qint64 mid = high - (high - low) / 2;
        if (end - AOffset(mid) >= ADistance)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}
