/*
 * Keeps sorted index and item pairs in step with the list's chain, and remembers two places in the
 * tree to spare searches. A LowerBound that misses leaves a hint, which an Insert of that same
 * index uses up; appends reuse the end place. A change to the tree makes such places stale, so
 * each changing method drops them or, on an append, advances the end.
 */
#include "spreadsheet/model/storage/DynamicItemLookup.h"

#include "spreadsheet/model/storage/DynamicItemList.h"

TgmDynamicItemLookup::TgmDynamicItemLookup(TgmDynamicListItem* AFirst)
{
    for (TgmDynamicListItem* item = AFirst; item; item = item->Next())
        Insert(item);
}

TgmDynamicListItem* TgmDynamicItemLookup::LowerBound(qint32 AKey, qint32& AFoundKey) const
{
    // The place found is kept as the hint unless an item has the key.
    FTree.Seek(AKey, false, FHint);
    FHintKey = AKey;
    FHintValid = true;
    TTree::TCursor at = FHint;
    if (!FTree.Settle(at))
        return nullptr;
    AFoundKey = FTree.KeyAt(at);
    // With keys 10 and 20, asking for 15 keeps the hint, but asking for 20 drops it: that place
    // lies before the equal key, and a duplicate must go after it.
    FHintValid = AFoundKey != AKey;
    return FTree.ValueAt(at);
}

TgmDynamicListItem* TgmDynamicItemLookup::UpperBound(qint32 AKey) const
{
    TTree::TCursor at;
    FTree.Seek(AKey, true, at);
    return FTree.Settle(at) ? FTree.ValueAt(at) : nullptr;
}

void TgmDynamicItemLookup::PrefetchInsertNeighbours() const
{
    if (!FHintValid)
        return;
    TTree::TCursor at = FHint;
    if (at.Pos > 0) {
        --at.Pos;
        __builtin_prefetch(FTree.ValueAt(at), 1);
        ++at.Pos;
    }
    if (FTree.Settle(at))
        __builtin_prefetch(FTree.ValueAt(at), 1);
}

TgmDynamicListItem* TgmDynamicItemLookup::Insert(TgmDynamicListItem* AItem)
{
    const qint32 key = AItem->Index();
    if (FHintValid && FHintKey == key) {
        FHintValid = false;
        FEndValid = false;
        return InsertAt(FHint, key, AItem);
    }
    FHintValid = false;
    // Appending, the common case (loading), needs no search, and one
    // append keeps the place of the next until a leaf splits.
    if (!FEndValid)
        FEndValid = FTree.SeekEnd(FEnd);
    if (FEndValid && FTree.KeyBefore(FEnd) <= key) {
        // Asked before inserting, since a split would leave FEnd in the wrong leaf.
        const bool splits = FTree.IsLeafFull(FEnd);
        FTree.Insert(FEnd, key, AItem);
        ++FEnd.Pos;
        FEndValid = !splits;
        return nullptr;
    }
    FEndValid = false;
    TTree::TCursor at;
    FTree.Seek(key, true, at);
    return InsertAt(at, key, AItem);
}

TgmDynamicListItem* TgmDynamicItemLookup::InsertAt(const TTree::TCursor& ACursor, qint32 AKey, TgmDynamicListItem* AItem)
{
    TgmDynamicListItem* next;
    FTree.Insert(ACursor, AKey, AItem, &next);
    return next;
}

void TgmDynamicItemLookup::Remove(TgmDynamicListItem* AItem)
{
    FHintValid = false;
    FEndValid = false;
    TTree::TCursor at;
    if (FTree.Find(AItem->Index(), AItem, at))
        FTree.Erase(at);
}

void TgmDynamicItemLookup::Rekey(TgmDynamicListItem* AItem, qint32 ANewKey)
{
    FHintValid = false;
    FEndValid = false;
    TTree::TCursor at;
    // The entry is found under the old index, so the list calls this before it changes the item's
    // own.
    if (FTree.Find(AItem->Index(), AItem, at))
        FTree.SetKey(at, ANewKey);
}

void TgmDynamicItemLookup::ShiftKeys(qint32 AFromKey, qint32 ADelta)
{
    FHintValid = false;
    FEndValid = false;
    // The items already carry their new indexes, but AFromKey is matched against the old keys
    // still stored here.
    FTree.ShiftKeys(AFromKey, ADelta);
}
