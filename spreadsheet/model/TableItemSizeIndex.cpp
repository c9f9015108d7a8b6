/*
 * Stores sizes only for items that have their own, sorted by index; the other items count with the
 * default size that the caller passes to each query. Offset combines the two into a position, and
 * Distance and both searches rest on it. Edits that alter the sums call Invalidate from the
 * changed position on.
 */
#include "spreadsheet/model/TableItemSizeIndex.h"

#include <algorithm>

int TgmSpreadSheetTableItemSizeIndex::EntriesBelow(qint64 AIndex) const
{
    auto it = std::lower_bound(FEntries.begin(), FEntries.end(), AIndex,
        [](const TEntry& e, qint64 index) { return e.Index < index; });
    return int(it - FEntries.begin());
}

void TgmSpreadSheetTableItemSizeIndex::SetSize(int AIndex, int ASize)
{
    ASize = qMax(ASize, 0);
    const int pos = EntriesBelow(AIndex);
    if (pos < Count() && FEntries[pos].Index == AIndex) {
        if (FEntries[pos].Size == ASize)
            return;
        FEntries[pos].Size = ASize;
    } else {
        FEntries.insert(FEntries.begin() + pos, TEntry{AIndex, ASize});
    }
    Invalidate(pos);
}

void TgmSpreadSheetTableItemSizeIndex::Remove(int AIndex)
{
    const int pos = EntriesBelow(AIndex);
    if (pos < Count() && FEntries[pos].Index == AIndex) {
        FEntries.erase(FEntries.begin() + pos);
        Invalidate(pos);
    }
}

void TgmSpreadSheetTableItemSizeIndex::Clear()
{
    FEntries.clear();
    FSums.Clear();
}

// Does not sort again, so the caller must keep the indexes ascending and unique. Moving entries 3
// and 4 up by 1 has to start with 4; otherwise both hold 4 and the second call finds the wrong
// one.
void TgmSpreadSheetTableItemSizeIndex::ShiftIndex(int AOldIndex, int ADelta)
{
    const int pos = EntriesBelow(AOldIndex);
    // Sizes stay, only the index moves: the running sums remain valid.
    if (pos < Count() && FEntries[pos].Index == AOldIndex)
        FEntries[pos].Index = AOldIndex + ADelta;
}

bool TgmSpreadSheetTableItemSizeIndex::TryGetSize(int AIndex, int& ASize) const
{
    const int pos = EntriesBelow(AIndex);
    if (pos < Count() && FEntries[pos].Index == AIndex) {
        ASize = FEntries[pos].Size;
        return true;
    }
    return false;
}

qint64 TgmSpreadSheetTableItemSizeIndex::SizeSum(int ACount) const
{
    return FSums.Sum(FEntries, ACount, [](const TEntry& AEntry) { return qint64(AEntry.Size); });
}

// Prices all items at the default, then swaps in the stored sizes. With default 20 and item 3
// sized 50, Offset(5) is 100 + 50 - 20 = 130.
qint64 TgmSpreadSheetTableItemSizeIndex::Offset(qint64 AIndex, int ADefaultSize) const
{
    const int below = EntriesBelow(AIndex);
    return AIndex * ADefaultSize + SizeSum(below) - qint64(below) * ADefaultSize;
}

// Both ends count, hence the offset after AFinish.
qint64 TgmSpreadSheetTableItemSizeIndex::Distance(qint64 AStart, qint64 AFinish, int ADefaultSize) const
{
    if (AFinish < AStart)
        return 0;
    return Offset(AFinish + 1, ADefaultSize) - Offset(AStart, ADefaultSize);
}

// Stored sizes are never below 0, so with a default that is not negative the offsets handed to the
// search never decrease.
qint64 TgmSpreadSheetTableItemSizeIndex::FindForward(qint64 AStart, qint64 ALimit, qint64 ADistance,
                                                     int ADefaultSize) const
{
    return SearchForward([&](qint64 index) { return Offset(index, ADefaultSize); }, AStart, ALimit, ADistance);
}

qint64 TgmSpreadSheetTableItemSizeIndex::FindBackward(qint64 AStart, qint64 ALimit, qint64 ADistance,
                                                      int ADefaultSize) const
{
    return SearchBackward([&](qint64 index) { return Offset(index, ADefaultSize); }, AStart, ALimit, ADistance);
}
