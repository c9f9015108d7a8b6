/*
 * Turns indexes into pixel positions and back, with an entry only for indexes given a size of
 * their own. Offset is the base of the geometry: distances are differences of two offsets, and
 * both searches bisect over it.
 */
#include "spreadsheet/model/storage/TableItemSizeIndex.h"

void TgmSpreadSheetTableItemSizeIndex::SetSize(int AIndex, int ASize)
{
    // Negative sizes become 0, since the searches need offsets that never decrease.
    FEntries.Set(AIndex, qMax(ASize, 0));
}

void TgmSpreadSheetTableItemSizeIndex::Remove(int AIndex)
{
    FEntries.Remove(AIndex);
}

void TgmSpreadSheetTableItemSizeIndex::Clear()
{
    FEntries.Clear();
}

void TgmSpreadSheetTableItemSizeIndex::ShiftIndex(int AOldIndex, int ADelta)
{
    // Sizes stay, only the index moves: the subtree sums remain valid.
    FEntries.Rekey(AOldIndex, AOldIndex + ADelta);
}

bool TgmSpreadSheetTableItemSizeIndex::TryGetSize(int AIndex, int& ASize) const
{
    if (const qint32* size = FEntries.Find(AIndex)) {
        ASize = *size;
        return true;
    }
    return false;
}

qint64 TgmSpreadSheetTableItemSizeIndex::Offset(qint64 AIndex, int ADefaultSize) const
{
    const auto below = FEntries.Below(AIndex);
    // The default share of each entry is swapped for its own size. With default 20, size 0 at
    // index 2 and 50 at index 5, index 6 starts at 120 + 50 - 40 = 130.
    return AIndex * ADefaultSize + below.Weight - below.Count * ADefaultSize;
}

qint64 TgmSpreadSheetTableItemSizeIndex::Distance(qint64 AStart, qint64 AFinish, int ADefaultSize) const
{
    if (AFinish < AStart)
        return 0;
    // AFinish is inclusive, hence the offset of the index after it.
    return Offset(AFinish + 1, ADefaultSize) - Offset(AStart, ADefaultSize);
}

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
